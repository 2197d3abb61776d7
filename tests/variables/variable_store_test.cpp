/*
 * Tests the variable store's reads, writes and cell addresses for every identifier range:
 * literals, map event and common event self variables, normal and spare groups, string variables,
 * random numbers, system values and strings, and the three databases. Each test drives the free
 * functions on the fixture's store and checks the cells together with the error reports, which are
 * counted by Reports() and read back from the game's error log. Installed upcalls link the store
 * to the live game, and some tests replace them with their own. TearDown installs the empty set
 * before the base teardown, so no test's lambdas reach the next test.
 */
#include "data/database_access.h"
#include "data/database_builders.h"
#include "interpreter/interpreter_test.h"
#include "shell/random_generator.h"
#include "variables/upcalls.h"
#include "variables/variable_store.h"

#include <filesystem>
#include <functional>

namespace {

// The interpreter fixture's game: common events 0-2, normal variables 100 cells, spare group 1
// five cells, the others empty; User, Variable and System DB type 0 each hold a number item and a
// text item; current map 3.
class VariableStoreTest : public InterpreterTest {
protected:
    // Installing the empty set first means later tests never call lambdas that point at this
    // test's state, such as the systemCalls recorder.
    void TearDown() override {
        InstallVariablesUpcalls({});
        InterpreterTest::TearDown();
    }

    // Removing the log between refusal cases makes LogHolds see only the message of the action
    // that just ran.
    void ClearLog() { std::filesystem::remove(folder_.Path() / "Game_ErrorLog.txt"); }
};

// One identifier with its expected number read, its expected text read and whether
// IsNumberVariableId accepts it.
struct PlainCase {
    VariableId id;
    int32_t number;
    const char* text;
    bool isNumber;
};

// Unwritten cells read their neutral values: identifiers below 1000000 read as themselves, text
// slots read "", and everything else reads 0 or "<<ERROR>>".
TEST_F(VariableStoreTest, UnwrittenIdentifiersReadTheirFixedValuesWithoutReports) {
    const PlainCase cases[] = {
        {-5, -5, "<<ERROR>>", true},
        {0, 0, "<<ERROR>>", true},
        {999999, 999999, "<<ERROR>>", true},
        {1000013, 0, "<<ERROR>>", true},
        {1600003, 0, "<<ERROR>>", true},
        {1600005, 0, "<<ERROR>>", false},
        {1700000, 0, "<<ERROR>>", true},
        {2000005, 0, "<<ERROR>>", true},
        {2000100, 0, "<<ERROR>>", true},
        {2900000, 0, "<<ERROR>>", true},
        {3000007, -1, "", false},
        {4000000, 0, "<<ERROR>>", true},
        {8000000, 0, "<<ERROR>>", true},
        {9200000, 0, "<<ERROR>>", true},
        {9900099, 0, "", false},
        {10000000, 0, "<<ERROR>>", true},
        {15000205, 0, "", false},
        {15000010, 0, "<<ERROR>>", true},
        {15000503, 0, "<<ERROR>>", true},
        {16000000, 0, "<<ERROR>>", true},
        {1200000000, 0, "<<ERROR>>", true},
        {1400000000, 0, "<<ERROR>>", true},
        {2147483647, 0, "<<ERROR>>", true},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.id);
        // A number read of a string variable (millions digit 3) reports an error and returns -1,
        // so it is left out here to keep the report count at zero.
        if (c.id / 1000000 != 3) {
            EXPECT_EQ(GetVariable(store(), c.id), c.number);
        }
        EXPECT_EQ(GetStringVariable(store(), c.id), c.text);
        // 1600005 and 15000205 fall in text slots of common self variables, and 9900099 is a
        // system string, so none of them counts as a number identifier.
        EXPECT_EQ(IsNumberVariableId(c.id), c.isNumber);
    }
    EXPECT_EQ(Reports(), 0u);
}

