#pragma once
// The input replay: every sample's buttons and directions as an 8-bit input code (bit 0 up, 1 down,
// 2 left, 3 right, 4 decide, 5 cancel, 6 sub, 7 fourth), kept as a run-length list that starts
// with the random generator's state. A replay read from a save plays back in place of the devices.
// The live replay is ctx().inputReplay; ctx().ReplayPlaying and ctx().ReplayEnded say whether one
// plays back and whether it has run out or was cancelled.

#include <cstdint>
#include <span>
#include <vector>

// Entry codes: 1..249 a run of that many frames (its value the input code), 0 a run already
// played, 250 a seed entry and 251 a seed check (their values generator states), 252..255 ignored.
constexpr uint8_t ReplaySeedEntry = 250;
constexpr uint8_t ReplaySeedCheck = 251;
// A run is cut into entries of at most this many frames.
constexpr int32_t ReplayLongestRun = 240;

struct InputReplay {
    // The input code of the run being recorded and the frames it has lasted (0 = no pending run).
    uint8_t currentCode = 0;
    int32_t runLength = 0;
    // One code and one value per entry.
    std::vector<uint8_t> codes;
    std::vector<int32_t> values;
    // The next entry to play back.
    int32_t readIndex = 0;
    // Frames taken from the replay so far: the replay clock.
    int32_t framesPlayed = 0;
};

struct InputState;

// The input code of a sample: its four directions and its four physical buttons.
uint8_t EncodeInput(const InputState& input);

// An empty replay whose one entry is a seed entry with the generator's current state.
InputReplay ConstructInputReplay();
// Appends the pending run, if any, and starts none.
void FlushInputReplayRun(InputReplay& replay);
// Records one frame's input code.
void RecordInputReplayFrame(InputReplay& replay, uint8_t code);
// Takes one frame's eight flags from the replay, consuming it. When the entries are exhausted,
// reports the end and sets ctx().ReplayEnded. A seed check from the eleventh entry on that does not
// match the generator is reported, and playback goes on.
void PlayInputReplayStep(InputReplay& replay, uint8_t& up, uint8_t& down, uint8_t& left,
                         uint8_t& right, uint8_t& decide, uint8_t& cancel, uint8_t& sub,
                         uint8_t& fourth);
// True while PlayInputReplayStep waits for the player to confirm one of its reports; the samples
// taken meanwhile read the devices, so that the player can answer.
bool InputReplayReportShowing();

// Reads the replay block of a save at position in bytes: a presence byte, and when it is 1 an
// int32 entry count and the entries (a code byte, then one byte of value for codes below 250 and a
// little-endian int32 for the others). Any other presence byte leaves the replay as it was and
// succeeds. Every field is checked against the bytes that remain: a field that does not fit sets
// underrun, leaves position at its start and fails, the lists keeping the entries read so far and
// zero after them. A negative count, or one that the remaining bytes cannot hold, fails with
// underrun set and the replay unchanged. position advances past what was read.
bool ReadInputReplay(InputReplay& replay, std::span<const uint8_t> bytes, int32_t& position,
                     bool& underrun);

// Frees the two lists.
void DestroyInputReplay(InputReplay& replay);
