/*
 * Exercises the database accessors on three databases that start with the same type. The tests
 * cover cell reads and writes by item kind, defaults for missing records, and the reports and
 * read-error flag that bad reads raise. They also cover resizing, inserting, resetting, removing
 * and assigning records, rebuilding item codes, and record names through data-id modes and links
 * between databases. Reports() and LogHolds() inspect the error log, and flag() reads the
 * context's read-error flag. The insert and reset calls take no database and act on the variable
 * one.
 */
#include "data/database_access.h"
#include "data/database_files.h"
#include "data/database_test_types.h"

#include <gtest/gtest.h>

namespace {

// Type 0 of each database: items number, text, number with defaults 10, -, -20 and two records
// holding (1, "one", 2) and (3, "three", 4).
class DatabaseAccessTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        for (Database* database : {&user(), &variable(), &system()}) {
            // Kinds {1, 2, 1} give codes 1000, 2000, 1001, so item 0 is number 0, item 1 is text 0
            // and item 2 is number 1. The defaults 10 and -20 belong to the number items.
            AddType(*database, {1, 2, 1}, 2, {10, 0, -20});
            SetRecord(*database, 0, 0, {1, 2}, {"one"});
            SetRecord(*database, 0, 1, {3, 4}, {"three"});
        }
        user().DatabaseKind = UserDatabaseKind;
        system().DatabaseKind = SystemDatabaseKind;
    }
    static Database& user() { return ctx().UserDatabase; }
    static Database& variable() { return ctx().VariableDatabase; }
    static Database& system() { return ctx().SystemDatabase; }
    static int32_t flag() { return ctx().DatabaseReadErrorFlag; }
};

TEST_F(DatabaseAccessTest, ReadsCellsByItemKind) {
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 1, 0), 3);
    // Item 2 is the second number of record 1, which holds (3, 4) and three, so it reads 4.
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 1, 2), 4);
    EXPECT_EQ(GetDatabaseText(user(), 0, 1, 1), "three");
    // The wrong kind reads a fixed value, silently.
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 1, 1), 0);
    EXPECT_EQ(GetDatabaseText(user(), 0, 1, 0), "<<ERROR>>");
    EXPECT_EQ(Reports(), 0u);
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(GetDataCount(user(), 0), 2);
    EXPECT_EQ(GetDataCount(user(), 1), -1);
    EXPECT_EQ(GetItemCount(user(), 0), 3);
    EXPECT_EQ(GetItemCount(user(), -1), 0);
}

TEST_F(DatabaseAccessTest, MissingRecordsGiveDefaultsReportedOutsideTheVariableDatabase) {
    // Record 2 does not exist, so the variable database answers with the item defaults: -20 for
    // item 2 and an empty text for item 1. Nothing is reported.
    EXPECT_EQ(GetDatabaseNumber(variable(), 0, 2, 2), -20);
    EXPECT_EQ(GetDatabaseText(variable(), 0, 2, 1), "");
    EXPECT_EQ(GetDatabaseText(variable(), 0, 2, 0), "<<ERROR>>");
    EXPECT_EQ(GetDatabaseText(variable(), 0, -1, 7), "<<ERROR>>");
    // An item outside the defaults as well reads 0.
    EXPECT_EQ(GetDatabaseNumber(variable(), 0, 2, 5), 0);
    EXPECT_EQ(Reports(), 0u);
    EXPECT_EQ(flag(), 0);

    // The same missing record in the user database still reads the default 10, but it is reported
    // and sets the flag.
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 2, 0), 10);
    EXPECT_EQ(flag(), 1);
    EXPECT_TRUE(LogHolds("[User DB] Error: Reading type 0 data 2, which does not exist"));
    EXPECT_EQ(GetDatabaseText(system(), 0, 2, 1), "<<ERROR>>");
    EXPECT_TRUE(LogHolds("[System DB] Error: Reading type 0 data 2, which does not exist"));
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(DatabaseAccessTest, MissingTypesAndItemsAreReported) {
    // A missing type is reported even by the variable database, which stays quiet about missing
    // records, and it reads 0.
    EXPECT_EQ(GetDatabaseNumber(variable(), 4, 0, 0), 0);
    EXPECT_TRUE(LogHolds("[Variant DB] Error: Reading type 4, which does not exist"));
    EXPECT_EQ(flag(), 1);
    ctx().DatabaseReadErrorFlag = 0;
    EXPECT_EQ(GetDatabaseText(system(), 0, 1, 3), "<<ERROR>>");
    EXPECT_TRUE(LogHolds("Error: Reading an item number that does not exist\r\n"
                         "[System DB] Type 0 Data 1 Item 3(Max 3)"));
    EXPECT_EQ(flag(), 1);
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 0, -1), 0);
    EXPECT_EQ(Reports(), 3u);
}

