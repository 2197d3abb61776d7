/*
 * Exercises event command 250, which writes, reads, resets, counts and names cells of the
 * Variable, System and User databases. Each test runs the command as the only command of common
 * event 0, then checks cells, variables and the error log. The fixture adds four Variable-database
 * types, stores their loaded record counts in the layout and indexes the names, so every test
 * starts from the same cells. Operands are type, record, item, a packed flag word built by Flags,
 * and a value or target identifier, with texts carrying names or text to compile. Some tests run
 * the command again after AccelerateCommonEvents has compiled it, to compare the compiled road
 * with the plain one.
 */
#include "app/context.h"
#include "data/database_access.h"
#include "data/database_files.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"

#include <climits>
#include <string>
#include <vector>

namespace database_command_tests {

// Command code of the database command; once compiled, the command carries 250100 instead.
constexpr int32_t DatabaseCode = 250;
// String-variable identifiers; the error messages below show S1 as 3000001 in the target slot.
constexpr VariableId S0 = 3000000;
constexpr VariableId S1 = 3000001;

enum Selector : int32_t { VariableDb = 0, SystemDb = 1, UserDb = 2 };
enum Direction : int32_t { Write = 0, Read = 1 };
// Name flags in bits 16 to 18 make the command find the type, record or item number from the name
// in texts 1, 2 or 3 instead of the numeric operand.
constexpr int32_t TypeName = 1 << 16;
constexpr int32_t DataName = 1 << 17;
constexpr int32_t ItemName = 1 << 18;

// Packs form into bits 0 to 3, kind from bit 4, database from bit 8 and direction from bit 12,
// then ORs in the name flags; for example Flags(UserDb, Read, 1, 2) = 2 | 16 | 512 | 4096 = 4626.
constexpr int32_t Flags(Selector db, Direction direction, int32_t kind = 0, int32_t form = 0,
                        int32_t names = 0) {
    return form | kind << 4 | db << 8 | direction << 12 | names;
}

// The identifier of a Variable-database cell, written out as the identifier space defines it.
constexpr VariableId VariableCell(int32_t t, int32_t d, int32_t i) {
    // For example VariableCell(2, 5, 3) = 1100000000 + 2000000 + 500 + 3 = 1102000503, the
    // identifier used below to read the written cell back.
    return 1100000000 + t * 1000000 + d * 100 + i;
}

class DatabaseCommandTest : public InterpreterTest {
protected:
    // AddType takes item kinds (1 for a number, 2 for text), a record count and optional item
    // defaults; type 2's six records of four numbers are what TypeTwoCells scans.
    void SetUp() override {
        InterpreterTest::SetUp();
        Database& variable = ctx().VariableDatabase;
        // Type 1: number, number, text; type 2: four numbers; type 3: number, text;
        // type 4: number (default 7), text.
        AddType(variable, {1, 1, 2}, 3);
        AddType(variable, {1, 1, 1, 1}, 6);
        AddType(variable, {1, 2}, 3);
        AddType(variable, {1, 2}, 4, {7});
        // Type 2 gets one item name with a closed \d code and one with an unclosed code, for the
        // name-read test.
        variable.definitions[2].itemNames[3] = "level \\d[1]";
        variable.definitions[2].itemNames[2] = "open \\d[3";
        // The layout keeps each type's record count as loaded, which a type reset restores; it is
        // filled after every AddType so the counts match the types.
        for (const DatabaseTypeData& type : variable.types) {
            ctx().variableDatabaseLayout.push_back(
                {.recordCount = static_cast<int32_t>(type.records.size())});
        }
        // System type 2 gets 13 records, of which a count read reports 3.
        SetDataCount(ctx().SystemDatabase, 2, 13);
        // Names are indexed last so the index covers every type and record added above.
        IndexDatabaseNames();
    }

    // Runs the command as the only command of common event 0.
    static void Run(std::vector<int32_t> operands, std::vector<std::string> texts = {}) {
        std::vector<EventCommand> list =
            CommandList({Command(DatabaseCode, std::move(operands), 0, std::move(texts))});
        EventInterpreter context = ContextRunning(list);
        // Zeroed before every run so a count left by an earlier run in the same test does not
        // carry over.
        ctx().interpreterRun.CommandCount = 0;
        ExecuteEventCommands(context);
    }

