/*
 * Tests event command 251, which writes the records of a database type to a CSV file in the game
 * folder or reads them back, and command 252, which inserts, removes or copies Variable-database
 * records. The fixture fills Variable type 1 with twelve records of predictable values and indexes
 * their names, so the results show where each record moved. Both commands take a type, a first
 * record, 0, a flag word from Flags and a count or source, with texts for the file name and for
 * names. The tests check record numbers, file contents, the name index and the error log.
 */
#include "app/context.h"
#include "data/database_access.h"
#include "data/database_files.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"

#include <filesystem>
#include <string>
#include <vector>

namespace database_record_commands_tests {

constexpr int32_t CsvCode = 251;
constexpr int32_t RecordCode = 252;
constexpr int32_t TypeName = 1 << 16;
constexpr int32_t DataName = 1 << 17;

enum Selector : int32_t { VariableDb = 0, SystemDb = 1, UserDb = 2 };
// 251: 0 reads the file, 1 writes it; 252: 0 inserts, 1 removes, 2 copies.
constexpr int32_t ReadFile = 0;
constexpr int32_t WriteFile = 1;
constexpr int32_t Insert = 0;
constexpr int32_t Remove = 1;
constexpr int32_t Copy = 2;

// Database from bit 8, operation from bit 12, name flags from bit 16; for example Flags(UserDb,
// WriteFile) = 2 << 8 | 1 << 12 = 4608.
constexpr int32_t Flags(Selector db, int32_t operation, int32_t names = 0) {
    return db << 8 | operation << 12 | names;
}

// Every written file starts with this prefix; a file being read may lack it.
const std::string Signature = "\xEF\xBB\xBF";

// Variable-database type 1: number, text, number (names item0..item2), with records whose
// first number is 10 x the record number and whose text is "r" and the record number.
class DatabaseRecordCommandsTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        // Items are number, text and number, with defaults 0, 0 and 3. SetRecord puts 10 * d and
        // -d into the two number items and "r" followed by d into the text item.
        AddType(ctx().VariableDatabase, {1, 2, 1}, 12, {0, 0, 3});
        for (int32_t d = 0; d < 12; ++d) {
            SetRecord(ctx().VariableDatabase, 1, static_cast<size_t>(d), {10 * d, -d},
                      {"r" + std::to_string(d)});
        }
        // Names are indexed after the records exist so that DataNumberOf can find them.
        IndexDatabaseNames();
    }

    static void Run(int32_t code, std::vector<int32_t> operands,
                    std::vector<std::string> texts = {}) {
        std::vector<EventCommand> list =
            CommandList({Command(code, std::move(operands), 0, std::move(texts))});
        EventInterpreter context = ContextRunning(list);
        ctx().interpreterRun.CommandCount = 0;
        ExecuteEventCommands(context);
    }
    // 251: type t, first record d, count n, file name.
    static void Csv(int32_t t, int32_t d, int32_t n, int32_t flags, const std::string& file) {
        // Operand 2 is unused here; operand 4 is the count and text 0 the file name.
        Run(CsvCode, {t, d, 0, flags, n}, {file});
    }
    static void Records(int32_t t, int32_t d, int32_t n, int32_t flags,
                        std::vector<std::string> texts = {}) {
        // For 252, operand 1 is the first record or the copy target, and operand 4 is the count
        // or, for Copy, the source record.
        Run(RecordCode, {t, d, 0, flags, n}, std::move(texts));
    }

    static Database& variable() { return ctx().VariableDatabase; }
    static int32_t Count(int32_t type) { return GetDataCount(variable(), type); }
    // The first number of each record of type 1.
    static std::vector<int32_t> FirstNumbers() {
        std::vector<int32_t> numbers;
        for (int32_t d = 0; d < Count(1); ++d) {
            numbers.push_back(GetDatabaseNumber(variable(), 1, d, 0));
        }
        return numbers;
    }
    static int32_t DataNumberOf(const std::string& name) {
        // at() throws for an unindexed name; a removed record's name maps to -1.
        return ctx().databaseNameIndex[VariableNameIndex].dataNumbers[1].at(name);
    }
    void WriteFileText(const std::string& name, const std::string& text) const {
        // Parent folders are made first, then the text is written in binary mode, so line endings
        // stay unchanged.
        std::filesystem::create_directories((folder_.Path() / name).parent_path());
        std::ofstream(folder_.Path() / name, std::ios::binary) << text;
    }
};

