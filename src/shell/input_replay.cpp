/*
 * Records each frame's 8-bit input code as run-length entries, plays them back one frame per call,
 * and reads a replay block out of a save body. Recording keeps the open run in currentCode and
 * runLength and appends a (frames, code) entry when the code changes, when the run reaches
 * ReplayLongestRun, or on a flush. Playback moves readIndex through the entries and counts a run
 * entry's code down in place, so a run of N frames serves N calls. reportShowing is true only
 * while one of playback's error reports is up, and InputReplayReportShowing exposes it to the
 * sampler.
 */
#include "shell/input_replay.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "shell/error_reporter.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"

namespace {

// Seed checks among the first ten entries are never compared.
constexpr int32_t kFirstComparedSeedCheck = 10;

// Set and cleared around the ReportError call in ReportFromReplay and read only through
// InputReplayReportShowing.
bool reportShowing = false;

// Each call pushes onto both lists, so codes and values always stay the same length.
void AppendEntry(InputReplay& replay, uint8_t code, int32_t value) {
    replay.codes.push_back(code);
    replay.values.push_back(value);
}

// Reports while the devices answer the report's wait instead of the replay.
void ReportFromReplay(const std::string& message) {
    reportShowing = true;
    ReportError(true, message, "", "");
    reportShowing = false;
}

// Bit i of code goes to flags[i]. Code 0x11 sets up (bit 0) and decide (bit 4) and clears the
// other six; code 0 clears all eight.
void SetFlagsFromCode(int32_t code, uint8_t* const flags[8]) {
    for (int bit = 0; bit < 8; ++bit) {
        *flags[bit] = (code >> bit) & 1;
    }
}

// The bounded little-endian reads of a save body.
class BlockReader {
public:
    // position and underrun are held by reference, so every advance and every failure is seen
    // directly by the caller of ReadInputReplay.
    BlockReader(std::span<const uint8_t> bytes, int32_t& position, bool& underrun)
        : bytes_(bytes), position_(position), underrun_(underrun) {}

    // Negative once position is past the end; the int64 subtraction cannot wrap.
    int64_t Remaining() const { return static_cast<int64_t>(bytes_.size()) - position_; }

    bool GetU8(uint8_t& value) {
        if (!Fits(1)) {
            return false;
        }
        value = bytes_[static_cast<size_t>(position_)];
        position_ += 1;
        return true;
    }

    bool GetI32(int32_t& value) {
        if (!Fits(4)) {
            return false;
        }
        uint32_t bits = 0;
        // Little-endian: the byte at position+3 ends up most significant. The bytes 01 00 00 00
        // give 1.
        for (int i = 3; i >= 0; --i) {
            bits = (bits << 8) | bytes_[static_cast<size_t>(position_ + i)];
        }
        value = static_cast<int32_t>(bits);
        position_ += 4;
        return true;
    }

