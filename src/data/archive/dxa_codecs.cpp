#include "data/archive/dxa_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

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
constexpr unsigned TableBits = 9;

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
// nodes, the first lightest as child 0.
HuffmanTree BuildHuffmanTree(const std::array<uint16_t, LeafCount>& weights) {
    std::array<uint64_t, NodeCount> weight{};
    std::array<bool, NodeCount> hasParent{};
    HuffmanTree tree;
    tree.children.fill(NoNode);
    for (int i = 0; i < LeafCount; ++i) {
        weight[static_cast<size_t>(i)] = weights[static_cast<size_t>(i)];
    }
    for (int made = LeafCount; made < NodeCount; ++made) {
        int min1 = NoNode;
        int min2 = NoNode;
        for (int node = 0; node < made; ++node) {
            if (hasParent[static_cast<size_t>(node)]) {
                continue;
            }
            const uint64_t w = weight[static_cast<size_t>(node)];
            if (min1 == NoNode || w < weight[static_cast<size_t>(min1)]) {
                min2 = min1;
                min1 = node;
            } else if (min2 == NoNode || w < weight[static_cast<size_t>(min2)]) {
                min2 = node;
            }
        }
        weight[static_cast<size_t>(made)] =
            weight[static_cast<size_t>(min1)] + weight[static_cast<size_t>(min2)];
        tree.children[static_cast<size_t>(made * 2)] = static_cast<int16_t>(min1);
        tree.children[static_cast<size_t>(made * 2 + 1)] = static_cast<int16_t>(min2);
        hasParent[static_cast<size_t>(min1)] = true;
        hasParent[static_cast<size_t>(min2)] = true;
    }
    return tree;
}

struct TableEntry {
    int16_t node;
    uint8_t length;
};

// Entry i: the node reached from the root by the low 9 bits of i (least significant first),
// stopping early at a leaf.
std::array<TableEntry, 1u << TableBits> BuildLookupTable(const HuffmanTree& tree) {
    std::array<TableEntry, 1u << TableBits> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        int node = RootNode;
        uint8_t length = 0;
        while (node >= LeafCount && length < TableBits) {
            node = tree.Child(node, (i >> length) & 1u);
            ++length;
        }
        table[i] = {static_cast<int16_t>(node), length};
    }
    return table;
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
    const auto table = BuildLookupTable(tree);
    const uint8_t* data = stream.data();
    const uint64_t totalBits = uint64_t{stream.size()} * 8;
    uint64_t bit = head->codesStart * 8;
    for (uint8_t& out : output) {
        int node = RootNode;
        const uint64_t byteIndex = bit >> 3;
        // The table reads the next two bytes, which is safe while both lie inside the stream.
        if (byteIndex + 1 < stream.size()) {
            const unsigned window = (data[byteIndex] | (data[byteIndex + 1] << 8)) >> (bit & 7);
            const TableEntry entry = table[window & ((1u << TableBits) - 1)];
            node = entry.node;
            bit += entry.length;
        }
        while (node >= LeafCount) {
            if (bit >= totalBits) {
                return false;
            }
            node = tree.Child(node, (data[bit >> 3] >> (bit & 7)) & 1u);
            ++bit;
        }
        out = static_cast<uint8_t>(node);
    }
    return true;
}

namespace {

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
    size_t read = LzHeadSize;
    size_t written = 0;
    const size_t size = output.size();
    while (read < end) {
        const uint8_t byte = in[read++];
        if (byte != escape) {
            if (written == size) {
                return false;
            }
            output[written++] = byte;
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
            output[written++] = escape;
            continue;
        }
        const unsigned v = code > escape ? code - 1u : code;
        size_t length = (v >> 3) + 4;
        if ((v & 4u) != 0) {
            if (read == end) {
                return false;
            }
            length = ((v >> 3) | (size_t{in[read++]} << 5)) + 4;
        }
        const size_t distanceBytes = (v & 3u) + 1;
        // A distance of four bytes is never written.
        if (distanceBytes == 4 || end - read < distanceBytes) {
            return false;
        }
        size_t distance = 0;
        for (size_t i = 0; i < distanceBytes; ++i) {
            distance |= size_t{in[read++]} << (8 * i);
        }
        distance += 1;
        if (distance > written || length > size - written) {
            return false;
        }
        CopyMatch(output.data() + written, distance, length);
        written += length;
    }
    return written == size;
}
