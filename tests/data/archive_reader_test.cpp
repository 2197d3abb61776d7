// Archives written by the test-data writer, read back through the file layer and the reader: every
// coding, with and without the key, plain and compressed header blocks, deep folders, empty and
// large files, names in several code pages, from disk and from memory.

#include "archive_test_fixture.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_switches.h"
#include "data/archive/archived_file.h"
#include "data/archive/dxa_reader.h"
#include "data/archive/stream_table.h"
#include "writer/dxa_writer.h"

#include <cstring>
#include <ctime>

namespace {

using writer::DxaCoding;
using writer::DxaEntry;
using writer::DxaOptions;

// Each byte takes one linear congruential step and keeps the top eight bits of the 32-bit state.
// The unsigned multiply wraps modulo 2^32. A seed always gives the same bytes, so the expected
// contents can be rebuilt.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Text-like bytes that compress: words from a small list with noise between them.
std::vector<uint8_t> Compressible(size_t size, uint32_t seed) {
    // Each step appends one of the five words, chosen by the state's bits from 16 up, plus one
    // noise byte from its top bits. The final resize cuts the last word so the length is exact: if
    // the first word is "tile ", a size of 7 ends two letters into the second word.
    static const char* words[] = {"tile ", "map ", "event ", "picture ", "sound "};
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const char* word = words[(seed >> 16) % 5];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        bytes.push_back(static_cast<uint8_t>(seed >> 24));
    }
    bytes.resize(size);
    return bytes;
}

// The entries cover every coding, root and deeply nested paths, empty files under stored and LZ
// coding, large files, and one folder entry, marked by the trailing true.
std::vector<DxaEntry> SampleEntries(bool eastAsianNames) {
    std::vector<DxaEntry> entries = {
        {"Root.txt", Bytes("root file"), DxaCoding::Stored},
        {"BasicData/Game.dat", Compressible(5000, 1), DxaCoding::Lz},
        {"BasicData/Big.bin", Compressible(300000, 2), DxaCoding::LzHuffman},
        {"BasicData/Huff.bin", Compressible(5000, 3), DxaCoding::Huffman},
        {"BasicData/Noise.bin", Noise(9000, 4), DxaCoding::Huffman},
        {"Picture/a/b/c/d/e/f/g/Deep.png", Compressible(3000, 5), DxaCoding::LzHuffman},
        {"Empty.txt", {}, DxaCoding::Stored},
        {"Picture/EmptyLz.png", {}, DxaCoding::Lz},
        {"Sound/Raw.ogg", Noise(70000, 6), DxaCoding::Stored},
        {"EmptyFolder", {}, DxaCoding::Stored, true},
    };
    if (eastAsianNames) {
        // Double-byte characters whose trail bytes are "\" and "a" in code page 932.
        entries.push_back({"画像/ソ表ヂ.png", Compressible(2000, 7), DxaCoding::Lz});
        entries.push_back({"ソ/ヂa.txt", Bytes("trail bytes"), DxaCoding::Stored});
    }
    return entries;
}

// label goes to SCOPED_TRACE, and eastAsianNames chooses the extra double-byte entries of
// SampleEntries.
struct ArchiveCase {
    const char* label;
    DxaOptions options;
    bool eastAsianNames;
};

