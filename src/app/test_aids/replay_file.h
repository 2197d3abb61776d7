#pragma once
// An input replay kept in a file of its own, so that a whole run of the game can be played again
// from the input it was recorded with (ZEFT_REPLAY_RECORD and ZEFT_REPLAY, test_aids.h). The file
// is three text lines, then the replay in the layout that a save file gives it:
//
//   ZEFT-REPLAY 1
//   game <the game's fingerprint, 16 hex digits>
//   frames <the frames the replay lasts>
//   <presence byte 1, int32 entry count, the entries>
//
// A file of another game, or of another version of the game, or cut short, is refused: its input
// would lead the game somewhere else.

#include "shell/input_replay.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// FNV-1a over the files' bytes, each file's size first; a missing file counts as empty.
uint64_t GameFingerprint(const std::vector<std::vector<uint8_t>>& files);

// The frames that the replay's runs last.
int64_t ReplayFrames(const InputReplay& replay);

// The whole file of a replay whose pending run has been flushed.
std::string WriteReplayFile(const InputReplay& replay, uint64_t gameFingerprint);

struct ReplayFileContents {
    // Set when the file was taken; else error says why not.
    std::optional<InputReplay> replay;
    std::string error;
};

// Reads a replay file for the game of the fingerprint.
ReplayFileContents ReadReplayFile(std::span<const uint8_t> bytes, uint64_t gameFingerprint);

// Takes the next frame's input code from the replay, consuming it; nullopt once its runs are
// exhausted.
std::optional<uint8_t> NextReplayCode(InputReplay& replay);
