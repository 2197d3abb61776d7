#include "variables/text_code_scanner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

void PrintTo(const TextCode& code, std::ostream* os) {
    *os << "{" << code.position << ", " << code.code << "}";
}

namespace {

using namespace std::string_literals;

TEST(TextCodeScannerTest, EveryCodeOpeningGivesItsScannerCode) {
    const std::pair<std::string, int32_t> cases[] = {
        {R"(\\)", 1},        {R"(\x)", 2},        {R"(\v[1)", 10},    {R"(\v1[)", 11},
        {R"(\v9[)", 19},     {R"(\s[)", 20},      {R"(\self[)", 30},  {R"(\cself[)", 31},
        {R"(\sys[)", 40},    {R"(\sysS[)", 41},   {R"(\udb[)", 50},   {R"(\cdb[)", 51},
        {R"(\sdb[)", 52},    {"\r", 100},         {R"(\c[)", 101},    {R"(\font[)", 102},
        {R"(\f[)", 103},     {R"(\m[)", 104},     {R"(\E)", 105},     {R"(\N)", 106},
        {R"(\-[)", 107},     {R"(\r[)", 108},     {R"(\>)", 112},     {R"(\<)", 113},
        {R"(\sp[)", 114},    {R"(\.)", 116},      {R"(\!)", 117},     {R"(\^)", 120},
        {R"(\space[)", 122}, {"<L>", 123},        {"<C>", 124},       {"<R>", 125},
        {R"(\i[)", 126},     {R"(\img[)", 127},   {R"(\mx[)", 130},   {R"(\my[)", 131},
        {R"(\A+)", 132},     {R"(\A-)", 133},     {R"(\ax[)", 135},   {R"(\ay[)", 136},
        {R"(\iS[)", 137},    {R"(\cE[)", 141},    {R"(\imgS[)", 142}, {R"(\wE[)", 143},
        {R"(\cS[)", 144},    {R"(\isize[)", 145}, {R"(\bx[)", 146},   {R"(\f+[)", 147},
        {R"(\sh+)", 148},    {R"(\sh-)", 149},    {R"(\pic[1)", 150},
    };
    for (const auto& [source, code] : cases) {
        SCOPED_TRACE(source);
        EXPECT_EQ(ScanTextCodes(source, false), (std::vector<TextCode>{{0, code}}));
        const std::vector<TextCode> variablesOnly =
            code >= 10 && code <= 52 ? std::vector<TextCode>{{0, code}} : std::vector<TextCode>{};
        EXPECT_EQ(ScanTextCodes(source, true), variablesOnly);
    }
}

struct ScanCase {
    std::string text;
    bool variablesOnly;
    std::vector<TextCode> codes;
};

TEST(TextCodeScannerTest, FindsCodesWhereTheirCharactersAllStand) {
    const ScanCase cases[] = {
        // The second backslash of "\\" never starts a code.
        {R"(\\\\)", false, {{0, 1}, {2, 1}}},
        {R"(\\v[1])", false, {{0, 1}}},
        {R"(\\v[1])", true, {}},
        // A backslash at the end or before a character of no family is a lone backslash; a
        // family whose characters form no code gives nothing.
        {"a\\", false, {{1, 2}}},
        {R"(\cx)", false, {}},
        {R"(\fo)", false, {}},
        {R"(\v[)", false, {}},
        {R"(\pic[)", false, {}},
        {"\\\xE3\x81\x82", false, {{0, 2}}},
        {"<Rx", false, {}},
        {"<R", false, {}},
        {"<<C>", false, {{1, 124}}},
        {R"(\v0[5])", false, {}},
        {R"(\v2[5])", false, {{0, 12}}},
        // Letters and brackets after a code are ordinary characters: nested codes are found.
        {R"(\v[\v[1]])", false, {{0, 10}, {3, 10}}},
        {R"(\c[2]\v[3])", true, {{5, 10}}},
        {"\r\\pic[1]<L>", true, {}},
        // A UTF-8 character is stepped over whole; a stray continuation byte counts as one.
        {"\xE6\xBC\xA2\\E\x81\\N", false, {{3, 105}, {6, 106}}},
        // A lead byte takes the bytes its character needs, whatever they are.
        {"\xE3\\v[1]\\E", false, {{6, 105}}},
        // Blocks are skipped by their length byte, whatever their parameters spell.
        {"\x01\x05\x18\\v[1]\\v[1]", false, {{8, 10}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanTextCodes(c.text, c.variablesOnly), c.codes);
    }
}

TEST(TextCodeScannerTest, DamagedBlocksEndTheScanInsideTheText) {
    const ScanCase cases[] = {
        // A length past the end ends the walk.
        {"\\E\x01\x7F\\N", false, {{0, 105}}},
        {"\\E\x01", false, {{0, 105}}},
        // A negative or zero length steps over the opener alone.
        {"\x01\x80\\E", false, {{2, 105}}},
        {"\x01\x00\\E"s, false, {{2, 105}}},
        // A multi-byte lead byte at the very end.
        {"\\E\xF0", false, {{0, 105}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanTextCodes(c.text, c.variablesOnly), c.codes);
    }
}

} // namespace
