#pragma once
// The 64-bit FNV-1a hash: cheap, stable across runs and machines, for naming and checking files
// the program writes for itself. Not for anything an attacker chooses.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

constexpr uint64_t FnvOffsetBasis = 0xcbf29ce484222325ull;

// Continues `hash` over the bytes; starting from FnvOffsetBasis it is the bytes' hash.
constexpr uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash = FnvOffsetBasis) {
    for (const uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

inline uint64_t Fnv1a(std::string_view text, uint64_t hash) {
    return Fnv1a(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), hash);
}

} // namespace platform