TEST_F(DatabaseAccessTest, VariableDatabaseWithoutTypesIsReportedOnEveryAccess) {
    // With no types left, each of the four accesses is reported, both setters still answer true,
    // and no type is created, as the last check shows.
    variable().types.clear();
    EXPECT_EQ(GetDatabaseNumber(variable(), 0, 0, 0), 0);
    EXPECT_EQ(GetDatabaseText(variable(), 0, 0, 1), "<<ERROR>>");
    EXPECT_TRUE(SetDatabaseNumber(variable(), 0, 0, 0, 5));
    EXPECT_TRUE(SetDatabaseText(variable(), 0, 0, 1, "x"));
    EXPECT_EQ(Reports(), 4u);
    EXPECT_TRUE(LogHolds("[DB Access Error] The Variant DB does not exist in the target save data!"
                         "\r\n*Tips: Save data created from nothing"));
    EXPECT_EQ(flag(), 1);
    EXPECT_TRUE(variable().types.empty());
}

TEST_F(DatabaseAccessTest, SecondDestinationReceivesTheTextOnSuccessOnly) {
    std::string second = "untouched";
    EXPECT_EQ(GetDatabaseText(user(), 0, 5, 1, &second), "<<ERROR>>");
    EXPECT_EQ(GetDatabaseText(user(), 0, 0, 0, &second), "<<ERROR>>");
    EXPECT_EQ(second, "untouched");
    EXPECT_EQ(GetDatabaseText(user(), 0, 0, 1, &second), "one");
    EXPECT_EQ(second, "one");
}

TEST_F(DatabaseAccessTest, WritersStoreByKindAndRefuseTheOtherKind) {
    // Item 2 maps to number 1 and item 1 to text 0, so record 1 becomes numbers (3, -99) and text
    // changed.
    EXPECT_TRUE(SetDatabaseNumber(user(), 0, 1, 2, -99));
    EXPECT_TRUE(SetDatabaseText(user(), 0, 1, 1, "changed"));
    EXPECT_EQ(NumbersOf(user(), 0, 1), (std::vector<int32_t>{3, -99}));
    EXPECT_EQ(TextsOf(user(), 0, 1), (std::vector<std::string>{"changed"}));
    EXPECT_FALSE(SetDatabaseNumber(user(), 0, 1, 1, 5));
    EXPECT_FALSE(SetDatabaseText(user(), 0, 1, 0, "x"));
    EXPECT_EQ(NumbersOf(user(), 0, 1), (std::vector<int32_t>{3, -99}));
    EXPECT_EQ(TextsOf(user(), 0, 1), (std::vector<std::string>{"changed"}));
    EXPECT_EQ(*GetNumberItemAddress(user(), 0, 0, 2), 2);
    EXPECT_EQ(GetNumberItemAddress(user(), 0, 0, 1), nullptr);
}

