/*
 * Tests CompileText, which turns source text into compiled text: formatting codes become byte
 * blocks, variable codes are replaced by values read from the live store, and database codes
 * insert names or items that a second pass compiles again. The fixture fills the store and
 * databases and installs upcalls for system values, system strings and the map number before any
 * test compiles, then clears them in TearDown. Tests that need a picture name or a system value
 * setter install their own set built on the same answers. Each test checks the output bytes and
 * then the number of reports or the contents of the error log.
 */
#include "interpreter/interpreter_test.h"
#include "map/interpreter_links.h"
#include "variables/compiled_text.h"
#include "variables/upcalls.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

using namespace std::string_literals;

// Builds a string from raw byte values, one character per value, so that expected blocks can be
// written out byte by byte.
std::string Bytes(std::initializer_list<uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The block that a source backslash compiles to, so "a\\b" is expected to become "a", this block,
// then "b".
const std::string BackslashBlock = Bytes({0x01, 0x02, 0x01});

// Answers system value n with 10 n and ignores the store, so \sys[7] compiles to 70.
int32_t SystemValue(const VariableStore&, int32_t n) {
    return n * 10;
}

// The s suffix keeps the embedded zero and "tail" in the string; the expected "sys3" shows that
// the output stops at the zero.
std::string SystemString(int32_t n) {
    return "sys" + std::to_string(n) + "\0tail"s;
}

// Only picture 4 has a name, and text follows its embedded zero that must not reach the output;
// every other number answers "<<NotFound>>".
std::string PictureNameOf(int32_t number) {
    return number == 4 ? "face.png\0junk"s : "<<NotFound>>";
}

// The interpreter fixture's game (databases of type 0 with a number item and a text item), and:
// normal variables 1 = 5, 3 = -7, 5 = 42, 12 = 120; spare group 2 cell 5 = 25; string variables
// 2 = "hi", 4 = "ab\0cd", 6 = "\v[1]"; self variable 2 of map event 4 is 11 on map 7 and 99 on
// the current map 3; common event 1 holds 8 in slot 3 and "cs" in slot 6; system value n is
// 10 n and system string n "sys" n. User DB type 0: data 1 named "D\v[1]", its number item 77
// and its text item "T\v[1]"; data 0 named "\udb[0:1]".
class CompileTextTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        // Makes room in variable database type 0 for record 2, whose number item is set to -3 at
        // the end of SetUp and read by \cdb[0:2:0].
        ctx().VariableDatabase.types[0].records.Resize(10);
        SetVar(2000001, 5);
        SetVar(2000003, -7);
        SetVar(2000005, 42);
        SetVar(2000012, 120);
        // The group is sized before cell 5 is written. \v2[5] reads it as 25, while \v0[5] stays
        // as text.
        store().variableGroups[2].assign(10, 0);
        store().variableGroups[2][5] = 25;
        SetStringVariable(store(), 3000002, "hi");
        // The s suffix keeps the zero, so the stored string really holds "ab\0cd"; \s[4] inserts
        // only "ab".
        SetStringVariable(store(), 3000004, "ab\0cd"s);
        // A value that is itself a code shows that inserted text is not scanned again in the same
        // pass.
        SetStringVariable(store(), 3000006, R"(\v[1])");
        store().MapOverride = 7;
        SetVar(1000042, 11);
        SetVar(1000042, 99);
        SetVar(15000103, 8);
        SetStringVariable(store(), 15000106, "cs");
        // TearDown installs an empty set, so these answers do not carry over into later tests.
        InstallVariablesUpcalls(TestAnswers());

        Database& user = ctx().UserDatabase;
        user.definitions[0].dataNames = {R"(\udb[0:1])", R"(D\v[1])"};
        NumberCell(user, 0, 1, 0) = 77;
        SetTextCell(user, 0, 1, 0, R"(T\v[1])");
        SetTextCell(ctx().SystemDatabase, 0, 1, 0, "sdb");
        NumberCell(ctx().VariableDatabase, 0, 2, 0) = -3;
    }
    void TearDown() override {
        InstallVariablesUpcalls({});
        InterpreterTest::TearDown();
    }

    // The test's system values and strings, and the live map's number.
    static VariablesUpcalls TestAnswers() {
        VariablesUpcalls upcalls;
        upcalls.systemValue = &SystemValue;
        upcalls.systemString = &SystemString;
        upcalls.currentMapNumber = &LiveMapNumber;
        return upcalls;
    }

    // Compiles as map event 4 and common event 1 on map 7; these are the ids that \self and \cself
    // read from, which is why \self[2] gives map 7's 11.
    static std::string Compile(const std::string& source, bool variablesOnly = false) {
        CompileTextOptions options;
        options.mapEventId = 4;
        options.commonEventId = 1;
        options.mapId = 7;
        options.variablesOnly = variablesOnly;
        std::string out;
        CompileText(out, options, source);
        return out;
    }

    // Removes the error log, so that LogHolds sees only the current case's message.
    void ClearLog() { std::filesystem::remove(folder_.Path() / "Game_ErrorLog.txt"); }
};

