#include "app/context.h"
#include "data/data_file_reader.h"
#include "data/temp_folder.h"
#include "data/upcalls.h"
#include "platform/os/close_request.h"
#include "process_reads.h"
#include "writer/byte_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Scramble(Bytes& buffer, int32_t start, int32_t end, std::vector<uint8_t> seeds,
              int32_t checkMode = 0, uint8_t* checkByte = nullptr) {
    ScrambleData(buffer, start, end, static_cast<int32_t>(seeds.size()), seeds.data(), checkMode,
                 checkByte, "unused.dat");
}

// The first outputs of the runtime-library generator seeded with 1 are 41, 18467, 6334, 26500,
// 19169; shifted right by 12 they are the XOR values 0, 4, 1, 6, 4.
TEST(ScrambleData, FirstPassUsesTheRuntimeLibraryGenerator) {
    Bytes buffer(5, 0);
    Scramble(buffer, 0, 5, {1});
    EXPECT_EQ(buffer, (Bytes{0, 4, 1, 6, 4}));
}

// Expected values computed apart from the runtime, passes of strides 1, 2 and 5.
TEST(ScrambleData, ThreePassesWithStridesOneTwoAndFive) {
    struct Case {
        Bytes seeds;
        int32_t start;
        int32_t end;
        size_t size;
        Bytes expected;
    };
    const Case cases[] = {
        // A zero seed among non-zero ones still seeds its pass.
        {{1, 0, 2}, 0, 11, 11, {0, 4, 0, 6, 1, 4, 2, 7, 4, 5, 6}},
        // Bytes outside [start, end) stay untouched.
        {{7, 200, 1}, 2, 13, 14, {0, 0, 0, 4, 5, 1, 6, 5, 0, 2, 7, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        Bytes buffer(c.size, 0);
        Scramble(buffer, c.start, c.end, c.seeds);
        EXPECT_EQ(buffer, c.expected);
    }
}

// The generator stepped once per byte and pass, as the algorithm states it, over ranges long
// enough for every remainder of the passes' strides.
TEST(ScrambleData, LongRangesMatchTheGeneratorSteppedPerByte) {
    const auto reference = [](Bytes& buffer, int32_t start, int32_t end, const Bytes& seeds) {
        const int32_t strides[] = {1, 2, 5};
        for (size_t pass = 0; pass < seeds.size(); ++pass) {
            uint32_t state = seeds[pass];
            for (int32_t i = start; i < end; i += strides[pass]) {
                state = state * 214013u + 2531011u;
                buffer[static_cast<size_t>(i)] ^=
                    static_cast<uint8_t>(((state >> 16) & 0x7FFF) >> 12);
            }
        }
    };
    // The last length runs over several of the steps in which large files are scrambled.
    for (int32_t length : {7,  8,   9,   31,  32,   33,   39,
                           40, 41,  63,  64,  65,   79,   80,
                           81, 159, 160, 161, 1000, 4099, 3 * 1310720 + 77}) {
        for (int32_t start : {0, 3}) {
            Bytes expected(static_cast<size_t>(start + length + 2));
            for (size_t i = 0; i < expected.size(); ++i) {
                expected[i] = static_cast<uint8_t>(i * 31 + 7);
            }
            Bytes buffer = expected;
            const Bytes seeds = {static_cast<uint8_t>(length), 255, static_cast<uint8_t>(start)};
            reference(expected, start, start + length, seeds);
            Scramble(buffer, start, start + length, seeds);
            EXPECT_EQ(buffer, expected) << "length " << length << ", start " << start;
        }
    }
}

TEST(ScrambleData, PassesAreSelfInverse) {
    Bytes plain(300);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    Bytes buffer = plain;
    Scramble(buffer, 0, 300, {13, 77, 250});
    EXPECT_NE(buffer, plain);
    Scramble(buffer, 0, 300, {13, 77, 250});
    EXPECT_EQ(buffer, plain);
}

TEST(ScrambleData, AllZeroSeedsSkipScramblingAndSums) {
    Bytes buffer = {10, 20, 30};
    uint8_t check = 0x55;
    Scramble(buffer, 0, 3, {0, 0, 0}, -3, &check);
    EXPECT_EQ(buffer, (Bytes{10, 20, 30}));
    EXPECT_EQ(check, 0x55);
    // The check is skipped too: a wrong check byte does not end the run.
    Scramble(buffer, 0, 3, {0, 0, 0}, 3, &check);
    EXPECT_EQ(buffer, (Bytes{10, 20, 30}));
}

TEST(ScrambleData, StoringModeSumsThePlainRangeThenScrambles) {
    Bytes buffer = {200, 100, 1, 2};
    uint8_t check = 0;
    Scramble(buffer, 0, 2, {1}, -3, &check);
    EXPECT_EQ(check, 44); // (200 + 100) modulo 256
    EXPECT_EQ(buffer, (Bytes{200, 100 ^ 4, 1, 2}));
    // Descrambling with the stored sum passes the check and restores the bytes.
    Scramble(buffer, 0, 2, {1}, 3, &check);
    EXPECT_EQ(buffer, (Bytes{200, 100, 1, 2}));
}

TEST(ScrambleData, ZeroLengthRangeSumsZero) {
    Bytes buffer = {9, 9};
    uint8_t check = 0x55;
    Scramble(buffer, 1, 1, {5}, -3, &check);
    EXPECT_EQ(check, 0);
    Scramble(buffer, 1, 1, {}, 3, &check); // compares 0 with 0: the run goes on
    EXPECT_EQ(buffer, (Bytes{9, 9}));
}

// A damaged file read from an archive cannot be moved aside; the retries stop and the run ends.
TEST(ScrambleDataDeathTest, FailedCheckOfAFileNotOnDiskEndsTheRun) {
    Bytes buffer = {9, 9};
    uint8_t check = 1;
    EXPECT_EXIT(ScrambleData(buffer, 1, 1, 0, nullptr, 3, &check, "/nonexistent/zeft/a.dat"),
                testing::ExitedWithCode(1), "");
}

// Header bytes are set to 100 + offset so that each field shows where it was read from.
TEST(ScrambledHeader, LayoutsOfEveryKind) {
    struct Case {
        ScrambledHeaderKind kind;
        int32_t length;
        std::array<int, 3> seedOffsets;
        int checkOffset;
        std::vector<std::pair<int, char>> letters;
        int utf8Offset;
    };
    const Case cases[] = {
        {ScrambledHeaderKind::GameDat,
         10,
         {0, 8, 6},
         -1,
         {{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}},
         9},
        {ScrambledHeaderKind::CommonEvents,
         10,
         {0, 3, 9},
         2,
         {{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'C'}},
         6},
        {ScrambledHeaderKind::TileSets,
         10,
         {0, 3, 9},
         2,
         {{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}},
         6},
        {ScrambledHeaderKind::Database,
         10,
         {0, 3, 9},
         2,
         {{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}},
         6},
        {ScrambledHeaderKind::Map,
         20,
         {0, 3, 9},
         2,
         {{10, 'Z'}, {11, 'E'}, {12, 'F'}, {13, 'T'}, {14, 'M'}},
         16},
    };
    for (const Case& c : cases) {
        ResetContext();
        Bytes file(static_cast<size_t>(c.length) + 3, 0);
        for (int i = 0; i < c.length; ++i) {
            file[static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
        }
        for (const auto& [offset, letter] : c.letters) {
            file[static_cast<size_t>(offset)] = static_cast<uint8_t>(letter);
        }
        file[static_cast<size_t>(c.utf8Offset)] = 'U';
        file[static_cast<size_t>(c.length)] = 0x42;

        // Plain: the body stays as it is.
        SetDataFileBytes(file);
        ScrambledHeader header = BeginScrambledBody(c.kind, "x.dat");
        EXPECT_TRUE(header.plain);
        EXPECT_TRUE(header.utf8);
        EXPECT_EQ(ctx().dataFileCursor.textsAreUtf8, 1);
        EXPECT_EQ(ctx().dataFileCursor.position, c.length);
        EXPECT_EQ(ReadByte(), 0x42);
        for (size_t i = 0; i < 3; ++i) {
            const auto offset = static_cast<size_t>(c.seedOffsets[i]);
            EXPECT_EQ(header.seeds[i], file[offset]) << "seed " << i;
        }
        if (c.checkOffset >= 0) {
            EXPECT_EQ(header.checkByte, 100 + c.checkOffset);
        }

        // Any missing letter makes the file scrambled; any other UTF-8 byte makes it legacy.
        for (const auto& [offset, letter] : c.letters) {
            Bytes changed = file;
            changed[static_cast<size_t>(offset)] = 0;
            changed[static_cast<size_t>(c.utf8Offset)] = 'u';
            SetDataFileBytes(changed);
            header = BeginScrambledBody(c.kind, "x.dat");
            EXPECT_FALSE(header.plain) << "letter " << letter;
            EXPECT_FALSE(header.utf8);
            EXPECT_EQ(ctx().dataFileCursor.textsAreUtf8, 0);
        }
    }
}

TEST(ScrambledHeader, FileShorterThanItsHeaderIsDamaged) {
    ResetContext();
    SetDataFileBytes(Bytes(19, 0));
    EXPECT_THROW(BeginScrambledBody(ScrambledHeaderKind::Map, "x.dat"), DataFileError);
    SetDataFileBytes(Bytes());
    EXPECT_THROW(BeginScrambledBody(ScrambledHeaderKind::GameDat, "x.dat"), DataFileError);
}

TEST(FieldReaders, ReadLittleEndianFields) {
    ResetContext();
    SetDataFileBytes({0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0x80, 0x34, 0x12, 0x04, 0,
                      0,    0,    'a',  'b',  'c',  0,    1,    0,    0,    0,    0});
    ctx().dataFileCursor.textsAreUtf8 = 1;
    EXPECT_EQ(ReadInt32(), 0x12345678);
    EXPECT_EQ(ReadInt16(), -2);
    EXPECT_EQ(ReadSignedByte(), -128);
    EXPECT_EQ(ReadUInt16(), 0x1234);
    EXPECT_EQ(ReadText(), "abc");
    EXPECT_EQ(ReadText(), ""); // L = 1 and one zero byte
    EXPECT_EQ(RemainingDataFileBytes(), 0);
    EXPECT_THROW(ReadByte(), DataFileError);
}

TEST(FieldReaders, ReadsPastTheEndAndBadLengthsAreDamage) {
    struct Case {
        const char* what;
        Bytes bytes;
        int minElementBytes; // 0: read a text, else a count
    };
    const Case cases[] = {
        {"int32 cut short", {1, 2, 3}, 1},
        {"text length 0", {0, 0, 0, 0, 0}, 0},
        {"negative text length", {0xFF, 0xFF, 0xFF, 0xFF, 0}, 0},
        {"text longer than the file", {5, 0, 0, 0, 'a', 'b', 0}, 0},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 1},
        {"count beyond the file", {3, 0, 0, 0, 1, 2}, 1},
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, 4},
    };
    for (const Case& c : cases) {
        ResetContext();
        SetDataFileBytes(c.bytes);
        ctx().dataFileCursor.textsAreUtf8 = 1;
        if (c.minElementBytes == 0) {
            EXPECT_THROW(ReadText(), DataFileError) << c.what;
        } else {
            EXPECT_THROW(ReadCount(c.minElementBytes), DataFileError) << c.what;
        }
    }
    SetDataFileBytes({2, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7});
    EXPECT_EQ(ReadCount(4), 2);
    EXPECT_THROW(SeekDataFile(13), DataFileError);
    EXPECT_THROW(SeekDataFile(-1), DataFileError);
    EXPECT_NO_THROW(SeekDataFile(12));
    EXPECT_THROW(DataFileByteAt(12), DataFileError);
}

TEST(FieldReaders, LegacyTextsAreConvertedWithTheGamesCodePage) {
    ResetContext();
    ctx().TextCodeIndex = 1;
    SetDataFileBytes({3, 0, 0, 0, 0x82, 0xA0, 0});
    ctx().dataFileCursor.textsAreUtf8 = 0;
    EXPECT_EQ(ReadText(), "\xE3\x81\x82"); // Shift-JIS hiragana a

    // The same bytes in a UTF-8 file are kept as they stand.
    SetDataFileBytes({3, 0, 0, 0, 0x82, 0xA0, 0});
    ctx().dataFileCursor.textsAreUtf8 = 1;
    EXPECT_EQ(ReadText(), "\x82\xA0");
}

TEST(FieldReaders, TextsAreCutToTheirStagingArea) {
    ResetContext();
    std::string hiragana;
    for (int i = 0; i < 200; ++i) {
        hiragana += "\xE3\x81\x82";
    }
    writer::ByteWriter bytes;
    bytes.Text(std::string(600, 'a'));
    bytes.Text(hiragana);
    bytes.Text("abcdef");
    SetDataFileBytes(bytes.Take());
    ctx().dataFileCursor.textsAreUtf8 = 1;
    EXPECT_EQ(ReadText(), std::string(511, 'a'));
    // 511 bytes would end inside a character: the cut falls before it.
    EXPECT_EQ(ReadText(), hiragana.substr(0, 510));
    EXPECT_EQ(ReadText(4), "abc");
}

// A body as a later loader would read it: a number, a text, an end byte.
Bytes SampleBody(int32_t number, const std::string& text) {
    writer::ByteWriter body;
    body.Int32(number);
    body.Text(text);
    body.Byte(0xC1);
    return body.Take();
}

struct SampleRead {
    int32_t number;
    std::string text;
    uint8_t endByte;
};

// The whole-file read sequence of a loader with a check byte.
SampleRead ReadSample(const std::string& path, ScrambledHeaderKind kind) {
    if (!ReadDataFile(path)) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    const ScrambledHeader header = BeginScrambledBody(kind, path);
    SampleRead read{};
    read.number = ReadInt32();
    read.text = ReadText();
    read.endByte = ReadByte();
    CheckScrambledBody(header, path);
    FreeDataFile();
    return read;
}

TEST(ScrambledFiles, WriterOutputReadsBackThroughTheReader) {
    struct Case {
        ScrambledHeaderKind kind;
        std::array<uint8_t, 3> seeds;
        bool plain;
    };
    const Case cases[] = {
        {ScrambledHeaderKind::Database, {3, 0, 250}, false},
        {ScrambledHeaderKind::CommonEvents, {1, 2, 3}, false},
        {ScrambledHeaderKind::Map, {0, 0, 9}, false},
        {ScrambledHeaderKind::TileSets, {0, 0, 0}, false}, // neither scrambled nor checked
        {ScrambledHeaderKind::Database, {4, 5, 6}, true},  // plain but checked
        {ScrambledHeaderKind::GameDat, {8, 9, 10}, false},
    };
    TempFolder folder;
    const std::string path = (folder.Path() / "sample.dat").string();
    for (const Case& c : cases) {
        ResetContext();
        const Bytes body = SampleBody(-123456, "zeft text");
        writer::ScrambleOptions options;
        options.seeds = c.seeds;
        options.plain = c.plain;
        const Bytes file = writer::WriteScrambledFile(c.kind, body, options);
        const auto headerLength = static_cast<size_t>(ScrambledBodyLayout(c.kind).headerLength);
        const bool scrambled = !c.plain && (c.seeds != std::array<uint8_t, 3>{});
        EXPECT_EQ(Bytes(file.begin() + static_cast<long>(headerLength), file.end()) != body,
                  scrambled);
        writer::WriteFileBytes(path, file);

        const SampleRead read = ReadSample(path, c.kind);
        EXPECT_EQ(read.number, -123456);
        EXPECT_EQ(read.text, "zeft text");
        EXPECT_EQ(read.endByte, 0xC1);
    }
}

// Large files are read and descrambled in steps: a body over several of them comes back whole.
TEST(ScrambledFiles, AFileOfManyMegabytesReadsBackWhole) {
    Bytes body(4'000'003);
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<uint8_t>(i * 131 + i / 7919);
    }
    writer::ScrambleOptions options;
    options.seeds = {201, 3, 77};
    TempFolder folder;
    const std::string path = (folder.Path() / "large.dat").string();
    writer::WriteFileBytes(
        path, writer::WriteScrambledFile(ScrambledHeaderKind::Database, body, options));
    ResetContext();
    ASSERT_TRUE(ReadDataFile(path));
    BeginScrambledBody(ScrambledHeaderKind::Database, path);
    const std::span<const uint8_t> read = UnreadDataFileBytes();
    EXPECT_TRUE(std::equal(read.begin(), read.end(), body.begin(), body.end()));
    FreeDataFile();
}

