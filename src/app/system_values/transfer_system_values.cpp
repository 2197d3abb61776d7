/*
 * Serves the transfer values 43 to 48 from the download's published array and value 51 from
 * LastHttpStatus. Writes store nothing. They only report the number as handled, and writing -1 to
 * value 48 aborts the running download.
 */
#include "app/system_values/system_value_groups.h"
#include "data/download.h"
#include "data/game_data.h"

#include <cstddef>

namespace {

// Values 43 to 48 in the order the transfer publishes them.
constexpr int32_t kFirstTransferValue = 43;
constexpr int32_t kTransferStatusValue = 48;
constexpr int32_t kLastHttpStatusValue = 51;

} // namespace

bool ReadTransferSystemValue(const VariableStore&, int32_t n, int32_t& value) {
    if (n >= kFirstTransferValue && n <= kTransferStatusValue) {
        // The array index is n - 43, so 43 reads index 0 and 48 reads index 5.
        value = gameData().download.published[static_cast<size_t>(n - kFirstTransferValue)];
        return true;
    }
    if (n == kLastHttpStatusValue) {
        value = LastHttpStatus();
        return true;
    }
    return false;
}

bool WriteTransferSystemValue(VariableStore&, int32_t n, int32_t value) {
    if (n == kTransferStatusValue && value == -1) {
        AbortDownload();
    }
    // Every transfer number counts as handled even though its value is thrown away, including an
    // abort request.
    return (n >= kFirstTransferValue && n <= kTransferStatusValue) || n == kLastHttpStatusValue;
}
