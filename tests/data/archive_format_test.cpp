// The key scheme, the scrambling and the table layout, pinned with values worked out from the
// format by hand (and with the standard CRC-32), independent of the test-data writer.

#include "archive_test_fixture.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_names.h"
#include "data/archive/archive_switches.h"
#include "data/archive/archived_file.h"
#include "data/archive/dxa_format.h"
#include "data/archive/dxa_reader.h"

#include <cstring>

namespace {

std::span<const uint8_t> Span(const char* text) {
    return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

TEST(ArchiveKeyTest, Crc32IsTheStandardOne) {
    EXPECT_EQ(ComputeCrc32(Span("123456789")), 0xCBF43926u);
    EXPECT_EQ(ComputeCrc32({}), 0u);
}

TEST(ArchiveKeyTest, KeysFollowTheEvenAndOddCrcs) {
    struct Case {
        std::vector<uint8_t> source;
        ArchiveKey key;
    };
    const std::vector<Case> cases = {
        // CRC-32 of "QPKT" and of "WMLZ".
        {Bytes("QWPMKLTZ"), {0x48, 0x9A, 0xC2, 0x41, 0x77, 0x4E, 0xAE}},
        // Empty and short sources are extended with the default key text.
        {{}, {0x48, 0x9A, 0xC2, 0x41, 0x77, 0x4E, 0xAE}},
        {Bytes("AB"), {0xB0, 0xC3, 0x37, 0xC3, 0x5F, 0x6D, 0xFB}},
        {Bytes("ABQWPMKLTZ"), {0xB0, 0xC3, 0x37, 0xC3, 0x5F, 0x6D, 0xFB}},
        // A short source is taken up to its first zero.
        {{'A', 'B', 0}, {0xB0, 0xC3, 0x37, 0xC3, 0x5F, 0x6D, 0xFB}},
        // Four bytes or more are used as they are.
        {Bytes("ABCD"), {0x91, 0x7C, 0x6E, 0x47, 0xF1, 0xBA, 0x27}},
        {Bytes("FILE.TXT"), {0xB3, 0x7C, 0x0C, 0x88, 0x3D, 0x8A, 0xD8}},
        {Bytes("Secret7"), {0xC4, 0x30, 0x5A, 0x12, 0x88, 0x7E, 0x3C}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateArchiveKey(c.source), c.key)
            << std::string(c.source.begin(), c.source.end());
    }
}

TEST(ArchiveKeyTest, ScramblingUsesKeyPositionModuloSeven) {
    const ArchiveKey key = {1, 2, 4, 8, 16, 32, 64};
    std::vector<uint8_t> bytes(10, 0);
    XorWithArchiveKey(bytes, 12, key);
    // Positions 12..21 use key bytes 5, 6, 0, 1, ...
    EXPECT_EQ(bytes, (std::vector<uint8_t>{32, 64, 1, 2, 4, 8, 16, 32, 64, 1}));
    XorWithArchiveKey(bytes, 12, key);
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 0));
    std::vector<uint8_t> far(2, 0);
    XorWithArchiveKey(far, 0xFFFFFFFFFFull, key);
    // Positions are 64-bit: (2^40 - 1) mod 7 = 1.
    EXPECT_EQ(far, (std::vector<uint8_t>{2, 4}));
}

TEST(ArchiveKeyTest, LongRunsMeetTheKeyAtEveryPositionAndEndMidKey) {
    const ArchiveKey key = {0x11, 0x22, 0x44, 0x88, 0x0F, 0xF0, 0x5A};
    // Lengths around whole blocks of 8 and 64 key rounds (56 and 448 bytes), so that runs end at
    // every key position; runs start anywhere in the buffer and at any key position.
    for (size_t length :
         {1u, 6u, 7u, 55u, 56u, 57u, 111u, 112u, 113u, 447u, 448u, 449u, 1000u, 2000u}) {
        for (uint64_t start : {uint64_t{0}, uint64_t{5}, uint64_t{0xFFFFFFFFFF}}) {
            std::vector<uint8_t> bytes(length + 3);
            for (size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<uint8_t>(i);
            }
            // The copying form reads the plain bytes into a buffer of its own.
            std::vector<uint8_t> copied(bytes.size());
            for (size_t i = 0; i < copied.size(); ++i) {
                copied[i] = static_cast<uint8_t>(i);
            }
            CopyWithArchiveKey({copied.data() + 1, length}, bytes.data() + 1, start, key);
            XorWithArchiveKey({bytes.data() + 1, length}, start, key);
            for (size_t i = 0; i < bytes.size(); ++i) {
                const bool inRun = i >= 1 && i <= length;
                const uint8_t mask = inRun ? key[(start % 7 + (i - 1)) % 7] : 0;
                ASSERT_EQ(bytes[i], static_cast<uint8_t>(i) ^ mask)
                    << "length " << length << ", start " << start << ", byte " << i;
                ASSERT_EQ(copied[i], static_cast<uint8_t>(i) ^ mask)
                    << "copied, length " << length << ", start " << start << ", byte " << i;
            }
        }
    }
}