TEST(ScrambledFiles, MissingFileIsNotOpened) {
    ResetContext();
    EXPECT_FALSE(ReadDataFile("/nonexistent/zeft/sample.dat"));
}

// A body byte changed on disk fails the check: the file is moved aside without overwriting the
// names already taken, the report lands in the error log and the process ends with status 1.
TEST(ScrambledFilesDeathTest, DamagedFileIsMovedAsideReportedAndEndsTheRun) {
    TempFolder folder;
    const std::filesystem::path dataFolder = folder.Path() / "Data";
    const std::filesystem::path path = dataFolder / "damaged.dat";
    writer::ScrambleOptions options;
    options.seeds = {21, 0, 7};
    Bytes file =
        writer::WriteScrambledFile(ScrambledHeaderKind::Database, SampleBody(1000, "abc"), options);
    file[10] ^= 0x01; // the lowest byte of the number
    writer::WriteFileBytes(path, file);
    writer::WriteFileBytes(dataFolder / "damaged.dat.broken", Bytes{'o', 'n', 'e'});
    writer::WriteFileBytes(dataFolder / "damaged.dat.brokenx", Bytes{'t', 'w', 'o'});

    ResetContext();
    ctx().shell.ExecutableFolder = folder.WithSlash();
    ctx().appState.GameState = 1;
    EXPECT_EXIT(ReadSample(path.string(), ScrambledHeaderKind::Database),
                testing::ExitedWithCode(1), "");

    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadBytes(dataFolder / "damaged.dat.broken"), (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(ReadBytes(dataFolder / "damaged.dat.brokenx"), (Bytes{'t', 'w', 'o'}));
    EXPECT_EQ(ReadBytes(dataFolder / "damaged.dat.brokenxx"), file);

    // The message names the file relative to the game folder, then empty detail and location.
    const std::string log = ReadTextFile(folder.Path() / "Game_ErrorLog.txt");
    EXPECT_NE(log.find("Data/damaged.dat"), std::string::npos) << log;
    EXPECT_EQ(log.find(folder.WithSlash()), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\r\n\r\n\r\n--------------------\r\n")) << log;
}

// The game's close leaves by ending the process; here it leaves by an exception, which shows
// where the work stopped.
struct GameClosed {};
[[noreturn]] void CloseByException() {
    throw GameClosed{};
}

// A close requested while a data file is read ends the game from inside the work, through the
// close that the application installs, instead of after the whole file.
class CloseDuringDataRead : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        DataUpcalls upcalls;
        upcalls.closeGame = &CloseByException;
        InstallDataUpcalls(upcalls);
    }
    void TearDown() override {
        platform::ClearCloseRequest();
        FreeDataFile();
        ResetContext();
    }
};