// Writers trust their callers to size the type first; a cell that does not exist is refused
// instead of written past the lists.
TEST_F(DatabaseAccessTest, WritesOutsideTheTypeAreRefused) {
    struct Cell {
        int32_t type, data, item;
    };
    // Each cell breaks one bound: a missing or negative type, data 2 or -1 against two records,
    // item 3 or -1 against three items, or an int32_t extreme.
    const Cell cells[] = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0},         {0, -1, 0},
                          {0, 0, 3}, {0, 0, -1}, {0, INT32_MAX, 0}, {INT32_MIN, 0, 0}};
    const Database before = user();
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.type << "," << cell.data << "," << cell.item);
        EXPECT_FALSE(SetDatabaseNumber(user(), cell.type, cell.data, cell.item, 1));
        // The text write uses item + 1, so cells with item 0 land on text item 1 and only their
        // bad type or data refuses them. (0, 0, -1) becomes number item 0, and (0, 0, 3) becomes
        // item 4.
        EXPECT_FALSE(SetDatabaseText(user(), cell.type, cell.data, cell.item + 1, "x"));
        EXPECT_EQ(GetNumberItemAddress(user(), cell.type, cell.data, cell.item), nullptr);
    }
    ExpectSameDatabase(user(), before);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(DatabaseAccessTest, RecordsShorterThanTheirCodesAreNeverReadOrWrittenPastTheEnd) {
    // Codes that ask for a third number and a second text the records do not hold.
    user().types[0].itemCodes = {1000, 1001, 1002, 2000, 2001};
    EXPECT_FALSE(SetDatabaseNumber(user(), 0, 0, 2, 5));
    EXPECT_FALSE(SetDatabaseText(user(), 0, 0, 4, "x"));
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 0, 2), 0);
    EXPECT_EQ(GetDatabaseText(user(), 0, 0, 4), "<<ERROR>>");
    EXPECT_EQ(NumbersOf(user(), 0, 0).size(), 2u);
    EXPECT_EQ(TextsOf(user(), 0, 0).size(), 1u);
    // Sizing the type shapes every record to its codes.
    SetDataCount(user(), 0, 2);
    // SetDataCount with the unchanged count of 2 has still reshaped each record to three numbers
    // and two texts, so the writes now succeed.
    EXPECT_TRUE(SetDatabaseNumber(user(), 0, 0, 2, 5));
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 0, 2), 5);
    EXPECT_TRUE(SetDatabaseText(user(), 0, 0, 4, "x"));
}

