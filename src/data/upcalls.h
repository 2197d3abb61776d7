#pragma once
// What the data floor's HTTP transfer asks of the floors above it: the play time, and storing the
// text it received. The application installs the answers when it makes its context; until then
// the play time stands at second 0 and a received text is stored nowhere.

#include <cstdint>
#include <string>

struct DataUpcalls {
    // The current play-time second.
    int32_t (*playTimeSeconds)() = nullptr;
    // Compiles the received text for the event (variable and formatting codes) and stores it in
    // the string variable.
    void (*storeReceivedText)(int32_t variable, const std::string& text, int32_t mapEventId,
                              int32_t commonEventId, int32_t mapId) = nullptr;
};

void InstallDataUpcalls(const DataUpcalls& upcalls);

int32_t PlayTimeSecondsNow();
void StoreReceivedText(int32_t variable, const std::string& text, int32_t mapEventId,
                       int32_t commonEventId, int32_t mapId);
