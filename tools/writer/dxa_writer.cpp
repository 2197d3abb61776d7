/*
 * Builds an archive in memory. Entries become a tree of folders and files, and each folder's
 * children get consecutive entries in a file table laid out folder by folder in breadth-first
 * order. Names are stored with an upper-cased search form and its checksum. Each file's contents
 * may be LZ-coded, Huffman-coded and XOR-scrambled with a key drawn from the key text and the
 * file's path. The name, file and folder tables form one block placed after the data, which may be
 * compressed and scrambled with the archive key, and a 64-byte header in front holds its offsets
 * and flags.
 */
#include "writer/dxa_writer.h"

#include "platform/os/code_page.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace writer {

namespace {

// Marks a size as absent (no LZ or Huffman stage) and the root's missing parent.
constexpr uint64_t AllOnes = ~uint64_t{0};
constexpr size_t HeaderSize = 64;
// A file entry is nine 8-byte fields (72) and a folder entry four (32).
constexpr size_t FileEntrySize = 72;
constexpr size_t FolderEntrySize = 32;
constexpr uint64_t FolderAttribute = 0x10;
constexpr uint64_t ArchiveAttribute = 0x20;
constexpr char DefaultKeyText[] = "QWPMKLTZ";

// Appends the lowest `bytes` bytes of value, low first; SetLe writes the same way over bytes that
// must already exist.
void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void SetLe(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Common reflected CRC-32, computed one bit at a time without a table; empty input gives 0.
uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return ~crc;
}

// XORs with a 7-byte key, shifting the key's phase by start: with start 10 the first byte uses
// key[3]. The key must hold at least 7 bytes, which DxaKeyOf provides.
void Scramble(std::span<uint8_t> bytes, uint64_t start, const std::vector<uint8_t>& key) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] ^= key[(start + i) % 7];
    }
}

// --- Names in the archive's code page ---

size_t UnitWidth(uint32_t codePage) {
    // Pages 1200 and 1201 use 2-byte units, 32766 and 32767 use 4-byte units, and all others use
    // single bytes, with double-byte characters recognized through IsLead.
    return codePage == 1200 || codePage == 1201     ? 2
           : codePage == 32766 || codePage == 32767 ? 4
                                                    : 1;
}

// These two pages store each unit high byte first.
bool BigEndianUnits(uint32_t codePage) {
    return codePage == 1201 || codePage == 32767;
}

// Only 932, 936, 949 and 950 have lead bytes here; in any other page every byte is its own
// character.
bool IsLead(uint32_t codePage, uint8_t byte) {
    if (codePage == 932) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    return (codePage == 936 || codePage == 949 || codePage == 950) && byte >= 0x81 && byte <= 0xFE;
}

// Writes value as one unit in the page's width and byte order; 0x41 in page 1201 becomes 00 41.
void AppendUnit(std::string& out, uint32_t codePage, uint32_t value) {
    const size_t width = UnitWidth(codePage);
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = BigEndianUnits(codePage) ? (width - 1 - i) * 8 : i * 8;
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Page 65001 keeps the UTF-8 as it is. Other pages go through UTF-16: single-byte-unit pages are
// converted by the platform, and wider pages write one unit per UTF-16 value.
std::string EncodeName(uint32_t codePage, const std::string& utf8) {
    if (codePage == 65001) {
        return utf8;
    }
    const std::u16string wide = platform::MultiByteToWide(platform::CodePageUtf8, utf8);
    if (UnitWidth(codePage) == 1) {
        return platform::WideToMultiByte(static_cast<int>(codePage), wide);
    }
    std::string out;
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t value = wide[i];
        // For 4-byte units a surrogate pair is joined: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A high surrogate that is the last value stays unjoined.
        if (UnitWidth(codePage) == 4 && value >= 0xD800 && value < 0xDC00 && i + 1 < wide.size()) {
            value = 0x10000 + ((value - 0xD800) << 10) + (wide[++i] - 0xDC00u);
        }
        AppendUnit(out, codePage, value);
    }
    return out;
}

