#pragma once
// The arithmetic of the game's 32-bit integers, which wrap around. Event commands and saves may
// give any value, and the update and drawing that use it each frame must stay defined.

#include <cstdint>

namespace wrapping {

inline int32_t Sum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t Difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t Product(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The same at 64 bits, for products of 32-bit values whose exact result may pass 63 bits.
inline int64_t Product64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// a / b; b is not 0. INT_MIN / -1 wraps to INT_MIN instead of trapping.
inline int32_t Quotient(int32_t a, int32_t b) {
    return b == -1 ? Difference(0, a) : a / b;
}

} // namespace wrapping