std::vector<ArchiveCase> ArchiveCases() {
    // Fills options from positional arguments in this order: key text (nullopt leaves it unset),
    // noKey, compressed header, Huffman span in KiB and code page.
    auto make = [](const char* label, std::optional<std::string> key, bool noKey, bool compressed,
                   uint8_t span, uint32_t codePage, bool eastAsian) {
        DxaOptions options;
        options.keyText = std::move(key);
        options.noKey = noKey;
        options.compressHeader = compressed;
        options.huffmanSpanKiB = span;
        options.codePage = codePage;
        return ArchiveCase{label, options, eastAsian};
    };
    // The cases vary the key (given, default or refused), the header (compressed or plain), the
    // span (255, 1, 2 or 0) and the code page (65001, 932, 1200 or 32767).
    return {
        make("keyed, compressed header", std::string("GameKey123"), false, true, 255, 65001, true),
        make("default key, plain header", std::nullopt, false, false, 255, 65001, false),
        make("no key", std::string("GameKey123"), true, true, 255, 65001, false),
        make("no key, plain header", std::nullopt, true, false, 255, 65001, false),
        make("head and tail coding", std::string("k"), false, true, 1, 65001, false),
        make("span 0", std::string("GameKey123"), false, false, 0, 65001, false),
        make("code page 932", std::string("GameKey123"), false, true, 255, 932, true),
        make("code page 1200", std::string("GameKey123"), false, true, 2, 1200, true),
        make("code page 32767", std::nullopt, false, false, 255, 32767, true),
    };
}

TEST_F(ArchiveTest, EveryFileReadsBackThroughTheFileLayer) {
    for (const ArchiveCase& c : ArchiveCases()) {
        SCOPED_TRACE(c.label);
        // Each case starts from a fresh file layer, so no archive or key from the previous case is
        // still cached.
        ResetFileLayer();
        const auto entries = SampleEntries(c.eastAsianNames);
        const std::string archive = Put("Data.zeft", writer::WriteDxaArchive(entries, c.options));
        SetArchiveExtension("zeft");
        // The reader is given the very key text the writer used, nullopt included.
        SetArchiveKeyText(c.options.keyText);
        for (const DxaEntry& entry : entries) {
            // A folder entry does not open as a file, so OpenReadFile must answer 0.
            if (entry.isFolder) {
                EXPECT_EQ(OpenReadFile(Game() + "Data/" + entry.path), 0);
                continue;
            }
            auto bytes = ReadThroughFileLayer(Game() + "Data/" + entry.path);
            ASSERT_TRUE(bytes) << entry.path;
            EXPECT_EQ(*bytes, entry.contents) << entry.path;
        }
        // The same archive read whole into memory, once the disk archive has left the cache.
        EXPECT_EQ(CloseUnusedArchives(false), 1);
        // 0 means the preload worked. The reads below spell the folder "data" with a backslash,
        // and must still reach the archive.
        ASSERT_EQ(PreloadArchive(archive, false), 0);
        for (const DxaEntry& entry : entries) {
            if (!entry.isFolder) {
                EXPECT_EQ(ReadThroughFileLayer(Game() + "data\\" + entry.path), entry.contents)
                    << entry.path;
            }
        }
        // The preload is released before the next case writes a new Data.zeft.
        EXPECT_EQ(ReleasePreloadedArchive(archive), 0);
    }
}

// Each case's image is read in three modes: copied, read-only in place, and writable in place.
TEST_F(ArchiveTest, ArchivesInCallerMemoryReadInEveryMode) {
    const auto entries = SampleEntries(false);
    for (const ArchiveCase& c : ArchiveCases()) {
        if (c.eastAsianNames) {
            continue; // Archives in caller memory name their files in code page 932.
        }
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> original = writer::WriteDxaArchive(entries, c.options);
        struct Mode {
            bool copy;
            bool readOnly;
        };
        for (const Mode mode : {Mode{true, false}, Mode{false, true}, Mode{false, false}}) {
            // Every mode gets a fresh copy, so a mode that works in place cannot spoil the next
            // mode's input.
            std::vector<uint8_t> image = original;
            ArchiveRecord record;
            ASSERT_EQ(OpenArchiveInMemory(record, image, mode.copy, mode.readOnly,
                                          c.options.keyText, "memory"),
                      0);
            for (const DxaEntry& entry : entries) {
                ArchivedFileStream stream;
                if (entry.isFolder) {
                    // A folder entry fails to open, with any nonzero answer.
                    EXPECT_NE(OpenArchivedFile(stream, record, entry.path, false), 0);
                    continue;
                }
                ASSERT_EQ(OpenArchivedFile(stream, record, entry.path, false), 0) << entry.path;
                // One byte more than the contents is asked for, so the count shows the read
                // stopping at the file's end. The spare byte is dropped before comparing.
                std::vector<uint8_t> bytes(entry.contents.size() + 1);
                EXPECT_EQ(ReadArchivedFile(stream, bytes.data(), bytes.size()),
                          entry.contents.size());
                bytes.pop_back();
                EXPECT_EQ(bytes, entry.contents) << entry.path;
                CloseArchivedFile(stream);
            }
            // The image is compared only after CloseArchive has released the record.
            CloseArchive(record);
            // The caller's image is as it was after the close.
            EXPECT_EQ(image, original);
        }
    }
}