TEST_F(DatabaseRecordCommandsTest, CsvWriteEndsAtTheLastRecordAndHoldsTheFileFormat) {
    SetDataCount(variable(), 1, 4);
    SetVar(V0, 7);
    // The name's variable code is replaced and its folders are made.
    Csv(1, 2, 50, Flags(VariableDb, WriteFile), "csv/\\v[0]/out.csv");
    // A header of quoted item names, with every field followed by a comma and every line ending in
    // CRLF.
    EXPECT_EQ(ReadTextFile(folder_.Path() / "csv/7/out.csv"),
              Signature + "\"item0\",\"item1\",\"item2\",\r\n" + "20,\"r2\",-2,\r\n" +
                  "30,\"r3\",-3,\r\n");
    // User database, a run inside the type.
    SetRecord(ctx().UserDatabase, 0, 1, {5}, {"abc"});
    // User type 0 holds a number and a text item, so its one line is 5,"abc".
    Csv(0, 1, 1, Flags(UserDb, WriteFile), "user.csv");
    EXPECT_EQ(ReadTextFile(folder_.Path() / "user.csv"),
              Signature + "\"item0\",\"item1\",\r\n5,\"abc\",\r\n");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseRecordCommandsTest, CsvReadPastTheEndGrowsTheTypeByTheFileThenReadsAtMostN) {
    SetDataCount(variable(), 1, 3);
    WriteFileText("in/table.csv", Signature + "\"a\",\"b\",\"c\",\r\n" + "100,\"x\",1,\r\n" +
                                      "101,\"y\",2,\r\n" + "102,\"z\",3,\r\n" + "103,\"w\",4,\r\n" +
                                      "104,\"v\",5,\r\n");
    // The header line is skipped, and only the first two data lines reach records 2 and 3.
    Csv(1, 2, 2, Flags(VariableDb, ReadFile), "in/table.csv");
    // 2 + the file's 5 records; records 2 and 3 read, the others as they were or fresh.
    EXPECT_EQ(Count(1), 7);
    EXPECT_EQ(FirstNumbers(), (std::vector<int32_t>{0, 10, 100, 101, 0, 0, 0}));
    EXPECT_EQ(GetDatabaseText(variable(), 1, 3, 1), "y");
    EXPECT_EQ(GetDatabaseNumber(variable(), 1, 3, 2), 2);
    EXPECT_EQ(GetDatabaseNumber(variable(), 1, 4, 2), 3) << "a fresh record has the defaults";
    // Inside the type the size stays; the legacy-free ASCII file without a signature reads too.
    WriteFileText("plain.csv", "\"a\"\r\n7,\"q\",8,\r\n9,\"s\",10,\r\n");
    // Record 0 lies inside the type, so no record is added and only one line is read.
    Csv(1, 0, 1, Flags(VariableDb, ReadFile), "plain.csv");
    EXPECT_EQ(Count(1), 7);
    EXPECT_EQ(FirstNumbers(), (std::vector<int32_t>{7, 10, 100, 101, 0, 0, 0}));
    EXPECT_EQ(GetDatabaseText(variable(), 1, 0, 1), "q");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

// A first record far past any game's records, as a variable gone wrong gives it, is refused as a
// record that does not exist: the type does not grow to it.
TEST_F(DatabaseRecordCommandsTest, CsvReadFarPastAnyGamesRecordsIsRefused) {
    WriteFileText("table.csv", Signature + "\"a\",\"b\",\"c\",\r\n" + "100,\"x\",1,\r\n");
    for (const int32_t data : {100000, 33554432}) {
        SCOPED_TRACE(data);
        SetVar(V0, data);
        // V0 supplies the first record; each refusal adds one report and leaves 12 records.
        Csv(1, V0, 1, Flags(VariableDb, ReadFile), "table.csv");
        EXPECT_EQ(Count(1), 12);
        EXPECT_TRUE(LogHolds("[Variant DB] Error: Reading type 1 data " + std::to_string(data) +
                             ", which does not exist"))
            << ErrorLog();
    }
    EXPECT_EQ(Reports(), 2u) << ErrorLog();
    SetVar(V0, 99999);
    // 99999 is still accepted: the type grows to 99999 + 1 = 100000 records, and the record takes
    // the file's 100.
    Csv(1, V0, 1, Flags(VariableDb, ReadFile), "table.csv");
    EXPECT_EQ(Count(1), 100000);
    EXPECT_EQ(GetDatabaseNumber(variable(), 1, 99999, 0), 100);
}

TEST_F(DatabaseRecordCommandsTest, CsvRefusalsAndCountsThatDoNothing) {
    // A full copy, compared at the end to show that no refused command changed the database.
    const Database before = variable();
    // n of 0: neither the file nor its name is looked at.
    Csv(1, 0, 0, Flags(VariableDb, WriteFile), "../escape.csv");
    Csv(1, 0, -5, Flags(VariableDb, ReadFile), "/abs.csv");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();

    // With a positive count the parent-relative name is refused, and no file appears beside the
    // game folder.
    Csv(1, 0, 3, Flags(VariableDb, WriteFile), "../escape.csv");
    EXPECT_TRUE(LogHolds("Error: No file output/reading outside the game folder. ([./] also "
                         "cannot be used)\r\n../escape.csv"))
        << ErrorLog();
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "escape.csv"));
    // Selector 3 names no database, so the command reports and writes no file.
    Csv(1, 0, 3, Flags(static_cast<Selector>(3), WriteFile), "ok.csv");
    EXPECT_TRUE(LogHolds("DB operation: Reading CSV Database designation is incorrect"))
        << ErrorLog();
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "ok.csv"));
    // A missing file to read gives the third report.
    Csv(1, 0, 3, Flags(VariableDb, ReadFile), "missing.csv");
    EXPECT_EQ(Reports(), 3u) << ErrorLog();
    ExpectSameDatabase(variable(), before);
}

