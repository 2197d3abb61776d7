#include "variables/compiled_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

const std::string CompiledBackslashBlock = "\x01\x02\x01";
const std::string ColourBlock = "\x01\x06\x02\x0E\x0E\x11\x01"; // colour row 3

TEST(CompiledTextTest, UpgradeInsertsTheLengthByteOfEveryLegacyPrefix) {
    // legacy code, its current length byte
    const std::pair<uint8_t, uint8_t> prefixes[] = {
        {0x01, 2}, {0x02, 6}, {0x11, 4}, {0x03, 5}, {0x04, 5}, {0x05, 2}, {0x06, 2},
        {0x07, 3}, {0x09, 2}, {0x20, 2}, {0x0B, 2}, {0x0C, 6}, {0x0E, 2}, {0x0F, 2},
        {0x10, 2}, {0x12, 4}, {0x13, 2}, {0x14, 2}, {0x15, 2}, {0x16, 5}, {0x17, 2},
        {0x18, 5}, {0x19, 5}, {0x1A, 2}, {0x1B, 2}, {0x1D, 5}, {0x1E, 5}, {0x1F, 5},
    };
    for (const auto& [code, length] : prefixes) {
        SCOPED_TRACE(int{code});
        const std::string parameters(length - 2u, 'p');
        const std::string legacy = "x\x01"s + static_cast<char>(code) + parameters + "y";
        const std::string current =
            "x\x01"s + static_cast<char>(length) + static_cast<char>(code) + parameters + "y";
        EXPECT_EQ(UpgradeLegacyTextBlocks(legacy), current);
    }
}

TEST(CompiledTextTest, UpgradeStepsOverEachUpgradedBlockWhole) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x01\x02\x0E\x0E\x11\x01"
         "abc",
         ColourBlock + "abc"},
        {"\x01\x1F\x0E\x0E\x15", "\x01\x05\x1F\x0E\x0E\x15"},
        // The closing 0x01 of the colour block is not read as the opener of a legacy block.
        {"\x01\x02\x0E\x0E\x11\x01\x05", ColourBlock + "\x05"},
        {"no blocks", "no blocks"},
        // Codes without a legacy form, and an opener at the end, stay.
        {"\x01\x08zz\x01", "\x01\x08zz\x01"},
        // A legacy prefix whose parameters are cut off: the walk ends at the end of the text.
        {"a\x01\x0C\x0E", "a\x01\x06\x0C\x0E"},
    };
    for (const auto& [legacy, current] : cases) {
        SCOPED_TRACE(legacy);
        EXPECT_EQ(UpgradeLegacyTextBlocks(legacy), current);
    }
}

TEST(CompiledTextTest, ToSourceRestoresParameterlessCodesAndDropsSixByteBlocks) {
    const std::pair<std::string, std::string> cases[] = {
        // The compiled form of "<R>abc\f[20]x".
        {"\x01\x02\x15"
         "abc\x01\x05\x03\x0E\x22\x01"
         "x",
         "<R>abcx"},
        {ColourBlock + "a", ColourBlock + "a"},
        {"C:" + CompiledBackslashBlock + "dir" + CompiledBackslashBlock + "f.png",
         R"(C:\dir\f.png)"},
        {"\x01\x02\x17"
         "pic.png]",
         R"(\img[pic.png])"},
        // Blocks of three and four bytes stay.
        {"\x01\x03\x07\x5A\x01\x04\x11\x10\x01\x01\x04\x12\x1E\x0E",
         "\x01\x03\x07\x5A\x01\x04\x11\x10\x01\x01\x04\x12\x1E\x0E"},
        // A two-byte block of no known code stays; the ones after it are still restored.
        {"\x01\x02\x08\x01\x02\x05", "\x01\x02\x08\\E"},
        // Blocks cut off by the end of the text.
        {"ab\x01\x05\x03", "ab"},
        {"ab\x01\x02", "ab\x01\x02"},
    };
    for (const auto& [compiled, source] : cases) {
        SCOPED_TRACE(compiled);
        EXPECT_EQ(CompiledTextToSource(compiled), source);
    }
}

