// libFuzzer target: outside bytes through the CommonEvent.dat parse (seed bytes zeroed, so the
// byte-sum check that ends the run is never made) and through the ".common" set-file parse over
// the list that the first parse left.

#include "data/common_events.h"
#include "data/game_data.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    liveShellState.Reset();
    liveGameData.Reset();
    platform::SetMessageBoxRecorder([](const std::string&, const std::string&) {});
    const std::vector<uint8_t> bytes(data, data + size);

    std::vector<uint8_t> unchecked = bytes;
    for (size_t seed : {0, 3, 9}) {
        if (seed < unchecked.size()) {
            unchecked[seed] = 0;
        }
    }
    ParseCommonEvents(unchecked, "BasicData/CommonEvent.dat");

    // Inserted over the list, at its end and a little beyond it.
    const auto at = static_cast<int32_t>(gameData().commonEventList.size() + size % 3);
    ParseCommonEventSet(bytes, "fuzz.common", at);
    return 0;
}
