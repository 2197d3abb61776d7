// The Huffman and LZ decoders on streams put together bit by bit from the format, and on
// damaged streams.

#include "data/archive/dxa_codecs.h"
#include "writer/dxa_writer.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <random>
#include <span>
#include <string>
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

// Bytes 0-23 weigh 1, 1, 2, 3, 5, ... 46368 (Fibonacci), the rest 0. The 232 zero-weight bytes
// form one subtree first; it then joins byte 0, and each next byte joins the growing node. So
// byte 23 has the code "0", byte k (1 to 23) 23 - k ones then a zero, byte 0 24 ones, and the
// zero-weight bytes 23 ones, a zero and their 7 or 8 bits in the subtree: 32 bits at most.
std::vector<Weight> FibonacciWeights() {
    std::vector<Weight> weights = {{0, 0, 1}, {0, 0, 0}};
    uint32_t previous = 1;
    uint32_t current = 1;
    for (int i = 2; i < 24; ++i) {
        const uint32_t next = previous + current;
        weights.push_back({7, 0, next - current});
        previous = current;
        current = next;
    }
    weights.push_back({7, 1, current});
    return weights;
}

// Codes as written in the tree, first bit first; packed least significant bit first.
std::vector<uint8_t> PackCodes(const std::vector<std::string>& codes) {
    std::vector<uint8_t> bytes;
    size_t bit = 0;
    for (const std::string& code : codes) {
        for (char c : code) {
            if (bit % 8 == 0) {
                bytes.push_back(0);
            }
            if (c == '1') {
                bytes.back() = static_cast<uint8_t>(bytes.back() | (1u << (bit % 8)));
            }
            ++bit;
        }
    }
    return bytes;
}

TEST(ArchiveHuffmanTest, CodesOfEveryLengthUpToTheLongest) {
    // The codes of bytes 24, 25 and 100 and 255 in the zero-weight subtree, worked out from the
    // tree rule by hand; byte 24 has one of the longest codes.
    const std::string ones23(23, '1');
    const std::map<uint8_t, std::string> codes = {
        {23, "0"},
        {22, "10"},
        {21, "110"},
        {2, std::string(21, '1') + "0"},
        {1, std::string(22, '1') + "0"},
        {0, std::string(24, '1')},
        {24, ones23 + "0" + "0011" + "0000"},
        {25, ones23 + "0" + "0011" + "0001"},
        {100, ones23 + "0" + "0111" + "1100"},
        {255, ones23 + "0" + "0010111"},
    };
    // Short codes between long ones, so that lookups take one and two bytes, and long codes
    // cross the refills of the bit buffer; an odd count leaves one byte for the end.
    std::vector<uint8_t> expected;
    for (int round = 0; round < 25; ++round) {
        for (uint8_t byte : {23, 22, 24, 23, 23, 0, 21, 100, 2, 255, 1, 25}) {
            expected.push_back(byte);
        }
    }
    expected.push_back(24);
    std::vector<std::string> written;
    for (uint8_t byte : expected) {
        written.push_back(codes.at(byte));
    }
    const auto stream = HuffmanStream(expected.size(), 9, FibonacciWeights(), PackCodes(written));
    EXPECT_EQ(DecodeHuffman(stream), expected);
    // The same with the last code cut short at the end of a byte, so that no padding bit can
    // stand in for the missing ones.
    auto cut = written;
    size_t bitsBefore = 0;
    for (size_t i = 0; i + 1 < cut.size(); ++i) {
        bitsBefore += cut[i].size();
    }
    cut.back().resize(8 + (8 - bitsBefore % 8) % 8);
    EXPECT_FALSE(
        DecodeHuffman(HuffmanStream(expected.size(), 9, FibonacciWeights(), PackCodes(cut))));
}