struct CompileCase {
    std::string source;
    std::string compiled;
};

// Every formatting code, its bytes and its clamps; values computed from the block format.
TEST_F(CompileTextTest, FormattingCodesBecomeTheirBlocks) {
    // Each source is compiled on its own, and its expected bytes are spelled out in full, so a
    // change to one code's encoding fails only that code's trace.
    const CompileCase cases[] = {
        {R"(a\\b)", "a" + BackslashBlock + "b"},
        {R"(\x)", BackslashBlock + "x"},
        {"a\\", "a" + BackslashBlock},
        {"a\r\nb", "a\nb"},
        {R"(a\c[3]b)", "a" + Bytes({0x01, 0x06, 0x02, 0x0E, 0x0E, 0x11, 0x01}) + "b"},
        {R"(\c[-4])", Bytes({0x01, 0x06, 0x02, 0x0E, 0x0E, 0x0E, 0x01})},
        {R"(\font[2])", Bytes({0x01, 0x04, 0x11, 0x10, 0x01})},
        {R"(\f[1])", Bytes({0x01, 0x05, 0x03, 0x0E, 0x10, 0x01})},
        {R"(\f[5000])", Bytes({0x01, 0x05, 0x03, 0x1D, 0x35, 0x01})},
        {R"(\m[0])", Bytes({0x01, 0x05, 0x04, 0x0E, 0x0F, 0x01})},
        {R"(\m[700])", Bytes({0x01, 0x05, 0x04, 0x18, 0x0E, 0x01})}, // the screen width, 640
        {R"(\E\N)", Bytes({0x01, 0x02, 0x05, 0x01, 0x02, 0x06})},
        {R"(\-[-30])", Bytes({0x01, 0x03, 0x07, 0x5A})},
        {R"(\-[500])", Bytes({0x01, 0x03, 0x07, 0xDC})},
        {R"(\r[漢字,かんじ])", Bytes({0x01, 0x02, 0x09}) + "漢字,かんじ]"},
        {R"(\>\<)", Bytes({0x01, 0x02, 0x20, 0x01, 0x02, 0x0B})},
        {R"(\sp[10])", Bytes({0x01, 0x06, 0x0C, 0x0E, 0x0E, 0x18, 0x01})},
        {R"(\sp[0])", Bytes({0x01, 0x06, 0x0C, 0x1D, 0x4D, 0x4D, 0x01})},
        {R"(\sp[99999])", Bytes({0x01, 0x06, 0x0C, 0x1C, 0x37, 0x2E, 0x01})},
        {R"(\.\!\^)", Bytes({0x01, 0x02, 0x0E, 0x01, 0x02, 0x0F, 0x01, 0x02, 0x10})},
        {R"(\space[24])", Bytes({0x01, 0x04, 0x12, 0x1E, 0x0E})},
        {R"(\space[-1500])", Bytes({0x01, 0x04, 0x12, 0x0E, 0x0E})},
        {"<L><C><R>", Bytes({0x01, 0x02, 0x13, 0x01, 0x02, 0x14, 0x01, 0x02, 0x15})},
        {R"(\i[5])", Bytes({0x01, 0x05, 0x16, 0x0E, 0x0E, 0x13})},
        {R"(\i[20000])", Bytes({0x01, 0x05, 0x16, 0x10, 0x2A, 0x1D})},
        {R"(\img[pic.png])", Bytes({0x01, 0x02, 0x17}) + "pic.png]"},
        {R"(\mx[0])", Bytes({0x01, 0x05, 0x18, 0x5C, 0x16, 0x01})},
        {R"(\mx[-20])", Bytes({0x01, 0x05, 0x18, 0x5B, 0x42, 0x01})},
        {R"(\my[99999])", Bytes({0x01, 0x05, 0x19, 0xAA, 0x1E, 0x01})},
        {R"(\A+\A-)", Bytes({0x01, 0x02, 0x1A, 0x01, 0x02, 0x1B})},
        {R"(\ax[10])", Bytes({0x01, 0x05, 0x1D, 0x5C, 0x20, 0x01})},
        {R"(\ay[-9000])", Bytes({0x01, 0x05, 0x1E, 0x0E, 0x0E, 0x01})},
        {R"(\iS[7])", Bytes({0x01, 0x05, 0x1F, 0x0E, 0x0E, 0x15})},
        {R"(\cE[-1])", Bytes({0x01, 0x05, 0x21, 0x0E, 0x0E, 0x0E})},
        {R"(\imgS[a])", Bytes({0x01, 0x02, 0x22}) + "a]"},
        {R"(\wE[9])", Bytes({0x01, 0x05, 0x23, 0x0E, 0x13, 0x01})},
        {R"(\wE[0])", Bytes({0x01, 0x05, 0x23, 0x0E, 0x0F, 0x01})},
        {R"(\cS[4])", Bytes({0x01, 0x05, 0x24, 0x0E, 0x0E, 0x13})},
        {R"(\cS[-9])", Bytes({0x01, 0x05, 0x24, 0x0E, 0x0E, 0x0E})},
        {R"(\isize[150])", Bytes({0x01, 0x05, 0x25, 0x0E, 0x10, 0x24})},
        {R"(\isize[5000])", Bytes({0x01, 0x05, 0x25, 0x0E, 0x1D, 0x35})},
        {R"(\bx[100])", Bytes({0x01, 0x05, 0x26, 0x5D, 0x3A, 0x01})},
        {R"(\f+[-3])", Bytes({0x01, 0x05, 0x27, 0x5C, 0x13, 0x01})},
        {R"(\sh+\sh-)", Bytes({0x01, 0x02, 0x28, 0x01, 0x02, 0x29})},
        // The "<" of "\<" also opens "<L>": both blocks stand whole.
        {R"(\<L>)", Bytes({0x01, 0x02, 0x0B, 0x01, 0x02, 0x13})},
        // Blanks and a sign before the digits; huge numbers saturate before clamping.
        {R"(\f[ +20])", Bytes({0x01, 0x05, 0x03, 0x0E, 0x22, 0x01})},
        {R"(\space[99999999999])", Bytes({0x01, 0x04, 0x12, 0x2D, 0x1E})},
        {R"(\mx[-99999999999])", Bytes({0x01, 0x05, 0x18, 0x0E, 0x0E, 0x01})},
        {R"(\cE[x])", Bytes({0x01, 0x05, 0x21, 0x0E, 0x0E, 0x0F})},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source), c.compiled);
    }
    // Clamping alone is not reported: every case here, the clamped ones included, leaves the
    // report count at zero.
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CompileTextTest, OutOfRangeColourIsReportedAndClamped) {
    // A value above the limit is clamped and also reported, and the log message names the limit.
    EXPECT_EQ(Compile(R"(\c[12000])"), Bytes({0x01, 0x06, 0x02, 0x10, 0x2A, 0x1D, 0x01}));
    EXPECT_TRUE(LogHolds("Given color > 12000"));
    EXPECT_EQ(Reports(), 1u);
}

