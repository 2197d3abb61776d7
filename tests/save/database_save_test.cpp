/*
 * Tests for how a database type and the variable database part of a save are written and read.
 * Writing puts each type in the newest head layout and grows every record, in place, to the
 * numbers and texts its item codes ask for. Reading accepts three head layouts, converts record
 * texts from saves before version 125, and refuses counts that the remaining bytes cannot hold,
 * setting the stream's underrun flag. The last tests write a variable database as a 0x6F marker
 * and a type count, then read it back over a layout taken from the game's own data files, so types
 * and items gained since the save are filled with their defaults.
 */
#include "data/database_files.h"
#include "data/database_test_types.h"
#include "save/database_save.h"
#include "save/save_bytes.h"
#include "writer/database_writer.h"

#include <gtest/gtest.h>

namespace {

class DatabaseSaveTest : public DatabaseTest {};

TEST_F(DatabaseSaveTest, ATypeIsWrittenInTheNewestLayoutWithItsRecordsGrown) {
    DatabaseTypeData type;
    type.formatCode = -1;
    type.dataIdMode = 3;
    // A code divided by 1000 gives the item kind: 1000 and 1001 ask for numbers, 2000 asks for a
    // text, and 5 asks for neither.
    type.itemCodes = {1000, 2000, 1001, 5};
    // Records of one number and no text, where the codes ask for two numbers and a text.
    type.records = DatabaseRecords(0, 1, 0);
    type.records.Append(std::vector<int32_t>{4}, {});
    type.records.Append(std::vector<int32_t>{-1}, {});
    // The expected rows are format code -2, mode 3, a count of four codes and the codes, a record
    // count of 2, then each record as its two numbers and its one text. The missing second number
    // is written as 0 and the missing text as empty.
    const SaveBytes expected = SaveBytes()
                                   .I32(-2)
                                   .I32(3)
                                   .I32(4)
                                   .I32(1000)
                                   .I32(2000)
                                   .I32(1001)
                                   .I32(5)
                                   .I32(2)
                                   .I32(4)
                                   .I32(0)
                                   .Text("", 4)
                                   .I32(-1)
                                   .I32(0)
                                   .Text("", 4);
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteDatabaseTypeData(s, type); }), expected.bytes);
    // Writing changes the type itself: the format code becomes the newest, -2, and the records
    // keep their grown fields.
    EXPECT_EQ(type.formatCode, -2);
    EXPECT_EQ(type.records.Texts(1), std::vector<std::string>({""}));
    const std::span<const int32_t> grown = type.records.Numbers(1);
    EXPECT_EQ(std::vector<int32_t>(grown.begin(), grown.end()), std::vector<int32_t>({-1, 0}));
}

TEST_F(DatabaseSaveTest, EachLayoutOfTheTypeHeadIsRead) {
    struct Case {
        SaveBytes head;
        int32_t formatCode;
        int32_t mode;
    };
    // A non-negative first word, here 3, is already the code count, and the type gets format -2
    // and mode 0. A first word of -1 has no mode row after it, so the preset mode 9 stays. For -5,
    // the mode row and then the count follow.
    const Case cases[] = {
        {SaveBytes().I32(3), -2, 0},
        {SaveBytes().I32(-1).I32(3), -1, 9},
        {SaveBytes().I32(-5).I32(4).I32(3), -5, 4},
    };
    for (const Case& c : cases) {
        SaveBytes bytes = c.head;
        // Three codes, two for numbers and one for a text, then one record holding 7, 8 and x.
        bytes.I32(1000).I32(2000).I32(1001).I32(1).I32(7).I32(8).Text("x", 4);
        SaveStream stream = ReadingStream(bytes.bytes);
        DatabaseTypeData type;
        // The mode is preset so the -1 layout can show that it leaves the mode as it was.
        type.dataIdMode = 9;
        ASSERT_TRUE(ReadDatabaseTypeData(stream, type)) << c.formatCode;
        EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.bytes.size()));
        EXPECT_EQ(type.formatCode, c.formatCode);
        EXPECT_EQ(type.dataIdMode, c.mode);
        EXPECT_EQ(type.itemCodes, std::vector<int32_t>({1000, 2000, 1001}));
        ASSERT_EQ(type.records.size(), 1u);
        const std::span<const int32_t> numbers = type.records.Numbers(0);
        EXPECT_EQ(std::vector<int32_t>(numbers.begin(), numbers.end()),
                  std::vector<int32_t>({7, 8}));
        EXPECT_EQ(type.records.Texts(0), std::vector<std::string>({"x"}));
    }
}

TEST_F(DatabaseSaveTest, RecordTextsOfSavesBefore125GetTheCurrentBlocks) {
    // A colour block in the older two-byte form, and its current form with the length byte.
    const std::string legacy = "\x01\x02\x0E\x0E\x11\x01"
                               "abc";
    const std::string current = "\x01\x06\x02\x0E\x0E\x11\x01"
                                "abc";
    // 125 is the first version whose texts are read as they are; 100 and 124 are converted.
    for (const int16_t version : {100, 124, 125, 142}) {
        SCOPED_TRACE(version);
        // Format -2, mode 0, two text codes, and one record holding the block text and a plain
        // text that no version changes.
        const SaveBytes bytes =
            SaveBytes().I32(-2).I32(0).I32(2).I32(2000).I32(2001).I32(1).Text(legacy, 4).Text(
                "plain", 4);
        SaveStream stream = ReadingStream(bytes.bytes, version);
        DatabaseTypeData type;
        ASSERT_TRUE(ReadDatabaseTypeData(stream, type));
        ASSERT_EQ(type.records.size(), 1u);
        EXPECT_EQ(type.records.Texts(0),
                  std::vector<std::string>({version < 125 ? current : legacy, "plain"}));
    }
}