    // These helpers read and write cells and variables directly, without going through the command
    // under test.
    static int32_t Cell(int32_t t, int32_t d, int32_t i) {
        return GetDatabaseNumber(ctx().VariableDatabase, t, d, i);
    }
    static void SetCell(int32_t t, int32_t d, int32_t i, int32_t value) {
        SetDatabaseNumber(ctx().VariableDatabase, t, d, i, value);
    }
    static std::string Text(Database& database, int32_t t, int32_t d, int32_t i) {
        return GetDatabaseText(database, t, d, i);
    }
    static std::string Str(VariableId id) { return GetStringVariable(ctx().variableStore, id); }
    static void SetStr(VariableId id, const std::string& value) {
        SetStringVariable(ctx().variableStore, id, value);
    }
};

// Every number cell of Variable-database type 2, for checking that one write changed one cell.
std::vector<int32_t> TypeTwoCells() {
    std::vector<int32_t> cells;
    // The bounds 6 and 4 match type 2's record and item counts from SetUp; cell (d, i) lands at
    // index d * 4 + i.
    for (int32_t d = 0; d < 6; ++d) {
        for (int32_t i = 0; i < 4; ++i) {
            cells.push_back(GetDatabaseNumber(ctx().VariableDatabase, 2, d, i));
        }
    }
    return cells;
}

TEST_F(DatabaseCommandTest, WritesCombineTheCellWithTheValueByEachAssignmentKind) {
    struct Case {
        int32_t kind;
        int32_t cell;
        int32_t value;
        int32_t expected;
    };
    // Kinds 0 to 7 assign, add, subtract, multiply, divide, take the remainder, keep the larger
    // and keep the smaller. Division by 0 leaves the cell, remainder by 0 gives 0, INT_MAX + 1
    // wraps to INT_MIN, INT_MIN / -1 stays INT_MIN, and -9 % 4 is -1. Kind 8 leaves 9 when the
    // value is 4.
    const Case cases[] = {
        {0, 9, 4, 4},
        {1, 9, 4, 13},
        {2, 9, 4, 5},
        {3, 9, 4, 36},
        {4, 9, 4, 2},
        {4, 9, 0, 9},
        {5, 9, 4, 1},
        {5, 9, 0, 0},
        {6, 9, 4, 9},
        {6, 3, 4, 4},
        {7, 9, 4, 4},
        {7, 3, 4, 3},
        {8, 9, 4, 9},
        {1, INT_MAX, 1, INT_MIN},
        {4, INT_MIN, -1, INT_MIN},
        {5, -9, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " cell " << c.cell << " value " << c.value);
        // The expected vector is built from a snapshot taken after this setup, so a change to any
        // other cell of type 2 fails the comparison.
        SetCell(2, 5, 3, c.cell);
        SetVar(V1, c.value);
        std::vector<int32_t> expected = TypeTwoCells();
        // 5 * 4 + 3 = 23 is record 5, item 3 in TypeTwoCells order.
        expected[5 * 4 + 3] = c.expected;
        // Operand 4 is V1's identifier, so the value comes from that variable.
        Run({2, 5, 3, Flags(VariableDb, Write, c.kind), V1});
        EXPECT_EQ(TypeTwoCells(), expected);
        // 1102000503 is VariableCell(2, 5, 3), so the same cell is read through the variable
        // identifier space.
        EXPECT_EQ(Var(1102000503), c.expected);
    }
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseCommandTest, ACommandCarryingCompiledDataRunsAsItsCompiledForm) {
    // Remainder by 0: this road leaves 0, the compiled form 1.
    SetCell(2, 5, 3, 9);
    Run({2, 5, 3, Flags(VariableDb, Write, 5), 0});
    EXPECT_EQ(Cell(2, 5, 3), 0);

    // The data number comes from a Variable-database cell, so the form binds a database cell.
    SetCell(3, 0, 0, 5);
    std::vector<EventCommand>& list = ctx().commonEventList[0].commands;
    // The record operand is a cell identifier rather than a variable, so compiling must bind that
    // database cell and read the record number from it at run time.
    list = CommandList(
        {Command(DatabaseCode, {2, VariableCell(3, 0, 0), 3, Flags(VariableDb, Write, 5), 0})});
    // Compiling rewrites the code to 250100. Restoring 250 leaves the compiled data attached, and
    // the interpreter still takes the compiled road, as the remainder result of 1 shows.
    AccelerateCommonEvents(store());
    ASSERT_EQ(list[0].arguments[0], 250100);
    list[0].arguments[0] = DatabaseCode;
    SetCell(2, 5, 3, 9);
    EventInterpreter context = ContextRunning(list);
    ExecuteEventCommands(context);
    EXPECT_EQ(Cell(2, 5, 3), 1);
    // Bound cells that moved are bound again first.
    SetDataCount(ctx().VariableDatabase, 3, 4000);
    // The bound cell is read afresh after the resize: it now holds 4, so record 4 is written.
    SetCell(3, 0, 0, 4);
    SetCell(2, 4, 3, 9);
    context = ContextRunning(list);
    ExecuteEventCommands(context);
    EXPECT_EQ(Cell(2, 4, 3), 1);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseCommandTest, WritesReachEachDatabaseThroughItsIdentifierAndGrowTheType) {
    // Literal values, User and System databases, and a record past the Variable type's end.
    Run({0, 1, 0, Flags(UserDb, Write), 55});
    // Kind 1 adds 5 to the fresh cell's 0.
    Run({0, 1, 0, Flags(SystemDb, Write, 1), 5});
    // Type 3 has three records, so writing record 6 grows it to seven.
    Run({3, 6, 0, Flags(VariableDb, Write), 66});
    EXPECT_EQ(GetDatabaseNumber(ctx().UserDatabase, 0, 1, 0), 55);
    EXPECT_EQ(GetDatabaseNumber(ctx().SystemDatabase, 0, 1, 0), 5);
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 3), 7);
    EXPECT_EQ(Cell(3, 6, 0), 66);
    // Type, data and item from variables.
    SetVar(V0, 1);
    SetVar(V1, 2);
    SetVar(V2, 1);
    // V0, V1 and V2 hold 1, 2 and 1, so the write lands on type 1, record 2, item 1.
    Run({V0, V1, V2, Flags(VariableDb, Write), 31});
    EXPECT_EQ(Cell(1, 2, 1), 31);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseCommandTest, TextCellsTakeTextsByEachValueForm) {
    SetStr(S0, "abc");
    // S0 is a string-variable identifier, so form 0 copies its text into the text cell; kind 1
    // then appends it.
    Run({1, 0, 2, Flags(VariableDb, Write), S0});
    EXPECT_EQ(Text(ctx().VariableDatabase, 1, 0, 2), "abc");
    Run({1, 0, 2, Flags(VariableDb, Write, 1), S0});
    EXPECT_EQ(Text(ctx().VariableDatabase, 1, 0, 2), "abcabc");
    // Kinds above append store nothing.
    Run({1, 0, 2, Flags(VariableDb, Write, 2), S0});
    EXPECT_EQ(Text(ctx().VariableDatabase, 1, 0, 2), "abcabc");
    // Form 1: argument 5 holds the identifier of the value.
    SetVar(V1, S0);
    SetStr(S0, "xy");
    Run({1, 1, 2, Flags(VariableDb, Write, 0, 1), V1});
    EXPECT_EQ(Text(ctx().VariableDatabase, 1, 1, 2), "xy");
    SetVar(V2, 40);
    // V1 holds V2's identifier, and kind 1 adds V2's 40 to the number cell's 0.
    SetVar(V1, V2);
    Run({2, 0, 1, Flags(VariableDb, Write, 1, 1), V1});
    EXPECT_EQ(Cell(2, 0, 1), 40);
    // Form 2: text 0 compiled for the running event.
    SetVar(V0, 12);
    // Text 0 is compiled before it is stored, so \v[0] becomes V0's 12.
    Run({0, 1, 1, Flags(UserDb, Write, 0, 2), 0}, {"n=\\v[0]"});
    EXPECT_EQ(Text(ctx().UserDatabase, 0, 1, 1), "n=12");
    // Kind 1 appends the compiled text to what the cell already holds.
    Run({0, 1, 1, Flags(UserDb, Write, 1, 2), 0}, {"!"});
    EXPECT_EQ(Text(ctx().UserDatabase, 0, 1, 1), "n=12!");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseCommandTest, AValueOfTheWrongKindIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        std::vector<int32_t> operands;
        const char* message;
    };
    SetStr(S0, "text");
    // V1 points at a string variable and V2 at a number variable, so form 1 reaches the wrong kind
    // through one step of indirection.
    SetVar(V1, S0);
    SetVar(V2, V0);
    const Case cases[] = {
        {"form 0, text into a number cell",
         {1, 0, 0, Flags(VariableDb, Write), S0},
         "DB write ERROR1: Attempted to store string in variable storage"},
        {"form 0, number into a text cell",
         {1, 0, 2, Flags(VariableDb, Write), V0},
         "DB write ERROR2: Attempted to store variable in string storage"},
        {"form 1, text into a number cell",
         {1, 0, 0, Flags(VariableDb, Write, 0, 1), V1},
         "DB Write ERROR3.5: Attempted to substitute string in variable storage\r\nTarget "
         "1101000000"},
        {"form 1, number into a text cell",
         {1, 0, 2, Flags(VariableDb, Write, 0, 1), V2},
         "DB Write ERROR4: Attempted to substitute variable in string storage"},
        {"form 2 into a number cell",
         {1, 0, 0, Flags(VariableDb, Write, 0, 2), 0},
         "DB Write ERROR5: Attempted to substitute string in variable storage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Reports();
        // Every case gets a text so form 2 has something to store. The checks after each run show
        // that neither the number cell (1, 0, 0) nor the text cell (1, 0, 2) changed.
        Run(c.operands, {"new"});
        EXPECT_EQ(Reports(), before + 1);
        EXPECT_TRUE(LogHolds(c.message)) << ErrorLog();
        EXPECT_EQ(Cell(1, 0, 0), 0);
        EXPECT_EQ(Text(ctx().VariableDatabase, 1, 0, 2), "");
    }
    // ERROR2 names the cell in its third line.
    EXPECT_TRUE(LogHolds("1101000002")) << ErrorLog();
}

