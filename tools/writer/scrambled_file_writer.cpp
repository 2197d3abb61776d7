/*
 * Writes files with a scrambler header. WriteScrambledFile takes the header layout for the kind,
 * has MakeHeader fill in the seeds, check byte, plain letters and UTF-8 letter, appends the body,
 * and scrambles only the body with ScrambleBytes unless the file is plain. WriteFileBytes stores
 * any result on disk, and MapWithWrongCheckByte rewrites a map file into a damaged fixture.
 */
#include "writer/scrambled_file_writer.h"

#include <fstream>
#include <stdexcept>

namespace writer {

namespace {

uint8_t ByteSum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (uint8_t b : bytes) {
        sum += b;
    }
    // The cast wraps the sum mod 256.
    return static_cast<uint8_t>(sum);
}

std::vector<uint8_t> MakeHeader(const ScrambledBody& layout, const ScrambleOptions& options,
                                uint8_t checkByte) {
    // Header bytes that the layout does not name stay 0.
    std::vector<uint8_t> header(static_cast<size_t>(layout.headerLength), 0);
    for (size_t i = 0; i < 3; ++i) {
        header[static_cast<size_t>(layout.seedOffsets[i])] = options.seeds[i];
    }
    // A negative checkOffset means the kind has no check byte.
    if (layout.checkOffset >= 0) {
        header[static_cast<size_t>(layout.checkOffset)] = checkByte;
    }
    // In a scrambled Game.dat the kind letter's byte is a seed; the other letters stay 0 there,
    // so the file never reads as plain.
    if (options.plain) {
        for (const HeaderLetter& letter : layout.plainLetters) {
            header[static_cast<size_t>(letter.offset)] = static_cast<uint8_t>(letter.letter);
        }
    }
    // Written last, so it overrides any earlier field at the same offset.
    header[static_cast<size_t>(layout.utf8LetterOffset)] = options.utf8 ? 'U' : 0;
    return header;
}

} // namespace

void ScrambleBytes(std::span<uint8_t> bytes, const std::array<uint8_t, 3>& seeds) {
    if (seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0) {
        return;
    }
    // Three passes, each with its own seed: the first XORs every byte, the second every other
    // byte, the third every fifth. Each pass is a fixed XOR mask, so applying the same seeds again
    // restores the bytes.
    constexpr size_t kStrides[3] = {1, 2, 5};
    for (size_t pass = 0; pass < 3; ++pass) {
        uint32_t state = seeds[pass];
        for (size_t i = 0; i < bytes.size(); i += kStrides[pass]) {
            state = state * 214013u + 2531011u;
            // The same generator as rand(); only values from 0 to 7 are XORed in.
            bytes[i] ^= static_cast<uint8_t>(((state >> 16) & 0x7FFFu) >> 12);
        }
    }
}

std::vector<uint8_t> WriteScrambledFile(ScrambledHeaderKind kind, std::span<const uint8_t> body,
                                        const ScrambleOptions& options) {
    const ScrambledBody& layout = ScrambledBodyLayout(kind);
    // Example: checkedBodyLength 10 on a 12-byte body sums only bytes 0 to 9.
    const size_t checked = options.checkedBodyLength < 0
                               ? body.size()
                               : static_cast<size_t>(options.checkedBodyLength);
    if (checked > body.size()) {
        throw std::invalid_argument("checked length beyond the body");
    }
    // The check sum is taken over the plain body before any scrambling.
    std::vector<uint8_t> file = MakeHeader(layout, options, ByteSum(body.first(checked)));
    const size_t bodyStart = file.size();
    file.insert(file.end(), body.begin(), body.end());
    if (!options.plain) {
        ScrambleBytes(std::span<uint8_t>(file).subspan(bodyStart), options.seeds);
    }
    return file;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failed final flush is caught too.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<uint8_t> MapWithWrongCheckByte(std::span<const uint8_t> unseededMap) {
    constexpr size_t kMapHeader = 20;
    constexpr size_t kUtf8Letter = 16;
    constexpr size_t kCheckByte = 2;
    ScrambleOptions options;
    options.seeds = {11, 22, 33};
    options.plain = true;
    // Keeps the source map's UTF-8 letter, read at header offset 16.
    options.utf8 = unseededMap[kUtf8Letter] == 'U';
    // The old 20-byte header is dropped and a new one is written with seeds but plain, so the body
    // stays readable yet is checked by its sum.
    std::vector<uint8_t> damaged =
        WriteScrambledFile(ScrambledHeaderKind::Map, unseededMap.subspan(kMapHeader), options);
    // Inverting every bit makes the check byte wrong for any sum.
    damaged[kCheckByte] ^= 0xFF;
    return damaged;
}

} // namespace writer