TEST(CompiledTextTest, ToSourceGivesEachParameterlessBlockItsEscapeCode) {
    const std::pair<char, std::string> codes[] = {
        {0x01, "\\"},      {0x05, "\\E"},    {0x06, "\\N"},   {0x09, "\\r["}, {0x0B, "\\<"},
        {0x0E, "\\."},     {0x0F, "\\!"},    {0x10, "\\^"},   {0x13, "<L>"},  {0x14, "<C>"},
        {0x15, "<R>"},     {0x17, "\\img["}, {0x1A, "\\A+"},  {0x1B, "\\A-"}, {0x20, "\\>"},
        {0x22, "\\imgS["}, {0x28, "\\sh+"},  {0x29, "\\sh-"},
    };
    for (const auto& [code, source] : codes) {
        SCOPED_TRACE(source);
        EXPECT_EQ(CompiledTextToSource("a\x01\x02"s + code + "b"), "a" + source + "b");
    }
}

TEST(CompiledTextTest, RestoreBackslashesTouchesOnlyBackslashBlocks) {
    EXPECT_EQ(
        RestoreBackslashes("a" + CompiledBackslashBlock + "b\x01\x02\x05" + CompiledBackslashBlock),
        "a\\b\x01\x02\x05\\");
    EXPECT_EQ(RestoreBackslashes("x\x01\x02"), "x\x01\x02");
}

TEST(CompiledTextTest, FileNamesHaveOneBackslashWherePathsHadBlocksOrRuns) {
    const std::pair<std::string, std::string> cases[] = {
        {"Save" + CompiledBackslashBlock + "A.sav", "Save\\A.sav"},
        {"a" + CompiledBackslashBlock + "\\" + CompiledBackslashBlock + "b", "a\\b"},
        {"a\\\\\\b\\", "a\\b\\"},
        {"\x01\x02\x01\x02\x01", "\\\x02\x01"},
        {"plain.png", "plain.png"},
    };
    for (const auto& [compiled, name] : cases) {
        EXPECT_EQ(CompiledTextToPath(compiled, '\\'), name) << compiled;
    }
}

TEST(CompiledTextTest, PlainTextKeepsVisibleCharactersOnly) {
    const std::pair<std::string, std::string> cases[] = {
        // The compiled forms of "\r[漢字,かんじ]です", "a\img[pic.png]b" and "a\\b".
        {"\x01\x02\x09漢字,かんじ]です", "漢字です"},
        {"a\x01\x02\x17pic.png]b", "ab"},
        {"a\x01\x02\x22pic.png]b", "ab"},
        {"a" + CompiledBackslashBlock + "b", "a\\b"},
        {"a" + ColourBlock + "b\x01\x05\x18\x5C\x16\x01", "ab"},
        // A ruby without its comma keeps the rest; one without its "]" drops the rest.
        {"\x01\x02\x09"
         "abc",
         "abc"},
        {"\x01\x02\x09"
         "ab,cd",
         "ab"},
        {"a\x01\x02\x17"
         "pic",
         "a"},
        // Damaged blocks: cut off, or a length that would step backwards.
        {"x\x01\x0F\x02", "x"},
        {"x\x01", "x"},
        {"a\x01\xFF"
         "b",
         "a\xFF"
         "b"},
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

TEST(CompiledTextTest, ShortPatternsSkipBlocksLongOnesSearchPlainly) {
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
        {"a" + CompiledBackslashBlock + "b", CompiledBackslashBlock, 0, 1},
        {"abc", "", 0, -1},
        {"abc", "c", 3, -1},
        {"abc", "c", 9, -1},
        {"abcdef", "cdef", 9, -1},
        {"abc", "abcd", 0, -1},
        // A block whose length points past the end ends the search.
        {"a\x01\x7F"
         "bc",
         "c", 0, -1},
        {"a\x01\xF0"
         "bc",
         "c", 0, 4},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.pattern + " from " + std::to_string(c.start));
        EXPECT_EQ(FindInCompiledText(c.text, c.pattern, c.start), c.found);
    }
}

} // namespace
