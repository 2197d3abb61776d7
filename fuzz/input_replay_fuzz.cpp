// libFuzzer target: outside bytes through the reader of a save's input-replay block, then the
// replay that was read played back. Nothing may read past the bytes, allocate by an unchecked
// count, or leave the two lists of different lengths.

#include "shell/input_replay.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Enough frames to run through the entries of a small input.
constexpr int kMostFramesPlayed = 20000;

void PlayToTheEnd(InputReplay& replay) {
    shellState().ReplayEnded = false;
    for (int frame = 0; frame < kMostFramesPlayed && !shellState().ReplayEnded; ++frame) {
        uint8_t flags[8] = {};
        PlayInputReplayStep(replay, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                            flags[6], flags[7]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game state stays 0: reports of the playback are silent.
    InputReplay replay;
    int32_t position = 0;
    bool underrun = false;
    const bool read =
        ReadInputReplay(replay, std::span<const uint8_t>(data, size), position, underrun);
    if (position < 0 || static_cast<size_t>(position) > size ||
        replay.codes.size() != replay.values.size() || replay.codes.size() > size / 2 ||
        (read && underrun)) {
        std::abort();
    }
    PlayToTheEnd(replay);
    return 0;
}
