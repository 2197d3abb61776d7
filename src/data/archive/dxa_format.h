#pragma once
// The DXA archive format, version 8: the 64-byte header, the table entries, the archive keys and
// the XOR scrambling by key position. All integers are little-endian. Nothing here checks where an
// entry lies; the reader checks every offset against its header block before it parses one.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

constexpr uint16_t ArchiveMagic = 0x5844;
constexpr uint16_t ArchiveVersion = 8;
constexpr size_t ArchiveHeaderSize = 64;
constexpr size_t ArchiveFileEntrySize = 72;
constexpr size_t ArchiveFolderEntrySize = 32;
// "All ones": a file that is not LZ-compressed or not Huffman-coded; the root's parent.
constexpr uint64_t ArchiveNoValue = ~uint64_t{0};
constexpr uint32_t ArchiveFlagNoKey = 0x1;
constexpr uint32_t ArchiveFlagHeaderUncompressed = 0x2;
constexpr uint64_t ArchiveFolderAttribute = 0x10;
// Huffman span that codes a Huffman-coded file whole.
constexpr uint8_t ArchiveWholeHuffman = 255;
// The longest per-file key source.
constexpr size_t MaxFileKeySource = 2040;
// Key text of archives for which none is set.
inline constexpr char DefaultArchiveKeyText[] = "QWPMKLTZ";

struct ArchiveHeader {
    uint16_t magic = 0;
    uint16_t version = 0;
    uint32_t headerBlockSize = 0;
    uint64_t dataAreaOffset = 0;
    uint64_t headerBlockOffset = 0;
    uint64_t fileTableOffset = 0;
    uint64_t folderTableOffset = 0;
    uint32_t codePage = 0;
    uint32_t flags = 0;
    uint8_t huffmanSpanKiB = 0;
};

struct ArchiveFileEntry {
    uint64_t nameOffset = 0;
    uint64_t attributes = 0;
    uint64_t created = 0;
    uint64_t accessed = 0;
    uint64_t written = 0;
    // A file: offset of its stored data from the data area. A folder: its folder entry.
    uint64_t dataOffset = 0;
    uint64_t size = 0;
    uint64_t lzSize = ArchiveNoValue;
    uint64_t huffmanSize = ArchiveNoValue;

    bool IsFolder() const { return (attributes & ArchiveFolderAttribute) != 0; }
    bool IsLzCompressed() const { return lzSize != ArchiveNoValue; }
    bool IsHuffmanCoded() const { return huffmanSize != ArchiveNoValue; }
};

struct ArchiveFolderEntry {
    uint64_t ownEntryOffset = 0;
    uint64_t parentOffset = ArchiveNoValue;
    uint64_t entryCount = 0;
    uint64_t firstEntryOffset = 0;
};

uint16_t ReadLe16(const uint8_t* bytes);
uint32_t ReadLe32(const uint8_t* bytes);
uint64_t ReadLe64(const uint8_t* bytes);

ArchiveHeader ParseArchiveHeader(std::span<const uint8_t, ArchiveHeaderSize> bytes);
// The entries at the first byte of the span, which holds at least the entry's size.
ArchiveFileEntry ParseArchiveFileEntry(const uint8_t* bytes);
ArchiveFolderEntry ParseArchiveFolderEntry(const uint8_t* bytes);

// The code page in which the archive's names are written: the header's when it is one of the known
// ones, else 932.
uint32_t ArchiveNameCodePage(uint32_t headerCodePage);

// Where a Huffman-coded file keeps the bytes it codes: N coded bytes (the contents or the LZ
// stream), of which the Huffman stream covers codedLength; the rest is the raw middle.
struct HuffmanSpan {
    uint64_t codedLength = 0;
    uint64_t middleLength = 0;
};
HuffmanSpan ArchiveHuffmanSpan(uint64_t n, uint8_t spanKiB);

// Length of the stored block of a file entry; nullopt when the entry's sizes overflow.
std::optional<uint64_t> StoredBlockLength(const ArchiveFileEntry& entry, uint8_t spanKiB);

using ArchiveKey = std::array<uint8_t, 7>;

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value all ones, complemented).
uint32_t ComputeCrc32(std::span<const uint8_t> bytes);

// Derives a key from a source. An empty source, or one whose text up to its first zero is shorter
// than 4 bytes, is that text followed by the default key text.
ArchiveKey CreateArchiveKey(std::span<const uint8_t> source);

// XORs byte i of the run with key byte (startPosition + i) mod 7. Self-inverse.
void XorWithArchiveKey(std::span<uint8_t> bytes, uint64_t startPosition, const ArchiveKey& key);
// Fills target with the bytes at source, each XORed as XorWithArchiveKey does: reading and
// descrambling in one pass. Source and target do not overlap.
void CopyWithArchiveKey(std::span<uint8_t> target, const uint8_t* source, uint64_t startPosition,
                        const ArchiveKey& key);
