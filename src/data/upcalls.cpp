/*
 * Holds one installed copy of the upcall table and forwards each request through it. Each
 * forwarder checks its pointer first, so before installation the play time reads 0 and the other
 * two calls do nothing.
 */
#include "data/upcalls.h"

namespace {

DataUpcalls installedDataUpcalls;

} // namespace

void InstallDataUpcalls(const DataUpcalls& upcalls) {
    installedDataUpcalls = upcalls;
}

int32_t PlayTimeSecondsNow() {
    const auto call = installedDataUpcalls.playTimeSeconds;
    return call != nullptr ? call() : 0;
}

void StoreReceivedText(int32_t variable, const std::string& text, int32_t mapEventId,
                       int32_t commonEventId, int32_t mapId) {
    if (const auto call = installedDataUpcalls.storeReceivedText) {
        call(variable, text, mapEventId, commonEventId, mapId);
    }
}

void CloseGameDuringDataRead() {
    if (const auto call = installedDataUpcalls.closeGame) {
        call();
    }
}
