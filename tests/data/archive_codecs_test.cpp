// The Huffman and LZ decoders on streams put together bit by bit from the format, and on
// damaged streams.

#include "data/archive/dxa_codecs.h"
#include "writer/dxa_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

class BitWriter {
public:
    // Most significant bit first, as the Huffman head is read.
    void Put(uint64_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (used_ == 0) {
                bytes.push_back(0);
            }
            if (((value >> i) & 1u) != 0) {
                bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80u >> used_));
            }
            used_ = (used_ + 1) % 8;
        }
    }
    std::vector<uint8_t> bytes;

private:
    unsigned used_ = 0;
};

struct Weight {
    unsigned k;
    unsigned negative;
    uint32_t value;
};

// A Huffman stream: the head with the sizes and the weights, then the code bytes.
std::vector<uint8_t> HuffmanStream(uint64_t decodedSize, unsigned sizeBits,
                                   const std::vector<Weight>& weights,
                                   const std::vector<uint8_t>& codes) {
    BitWriter head;
    head.Put(sizeBits - 1, 6);
    head.Put(decodedSize, sizeBits);
    head.Put(0, 6);
    head.Put(codes.size() & 1, 1);
    for (size_t i = 0; i < 256; ++i) {
        const Weight w = i < weights.size() ? weights[i] : Weight{0, 0, 0};
        head.Put(w.k, 3);
        head.Put(w.negative, 1);
        head.Put(w.value, (w.k + 1) * 2);
    }
    std::vector<uint8_t> stream = head.bytes;
    stream.insert(stream.end(), codes.begin(), codes.end());
    return stream;
}

std::optional<std::vector<uint8_t>> DecodeHuffman(const std::vector<uint8_t>& stream) {
    auto size = ReadArchiveHuffmanSize(stream);
    if (!size) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(*size);
    if (!DecodeArchiveHuffman(stream, out)) {
        return std::nullopt;
    }
    return out;
}

TEST(ArchiveHuffmanTest, EqualWeightsGiveEightBitCodesReadLeastSignificantFirst) {
    // All 256 weights 0: the tree pairs neighbours level by level, so a byte's code is its own
    // bits from the highest down, and the code stream is read from bit 0 of each byte.
    const auto stream = HuffmanStream(3, 2, {}, {0x80, 0x01, 0x35});
    EXPECT_EQ(DecodeHuffman(stream), (std::vector<uint8_t>{0x01, 0x80, 0xAC}));
}

TEST(ArchiveHuffmanTest, WeightsAreSignedDifferencesModulo65536) {
    // Weights 3, 3 - 4 = 65535, 65535 + 1 = 0, then 0s: the 254 zeros form one subtree Z, then
    // (Z, byte 0), then the root (that node, byte 1). Byte 1 has the code "1", byte 0 "01".
    const std::vector<Weight> weights = {{0, 0, 3}, {1, 1, 4}, {0, 0, 1}};
    const auto stream = HuffmanStream(3, 2, weights, {0x0D});
    EXPECT_EQ(DecodeHuffman(stream), (std::vector<uint8_t>{1, 0, 1}));
}

TEST(ArchiveHuffmanTest, EmptyStreamReadsNoCodes) {
    const auto stream = HuffmanStream(0, 1, {}, {});
    EXPECT_EQ(ReadArchiveHuffmanSize(stream), 0u);
    EXPECT_EQ(DecodeHuffman(stream), std::vector<uint8_t>{});
}

TEST(ArchiveHuffmanTest, DamagedStreamsFail) {
    const auto good = HuffmanStream(3, 2, {}, {0x80, 0x01, 0x35});
    // The head cut short.
    EXPECT_FALSE(ReadArchiveHuffmanSize(std::vector<uint8_t>(good.begin(), good.begin() + 100)));
    EXPECT_FALSE(ReadArchiveHuffmanSize(std::vector<uint8_t>{}));
    // Codes cut short: the size still fits the bound, but the last code is missing.
    EXPECT_FALSE(DecodeHuffman(std::vector<uint8_t>(good.begin(), good.end() - 1)));
    // Five codes "01" need ten bits; one code byte holds eight.
    const std::vector<Weight> weights = {{0, 0, 3}, {1, 1, 4}, {0, 0, 1}};
    EXPECT_FALSE(DecodeHuffman(HuffmanStream(5, 3, weights, {0xAA})));
    EXPECT_EQ(DecodeHuffman(HuffmanStream(4, 3, weights, {0xAA})), std::vector<uint8_t>(4, 0));
    // A size no stream of this length could give is refused before anything is allocated.
    EXPECT_FALSE(ReadArchiveHuffmanSize(HuffmanStream(~uint64_t{0}, 64, {}, {0})));
    // An output of the wrong size is refused.
    std::vector<uint8_t> small(2);
    EXPECT_FALSE(DecodeArchiveHuffman(good, small));
}

std::vector<uint8_t> LzStream(uint32_t decodedSize, uint8_t escape,
                              const std::vector<uint8_t>& tokens) {
    std::vector<uint8_t> stream;
    const uint32_t total = static_cast<uint32_t>(tokens.size() + 9);
    for (int i = 0; i < 4; ++i) {
        stream.push_back(static_cast<uint8_t>(decodedSize >> (8 * i)));
    }
    for (int i = 0; i < 4; ++i) {
        stream.push_back(static_cast<uint8_t>(total >> (8 * i)));
    }
    stream.push_back(escape);
    stream.insert(stream.end(), tokens.begin(), tokens.end());
    return stream;
}

