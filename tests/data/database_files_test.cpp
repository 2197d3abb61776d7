/*
 * Tests loading a database from its paired files under the Data folder. The .dat file holds a
 * ten-byte header, a version byte, the types and their records, and an end byte. The .project file
 * holds each type's definition: names, memo, per-item settings and defaults. Files are either
 * hand-built int32 by int32 with ByteWriter, or produced by the writer with DatabaseFileOptions
 * that vary the header, encoding, version and end bytes and the type layout. LoadDatabaseFiles
 * returns 1 on success and 0 when the version byte is bad or the contents are damaged; damage
 * shows one recorded message box. A missing file or a failed check ends the process with code 1.
 * The later tests cover LoadDatabases and the name index.
 */
#include "data/database_access.h"
#include "data/database_files.h"
#include "data/database_test_types.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"
#include "writer/byte_writer.h"
#include "writer/database_writer.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using writer::ByteWriter;
using writer::DatabaseFileOptions;

// The stem is relative to DataFolder; the loader appends .dat and .project to it.
constexpr const char* kStem = "BasicData/DataBase";

// The ten header bytes of a plain, unseeded file.
void PlainHeader(ByteWriter& file, bool utf8 = true) {
    // Bytes 1, 4, 5, 7 and 8 are the plain letters whose presence the scrambling test relies on.
    // The seed positions stay 0, and byte 6 follows the utf8 flag.
    const uint8_t header[10] = {0,   'Z', 0, 0, 'E', 'F', static_cast<uint8_t>(utf8 ? 'U' : 0),
                                'T', 'M', 0};
    file.Bytes(header);
}

class DatabaseFilesTest : public DatabaseTest {
protected:
    std::filesystem::path DataFolder() const { return folder_.Path() / "Data"; }

    // Writes raw bytes as stem plus extension under the Data folder, so hand-built and
    // writer-built files sit where Load looks.
    void WriteFile(const std::string& stem, const char* extension, const Bytes& bytes) {
        writer::WriteFileBytes(DataFolder() / (stem + extension), bytes);
    }
    void WriteDatabase(const std::string& stem, const Database& database,
                       const DatabaseFileOptions& options = {}) {
        writer::WriteDatabaseFiles(DataFolder(), stem, database, options);
    }
    // Returns what LoadDatabaseFiles returns: 1 when both files were read, 0 otherwise.
    int32_t Load(Database& database) { return LoadDatabaseFiles(database, kStem); }

    // A .project file that holds no definitions.
    void WriteEmptyProject() { WriteFile(kStem, ".project", Bytes{0, 0, 0, 0}); }

    // True only when exactly one box was shown: captioned MsgBox, naming the stem on its own line
    // and saying the file may be damaged.
    bool ShowedDamagedBox() const {
        return boxes_.size() == 1 && boxes_[0].caption == "MsgBox" &&
               boxes_[0].text.find(std::string("\n") + kStem + "\n") != std::string::npos &&
               boxes_[0].text.find("may be damaged") != std::string::npos;
    }
};

// A database of two types with every kind of field, values at the edges of their ranges.
Database SampleDatabase() {
    Database database;
    // Item kinds number, text, number; 3 records; and the defaults 10, 0 and -20.
    AddType(database, {1, 2, 1}, 3, {10, 0, -20});
    database.types[0].dataIdMode = 20001;
    SetRecord(database, 0, 0, {5, -1}, {"abc"});
    SetRecord(database, 0, 1, {INT32_MAX, INT32_MIN}, {"line\r\nbreak, \"quoted\""});
    SetRecord(database, 0, 2, {0, 0}, {""});
    AddType(database, {2, 2}, 1);
    database.types[1].formatCode = -1;
    SetRecord(database, 1, 0, {}, {"x", "y"});

    DatabaseTypeDefinition& definition = database.definitions[0];
    definition.typeName = "Weapons";
    definition.memo = "memo\r\nlines";
    definition.dataNames = {"Sword", "Axe", ""};
    // Index 99 is written so the round trip covers the far end of the setting bytes.
    definition.itemSettingBytes[0] = 7;
    definition.itemSettingBytes[99] = 255;
    definition.itemSettingTexts = {"s0", "", "s2"};
    // Each per-item list has one entry per item, including empty ones, so their positions must
    // survive the round trip.
    definition.itemTextLists = {{"a", "b"}, {}, {"c"}};
    definition.itemNumberLists = {{1, -2}, {}, {INT32_MIN}};
    return database;
}