TEST(ArchiveNamesTest, SearchNamesUpperCaseOnlyLettersAndPad) {
    struct Case {
        uint32_t codePage;
        std::string name;
        std::string form;
        uint16_t checkSum;
        size_t consumed;
    };
    const std::vector<Case> cases = {
        {65001, "File.txt", std::string("FILE.TXT\0\0\0\0", 12), 590, 8},
        {65001, "abc", std::string("ABC\0", 4), 'A' + 'B' + 'C', 3},
        {65001, "", std::string(4, '\0'), 0, 0},
        {65001, "sub/file", std::string("SUB\0", 4), 'S' + 'U' + 'B', 3},
        {65001, "sub\\file", std::string("SUB\0", 4), 'S' + 'U' + 'B', 3},
        // The trail byte of a double-byte character is never a letter or a separator.
        {932, "\x83\x61", std::string("\x83\x61\0\0", 4), 0x83 + 0x61, 2},
        {932,
         "\x83\x5C"
         "a",
         std::string("\x83\x5C"
                     "A\0",
                     4),
         0x83 + 0x5C + 'A', 3},
        {65001, "\x83\x5C", std::string("\x83\0\0\0", 4), 0x83, 1},
        // Units of two bytes: the letter unit changes, the separator unit ends the name.
        {1200, std::string("a\0/\0", 4), std::string("A\0\0\0", 4), 'A', 2},
        {1201, std::string("\0a\0b\0c", 6), std::string("\0A\0B\0C\0\0", 8), 'A' + 'B' + 'C', 6},
    };
    for (const Case& c : cases) {
        const ArchiveSearchName name = BuildArchiveSearchName(c.codePage, c.name);
        EXPECT_EQ(name.form, c.form) << c.codePage << " " << c.name;
        EXPECT_EQ(name.checkSum, c.checkSum) << c.name;
        EXPECT_EQ(name.consumed, c.consumed) << c.name;
        EXPECT_EQ(name.Units(), c.consumed / 4 + 1) << c.name;
    }
}

TEST(ArchiveNamesTest, WildcardStarStopsAtTheFirstOccurrence) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A '?' after '*' is the next character, whatever it is: the star takes none before it, so
    // "*?.PNG" matches one-letter names only.
    const std::vector<Case> cases = {
        {"A.TXT", "*.TXT", true},  {"A.B.TXT", "*.TXT", false}, {"A.B.TXT", "*", true},
        {"A.TXT", "?.TXT", true},  {"AB.TXT", "?.TXT", false},  {"A.TXT", "A.TXT", true},
        {"A.TXT", "A.TX", false},  {"A.TX", "A.TXT", false},    {"ABC", "A**", true},
        {".", "*", true},          {"..", "*", true},           {".", "*.TXT", false},
        {"..", "*.TXT", false},    {"README", "READ*", true},   {"", "*", true},
        {"A.PNG", "*?.PNG", true}, {"AB.PNG", "*?.PNG", false}, {"", "*?", false},
        {"AB", "*?B", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchArchiveWildcard(65001, c.name, c.pattern), c.matches)
            << c.name << " " << c.pattern;
    }
}