TEST_F(DatabaseRecordCommandsTest, CsvNameFormsPickTheTypeAndFirstRecord) {
    // With only the file name among the texts, the name flags are not applied, and type 0, record
    // 0 is written.
    Csv(0, 0, 1, Flags(VariableDb, WriteFile, TypeName | DataName), "named.csv");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
    EXPECT_EQ(ReadTextFile(folder_.Path() / "named.csv"),
              Signature + "\"item0\",\"item1\",\r\n0,\"\",\r\n")
        << "too few texts: the names are not used";
    // Texts 1 and 2 supply type1 and data5, so record 5 of type 1 is written over the same file.
    Run(CsvCode, {0, 0, 0, Flags(VariableDb, WriteFile, TypeName | DataName), 1},
        {"named.csv", "type1", "data5", ""});
    EXPECT_EQ(ReadTextFile(folder_.Path() / "named.csv"),
              Signature + "\"item0\",\"item1\",\"item2\",\r\n50,\"r5\",-5,\r\n");
    Run(CsvCode, {0, 0, 0, Flags(VariableDb, WriteFile, TypeName), 1},
        {"named.csv", "nothing", "", ""});
    EXPECT_TRUE(LogHolds("[DB operation] The following name type does not exist\r\nnothing"))
        << ErrorLog();
}

