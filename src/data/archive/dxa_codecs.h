#pragma once
// The two codecs of DXA archives: the Huffman decoder and the LZ decoder. Both take streams from
// outside and check them: a head, a code or a token that would read past the stream, write past
// the output or refer before the start of the output makes the decode fail, never a wild access.
// A size that a head announces is checked against what the stream could possibly yield, so a
// caller may allocate it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Reads bits most significant first (bit 7 of byte 0 first).
struct ArchiveBitCursor {
    std::span<const uint8_t> data;
    uint64_t byteIndex = 0;
    unsigned bitIndex = 0;
};
// The next n bits (1 to 64) as a number; nullopt when they would pass the end of the data.
std::optional<uint64_t> ReadArchiveBits(ArchiveBitCursor& cursor, unsigned n);

// The decoded size of a Huffman stream, from its head; nullopt when the head is cut short or the
// size is more than the codes after it could give.
std::optional<uint64_t> ReadArchiveHuffmanSize(std::span<const uint8_t> stream);
// Decodes the whole stream; output must have exactly the decoded size. False when the stream is
// damaged.
bool DecodeArchiveHuffman(std::span<const uint8_t> stream, std::span<uint8_t> output);

// The decoded size of an LZ stream, from its 9-byte head; nullopt when the head is cut short, its
// stream size does not fit the bytes given, or the size is more than its tokens could give.
std::optional<uint64_t> ReadArchiveLzSize(std::span<const uint8_t> stream);
// Decodes the whole stream; output must have exactly the decoded size. False when the stream is
// damaged or yields another size.
bool DecodeArchiveLz(std::span<const uint8_t> stream, std::span<uint8_t> output);

// The ways the LZ decoder can look for the end of a literal run: 64-bit words, SSE2 vectors or
// AVX2 vectors. All give the same result; DecodeArchiveLz takes the widest this processor has.
enum class ArchiveLzScan { Words, Sse2, Avx2 };
// The scans this processor can run, widest last.
std::vector<ArchiveLzScan> ArchiveLzScansOfThisProcessor();
// DecodeArchiveLz with the given scan, which must be one this processor has.
bool DecodeArchiveLzWith(ArchiveLzScan scan, std::span<const uint8_t> stream,
                         std::span<uint8_t> output);