    // Fails a value check with the same underrun signal as a short read, and leaves position where
    // it is.
    bool Refuse() {
        underrun_ = true;
        return false;
    }

private:
    // A negative position also counts as an underrun. position moves only after a successful
    // check, so a failed field leaves it at that field's start.
    bool Fits(int64_t count) {
        if (position_ < 0 || Remaining() < count) {
            underrun_ = true;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    int32_t& position_;
    bool& underrun_;
};

// Codes 0..249 carry one value byte and every other code carries four. An entry therefore takes
// either 2 or 5 bytes, which is what the count check in ReadInputReplay relies on.
bool ReadEntryValue(BlockReader& reader, uint8_t code, int32_t& value) {
    if (code < ReplaySeedEntry) {
        uint8_t small = 0;
        if (!reader.GetU8(small)) {
            return false;
        }
        value = small;
        return true;
    }
    return reader.GetI32(value);
}

} // namespace

InputReplay ConstructInputReplay() {
    InputReplay replay;
    // The list opens with a seed entry holding StepRandom(1, 0); recorded runs follow it.
    AppendEntry(replay, ReplaySeedEntry, static_cast<int32_t>(StepRandom(1, 0)));
    return replay;
}

// Until this call, the frames of the open run live only in runLength and have not reached the
// lists.
void FlushInputReplayRun(InputReplay& replay) {
    if (replay.runLength != 0) {
        AppendEntry(replay, static_cast<uint8_t>(replay.runLength), replay.currentCode);
    }
    replay.currentCode = 0;
    replay.runLength = 0;
}

// Codes 5,5,5,9 grow a run of 5 to length 3; the fourth frame appends (3, 5) and opens a run of 9
// at length 1. When a run hits 240 frames it is appended and runLength drops to 0 while
// currentCode stays, so the next equal frame opens a new run at 1. No empty entry is written
// because runLength 0 is never appended.
void RecordInputReplayFrame(InputReplay& replay, uint8_t code) {
    if (code == replay.currentCode) {
        replay.runLength += 1;
        if (replay.runLength == ReplayLongestRun) {
            AppendEntry(replay, static_cast<uint8_t>(ReplayLongestRun), replay.currentCode);
            replay.runLength = 0;
        }
        return;
    }
    if (replay.runLength != 0) {
        AppendEntry(replay, static_cast<uint8_t>(replay.runLength), replay.currentCode);
    }
    replay.currentCode = code;
    replay.runLength = 1;
}

// Starts from all flags clear, so a run whose value is 0 needs no further work. readIndex does not
// move past a live run entry, so that same entry serves the run's remaining frames.
void PlayInputReplayStep(InputReplay& replay, uint8_t& up, uint8_t& down, uint8_t& left,
                         uint8_t& right, uint8_t& decide, uint8_t& cancel, uint8_t& sub,
                         uint8_t& fourth) {
    uint8_t* const flags[8] = {&up, &down, &left, &right, &decide, &cancel, &sub, &fourth};
    SetFlagsFromCode(0, flags);
    const int32_t count = static_cast<int32_t>(replay.codes.size());
    while (replay.readIndex < count) {
        const size_t at = static_cast<size_t>(replay.readIndex);
        const uint8_t code = replay.codes[at];
        // The entry (3, 0x01) gives up on three calls while its code goes 3, 2, 1, 0; on the
        // fourth call the code is 0, so the loop skips it and moves on. Seed entries and codes
        // 252..255 are skipped in the same way.
        if (code >= 1 && code < ReplaySeedEntry) {
            if (replay.values[at] != 0) {
                SetFlagsFromCode(replay.values[at], flags);
            }
            replay.codes[at] = code - 1;
            replay.framesPlayed += 1;
            return;
        }
        // Skipped before any report, so that the samples of the report's wait go on from here.
        replay.readIndex += 1;
        // Seed checks at index 10 or later are compared against StepRandom(1, 0). Earlier checks
        // are skipped without calling it.
        if (code == ReplaySeedCheck && static_cast<int32_t>(at) >= kFirstComparedSeedCheck) {
            const uint32_t current = StepRandom(1, 0);
            if (static_cast<uint32_t>(replay.values[at]) != current) {
                ReportFromReplay(FormatText(GetCatalogText(u"乱数シードが違います 保存=%d 現在=%d"),
                                            replay.values[at], static_cast<int32_t>(current)));
                // The samples of the report's wait wrote into the same flags.
                SetFlagsFromCode(0, flags);
            }
        }
    }
    // Ended before the report, so that the samples of the report's wait do not end it again.
    shellState().ReplayEnded = true;
    // The call that finds the list exhausted still advances the replay clock.
    replay.framesPlayed += 1;
    ReportFromReplay(GetCatalogText(u"リプレイデータが終了しました"));
    SetFlagsFromCode(0, flags);
}

bool InputReplayReportShowing() {
    return reportShowing;
}

bool ReadInputReplay(InputReplay& replay, std::span<const uint8_t> bytes, int32_t& position,
                     bool& underrun) {
    BlockReader reader(bytes, position, underrun);
    uint8_t present = 0;
    if (!reader.GetU8(present)) {
        return false;
    }
    if (present != 1) {
        return true;
    }
    int32_t count = 0;
    if (!reader.GetI32(count)) {
        return false;
    }
    // Every entry takes at least two bytes; a count beyond that is damage, not data.
    if (count < 0 || count > reader.Remaining() / 2) {
        return reader.Refuse();
    }
    // Both lists are sized up front, which is why a failure partway through leaves zeros after the
    // entries already read.
    replay.codes.assign(static_cast<size_t>(count), 0);
    replay.values.assign(static_cast<size_t>(count), 0);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        uint8_t code = 0;
        int32_t value = 0;
        if (!reader.GetU8(code) || !ReadEntryValue(reader, code, value)) {
            return false;
        }
        replay.codes[i] = code;
        replay.values[i] = value;
    }
    return true;
}

// readIndex, framesPlayed and the run fields are not touched.
void DestroyInputReplay(InputReplay& replay) {
    replay.codes = {};
    replay.values = {};
}
