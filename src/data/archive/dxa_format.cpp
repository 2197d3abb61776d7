/*
 * Parses the little-endian header and table entries of a DXA archive, derives 7-byte keys from key
 * sources through CRC-32, and works out how a Huffman-coded file splits into a coded part and a
 * raw middle. Key derivation runs ComputeCrc32 separately over the even and the odd bytes of the
 * source. XorWithArchiveKey and CopyWithArchiveKey both expand the key into a 448-byte pattern
 * that starts at the key phase of the start position, then xor the data block by block with that
 * pattern.
 */
#include "data/archive/dxa_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Little-endian: byte 0 is the low byte.
uint16_t ReadLe16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadLe32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Low 32 bits from the first four bytes, high 32 bits from the next four.
uint64_t ReadLe64(const uint8_t* bytes) {
    return static_cast<uint64_t>(ReadLe32(bytes)) |
           (static_cast<uint64_t>(ReadLe32(bytes + 4)) << 32);
}

// Field offsets are fixed, with the Huffman span at byte 48; bytes 49 to 63 of the 64 are not
// read.
ArchiveHeader ParseArchiveHeader(std::span<const uint8_t, ArchiveHeaderSize> bytes) {
    const uint8_t* b = bytes.data();
    ArchiveHeader header;
    header.magic = ReadLe16(b);
    header.version = ReadLe16(b + 2);
    header.headerBlockSize = ReadLe32(b + 4);
    header.dataAreaOffset = ReadLe64(b + 8);
    header.headerBlockOffset = ReadLe64(b + 16);
    header.fileTableOffset = ReadLe64(b + 24);
    header.folderTableOffset = ReadLe64(b + 32);
    header.codePage = ReadLe32(b + 40);
    header.flags = ReadLe32(b + 44);
    header.huffmanSpanKiB = b[48];
    return header;
}

// Nine 64-bit fields at 8-byte steps fill the 72 bytes of an entry; the caller must have checked
// that all 72 lie inside its buffer.
ArchiveFileEntry ParseArchiveFileEntry(const uint8_t* bytes) {
    ArchiveFileEntry entry;
    entry.nameOffset = ReadLe64(bytes);
    entry.attributes = ReadLe64(bytes + 8);
    entry.created = ReadLe64(bytes + 16);
    entry.accessed = ReadLe64(bytes + 24);
    entry.written = ReadLe64(bytes + 32);
    entry.dataOffset = ReadLe64(bytes + 40);
    entry.size = ReadLe64(bytes + 48);
    entry.lzSize = ReadLe64(bytes + 56);
    entry.huffmanSize = ReadLe64(bytes + 64);
    return entry;
}

// Four 64-bit fields fill the 32 bytes of a folder entry.
ArchiveFolderEntry ParseArchiveFolderEntry(const uint8_t* bytes) {
    ArchiveFolderEntry entry;
    entry.ownEntryOffset = ReadLe64(bytes);
    entry.parentOffset = ReadLe64(bytes + 8);
    entry.entryCount = ReadLe64(bytes + 16);
    entry.firstEntryOffset = ReadLe64(bytes + 24);
    return entry;
}

// Any header value outside the listed ones, zero included, falls back to 932.
uint32_t ArchiveNameCodePage(uint32_t headerCodePage) {
    switch (headerCodePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1200:
    case 1201:
    case 1252:
    case 32764:
    case 32766:
    case 32767:
    case 65001:
        return headerCodePage;
    default:
        return 932;
    }
}

// half is the span in bytes; a file longer than twice that codes only its first 2 * half bytes and
// keeps the rest raw. With spanKiB 4, half is 4096: n 5000 gives {5000, 0}, n 10000 gives {8192,
// 1808}. With spanKiB 0, any n above zero is all middle.
HuffmanSpan ArchiveHuffmanSpan(uint64_t n, uint8_t spanKiB) {
    const uint64_t half = uint64_t{spanKiB} * 1024;
    if (spanKiB == ArchiveWholeHuffman || n <= half * 2) {
        return {n, 0};
    }
    return {half * 2, n - half * 2};
}

std::optional<uint64_t> StoredBlockLength(const ArchiveFileEntry& entry, uint8_t spanKiB) {
    // The Huffman stage codes the LZ stream when there is one, else the plain contents.
    const uint64_t n = entry.IsLzCompressed() ? entry.lzSize : entry.size;
    if (!entry.IsHuffmanCoded()) {
        return n;
    }
    const uint64_t middle = ArchiveHuffmanSpan(n, spanKiB).middleLength;
    // The stored block holds the Huffman stream and then the raw middle, so its length is
    // huffmanSize plus middleLength; the test rejects a sum above 64 bits. Example: lzSize 10000,
    // spanKiB 4 and huffmanSize 3000 give 3000 + 1808 = 4808.
    if (entry.huffmanSize > ArchiveNoValue - middle) {
        return std::nullopt;
    }
    return entry.huffmanSize + middle;
}

namespace {

const std::array<uint32_t, 256>& Crc32Table() {
    // Built once on first use and shared by all later calls; each entry is the CRC of one byte
    // value after eight shift-and-xor steps.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> built{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            }
            built[i] = value;
        }
        return built;
    }();
    return table;
}

} // namespace

