/*
 * Writes and reads replay files. WriteReplayFile puts three header lines before the replay's
 * entries. ReadReplayFile checks the magic and version, then the game fingerprint, then hands the
 * rest to ReadInputReplay. It also checks that the run lengths add up to the header's frame count
 * and that the entries end exactly at the end of the bytes. A code from 1 up to, but not
 * including, ReplaySeedEntry is a run: the code is the number of frames and the value is the input
 * code held for them. NextReplayCode counts runs down in place, so playing a replay uses up its
 * codes.
 */
#include "app/test_aids/replay_file.h"

#include "platform/os/fnv_hash.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kMagic = "ZEFT-REPLAY ";
constexpr int kFormatVersion = 1;
// Writes the value low byte first, so 258 becomes 02 01 00 00.
void PutI32(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(bits >> (8 * i)));
    }
}

bool IsRun(uint8_t code) {
    return code >= 1 && code < ReplaySeedEntry;
}

// The next line of the header from position on, without its line feed; nullopt when no line feed
// follows within a short line.
std::optional<std::string_view> HeaderLine(std::span<const uint8_t> bytes, size_t& position) {
    // A header line longer than this is refused, and so is a line with no line feed after it.
    constexpr size_t kLongestLine = 64;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t end = text.find('\n', position);
    if (end == std::string_view::npos || end - position > kLongestLine) {
        return std::nullopt;
    }
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

// The number after the label in a line "label number"; nullopt when the line is not that.
std::optional<uint64_t> LabelledNumber(std::optional<std::string_view> line, std::string_view label,
                                       int base) {
    // The line must begin with the label and have at least one character after it, so "frames "
    // alone is refused.
    if (!line || line->substr(0, label.size()) != label || line->size() == label.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : line->substr(label.size())) {
        // Only lowercase hex is accepted. Any other character maps to base and fails the digit
        // test, and so does 'a' when base is 10.
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : base;
        // Refuses the digit before value * base + digit could wrap past UINT64_MAX.
        if (digit >= base || value > (UINT64_MAX - static_cast<uint64_t>(digit)) / base) {
            return std::nullopt;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
}

} // namespace

// Each file's size goes into the hash as 8 bytes, low byte first, before its contents. So the
// files "ab" and "" hash differently from "a" and "b".
uint64_t GameFingerprint(const std::vector<std::vector<uint8_t>>& files) {
    uint64_t hash = platform::FnvOffsetBasis;
    for (const std::vector<uint8_t>& file : files) {
        const uint64_t size = file.size();
        uint8_t sizeBytes[8];
        for (int i = 0; i < 8; ++i) {
            sizeBytes[i] = static_cast<uint8_t>(size >> (8 * i));
        }
        hash = platform::Fnv1a(sizeBytes, hash);
        hash = platform::Fnv1a(file, hash);
    }
    return hash;
}

int64_t ReplayFrames(const InputReplay& replay) {
    int64_t frames = 0;
    for (const uint8_t code : replay.codes) {
        // A run's code is its frame count, so the codes {seed, 3, 5} last 8 frames.
        frames += IsRun(code) ? code : 0;
    }
    return frames;
}

std::string WriteReplayFile(const InputReplay& replay, uint64_t gameFingerprint) {
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016" PRIx64, gameFingerprint);
    // Writes 16 zero-padded lowercase hex digits, the only form the base-16 read of LabelledNumber
    // accepts.
    std::string out = std::string(kMagic) + std::to_string(kFormatVersion) + "\ngame " +
                      fingerprint + "\nframes " + std::to_string(ReplayFrames(replay)) + "\n";
    out.push_back(1);
    PutI32(out, static_cast<int32_t>(replay.codes.size()));
    for (size_t i = 0; i < replay.codes.size(); ++i) {
        out.push_back(static_cast<char>(replay.codes[i]));
        // An entry below ReplaySeedEntry keeps only the low byte of its value. A seed entry or any
        // higher code writes all four bytes.
        if (replay.codes[i] < ReplaySeedEntry) {
            out.push_back(static_cast<char>(replay.values[i]));
        } else {
            PutI32(out, replay.values[i]);
        }
    }
    return out;
}

ReplayFileContents ReadReplayFile(std::span<const uint8_t> bytes, uint64_t gameFingerprint) {
    ReplayFileContents result;
    size_t position = 0;
    const std::optional<uint64_t> version = LabelledNumber(HeaderLine(bytes, position), kMagic, 10);
    if (!version) {
        result.error = "is not an input replay";
        return result;
    }
    if (*version != kFormatVersion) {
        result.error =
            "is an input replay of another format version (" + std::to_string(*version) + ")";
        return result;
    }
    const std::optional<uint64_t> game = LabelledNumber(HeaderLine(bytes, position), "game ", 16);
    const std::optional<uint64_t> frames =
        LabelledNumber(HeaderLine(bytes, position), "frames ", 10);
    if (!game || !frames) {
        result.error = "has a damaged header";
        return result;
    }
    if (*game != gameFingerprint) {
        result.error = "was recorded with another game, or another version of this game";
        return result;
    }
    InputReplay replay;
    // ReadInputReplay reads from this offset and moves at past the entries it reads.
    auto at = static_cast<int32_t>(position);
    bool underrun = false;
    const bool read = ReadInputReplay(replay, bytes, at, underrun);
    // A replay must begin with its seed entry. StartReplayPlayback takes the random seed from the
    // first value.
    if (!read || underrun || replay.codes.empty() || replay.codes.front() != ReplaySeedEntry) {
        result.error = "is cut short or damaged";
        return result;
    }
    // Bytes left after the last entry are refused, as is a frame count that differs from the
    // header's.
    if (static_cast<uint64_t>(ReplayFrames(replay)) != *frames ||
        static_cast<size_t>(at) != bytes.size()) {
        result.error = "is cut short or damaged: its input does not last the frames it names";
        return result;
    }
    result.replay = std::move(replay);
    return result;
}

std::optional<uint8_t> NextReplayCode(InputReplay& replay) {
    // A run with code 2 and value 5 gives 5 on two calls and drops its count to 0. The next call
    // passes over it to the following entry. Entries that are not runs are passed over the same
    // way.
    while (static_cast<size_t>(replay.readIndex) < replay.codes.size()) {
        uint8_t& code = replay.codes[static_cast<size_t>(replay.readIndex)];
        if (IsRun(code)) {
            --code;
            ++replay.framesPlayed;
            return static_cast<uint8_t>(replay.values[static_cast<size_t>(replay.readIndex)]);
        }
        ++replay.readIndex;
    }
    return std::nullopt;
}