// One 1.5 MB compressible block is stored four times, once per coding, and each copy is named by
// its coding's integer value.
TEST_F(ArchiveTest, LargeFilesOfEveryCoding) {
    std::vector<DxaEntry> entries;
    const auto big = Compressible(1500000, 9);
    for (DxaCoding coding :
         {DxaCoding::Stored, DxaCoding::Lz, DxaCoding::Huffman, DxaCoding::LzHuffman}) {
        entries.push_back({"Big" + std::to_string(static_cast<int>(coding)) + ".bin", big, coding});
    }
    DxaOptions options;
    // The Huffman span is 16 KiB here, against 255 in most of the option cases.
    options.huffmanSpanKiB = 16;
    Put("Data.zeft", writer::WriteDxaArchive(entries, options));
    SetArchiveExtension("zeft");
    for (const DxaEntry& entry : entries) {
        EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/" + entry.path), big) << entry.path;
    }
}

TEST_F(ArchiveTest, NamesAreFoundIgnoringTheCaseOfLettersOnly) {
    // The two Case names differ only in ASCII case, while Ä tests a letter beyond a-z.
    const std::vector<DxaEntry> entries = {
        {"Case/readme.txt", Bytes("lower"), DxaCoding::Stored},
        {"Case/README.TXT", Bytes("upper"), DxaCoding::Lz},
        {"Other/Ä.txt", Bytes("umlaut"), DxaCoding::Stored},
    };
    Put("Data.zeft", writer::WriteDxaArchive(entries));
    SetArchiveExtension("zeft");
    // Two names that differ only in case have one search name: the first entry wins.
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/case/ReadMe.Txt"), Bytes("lower"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "DATA/CASE/README.TXT"), Bytes("lower"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/Other/Ä.txt"), Bytes("umlaut"));
    // Only a-z change case: "ä" is another name.
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/Other/ä.txt"));
}

// Folder2 is a file, so no path leads through it. Folder1 and Sub are folders, so they open
// nothing, with or without a trailing slash.
TEST_F(ArchiveTest, PathsThatAreNotFilesOpenNothing) {
    const std::vector<DxaEntry> entries = {
        {"Folder1/Folder2", Bytes("a file named like a folder"), DxaCoding::Stored},
        {"Folder1/Sub/File.txt", Bytes("x"), DxaCoding::Stored},
    };
    Put("Data.zeft", writer::WriteDxaArchive(entries));
    SetArchiveExtension("zeft");
    EXPECT_EQ(OpenReadFile(Game() + "Data/Folder1/Folder2/File.txt"), 0);
    EXPECT_EQ(OpenReadFile(Game() + "Data/Folder1/Sub"), 0);
    EXPECT_EQ(OpenReadFile(Game() + "Data/Folder1/Sub/"), 0);
    EXPECT_EQ(OpenReadFile(Game() + "Data/Folder1"), 0);
    // The "." and ".." segments are resolved before the lookup.
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/./Folder1/../Folder1/Sub/File.txt"), Bytes("x"));
}