// Each write is read back through the same identifier, and writes to literals, random numbers or
// empty areas are dropped without a report.
TEST_F(VariableStoreTest, WritesLandInTheirAreasAndReadBack) {
    SetVariable(store(), 2000099, 11);
    SetVariable(store(), 2100004, 12);
    SetVariable(store(), 15000203, 13);
    SetVariable(store(), 15000299, 14);
    SetVariable(store(), 15000503, 99); // common event 5 does not exist
    SetStringVariable(store(), 15000205, "self five");
    SetStringVariable(store(), 15000909, "grown");
    SetStringVariable(store(), 3000004, "text four");
    SetVariable(store(), 1000013, 15);
    SetVariable(store(), 5, 16);       // literal: ignored
    SetVariable(store(), 8000003, 17); // random: ignored
    SetVariable(store(), 9200000, 18); // nothing there: ignored

    EXPECT_EQ(GetVariable(store(), 2000099), 11);
    EXPECT_EQ(GetVariable(store(), 2100004), 12);
    EXPECT_EQ(GetVariable(store(), 15000203), 13);
    EXPECT_EQ(GetVariable(store(), 15000299), 14);
    // The number write to a missing common event left nothing, so the read gives 0 and not 99.
    EXPECT_EQ(GetVariable(store(), 15000503), 0);
    // 15000205 is a text slot, so its number read gives 0 while the text read just below returns
    // the stored string.
    EXPECT_EQ(GetVariable(store(), 15000205), 0);
    EXPECT_EQ(GetStringVariable(store(), 15000205), "self five");
    EXPECT_EQ(GetStringVariable(store(), 15000909), "grown");
    // A text write to common event 9 grew the text table from 3 events to 10, unlike the dropped
    // number write to event 5.
    EXPECT_EQ(store().commonSelfTexts.size(), 10u);
    EXPECT_EQ(GetStringVariable(store(), 3000004), "text four");
    // Writing string variable 4 grew the list to 5 entries, and the untouched entries 3 and 5 read
    // as "".
    EXPECT_EQ(store().stringVariables.size(), 5u);
    EXPECT_EQ(GetStringVariable(store(), 3000003), "");
    EXPECT_EQ(GetStringVariable(store(), 3000005), "");
    EXPECT_EQ(GetVariable(store(), 1000013), 15);
    EXPECT_EQ(GetVariable(store(), 5), 5);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableStoreTest, MapEventSelfVariablesGrowAndFollowTheMapOverride) {
    store().MapOverride = 12;
    SetVariable(store(), 1003009, 77); // event 300, slot 9
    EXPECT_EQ(store().MapOverride, -1);
    // The write stored the cell in map 12, so the table grew to 13 maps, map 12 grew to 301 events
    // and event 300 got its 10 slots.
    ASSERT_EQ(store().mapEventSelfVariables.size(), 13u);
    ASSERT_EQ(store().mapEventSelfVariables[12].size(), 301u);
    EXPECT_EQ(store().mapEventSelfVariables[12][300].size(), 10u);
    // The write reset the override to -1, so this read goes to current map 3, where nothing was
    // written.
    EXPECT_EQ(GetVariable(store(), 1003009), 0); // current map 3
    store().MapOverride = 12;
    EXPECT_EQ(GetVariable(store(), 1103009), 77); // the relative form decodes the same

    store().MapOverride = 7;
    SetVariable(store(), 1000013, 5);
    store().MapOverride = 7;
    // Only database identifiers leave MapOverride alone, as the next assertion checks.
    GetVariable(store(), 1100000000); // a database read leaves the override alone
    EXPECT_EQ(store().MapOverride, 7);
    // Without an override the map self variable uses current map 3, and the read itself clears the
    // override again.
    EXPECT_EQ(GetVariable(store(), 1000013), 5);
    EXPECT_EQ(store().MapOverride, -1);

    store().MapOverride = 7;
    SetStringVariable(store(), 3000000, "x");
    EXPECT_EQ(store().MapOverride, -1);
    // Normal and spare variables take it back as well, though they never read it.
    store().MapOverride = 7;
    GetVariable(store(), 2000001);
    EXPECT_EQ(store().MapOverride, -1);
    store().MapOverride = 7;
    SetVariable(store(), 2100001, 3);
    EXPECT_EQ(store().MapOverride, -1);
}

struct RefusalCase {
    const char* name;
    std::function<void()> action;
    const char* logged;
};

