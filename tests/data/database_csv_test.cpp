/*
 * Tests how one type of the context's Variable database is written to CSV and read back.
 * BuildDatabaseCsv renders a header line of quoted item names and one line per record.
 * ExportDatabaseCsv writes that text to a file under the test folder. ParseDatabaseCsv reads text
 * in two passes: with store false it only counts rows, with store true it also writes them. The
 * fixture's Import helper runs the passes the way a caller must, enlarging the type between them.
 * ImportDatabaseCsv adds the file read and logs a report when the read fails.
 */
#include "data/database_access.h"
#include "data/database_csv.h"
#include "data/database_test_types.h"
#include "shell/text_conversion.h"

#include <gtest/gtest.h>

namespace {

// Leading bytes of every text that BuildDatabaseCsv returns, written before the header line.
constexpr const char* kSignature = "\xEF\xBB\xBF";

// Type 0 of the Variable database: items number, text, number named N1, T, N2.
class DatabaseCsvTest : public DatabaseTest {
protected:
    // Type 0 gets item kinds number, text, number and one record, so every test starts from a
    // single stored row.
    void SetUp() override {
        DatabaseTest::SetUp();
        AddType(database(), {1, 2, 1}, 1);
        database().definitions[0].itemNames = {"N1", "T", "N2"};
        // Numbers fill the number items in order and texts fill the text items, so this record
        // exports as 5,"abc",-1.
        SetRecord(database(), 0, 0, {5, -1}, {"abc"});
    }
    // Every helper and test goes through this accessor, so they all act on the context's Variable
    // database.
    static Database& database() { return ctx().VariableDatabase; }