TEST_F(DatabaseSaveTest, CountsTheBytesCannotHoldAreRefused) {
    // The cases are: a million codes after the head; one number code and a million records, each
    // needing four bytes; 10,001 records with no fields, one past the cap; and two records of one
    // number where only one number follows.
    const SaveBytes damaged[] = {
        SaveBytes().I32(-2).I32(0).I32(1000000),
        SaveBytes().I32(1).I32(1000).I32(1000000),
        SaveBytes().I32(0).I32(10001),
        SaveBytes().I32(1).I32(1000).I32(2).I32(5),
    };
    for (const SaveBytes& bytes : damaged) {
        SaveStream stream = ReadingStream(bytes.bytes);
        DatabaseTypeData type;
        EXPECT_FALSE(ReadDatabaseTypeData(stream, type));
        EXPECT_TRUE(stream.underrun);
    }
    // Records without fields: up to 10,000 are read.
    SaveStream fieldless = ReadingStream(SaveBytes().I32(0).I32(10000).bytes);
    DatabaseTypeData type;
    EXPECT_TRUE(ReadDatabaseTypeData(fieldless, type));
    EXPECT_EQ(type.records.size(), 10000u);
}

// The game's Variable database has gained a fourth type and a third item in type 0 since the
// save was made with three types.
TEST_F(DatabaseSaveTest, ALoadedVariableDatabaseTakesWhatTheGameGainedSince) {
    Database game;
    AddType(game, {1, 2, 1}, 1, {0, 0, 9});
    AddType(game, {1}, 2);
    AddType(game, {2}, 1);
    AddType(game, {1, 1}, 3, {5, 6});
    writer::WriteDatabaseFiles(folder_.Path() / "Data", VariableDatabaseStem, game);
    VariableDatabaseLayout& layout = ctx().variableDatabaseLayout;
    layout.clear();
    // The layout mirrors the game data: each type's record count and its item kinds, found as code
    // / 1000.
    for (const DatabaseTypeData& type : game.types) {
        VariableTypeLayout& shape = layout.emplace_back();
        shape.recordCount = static_cast<int32_t>(type.records.size());
        for (int32_t code : type.itemCodes) {
            shape.itemKinds.push_back(code / 1000);
        }
    }
    // These are defaults for items a save lacks: 9 fills the third item of type 0, and 5 and 6
    // fill the items of type 3.
    layout[0].itemDefaults = {0, 0, 9};
    layout[3].itemDefaults = {5, 6};
    ctx().basicSettings.TextIsUtf8 = 1;

    Database saved;
    AddType(saved, {1, 2}, 1);
    AddType(saved, {1}, 2);
    AddType(saved, {2}, 1);
    SetRecord(saved, 0, 0, {4}, {"t"});
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](SaveStream& s) { WriteVariableDatabaseToSave(s, saved); });
    // The part starts with the 0x6F marker, followed by the first byte of the 32-bit type count,
    // 3.
    ASSERT_EQ(bytes[0], 0x6F);
    ASSERT_EQ(bytes[1], 3);

    Database read;
    SaveStream stream = ReadingStream(bytes);
    ASSERT_TRUE(ReadVariableDatabaseFromSave(stream, read));
    EXPECT_FALSE(stream.underrun);
    EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(read.types.size(), 4u);
    EXPECT_EQ(read.types[0].itemCodes, std::vector<int32_t>({1000, 2000, 1001}));
    // The saved 4 is kept, and the third item, gained since the save, takes its default 9.
    EXPECT_EQ(NumbersOf(read, 0, 0), std::vector<int32_t>({4, 9}));
    EXPECT_EQ(TextsOf(read, 0, 0), std::vector<std::string>({"t"}));
    EXPECT_EQ(read.types[3].records.size(), 1u) << "an appended type holds one record";
    EXPECT_EQ(read.types[3].itemCodes, std::vector<int32_t>({1000, 1001}));
    ASSERT_EQ(read.definitions.size(), 4u);
    EXPECT_EQ(read.definitions[1].dataNames, std::vector<std::string>({"data0", "data1"}));
}

TEST_F(DatabaseSaveTest, AnEmptyVariableDatabasePartIsTheMarkerAndACountOfZero) {
    Database empty;
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteVariableDatabaseToSave(s, empty); }),
              SaveBytes().U8(0x6F).I32(0).bytes);
    // The count is cut to two bytes, so the read must fail rather than take a count of zero.
    SaveStream truncated = ReadingStream(SaveBytes().U8(0x6F).I16(0).bytes);
    EXPECT_FALSE(ReadVariableDatabaseFromSave(truncated, empty));
    EXPECT_TRUE(truncated.underrun);
}

} // namespace