// Upper-cases a-z character by character; the trail bytes of double-byte characters stay.
std::string UpperName(uint32_t codePage, const std::string& name) {
    std::string upper = name;
    const size_t width = UnitWidth(codePage);
    for (size_t i = 0; i < upper.size();) {
        if (width == 1) {
            // A lead byte and its trail byte are skipped together, so a trail byte in the a–z
            // range is not upper-cased; a lead byte in the last position counts as a single byte.
            if (IsLead(codePage, static_cast<uint8_t>(upper[i])) && i + 1 < upper.size()) {
                i += 2;
                continue;
            }
            if (upper[i] >= 'a' && upper[i] <= 'z') {
                upper[i] = static_cast<char>(upper[i] - 32);
            }
            ++i;
            continue;
        }
        // In wide units only the low byte may change, and only when the unit's other bytes are
        // zero: in page 1200, 61 00 becomes 41 00, while characters above 0xFF stay as they are.
        const size_t low = BigEndianUnits(codePage) ? i + width - 1 : i;
        bool othersZero = true;
        for (size_t b = i; b < i + width; ++b) {
            othersZero = othersZero && (b == low || upper[b] == 0);
        }
        if (othersZero && upper[low] >= 'a' && upper[low] <= 'z') {
            upper[low] = static_cast<char>(upper[low] - 32);
        }
        i += width;
    }
    return upper;
}

struct SearchForm {
    std::string bytes;
    uint16_t checkSum = 0;
};

// Example in a single-byte page: "ab" becomes "AB" with checksum 0x41 + 0x42 = 0x83, padded to 4
// bytes. Padding is sized from the name's length, so at least one zero byte always follows: "abcd"
// takes 8 bytes. The 16-bit sum wraps.
SearchForm MakeSearchForm(uint32_t codePage, const std::string& name) {
    SearchForm form;
    form.bytes = UpperName(codePage, name);
    for (char c : form.bytes) {
        form.checkSum = static_cast<uint16_t>(form.checkSum + static_cast<uint8_t>(c));
    }
    form.bytes.resize((name.size() / 4 + 1) * 4, '\0');
    return form;
}

// The form's units up to its first zero unit.
std::string FormUnits(uint32_t codePage, const std::string& form) {
    // Steps one whole unit at a time and stops at the first all-zero unit: "AB\0\0" in a
    // single-byte page gives "AB".
    const size_t width = UnitWidth(codePage);
    size_t end = 0;
    while (end + width <= form.size() && form.compare(end, width, std::string(width, '\0')) != 0) {
        end += width;
    }
    return form.substr(0, end);
}

// --- The tree of the archive ---

struct Node {
    std::string name;
    bool isFolder = true;
    // Points into the caller's entries vector and stays null for folders, so that vector must
    // outlive the nodes.
    const DxaEntry* entry = nullptr;
    // An index into the node vector; the root is node 0 and keeps parent 0.
    size_t parent = 0;
    std::vector<size_t> children;
    // Offset of the node's own entry in the file table; folderOffset is set for folders only,
    // nameOffset for every node.
    uint64_t fileEntryOffset = 0;
    uint64_t folderOffset = 0;
    uint64_t nameOffset = 0;
};

// Returns the existing child folder with this name, or adds one. A file with the same name does
// not match. Indices are returned rather than references because push_back may move the nodes.
size_t ChildFolder(std::vector<Node>& nodes, size_t parent, const std::string& name) {
    for (size_t child : nodes[parent].children) {
        if (nodes[child].isFolder && nodes[child].name == name) {
            return child;
        }
    }
    Node folder;
    folder.name = name;
    folder.parent = parent;
    nodes.push_back(folder);
    nodes[parent].children.push_back(nodes.size() - 1);
    return nodes.size() - 1;
}