    // Both passes as the CSV command makes them: count, size the type, then store.
    int32_t Import(const std::string& csv, int32_t first = 0, int32_t count = 100) {
        // The counting pass writes nothing, so the result can be larger than the type's record
        // count.
        const int32_t rows = ParseDatabaseCsv(database(), csv, 0, first, count, false);
        // Growing the type before the storing pass keeps the second pass inside the records. For
        // example, first 0 and 2 rows over a type of 1 record set the count to 2.
        if (first + rows >= GetDataCount(database(), 0)) {
            SetDataCount(database(), 0, first + rows);
        }
        // Returns the storing pass's own count, which the tests compare with the expected rows.
        return ParseDatabaseCsv(database(), csv, 0, first, count, true);
    }
    // Each name is quoted and followed by a comma, and the line ends in CRLF, matching what
    // BuildDatabaseCsv writes for the fixture's three items.
    static std::string Header() { return std::string(kSignature) + "\"N1\",\"T\",\"N2\",\r\n"; }
    static RecordCopy Row(size_t data) { return CopyOfRecord(database(), 0, data); }
};

// The built text and the exported file must hold the same bytes. The relative file name lands in
// the test folder.
TEST_F(DatabaseCsvTest, ExportsTheExampleByteForByte) {
    EXPECT_EQ(BuildDatabaseCsv(database(), 0, 0, 1),
              "\xEF\xBB\xBF\"N1\",\"T\",\"N2\",\r\n5,\"abc\",-1,\r\n");
    ASSERT_TRUE(ExportDatabaseCsv(database(), "table.csv", 0, 0, 1));
    EXPECT_EQ(ReadTextFile(folder_.Path() / "table.csv"),
              "\xEF\xBB\xBF\"N1\",\"T\",\"N2\",\r\n5,\"abc\",-1,\r\n");
}

// Item code 3000 is neither the number kind nor the text kind used elsewhere here. Its name still
// joins the header, but the row gets no field for it.
TEST_F(DatabaseCsvTest, TextsAreWrittenUnchangedAndOtherItemKindsLeftOut) {
    database().types[0].itemCodes.push_back(3000);
    database().definitions[0].itemNames.push_back("other");
    SetTextCell(database(), 0, 0, 0, "say \"hi\",\r\nbye");
    // The header is rebuilt without its CRLF so the extra "other" name can be appended before the
    // line end. The quotes, comma and CRLF inside the text are written as they are, without
    // doubling or escaping.
    EXPECT_EQ(BuildDatabaseCsv(database(), 0, 0, 1), Header().substr(0, Header().size() - 2) +
                                                         "\"other\",\r\n" +
                                                         "5,\"say \"hi\",\r\nbye\",-1,\r\n");
}

// With 1 stored record and a count of 3, rows 1 and 2 take the number items' itemDefaults (7 and
// 8) and an empty text.
TEST_F(DatabaseCsvTest, RowsPastTheRecordsHoldTheReadersSubstitutes) {
    database().definitions[0].itemDefaults = {7, 0, 8};
    EXPECT_EQ(BuildDatabaseCsv(database(), 0, 0, 3),
              Header() + "5,\"abc\",-1,\r\n" + "7,\"\",8,\r\n7,\"\",8,\r\n");
    // A missing type has no items.
    EXPECT_EQ(BuildDatabaseCsv(database(), 4, 0, 2), std::string(kSignature) + "\r\n\r\n\r\n");
    // A count of 0 yields the header alone.
    EXPECT_EQ(BuildDatabaseCsv(database(), 0, 0, 0), Header());
}

// Records 1 and 2 hold the extreme numbers, a comma with a line break, and non-ASCII text, so the
// round trip covers quoting and encoding.
TEST_F(DatabaseCsvTest, ExportedFilesImportBackToTheSameRecords) {
    SetDataCount(database(), 0, 3);
    SetRecord(database(), 0, 1, {INT32_MAX, INT32_MIN}, {"comma, and\r\nline"});
    SetRecord(database(), 0, 2, {0, 42}, {"日本語"});
    // Snapshot taken before the import, so each row can be compared with what was exported.
    const Database exported = database();
    // Export fails while the out folder is missing. The test then creates the folder and exports
    // again.
    EXPECT_FALSE(ExportDatabaseCsv(database(), "out/table.csv", 0, 0, 3));
    std::filesystem::create_directory(folder_.Path() / "out");
    ASSERT_TRUE(ExportDatabaseCsv(database(), "out/table.csv", 0, 0, 3));

    // The counting pass still returns 3 with the type emptied, because it writes nothing.
    SetDataCount(database(), 0, 0);
    EXPECT_EQ(ImportDatabaseCsv(database(), "out/table.csv", 0, 0, 3, false), 3);
    // The type is sized back to 3 before storing, as a caller must do between the passes.
    SetDataCount(database(), 0, 3);
    EXPECT_EQ(ImportDatabaseCsv(database(), "out/table.csv", 0, 0, 3, true), 3);
    EXPECT_EQ(database().types[0].records.size(), 3u);
    for (size_t data = 0; data < 3; ++data) {
        EXPECT_EQ(Row(data).numbers, NumbersOf(exported, 0, data));
        EXPECT_EQ(Row(data).texts, TextsOf(exported, 0, data));
    }
    // A clean round trip logs no report.
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(DatabaseCsvTest, QuotedFieldsKeepCommasDoubledQuotesAndLineBreaks) {
    // A doubled quote inside quotes becomes one quote. A bare line feed inside a quoted field is
    // stored as CRLF, so "a,b\nc" becomes "a,b\r\nc".
    EXPECT_EQ(Import(Header() + "1,\"\"\"\",2,\r\n3,\"a,b\nc\",4,\r\n"), 2);
    EXPECT_EQ(Row(0).texts[0], "\"");
    EXPECT_EQ(Row(1).texts[0], "a,b\r\nc");
    EXPECT_EQ(Row(1).numbers, (std::vector<int32_t>{3, 4}));
}

TEST_F(DatabaseCsvTest, NumbersReadLikeDecimalIntegers) {
    // Leading spaces and a sign are read, and parsing stops at the first non-digit. Non-numeric or
    // empty input gives 0, quotes around digits are dropped, and values past the int32 range clamp
    // to INT32_MAX or INT32_MIN.
    const std::pair<std::string, int32_t> cases[] = {
        {"  -12x", -12},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"\"9\"", 9},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Import(Header() + field + ",\"t\",1,\r\n"), 1);
        EXPECT_EQ(Row(0).numbers[0], value);
    }
}

