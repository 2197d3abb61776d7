#pragma once
// The loop tags "LOOPSTART=" and "LOOPLENGTH=" written as text in the first 1000 bytes of any sound
// file. A tag that begins in that window is read whole; its value is the decimal digits right
// after the "=" (0 when none follow). Later tags overwrite earlier ones.

#include <cstdint>
#include <span>

struct LoopTags {
    int32_t start = 0;
    int32_t length = 0;
};

LoopTags ReadLoopTags(std::span<const uint8_t> bytes);

// Records the tags of a BGM or BGS for its handle: the loop start when not 0, the loop end
// (start + length) when the length is not 0.
void ScanLoopTags(int32_t handle, std::span<const uint8_t> bytes);