// Node 0 is the root. Each path is split on '/', empty parts from doubled or leading slashes are
// dropped, and parts are encoded before they are compared. Missing parent folders are created, so
// "A/B/c" alone creates A and B. A folder entry that repeats an existing folder adds nothing, but
// a repeated file path creates a second file node.
std::vector<Node> BuildTree(const std::vector<DxaEntry>& entries, uint32_t codePage) {
    std::vector<Node> nodes(1);
    for (const DxaEntry& entry : entries) {
        std::vector<std::string> parts;
        size_t start = 0;
        // The <= makes sure the part after the last slash is read: "A/b" gives A, then b.
        while (start <= entry.path.size()) {
            size_t end = entry.path.find('/', start);
            if (end == std::string::npos) {
                end = entry.path.size();
            }
            if (end > start) {
                parts.push_back(EncodeName(codePage, entry.path.substr(start, end - start)));
            }
            start = end + 1;
        }
        size_t folder = 0;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            folder = ChildFolder(nodes, folder, parts[i]);
        }
        if (entry.isFolder) {
            ChildFolder(nodes, folder, parts.back());
            continue;
        }
        Node file;
        file.name = parts.back();
        file.isFolder = false;
        file.entry = &entry;
        file.parent = folder;
        nodes.push_back(file);
        nodes[folder].children.push_back(nodes.size() - 1);
    }
    return nodes;
}

// The root comes first, then each folder's subfolders in child order; the list grows while it is
// being read.
std::vector<size_t> FoldersBreadthFirst(const std::vector<Node>& nodes) {
    std::vector<size_t> order{0};
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t child : nodes[order[i]].children) {
            if (nodes[child].isFolder) {
                order.push_back(child);
            }
        }
    }
    return order;
}

// The key source is the key text followed by each node's search form, from the file up to the root
// but not including it. In a single-byte page, Data/map.dat yields the key text, then "MAP.DAT",
// then "DATA".
std::vector<uint8_t> FileKey(const std::vector<Node>& nodes, size_t file,
                             const DxaOptions& options) {
    const std::string keyText = options.keyText.value_or(DefaultKeyText);
    std::vector<uint8_t> source(keyText.begin(), keyText.end());
    for (size_t node = file; node != 0; node = nodes[node].parent) {
        const std::string units =
            FormUnits(options.codePage, MakeSearchForm(options.codePage, nodes[node].name).bytes);
        source.insert(source.end(), units.begin(), units.end());
    }
    return DxaKeyOf(source);
}

// LZ runs first and Huffman codes LZ's output. Each size is set to its coded length, or AllOnes
// when that stage is not used. Empty contents store nothing and leave both sizes at AllOnes
// whatever coding was asked for.
std::vector<uint8_t> StoredBlock(const DxaEntry& entry, uint8_t spanKiB, uint64_t& lzSize,
                                 uint64_t& huffmanSize) {
    lzSize = AllOnes;
    huffmanSize = AllOnes;
    const bool lz = entry.coding == DxaCoding::Lz || entry.coding == DxaCoding::LzHuffman;
    const bool huffman = entry.coding == DxaCoding::Huffman || entry.coding == DxaCoding::LzHuffman;
    if (entry.contents.empty()) {
        return {};
    }
    std::vector<uint8_t> coded = entry.contents;
    if (lz) {
        coded = EncodeDxaLz(entry.contents);
        lzSize = coded.size();
    }
    if (!huffman) {
        return coded;
    }
    const uint64_t half = uint64_t{spanKiB} * 1024;
    // With span 255, or with data no longer than two halves, the whole block is coded. Otherwise,
    // with span 1 (half = 1024) and 5000 coded bytes, bytes 0–1023 and 3976–4999 are Huffman-coded
    // together and bytes 1024–3975 follow as they are. huffmanSize counts only the coded stream.
    if (spanKiB == 255 || coded.size() <= half * 2) {
        std::vector<uint8_t> stream = EncodeDxaHuffman(coded);
        huffmanSize = stream.size();
        return stream;
    }
    std::vector<uint8_t> ends(coded.begin(), coded.begin() + static_cast<ptrdiff_t>(half));
    ends.insert(ends.end(), coded.end() - static_cast<ptrdiff_t>(half), coded.end());
    std::vector<uint8_t> stored = EncodeDxaHuffman(ends);
    huffmanSize = stored.size();
    stored.insert(stored.end(), coded.begin() + static_cast<ptrdiff_t>(half),
                  coded.end() - static_cast<ptrdiff_t>(half));
    return stored;
}