TEST_F(ArchiveTest, AFileAndAFolderOfOneNameAreFoundEachAsAsked) {
    // In A the file comes before the folder of its name, in B after it; many other names around.
    std::vector<DxaEntry> entries = {
        {"A/Same", Bytes("file in A"), DxaCoding::Stored},
        {"A/Same/x.txt", Bytes("x in A"), DxaCoding::Stored},
        {"B/Same/x.txt", Bytes("x in B"), DxaCoding::Stored},
        {"B/Same", Bytes("file in B"), DxaCoding::Lz},
    };
    // Three hundred more names fill A, so lookups range over many entries. Other300 is one past
    // the last.
    for (int i = 0; i < 300; ++i) {
        entries.push_back(
            {"A/Other" + std::to_string(i), Bytes(std::to_string(i)), DxaCoding::Stored});
    }
    Put("Data.zeft", writer::WriteDxaArchive(entries));
    SetArchiveExtension("zeft");
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/A/same"), Bytes("file in A"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/a/SAME/X.txt"), Bytes("x in A"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/B/Same"), Bytes("file in B"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/B/Same/x.txt"), Bytes("x in B"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/A/Other299"), Bytes("299"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/A/other0"), Bytes("0"));
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/A/Other300"));
    // B holds no x.txt directly, only B/Same/x.txt.
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/B/x.txt"));
}

TEST_F(ArchiveTest, StreamsKeepTheirPositionBetweenTheEnds) {
    const std::vector<DxaEntry> entries = {
        {"Stored.bin", Bytes("0123456789"), DxaCoding::Stored},
        {"Packed.bin", Bytes("0123456789"), DxaCoding::LzHuffman},
    };
    Put("Data.zeft", writer::WriteDxaArchive(entries));
    SetArchiveExtension("zeft");
    const StreamTable& table = InstalledStreamTable();
    for (const char* name : {"Stored.bin", "Packed.bin"}) {
        SCOPED_TRACE(name);
        // Opens with a path and three flags, all of them zero here.
        const uint32_t handle = table.open(Game() + "Data/" + name, 0, 0, 0);
        ASSERT_NE(handle, 0u);
        // The test expects archived streams to carry all of the top four handle bits.
        EXPECT_EQ(handle & 0xF0000000u, 0xF0000000u);
        EXPECT_EQ(table.isInArchive(handle), 1);
        char buffer[16] = {};
        // Origin 0 counts from the start, 1 from the current position and 2 from the end, as the
        // tells below show.
        EXPECT_EQ(table.seek(handle, 6, 0), 0);
        // The read takes an element size and a count. Two times eight asks for 16 bytes, but only
        // 4 remain after position 6, so 2 whole elements come back.
        EXPECT_EQ(table.read(buffer, 2, 8, handle), 2u);
        EXPECT_STREQ(buffer, "6789");
        EXPECT_EQ(table.isAtEnd(handle), 0);
        // A read at the end sets the end flag; a seek clears it.
        EXPECT_EQ(table.read(buffer, 1, 1, handle), 0u);
        EXPECT_EQ(table.isAtEnd(handle), -1);
        // A seek before the start lands at 0 and still answers 0.
        EXPECT_EQ(table.seek(handle, -5, 0), 0);
        EXPECT_EQ(table.isAtEnd(handle), 0);
        EXPECT_EQ(table.tell(handle), 0);
        // From position 0, a move of 100 stops at the end, which is the 10-byte size.
        EXPECT_EQ(table.seek(handle, 100, 1), 0);
        EXPECT_EQ(table.tell(handle), 10);
        EXPECT_EQ(table.seek(handle, -3, 2), 0);
        EXPECT_EQ(table.read(buffer, 1, 16, handle), 3u);
        EXPECT_EQ(std::string(buffer, 3), "789");
        EXPECT_EQ(table.isIdle(handle), 1);
        EXPECT_EQ(table.close(handle), 0);
        // A second close of the same handle answers -1, and tell on a closed handle is -1 as well.
        EXPECT_EQ(table.close(handle), -1);
        EXPECT_EQ(table.tell(handle), -1);
    }
}