// Each refused action must leave exactly one report and one matching log line, and taken together
// they must change no store cell and no User DB cell.
TEST_F(VariableStoreTest, RefusalsChangeNothingAndReportOnce) {
    const RefusalCase cases[] = {
        {"normal past end", [] { SetVariable(store(), 2000100, 1); },
         "Increase the size of the normal variables to 101"},
        {"spare past end", [] { SetVariable(store(), 2100005, 1); },
         "Increase the size of spare variables 1 to 6"},
        {"empty spare group", [] { SetVariable(store(), 2900000, 1); },
         "Increase the size of spare variables 9 to 1"},
        {"number into common text slot", [] { SetVariable(store(), 15000205, 1); },
         "Attempted to assign an integer to the string area of a common self variable"},
        {"text into common number slot", [] { SetStringVariable(store(), 15000010, "t"); },
         "Attempted to assign a string to the integer area of a common self variable"},
        {"text into old common self", [] { SetStringVariable(store(), 1500000, "t"); },
         "[old common event self variable], cannot store"},
        {"number read of old common self", [] { EXPECT_EQ(GetVariable(store(), 1500003), 0); },
         "[old common event self variable], cannot read"},
        {"text read of old common self",
         [] { EXPECT_EQ(GetStringVariable(store(), 1599999), "<<ERROR>>"); },
         "[old common event self variable], cannot read"},
        {"number read of string variable", [] { EXPECT_EQ(GetVariable(store(), 3000002), -1); },
         "Invalid call ID when calling a [Variable] => ID 3000002"},
        {"text into a number variable", [] { SetStringVariable(store(), 2000000, "abc"); },
         "Target 2000000 Value [abc]  String operation"},
        {"text into a literal", [] { SetStringVariable(store(), 12, "abc"); },
         "Target 12 Value [abc]"},
        {"number between databases", [] { SetVariable(store(), 1200000000, 5); },
         "Target 1200000000 Value 5  Variable process: Error, cannot assign"},
        {"number past the databases", [] { SetVariable(store(), 1400000000, 6); },
         "Target 1400000000 Value 6"},
        {"number into User DB text", [] { SetVariable(store(), 1000000001, 1); },
         "a [String Variable] to a place of the User DB"},
        {"number into Variable DB text", [] { SetVariable(store(), 1100000001, 1); },
         "a [String Variable] to a place of the Variant DB"},
        {"number into System DB text", [] { SetVariable(store(), 1300000001, 1); },
         "a [String Variable] to a place of the System DB"},
        {"text into User DB number", [] { SetStringVariable(store(), 1000000000, "t"); },
         "a [String] to a place of the User DB"},
        {"text into System DB number", [] { SetStringVariable(store(), 1300000000, "t"); },
         "a [String] to a place of the System DB"},
    };
    // Copies are taken before any action runs, so the checks after the loop cover every case at
    // once.
    const VariableStore before = store();
    const Database userBefore = ctx().UserDatabase;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        c.action();
        EXPECT_EQ(Reports(), 1u);
        EXPECT_TRUE(LogHolds(c.logged)) << ErrorLog();
    }
    // No string variable existed before, so the list must still be empty; a refused text write
    // must not have grown it.
    EXPECT_EQ(store().variableGroups, before.variableGroups);
    EXPECT_EQ(store().commonSelfNumbers, before.commonSelfNumbers);
    EXPECT_EQ(store().commonSelfTexts, before.commonSelfTexts);
    EXPECT_TRUE(store().stringVariables.empty());
    ExpectSameDatabase(ctx().UserDatabase, userBefore);
}

// A save file may hold fewer variable groups than the game has; the missing ones read as empty.
TEST_F(VariableStoreTest, GroupsMissingFromTheStoreReadZeroAndRefuseWrites) {
    // Shrinking to two groups mimics a save that lacks groups 2 to 9; shrink_to_fit drops the
    // spare capacity so a later growth would show in size().
    store().variableGroups.resize(2);
    store().variableGroups.shrink_to_fit();
    EXPECT_EQ(GetVariable(store(), 2000099), 0);
    EXPECT_EQ(GetVariable(store(), 2900000), 0);
    EXPECT_EQ(Reports(), 0u);
    SetVariable(store(), 2900000, 1);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("Increase the size of spare variables 9 to 1")) << ErrorLog();
    // A missing group yields no address, even with no event given.
    EXPECT_EQ(GetVariableAddress(store(), 2500000, -1), nullptr);
    // The refused write and the address lookup must not add the missing groups back.
    EXPECT_EQ(store().variableGroups.size(), 2u);
}

