// libFuzzer target: outside bytes through the map-file parse. The seed bytes are zeroed first, so
// the byte-sum check that ends the run is never made.

#include "data/game_data.h"
#include "data/map_file.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    liveShellState.Reset();
    liveGameData.Reset();
    platform::SetMessageBoxRecorder([](const std::string&, const std::string&) {});
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t seed : {0, 3, 9}) {
        if (seed < bytes.size()) {
            bytes[seed] = 0;
        }
    }
    MapData map;
    if (ParseMapFile(map, bytes, "fuzz.mps", "fuzz.mps") && !map.events.empty()) {
        FindMapEventIndex(map, map.events.back().id);
    }
    return 0;
}