// A slot outside 0..3 is reported and its byte n + 14 written all the same; only slots whose byte
// would fall outside 2..255 are clamped to 0..3.
TEST_F(CompileTextTest, OutOfRangeFontSlotIsReportedAndWrittenAsGiven) {
    struct SlotCase {
        const char* source;
        uint8_t slotByte;
    };
    // Worked from byte n + 14: 7 gives 0x15, -12 gives 2 and 241 gives 255, which are written as
    // given. -13 would give 1 and is clamped to slot 0 (0x0E). 242 would give 256 and is clamped
    // to slot 3 (0x11).
    const SlotCase cases[] = {
        {R"(\font[7])", 0x15},
        {R"(\font[-2])", 0x0C},
        {R"(\font[-12])", 0x02},
        {R"(\font[241])", 0xFF},
        {R"(\font[-13])", 0x0E},
        {R"(\font[242])", 0x11},
        {R"(\font[-99999999999])", 0x0E},
    };
    size_t reports = 0;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source), Bytes({0x01, 0x04, 0x11, c.slotByte, 0x01}));
        // The count rises by one on every case, so each out-of-range slot is reported exactly
        // once, whether its byte is written as given or clamped.
        EXPECT_EQ(Reports(), ++reports);
    }
    EXPECT_TRUE(LogHolds("outside the range 0-3"));
}