TEST_F(DatabaseCommandTest, NegativeNumbersAreReportedAndNothingIsWritten) {
    SetVar(V0, -1);
    // Type -4, record -1 taken from V0, and item -1 each give their own report, three in all, and
    // nothing is written.
    Run({-4, V0, -1, Flags(VariableDb, Write), 5});
    EXPECT_EQ(Reports(), 3u);
    EXPECT_TRUE(LogHolds("[DB operation]: The type number is negative!\r\n-4")) << ErrorLog();
    EXPECT_TRUE(LogHolds("DB operation: data number is negative! => Data -1")) << ErrorLog();
    EXPECT_TRUE(LogHolds("[DB operation]: The detail number is negative!\r\n-1")) << ErrorLog();
    // A variable that holds -1 or -3 addresses that record; only the raw arguments select the
    // count and name reads.
    SetVar(V0, -3);
    // The read of record -3 is refused with one report, and V1 keeps 0.
    Run({1, V0, 0, Flags(VariableDb, Read), V1});
    EXPECT_TRUE(LogHolds("DB operation: data number is negative! => Data -3")) << ErrorLog();
    EXPECT_EQ(Reports(), 4u);
    EXPECT_EQ(Var(V1), 0);
}

// A record number far past any game's records, as a variable gone wrong gives it, is refused with
// the report of a record that does not exist, whichever road the command takes; the highest record
// number a write may reach still grows the type.
TEST_F(DatabaseCommandTest, ARecordNumberFarPastAnyGamesRecordsIsRefusedOnEveryRoad) {
    enum Road { Plain, Compiled, SourceCarryingCompiledData };
    // The lambda rebuilds common event 0 on every call, so each road starts from the same
    // one-command list.
    const auto write = [](Road road, int32_t data) {
        SetVar(V0, data);
        std::vector<EventCommand>& list = ctx().commonEventList[0].commands;
        list = CommandList({Command(DatabaseCode, {2, V0, 3, Flags(VariableDb, Write), 5})});
        // Both compiled roads compile the list; the last one then restores code 250 so the plain
        // code runs with compiled data attached.
        if (road != Plain) {
            AccelerateCommonEvents(store());
            ASSERT_EQ(list[0].arguments[0], 250100);
        }
        if (road == SourceCarryingCompiledData) {
            list[0].arguments[0] = DatabaseCode;
        }
        EventInterpreter context = ContextRunning(list);
        ctx().interpreterRun.CommandCount = 0;
        ExecuteEventCommands(context);
    };
    for (const Road road : {Plain, Compiled, SourceCarryingCompiledData}) {
        // Each of these record numbers is refused: type 2 keeps its six records and exactly one
        // report is added.
        for (const int32_t data : {100000, 33554432, INT_MAX}) {
            SCOPED_TRACE(testing::Message() << "road " << road << ", record " << data);
            const size_t reports = Reports();
            write(road, data);
            EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 2), 6);
            EXPECT_EQ(Reports(), reports + 1);
            EXPECT_TRUE(LogHolds("[Variant DB] Error: Reading type 2 data " + std::to_string(data) +
                                 ", which does not exist"))
                << ErrorLog();
        }
    }
    // 99999 is accepted and grows type 2 to 100000 records.
    write(Compiled, 99999);
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 2), 100000);
    EXPECT_EQ(Cell(2, 99999, 3), 5);
}