TEST_F(ArchiveTest, StoredFilesOfOneArchiveReadSideBySide) {
    // Stored files are read from the archive's one open file: two open at once, read in turns
    // with a compressed file opened between them, each gives its own bytes in order.
    std::vector<uint8_t> first(3000);
    std::vector<uint8_t> second(2000);
    // second is indexed modulo its size, so its first 1000 bytes are written twice and the later
    // value of i wins.
    for (size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<uint8_t>(i * 7);
        second[i % second.size()] = static_cast<uint8_t>(i * 13 + 1);
    }
    Put("Data.zeft", writer::WriteDxaArchive({{"A.bin", first, DxaCoding::Stored},
                                              {"B.bin", second, DxaCoding::Stored},
                                              {"C.bin", first, DxaCoding::LzHuffman}}));
    SetArchiveExtension("zeft");
    const int32_t a = OpenReadFile(Game() + "Data/A.bin");
    const int32_t b = OpenReadFile(Game() + "Data/B.bin");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    std::vector<uint8_t> readA;
    std::vector<uint8_t> readB;
    uint8_t chunk[37];
    // Each turn reads 37 bytes of A and 23 of B, and a drained file adds nothing. A needs 82 turns
    // and B needs 87, so the limit of 200 only stops a loop that never ends.
    for (int turn = 0; readA.size() < first.size() || readB.size() < second.size(); ++turn) {
        const size_t gotA = ReadFileData(chunk, sizeof chunk, a);
        readA.insert(readA.end(), chunk, chunk + gotA);
        // At turn 10 both stored streams are mid-file when C is opened, read whole and closed.
        if (turn == 10) {
            EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/C.bin"), first);
        }
        const size_t gotB = ReadFileData(chunk, 23, b);
        readB.insert(readB.end(), chunk, chunk + gotB);
        ASSERT_LT(turn, 200);
    }
    EXPECT_EQ(readA, first);
    EXPECT_EQ(readB, second);
    DeleteHandle(a);
    DeleteHandle(b);
}

// The first match comes from StartFileSearch itself, and ContinueFileSearch goes on while it
// answers 0. Folders get a trailing slash, and a negative handle means an empty list.
std::vector<std::string> SearchNames(const std::string& pattern) {
    std::vector<std::string> names;
    FileInfoRecord info;
    const int32_t handle = StartFileSearch(pattern, info);
    if (handle < 0) {
        return names;
    }
    do {
        names.push_back(info.name + (info.isFolder != 0 ? "/" : ""));
    } while (ContinueFileSearch(handle, info) == 0);
    EndFileSearch(handle);
    return names;
}

