#include "data/archive/dxa_codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

std::optional<uint64_t> ReadArchiveBits(ArchiveBitCursor& cursor, unsigned n) {
    const uint64_t totalBits = uint64_t{cursor.data.size()} * 8;
    const uint64_t position = cursor.byteIndex * 8 + cursor.bitIndex;
    if (n == 0 || n > 64 || position > totalBits || totalBits - position < n) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t byte = cursor.data[cursor.byteIndex];
        value = (value << 1) | ((byte >> (7 - cursor.bitIndex)) & 1u);
        if (++cursor.bitIndex == 8) {
            cursor.bitIndex = 0;
            ++cursor.byteIndex;
        }
    }
    return value;
}

namespace {

constexpr int LeafCount = 256;
constexpr int NodeCount = 511;
constexpr int RootNode = 510;
constexpr int NoNode = -1;

struct HuffmanHead {
    uint64_t decodedSize = 0;
    uint64_t codesStart = 0;
    std::array<uint16_t, LeafCount> weights{};
};

std::optional<HuffmanHead> ReadHuffmanHead(std::span<const uint8_t> stream) {
    ArchiveBitCursor cursor{stream};
    HuffmanHead head;
    auto sizeBits = ReadArchiveBits(cursor, 6);
    if (!sizeBits) {
        return std::nullopt;
    }
    auto size = ReadArchiveBits(cursor, static_cast<unsigned>(*sizeBits) + 1);
    auto codedBits = ReadArchiveBits(cursor, 6);
    if (!size || !codedBits || !ReadArchiveBits(cursor, static_cast<unsigned>(*codedBits) + 1)) {
        return std::nullopt;
    }
    head.decodedSize = *size;
    uint16_t previous = 0;
    for (int i = 0; i < LeafCount; ++i) {
        auto k = ReadArchiveBits(cursor, 3);
        auto negative = ReadArchiveBits(cursor, 1);
        if (!k || !negative) {
            return std::nullopt;
        }
        auto value = ReadArchiveBits(cursor, (static_cast<unsigned>(*k) + 1) * 2);
        if (!value) {
            return std::nullopt;
        }
        // Weights are differences from the previous weight, modulo 65536.
        const auto v = static_cast<uint16_t>(*value);
        if (i == 0) {
            previous = v;
        } else {
            previous = static_cast<uint16_t>(*negative != 0 ? previous - v : previous + v);
        }
        head.weights[static_cast<size_t>(i)] = previous;
    }
    head.codesStart = cursor.byteIndex + (cursor.bitIndex != 0 ? 1 : 0);
    // Every code is at least one bit long.
    const uint64_t codeBytes =
        stream.size() > head.codesStart ? stream.size() - head.codesStart : 0;
    if (head.decodedSize > codeBytes * 8) {
        return std::nullopt;
    }
    return head;
}

struct HuffmanTree {
    std::array<int16_t, NodeCount * 2> children{};

