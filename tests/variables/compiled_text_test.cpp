#include "interpreter/interpreter_test.h"
#include "variables/compiled_text.h"

#include <string>

namespace {

using namespace std::string_literals;

const std::string LiteralBackslash = "\x01\x02\x01";

// Normal variables 1 = 5, 3 = -7, 5 = 42; string variable 2 = "hi"; self variable 2 of map event
// 4 is 11 on map 7 and 99 on the current map 3; common event 1 holds 8 in slot 3 and "cs" in 6.
class CompiledTextTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        SetVar(2000001, 5);
        SetVar(2000003, -7);
        SetVar(2000005, 42);
        SetStringVariable(store(), 3000002, "hi");
        SetStringVariable(store(), 3000004, "ab\0cd"s);
        store().MapOverride = 7;
        SetVar(1000042, 11);
        SetVar(1000042, 99);
        SetVar(15000103, 8);
        SetStringVariable(store(), 15000106, "cs");
    }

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
};

struct CompileCase {
    const char* source;
    std::string compiled;
    bool variablesOnly = false;
};

TEST_F(CompiledTextTest, ExpandsVariableCodesAndLiteralBackslashes) {
    const CompileCase cases[] = {
        {R"(\v[\v[1]])", "42"},
        {R"(a\v[3]b)", "a-7b"},
        {R"(\v[ 3])", "-7"},
        {R"(\s[2]!)", "hi!"},
        {R"(\s[4])", "ab"},
        {R"(\self[2])", "11"},
        {R"(\cself[3]/\cself[6])", "8/cs"},
        {R"(BGM\v[1].ogg)", "BGM5.ogg", true},
        {R"(a\\b)", "a" + LiteralBackslash + "b"},
        {R"(a\\b)", R"(a\\b)", true},
        {R"(\\v[1])", LiteralBackslash + "v[1]"},
        {R"(\\v[1])", R"(\\v[1])", true},
        {R"(\v[3]x])", "-7x]"},
        {R"(\v[12)", R"(\v[12)"},
        {R"(\v[)", R"(\v[)"},
        {R"(\c[2]\v[1]\sys[3]\v1[2])", R"(\c[2]5\sys[3]\v1[2])"},
        // A block whose parameter bytes spell "\v[" is skipped whole.
        {"\x01\x05\x18\\v[1]"
         R"(\v[1])",
         "\x01\x05\x18\\v[1]5"},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Compile(c.source, c.variablesOnly), c.compiled);
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CompiledTextTest, WrapPutsPrefixAndSuffixAroundTheSourceBeforeCompiling) {
    const std::string prefix = R"(\v[1]<)";
    const std::string suffix = ">";
    CompileTextOptions options;
    options.wrap = true;
    options.prefix = &prefix;
    options.suffix = &suffix;
    std::string out;
    CompileText(out, options, R"(\v[3])");
    EXPECT_EQ(out, "5<-7>");

    options.prefix = nullptr;
    CompileText(out, options, "x");
    EXPECT_EQ(out, "x>");
}

TEST_F(CompiledTextTest, PlainTextDropsBlocksAndKeepsLiteralBackslashes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a" + LiteralBackslash + "b", "a\\b"},
        {"a\x01\x06\x02\x0E\x0E\x11\x01"
         "b",
         "ab"},
        {"x\x01\x0F\x02", "x"},
        {"x\x01", "x"},
        // A negative length must not walk backwards: the opener alone is the block.
        {"a\x01\xFF"
         "b",
         "a\xFF"
         "b"},
        {"plain", "plain"},
    };
    for (const auto& [compiled, plain] : cases) {
        SCOPED_TRACE(compiled);
        std::string out = "old";
        CompiledTextToPlainText(out, compiled);
        EXPECT_EQ(out, plain);
    }
}

struct FindCase {
    std::string text;
    std::string pattern;
    int32_t start;
    int32_t found;
};

TEST_F(CompiledTextTest, ShortPatternsSkipBlocksLongOnesSearchPlainly) {
    // The compiled form of "\mx[0]\cx": its block holds the byte of a backslash.
    const std::string moveBlock = "\x01\x05\x18\x5C\x16\x01";
    const std::string colourThenText = "\x01\x06\x02"
                                       "abcd"
                                       "abcd";
    const FindCase cases[] = {
        {moveBlock + R"(\cx)", "\\", 0, 6},
        {colourThenText, "abc", 0, 7},
        {colourThenText, "abcd", 0, 3},
        {"xabab", "ab", 2, 3},
        {"xabab", "ab", -4, 1},
        {"a" + LiteralBackslash + "b", LiteralBackslash, 0, 1},
        {"abc", "", 0, -1},
        {"abc", "c", 3, -1},
        {"abc", "c", 9, -1},
        {"abcdef", "cdef", 9, -1},
        {"abc", "abcd", 0, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.pattern + " from " + std::to_string(c.start));
        EXPECT_EQ(FindInCompiledText(c.text, c.pattern, c.start), c.found);
    }
}

} // namespace