TEST_F(DatabaseRecordCommandsTest, InsertStopsAtTenThousandRecordsAndShiftsTheDataNames) {
    // Two default records are inserted before record 3; the old records from 3 on move up by two,
    // and the name index follows them.
    Records(1, 3, 2, Flags(VariableDb, Insert));
    EXPECT_EQ(FirstNumbers(),
              (std::vector<int32_t>{0, 10, 20, 0, 0, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(GetDatabaseNumber(variable(), 1, 3, 2), 3) << "inserted records hold the defaults";
    EXPECT_EQ(GetDatabaseText(variable(), 1, 5, 1), "r3");
    EXPECT_EQ(DataNumberOf("data2"), 2);
    EXPECT_EQ(DataNumberOf("data3"), 5);

    // From 9998 records, inserting 5 stops at 10000; a further insert adds nothing and reports
    // nothing.
    SetDataCount(variable(), 1, 9998);
    Records(1, 3, 5, Flags(VariableDb, Insert));
    EXPECT_EQ(Count(1), 10000);
    Records(1, 3, 1, Flags(VariableDb, Insert));
    EXPECT_EQ(Count(1), 10000);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseRecordCommandsTest, RemoveTakesTheRunUpToTheLastRecord) {
    // A run of 10 from record 7 would pass the end, so the five records up to 11 are removed and
    // their names map to -1.
    Records(1, 7, 10, Flags(VariableDb, Remove));
    EXPECT_EQ(FirstNumbers(), (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(DataNumberOf("data6"), 6);
    EXPECT_EQ(DataNumberOf("data7"), -1);
    EXPECT_EQ(DataNumberOf("data11"), -1);
    // Removing records 1 and 2 moves record 3 to 1; record 4 now holds old record 6's -6, and
    // data4 moves to 2.
    Records(1, 1, 2, Flags(VariableDb, Remove));
    EXPECT_EQ(FirstNumbers(), (std::vector<int32_t>{0, 30, 40, 50, 60}));
    EXPECT_EQ(GetDatabaseText(variable(), 1, 1, 1), "r3");
    EXPECT_EQ(GetDatabaseNumber(variable(), 1, 4, 2), -6);
    EXPECT_EQ(DataNumberOf("data4"), 2);
    // Nothing past the end, nothing of a missing type.
    Records(1, 5, 3, Flags(VariableDb, Remove));
    Records(9, 0, 3, Flags(VariableDb, Remove));
    EXPECT_EQ(Count(1), 5);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseRecordCommandsTest, CopyGrowsTheTypeToTheTargetAndRefusesWhatCannotBeCopied) {
    SetDataCount(variable(), 1, 10);
    // Copying source record 4 to target record 20 grows the type from 10 to 21 records.
    Records(1, 20, 4, Flags(VariableDb, Copy));
    EXPECT_EQ(Count(1), 21);
    EXPECT_EQ(NumbersOf(variable(), 1, 20), NumbersOf(variable(), 1, 4));
    EXPECT_EQ(TextsOf(variable(), 1, 20), (std::vector<std::string>{"r4"}));
    // A negative source is record 0.
    Records(1, 2, -3, Flags(VariableDb, Copy));
    EXPECT_EQ(TextsOf(variable(), 1, 2), (std::vector<std::string>{"r0"}));
    EXPECT_EQ(Reports(), 0u) << ErrorLog();

    const Database before = variable();
    // Source 21 is past the 21 records, target 10000 is refused, and type 12 does not exist: three
    // reports and no change.
    Records(1, 2, 21, Flags(VariableDb, Copy));
    Records(1, 10000, 1, Flags(VariableDb, Copy));
    Records(12, 0, 0, Flags(VariableDb, Copy));
    EXPECT_EQ(Reports(), 3u) << ErrorLog();
    ExpectSameDatabase(variable(), before);
}

TEST_F(DatabaseRecordCommandsTest, OnlyTheVariableDatabaseTakesRecordOperations) {
    const Database system = ctx().SystemDatabase;
    const Database before = variable();
    // Insert and remove with the System selector are refused, and neither database changes.
    Records(0, 0, 1, Flags(SystemDb, Insert));
    Records(1, 0, 1, Flags(SystemDb, Remove));
    EXPECT_TRUE(LogHolds("DB operation: Insert/pull data   Database designation is incorrect"))
        << ErrorLog();
    EXPECT_EQ(Reports(), 2u);
    ExpectSameDatabase(ctx().SystemDatabase, system);
    ExpectSameDatabase(variable(), before);
    // By name: type and first record.
    Run(RecordCode, {0, 0, 0, Flags(VariableDb, Remove, TypeName | DataName), 1},
        {"", "type1", "data2", ""});
    EXPECT_EQ(FirstNumbers(), (std::vector<int32_t>{0, 10, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
}

} // namespace database_record_commands_tests