TEST_F(DatabaseCommandTest, ResetsRestoreTheLoadedRecordsOfTheVariableDatabaseOnly) {
    Database& variable = ctx().VariableDatabase;
    // Type 4 is grown past its loaded 4 records and changed, so the reset has something to
    // restore.
    SetDataCount(variable, 4, 9);
    SetCell(4, 1, 0, 70);
    SetDatabaseText(variable, 4, 2, 1, "gone");
    SetDatabaseNumber(ctx().UserDatabase, 0, 0, 0, 5);
    // A type reset with the User selector still acts on the Variable database.
    Run({4, -2, 0, Flags(UserDb, Write), 0});
    EXPECT_EQ(GetDataCount(variable, 4), 4);
    for (int32_t d = 0; d < 4; ++d) {
        EXPECT_EQ(Cell(4, d, 0), 7) << d;
        EXPECT_EQ(Text(variable, 4, d, 1), "") << d;
    }
    EXPECT_EQ(GetDatabaseNumber(ctx().UserDatabase, 0, 0, 0), 5);
    // A record reset: item -2.
    SetCell(4, 1, 0, 70);
    SetCell(4, 2, 0, 71);
    // Only record 1 returns to the default of 7; record 2 keeps 71.
    Run({4, 1, -2, Flags(VariableDb, Write), 0});
    EXPECT_EQ(Cell(4, 1, 0), 7);
    EXPECT_EQ(Cell(4, 2, 0), 71);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

TEST_F(DatabaseCommandTest, CellReadsCombineIntoTheTargetAndCheckItsKind) {
    SetCell(2, 1, 2, 30);
    SetVar(V0, 4);
    // Read kind 1 adds the cell's 30 to V0's 4, giving 34; kind 5 then gives 34 % 30 = 4.
    Run({2, 1, 2, Flags(VariableDb, Read, 1), V0});
    EXPECT_EQ(Var(V0), 34);
    Run({2, 1, 2, Flags(VariableDb, Read, 5), V0});
    EXPECT_EQ(Var(V0), 4);
    // Form 1: the target is the identifier that argument 5 holds.
    SetVar(V1, V2);
    Run({2, 1, 2, Flags(VariableDb, Read, 0, 1), V1});
    EXPECT_EQ(Var(V2), 30);
    // A text cell, compiled into a text target.
    SetDatabaseText(ctx().VariableDatabase, 1, 2, 2, "v=\\v[0]");
    // Text cells are compiled as they are read: \v[0] becomes V0's 4.
    Run({1, 2, 2, Flags(VariableDb, Read), S0});
    EXPECT_EQ(Str(S0), "v=4");
    Run({1, 2, 2, Flags(VariableDb, Read, 1), S0});
    EXPECT_EQ(Str(S0), "v=4v=4");
    EXPECT_EQ(Reports(), 0u) << ErrorLog();

    // A text cell into number variable V3, then a number cell into string S1: each adds one
    // report, and neither target changes.
    Run({1, 2, 2, Flags(VariableDb, Read), V3});
    EXPECT_TRUE(LogHolds("DB Read Error7:  Attempted to substitute string in variable storage "
                         "(from 1101000202 to 2000003)"))
        << ErrorLog();
    Run({2, 1, 2, Flags(VariableDb, Read), S1});
    EXPECT_TRUE(LogHolds("DB Read Error6:  Attempted to substitute variable in string storage\r\n"
                         "Target 3000001 Source 1102000102"))
        << ErrorLog();
    EXPECT_EQ(Reports(), 2u);
    EXPECT_EQ(Var(V3), 0);
    EXPECT_EQ(Str(S1), "");
}

TEST_F(DatabaseCommandTest, CountReadsGiveRecordAndItemCounts) {
    struct Case {
        Selector db;
        int32_t type;
        int32_t data;
        int32_t item;
        int32_t expected;
    };
    // Record -1 with item 0 gives the type's record count, and record 0 with item -1 gives its
    // item count; kind 1 adds the count to V0's 100.
    const Case cases[] = {
        // The System database's sound lists hold ten spare records.
        {SystemDb, 2, -1, 0, 3},
        {SystemDb, 0, -1, 0, 2},
        {UserDb, 0, -1, 0, 2},
        {VariableDb, 2, -1, 0, 6},
        {VariableDb, 2, 0, -1, 4},
        // Both -1: the item count.
        {VariableDb, 1, -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "db " << c.db << " type " << c.type);
        SetVar(V0, 100);
        Run({c.type, c.data, c.item, Flags(c.db, Read, 1), V0});
        EXPECT_EQ(Var(V0), 100 + c.expected);
    }
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
    SetVar(V0, 100);
    // Type 40 exists in neither database, so both reads report. Although kind 0 would assign, V0
    // stays 100.
    Run({40, -1, 0, Flags(UserDb, Read), V0});
    EXPECT_TRUE(LogHolds("DB Read Error: The type number does not exist.\r\nUser DB type40"))
        << ErrorLog();
    Run({40, 0, -1, Flags(SystemDb, Read), V0});
    EXPECT_TRUE(LogHolds("DB Read Error: The type number does not exist.\r\nSystem DB type40"))
        << ErrorLog();
    EXPECT_EQ(Var(V0), 100);
}

TEST_F(DatabaseCommandTest, NameReadsGiveNamesOrTheNumbersFoundByName) {
    // -3 marks a name read: with both record and item at -3 the read gives the type name, and a
    // record number gives that record's name.
    Run({2, -3, -3, Flags(VariableDb, Read), S0});
    EXPECT_EQ(Str(S0), "type2");
    Run({2, 4, -3, Flags(VariableDb, Read), S0});
    EXPECT_EQ(Str(S0), "data4");
    // "\d[1]" in the name of item 3 becomes 1 + 3; an unclosed code is dropped with the rest.
    Run({2, -3, 3, Flags(VariableDb, Read), S0});
    EXPECT_EQ(Str(S0), "level 4");
    Run({2, -3, 2, Flags(VariableDb, Read), S0});
    EXPECT_EQ(Str(S0), "open ");
    // Text 0 goes unused; texts 1, 2 and 3 hold the type, record and item names that the flags
    // look up.
    const std::vector<std::string> names = {"", "type2", "data4", "item1"};
    // With a name flag the read gives the number found for the name, here 2, 4 and 1.
    Run({0, -3, -3, Flags(VariableDb, Read, 0, 0, TypeName), V0}, names);
    EXPECT_EQ(Var(V0), 2);
    Run({2, 0, -3, Flags(VariableDb, Read, 0, 0, DataName), V0}, names);
    EXPECT_EQ(Var(V0), 4);
    Run({2, -3, 0, Flags(VariableDb, Read, 0, 0, ItemName), V0}, names);
    EXPECT_EQ(Var(V0), 1);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();

    // A record name read into number variable V1 and a type number read into string S1 are each
    // refused with one report.
    Run({2, 4, -3, Flags(VariableDb, Read), V1});
    EXPECT_TRUE(LogHolds("(data name to 2000001)")) << ErrorLog();
    Run({0, -3, -3, Flags(VariableDb, Read, 0, 0, TypeName), S1}, names);
    EXPECT_TRUE(LogHolds("DB Write ERROR3.5: Attempted to substitute string in variable storage"))
        << ErrorLog();
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(DatabaseCommandTest, NameFormsAddressCellsAndAMissingNameChangesNothing) {
    // With all three name flags the names override the zero operands, so type2, data5 and item1
    // address cell (2, 5, 1).
    Run({0, 0, 0, Flags(VariableDb, Write, 0, 0, TypeName | DataName | ItemName), 9},
        {"", "type2", "data5", "item1"});
    EXPECT_EQ(Cell(2, 5, 1), 9);
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
    const std::vector<int32_t> before = TypeTwoCells();
    struct Case {
        std::vector<std::string> texts;
        const char* message;
    };
    const Case cases[] = {
        {{"", "nothing", "data5", "item1"},
         "[DB operation] The following name type does not exist\r\nnothing"},
        {{"", "type2", "nothing", "item1"},
         "[DB operation] the data name does not exist in type2\r\nnothing"},
        {{"", "type2", "data5", "nothing"},
         "[DB operation] The following item does not exist in Type 2 Data 5\r\nnothing"},
    };
    for (const Case& c : cases) {
        // One missing name refuses the whole write, so after all three cases type 2 still matches
        // the snapshot.
        Run({2, 5, 3, Flags(VariableDb, Write, 0, 0, TypeName | DataName | ItemName), 1}, c.texts);
        EXPECT_TRUE(LogHolds(c.message)) << ErrorLog();
    }
    EXPECT_EQ(Reports(), 3u);
    EXPECT_EQ(TypeTwoCells(), before);
}

} // namespace database_command_tests