TEST(ArchiveHuffmanTest, ShortCodesDecodeWholeAtEveryOutputLength) {
    // Codes of one, two and three bits, so that one lookup of the code bits gives several bytes;
    // every length from 1 to 40 ends the output at a different place within such a lookup, and a
    // byte of a long code now and then breaks the run.
    const std::map<uint8_t, std::string> codes = {
        {23, "0"},
        {22, "10"},
        {21, "110"},
        {20, "1110"},
        {100, std::string(23, '1') + "0" + "0111" + "1100"}};
    const uint8_t pattern[] = {23, 23, 22, 23, 21, 23, 23, 20, 22, 23, 23, 23, 100, 21, 22, 23};
    for (size_t length = 1; length <= 40; ++length) {
        std::vector<uint8_t> expected;
        std::vector<std::string> written;
        for (size_t i = 0; i < length; ++i) {
            expected.push_back(pattern[(i * 7) % std::size(pattern)]);
            written.push_back(codes.at(expected.back()));
        }
        const auto stream = HuffmanStream(length, 6, FibonacciWeights(), PackCodes(written));
        EXPECT_EQ(DecodeHuffman(stream), expected) << "length " << length;
    }
}

TEST(ArchiveHuffmanTest, LongStreamsDecodeWholeFromTwoPlaces) {
    // Long outputs are decoded from the start and from the middle of the code bytes at once, the
    // second part starting inside some code. Mostly short codes, so that lookups give several
    // bytes, with long ones mixed in; the outputs are long enough for that split.
    const std::map<uint8_t, std::string> codes = {
        {23, "0"},
        {22, "10"},
        {21, "110"},
        {2, std::string(21, '1') + "0"},
        {0, std::string(24, '1')},
        {24, std::string(23, '1') + "0" + "0011" + "0000"},
        {255, std::string(23, '1') + "0" + "0010111"},
    };
    const uint8_t pattern[] = {23, 22, 23, 23, 21, 22, 23, 2, 23, 21, 22, 23, 0, 23, 24, 22, 255};
    std::vector<uint8_t> expected;
    std::vector<std::string> written;
    uint32_t state = 12345;
    for (size_t i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        expected.push_back(pattern[(state >> 16) % std::size(pattern)]);
        written.push_back(codes.at(expected.back()));
    }
    const auto stream = HuffmanStream(expected.size(), 20, FibonacciWeights(), PackCodes(written));
    EXPECT_EQ(DecodeHuffman(stream), expected);

    // More codes than the size asks for: only the first bytes are taken, however many codes
    // follow them (the second part then decodes codes that are not asked for).
    for (size_t extra : {size_t{3}, size_t{5000}, size_t{400000}}) {
        auto more = written;
        for (size_t i = 0; i < extra; ++i) {
            more.push_back(codes.at(pattern[i % std::size(pattern)]));
        }
        EXPECT_EQ(
            DecodeHuffman(HuffmanStream(expected.size(), 20, FibonacciWeights(), PackCodes(more))),
            expected)
            << extra << " codes more";
    }

    // The last code cut short at the end of a byte, and half of the code bytes cut off.
    auto cut = written;
    size_t bitsBefore = 0;
    for (size_t i = 0; i + 1 < cut.size(); ++i) {
        bitsBefore += cut[i].size();
    }
    cut.back() = codes.at(0).substr(0, 8 + (8 - bitsBefore % 8) % 8);
    EXPECT_FALSE(
        DecodeHuffman(HuffmanStream(expected.size(), 20, FibonacciWeights(), PackCodes(cut))));
    auto half = stream;
    half.resize(stream.size() / 2 + 100);
    std::vector<uint8_t> out(expected.size());
    EXPECT_FALSE(DecodeArchiveHuffman(half, out));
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

// Decodes as the reader does, and with every literal scan this processor has: all must give the
// same bytes and the same verdict.
std::optional<std::vector<uint8_t>> DecodeLz(const std::vector<uint8_t>& stream) {
    auto size = ReadArchiveLzSize(stream);
    if (!size) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(*size);
    std::optional<std::vector<uint8_t>> decoded;
    if (DecodeArchiveLz(stream, out)) {
        decoded = out;
    }
    for (ArchiveLzScan scan : ArchiveLzScansOfThisProcessor()) {
        std::vector<uint8_t> scanned(*size);
        const bool scanDecoded = DecodeArchiveLzWith(scan, stream, scanned);
        EXPECT_EQ(scanDecoded, decoded.has_value()) << "scan " << static_cast<int>(scan);
        if (scanDecoded && decoded) {
            EXPECT_EQ(scanned, *decoded) << "scan " << static_cast<int>(scan);
        }
    }
    return decoded;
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

// A match token for any escape byte: code bytes at or above the escape byte stand for one less.
std::vector<uint8_t> MatchTokenFor(uint8_t escape, size_t distance, size_t length) {
    const size_t lengthCode = length - 4;
    const size_t d = distance - 1;
    const unsigned distanceBytes = d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
    const bool extra = lengthCode >= 32;
    const unsigned v =
        static_cast<unsigned>((lengthCode & 31) << 3) | (extra ? 4u : 0u) | (distanceBytes - 1);
    std::vector<uint8_t> token = {escape, static_cast<uint8_t>(v < escape ? v : v + 1)};
    if (extra) {
        token.push_back(static_cast<uint8_t>(lengthCode >> 5));
    }
    for (unsigned i = 0; i < distanceBytes; ++i) {
        token.push_back(static_cast<uint8_t>(d >> (8 * i)));
    }
    return token;
}

TEST(ArchiveLzTest, MatchesOfEveryDistanceAndEnd) {
    struct Case {
        size_t literals;
        size_t distance;
        size_t length;
        // Literals after the match: 0 ends the output with it, fewer than 15 leaves no room to
        // copy in whole chunks past its end.
        size_t after;
    };
    const Case cases[] = {
        {1, 1, 10, 40},  {1, 1, 10, 0},      {1, 1, 300, 3},    {3, 2, 21, 20},    {3, 3, 40, 20},
        {7, 5, 17, 16},  {7, 7, 4, 14},      {9, 8, 33, 20},    {20, 15, 50, 1},   {20, 16, 16, 15},
        {40, 17, 70, 0}, {40, 40, 8195, 20}, {300, 299, 4, 30}, {300, 260, 40, 0},
    };
    for (const Case& c : cases) {
        // Literals 1 to 250 in turn (never the escape byte 0); the match repeats them by the rule
        // output[i] = output[i - distance].
        std::vector<uint8_t> expected;
        std::vector<uint8_t> tokens;
        for (size_t i = 0; i < c.literals; ++i) {
            expected.push_back(static_cast<uint8_t>(1 + i % 250));
        }
        tokens = expected;
        const auto match = MatchTokenFor(0x00, c.distance, c.length);
        tokens.insert(tokens.end(), match.begin(), match.end());
        for (size_t i = 0; i < c.length; ++i) {
            expected.push_back(expected[expected.size() - c.distance]);
        }
        for (size_t i = 0; i < c.after; ++i) {
            expected.push_back(static_cast<uint8_t>(251 + i % 5));
            tokens.push_back(expected.back());
        }
        const auto size = static_cast<uint32_t>(expected.size());
        EXPECT_EQ(DecodeLz(LzStream(size, 0x00, tokens)), expected)
            << "distance " << c.distance << ", length " << c.length << ", after " << c.after;
        // A match that crosses the end of the output is refused, however much stream follows.
        if (c.after == 0) {
            std::vector<uint8_t> longer = tokens;
            longer.insert(longer.end(), 20, 'x');
            EXPECT_FALSE(DecodeLz(LzStream(size - 1, 0x00, tokens)));
            EXPECT_FALSE(DecodeLz(LzStream(size - 1, 0x00, longer)));
        }
    }
}

TEST(ArchiveLzTest, ShortMatchesOfEveryDistanceNearTheEnd) {
    // Every length up to past 16 at every distance up to past 16, after 40 literals, with 0 to
    // 48 literals after it: the match is decoded with room for whole chunks after it or without,
    // and with stream slack for a whole vector and a token or without.
    for (size_t distance = 1; distance <= 17; ++distance) {
        for (size_t length = 4; length <= 18; ++length) {
            for (size_t after : {0u, 1u, 15u, 16u, 31u, 33u, 40u, 48u}) {
                std::vector<uint8_t> expected;
                for (size_t i = 0; i < 40; ++i) {
                    expected.push_back(static_cast<uint8_t>(1 + i * 7 % 250));
                }
                std::vector<uint8_t> tokens = expected;
                const auto match = MatchTokenFor(0x00, distance, length);
                tokens.insert(tokens.end(), match.begin(), match.end());
                for (size_t i = 0; i < length; ++i) {
                    expected.push_back(expected[expected.size() - distance]);
                }
                for (size_t i = 0; i < after; ++i) {
                    expected.push_back(static_cast<uint8_t>(200 + i % 50));
                    tokens.push_back(expected.back());
                }
                EXPECT_EQ(DecodeLz(LzStream(static_cast<uint32_t>(expected.size()), 0x00, tokens)),
                          expected)
                    << "distance " << distance << ", length " << length << ", after " << after;
            }
        }
    }
}

TEST(ArchiveLzTest, LiteralRunsUpToTheEnds) {
    // Runs of every length around the 8, 16 and 32 bytes read at once, with escaped escape
    // bytes: at 31 the escape byte is the last of a vector, at 32 the first of the next.
    for (size_t run : {1u, 7u, 8u, 9u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 100u}) {
        std::vector<uint8_t> expected;
        std::vector<uint8_t> tokens;
        for (size_t i = 0; i < run; ++i) {
            expected.push_back(static_cast<uint8_t>(0x30 + i % 64));
        }
        expected.push_back(0x00);
        expected.insert(expected.end(), expected.begin(),
                        expected.begin() + static_cast<ptrdiff_t>(run));
        for (uint8_t byte : expected) {
            tokens.push_back(byte);
            if (byte == 0x00) {
                tokens.push_back(0x00);
            }
        }
        const auto size = static_cast<uint32_t>(expected.size());
        EXPECT_EQ(DecodeLz(LzStream(size, 0x00, tokens)), expected) << run;
        // Literals beyond the decoded size.
        EXPECT_FALSE(DecodeLz(LzStream(size - 1, 0x00, tokens))) << run;
    }
}

struct LzTokens {
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> expected;
};

// Random tokens, with the output they must give worked out byte by byte from the token rules:
// literal runs of 1 to 40 bytes with escaped escape bytes among them, and matches at distances
// below 8, below 21 and anywhere back, mostly short, some long.
LzTokens RandomLzTokens(std::mt19937& random, uint8_t escape, size_t count) {
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    LzTokens made;
    for (size_t t = 0; t < count; ++t) {
        const size_t kind = below(20);
        if (kind < 9 || made.expected.empty()) {
            const size_t run = 1 + below(40);
            for (size_t i = 0; i < run; ++i) {
                const auto byte = static_cast<uint8_t>(below(8) == 0 ? escape : random());
                made.expected.push_back(byte);
                made.tokens.push_back(byte);
                if (byte == escape) {
                    made.tokens.push_back(escape);
                }
            }
            continue;
        }
        const size_t written = made.expected.size();
        const size_t farthest = kind < 13 ? 8 : kind < 17 ? 20 : written;
        const size_t distance = 1 + below(std::min(farthest, written));
        const size_t lengthKind = below(40);
        const size_t length = lengthKind < 32   ? 4 + below(17)
                              : lengthKind < 39 ? 21 + below(280)
                                                : 301 + below(8195 - 300);
        const auto token = MatchTokenFor(escape, distance, length);
        made.tokens.insert(made.tokens.end(), token.begin(), token.end());
        for (size_t i = 0; i < length; ++i) {
            made.expected.push_back(made.expected[made.expected.size() - distance]);
        }
    }
    return made;
}

// Decodes into the front of a larger buffer, as if the output were only size bytes long, and
// checks that no byte after it was touched, whether the decode works or not; with every literal
// scan, which must agree on the verdict.
bool DecodeLzLeavingTheRest(const std::vector<uint8_t>& tokens, uint8_t escape, uint32_t size) {
    constexpr uint8_t Untouched = 0xA5;
    const auto stream = LzStream(size, escape, tokens);
    std::vector<uint8_t> buffer(size + 64, Untouched);
    const bool decoded = DecodeArchiveLz(stream, std::span(buffer).first(size));
    EXPECT_TRUE(std::all_of(buffer.begin() + size, buffer.end(),
                            [](uint8_t byte) { return byte == Untouched; }))
        << "bytes written past an output of " << size;
    for (ArchiveLzScan scan : ArchiveLzScansOfThisProcessor()) {
        std::fill(buffer.begin(), buffer.end(), Untouched);
        EXPECT_EQ(DecodeArchiveLzWith(scan, stream, std::span(buffer).first(size)), decoded)
            << "scan " << static_cast<int>(scan);
        EXPECT_TRUE(std::all_of(buffer.begin() + size, buffer.end(),
                                [](uint8_t byte) { return byte == Untouched; }))
            << "scan " << static_cast<int>(scan) << " wrote past an output of " << size;
    }
    return decoded;
}

TEST(ArchiveLzTest, RandomTokensDecodeByTheByteRule) {
    // Streams from 1 to 80 tokens end at every kind of token and at every place relative to the
    // end of the output; the longer ones run through many tokens in between.
    std::mt19937 random(12);
    for (uint8_t escape : {uint8_t{0x00}, uint8_t{0x80}, uint8_t{0xFF}}) {
        for (size_t count = 1; count <= 80; ++count) {
            for (int repeat = 0; repeat < 6; ++repeat) {
                const LzTokens made = RandomLzTokens(random, escape, count * (repeat == 5 ? 4 : 1));
                const auto size = static_cast<uint32_t>(made.expected.size());
                const auto stream = LzStream(size, escape, made.tokens);
                ASSERT_EQ(DecodeLz(stream), made.expected) << int{escape} << " " << count;
                // One output byte more, or the last stream byte cut off.
                EXPECT_FALSE(DecodeLz(LzStream(size + 1, escape, made.tokens)));
                std::vector<uint8_t> cut = made.tokens;
                cut.pop_back();
                EXPECT_FALSE(DecodeLz(LzStream(size, escape, cut)));
                // An output too short for the tokens, by a little or by much.
                for (uint32_t shorter : {size - 1, size - std::min(size, 17u), size / 2}) {
                    EXPECT_FALSE(DecodeLzLeavingTheRest(made.tokens, escape, shorter));
                }
            }
        }
    }
}

TEST(ArchiveLzTest, DamagedLongStreamsGiveOneVerdict) {
    // Long streams, each with one byte changed, cut short or told a wrong size: every literal
    // scan must fail where the others fail and give their bytes where they succeed.
    std::mt19937 random(31);
    for (uint8_t escape : {uint8_t{0x00}, uint8_t{0x80}}) {
        const LzTokens made = RandomLzTokens(random, escape, 400);
        const auto size = static_cast<uint32_t>(made.expected.size());
        ASSERT_EQ(DecodeLz(LzStream(size, escape, made.tokens)), made.expected);
        size_t failed = 0;
        const size_t step = made.tokens.size() / 150;
        for (size_t at = 0; at < made.tokens.size(); at += step + at % 5) {
            std::vector<uint8_t> damaged = made.tokens;
            damaged[at] = at % 3 == 0 ? escape : static_cast<uint8_t>(damaged[at] ^ 0x5A);
            failed += DecodeLz(LzStream(size, escape, damaged)) ? 0 : 1;
        }
        // Most changes break the stream; some only change literals.
        EXPECT_GT(failed, 0u);
        std::vector<uint8_t> cut(made.tokens.begin(), made.tokens.end() - 100);
        EXPECT_FALSE(DecodeLz(LzStream(size, escape, cut)));
        EXPECT_FALSE(DecodeLz(LzStream(size - 50, escape, made.tokens)));
        EXPECT_FALSE(DecodeLzLeavingTheRest(made.tokens, escape, size - 300));
    }
}

TEST(ArchiveLzTest, EscapeByteAsTheLastStreamByte) {
    // After a run long enough to be read in whole chunks, a lone escape byte at the end fails,
    // and an escaped escape byte at the end is one literal.
    for (size_t run : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 63u, 64u, 65u}) {
        std::vector<uint8_t> literals;
        for (size_t i = 0; i < run; ++i) {
            literals.push_back(static_cast<uint8_t>(1 + i % 200));
        }
        std::vector<uint8_t> lone = literals;
        lone.push_back(0x00);
        EXPECT_FALSE(DecodeLz(LzStream(static_cast<uint32_t>(run + 1), 0x00, lone))) << run;
        std::vector<uint8_t> escaped = lone;
        escaped.push_back(0x00);
        std::vector<uint8_t> expected = literals;
        expected.push_back(0x00);
        EXPECT_EQ(DecodeLz(LzStream(static_cast<uint32_t>(run + 1), 0x00, escaped)), expected)
            << run;
    }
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
