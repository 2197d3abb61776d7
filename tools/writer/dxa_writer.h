#pragma once
// Writes DXA version 8 archives: files stored as they are, LZ-compressed, Huffman-coded or both,
// with or without the key, the header block compressed or plain, in any folder depth. Written
// from the format itself, apart from the reader, so that the two check each other.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace writer {

enum class DxaCoding { Stored, Lz, Huffman, LzHuffman };

struct DxaEntry {
    // UTF-8 path inside the archive, folders separated by "/".
    std::string path;
    std::vector<uint8_t> contents;
    DxaCoding coding = DxaCoding::Stored;
    // An empty folder (folders of file paths are made without being listed).
    bool isFolder = false;
    // FILETIME stamps: creation and last write.
    uint64_t created = 0;
    uint64_t written = 0;
};

struct DxaOptions {
    // Unset: the built-in default key text.
    std::optional<std::string> keyText;
    bool noKey = false;
    bool compressHeader = true;
    // 255 codes Huffman-coded files whole; K codes only their first and last K KiB.
    uint8_t huffmanSpanKiB = 255;
    // Code page of the names: 65001, 1252, 932, 936, 949, 950, 1200, 1201, 32766 or 32767.
    uint32_t codePage = 65001;
    uint16_t version = 8;
    // The upper 16 bits of the header flags.
    uint16_t flagsHigh = 0;
};

// The whole archive. Empty files are always stored as they are.
std::vector<uint8_t> WriteDxaArchive(const std::vector<DxaEntry>& entries,
                                     const DxaOptions& options = {});

// The two codecs on their own.
std::vector<uint8_t> EncodeDxaLz(std::span<const uint8_t> data);
std::vector<uint8_t> EncodeDxaHuffman(std::span<const uint8_t> data);

// The archive key of a key source (the scheme of the format, written again here).
std::vector<uint8_t> DxaKeyOf(std::vector<uint8_t> source);

} // namespace writer
