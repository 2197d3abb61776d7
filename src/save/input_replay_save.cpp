/*
 * Writes only the flag byte 0, and reads by handing the stream's bytes, position and underrun flag
 * to ReadInputReplay.
 */
#include "save/input_replay_save.h"

#include "save/save_stream.h"
#include "shell/input_replay.h"

#include <algorithm>
#include <span>

void WriteInputReplayToSave(SaveStream& stream) {
    stream.PutU8(0);
}

bool ReadInputReplayFromSave(SaveStream& stream, InputReplay& replay) {
    const size_t size =
        std::min(stream.buffer.size(), static_cast<size_t>(std::max(stream.size, 0)));
    return ReadInputReplay(replay, std::span<const uint8_t>(stream.buffer.data(), size),
                           stream.position, stream.underrun);
}