TEST_F(DatabaseAccessTest, SetDataCountShrinksAndGrowsWithDefaultsAndEmptyNames) {
    SetDataCount(user(), 0, 0);
    EXPECT_EQ(GetDataCount(user(), 0), 0);
    EXPECT_TRUE(user().definitions[0].dataNames.empty());
    SetDataCount(user(), 0, 3);
    EXPECT_EQ(GetDataCount(user(), 0), 3);
    EXPECT_EQ(user().definitions[0].dataNames, (std::vector<std::string>(3)));
    for (int32_t data = 0; data < 3; ++data) {
        EXPECT_EQ(NumbersOf(user(), 0, static_cast<size_t>(data)), (std::vector<int32_t>{10, -20}));
        EXPECT_EQ(TextsOf(user(), 0, static_cast<size_t>(data)), (std::vector<std::string>{""}));
    }
    // Growing keeps the records there are.
    SetDatabaseNumber(user(), 0, 0, 0, 77);
    SetDataCount(user(), 0, 4);
    EXPECT_EQ(GetDatabaseNumber(user(), 0, 0, 0), 77);
    // A negative count changes nothing.
    SetDataCount(user(), 0, -1);
    EXPECT_EQ(GetDataCount(user(), 0), 4);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(DatabaseAccessTest, SetDataCountOnAMissingTypeIsReportedWithoutTheReadFlag) {
    // The system database has one type, so type 2 is missing: the report is logged, but the read
    // flag stays 0 and no type is added.
    SetDataCount(system(), 2, 9);
    EXPECT_TRUE(LogHolds("Type 2 does not exist in this DB; please check that the target DB is "
                         "right"));
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(system().types.size(), 1u);
}

TEST_F(DatabaseAccessTest, InsertKeepsTypesAtMostTenThousandRecords) {
    // From 9998 records, 3 more would make 10001 and are refused. Adding 2 reaches exactly 10000,
    // after which even 1 more is refused.
    SetDataCount(variable(), 0, 9998);
    EXPECT_FALSE(InsertDatabaseRecords(0, 0, 3));
    EXPECT_TRUE(InsertDatabaseRecords(0, 0, 2));
    EXPECT_EQ(GetDataCount(variable(), 0), 10000);
    EXPECT_FALSE(InsertDatabaseRecords(0, 0, 1));
}

TEST_F(DatabaseAccessTest, InsertPutsFreshRecordsAtThePointAndGrowsShortTypesFirst) {
    // Inserting 2 at position 1 keeps record 0, puts two default records at 1 and 2, and shifts
    // the old record 1, three, to position 3.
    EXPECT_TRUE(InsertDatabaseRecords(0, 1, 2));
    ASSERT_EQ(GetDataCount(variable(), 0), 4);
    EXPECT_EQ(NumbersOf(variable(), 0, 0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(NumbersOf(variable(), 0, 1), (std::vector<int32_t>{10, -20}));
    EXPECT_EQ(TextsOf(variable(), 0, 2), (std::vector<std::string>{""}));
    EXPECT_EQ(TextsOf(variable(), 0, 3), (std::vector<std::string>{"three"}));

    // Position 6 lies past the 4 records, so the type first grows to 6 with default records 4 and
    // 5. The insert then adds record 6, for 7 in all.
    EXPECT_TRUE(InsertDatabaseRecords(0, 6, 1));
    ASSERT_EQ(GetDataCount(variable(), 0), 7);
    EXPECT_EQ(NumbersOf(variable(), 0, 5), (std::vector<int32_t>{10, -20}));
    EXPECT_EQ(NumbersOf(variable(), 0, 6), (std::vector<int32_t>{10, -20}));
}

TEST_F(DatabaseAccessTest, InsertRefusesBadArgumentsAndGrowthPastTheLimit) {
    EXPECT_FALSE(InsertDatabaseRecords(-1, 0, 1));
    EXPECT_FALSE(InsertDatabaseRecords(0, -1, 1));
    EXPECT_FALSE(InsertDatabaseRecords(0, 0, -1));
    // Growing to the insertion point would pass 10,000 records.
    EXPECT_FALSE(InsertDatabaseRecords(0, 10000, 1));
    // INT32_MAX is refused the same way. None of these refusals changes the two records or is
    // reported, unlike the missing type that follows.
    EXPECT_FALSE(InsertDatabaseRecords(0, INT32_MAX, 1));
    EXPECT_EQ(GetDataCount(variable(), 0), 2);
    EXPECT_EQ(Reports(), 0u);
    EXPECT_FALSE(InsertDatabaseRecords(3, 0, 1));
    EXPECT_TRUE(LogHolds("Type 3 does not exist in this DB"));
}

TEST_F(DatabaseAccessTest, ResetRestoresDefaultsAndEmptiesTexts) {
    ResetDatabaseRecord(0, 1);
    EXPECT_EQ(NumbersOf(variable(), 0, 1), (std::vector<int32_t>{10, -20}));
    EXPECT_EQ(TextsOf(variable(), 0, 1), (std::vector<std::string>{""}));
    EXPECT_EQ(NumbersOf(variable(), 0, 0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(DatabaseAccessTest, ResetReportsMissingTypesAndNegativeData) {
    struct Case {
        int32_t type, data;
        std::vector<std::string> messages;
    };
    // A missing type 1 and any negative data are reported, both at once for (1, -2). Type -1 with
    // data 0, and data 2 past the records, pass silently.
    const Case cases[] = {
        {1, 0, {"DB Init: Type 1 to initialize does not exist"}},
        {1,
         -2,
         {"DB Init: Type 1 to initialize does not exist",
          "DB Init: Data -2 to initialize is negative"}},
        {-1, -3, {"DB Init: Data -3 to initialize is negative"}},
        {0, -4, {"DB Init: Data -4 to initialize is negative"}},
        {-1, 0, {}},
        {0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "," << c.data);
        std::filesystem::remove(folder_.Path() / "Game_ErrorLog.txt");
        ResetDatabaseRecord(c.type, c.data);
        EXPECT_EQ(Reports(), c.messages.size());
        for (const std::string& message : c.messages) {
            EXPECT_TRUE(LogHolds(message)) << message;
        }
    }
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(NumbersOf(variable(), 0, 0), (std::vector<int32_t>{1, 2}));
}

TEST_F(DatabaseAccessTest, BuildItemCodesExtendsEveryRecordWithTheNewItems) {
    // Kinds 1, 2, 1, 2, 1 get codes 1000 to 1002 and 2000 to 2001, and kind 7 gets 0. The new
    // third number, item 4, takes its default 55.
    const int32_t kinds[] = {1, 2, 1, 2, 1, 7};
    const int32_t defaults[] = {0, 0, 0, 0, 55};
    BuildItemCodes(variable(), 0, kinds, 6, defaults);
    const DatabaseTypeData& typeData = variable().types[0];
    EXPECT_EQ(typeData.itemCodes, (std::vector<int32_t>{1000, 2000, 1001, 2001, 1002, 0}));
    for (size_t data = 0; data < 2; ++data) {
        EXPECT_EQ(NumbersOf(variable(), 0, data).size(), 3u);
        EXPECT_EQ(NumbersOf(variable(), 0, data).back(), 55);
        EXPECT_EQ(TextsOf(variable(), 0, data).size(), 2u);
    }
    EXPECT_EQ(TextsOf(variable(), 0, 1)[0], "three");
    EXPECT_EQ(variable().definitions[0].itemNames.size(), 6u);
    EXPECT_EQ(variable().definitions[0].itemDefaults.size(), 6u);
    EXPECT_EQ(GetDatabaseNumber(variable(), 0, 1, 4), 55);
}

TEST_F(DatabaseAccessTest, NamesOfTypesItemsAndDataRecords) {
    EXPECT_EQ(GetTypeName(user(), 0), "type0");
    EXPECT_EQ(GetTypeName(user(), 1), "X NoData");
    EXPECT_EQ(GetItemName(user(), 0, 2), "item2");
    EXPECT_EQ(GetItemName(user(), 0, 3), "X NoData");
    EXPECT_EQ(GetDataName(user(), 0, 1, 0), "data1");
    EXPECT_EQ(GetDataName(user(), 0, 2, 0), "X NoData");
    EXPECT_EQ(GetDataName(user(), -1, 0, 0), "X NoData");
    user().types[0].dataIdMode = 1;
    EXPECT_EQ(GetDataName(user(), 0, 1, 0), "three");
    // The name list bounds the data number; a record beyond the records has an empty name.
    user().definitions[0].dataNames.resize(5);
    EXPECT_EQ(GetDataName(user(), 0, 4, 0), "");
}

TEST_F(DatabaseAccessTest, ModeTwoBorrowsTheNamesOfTheNearestEarlierType) {
    // Types 1 and 2 are in mode 2, so type 2 passes over type 1 to type 0, the nearest type not in
    // mode 2, and takes its second name.
    AddType(user(), {1}, 2, {}, 2);
    AddType(user(), {1}, 2, {}, 2);
    user().definitions[0].dataNames = {"first", "second"};
    EXPECT_EQ(GetDataName(user(), 2, 1, 0), "second");
    // Once type 0 is in mode 2 too, no earlier type has names of its own, and type 0 has no type
    // before it, so both give X NoData.
    user().types[0].dataIdMode = 2;
    EXPECT_EQ(GetDataName(user(), 2, 1, 0), "X NoData");
    EXPECT_EQ(GetDataName(user(), 0, 1, 0), "X NoData");
}

TEST_F(DatabaseAccessTest, LinkedModesFollowOtherDatabasesUntilTheyLoop) {
    IndexDatabaseNames();
    variable().definitions[0].dataNames = {"v0", "v1"};
    // User type 1 takes the names of Variable type 0.
    AddType(user(), {1}, 2, {}, 30000);
    EXPECT_EQ(GetDataName(user(), 1, 1, 0), "v1");
    // Mode 20005 on a User type 5 that is itself in mode 20005.
    for (int i = 0; i < 4; ++i) {
        // These are types 2 to 5, all in mode 20005. Type 5 names itself and type 4 leads to it,
        // and both end in X NoData rather than a loop error.
        AddType(user(), {1}, 1, {}, 20005);
    }
    EXPECT_EQ(GetDataName(user(), 5, 0, 0), "X NoData");
    EXPECT_EQ(GetDataName(user(), 4, 0, 0), "X NoData");
    // User type 0 and Variable type 0 point at each other with different modes.
    user().types[0].dataIdMode = 30000;
    variable().types[0].dataIdMode = 20000;
    // Following 30000 to Variable type 0 and 20000 back to User type 0 goes round in a circle,
    // which gives X LoopError.
    EXPECT_EQ(GetDataName(user(), 0, 0, 0), "X LoopError");
    // Out of range of 10000..39999, or a link that is not set: empty names.
    user().types[0].dataIdMode = 40000;
    EXPECT_EQ(GetDataName(user(), 0, 0, 0), "");
    Database unlinked = user();
    unlinked.variableDatabaseLink = nullptr;
    unlinked.types[0].dataIdMode = 30000;
    EXPECT_EQ(GetDataName(unlinked, 0, 0, 0), "");
}

TEST_F(DatabaseAccessTest, RemoveAndAssignRefuseRunsAndRecordsOutsideTheType) {
    SetDataCount(user(), 0, 4);
    SetRecord(user(), 0, 2, {5, 6}, {"five"});
    SetRecord(user(), 0, 3, {7, 8}, {"seven"});
    const Database before = user();
    struct Case {
        int32_t type;
        int32_t at;
        int32_t count;
    };
    // Refused: a run of 3 + 2 = 5 past four records, a start of 5 even with a zero count, negative
    // values, a missing type, and a count of INT32_MAX.
    for (const Case c : {Case{0, 3, 2}, Case{0, 5, 0}, Case{0, -1, 1}, Case{0, 1, -1},
                         Case{1, 0, 0}, Case{0, 0, INT32_MAX}}) {
        EXPECT_FALSE(RemoveDatabaseRecords(user(), c.type, c.at, c.count)) << c.at << c.count;
    }
    // The third argument is the target and the fourth the source. Record 4 on either side, a
    // negative target and a missing type are refused.
    for (const Case c : {Case{0, 4, 0}, Case{0, 0, 4}, Case{0, -1, 0}, Case{1, 0, 0}}) {
        EXPECT_FALSE(AssignDatabaseRecord(user(), c.type, c.at, c.count)) << c.at << c.count;
    }
    ExpectSameDatabase(user(), before);

    EXPECT_TRUE(AssignDatabaseRecord(user(), 0, 0, 3));
    EXPECT_EQ(CopyOfRecord(user(), 0, 0).numbers, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(CopyOfRecord(user(), 0, 0).texts, (std::vector<std::string>{"seven"}));
    // Record 0 now holds seven. Removing two from position 1 drops three and five, so the old
    // record 3 slides to 1 and two records remain.
    EXPECT_TRUE(RemoveDatabaseRecords(user(), 0, 1, 2));
    EXPECT_EQ(GetDataCount(user(), 0), 2);
    EXPECT_EQ(CopyOfRecord(user(), 0, 1).numbers, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(CopyOfRecord(user(), 0, 1).texts, (std::vector<std::string>{"seven"}));
    EXPECT_TRUE(RemoveDatabaseRecords(user(), 0, 2, 0));
    EXPECT_EQ(Reports(), 0u);
}

} // namespace