// --- Huffman ---

struct Tree {
    // Nodes 0–255 are the leaves for the byte values, 256–510 are merged nodes, and 510 is the
    // root; parent stays -1 until a node is merged.
    std::array<int, 511> parent{};
    std::array<std::array<int, 2>, 511> children{};
};

// Each of the 255 rounds merges the two lightest unmerged nodes made so far. Only strictly smaller
// weights replace a minimum, so ties go to the lower index. The lightest node becomes child 0.
// Leaves with weight 0 still receive codes.
Tree BuildTree(const std::array<uint16_t, 256>& weights) {
    Tree tree;
    tree.parent.fill(-1);
    std::array<uint64_t, 511> weight{};
    std::copy(weights.begin(), weights.end(), weight.begin());
    for (int made = 256; made < 511; ++made) {
        int min1 = -1;
        int min2 = -1;
        for (int node = 0; node < made; ++node) {
            if (tree.parent[static_cast<size_t>(node)] != -1) {
                continue;
            }
            const uint64_t w = weight[static_cast<size_t>(node)];
            if (min1 < 0 || w < weight[static_cast<size_t>(min1)]) {
                min2 = min1;
                min1 = node;
            } else if (min2 < 0 || w < weight[static_cast<size_t>(min2)]) {
                min2 = node;
            }
        }
        weight[static_cast<size_t>(made)] =
            weight[static_cast<size_t>(min1)] + weight[static_cast<size_t>(min2)];
        tree.children[static_cast<size_t>(made)] = {min1, min2};
        tree.parent[static_cast<size_t>(min1)] = made;
        tree.parent[static_cast<size_t>(min2)] = made;
    }
    return tree;
}

// The code of each byte value, root first.
std::array<std::vector<uint8_t>, 256> CodesOf(const Tree& tree) {
    std::array<std::vector<uint8_t>, 256> codes;
    for (int leaf = 0; leaf < 256; ++leaf) {
        std::vector<uint8_t>& code = codes[static_cast<size_t>(leaf)];
        for (int node = leaf; node != 510; node = tree.parent[static_cast<size_t>(node)]) {
            const int up = tree.parent[static_cast<size_t>(node)];
            // Bit 1 marks a node that is its parent's child 1. Bits are collected from leaf to
            // root and then reversed.
            code.push_back(tree.children[static_cast<size_t>(up)][1] == node ? 1 : 0);
        }
        std::reverse(code.begin(), code.end());
    }
    return codes;
}

class MsbBitWriter {
public:
    // Writes bits high bit first, starting a new byte when the last one is full: Put(5,3) then
    // Put(1,1) gives 1011 0000, with the unused low bits left as zero.
    void Put(uint64_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (used_ == 0) {
                bytes_.push_back(0);
            }
            if (((value >> i) & 1u) != 0) {
                bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80u >> used_));
            }
            used_ = (used_ + 1) % 8;
        }
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
    unsigned used_ = 0;
};