TEST_F(VariableStoreTest, DatabaseCellsReadAndWriteThroughTheAccessLayer) {
    SetVariable(store(), 1000000500, 42); // User DB type 0 data 5: grown to 6 records
    EXPECT_EQ(GetDataCount(ctx().UserDatabase, 0), 6);
    EXPECT_EQ(GetVariable(store(), 1000000500), 42);
    SetStringVariable(store(), 1300000101, "system text");
    EXPECT_EQ(GetStringVariable(store(), 1300000101), "system text");
    SetVariable(store(), 1100000300, -8);
    EXPECT_EQ(NumbersOf(ctx().VariableDatabase, 0, 3).at(0), -8);
    EXPECT_EQ(Reports(), 0u);

    // A save's copy stands in for the Variable DB only.
    Database saved = ctx().VariableDatabase;
    // The passed database replaces the live Variable DB for the write and the read that follows,
    // while the live cell keeps -8.
    SetVariable(store(), 1100000300, 9, &saved);
    EXPECT_EQ(GetVariable(store(), 1100000300, 0, &saved), 9);
    EXPECT_EQ(GetVariable(store(), 1100000300), -8);
    // User DB identifiers ignore the passed database and still write to the live User DB.
    SetVariable(store(), 1000000500, 43, &saved);
    EXPECT_EQ(GetVariable(store(), 1000000500), 43);

    EXPECT_TRUE(IsNumberVariableId(1000000000));
    EXPECT_FALSE(IsNumberVariableId(1000000001));
    // Item 2 is past the type's two items, so the identifier names no cell at all.
    EXPECT_FALSE(IsNumberVariableId(1000000002)); // no such item
    EXPECT_FALSE(IsNumberVariableId(1050000000)); // no such type
    EXPECT_FALSE(IsNumberVariableId(1300000001));
    EXPECT_TRUE(IsNumberVariableId(1300000000));
}

TEST_F(VariableStoreTest, VariableDatabaseReadsGrowOnlyForOldData) {
    // With setting 15 at 319 a Variable DB read past the last record reads 0 and adds no records.
    ctx().basicSettings.shorts[15] = 319;
    GetVariable(store(), 1100005000); // data 50 of a 10-record type
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 0), 10);
    EXPECT_EQ(GetVariable(store(), 1100005000), 0);
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 0), 10);

    ctx().basicSettings.shorts[15] = 318;
    EXPECT_EQ(GetVariable(store(), 1100005000), 0);
    // At 318 the same read grows type 0 to data 50 plus one, and the text read of data 60 then
    // grows it to 61.
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 0), 51);
    EXPECT_EQ(GetStringVariable(store(), 1100006001), "");
    EXPECT_EQ(GetDataCount(ctx().VariableDatabase, 0), 61);
    EXPECT_EQ(Reports(), 0u);

    // The User DB and a passed database never grow on reads.
    Database saved = ctx().VariableDatabase;
    // Data 90 lies past the copy's 61 records, and the count must stay unchanged.
    GetVariable(store(), 1100009000, 0, &saved);
    EXPECT_EQ(GetDataCount(saved, 0), 61);
    GetVariable(store(), 1000000900);
    // Data 9 lies past the User DB's two records, and the count must stay at 2.
    EXPECT_EQ(GetDataCount(ctx().UserDatabase, 0), 2);
}

TEST_F(VariableStoreTest, RandomNumbersDrawFromTheGameGenerator) {
    ctx().randomGenerator.seeded = true;
    ctx().randomGenerator.state = 12345;
    for (int i = 0; i < 20; ++i) {
        // 8000000 draws from a range of one value, so every read gives 0.
        EXPECT_EQ(GetVariable(store(), 8000000), 0);
    }
    for (int i = 0; i < 50; ++i) {
        // Each read must advance the generator; restoring the state before the call lets
        // StepRandom redo the same draw, and the value must be that draw modulo 10 (the range 0 to
        // 9 for 8000009).
        const RandomGenerator before = ctx().randomGenerator;
        const int32_t drawn = GetVariable(store(), 8000009);
        const RandomGenerator after = ctx().randomGenerator;
        EXPECT_NE(after.state, before.state);
        ctx().randomGenerator = before;
        EXPECT_EQ(drawn, static_cast<int32_t>(StepRandom(0, 0) % 10));
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, 9);
    }
}