// A keyed archive with a plain header block, put together field by field: the root holds the
// folder "Sub", which holds "File.txt" (5 bytes, stored as they are).
std::vector<uint8_t> HandBuiltArchive() {
    auto put = [](std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    constexpr uint64_t none = ~uint64_t{0};
    std::vector<uint8_t> block(332, 0);
    // Name table: the root at 0, "Sub" at 12, "File.txt" at 24.
    put(block, 0, 1, 2);
    put(block, 12, 1, 2);
    put(block, 14, 'S' + 'U' + 'B', 2);
    std::memcpy(&block[16], "SUB", 3);
    std::memcpy(&block[20], "Sub", 3);
    put(block, 24, 3, 2);
    put(block, 26, 590, 2);
    std::memcpy(&block[28], "FILE.TXT", 8);
    std::memcpy(&block[40], "File.txt", 8);
    // File table at 52: the root's own entry, "Sub", "File.txt".
    const size_t files = 52;
    put(block, files + 8, 0x10, 8);
    put(block, files + 56, none, 8);
    put(block, files + 64, none, 8);
    put(block, files + 72, 12, 8);
    put(block, files + 72 + 8, 0x10, 8);
    put(block, files + 72 + 40, 32, 8);
    put(block, files + 72 + 56, none, 8);
    put(block, files + 72 + 64, none, 8);
    put(block, files + 144, 24, 8);
    put(block, files + 144 + 8, 0x20, 8);
    put(block, files + 144 + 16, 0x01D9C4D36B7B8000ull, 8);
    put(block, files + 144 + 40, 0, 8);
    put(block, files + 144 + 48, 5, 8);
    put(block, files + 144 + 56, none, 8);
    put(block, files + 144 + 64, none, 8);
    // Folder table at 268: the root, then "Sub".
    const size_t folders = 268;
    put(block, folders + 8, none, 8);
    put(block, folders + 16, 1, 8);
    put(block, folders + 24, 72, 8);
    put(block, folders + 32, 72, 8);
    put(block, folders + 40, 0, 8);
    put(block, folders + 48, 1, 8);
    put(block, folders + 56, 144, 8);

    // The header block scrambled with the key of "Secret7" from position 0; the contents with the
    // key of "Secret7" + "FILE.TXT" + "SUB" from position 5, the file's size.
    const uint8_t archiveKey[7] = {0xC4, 0x30, 0x5A, 0x12, 0x88, 0x7E, 0x3C};
    const uint8_t fileKey[7] = {0x62, 0xB3, 0x09, 0x64, 0x87, 0x67, 0xAB};
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] ^= archiveKey[i % 7];
    }
    std::vector<uint8_t> contents = Bytes("Hello");
    for (size_t i = 0; i < contents.size(); ++i) {
        contents[i] ^= fileKey[(5 + i) % 7];
    }

    std::vector<uint8_t> archive(64, 0);
    put(archive, 0, 0x5844, 2);
    put(archive, 2, 8, 2);
    put(archive, 4, block.size(), 4);
    put(archive, 8, 64, 8);
    put(archive, 16, 69, 8);
    put(archive, 24, files, 8);
    put(archive, 32, folders, 8);
    put(archive, 40, 65001, 4);
    put(archive, 44, 0x2, 4);
    archive[48] = 255;
    archive.reserve(archive.size() + contents.size() + block.size());
    archive.insert(archive.end(), contents.begin(), contents.end());
    archive.insert(archive.end(), block.begin(), block.end());
    return archive;
}

using HandBuiltArchiveTest = ArchiveTest;

TEST_F(HandBuiltArchiveTest, ReadsTheFileWithItsOwnKey) {
    const std::string path = Put("Data.DXA", HandBuiltArchive());
    ArchiveRecord record;
    ASSERT_EQ(OpenArchiveByPath(record, path, std::string("Secret7")), 0);
    EXPECT_EQ(record.codePage, 65001u);

    auto location = FindArchiveFileEntry(record, "sub/file.TXT");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->entry.size, 5u);
    auto source = BuildFileKeySource(record, location->folder, location->entry);
    ASSERT_TRUE(source);
    EXPECT_EQ(std::string(source->begin(), source->end()), "Secret7FILE.TXTSUB");

    ArchivedFileStream stream;
    ASSERT_EQ(OpenArchivedFile(stream, record, "Sub\\File.txt", false), 0);
    char text[8] = {};
    EXPECT_EQ(ReadArchivedFile(stream, text, sizeof text), 5u);
    EXPECT_STREQ(text, "Hello");
    // From the middle, so that the key starts at another byte; then the same with the archive's
    // file read rather than mapped.
    EXPECT_FALSE(record.diskFile->Mapped().empty());
    for (bool mapped : {true, false}) {
        if (!mapped) {
            record.diskFile = platform::DiskFile::Open(path);
            ASSERT_TRUE(record.diskFile != nullptr && record.diskFile->Mapped().empty());
        }
        char tail[8] = {};
        ASSERT_EQ(SeekArchivedFile(stream, 2, 0), 0);
        EXPECT_EQ(ReadArchivedFile(stream, tail, sizeof tail), 3u);
        EXPECT_STREQ(tail, "llo") << (mapped ? "mapped" : "read");
    }
    CloseArchivedFile(stream);
    CloseArchive(record);

    // Through the file layer, with no extension set: archives are sought as "DXA".
    SetArchiveKeyText(std::string("Secret7"));
    auto bytes = ReadThroughFileLayer(Game() + "Data/Sub/File.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Bytes("Hello"));
}

TEST_F(HandBuiltArchiveTest, AWrongKeyTextFindsNothing) {
    const std::string path = Put("Data.DXA", HandBuiltArchive());
    ArchiveRecord record;
    // The header block descrambles into garbage: either the archive does not open or its tables
    // hold nothing by that name.
    if (OpenArchiveByPath(record, path, std::string("Secret8")) == 0) {
        EXPECT_FALSE(FindArchiveFileEntry(record, "Sub/File.txt"));
    }
    SetArchiveKeyText(std::nullopt);
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/Sub/File.txt"));
}
} // namespace
