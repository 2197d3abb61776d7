// zeft-archive-fuzz-seeds DIR: writes the DXA archives of the archive fuzz target's seed corpus
// into DIR.

#include "writer/dxa_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteArchiveSeeds(const std::filesystem::path& folder) {
    using writer::DxaCoding;
    // 600 bytes cycling through the ten characters of "map event ", sixty repeats, so the LZ and
    // Huffman codings have repetition to find.
    std::vector<uint8_t> repeated;
    for (int i = 0; i < 600; ++i) {
        repeated.push_back(static_cast<uint8_t>("map event "[i % 10]));
    }
    // One entry per coding, files inside one and two levels of folders, and an empty entry with
    // its fourth field set.
    const std::vector<writer::DxaEntry> entries = {
        {"A.txt", Bytes("stored"), DxaCoding::Stored},
        {"BasicData/Game.dat", repeated, DxaCoding::Lz},
        {"BasicData/Huff.bin", repeated, DxaCoding::Huffman},
        {"Picture/Sub/Both.png", repeated, DxaCoding::LzHuffman},
        {"Empty", {}, DxaCoding::Stored, true},
    };
    struct Seed {
        const char* name;
        bool noKey;
        bool compressHeader;
        uint8_t span;
    };
    // Four seeds: keyed with a compressed header, keyed with a plain header, no key with a
    // compressed header, and no key with a plain header and a Huffman span of 0.
    for (const Seed& seed :
         {Seed{"archive_keyed", false, true, 255}, Seed{"archive_plain_header", false, false, 255},
          Seed{"archive_no_key", true, true, 255}, Seed{"archive_head_and_tail", true, false, 0}}) {
        writer::DxaOptions options;
        // Must match FuzzKeyText in the archive fuzz target, or that target cannot open the keyed
        // seeds.
        options.keyText = std::string("FuzzKey");
        options.noKey = seed.noKey;
        options.compressHeader = seed.compressHeader;
        options.huffmanSpanKiB = seed.span;
        // Code page 932 is the Windows Japanese Shift-JIS code page.
        options.codePage = 932;
        writer::WriteFileBytes(folder / seed.name, writer::WriteDxaArchive(entries, options));
    }
    // A Huffman file long enough to be decoded from two places at once.
    std::vector<uint8_t> text;
    // Adds words until the text reaches 80 KiB (81920 bytes): every fifth i adds "\r\n", the
    // others the number i * 2654435761 mod 977 and a space, with the product wrapping in 32 bits;
    // i = 0 gives "\r\n", i = 1 gives "36 ".
    for (uint32_t i = 0; text.size() < (size_t{80} << 10); ++i) {
        const std::string word = i % 5 == 0 ? "\r\n" : std::to_string(i * 2654435761u % 977) + " ";
        text.insert(text.end(), word.begin(), word.end());
    }
    // Fresh options: only the key text is set, everything else keeps its defaults.
    writer::DxaOptions options;
    options.keyText = std::string("FuzzKey");
    writer::WriteFileBytes(
        folder / "archive_long_huffman",
        writer::WriteDxaArchive({{"Long.txt", text, DxaCoding::Huffman}}, options));
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when writing throws, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-archive-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        WriteArchiveSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-archive-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
