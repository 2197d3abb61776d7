#pragma once
// Writes save files around a plain body: the 20-byte header with its seeds, check byte and text
// flag, and the body scrambled with the writer's own scrambler. The body's framing helpers give
// the fixed fields that open and close a body.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace writer {

struct SaveFileOptions {
    // All zero: the body is stored plain and its check byte is 0.
    std::array<uint8_t, 3> seeds{0x5A, 0xC3, 0x17};
    // Header byte 6: 0x55 for UTF-8 texts.
    uint8_t textsByte = 0x55;
    // Replaces the computed check byte, for damaged fixtures.
    std::optional<uint8_t> checkByte;
};

// Start marker 0x19, the title with a 2-byte length counting its zero, the 16-bit version.
std::vector<uint8_t> SaveBodyHead(std::string_view title, int16_t version);

// The 20-byte header and the body scrambled (the check byte is the sum of the plain body).
std::vector<uint8_t> WriteSaveFileBytes(std::span<const uint8_t> plainBody,
                                        const SaveFileOptions& options);

} // namespace writer