std::optional<std::vector<uint8_t>> DecodeLz(const std::vector<uint8_t>& stream) {
    auto size = ReadArchiveLzSize(stream);
    if (!size) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(*size);
    if (!DecodeArchiveLz(stream, out)) {
        return std::nullopt;
    }
    return out;
}

TEST(ArchiveLzTest, LiteralsEscapesAndShortMatches) {
    // 'a', the escape byte as a literal, 'b', then a match of distance 1 and length 10 (code
    // byte v = (10 - 4) << 3 = 48, below the escape byte, so written as it is).
    const auto stream = LzStream(13, 0xF0, {'a', 0xF0, 0xF0, 'b', 0xF0, 48, 0x00});
    std::vector<uint8_t> expected = {'a', 0xF0};
    expected.reserve(13);
    expected.insert(expected.end(), 11, 'b');
    EXPECT_EQ(DecodeLz(stream), expected);

    // With the escape byte 16 the same match is written as 49: code bytes above the escape
    // byte stand for one less.
    const auto above = LzStream(13, 16, {'a', 0xF0, 'b', 16, 49, 0x00});
    EXPECT_EQ(DecodeLz(above), expected);
}

TEST(ArchiveLzTest, LongMatchesAndWideDistances) {
    // "AB", then nine matches of distance 2 and length 8195 (v = (8191 & 31) << 3 | 4 | 0 = 252,
    // x = 8191 >> 5 = 255), then 'C', then a match of length 4 whose distance is given in three
    // bytes: 0x010203 + 1 = 66052 back, an even offset, so "ABAB".
    std::vector<uint8_t> tokens = {'A', 'B'};
    for (int i = 0; i < 9; ++i) {
        tokens.insert(tokens.end(), {0x00, 253, 255, 0x01});
    }
    tokens.insert(tokens.end(), {'C', 0x00, 3, 0x03, 0x02, 0x01});
    const uint32_t size = 2 + 9 * 8195 + 1 + 4;
    auto out = DecodeLz(LzStream(size, 0x00, tokens));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), size);
    for (size_t i = 0; i < 2 + 9 * 8195; ++i) {
        ASSERT_EQ((*out)[i], i % 2 == 0 ? 'A' : 'B') << i;
    }
    EXPECT_EQ(std::string(out->end() - 5, out->end()), "CABAB");

    // A length of 300 with a two-byte distance: v = 8 << 3 | 4 | 1 = 69, written as 70 above
    // the escape byte 0, x = 9.
    std::vector<uint8_t> pattern(300);
    std::vector<uint8_t> longTokens;
    for (size_t i = 0; i < 300; ++i) {
        pattern[i] = static_cast<uint8_t>(1 + i % 250);
        longTokens.push_back(pattern[i]);
    }
    longTokens.insert(longTokens.end(), {0x00, 70, 9, 0x2B, 0x01});
    auto repeated = DecodeLz(LzStream(600, 0x00, longTokens));
    ASSERT_TRUE(repeated);
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), repeated->begin() + 300));
}

TEST(ArchiveLzTest, DamagedStreamsFail) {
    // A reference before the start of the output.
    EXPECT_FALSE(DecodeLz(LzStream(4, 0xF0, {0xF0, 0x00, 0x00})));
    EXPECT_FALSE(DecodeLz(LzStream(6, 0xF0, {'a', 0xF0, 0x00, 0x01})));
    // Distance-size value 3 is never written.
    EXPECT_FALSE(DecodeLz(LzStream(5, 0xF0, {'a', 0xF0, 0x03, 0, 0, 0, 0})));
    // Tokens that write more than the decoded size, or less.
    EXPECT_FALSE(DecodeLz(LzStream(3, 0xF0, {'a', 0xF0, 0x00, 0x00})));
    EXPECT_FALSE(DecodeLz(LzStream(9, 0xF0, {'a', 0xF0, 0x00, 0x00})));
    // A token cut off by the end of the stream.
    EXPECT_FALSE(DecodeLz(LzStream(5, 0xF0, {'a', 0xF0})));
    EXPECT_FALSE(DecodeLz(LzStream(5, 0xF0, {'a', 0xF0, 0x04})));
    // A stream size beyond the bytes given, a head cut short.
    auto longer = LzStream(1, 0xF0, {'a'});
    longer[4] = 200;
    EXPECT_FALSE(ReadArchiveLzSize(longer));
    EXPECT_FALSE(ReadArchiveLzSize(std::vector<uint8_t>(8, 0)));
    // A decoded size that no stream of this length could give.
    EXPECT_FALSE(ReadArchiveLzSize(LzStream(0xFFFFFFFFu, 0xF0, {'a'})));
}

TEST(ArchiveCodecsTest, WriterStreamsDecode) {
    std::vector<uint8_t> data;
    uint32_t state = 1;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        // Runs, repeats from far back, and noise.
        data.push_back(i % 1000 < 300 ? 'r' : static_cast<uint8_t>(state >> 28));
    }
    data.insert(data.end(), data.begin(), data.begin() + 100000);
    auto lz = writer::EncodeDxaLz(data);
    EXPECT_LT(lz.size(), data.size() / 2);
    EXPECT_EQ(DecodeLz(lz), data);
    EXPECT_EQ(DecodeHuffman(writer::EncodeDxaHuffman(data)), data);
    EXPECT_EQ(DecodeHuffman(writer::EncodeDxaHuffman(lz)), lz);
    EXPECT_EQ(DecodeLz(writer::EncodeDxaLz(std::vector<uint8_t>{})), std::vector<uint8_t>{});
}

} // namespace