TEST_F(CompileTextTest, NarrowingOutOfRangeIsReportedInTestPlayOnly) {
    // -150 is clamped to the same byte in both modes; only test play adds a report naming the
    // value.
    const std::string clamped = Bytes({0x01, 0x03, 0x07, 0x14});
    EXPECT_EQ(Compile(R"(\-[-150])"), clamped);
    EXPECT_EQ(Reports(), 0u);
    ctx().shell.TestPlayMode = true;
    EXPECT_EQ(Compile(R"(\-[-150])"), clamped);
    EXPECT_TRUE(LogHolds("-150"));
    EXPECT_EQ(Reports(), 1u);
}

TEST_F(CompileTextTest, VariableCodesReadTheLiveStore) {
    VariablesUpcalls upcalls = TestAnswers();
    // Adds the picture name answer on top of the fixture's answers; TearDown still clears all of
    // them.
    upcalls.pictureName = &PictureNameOf;
    InstallVariablesUpcalls(upcalls);
    // \v[\v[1]] reads variable 1 (5) first, then variable 5 (42), so codes nest inside brackets.
    const CompileCase cases[] = {
        {R"(\v[\v[1]])", "42"},
        {R"(a\v[3]b)", "a-7b"},
        {R"(\v2[5]/\v0[5])", R"(25/\v0[5])"},
        {R"(\s[2]!)", "hi!"},
        {R"(\s[4])", "ab"},
        {R"(\self[2])", "11"},
        {R"(\cself[3]/\cself[6])", "8/cs"},
        {R"(\sys[7]/\sysS[3])", "70/sys3"},
        {R"(\pic[4]|\pic[5])", "face.png|<<NotFound>>"},
        {R"(\\v[1])", BackslashBlock + "v[1]"},
        // A code reads the first "]" after it; the rest stays text.
        {R"(\v[3]x])", "-7x]"},
        // Inserted text is not scanned again in the same pass.
        {R"(\s[6])", R"(\v[1])"},
        // A block whose parameter bytes spell "\v[" is skipped whole.
        {"\x01\x05\x18\\v[1]\\v[1]", "\x01\x05\x18\\v[1]5"},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source), c.compiled);
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CompileTextTest, VariablesOnlyLeavesFormattingAsWritten) {
    // With variablesOnly set, only variable codes are replaced. Doubled backslashes, "\r\n",
    // formatting codes and a trailing backslash all stay exactly as written.
    const CompileCase cases[] = {
        {R"(BGM\v[1].ogg)", "BGM5.ogg"},
        {"\\c[2]a\r\n\\pic[1]<L>\\E", "\\c[2]a\r\n\\pic[1]<L>\\E"},
        {R"(a\\v[1]\s[2])", R"(a\\v[1]hi)"},
        {R"(\x\)", R"(\x\)"},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source, true), c.compiled);
    }
}

TEST_F(CompileTextTest, DatabaseCodesInsertNamesAndItemsAndCompileThemInASecondPass) {
    const CompileCase cases[] = {
        {R"(\udb[0])", "type0"},
        {R"(\udb[0:1])", "D5"},
        {R"(\udb[0:1:1])", "T5"},
        {R"(\udb[0:1:0])", "77"},
        {R"(\udb[0:1:0:9])", "77"},
        {R"(\sdb[0:1:1]/\cdb[0:2:0])", "sdb/-3"},
        // The second pass compiles the whole text, and there is no third.
        {R"(\s[6]\udb[0:1])", "5D5"},
        {R"(\udb[0:0])", R"(D\v[1])"},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source), c.compiled);
        // Variables only compiles database codes too.
        EXPECT_EQ(Compile(c.source, true), c.compiled);
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CompileTextTest, MissingBracketsAreReportedAndReplaceOnlyTheFirstTwoCharacters) {
    // The value is still taken from the digits, yet only the backslash and the letter after it are
    // replaced. "\v[12" therefore becomes variable 12's 120 followed by "[12".
    const CompileCase cases[] = {
        {R"(\v[12)", "120[12"},
        {R"(\v2[5)", "252[5"},
        {R"(\c[3)", Bytes({0x01, 0x06, 0x02, 0x0E, 0x0E, 0x11, 0x01}) + "[3"},
        {R"(\f+[3)", Bytes({0x01, 0x05, 0x27, 0x5C, 0x19, 0x01}) + "+[3"},
        {R"(\pic[4)", "<<NotFound>>ic[4"},
        // Database codes replace nothing.
        {R"(\udb[0:1)", R"(\udb[0:1)"},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        // The log is cleared before each case, and each case then expects exactly one report and a
        // "Cannot find" line.
        ClearLog();
        EXPECT_EQ(Compile(c.source), c.compiled);
        EXPECT_EQ(Reports(), 1u);
        EXPECT_TRUE(LogHolds("Cannot find"));
    }
}