TEST_F(DatabaseCsvTest, LastLineWithoutLineFeed) {
    // An unquoted last field is not stored, but its line counts.
    SetRecord(database(), 0, 0, {5, -1}, {"abc"});
    const std::string unquoted = Header() + "1,\"a\",2,\r\n3";
    EXPECT_EQ(ParseDatabaseCsv(database(), unquoted, 0, 0, 100, true), 2);
    // The counting pass does not count it.
    EXPECT_EQ(ParseDatabaseCsv(database(), unquoted, 0, 0, 100, false), 1);
    EXPECT_EQ(Row(0).numbers[0], 1);

    // A quoted last field is stored, but its line does not count.
    SetDataCount(database(), 0, 2);
    const std::string quoted = Header() + "1,\"a\",2,\r\n\"9\"";
    EXPECT_EQ(ParseDatabaseCsv(database(), quoted, 0, 0, 100, false), 1);
    EXPECT_EQ(ParseDatabaseCsv(database(), quoted, 0, 0, 100, true), 1);
    EXPECT_EQ(Row(1).numbers[0], 9);
    // A comma leaves the item index above 0: the line counts in both passes.
    const std::string comma = Header() + "1,\"a\",2,\r\n4,";
    EXPECT_EQ(ParseDatabaseCsv(database(), comma, 0, 0, 100, false), 2);
    EXPECT_EQ(ParseDatabaseCsv(database(), comma, 0, 0, 100, true), 2);
}

// The count caps the rows read. A count of 0 or below still reads one row.
TEST_F(DatabaseCsvTest, CountLimitsTheRowsAndZeroStillReadsOne) {
    const std::string csv = Header() + "1,\"a\",2,\r\n3,\"b\",4,\r\n5,\"c\",6,\r\n";
    SetDataCount(database(), 0, 3);
    EXPECT_EQ(ParseDatabaseCsv(database(), csv, 0, 0, 2, true), 2);
    // Row 2 keeps the zeros that SetDataCount gave it, because the count of 2 stops before the
    // third CSV row.
    EXPECT_EQ(Row(2).numbers, (std::vector<int32_t>{0, 0}));
    // With first 1, the first CSV row (1,"a",2) goes into record 1.
    EXPECT_EQ(ParseDatabaseCsv(database(), csv, 0, 1, 0, true), 1);
    EXPECT_EQ(Row(1).numbers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ParseDatabaseCsv(database(), csv, 0, 0, -5, false), 1);
}

// The first line is skipped as the header whatever it holds, so none of these texts reaches a full
// row. Record 0 stays as the fixture left it.
TEST_F(DatabaseCsvTest, TextsWithoutRowsGiveNoRows) {
    const std::string cases[] = {"", kSignature, Header(), "no line feed at all", "\n"};
    for (const std::string& csv : cases) {
        SCOPED_TRACE(csv);
        EXPECT_EQ(ParseDatabaseCsv(database(), csv, 0, 0, 10, false), 0);
        EXPECT_EQ(ParseDatabaseCsv(database(), csv, 0, 0, 10, true), 0);
    }
    EXPECT_EQ(Row(0).numbers, (std::vector<int32_t>{5, -1}));
}

TEST_F(DatabaseCsvTest, SurplusFieldsAreSkippedAndQuotesInsideUnquotedFieldsIgnored) {
    // Fields past the type's items (3,"x",4) are skipped. In an unquoted field a quote is ignored
    // and the number is read from the start, so 5a"b" gives 5. Text after a closing quote is
    // dropped, so "c"junk gives c.
    EXPECT_EQ(Import(Header() + "1,\"a\",2,3,\"x\",4,\r\n5a\"b\",\"c\"junk,6\"\",\r\n"), 2);
    EXPECT_EQ(Row(0).numbers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Row(0).texts[0], "a");
    EXPECT_EQ(Row(1).numbers, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Row(1).texts[0], "c");
}

TEST_F(DatabaseCsvTest, LegacyCodePageTextsAreConvertedAndAsciiIsTakenAsUtf8) {
    // Builds the same CSV in the named locale's code page, so the bytes are not valid UTF-8.
    const std::string legacy =
        std::string(Utf8ToLocaleText("\"名前\",\r\n1,\"日本語\",2,\r\n", "jpn_jpn.932"));
    ASSERT_FALSE(IsValidUtf8(legacy.c_str()));
    // Non-UTF-8 input is converted back to UTF-8 on import.
    EXPECT_EQ(Import(legacy), 1);
    EXPECT_EQ(Row(0).texts[0], "日本語");
    // Plain ASCII is taken as UTF-8 unchanged. Line ends of a lone LF are accepted, and a header
    // holding a single name still counts as the header line.
    EXPECT_EQ(Import("\"N1\"\n7,\"plain\",8,\n"), 1);
    EXPECT_EQ(Row(0).texts[0], "plain");
    EXPECT_EQ(Row(0).numbers, (std::vector<int32_t>{7, 8}));
}