// Counts significant bits: 0 gives 0 and 5 gives 3.
unsigned BitLength(uint64_t value) {
    unsigned bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// A 6-bit field holds the length minus 1, then the value follows in that many bits. 1000 is
// written as 001001 and then 1111101000; 0 is written as a single 0 bit.
void PutSize(MsbBitWriter& bits, uint64_t value) {
    const unsigned length = std::max(1u, BitLength(value));
    bits.Put(length - 1, 6);
    bits.Put(value, length);
}

} // namespace

// A source under 4 bytes is cut at its first zero and the default key text is appended. The bytes
// are then split by position ("ABCDEF" gives "ACE" and "BDF"), and the key is 4 bytes of the first
// CRC followed by the low 3 bytes of the second: 7 bytes, matching Scramble's modulus.
std::vector<uint8_t> DxaKeyOf(std::vector<uint8_t> source) {
    if (source.size() < 4) {
        source.erase(std::find(source.begin(), source.end(), 0), source.end());
        source.insert(source.end(), DefaultKeyText, DefaultKeyText + std::strlen(DefaultKeyText));
    }
    std::vector<uint8_t> even;
    std::vector<uint8_t> odd;
    for (size_t i = 0; i < source.size(); ++i) {
        (i % 2 == 0 ? even : odd).push_back(source[i]);
    }
    const uint32_t c0 = Crc32(even);
    const uint32_t c1 = Crc32(odd);
    std::vector<uint8_t> key;
    PutLe(key, c0, 4);
    PutLe(key, c1, 3);
    return key;
}