    int Child(int node, unsigned bit) const {
        return children[static_cast<size_t>(node * 2) + bit];
    }
};

// Builds nodes 256 to 510 from the leaf weights: each new node joins the two lightest parentless
// nodes, the first lightest as child 0. The parentless nodes are kept in index order, so the scan
// meets them in the same order as a scan over all nodes would.
HuffmanTree BuildHuffmanTree(const std::array<uint16_t, LeafCount>& weights) {
    std::array<uint64_t, NodeCount> weight{};
    std::array<int16_t, LeafCount> parentless{};
    size_t parentlessCount = LeafCount;
    HuffmanTree tree;
    tree.children.fill(NoNode);
    for (int i = 0; i < LeafCount; ++i) {
        weight[static_cast<size_t>(i)] = weights[static_cast<size_t>(i)];
        parentless[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    }
    for (int made = LeafCount; made < NodeCount; ++made) {
        size_t min1 = 0;
        size_t min2 = parentlessCount;
        for (size_t at = 1; at < parentlessCount; ++at) {
            const uint64_t w = weight[static_cast<size_t>(parentless[at])];
            if (w < weight[static_cast<size_t>(parentless[min1])]) {
                min2 = min1;
                min1 = at;
            } else if (min2 == parentlessCount ||
                       w < weight[static_cast<size_t>(parentless[min2])]) {
                min2 = at;
            }
        }
        const int16_t node1 = parentless[min1];
        const int16_t node2 = parentless[min2];
        weight[static_cast<size_t>(made)] =
            weight[static_cast<size_t>(node1)] + weight[static_cast<size_t>(node2)];
        tree.children[static_cast<size_t>(made * 2)] = node1;
        tree.children[static_cast<size_t>(made * 2 + 1)] = node2;
        // Drop both, then add the new node at the end: it has the highest index.
        size_t kept = 0;
        for (size_t at = 0; at < parentlessCount; ++at) {
            if (at != min1 && at != min2) {
                parentless[kept++] = parentless[at];
            }
        }
        parentless[kept++] = static_cast<int16_t>(made);
        parentlessCount = kept;
    }
    return tree;
}

// One lookup of the next TableBits code bits (least significant first), packed in 32 bits: the
// code bits it takes (bits 0-5, so that a 64-bit shift by the whole entry consumes them), the
// number of bytes it gives (bits 6-7), then the bytes of up to three codes that end within its
// bits, first code lowest. A code longer than TableBits gives the node its first TableBits bits
// reach in place of the bytes and a count of 0; the walk goes on from there bit by bit.
using TableEntry = uint32_t;

constexpr unsigned TableBits = 12;
constexpr uint64_t TableMask = (uint64_t{1} << TableBits) - 1;
constexpr unsigned MostBytesPerLookup = 3;
using LookupTable = std::array<TableEntry, size_t{1} << TableBits>;

constexpr TableEntry MakeEntry(uint32_t bytes, unsigned count, unsigned bits) {
    return bits | count << 6 | bytes << 8;
}
constexpr unsigned EntryCount(TableEntry entry) {
    return (entry >> 6) & 3u;
}
constexpr unsigned EntryBits(TableEntry entry) {
    return entry & 63u;
}
constexpr uint32_t EntryBytes(TableEntry entry) {
    return entry >> 8;
}

// Fills the entries whose low depth bits are the path to node, with that one code.
void FillSingleEntries(const HuffmanTree& tree, LookupTable& table, int node, unsigned code,
                       unsigned depth) {
    if (node < LeafCount || depth == TableBits) {
        const bool leaf = node < LeafCount;
        const TableEntry entry =
            MakeEntry(static_cast<uint32_t>(node), leaf ? 1 : 0, leaf ? depth : TableBits);
        for (size_t i = code; i < table.size(); i += size_t{1} << depth) {
            table[i] = entry;
        }
        return;
    }
    FillSingleEntries(tree, table, tree.Child(node, 0), code, depth + 1);
    FillSingleEntries(tree, table, tree.Child(node, 1), code | (1u << depth), depth + 1);
}

// Each entry takes on the codes that follow its first while they end within its bits.
LookupTable BuildLookupTable(const HuffmanTree& tree) {
    LookupTable single{};
    FillSingleEntries(tree, single, RootNode, 0, 0);
    LookupTable table = single;
    for (size_t i = 0; i < table.size(); ++i) {
        if (EntryCount(single[i]) == 0) {
            continue;
        }
        uint32_t bytes = EntryBytes(single[i]);
        unsigned count = 1;
        unsigned bits = EntryBits(single[i]);
        while (count < MostBytesPerLookup) {
            const TableEntry next = single[i >> bits];
            if (EntryCount(next) == 0 || EntryBits(next) > TableBits - bits) {
                break;
            }
            bytes |= EntryBytes(next) << (8 * count);
            ++count;
            bits += EntryBits(next);
        }
        table[i] = MakeEntry(bytes, count, bits);
    }
    return table;
}

uint32_t LoadLe32(const uint8_t* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return value;
}

void StoreLe32(uint8_t* bytes, uint32_t value) {
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    std::memcpy(bytes, &value, 4);
}

uint64_t LoadLe64(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

// The code bits, least significant first, in a 64-bit buffer. Past the end of the stream it
// reads zero bits; the decoder checks at the end that it used no more bits than the stream has.
class CodeBitReader {
public:
    CodeBitReader(std::span<const uint8_t> stream, uint64_t startByte)
        : data_(stream.data()), size_(stream.size()), next_(startByte) {}

    // Makes at least 56 bits available.
    void Refill() {
        if (next_ <= size_ && size_ - next_ >= 8) {
            buffer_ |= LoadLe64(data_ + next_) << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            const uint64_t byte = next_ < size_ ? data_[next_] : 0;
            buffer_ |= byte << count_;
            ++next_;
            count_ += 8;
        }
    }
    uint64_t Peek() const { return buffer_; }
    void Consume(unsigned bits) {
        buffer_ >>= bits;
        count_ -= bits;
    }
    unsigned Available() const { return count_; }
    // The bits used so far, counted from the start of the stream.
    uint64_t Position() const { return next_ * 8 - count_; }
    bool PassedEnd() const { return Position() > uint64_t{size_} * 8; }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t next_;
    uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

// The byte whose code goes on from node, read bit by bit.
uint8_t WalkCode(const HuffmanTree& tree, int node, CodeBitReader& bits) {
    while (node >= LeafCount) {
        if (bits.Available() == 0) {
            bits.Refill();
        }
        node = tree.Child(node, static_cast<unsigned>(bits.Peek() & 1u));
        bits.Consume(1);
    }
    return static_cast<uint8_t>(node);
}

// The byte of a code longer than the table, walked on from the node the table reached.
uint8_t WalkLongCode(const HuffmanTree& tree, TableEntry entry, CodeBitReader& bits) {
    bits.Consume(TableBits);
    return WalkCode(tree, static_cast<int>(EntryBytes(entry)), bits);
}

// A refill leaves at least 56 bits, enough for four lookups of at most TableBits each; a long
// code walks on bit by bit and ends the group. Each lookup stores four bytes and moves on by the
// bytes its entry holds, so a group needs GroupSpare places to spare and no store per byte or
// branch on the count.
constexpr std::ptrdiff_t LookupsPerRefill = 4;
constexpr std::ptrdiff_t GroupSpare = LookupsPerRefill * MostBytesPerLookup + 1;

[[gnu::always_inline]] inline void DecodeGroup(const HuffmanTree& tree, const LookupTable& table,
                                               CodeBitReader& bits, uint8_t*& out) {
    bits.Refill();
    for (std::ptrdiff_t lookup = 0; lookup < LookupsPerRefill; ++lookup) {
        const TableEntry entry = table[bits.Peek() & TableMask];
        if (EntryCount(entry) == 0) {
            *out++ = WalkLongCode(tree, entry, bits);
            break;
        }
        StoreLe32(out, EntryBytes(entry));
        out += EntryCount(entry);
        bits.Consume(EntryBits(entry));
    }
}

// One lookup; needs MostBytesPerLookup + 1 places to spare.
void DecodeOneLookup(const HuffmanTree& tree, const LookupTable& table, CodeBitReader& bits,
                     uint8_t*& out) {
    if (bits.Available() < TableBits) {
        bits.Refill();
    }
    const TableEntry entry = table[bits.Peek() & TableMask];
    if (EntryCount(entry) == 0) {
        *out++ = WalkLongCode(tree, entry, bits);
        return;
    }
    StoreLe32(out, EntryBytes(entry));
    out += EntryCount(entry);
    bits.Consume(EntryBits(entry));
}

// Where a run stood before one of its lookups: the bit it had reached and the bytes it had given.
struct LookupMark {
    uint64_t position = 0;
    size_t count = 0;
};

// Outputs from this size on are decoded by two runs at once.
constexpr size_t TwoRunMinimum = size_t{64} << 10;
// The lookups of the second run whose places are kept for the first run to meet.
constexpr size_t MarkedLookups = 1024;

// A run that starts inside the code bits without knowing where a code begins, decoding into
// scratch space; the places before its first lookups are marked.
struct SecondRun {
    CodeBitReader bits;
    const uint8_t* scratch = nullptr;
    uint8_t* out = nullptr;
    std::vector<LookupMark> marks;
};

// The first run steps on one lookup at a time until it stands where the second stood before a
// marked lookup; from there both give the same bytes, so the second's bytes are taken and the
// first goes on from where the second stopped. Otherwise (they do not meet, or the second gave
// more bytes than the output has left) the first stays where it got to.
void MeetSecondRun(const HuffmanTree& tree, const LookupTable& table, CodeBitReader& first,
                   uint8_t*& out, uint8_t* end, const SecondRun& second) {
    size_t mark = 0;
    while (true) {
        const uint64_t at = first.Position();
        while (mark < second.marks.size() && second.marks[mark].position < at) {
            ++mark;
        }
        if (mark == second.marks.size()) {
            return;
        }
        if (second.marks[mark].position == at) {
            break;
        }
        if (end - out < static_cast<std::ptrdiff_t>(MostBytesPerLookup) + 1) {
            return;
        }
        DecodeOneLookup(tree, table, first, out);
    }
    const uint8_t* const taken = second.scratch + second.marks[mark].count;
    const auto takenCount = static_cast<size_t>(second.out - taken);
    if (takenCount > static_cast<size_t>(end - out)) {
        return;
    }
    std::memcpy(out, taken, takenCount);
    out += takenCount;
    first = second.bits;
}

// Each lookup waits for the one before it, so one run leaves the processor idle most of the
// time. A second run starts at the middle of the code bytes and decodes side by side with the
// first; Huffman codes fall into step again after a few codes, so the first soon meets it (see
// MeetSecondRun). Where they never meet the first goes on alone, so the bytes and the verdict
// are always those of one run from the start.
void DecodeWithTwoRuns(std::span<const uint8_t> stream, uint64_t codesStart,
                       const HuffmanTree& tree, const LookupTable& table, CodeBitReader& first,
                       uint8_t*& out, uint8_t* end) {
    const uint64_t middleBit = (codesStart + (stream.size() - codesStart) / 2) * 8;
    // The second run stops short of the last bits, which may hold padding after the last code.
    const uint64_t totalBits = uint64_t{stream.size()} * 8;
    if (totalBits < middleBit + 128) {
        return;
    }
    const uint64_t stopBit = totalBits - 64;
    // Scratch space is only a shortcut: without it the first run decodes everything.
    const size_t capacity = static_cast<size_t>(end - out) / 4 * 3;
    const std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[capacity + GroupSpare]);
    if (scratch == nullptr) {
        return;
    }
    SecondRun second{CodeBitReader(stream, middleBit / 8), scratch.get(), scratch.get(), {}};
    const uint8_t* const secondEnd = scratch.get() + capacity;
    const auto secondGoesOn = [&] {
        return second.bits.Position() < stopBit && secondEnd - second.out >= GroupSpare;
    };
    second.marks.reserve(MarkedLookups);
    while (second.marks.size() < MarkedLookups && secondGoesOn()) {
        second.marks.push_back(
            {second.bits.Position(), static_cast<size_t>(second.out - second.scratch)});
        DecodeOneLookup(tree, table, second.bits, second.out);
    }
    const auto firstGoesOn = [&] {
        return first.Position() < middleBit && end - out >= GroupSpare;
    };
    while (firstGoesOn() && secondGoesOn()) {
        DecodeGroup(tree, table, first, out);
        DecodeGroup(tree, table, second.bits, second.out);
    }
    while (firstGoesOn()) {
        DecodeGroup(tree, table, first, out);
    }
    while (secondGoesOn()) {
        DecodeGroup(tree, table, second.bits, second.out);
    }
    MeetSecondRun(tree, table, first, out, end, second);
}

} // namespace

std::optional<uint64_t> ReadArchiveHuffmanSize(std::span<const uint8_t> stream) {
    auto head = ReadHuffmanHead(stream);
    if (!head) {
        return std::nullopt;
    }
    return head->decodedSize;
}

bool DecodeArchiveHuffman(std::span<const uint8_t> stream, std::span<uint8_t> output) {
    auto head = ReadHuffmanHead(stream);
    if (!head || head->decodedSize != output.size()) {
        return false;
    }
    if (output.empty()) {
        return true;
    }
    const HuffmanTree tree = BuildHuffmanTree(head->weights);
    const LookupTable table = BuildLookupTable(tree);
    CodeBitReader bits(stream, head->codesStart);
    uint8_t* out = output.data();
    uint8_t* const end = out + output.size();
    if (output.size() >= TwoRunMinimum) {
        DecodeWithTwoRuns(stream, head->codesStart, tree, table, bits, out, end);
    }
    while (end - out >= GroupSpare) {
        DecodeGroup(tree, table, bits, out);
    }
    // The last few bytes from the tree, so that no store passes the end.
    while (out != end) {
        *out++ = WalkCode(tree, RootNode, bits);
    }
    return !bits.PassedEnd();
}

namespace {

constexpr uint64_t EveryByte = 0x0101010101010101ull;
constexpr size_t LzHeadSize = 9;
// The most output one stream byte can give: a 4-byte match of 8195 bytes.
constexpr uint64_t LzMostOutputPerByte = 2049;

struct LzHead {
    uint32_t decodedSize;
    uint32_t streamSize;
    uint8_t escape;
};

std::optional<LzHead> ReadLzHead(std::span<const uint8_t> stream) {
    if (stream.size() < LzHeadSize) {
        return std::nullopt;
    }
    const uint8_t* b = stream.data();
    const LzHead head{static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24),
                      static_cast<uint32_t>(b[4] | b[5] << 8 | b[6] << 16 | uint32_t{b[7]} << 24),
                      b[8]};
    if (head.streamSize < LzHeadSize || head.streamSize > stream.size() ||
        head.decodedSize > (head.streamSize - LzHeadSize) * LzMostOutputPerByte) {
        return std::nullopt;
    }
    return head;
}

// The decoder's place in the stream and in the output.
struct LzCursor {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* outStart;
    uint8_t* out;
    uint8_t* outEnd;
    uint8_t escape;
};

void CopyLz8(uint8_t* target, const uint8_t* source) {
    std::memcpy(target, source, 8);
}

void CopyLz16(uint8_t* target, const uint8_t* source) {
    std::memcpy(target, source, 16);
}

// Flags the bytes of a little-endian word that equal the escape byte (given in every byte). The
// lowest flag is exact; flags above it may be false.
uint64_t EscapeFlags(uint64_t word, uint64_t escapes) {
    const uint64_t x = word ^ escapes;
    return (x - EveryByte) & ~x & (EveryByte << 7);
}

// Copies length bytes from distance bytes back; an overlapping copy repeats the last distance
// bytes, done in growing chunks that never overlap.
void CopyMatch(uint8_t* target, size_t distance, size_t length) {
    const uint8_t* source = target - distance;
    size_t copied = 0;
    while (copied < length) {
        const size_t chunk = std::min(distance + copied, length - copied);
        std::memcpy(target + copied, source, chunk);
        copied += chunk;
    }
}

// The same copy where at least 15 bytes of output follow the match: chunks of 8 or 16 bytes may
// run past its end into output that later tokens write. A chunk reads only bytes that earlier
// chunks or tokens wrote, as its source lies at least its own size back.
[[gnu::always_inline]] inline void CopyMatchWithSlack(uint8_t* target, size_t distance,
                                                      size_t length) {
    const uint8_t* source = target - distance;
    if (distance >= 8) [[likely]] {
        // Most matches are 16 bytes or shorter: two chunks and no loop.
        CopyLz8(target, source);
        CopyLz8(target + 8, source + 8);
        if (length > 16) [[unlikely]] {
            if (distance >= 16) {
                for (size_t i = 16; i < length; i += 16) {
                    CopyLz16(target + i, source + i);
                }
            } else {
                for (size_t i = 16; i < length; i += 8) {
                    CopyLz8(target + i, source + i);
                }
            }
        }
        return;
    }
    // A pattern shorter than 8 bytes: its first four bytes one by one, the next four from the
    // place that repeats them, then 8 at a time from a whole number of patterns at least 8 back.
    static constexpr uint8_t SecondFourFrom[8] = {0, 1, 2, 1, 0, 4, 4, 4};
    static constexpr uint8_t WholePatternsBack[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
    target[3] = source[3];
    std::memcpy(target + 4, source + SecondFourFrom[distance], 4);
    const size_t back = WholePatternsBack[distance];
    for (size_t i = 8; i < length; i += 8) {
        CopyLz8(target + i, target + i - back);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ARCHIVE_LZ_VECTORS 1

// The vector scans of literal runs. Each copies Width stream bytes to the output whatever they
// are and flags those equal to the escape byte, one bit per byte, first byte lowest. The vectors
// are compared and reduced to flags with the compilers' own vector types and builtins, so that no
// intrinsics header is needed.
using LzChars16 = char __attribute__((vector_size(16)));
using LzChars32 = char __attribute__((vector_size(32)));

struct LzSse2Scan {
    static constexpr ptrdiff_t Width = 32;
    static constexpr bool CopiesShortMatches = false;
    static uint32_t CopyLiterals(const uint8_t* in, uint8_t* out, uint8_t escape) {
        LzChars16 low;
        LzChars16 high;
        std::memcpy(&low, in, 16);
        std::memcpy(&high, in + 16, 16);
        std::memcpy(out, &low, 16);
        std::memcpy(out + 16, &high, 16);
        const auto e = static_cast<char>(escape);
        const auto lowFlags = static_cast<uint32_t>(__builtin_ia32_pmovmskb128(low == e));
        const auto highFlags = static_cast<uint32_t>(__builtin_ia32_pmovmskb128(high == e));
        return lowFlags | highFlags << 16;
    }
};

// For each distance up to 16, the source byte that each of 16 target bytes repeats.
constexpr auto LzRepeatPatterns = [] {
    std::array<std::array<uint8_t, 16>, 17> patterns{};
    for (size_t distance = 1; distance <= 16; ++distance) {
        for (size_t i = 0; i < 16; ++i) {
            patterns[distance][i] = static_cast<uint8_t>(i % distance);
        }
    }
    return patterns;
}();

// Its functions are not always_inline: the decoding loop that calls them is compiled for AVX2
// only inside DecodeLzFastAvx2, where they are inlined.
struct LzAvx2Scan {
    static constexpr ptrdiff_t Width = 32;
    [[gnu::target("avx2,bmi")]] static uint32_t CopyLiterals(const uint8_t* in, uint8_t* out,
                                                             uint8_t escape) {
        LzChars32 bytes;
        std::memcpy(&bytes, in, 32);
        std::memcpy(out, &bytes, 32);
        const auto flags =
            static_cast<uint32_t>(__builtin_ia32_pmovmskb256(bytes == static_cast<char>(escape)));
        return flags;
    }

    // A match of at most 16 bytes at any distance as one 16-byte store: the byte shuffle repeats
    // the first distance bytes of the source, so bytes it reads at or after the target are never
    // used.
    static constexpr bool CopiesShortMatches = true;
    [[gnu::target("avx2,bmi")]] static void CopyShortMatch(uint8_t* target, size_t distance) {
        LzChars16 bytes;
        LzChars16 pattern;
        std::memcpy(&bytes, target - distance, 16);
        std::memcpy(&pattern, LzRepeatPatterns[std::min<size_t>(distance, 16)].data(), 16);
        const LzChars16 repeated = __builtin_ia32_pshufb128(bytes, pattern);
        std::memcpy(target, &repeated, 16);
    }
};
#endif

// Decodes while a scan and a whole token can be read from the stream, reading and writing in
// whole chunks; stops early when the output has too little room for them. False when a token
// is damaged.
template <class Scan> [[gnu::always_inline]] inline bool DecodeLzFastWith(LzCursor& cursor) {
    constexpr ptrdiff_t Width = Scan::Width;
    // A token after the scanned bytes is read as up to 8 bytes.
    constexpr ptrdiff_t InputSlack = Width + 8;
    const uint8_t escape = cursor.escape;
    const uint8_t* in = cursor.in;
    const uint8_t* const inEnd = cursor.inEnd;
    uint8_t* out = cursor.out;
    uint8_t* const outStart = cursor.outStart;
    uint8_t* const outEnd = cursor.outEnd;
    while (inEnd - in >= InputSlack && outEnd - out >= Width) {
        // Tokens often follow each other, so the run is only looked at when there is one.
        if (*in != escape) {
            // A whole chunk moves on by its width without waiting for the search, so long runs
            // are not held up by it.
            const uint32_t flags = Scan::CopyLiterals(in, out, escape);
            if (flags == 0) {
                in += Width;
                out += Width;
                continue;
            }
            const auto run = static_cast<unsigned>(std::countr_zero(flags));
            in += run;
            out += run;
        }
        const uint8_t code = in[1];
        if (code == escape) [[unlikely]] {
            // A run stops short of the Width places the loop left, so one is still free.
            *out++ = escape;
            in += 2;
            continue;
        }
        const unsigned v = code > escape ? code - 1u : code;
        const size_t extra = (v >> 2) & 1u;
        const size_t distanceBytes = (v & 3u) + 1;
        // A distance of four bytes is never written.
        if (distanceBytes == 4) {
            return false;
        }
        const size_t length = ((v >> 3) | ((size_t{in[2]} << 5) & (0 - extra))) + 4;
        const uint8_t* at = in + 2 + extra;
        const uint32_t distanceMask = 0xFFFFFFu >> (8 * (3 - distanceBytes));
        const size_t distance = (LoadLe32(at) & distanceMask) + 1;
        in = at + distanceBytes;
        if (distance > static_cast<size_t>(out - outStart)) {
            return false;
        }
        const auto room = static_cast<size_t>(outEnd - out);
        if (length + 15 <= room) [[likely]] {
            if constexpr (Scan::CopiesShortMatches) {
                if (length <= 16) [[likely]] {
                    Scan::CopyShortMatch(out, distance);
                } else {
                    CopyMatchWithSlack(out, distance, length);
                }
            } else {
                CopyMatchWithSlack(out, distance, length);
            }
        } else {
            if (length > room) {
                return false;
            }
            CopyMatch(out, distance, length);
        }
        out += length;
    }
    cursor.in = in;
    cursor.out = out;
    return true;
}

// The scan for processors without the vector ones: two 64-bit words of escape flags. Only the
// lowest of their flags is exact, so only the first escape byte is flagged.
struct LzWordScan {
    static constexpr ptrdiff_t Width = 16;
    static constexpr bool CopiesShortMatches = false;
    static uint32_t CopyLiterals(const uint8_t* in, uint8_t* out, uint8_t escape) {
        const uint64_t escapes = EveryByte * escape;
        CopyLz16(out, in);
        const uint64_t low = EscapeFlags(LoadLe64(in), escapes);
        if (low != 0) {
            return uint32_t{1} << (std::countr_zero(low) / 8);
        }
        const uint64_t high = EscapeFlags(LoadLe64(in + 8), escapes);
        return high != 0 ? uint32_t{1} << (8 + std::countr_zero(high) / 8) : 0;
    }
};

bool DecodeLzFastWords(LzCursor& cursor) {
    return DecodeLzFastWith<LzWordScan>(cursor);
}

#ifdef ARCHIVE_LZ_VECTORS
bool DecodeLzFastSse2(LzCursor& cursor) {
    return DecodeLzFastWith<LzSse2Scan>(cursor);
}

[[gnu::target("avx2,bmi")]] bool DecodeLzFastAvx2(LzCursor& cursor) {
    return DecodeLzFastWith<LzAvx2Scan>(cursor);
}
#endif

// Decodes the rest of the stream token by token, with a check before every byte.
bool DecodeLzCareful(LzCursor& cursor) {
    const uint8_t escape = cursor.escape;
    const uint8_t*& in = cursor.in;
    uint8_t*& out = cursor.out;
    while (in != cursor.inEnd) {
        const uint8_t byte = *in++;
        const bool escapedEscape = byte == escape && in != cursor.inEnd && *in == escape;
        if (byte != escape || escapedEscape) {
            in += escapedEscape ? 1 : 0;
            if (out == cursor.outEnd) {
                return false;
            }
            *out++ = byte;
            continue;
        }
        if (in == cursor.inEnd) {
            return false;
        }
        const uint8_t code = *in++;
        const unsigned v = code > escape ? code - 1u : code;
        size_t length = (v >> 3) + 4;
        if ((v & 4u) != 0) {
            if (in == cursor.inEnd) {
                return false;
            }
            length = ((v >> 3) | (size_t{*in++} << 5)) + 4;
        }
        const size_t distanceBytes = (v & 3u) + 1;
        if (distanceBytes == 4 || static_cast<size_t>(cursor.inEnd - in) < distanceBytes) {
            return false;
        }
        size_t distance = 0;
        for (size_t i = 0; i < distanceBytes; ++i) {
            distance |= size_t{*in++} << (8 * i);
        }
        distance += 1;
        if (distance > static_cast<size_t>(out - cursor.outStart) ||
            length > static_cast<size_t>(cursor.outEnd - out)) {
            return false;
        }
        CopyMatch(out, distance, length);
        out += length;
    }
    return out == cursor.outEnd;
}

} // namespace

std::optional<uint64_t> ReadArchiveLzSize(std::span<const uint8_t> stream) {
    auto head = ReadLzHead(stream);
    if (!head) {
        return std::nullopt;
    }
    return head->decodedSize;
}

namespace {

using LzFastDecoder = bool (*)(LzCursor&);

LzFastDecoder LzFastDecoderFor(ArchiveLzScan scan) {
#ifdef ARCHIVE_LZ_VECTORS
    switch (scan) {
    case ArchiveLzScan::Avx2:
        return DecodeLzFastAvx2;
    case ArchiveLzScan::Sse2:
        return DecodeLzFastSse2;
    case ArchiveLzScan::Words:
        break;
    }
#else
    (void)scan;
#endif
    return DecodeLzFastWords;
}

} // namespace

std::vector<ArchiveLzScan> ArchiveLzScansOfThisProcessor() {
    std::vector<ArchiveLzScan> scans = {ArchiveLzScan::Words};
#ifdef ARCHIVE_LZ_VECTORS
    scans.push_back(ArchiveLzScan::Sse2);
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) {
        scans.push_back(ArchiveLzScan::Avx2);
    }
#endif
    return scans;
}

bool DecodeArchiveLzWith(ArchiveLzScan scan, std::span<const uint8_t> stream,
                         std::span<uint8_t> output) {
    auto head = ReadLzHead(stream);
    if (!head || head->decodedSize != output.size()) {
        return false;
    }
    LzCursor cursor{stream.data() + LzHeadSize,
                    stream.data() + head->streamSize,
                    output.data(),
                    output.data(),
                    output.data() + output.size(),
                    head->escape};
    return LzFastDecoderFor(scan)(cursor) && DecodeLzCareful(cursor);
}

bool DecodeArchiveLz(std::span<const uint8_t> stream, std::span<uint8_t> output) {
    static const ArchiveLzScan widest = ArchiveLzScansOfThisProcessor().back();
    return DecodeArchiveLzWith(widest, stream, output);
}