TEST_F(DatabaseFilesTest, HandBuiltFilesLoadFieldByField) {
    ByteWriter dat;
    PlainHeader(dat);
    // Version byte, followed by the type count 2.
    dat.Byte(0xC1);
    dat.Int32(2);
    // Type 0: format code -2, mode 7, items number, text, number, two records.
    for (int32_t value : {-2, 7, 3, 1000, 2000, 1001, 2}) {
        dat.Int32(value);
    }
    // Records hold their number fields first and then their texts, whatever the item order. The
    // two number items (codes 1000 and 1001) get 5 and -7, then the text item (code 2000) gets
    // "abc".
    dat.Int32(5);
    dat.Int32(-7);
    dat.Text("abc");
    dat.Int32(INT32_MAX);
    dat.Int32(INT32_MIN);
    dat.Text("");
    // Type 1 in the older layout: one text item, one record.
    dat.Int32(1);
    dat.Int32(2000);
    dat.Int32(1);
    dat.Text("x");
    // The end byte here differs from the version byte 0xC1, and the file still loads.
    dat.Byte(0xC2);
    WriteFile(kStem, ".dat", dat.Data());

    ByteWriter project;
    // Definition count, then for each definition its type name, item names, data names and memo,
    // each list preceded by its count.
    project.Int32(2);
    project.Text("Weapons");
    project.Int32(3);
    for (const char* name : {"Power", "Name", "Weight"}) {
        project.Text(name);
    }
    project.Int32(2);
    project.Text("Sword");
    project.Text("Axe");
    project.Text("memo");
    // Setting byte count, then the raw bytes.
    project.Int32(3);
    for (uint8_t b : {1, 2, 3}) {
        project.Byte(b);
    }
    project.Int32(1);
    project.Text("set");
    // Text lists: the list count (2), then each list's length and texts, giving {"p","q"} and an
    // empty list.
    project.Int32(2);
    project.Int32(2);
    project.Text("p");
    project.Text("q");
    project.Int32(0);
    // Number lists: the count (1), then the list {4,5} as its length followed by its values.
    project.Int32(1);
    project.Int32(2);
    project.Int32(4);
    project.Int32(5);
    // Item defaults: the count, then one value per item.
    project.Int32(3);
    for (int32_t value : {10, 20, 30}) {
        project.Int32(value);
    }
    project.Text("Misc");
    project.Int32(1);
    project.Text("Label");
    project.Int32(1);
    project.Text("only");
    project.Text("");
    // Five zero counts: setting bytes, setting texts, text lists, number lists and defaults of the
    // second type.
    for (int i = 0; i < 5; ++i) {
        project.Int32(0);
    }
    WriteFile(kStem, ".project", project.Data());

    Database database;
    ASSERT_EQ(Load(database), 1);
    // The loader records the version byte it read in the context.
    EXPECT_EQ(ctx().DatabaseFileVersion, 0xC1);
    ASSERT_EQ(database.types.size(), 2u);
    const DatabaseTypeData& weapons = database.types[0];
    EXPECT_EQ(weapons.formatCode, -2);
    EXPECT_EQ(weapons.dataIdMode, 7);
    EXPECT_EQ(weapons.itemCodes, (std::vector<int32_t>{1000, 2000, 1001}));
    ASSERT_EQ(weapons.records.size(), 2u);
    EXPECT_EQ(NumbersOf(database, 0, 0), (std::vector<int32_t>{5, -7}));
    EXPECT_EQ(TextsOf(database, 0, 0), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(NumbersOf(database, 0, 1), (std::vector<int32_t>{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(TextsOf(database, 0, 1), (std::vector<std::string>{""}));
    const DatabaseTypeData& misc = database.types[1];
    // The older-layout type has no format code or mode fields, so it reads as code -2 and mode 0.
    EXPECT_EQ(misc.formatCode, -2);
    EXPECT_EQ(misc.dataIdMode, 0);
    EXPECT_EQ(misc.itemCodes, (std::vector<int32_t>{2000}));
    ASSERT_EQ(misc.records.size(), 1u);
    EXPECT_TRUE(NumbersOf(database, 1, 0).empty());
    EXPECT_EQ(TextsOf(database, 1, 0), (std::vector<std::string>{"x"}));

    ASSERT_EQ(database.definitions.size(), 2u);
    const DatabaseTypeDefinition& definition = database.definitions[0];
    EXPECT_EQ(definition.typeName, "Weapons");
    EXPECT_EQ(definition.itemNames, (std::vector<std::string>{"Power", "Name", "Weight"}));
    EXPECT_EQ(definition.dataNames, (std::vector<std::string>{"Sword", "Axe"}));
    EXPECT_EQ(definition.memo, "memo");
    EXPECT_EQ(definition.itemSettingBytes[0], 1);
    EXPECT_EQ(definition.itemSettingBytes[2], 3);
    // Setting bytes past the three in the file read 0.
    EXPECT_EQ(definition.itemSettingBytes[3], 0);
    // The per-item lists have one entry per item name; the file fills them from the front.
    EXPECT_EQ(definition.itemSettingTexts, (std::vector<std::string>{"set", "", ""}));
    EXPECT_EQ(definition.itemTextLists,
              (std::vector<std::vector<std::string>>{{"p", "q"}, {}, {}}));
    EXPECT_EQ(definition.itemNumberLists, (std::vector<std::vector<int32_t>>{{4, 5}, {}, {}}));
    EXPECT_EQ(definition.itemDefaults, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(database.definitions[1].typeName, "Misc");
    EXPECT_EQ(database.definitions[1].dataNames, (std::vector<std::string>{"only"}));
    // The missing defaults are padded with 0, one per item.
    EXPECT_EQ(database.definitions[1].itemDefaults, (std::vector<int32_t>{0}));
    EXPECT_TRUE(boxes_.empty());
}

// The opening decides the layout. A positive value is the older layout's item count. -1 has no
// mode field. -2 or any lower code is followed by a mode.
TEST_F(DatabaseFilesTest, TypeRecordOpeningsChooseFormatCodeAndMode) {
    struct Case {
        std::vector<int32_t> opening; // the int32 fields before the item codes
        int32_t formatCode;
        int32_t mode;
    };
    const Case cases[] = {
        {{3}, -2, 0},     // the older layout: the item count itself
        {{-1, 3}, -1, 0}, // no mode field
        {{-2, 30002, 3}, -2, 30002},
        {{-5, 1, 3}, -5, 1}, // any code below -2 is kept and reads a mode
    };
    WriteEmptyProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening.front());
        ByteWriter dat;
        PlainHeader(dat);
        dat.Byte(0xC2);
        dat.Int32(1);
        // In every case the last opening value, 3, is the item count.
        for (int32_t value : c.opening) {
            dat.Int32(value);
        }
        // Items number, number, text: the record holds number, number, text.
        for (int32_t value : {1000, 1001, 2000, 1, 11, 22}) {
            dat.Int32(value);
        }
        dat.Text("t");
        dat.Byte(0xC2);
        WriteFile(kStem, ".dat", dat.Data());

        Database database;
        ASSERT_EQ(Load(database), 1);
        ASSERT_EQ(database.types.size(), 1u);
        EXPECT_EQ(database.types[0].formatCode, c.formatCode);
        EXPECT_EQ(database.types[0].dataIdMode, c.mode);
        ASSERT_EQ(database.types[0].records.size(), 1u);
        EXPECT_EQ(NumbersOf(database, 0, 0), (std::vector<int32_t>{11, 22}));
        EXPECT_EQ(TextsOf(database, 0, 0), (std::vector<std::string>{"t"}));
    }
}

// At version 0xC0 a definition ends after its memo. The per-item sections are filled with empty
// entries and zero defaults, one per item name.
TEST_F(DatabaseFilesTest, OldestVersionEndsEveryDefinitionAfterItsMemo) {
    ByteWriter dat;
    PlainHeader(dat);
    dat.Byte(0xC0);
    dat.Int32(0);
    // End byte after a type count of 0.
    dat.Byte(0xC0);
    WriteFile(kStem, ".dat", dat.Data());
    ByteWriter project;
    project.Int32(2);
    for (const char* name : {"First", "Second"}) {
        project.Text(name);
        project.Int32(2);
        project.Text("i0");
        project.Text("i1");
        project.Int32(1);
        project.Text("d0");
        project.Text(std::string(name) + " memo");
    }
    WriteFile(kStem, ".project", project.Data());

    Database database;
    ASSERT_EQ(Load(database), 1);
    EXPECT_EQ(ctx().DatabaseFileVersion, 0xC0);
    ASSERT_EQ(database.definitions.size(), 2u);
    for (const DatabaseTypeDefinition& definition : database.definitions) {
        EXPECT_EQ(definition.itemNames, (std::vector<std::string>{"i0", "i1"}));
        EXPECT_EQ(definition.dataNames, (std::vector<std::string>{"d0"}));
        EXPECT_EQ(definition.itemDefaults, (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(definition.itemSettingTexts.size(), 2u);
    }
    EXPECT_EQ(database.definitions[1].memo, "Second memo");
}

// Each option set is written by the writer, loaded, and must compare equal to the database it was
// built from after the adjustments below.
TEST_F(DatabaseFilesTest, EveryFormatBranchLoadsBackEqual) {
    struct Case {
        const char* name;
        DatabaseFileOptions options;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", {}});
    DatabaseFileOptions scrambled;
    // Seeds {17,0,201} with the second field false give the body that the case calls scrambled.
    scrambled.header = {{17, 0, 201}, false, true, -1};
    cases.push_back({"scrambled", scrambled});
    DatabaseFileOptions plainChecked;
    plainChecked.header = {{1, 2, 3}, true, true, -1};
    plainChecked.versionByte = 0xC1;
    plainChecked.endByte = 0xC0;
    cases.push_back({"plain with seeds", plainChecked});
    DatabaseFileOptions legacy = scrambled;
    legacy.header.utf8 = false;
    cases.push_back({"legacy code page", legacy});
    DatabaseFileOptions older;
    older.olderLayoutTypes = {0, 1};
    older.versionByte = 0xC0;
    cases.push_back({"older layout, oldest version", older});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database expected = SampleDatabase();
        // The legacy code page case puts non-ASCII text in a cell and a type name, proving those
        // texts are converted back to UTF-8 on load.
        if (!c.options.header.utf8) {
            SetTextCell(expected, 0, 0, 0, "日本語のテキスト");
            expected.definitions[0].typeName = "武器";
        }
        WriteDatabase(kStem, expected, c.options);
        // Types written in the older layout lose their format code and mode, so they are expected
        // to read as -2 and 0.
        if (c.options.olderLayoutTypes.contains(0)) {
            // Without a format code the type reads mode 0 and keeps the constructed code.
            for (DatabaseTypeData& typeData : expected.types) {
                typeData.formatCode = -2;
                typeData.dataIdMode = 0;
            }
        }
        // Version 0xC0 drops the per-item sections, so the expected definitions get zero setting
        // bytes and empty lists sized to their items.
        if (c.options.versionByte == 0xC0) {
            for (DatabaseTypeDefinition& definition : expected.definitions) {
                const size_t items = definition.itemNames.size();
                definition.itemSettingBytes = {};
                definition.itemSettingTexts.assign(items, "");
                definition.itemTextLists.assign(items, {});
                definition.itemNumberLists.assign(items, {});
                definition.itemDefaults.assign(items, 0);
            }
        }
        Database database;
        ASSERT_EQ(Load(database), 1);
        EXPECT_EQ(ctx().DatabaseFileVersion, c.options.versionByte);
        ExpectSameDatabase(database, expected);
    }
    EXPECT_TRUE(boxes_.empty());
}

// The file is scrambled. Writing back all but one plain letter must still leave the body
// descrambled, and the result must equal the original.
TEST_F(DatabaseFilesTest, AnyMissingPlainLetterMakesTheBodyDescrambled) {
    const Database expected = SampleDatabase();
    DatabaseFileOptions options;
    options.header = {{90, 91, 92}, false, true, -1};
    const Bytes scrambled = writer::WriteDatabaseDat(expected, options);
    WriteFile(kStem, ".project", writer::WriteDatabaseProject(expected));
    // Header offsets of the five plain letters, as in PlainHeader.
    const std::pair<size_t, char> letters[] = {{1, 'Z'}, {4, 'E'}, {5, 'F'}, {7, 'T'}, {8, 'M'}};
    for (size_t missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(missing);
        Bytes file = scrambled;
        for (size_t i = 0; i < 5; ++i) {
            if (i != missing) {
                file[letters[i].first] = static_cast<uint8_t>(letters[i].second);
            }
        }
        WriteFile(kStem, ".dat", file);
        Database database;
        ASSERT_EQ(Load(database), 1);
        ExpectSameDatabase(database, expected);
    }
}

TEST_F(DatabaseFilesTest, UnseededFileIsNeverCheckedWhateverByteTwoHolds) {
    const Database expected = SampleDatabase();
    Bytes file = writer::WriteDatabaseDat(expected);
    // Changing byte 2 of an unseeded file does not stop it loading.
    file[2] ^= 0x5A;
    WriteFile(kStem, ".dat", file);
    WriteFile(kStem, ".project", writer::WriteDatabaseProject(expected));
    Database database;
    EXPECT_EQ(Load(database), 1);
}

// In a death test the recorded boxes would be lost with the child: print them instead.
void BoxesToStandardError() {
    // The recorder prints each box's caption and text on separate lines, so EXPECT_EXIT can match
    // them.
    platform::SetMessageBoxRecorder([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    });
}

TEST_F(DatabaseFilesTest, FailedCheckMovesTheFileAsideAndEndsTheRun) {
    DatabaseFileOptions options;
    options.header = {{1, 2, 3}, true, true, -1};
    Bytes file = writer::WriteDatabaseDat(SampleDatabase(), options);
    // Flipping one bit of byte 2 makes the seeded check fail.
    file[2] ^= 1;
    WriteFile(kStem, ".dat", file);
    WriteEmptyProject();
    Database database;
    EXPECT_EXIT(Load(database), testing::ExitedWithCode(1), "");
    // The file is renamed with a .broken suffix before the process exits, so the parent test can
    // see the new name.
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "BasicData" / "DataBase.dat.broken"));
}

TEST_F(DatabaseFilesTest, MissingFilesEndTheRunNamingThePath) {
    BoxesToStandardError();
    Database database;
    // The message names the missing .dat first. Once that file exists, the missing .project is
    // named instead.
    EXPECT_EXIT(Load(database), testing::ExitedWithCode(1),
                "Read error.Failed to load a database file.*Data/BasicData/DataBase\\.dat");
    WriteFile(kStem, ".dat", writer::WriteDatabaseDat(SampleDatabase()));
    EXPECT_EXIT(Load(database), testing::ExitedWithCode(1),
                "Read error.*Data/BasicData/DataBase\\.project");
}

TEST_F(DatabaseFilesTest, BadVersionByteReadsNothingSilently) {
    Bytes file = writer::WriteDatabaseDat(SampleDatabase());
    // Offset 10 is the version byte right after the ten-byte header. 0xC3 is refused with no box
    // and nothing read.
    file[10] = 0xC3;
    WriteFile(kStem, ".dat", file);
    WriteFile(kStem, ".project", writer::WriteDatabaseProject(SampleDatabase()));
    Database database;
    EXPECT_EQ(Load(database), 0);
    EXPECT_TRUE(database.types.empty());
    EXPECT_TRUE(database.definitions.empty());
    EXPECT_EQ(ctx().DatabaseFileVersion, 0xC0);
    EXPECT_TRUE(boxes_.empty());
}

// A wrong end byte keeps the types already read but reads no definitions. It returns 0 and shows
// the damaged box.
TEST_F(DatabaseFilesTest, BadEndByteKeepsTheContentsAndShowsTheDamagedBox) {
    DatabaseFileOptions options;
    options.endByte = 0xC3;
    WriteDatabase(kStem, SampleDatabase(), options);
    Database database;
    EXPECT_EQ(Load(database), 0);
    EXPECT_TRUE(ShowedDamagedBox());
    EXPECT_EQ(database.types.size(), 2u);
    EXPECT_TRUE(database.definitions.empty());
}

// Damaged .dat bodies after the version byte; none may crash or allocate from its count.
TEST_F(DatabaseFilesTest, DamagedContentsAreReportedAsDamaged) {
    using Body = std::function<void(ByteWriter&)>;
    // One type with format code -2, mode 0 and two items: a number (code 1000) and a text (code
    // 2000).
    const Body typeWithItems = [](ByteWriter& w) {
        w.Int32(1);
        for (int32_t value : {-2, 0, 2, 1000, 2000}) {
            w.Int32(value);
        }
    };
    const std::pair<const char*, Body> cases[] = {
        {"huge type count", [](ByteWriter& w) { w.Int32(INT32_MAX); }},
        {"negative type count", [](ByteWriter& w) { w.Int32(-3); }},
        {"huge item count",
         [](ByteWriter& w) {
             w.Int32(1);
             w.Int32(-2);
             w.Int32(0);
             w.Int32(INT32_MAX);
         }},
        {"huge older item count",
         [](ByteWriter& w) {
             w.Int32(1);
             w.Int32(0x40000000);
         }},
        {"huge record count",
         [&](ByteWriter& w) {
             typeWithItems(w);
             w.Int32(INT32_MAX);
         }},
        {"negative record count",
         [&](ByteWriter& w) {
             typeWithItems(w);
             w.Int32(-1);
         }},
        {"fieldless records beyond 10,000",
         [](ByteWriter& w) {
             w.Int32(1);
             w.Int32(0);
             w.Int32(10001);
         }},
        {"fieldless records beyond the file's budget",
         [](ByteWriter& w) {
             w.Int32(11);
             for (int t = 0; t < 11; ++t) {
                 w.Int32(1);
                 w.Int32(5000); // an item code that takes no field
                 w.Int32(10000);
             }
             w.Byte(0xC2); // a complete file but for the budget
         }},
        // Padded, so that the record count itself fits.
        {"huge text length",
         [&](ByteWriter& w) {
             // Record count 1, number 3, then a text length of INT32_MAX followed by two padding
             // int32s.
             typeWithItems(w);
             w.Int32(1);
             w.Int32(3);
             w.Int32(INT32_MAX);
             w.Int32(0);
             w.Int32(0);
         }},
        {"text length 0",
         [&](ByteWriter& w) {
             typeWithItems(w);
             w.Int32(1);
             w.Int32(3);
             w.Int32(0);
             w.Int32(0);
             w.Int32(0);
         }},
        {"cut inside a record",
         [&](ByteWriter& w) {
             typeWithItems(w);
             w.Int32(2);
             w.Int32(3);
             w.Text("only one");
         }},
    };
    WriteEmptyProject();
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        boxes_.clear();
        ByteWriter dat;
        PlainHeader(dat);
        dat.Byte(0xC2);
        body(dat);
        WriteFile(kStem, ".dat", dat.Data());
        Database database;
        EXPECT_EQ(Load(database), 0);
        EXPECT_TRUE(ShowedDamagedBox());
        EXPECT_TRUE(database.definitions.empty());
    }
    // Files of 0, 5 and 10 bytes end inside the header or just before the version byte.
    for (size_t size : {0, 5, 10}) {
        SCOPED_TRACE(size);
        boxes_.clear();
        ByteWriter dat;
        PlainHeader(dat);
        Bytes file = dat.Take();
        file.resize(size);
        WriteFile(kStem, ".dat", file);
        Database database;
        EXPECT_EQ(Load(database), 0);
        EXPECT_TRUE(ShowedDamagedBox());
    }
}

// Exactly 10,000 fieldless records is still accepted.
TEST_F(DatabaseFilesTest, FieldlessRecordsUpToTheLimitLoad) {
    ByteWriter dat;
    PlainHeader(dat);
    dat.Byte(0xC2);
    dat.Int32(1);
    dat.Int32(0);
    dat.Int32(10000);
    dat.Byte(0xC2);
    WriteFile(kStem, ".dat", dat.Data());
    WriteEmptyProject();
    Database database;
    ASSERT_EQ(Load(database), 1);
    EXPECT_EQ(GetDataCount(database, 0), 10000);
}

TEST_F(DatabaseFilesTest, DamagedDefinitionsAreReportedAsDamaged) {
    using Body = std::function<void(ByteWriter&)>;
    const std::pair<const char*, Body> cases[] = {
        {"huge type count", [](ByteWriter& w) { w.Int32(INT32_MAX); }},
        // Padded, so that the type count itself fits.
        {"huge item-name count",
         [](ByteWriter& w) {
             w.Int32(1);
             w.Text("type");
             w.Int32(INT32_MAX);
             w.Bytes(Bytes(20, 0));
         }},
        {"huge text length",
         [](ByteWriter& w) {
             w.Int32(1);
             w.Int32(INT32_MAX);
             w.Bytes(Bytes(20, 0));
         }},
        {"huge per-item list",
         [](ByteWriter& w) {
             // Type name, no item names, no data names, empty memo and no settings; then 1 text
             // list whose length is INT32_MAX.
             w.Int32(1);
             w.Text("type");
             w.Int32(0);
             w.Int32(0);
             w.Text("");
             w.Int32(0);
             w.Int32(0);
             w.Int32(1);
             w.Int32(INT32_MAX);
         }},
        {"empty file", [](ByteWriter&) {}},
    };
    ByteWriter dat;
    PlainHeader(dat);
    dat.Byte(0xC2);
    dat.Int32(0);
    dat.Byte(0xC2);
    WriteFile(kStem, ".dat", dat.Data());
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        boxes_.clear();
        ByteWriter project;
        body(project);
        WriteFile(kStem, ".project", project.Data());
        Database database;
        EXPECT_EQ(Load(database), 0);
        EXPECT_TRUE(ShowedDamagedBox());
    }
}

TEST_F(DatabaseFilesTest, OverlongPerItemListsAreReadButNotStored) {
    ByteWriter dat;
    PlainHeader(dat);
    dat.Byte(0xC2);
    dat.Int32(0);
    dat.Byte(0xC2);
    WriteFile(kStem, ".dat", dat.Data());
    ByteWriter project;
    project.Int32(2);
    project.Text("long");
    project.Int32(1);
    project.Text("item");
    project.Int32(0);
    project.Text("");
    // Only the first 100 setting bytes are kept, so index 99 holds 99. The other 20 are still
    // consumed.
    project.Int32(120); // more setting bytes than a type can have
    for (int i = 0; i < 120; ++i) {
        project.Byte(static_cast<uint8_t>(i));
    }
    project.Int32(3); // three setting texts for one item
    for (const char* text : {"kept", "dropped", "dropped"}) {
        project.Text(text);
    }
    // Two text lists for one item: {"kept"}, then {"dropped"}.
    project.Int32(2);
    project.Int32(1);
    project.Text("kept");
    project.Int32(1);
    project.Text("dropped");
    // Two number lists, {1} and {2}, then four defaults, 5 to 8; only the first of each is kept.
    project.Int32(2);
    project.Int32(1);
    project.Int32(1);
    project.Int32(1);
    project.Int32(2);
    project.Int32(4);
    for (int32_t value : {5, 6, 7, 8}) {
        project.Int32(value);
    }
    // The next definition still starts where it should.
    project.Text("next");
    for (int i = 0; i < 2; ++i) {
        project.Int32(0);
    }
    project.Text("");
    for (int i = 0; i < 5; ++i) {
        project.Int32(0);
    }
    WriteFile(kStem, ".project", project.Data());

    Database database;
    ASSERT_EQ(Load(database), 1);
    ASSERT_EQ(database.definitions.size(), 2u);
    const DatabaseTypeDefinition& definition = database.definitions[0];
    EXPECT_EQ(definition.itemSettingBytes[99], 99);
    EXPECT_EQ(definition.itemSettingTexts, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(definition.itemTextLists, (std::vector<std::vector<std::string>>{{"kept"}}));
    EXPECT_EQ(definition.itemNumberLists, (std::vector<std::vector<int32_t>>{{1}}));
    EXPECT_EQ(definition.itemDefaults, (std::vector<int32_t>{5}));
    EXPECT_EQ(database.definitions[1].typeName, "next");
}

// The three databases of a small game: System types 0 to 3 (the sound lists 1 to 3 with volume
// and speed defaults 100), a User database, and a Variable database.
class LoadDatabasesTest : public DatabaseFilesTest {
protected:
    // System types get one text and three numbers, with defaults {0,100,100,0}. Type 0 gets 1
    // record and type t gets t records.
    void WriteSystemDatabase(int32_t typeCount) {
        Database system;
        for (int32_t type = 0; type < typeCount; ++type) {
            AddType(system, {2, 1, 1, 1}, type == 0 ? 1 : type, {0, 100, 100, 0});
        }
        WriteDatabase(SystemDatabaseStem, system);
    }
    void WriteUserAndVariableDatabases() {
        Database user;
        AddType(user, {2}, 2);
        WriteDatabase(UserDatabaseStem, user);
        Database variable;
        // Variable types with 4, 0 and 2 records; their kinds and defaults are expected in the
        // context's layout after loading.
        AddType(variable, {1, 2, 1}, 4, {7, 0, 9});
        AddType(variable, {2, 1}, 0, {0, -3});
        AddType(variable, {1}, 2, {55});
        // The last type has no definition: its layout takes default values of 0.
        variable.definitions.pop_back();
        WriteDatabase(VariableDatabaseStem, variable);
    }
};

TEST_F(LoadDatabasesTest, LoadsAllThreeWithSpareSoundRecordsAndTheVariableLayout) {
    WriteSystemDatabase(4);
    WriteUserAndVariableDatabases();
    LoadDatabases(false);
    const Context& context = ctx();
    EXPECT_EQ(context.SystemDatabase.DatabaseKind, SystemDatabaseKind);
    EXPECT_EQ(context.UserDatabase.DatabaseKind, UserDatabaseKind);
    EXPECT_EQ(context.VariableDatabase.DatabaseKind, VariableDatabaseKind);
    EXPECT_EQ(GetDataCount(context.SystemDatabase, 0), 1);
    // Sound-list types 1 to 3 gain 10 records each, so type t has t+10. The last spare record
    // holds the defaults 100, 100 and 0 with an empty text, and the data name list grows to match.
    for (int32_t type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(GetDataCount(context.SystemDatabase, type), type + 10);
        const RecordCopy spare = CopyOfRecord(context.SystemDatabase, static_cast<size_t>(type),
                                              static_cast<size_t>(type + 9));
        EXPECT_EQ(spare.numbers, (std::vector<int32_t>{100, 100, 0}));
        EXPECT_EQ(spare.texts, (std::vector<std::string>{""}));
        EXPECT_EQ(context.SystemDatabase.definitions[static_cast<size_t>(type)].dataNames.size(),
                  static_cast<size_t>(type + 10));
    }
    EXPECT_EQ(GetDataCount(context.UserDatabase, 0), 2);
    EXPECT_EQ(Reports(), 0u);

    const VariableDatabaseLayout& layout = context.variableDatabaseLayout;
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].recordCount, 4);
    EXPECT_EQ(layout[0].itemKinds, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(layout[0].itemDefaults, (std::vector<int32_t>{7, 0, 9}));
    // A type with no records still gets its layout entry.
    EXPECT_EQ(layout[1].recordCount, 0);
    EXPECT_EQ(layout[1].itemKinds, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(layout[1].itemDefaults, (std::vector<int32_t>{0, -3}));
    EXPECT_EQ(layout[2].itemKinds, (std::vector<int32_t>{1}));
    EXPECT_EQ(layout[2].itemDefaults, (std::vector<int32_t>{0}));
}

TEST_F(LoadDatabasesTest, MissingSoundListsAreReportedWithoutRaisingTheReadFlag) {
    WriteSystemDatabase(2);
    WriteUserAndVariableDatabases();
    LoadDatabases(false);
    // Type 1 still gains its 10 spare records. The two missing types each add one report, while
    // DatabaseReadErrorFlag stays 0.
    EXPECT_EQ(GetDataCount(ctx().SystemDatabase, 1), 11);
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("Type 2 does not exist in this DB"));
    EXPECT_TRUE(LogHolds("Type 3 does not exist in this DB"));
    EXPECT_EQ(ctx().DatabaseReadErrorFlag, 0);
}

TEST_F(LoadDatabasesTest, SoundListSizesLeaveOutTheSpareRecords) {
    WriteSystemDatabase(2);
    WriteUserAndVariableDatabases();
    LoadDatabases(false);
    // The cursors are set to 4 so that their reset to 0 can be seen.
    ctx().spareSoundCursors.fill(4);
    RememberSoundListSizes();
    const SoundState& sound = ctx();
    // With two System types, list 0 comes to 1 and every other list to -11.
    EXPECT_EQ(sound.SoundListSizes[0], 1);
    for (size_t list = 1; list < sound.SoundListSizes.size(); ++list) {
        EXPECT_EQ(sound.SoundListSizes[list], -11);
    }
    // The next play by file name takes the first spare entry of each list.
    for (int32_t cursor : sound.spareSoundCursors) {
        EXPECT_EQ(cursor, 0);
    }
}

TEST_F(LoadDatabasesTest, KeepingTheVariableDatabaseLeavesItAndItsLayout) {
    WriteSystemDatabase(4);
    WriteUserAndVariableDatabases();
    // A Variable database and layout that differ from the files on disk. LoadDatabases(true) must
    // leave both as they are while still loading System with its spare records.
    AddType(ctx().VariableDatabase, {1}, 1);
    ctx().variableDatabaseLayout.resize(5);
    LoadDatabases(true);
    EXPECT_EQ(ctx().VariableDatabase.types.size(), 1u);
    EXPECT_EQ(ctx().variableDatabaseLayout.size(), 5u);
    EXPECT_EQ(GetDataCount(ctx().SystemDatabase, 3), 13);
}

TEST_F(DatabaseTest, NameIndexesMapNamesToTheLowestNumberAndLinkTheDatabases) {
    Database& user = ctx().UserDatabase;
    user.DatabaseKind = UserDatabaseKind;
    // Duplicate names "a" and "x" map to their lowest numbers, 0 in both cases.
    AddType(user, {1, 2, 1}, 4);
    AddType(user, {2}, 1);
    user.definitions[0].dataNames = {"a", "b", "a", "c"};
    user.definitions[0].itemNames = {"x", "y", "x"};
    user.definitions[1].typeName = "type0";
    // Data beyond the name list index as the missing-name text.
    user.definitions[1].dataNames.clear();
    AddType(ctx().VariableDatabase, {1}, 2);
    IndexDatabaseNames();

    for (Database* database :
         {&ctx().SystemDatabase, &ctx().UserDatabase, &ctx().VariableDatabase}) {
        // After indexing, each of the three databases links to all three.
        EXPECT_EQ(database->systemDatabaseLink, &ctx().SystemDatabase);
        EXPECT_EQ(database->userDatabaseLink, &ctx().UserDatabase);
        EXPECT_EQ(database->variableDatabaseLink, &ctx().VariableDatabase);
    }
    const DatabaseNameIndex& index = ctx().databaseNameIndex[UserNameIndex];
    EXPECT_EQ(index.typeNumbers.at("type0"), 0);
    EXPECT_EQ(index.dataNumbers[0].at("a"), 0);
    EXPECT_EQ(index.dataNumbers[0].at("c"), 3);
    EXPECT_EQ(index.itemNumbers[0].at("x"), 0);
    EXPECT_EQ(index.itemNumbers[0].at("y"), 1);
    // Data 0 of type 1 has no name and is indexed under the missing-name text.
    EXPECT_EQ(index.dataNumbers[1].at("X NoData"), 0);
    EXPECT_EQ(ctx().databaseNameIndex[VariableNameIndex].dataNumbers[0].at("data1"), 1);
    // The System database here has no types, so its index stays empty.
    EXPECT_TRUE(ctx().databaseNameIndex[SystemNameIndex].typeNumbers.empty());
}

TEST_F(DatabaseTest, ShiftingTheNameIndexFollowsInsertedAndRemovedRecords) {
    AddType(ctx().VariableDatabase, {1}, 10);
    IndexDatabaseNames();
    const auto& numbers = ctx().databaseNameIndex[VariableNameIndex].dataNumbers[0];

    // A shift of -2 at 5 marks data5 and data6 as -1, moves data7 and later entries down by 2, and
    // leaves earlier entries alone.
    ShiftDatabaseNameIndex(VariableNameIndex, 0, 5, -2);
    EXPECT_EQ(numbers.at("data4"), 4);
    EXPECT_EQ(numbers.at("data5"), -1);
    EXPECT_EQ(numbers.at("data6"), -1);
    EXPECT_EQ(numbers.at("data7"), 5);
    EXPECT_EQ(numbers.at("data9"), 7);

    // A shift of +3 at 2 moves data4 from 4 to 7. Entries already at -1 stay -1, and data1, below
    // the start, is unchanged.
    ShiftDatabaseNameIndex(VariableNameIndex, 0, 2, 3);
    EXPECT_EQ(numbers.at("data1"), 1);
    EXPECT_EQ(numbers.at("data4"), 7);
    EXPECT_EQ(numbers.at("data5"), -1);

    // Out-of-range database and type numbers change nothing.
    ShiftDatabaseNameIndex(3, 0, 0, 1);
    ShiftDatabaseNameIndex(VariableNameIndex, 1, 0, 1);
    EXPECT_EQ(numbers.at("data1"), 1);
}

TEST_F(DatabaseTest, DemoGameDatabasesLoadWithTheStartPlace) {
    const std::filesystem::path game = folder_.Path() / "demo";
    // Single quotes keep a path with spaces as one argument, and the tool's standard error is
    // discarded.
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The game folder needs its trailing slash.
    ctx().shell.ExecutableFolder = game.string() + "/";
    LoadDatabases(false);
    IndexDatabaseNames();

    const Database& system = ctx().SystemDatabase;
    EXPECT_EQ(GetDatabaseText(system, 0, 0, 0), "MapData/Map001.mps");
    EXPECT_EQ(GetTypeName(system, 7), "Places");
    // The demo with its title starts on the title's map.
    EXPECT_EQ(GetDatabaseNumber(system, 7, 0, 0), 2);
    EXPECT_EQ(GetDatabaseNumber(system, 7, 0, 1), 10);
    EXPECT_EQ(GetDatabaseNumber(system, 7, 0, 2), 8);
    // The music list: the field's theme, the title's and the cave's song, then the 10 spare
    // entries that loading appends.
    EXPECT_EQ(GetDataCount(system, 1), 13);
    EXPECT_EQ(GetDatabaseText(system, 1, 0, 0), "BGM/Theme.ogg");
    EXPECT_EQ(GetDatabaseText(system, 1, 2, 0), "BGM/Cave.mid");
    EXPECT_EQ(GetDatabaseText(ctx().UserDatabase, 0, 1, 0), "Ether");
    EXPECT_EQ(ctx().databaseNameIndex[UserNameIndex].dataNumbers[0].at("Ether"), 1);
    // Loading the demo game reports no boxes and leaves the read error flag at 0.
    EXPECT_EQ(GetDatabaseNumber(ctx().VariableDatabase, 0, 5, 1), 1);
    EXPECT_EQ(ctx().variableDatabaseLayout.size(), 1u);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ctx().DatabaseReadErrorFlag, 0);
}

} // namespace