TEST_F(CompileTextTest, FirstLineNumberIsStoredInSystemVariableZero) {
    int32_t stored = -1;
    // The setter is a captureless lambda, which can reach only static storage, so the stored value
    // goes through a static pointer to the local.
    static int32_t* storedValue = nullptr;
    storedValue = &stored;
    VariablesUpcalls upcalls = TestAnswers();
    upcalls.setSystemValue = [](VariableStore&, int32_t n, int32_t value) {
        if (n == 0) {
            *storedValue = value;
        }
    };
    InstallVariablesUpcalls(upcalls);
    CompileTextOptions options;
    options.firstLineNumber = true;
    std::string out;

    // The "@15" line is removed and 15 is stored; only the text after the line break is compiled.
    CompileText(out, options, "@15\nHello\\v[1]");
    EXPECT_EQ(out, "Hello5");
    EXPECT_EQ(stored, 15);

    stored = -1;
    // With no line break, nothing is stored and the whole text is consumed, leaving empty output.
    CompileText(out, options, "@15");
    EXPECT_EQ(out, "");
    EXPECT_EQ(stored, -1);

    // Nine characters before the line break are read; ten are reported and store 0.
    CompileText(out, options, "@123456789\nA");
    EXPECT_EQ(out, "A");
    EXPECT_EQ(stored, 123456789);
    EXPECT_EQ(Reports(), 0u);
    // Ten digits are reported and store 0, but the line is still removed from the output.
    CompileText(out, options, "@1234567890\nA");
    EXPECT_EQ(out, "A");
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(Reports(), 1u);

    stored = -1;
    options.firstLineNumber = false;
    // With the option off, the "@" line is ordinary text and nothing is stored.
    CompileText(out, options, "@15\nHello");
    EXPECT_EQ(out, "@15\nHello");
    EXPECT_EQ(stored, -1);
}

TEST_F(CompileTextTest, WrapPutsPrefixAndSuffixAroundTheSourceAfterTheFirstLine) {
    const std::string prefix = R"(\v[1]<)";
    const std::string suffix = R"(\c[1])";
    CompileTextOptions options;
    options.wrap = true;
    options.firstLineNumber = true;
    options.prefix = &prefix;
    options.suffix = &suffix;
    std::string out;
    // The first line is read off first, then prefix, rest and suffix are compiled together: "5<"
    // from the prefix, "-7" from the source, then the colour block of \c[1].
    CompileText(out, options, "@2\n\\v[3]");
    EXPECT_EQ(out, "5<-7" + Bytes({0x01, 0x06, 0x02, 0x0E, 0x0E, 0x0F, 0x01}));

    // Without a prefix or suffix nothing is added, and a text with no "@" line compiles as itself
    // even with firstLineNumber on.
    options.prefix = nullptr;
    options.suffix = nullptr;
    CompileText(out, options, "x");
    EXPECT_EQ(out, "x");
}

TEST_F(CompileTextTest, CompilingTwiceChangesNothingMore) {
    const std::string source =
        R"(<C>\c[3]a\f[20]\E\N\-[5]\r[b,c]\sp[3]\.\!\^\font[1]\space[4]\i[5]\img[p])"
        R"(\mx[1]\my[56]\A+\A-\ax[2]\ay[3]\iS[3]\>\<\cE[2]\imgS[q]\wE[2]\cS[1]\isize[50])"
        R"(\bx[92]\f+[1]\sh+\sh-\\\v[1]<L><R>)";
    const std::string once = Compile(source);
    // Compiled blocks, including those whose parameter bytes hold a backslash, are not read as
    // codes again, so a second compile returns the same bytes and reports nothing.
    EXPECT_EQ(Compile(once), once);
    EXPECT_EQ(Reports(), 0u);
}

} // namespace