TEST_F(DatabaseCsvTest, FormattingBlocksAreCopiedWhole) {
    // A block whose bytes hold a comma, a quote and a line feed stays in its field.
    const std::string block = std::string("\x01\x04,\"\n", 5);
    // A 0x01 byte followed by a length byte starts a block. The block's bytes are copied without
    // being read as comma, quote or line end, both inside quotes and in an unquoted field.
    EXPECT_EQ(Import(Header() + "1,\"a" + block + "b\",2,\r\n3," + block + "c,4,\r\n"), 2);
    EXPECT_EQ(Row(0).texts[0], "a" + block + "b");
    EXPECT_EQ(Row(1).texts[0], block + "c");
    // A length byte above 0x7F does not start a block.
    EXPECT_EQ(Import(Header() + "1,\"\x01\x90\",2,\r\n"), 1);
    EXPECT_EQ(Row(0).texts[0], "\x01\x90");
    // A block that runs past the end stops there.
    EXPECT_EQ(ParseDatabaseCsv(database(), Header() + "1,\"\x01\x7F", 0, 0, 5, true), 1);
}

// Malformed files, more rows than the caller sized the type for and huge first numbers: every
// write stays inside the type's records and lists.
TEST_F(DatabaseCsvTest, MalformedFilesNeverWriteOutsideTheType) {
    // 50 rows of 7 fields each: more rows than the single record and more fields than the three
    // items.
    std::string manyRows = Header();
    for (int i = 0; i < 50; ++i) {
        manyRows += "1,\"row\",2,3,4,5,\"6\",\r\n";
    }
    const std::string cases[] = {
        manyRows,
        Header() + "1\r\n2,\r\n,,,,,,,,,,\r\n\"unterminated,\r\n",
        Header() + "\"\"\"\"\"\",,,\"\r\n\r\n\r\n",
        Header() + std::string("\x01\xFF\x01", 3),
    };
    for (const std::string& csv : cases) {
        // These first-row values include negatives and both int32 extremes, so any offset
        // arithmetic on them is exercised.
        for (int32_t first : {0, 1, -3, INT32_MAX, INT32_MIN}) {
            SCOPED_TRACE(first);
            ParseDatabaseCsv(database(), csv, 0, first, INT32_MAX, true);
            // Type 3 does not exist in the fixture's database.
            ParseDatabaseCsv(database(), csv, 3, first, INT32_MAX, true);
            // Whatever the input, type 0 must still hold exactly one record with 2 numbers and 1
            // text.
            EXPECT_EQ(database().types[0].records.size(), 1u);
            EXPECT_EQ(Row(0).numbers.size(), 2u);
            EXPECT_EQ(Row(0).texts.size(), 1u);
        }
    }
}

TEST_F(DatabaseCsvTest, MissingFilesAreReported) {
    // A missing file stores nothing, returns 0 and logs a read error that names the file.
    EXPECT_EQ(ImportDatabaseCsv(database(), "none.csv", 0, 0, 1, true), 0);
    EXPECT_TRUE(LogHolds("Read error\r\nData file none.csv does not exist"));
    EXPECT_EQ(Row(0).numbers, (std::vector<int32_t>{5, -1}));
}

TEST_F(DatabaseCsvTest, NamesThatCouldLeaveTheGameFolderAreRefused) {
    // Parent references, absolute paths, a drive letter, a leading "./" and a percent sign are all
    // refused by both export and import.
    const std::string names[] = {"../outside.csv", "/tmp/outside.csv", "a/../../b.csv",
                                 "C:\\x.csv",      "./x.csv",          "%TEMP%.csv"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The log is removed each round, and 2 reports are expected each round: one for the export
        // and one for the import of this name.
        std::filesystem::remove(folder_.Path() / "Game_ErrorLog.txt");
        EXPECT_FALSE(ExportDatabaseCsv(database(), name, 0, 0, 1));
        EXPECT_EQ(ImportDatabaseCsv(database(), name, 0, 0, 1, true), 0);
        EXPECT_EQ(Reports(), 2u);
        EXPECT_TRUE(LogHolds("Error: No file output/reading outside the game folder. ([./] also "
                             "cannot be used)\r\n" +
                             name));
    }
    // No file was written beside the test folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "outside.csv"));
}

} // namespace
