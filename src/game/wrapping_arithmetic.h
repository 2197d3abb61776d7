#pragma once
// Integer arithmetic with the wrap-around of the game's 32-bit integers. Events and saves set
// counters, offsets and amplitudes to any value; the per-frame update and drawing work on them
// with these instead of overflowing (which would be undefined). For values that stay in range the
// results are those of plain arithmetic. Header only, so that every floor above can use it.

#include <cstdint>

namespace wrapping {

inline int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t Subtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t Multiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The same at 64 bits, for intermediate products of 32-bit values that may pass 63 bits.
inline int64_t Multiply64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

} // namespace wrapping
