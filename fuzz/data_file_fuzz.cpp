// libFuzzer target: outside bytes through the Game.dat parse and through the field readers after
// a scrambler header of each kind. Neither path makes the check that ends the run.

#include "data/data_file_reader.h"
#include "data/game_dat.h"
#include "data/game_data.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The bytes after the header are a script: each byte picks the next field to read.
void WalkFields(const std::vector<uint8_t>& bytes) {
    constexpr ScrambledHeaderKind kKinds[] = {
        ScrambledHeaderKind::GameDat, ScrambledHeaderKind::CommonEvents,
        ScrambledHeaderKind::TileSets, ScrambledHeaderKind::Database, ScrambledHeaderKind::Map};
    if (bytes.empty()) {
        return;
    }
    try {
        SetDataFileBytes(bytes);
        BeginScrambledBody(kKinds[bytes[0] % 5], "fuzz.dat");
        shellState().TextCodeIndex = ReadByte() % 10;
        // Seeks may go back, so the script runs a bounded number of steps.
        for (size_t step = 0; step < bytes.size() && RemainingDataFileBytes() > 0; ++step) {
            switch (ReadByte() % 7) {
            case 0:
                ReadInt32();
                break;
            case 1:
                ReadInt16();
                break;
            case 2:
                ReadSignedByte();
                break;
            case 3:
                ReadText();
                break;
            case 4:
                ReadText(ReadByte() + 1);
                break;
            case 5:
                ReadCount(ReadByte() % 8 + 1);
                break;
            default:
                SeekDataFile(ReadInt32());
                break;
            }
        }
    } catch (const DataFileError&) {
        // The loaders report this as a damaged file.
    }
    FreeDataFile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    liveShellState.Reset();
    liveGameData.Reset();
    const std::vector<uint8_t> bytes(data, data + size);
    ParseGameDat(bytes, false);
    WalkFields(bytes);
    return 0;
}