uint32_t ComputeCrc32(std::span<const uint8_t> bytes) {
    const auto& table = Crc32Table();
    // One byte at a time: the low byte of the running value xored with the input byte picks the
    // table entry. An empty input yields 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

ArchiveKey CreateArchiveKey(std::span<const uint8_t> source) {
    std::vector<uint8_t> text(source.begin(), source.end());
    // Sources of four bytes or more are used whole, zero bytes included.
    if (text.size() < 4) {
        // Short sources are taken as texts: up to their first zero, then the default key text.
        const auto zero = std::find(text.begin(), text.end(), uint8_t{0});
        text.erase(zero, text.end());
        const size_t defaultLength = std::strlen(DefaultArchiveKeyText);
        text.insert(text.end(), DefaultArchiveKeyText, DefaultArchiveKeyText + defaultLength);
    }
    // Bytes at even positions feed one CRC and odd positions the other; a 10-byte text gives 5 and
    // 5.
    std::vector<uint8_t> even;
    std::vector<uint8_t> odd;
    even.reserve((text.size() + 1) / 2);
    odd.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        (i % 2 == 0 ? even : odd).push_back(text[i]);
    }
    const uint32_t c0 = ComputeCrc32(even);
    const uint32_t c1 = ComputeCrc32(odd);
    // Key bytes 0 to 3 are c0, low byte first, and bytes 4 to 6 are the low three bytes of c1; the
    // top byte of c1 is dropped.
    return {static_cast<uint8_t>(c0),       static_cast<uint8_t>(c0 >> 8),
            static_cast<uint8_t>(c0 >> 16), static_cast<uint8_t>(c0 >> 24),
            static_cast<uint8_t>(c1),       static_cast<uint8_t>(c1 >> 8),
            static_cast<uint8_t>(c1 >> 16)};
}

// The key's bytes are xor-ed in vectors as wide as the processor offers, and the build targets
// processors without AVX2: a second copy for those that have it is picked at start-up.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(ZEFT_NO_PROCESSOR_CLONES)
#define ARCHIVE_KEY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ARCHIVE_KEY_CLONES
#endif

namespace {

// 64 rounds of the 7-byte key fill seven 64-byte vectors exactly, so every block of 448 bytes
// meets the key at the same position and takes the same pattern.
constexpr size_t KeyPatternBytes = 64 * 7;

// phase is the key index that meets startPosition: start 10 gives phase 3, so the pattern runs
// key[3], key[4], key[5], key[6], key[0] and so on.
std::array<uint8_t, KeyPatternBytes> KeyPattern(uint64_t startPosition, const ArchiveKey& key) {
    std::array<uint8_t, KeyPatternBytes> pattern{};
    const size_t phase = static_cast<size_t>(startPosition % key.size());
    for (size_t i = 0; i < KeyPatternBytes; ++i) {
        pattern[i] = key[(phase + i) % key.size()];
    }
    return pattern;
}

ARCHIVE_KEY_CLONES
void XorWithKeyPattern(std::span<uint8_t> bytes, uint64_t startPosition, const ArchiveKey& key) {
    const auto pattern = KeyPattern(startPosition, key);
    uint8_t* at = bytes.data();
    size_t left = bytes.size();
    // Each full block starts a multiple of 448 bytes past startPosition, and 448 is a multiple of
    // 7, so the same pattern fits every block.
    for (; left >= KeyPatternBytes; left -= KeyPatternBytes, at += KeyPatternBytes) {
        for (size_t i = 0; i < KeyPatternBytes; ++i) {
            at[i] ^= pattern[i];
        }
    }
    // The tail is shorter than a block and starts at the same phase, so the first bytes of the
    // pattern serve it.
    for (size_t i = 0; i < left; ++i) {
        at[i] ^= pattern[i];
    }
}

ARCHIVE_KEY_CLONES
void CopyWithKeyPattern(uint8_t* __restrict target, const uint8_t* __restrict source, size_t size,
                        uint64_t startPosition, const ArchiveKey& key) {
    // Same pattern and block steps as XorWithKeyPattern, reading from source and writing to
    // target; __restrict lets the compiler assume the two do not overlap.
    const auto pattern = KeyPattern(startPosition, key);
    size_t left = size;
    for (; left >= KeyPatternBytes; left -= KeyPatternBytes) {
        for (size_t i = 0; i < KeyPatternBytes; ++i) {
            target[i] = source[i] ^ pattern[i];
        }
        target += KeyPatternBytes;
        source += KeyPatternBytes;
    }
    for (size_t i = 0; i < left; ++i) {
        target[i] = source[i] ^ pattern[i];
    }
}

} // namespace

// A plain entry point for other files: clang links their calls to no dispatcher of the clones.
void XorWithArchiveKey(std::span<uint8_t> bytes, uint64_t startPosition, const ArchiveKey& key) {
    XorWithKeyPattern(bytes, startPosition, key);
}

void CopyWithArchiveKey(std::span<uint8_t> target, const uint8_t* source, uint64_t startPosition,
                        const ArchiveKey& key) {
    // The length comes from target; source must hold as many bytes.
    CopyWithKeyPattern(target.data(), source, target.size(), startPosition, key);
}