// The upcall lambdas capture nothing, so they record their arguments in this namespace-scope
// object, which the test resets before installing them.
struct SystemCalls {
    int32_t lastSetNumber = -1;
    int32_t lastSetValue = 0;
    int32_t lastStringNumber = -1;
    std::string lastString;
};
SystemCalls systemCalls;

TEST_F(VariableStoreTest, SystemValuesAndStringsGoThroughTheirAccess) {
    // Before the test installs its own upcalls, a system value read gives 0.
    EXPECT_EQ(GetVariable(store(), 9000005), 0); // no access: a store without a bound state
    systemCalls = {};
    InstallVariablesUpcalls({
        .systemValue = [](const VariableStore&, int32_t n) { return n * 10; },
        .setSystemValue =
            [](VariableStore&, int32_t n, int32_t value) {
                systemCalls.lastSetNumber = n;
                systemCalls.lastSetValue = value;
            },
        .systemString = [](int32_t n) { return "string " + std::to_string(n); },
        .setSystemString =
            [](int32_t n, const std::string& text) {
                systemCalls.lastStringNumber = n;
                systemCalls.lastString = text;
            },
    });
    // The upcall receives the identifier minus 9000000, so 9000005 asks for value 5 (returning 50)
    // and 9099999 asks for 99999 (returning 999990).
    EXPECT_EQ(GetVariable(store(), 9000005), 50);
    EXPECT_EQ(GetVariable(store(), 9099999), 999990);
    SetVariable(store(), 9000007, 3);
    EXPECT_EQ(systemCalls.lastSetNumber, 7);
    EXPECT_EQ(systemCalls.lastSetValue, 3);
    EXPECT_EQ(GetStringVariable(store(), 9900002), "string 2");
    // A number read of a system string gives 0, and a text read of a system value gives
    // "<<ERROR>>"; neither calls the other kind's upcall or reports.
    EXPECT_EQ(GetVariable(store(), 9900002), 0);
    SetStringVariable(store(), 9900004, "title");
    EXPECT_EQ(systemCalls.lastStringNumber, 4);
    EXPECT_EQ(systemCalls.lastString, "title");
    SetVariable(store(), 9900004, 1); // numbers into system strings are ignored
    // The last number write is still the one to value 7, so the write to 9900004 reached no
    // upcall.
    EXPECT_EQ(systemCalls.lastSetNumber, 7);
    EXPECT_EQ(GetStringVariable(store(), 9000005), "<<ERROR>>");
    EXPECT_EQ(Reports(), 0u);
}

