#pragma once
// Writes data files with a scrambler header: the exact inverse of the runtime's reader. Any format
// with such a header is its body (made with a ByteWriter) handed to WriteScrambledFile.

#include "data/data_file_reader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace writer {

struct ScrambleOptions {
    // All zero: the body is neither scrambled nor checked.
    std::array<uint8_t, 3> seeds{};
    // Plain letters present: the body is stored unscrambled (and still checked when seeded).
    bool plain = false;
    // The UTF-8 letter: texts in UTF-8, else in the game's legacy code page.
    bool utf8 = true;
    // How many body bytes the check sum covers, up to and including the end byte; -1 for the
    // whole body.
    int32_t checkedBodyLength = -1;
};

// The header of the kind followed by the body, scrambled unless plain, with the check byte
// computed over the plain body.
std::vector<uint8_t> WriteScrambledFile(ScrambledHeaderKind kind, std::span<const uint8_t> body,
                                        const ScrambleOptions& options);

// An unseeded map file written again seeded (and plain), so that its body is checked by a sum,
// with the check byte no longer matching: a map file that the reader finds damaged.
std::vector<uint8_t> MapWithWrongCheckByte(std::span<const uint8_t> unseededMap);

// The scrambler with its own generator, so that the reader's is tested against a second one.
// Self-inverse; all-zero seeds leave the bytes alone.
void ScrambleBytes(std::span<uint8_t> bytes, const std::array<uint8_t, 3>& seeds);

// Writes the bytes to a file, creating its folders; throws std::runtime_error on failure.
void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);

} // namespace writer
