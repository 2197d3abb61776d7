/*
 * Finds the loop tags in the leading bytes of a sound file and records them for the sound's handle
 * in the sound manager. ReadLoopTags walks the first ScanWindow bytes and stops only at an 'L'.
 * There it tests both tags and reads the digits that follow. ScanLoopTags then stores the start,
 * and the start plus the length, in the manager's maps by handle.
 */
#include "sound/loop_tags.h"

#include "sound/sound_state.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr size_t ScanWindow = 1000;

bool TagAt(std::span<const uint8_t> bytes, size_t at, std::string_view tag) {
    // Callers keep at below the size. A tag cut off by the end of the file does not match, while
    // one that runs past the window still does.
    return bytes.size() - at >= tag.size() &&
           std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
                      [](char t, uint8_t b) { return static_cast<uint8_t>(t) == b; });
}

// The digits from at on, as a 32-bit value that wraps as the game's integers do.
int32_t DigitsAt(std::span<const uint8_t> bytes, size_t at) {
    uint32_t value = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        // Each digit is added in unsigned arithmetic, so long runs wrap: "4294967296" gives 0.
        value = value * 10 + (bytes[at] - '0');
    }
    return static_cast<int32_t>(value);
}

} // namespace

LoopTags ReadLoopTags(std::span<const uint8_t> bytes) {
    constexpr std::string_view startTag = "LOOPSTART=";
    constexpr std::string_view lengthTag = "LOOPLENGTH=";
    LoopTags tags;
    const size_t window = std::min(bytes.size(), ScanWindow);
    for (size_t at = 0; at < window; ++at) {
        if (bytes[at] != 'L') {
            continue;
        }
        if (TagAt(bytes, at, startTag)) {
            tags.start = DigitsAt(bytes, at + startTag.size());
        }
        if (TagAt(bytes, at, lengthTag)) {
            tags.length = DigitsAt(bytes, at + lengthTag.size());
        }
    }
    return tags;
}

void ScanLoopTags(int32_t handle, std::span<const uint8_t> bytes) {
    const LoopTags tags = ReadLoopTags(bytes);
    SoundManager& manager = soundState().soundManager;
    if (tags.start != 0) {
        manager.loopStarts[handle] = tags.start;
    }
    if (tags.length != 0) {
        // Start 44100 and length 88200 give an end of 132300; with no start tag, the end is the
        // length alone.
        manager.loopEnds[handle] = static_cast<int32_t>(static_cast<uint32_t>(tags.start) +
                                                        static_cast<uint32_t>(tags.length));
    }
}