// The current map is the live map's, asked at each access. With nothing installed above, the
// store stands alone: no map, system values 0 and texts empty, and no character (a map event's
// property reads 0, a party member's -1, a graphic the error text).
TEST_F(VariableStoreTest, WhatTheStoreAsksAboveFollowsTheLiveGameOrHasItsNeutralAnswer) {
    // The fixture's upcalls read the map from ctx().gameMap on every call, so changing it shows at
    // once.
    EXPECT_EQ(CurrentMapId(), 3);
    ctx().gameMap.CurrentMapId = 8;
    EXPECT_EQ(CurrentMapId(), 8);

    InstallVariablesUpcalls({});
    // With empty upcalls there is no map (-1) and no picture, which reads as "<<NotFound>>".
    EXPECT_EQ(CurrentMapId(), -1);
    EXPECT_EQ(PictureNameForText(1), "<<NotFound>>");
    const struct {
        VariableId id;
        int32_t number;
        const char* text;
    } cases[] = {
        {9000005, 0, "<<ERROR>>"}, {9900002, 0, ""},           {9100002, 0, "<<ERROR>>"},
        {9100009, 0, "<<ERROR>>"}, {9180000, -1, "<<ERROR>>"}, {9180009, -1, "<<ERROR>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetVariable(store(), c.id), c.number);
        EXPECT_EQ(GetStringVariable(store(), c.id), c.text);
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableStoreTest, SizingFollowsCommonEventsAndSystemDatabase) {
    // Each of the three common events gets 100 number slots and 5 text slots.
    EXPECT_EQ(store().commonSelfNumbers,
              std::vector<std::vector<int32_t>>(3, std::vector<int32_t>(100)));
    EXPECT_EQ(store().commonSelfTexts.size(), 3u);
    EXPECT_EQ(store().commonSelfTexts[2].size(), 5u);
    // There are always ten groups: normal variables first and then spare groups 1 to 9, each sized
    // from a System DB type.
    ASSERT_EQ(store().variableGroups.size(), 10u);
    EXPECT_EQ(store().variableGroups[0].size(), 100u);
    EXPECT_EQ(store().variableGroups[1].size(), 5u);
    EXPECT_TRUE(store().variableGroups[9].empty());

    // Types 20-23 missing: groups 6-9 stay empty.
    ctx().SystemDatabase.types.resize(20);
    // Type 19 feeds group 5, so its 4 records give group 5 four cells.
    ctx().SystemDatabase.types[19].records.Resize(4);
    SetStringVariable(store(), 3000001, "dropped by sizing");
    // Resizing also drops the string variable written just before, so sizing must come before any
    // state that has to survive.
    SizeVariableStore(store());
    EXPECT_EQ(store().variableGroups[5].size(), 4u);
    EXPECT_TRUE(store().variableGroups[6].empty());
    EXPECT_TRUE(store().stringVariables.empty());

    // With 15 types every group stays empty and a normal variable write reports.
    ctx().SystemDatabase.types.resize(15);
    // With 15 types even group 0 stays empty, although type 14 exists.
    SizeVariableStore(store());
    for (const auto& group : store().variableGroups) {
        EXPECT_TRUE(group.empty());
    }
    // The empty normal group refuses the write, and the message asks for size 1.
    SetVariable(store(), 2000000, 1);
    EXPECT_TRUE(LogHolds("Increase the size of the normal variables to 1"));
}

TEST_F(VariableStoreTest, AddressesBindTheCellsBehindNumberIdentifiers) {
    // The returned pointer aliases the stored cell, so writing through it shows in the next
    // GetVariable.
    int32_t* normal = GetVariableAddress(store(), 2000005, 0);
    ASSERT_NE(normal, nullptr);
    *normal = 21;
    EXPECT_EQ(GetVariable(store(), 2000005), 21);
    EXPECT_EQ(GetVariableAddress(store(), 2000100, 0), nullptr);
    // Normal variables ignore the event argument, so -1 gives the same cell as 0.
    EXPECT_EQ(GetVariableAddress(store(), 2000005, -1), normal);

    // The relative common self form takes its event from the argument: event 1 and slot 3 give the
    // cell of 15000103.
    int32_t* relative = GetVariableAddress(store(), 1600003, 1);
    ASSERT_NE(relative, nullptr);
    *relative = 22;
    EXPECT_EQ(GetVariable(store(), 15000103), 22);
    EXPECT_EQ(GetVariableAddress(store(), 15000103, 0), relative);
    // Without an event (-1), or with event 3 past the three common events, there is no cell to
    // bind.
    EXPECT_EQ(GetVariableAddress(store(), 1600003, -1), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 1600003, 3), nullptr);
    // Slot 6 of the relative form and slot 5 of the absolute form are text slots, so neither gives
    // an address.
    EXPECT_EQ(GetVariableAddress(store(), 1600006, 1), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 15000105, 0), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 15000503, 0), nullptr);

    // A User DB number item gives its cell; text items, the gap between databases, map self
    // variables and string variables give none.
    int32_t* cell = GetVariableAddress(store(), 1000000100, 0);
    ASSERT_NE(cell, nullptr);
    *cell = 23;
    EXPECT_EQ(GetVariable(store(), 1000000100), 23);
    EXPECT_EQ(GetVariableAddress(store(), 1000000101, 0), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 1200000000, 0), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 1000013, 0), nullptr);
    EXPECT_EQ(GetVariableAddress(store(), 3000000, 0), nullptr);
}

} // namespace