TEST_F(CloseDuringDataRead, TheReadOfAHugeFileStopsBeforeItsFirstMegabytes) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "huge.dat";
    writer::WriteFileBytes(path, Bytes(16, 1));
    std::filesystem::resize_file(path, 256u << 20); // sparse: no room taken on the disk
    platform::RequestClose();
    const int64_t before = BytesReadByProcess();
    EXPECT_THROW(ReadDataFile(path.string()), GameClosed);
    EXPECT_LT(BytesReadByProcess() - before, int64_t{4} << 20);
}

TEST_F(CloseDuringDataRead, DescramblingSummingAndParsingALargeFileStop) {
    Bytes file(6u << 20, 0);
    // Seeds 1, 2 and 3, and none of the plain letters: a scrambled database.
    file[0] = 1;
    file[3] = 2;
    file[9] = 3;
    struct Case {
        const char* what;
        std::function<void()> work;
    };
    const Case cases[] = {
        {"descrambling", [] { BeginScrambledBody(ScrambledHeaderKind::Database, "x.dat"); }},
        {"the check sum",
         [] {
             ScrambledHeader header{};
             header.kind = ScrambledHeaderKind::Database;
             header.seeds = {1, 2, 3};
             SeekDataFile(static_cast<int32_t>(6u << 20));
             CheckScrambledBody(header, "x.dat");
         }},
        {"a long array",
         [] {
             std::vector<int32_t> values(1u << 20);
             ReadInt32Array(values);
         }},
        {"many small fields",
         [] {
             for (int i = 0; i < (1 << 20) + 2; i += 2) {
                 ReadInt16();
             }
         }},
    };
    for (const Case& c : cases) {
        SetDataFileBytes(file);
        platform::RequestClose();
        EXPECT_THROW(c.work(), GameClosed) << c.what;
        platform::ClearCloseRequest();
    }
}

// A save being written is scrambled whole, close request or not: the close must not lose it.
TEST_F(CloseDuringDataRead, AFileBeingWrittenIsScrambledWhole) {
    Bytes plain(3u << 20);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    }
    Bytes buffer = plain;
    uint8_t check = 0;
    platform::RequestClose();
    EXPECT_NO_THROW(
        Scramble(buffer, 0, static_cast<int32_t>(buffer.size()), {9, 8, 7}, -3, &check));
    platform::ClearCloseRequest();
    Bytes expected = plain;
    writer::ScrambleBytes(expected, {9, 8, 7});
    EXPECT_EQ(buffer, expected);
}

} // namespace