std::vector<uint8_t> EncodeDxaHuffman(std::span<const uint8_t> data) {
    std::array<uint64_t, 256> counts{};
    for (uint8_t byte : data) {
        ++counts[byte];
    }
    // When the most common byte appears more than 65535 times, weights are scaled so they fit in
    // 16 bits, and nonzero counts stay at least 1. With a maximum of 131070, a count of 3 scales
    // to 3 × 65535 / 131070 = 1.
    const uint64_t most = *std::max_element(counts.begin(), counts.end());
    std::array<uint16_t, 256> weights{};
    for (size_t i = 0; i < 256; ++i) {
        uint64_t w = counts[i];
        if (most > 65535 && w != 0) {
            w = std::max<uint64_t>(1, w * 65535 / most);
        }
        weights[i] = static_cast<uint16_t>(w);
    }
    const auto codes = CodesOf(BuildTree(weights));
    uint64_t codeBits = 0;
    for (uint8_t byte : data) {
        codeBits += codes[byte].size();
    }
    MsbBitWriter head;
    PutSize(head, data.size());
    PutSize(head, (codeBits + 7) / 8);
    for (size_t i = 0; i < 256; ++i) {
        // Each weight is stored as a 16-bit difference from the previous one. A drop from 10 to 4
        // gives 0xFFFA, written as the negative flag with value 6. The 3-bit k sets the width to
        // 2(k+1) bits: 6 has 3 bits, so k = 1 and 4 bits; 0 gets k = 0 and 2 bits.
        const uint16_t difference =
            static_cast<uint16_t>(weights[i] - (i == 0 ? 0 : weights[i - 1]));
        const bool negative = i != 0 && difference >= 0x8000;
        const uint32_t value = negative ? 0x10000u - difference : difference;
        const unsigned k = std::max(1u, (BitLength(value) + 1) / 2) - 1;
        head.Put(k, 3);
        head.Put(negative ? 1 : 0, 1);
        head.Put(value, (k + 1) * 2);
    }
    std::vector<uint8_t> stream = head.Take();
    const size_t codesStart = stream.size();
    // The code area is zero-filled to whole bytes and filled from bit 0 of each byte upward, the
    // opposite of the header's high-bit-first order.
    stream.resize(codesStart + static_cast<size_t>((codeBits + 7) / 8), 0);
    uint64_t bit = 0;
    for (uint8_t byte : data) {
        for (uint8_t b : codes[byte]) {
            if (b != 0) {
                stream[codesStart + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
            ++bit;
        }
    }
    return stream;
}

namespace {

// Stores distance − 1 in 1 to 3 bytes: distance 256 needs one byte, 257 needs two.
unsigned LzDistanceBytes(size_t distance) {
    const size_t d = distance - 1;
    return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

// Escape, code byte, the long-length byte when the length needs it, and the distance.
size_t LzTokenBytes(size_t length, size_t distance) {
    // Length 40 (code 36, above 31) at distance 300 costs 2 + 1 + 2 = 5 bytes.
    return 2 + (length - 4 > 31 ? 1 : 0) + LzDistanceBytes(distance);
}

} // namespace

// The first 9 output bytes are filled in last: the input size, the total output size and the
// escape byte. The escape is the least frequent byte value, the lowest such value when several
// tie. Matches come from a 65536-slot table holding the latest position of each hashed 4-byte
// window, plus a run check at distance 1.
std::vector<uint8_t> EncodeDxaLz(std::span<const uint8_t> data) {
    constexpr size_t MinMatch = 4;
    constexpr size_t MaxMatch = 8195;
    constexpr size_t MaxDistance = size_t{1} << 24;
    std::array<size_t, 256> counts{};
    for (uint8_t byte : data) {
        ++counts[byte];
    }
    const auto escape =
        static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
    std::vector<uint8_t> out(9, 0);
    std::vector<int64_t> recent(size_t{1} << 16, -1);
    const auto hashAt = [&](size_t i) {
        uint32_t v = 0;
        std::memcpy(&v, data.data() + i, 4);
        // The top 16 bits of the 32-bit product choose one of the 65536 slots.
        return (v * 2654435761u) >> 16;
    };
    // from lies before at, so matches may overlap: in "aaaaaa", at position 1 with from 0, the
    // length is 5 at distance 1.
    const auto matchLength = [&](size_t from, size_t at) {
        size_t length = 0;
        while (at + length < data.size() && length < MaxMatch &&
               data[from + length] == data[at + length]) {
            ++length;
        }
        return length;
    };
    size_t i = 0;
    while (i < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (i + MinMatch <= data.size()) {
            const uint32_t h = hashAt(i);
            const int64_t candidate = recent[h];
            recent[h] = static_cast<int64_t>(i);
            // The slot is updated to i before the check, so it always holds the newest position. A
            // hash collision only produces a short or zero match length. The distance limit of
            // 2^24 fits the three distance bytes.
            if (candidate >= 0 && i - static_cast<size_t>(candidate) <= MaxDistance) {
                bestLength = matchLength(static_cast<size_t>(candidate), i);
                bestDistance = i - static_cast<size_t>(candidate);
            }
            if (i >= 1) {
                const size_t run = matchLength(i - 1, i);
                if (run > bestLength) {
                    bestLength = run;
                    bestDistance = 1;
                }
            }
        }
        // A match is written only when its token is shorter than the bytes it stands for.
        if (bestLength < MinMatch || bestLength <= LzTokenBytes(bestLength, bestDistance)) {
            out.push_back(data[i]);
            // A literal equal to the escape byte is written twice.
            if (data[i] == escape) {
                out.push_back(escape);
            }
            ++i;
            continue;
        }
        const size_t d = bestDistance - 1;
        const unsigned distanceBytes = LzDistanceBytes(bestDistance);
        const size_t lengthCode = bestLength - 4;
        // The low 2 bits hold the distance byte count minus 1, bit 2 marks an extra length byte,
        // and bits 3–7 hold the low 5 bits of the length code; values at or above the escape are
        // raised by one. Length 40 at distance 300 with escape 7 gives (4 << 3) | 1 | 4 = 37,
        // written as 38, then 01, then 2B 01.
        unsigned v = static_cast<unsigned>((lengthCode & 31) << 3) | (distanceBytes - 1);
        if (lengthCode > 31) {
            v |= 4;
        }
        out.push_back(escape);
        out.push_back(static_cast<uint8_t>(v < escape ? v : v + 1));
        if (lengthCode > 31) {
            out.push_back(static_cast<uint8_t>(lengthCode >> 5));
        }
        PutLe(out, d, static_cast<int>(distanceBytes));
        // Positions inside the match are hashed too, so later matches can point into it; hashing
        // stops where fewer than 4 bytes remain.
        for (size_t j = i + 1; j < i + bestLength && j + MinMatch <= data.size(); ++j) {
            recent[hashAt(j)] = static_cast<int64_t>(j);
        }
        i += bestLength;
    }
    // The total size includes the 9 header bytes.
    SetLe(out, 0, data.size(), 4);
    SetLe(out, 4, out.size(), 4);
    out[8] = escape;
    return out;
}

std::vector<uint8_t> WriteDxaArchive(const std::vector<DxaEntry>& entries,
                                     const DxaOptions& options) {
    const uint32_t codePage = options.codePage;
    // Picks the entries overload of BuildTree, not the Huffman one.
    std::vector<Node> nodes = BuildTree(entries, codePage);
    const std::vector<size_t> folders = FoldersBreadthFirst(nodes);

    // The file table: the root's own entry, then the entries of each folder one after another.
    uint64_t fileOffset = FileEntrySize;
    // Each folder's own entry sits in its parent's run and the root's sits at 0. Example: root
    // holding folder a and file b, with a holding c: a at 72, b at 144, c at 216, and first
    // entries of root 72 and a 216.
    std::vector<uint64_t> firstEntry(nodes.size(), 0);
    for (size_t f = 0; f < folders.size(); ++f) {
        nodes[folders[f]].folderOffset = f * FolderEntrySize;
        firstEntry[folders[f]] = fileOffset;
        for (size_t child : nodes[folders[f]].children) {
            nodes[child].fileEntryOffset = fileOffset;
            fileOffset += FileEntrySize;
        }
    }

    std::vector<uint8_t> names;
    // Each node, root included, writes the search form's size in 4-byte units, its checksum, the
    // form, the name and one zero unit, padded to 4 bytes. In a single-byte page "a.txt" takes 4 +
    // 8 + 6 = 18 bytes, padded to 20.
    for (Node& node : nodes) {
        node.nameOffset = names.size();
        const SearchForm form = MakeSearchForm(codePage, node.name);
        PutLe(names, form.bytes.size() / 4, 2);
        PutLe(names, form.checkSum, 2);
        names.insert(names.end(), form.bytes.begin(), form.bytes.end());
        names.insert(names.end(), node.name.begin(), node.name.end());
        names.insert(names.end(), UnitWidth(codePage), 0);
        names.resize((names.size() + 3) / 4 * 4, 0);
    }

    // The archive key comes from the key text alone; file keys also take in the path through
    // FileKey.
    const std::vector<uint8_t> archiveKey = DxaKeyOf([&] {
        const std::string text = options.keyText.value_or(DefaultKeyText);
        return std::vector<uint8_t>(text.begin(), text.end());
    }());

    std::vector<uint8_t> data;
    std::vector<uint8_t> fileTable(fileOffset, 0);
    // Nine 8-byte fields in order: name offset, attribute, created, a zero field, written, data
    // offset (the folder-table offset for folders), original size, LZ size and Huffman size.
    const auto writeEntry = [&](uint64_t at, const Node& node, uint64_t dataOffset, uint64_t size,
                                uint64_t lzSize, uint64_t huffmanSize) {
        const size_t base = static_cast<size_t>(at);
        SetLe(fileTable, base, node.nameOffset, 8);
        SetLe(fileTable, base + 8, node.isFolder ? FolderAttribute : ArchiveAttribute, 8);
        SetLe(fileTable, base + 16, node.entry != nullptr ? node.entry->created : 0, 8);
        SetLe(fileTable, base + 24, 0, 8);
        SetLe(fileTable, base + 32, node.entry != nullptr ? node.entry->written : 0, 8);
        SetLe(fileTable, base + 40, dataOffset, 8);
        SetLe(fileTable, base + 48, size, 8);
        SetLe(fileTable, base + 56, lzSize, 8);
        SetLe(fileTable, base + 64, huffmanSize, 8);
    };
    // The root's own entry is written at offset 0 and points at folder record 0.
    writeEntry(0, nodes[0], 0, 0, AllOnes, AllOnes);
    for (size_t n = 1; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        if (node.isFolder) {
            writeEntry(node.fileEntryOffset, node, node.folderOffset, 0, AllOnes, AllOnes);
            continue;
        }
        uint64_t lzSize = AllOnes;
        uint64_t huffmanSize = AllOnes;
        // Nodes are visited in creation order, so data blocks follow entry order rather than
        // file-table order.
        std::vector<uint8_t> stored =
            StoredBlock(*node.entry, options.huffmanSpanKiB, lzSize, huffmanSize);
        if (!options.noKey) {
            // The file's original size sets the scramble phase, and the key depends on its path.
            Scramble(stored, node.entry->contents.size(), FileKey(nodes, n, options));
        }
        // The data offset is relative to the data area, which the header places at 64.
        writeEntry(node.fileEntryOffset, node, data.size(), node.entry->contents.size(), lzSize,
                   huffmanSize);
        data.insert(data.end(), stored.begin(), stored.end());
    }

    std::vector<uint8_t> folderTable;
    for (size_t folder : folders) {
        const Node& node = nodes[folder];
        PutLe(folderTable, node.fileEntryOffset, 8);
        // Four fields per folder: its own file entry offset, its parent's folder offset (AllOnes
        // for the root), the child count, and the offset of its first child entry.
        PutLe(folderTable, folder == 0 ? AllOnes : nodes[node.parent].folderOffset, 8);
        PutLe(folderTable, node.children.size(), 8);
        PutLe(folderTable, firstEntry[folder], 8);
    }

    // Names, file table and folder table, in that order; the table offsets in the header count
    // from the start of this block.
    std::vector<uint8_t> block = names;
    block.insert(block.end(), fileTable.begin(), fileTable.end());
    block.insert(block.end(), folderTable.begin(), folderTable.end());
    std::vector<uint8_t> storedBlock =
        options.compressHeader ? EncodeDxaHuffman(EncodeDxaLz(block)) : block;
    if (!options.noKey) {
        Scramble(storedBlock, 0, archiveKey);
    }

    std::vector<uint8_t> archive;
    // Writes the signature, version, uncompressed block length, data start (64), block start after
    // the data, file and folder table offsets within the block, and the code page.
    PutLe(archive, 0x5844, 2);
    PutLe(archive, options.version, 2);
    PutLe(archive, block.size(), 4);
    PutLe(archive, HeaderSize, 8);
    PutLe(archive, HeaderSize + data.size(), 8);
    PutLe(archive, names.size(), 8);
    PutLe(archive, names.size() + fileTable.size(), 8);
    PutLe(archive, codePage, 4);
    // Bit 0 is set when nothing is scrambled and bit 1 when the block is stored uncompressed;
    // flagsHigh fills bits 16–23. A scrambled, compressed archive with flagsHigh 0 gets flags 0.
    const uint32_t flags = (options.noKey ? 1u : 0u) | (options.compressHeader ? 0u : 2u) |
                           (uint32_t{options.flagsHigh} << 16);
    PutLe(archive, flags, 4);
    archive.push_back(options.huffmanSpanKiB);
    // The 49 bytes written so far are zero-padded to the 64-byte header.
    archive.resize(HeaderSize, 0);
    archive.insert(archive.end(), data.begin(), data.end());
    archive.insert(archive.end(), storedBlock.begin(), storedBlock.end());
    return archive;
}

} // namespace writer
