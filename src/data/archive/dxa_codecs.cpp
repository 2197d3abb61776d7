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

// The same copy where at least 15 bytes of output follow the match: chunks of 16 or 8 bytes may
// run past its end into output that later tokens write. A chunk reads only bytes that earlier
// chunks or tokens wrote, as its source lies at least its own size back.
void CopyMatchWithSlack(uint8_t* target, size_t distance, size_t length) {
    const uint8_t* source = target - distance;
    if (distance >= 16) {
        for (size_t i = 0; i < length; i += 16) {
            std::memcpy(target + i, source + i, 16);
        }
        return;
    }
    if (distance >= 8) {
        for (size_t i = 0; i < length; i += 8) {
            std::memcpy(target + i, source + i, 8);
        }
        return;
    }
    if (distance == 1) {
        const uint64_t repeated = EveryByte * target[-1];
        for (size_t i = 0; i < length; i += 8) {
            std::memcpy(target + i, &repeated, 8);
        }
        return;
    }
    // A short pattern: its first repeats byte by byte up to a whole number of patterns of at
    // least 8 bytes, then 8-byte chunks from that far back.
    const size_t period = distance * ((8 + distance - 1) / distance);
    const size_t first = std::min(period, length);
    for (size_t i = 0; i < first; ++i) {
        target[i] = source[i];
    }
    for (size_t i = first; i < length; i += 8) {
        std::memcpy(target + i, target + i - period, 8);
    }
}

// The index of the first escape byte among the 8 bytes of a little-endian word, or 8.
unsigned FirstEscapeInWord(uint64_t word, uint8_t escape) {
    const uint64_t x = word ^ (EveryByte * escape);
    // The lowest byte flagged here is the first zero byte of x; higher flags may be false.
    const uint64_t zeros = (x - EveryByte) & ~x & (EveryByte << 7);
    return zeros == 0 ? 8 : static_cast<unsigned>(std::countr_zero(zeros)) / 8;
}

} // namespace

std::optional<uint64_t> ReadArchiveLzSize(std::span<const uint8_t> stream) {
    auto head = ReadLzHead(stream);
    if (!head) {
        return std::nullopt;
    }
    return head->decodedSize;
}

bool DecodeArchiveLz(std::span<const uint8_t> stream, std::span<uint8_t> output) {
    auto head = ReadLzHead(stream);
    if (!head || head->decodedSize != output.size()) {
        return false;
    }
    const uint8_t* in = stream.data();
    const size_t end = head->streamSize;
    const uint8_t escape = head->escape;
    uint8_t* out = output.data();
    size_t read = LzHeadSize;
    size_t written = 0;
    const size_t size = output.size();
    while (read < end) {
        // Runs of literals eight at a time while both sides have eight bytes to spare; a run
        // longer than that goes on to the next escape in one search and one copy.
        if (end - read >= 8 && size - written >= 8) {
            const uint64_t word = LoadLe64(in + read);
            std::memcpy(out + written, in + read, 8);
            const unsigned run = FirstEscapeInWord(word, escape);
            read += run;
            written += run;
            if (run == 8) {
                const auto* found =
                    static_cast<const uint8_t*>(std::memchr(in + read, escape, end - read));
                const size_t longRun = (found != nullptr ? found : in + end) - (in + read);
                if (longRun > size - written) {
                    return false;
                }
                std::memcpy(out + written, in + read, longRun);
                read += longRun;
                written += longRun;
                continue;
            }
        }
        size_t length = 0;
        size_t distance = 0;
        if (end - read >= 8 && in[read] == escape) {
            // A token with eight stream bytes to spare, read without a check per byte.
            const uint8_t code = in[read + 1];
            if (code == escape) {
                if (written == size) {
                    return false;
                }
                out[written++] = escape;
                read += 2;
                continue;
            }
            const unsigned v = code > escape ? code - 1u : code;
            const size_t extra = (v >> 2) & 1u;
            length = ((v >> 3) | ((size_t{in[read + 2]} << 5) * extra)) + 4;
            const size_t distanceBytes = (v & 3u) + 1;
            // A distance of four bytes is never written.
            if (distanceBytes == 4) {
                return false;
            }
            const size_t at = read + 2 + extra;
            const uint32_t distanceMask = 0xFFFFFFu >> (8 * (3 - distanceBytes));
            distance = (LoadLe32(in + at) & distanceMask) + 1;
            read = at + distanceBytes;
        } else {
            const uint8_t byte = in[read++];
            if (byte != escape) {
                if (written == size) {
                    return false;
                }
                out[written++] = byte;
                continue;
            }
            if (read == end) {
                return false;
            }
            const uint8_t code = in[read++];
            if (code == escape) {
                if (written == size) {
                    return false;
                }
                out[written++] = escape;
                continue;
            }
            const unsigned v = code > escape ? code - 1u : code;
            length = (v >> 3) + 4;
            if ((v & 4u) != 0) {
                if (read == end) {
                    return false;
                }
                length = ((v >> 3) | (size_t{in[read++]} << 5)) + 4;
            }
            const size_t distanceBytes = (v & 3u) + 1;
            if (distanceBytes == 4 || end - read < distanceBytes) {
                return false;
            }
            for (size_t i = 0; i < distanceBytes; ++i) {
                distance |= size_t{in[read++]} << (8 * i);
            }
            distance += 1;
        }
        if (distance > written || length > size - written) {
            return false;
        }
        if (size - written - length >= 15) {
            CopyMatchWithSlack(out + written, distance, length);
        } else {
            CopyMatch(out + written, distance, length);
        }
        written += length;
    }
    return written == size;
}