TEST_F(ArchiveTest, SearchesListArchivedEntriesThenDots) {
    const uint64_t stamp = 0x01D9BC54B5F2C000ull; // 1,690,000,000 seconds after 1970
    const std::vector<DxaEntry> entries = {
        {"Sub/b.txt", Bytes("bb"), DxaCoding::Stored, false, stamp, stamp},
        {"Sub/A.B.TXT", Bytes("a"), DxaCoding::Lz},
        {"Sub/Inner/c.png", Bytes("c"), DxaCoding::Stored},
        {"Sub/d.TXT", Bytes("d"), DxaCoding::Stored},
        {"Top.txt", Bytes("t"), DxaCoding::Stored},
    };
    Put("Data.zeft", writer::WriteDxaArchive(entries));
    // The real folder exists too; a search covered by the archive lists only archived entries.
    Put("Data/Sub/real.txt", "on disk");
    SetArchiveExtension("zeft");

    // Entries come in the order of the archive's table.
    EXPECT_EQ(SearchNames(Game() + "Data/Sub/*"),
              (std::vector<std::string>{"b.txt", "A.B.TXT", "Inner/", "d.TXT", "./", "../"}));
    EXPECT_EQ(SearchNames(Game() + "Data/Sub/*.txt"), (std::vector<std::string>{"b.txt", "d.TXT"}));
    EXPECT_EQ(SearchNames(Game() + "Data/*"), (std::vector<std::string>{"Sub/", "Top.txt", "./"}));
    EXPECT_TRUE(SearchNames(Game() + "Data/Sub/*.png").empty());
    // No entries come back for a folder the archive lacks. Data/Sub/real.txt on disk is never
    // listed.
    EXPECT_TRUE(SearchNames(Game() + "Data/Missing/*").empty());

    FileInfoRecord info;
    // A pattern naming one file, in other case, finds that file with its size and times. The
    // expected time comes from localtime of the same second, so the check holds in any time zone.
    const int32_t handle = StartFileSearch(Game() + "Data/SUB/B.TXT", info);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(info.size, 2u);
    const std::time_t seconds = 1690000000;
    const std::tm expected = *std::localtime(&seconds);
    EXPECT_EQ(info.written.year, expected.tm_year + 1900);
    EXPECT_EQ(info.written.month, expected.tm_mon + 1);
    EXPECT_EQ(info.written.day, expected.tm_mday);
    EXPECT_EQ(info.written.hour, expected.tm_hour);
    EXPECT_EQ(info.written.minute, expected.tm_min);
    EXPECT_EQ(info.written.second, expected.tm_sec);
    EXPECT_EQ(info.created.year, info.written.year);
    // ContinueFileSearch answers -1 once no further entry matches.
    EXPECT_EQ(ContinueFileSearch(handle, info), -1);
    EndFileSearch(handle);

    // Without an archive the search is a disk search.
    Put("Save/Save01.sav", "s");
    Put("Save/save02.SAV", "s");
    Put("Save/other.txt", "o");
    EXPECT_EQ(SearchNames(Game() + "Save/*.sav"),
              (std::vector<std::string>{"Save01.sav", "save02.SAV"}));
}

TEST_F(ArchiveTest, PreloadedArchivesServeFromMemory) {
    const std::vector<DxaEntry> entries = {{"A.txt", Bytes("aaa"), DxaCoding::Stored},
                                           {"B.txt", Compressible(4000, 1), DxaCoding::Lz}};
    const std::string archive = Put("Data.zeft", writer::WriteDxaArchive(entries));
    SetArchiveExtension("zeft");
    // A path never pre-loaded changes nothing.
    EXPECT_EQ(ReleasePreloadedArchive(Game() + "Other.zeft"), 0);
    // The archive file is deleted after the preload, so these reads can only come from memory.
    ASSERT_EQ(PreloadArchive(archive, false), 0);
    std::filesystem::remove(archive);
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/A.txt"), Bytes("aaa"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/B.txt"), entries[1].contents);
    // Released, the archive is closed: its file is gone, so nothing is found any more.
    EXPECT_EQ(ReleasePreloadedArchive(archive), 0);
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/A.txt"));
}

// BasicData.zeft lies inside the folder that Data.zeft covers, so Inner.txt is not found.
// Other.zeft covers a different folder.
TEST_F(ArchiveTest, OnlyTheOutermostArchiveIsUsed) {
    Put("Data.zeft", writer::WriteDxaArchive({{"Top.txt", Bytes("top"), DxaCoding::Stored}}));
    Put("Data/BasicData.zeft",
        writer::WriteDxaArchive({{"Inner.txt", Bytes("inner"), DxaCoding::Stored}}));
    Put("Other.zeft", writer::WriteDxaArchive({{"O.txt", Bytes("other"), DxaCoding::Stored}}));
    SetArchiveExtension("zeft");
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/Top.txt"), Bytes("top"));
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/BasicData/Inner.txt"));
    // The remembered archive gives way to another folder's archive and comes back.
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Other/O.txt"), Bytes("other"));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/Top.txt"), Bytes("top"));
}

} // namespace
