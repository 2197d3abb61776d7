#include "variables/text_blocks.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

TEST(TextBlocksTest, DigitsReadBackTheStoredValues) {
    EXPECT_EQ(DecodeTextDigits2("\x5C\x16"), 5000);
    EXPECT_EQ(DecodeTextDigits2("\xAA\x1E"), 10000); // the first digit carries the quotient
    EXPECT_EQ(DecodeTextDigits3("\x10\x2A\x1D"), 9999);
    EXPECT_EQ(DecodeTextDigits3("\x1D\x4D\x4D"), 65535);
    // Digits cut off by the end of a damaged block count as 0.
    EXPECT_EQ(DecodeTextDigits2("\x0F"), 64);
    EXPECT_EQ(DecodeTextDigits3(""), 0);
}

struct BlockCase {
    std::string text;
    uint8_t code;
    size_t length;
    std::string parameters;
};

TEST(TextBlocksTest, ReadingABlockStaysInsideTheText) {
    const BlockCase cases[] = {
        {"\x01\x05\x18\x5C\x16\x01"
         "ab",
         24, 6, "\x5C\x16\x01"},
        {"\x01\x02\x05", 5, 3, ""},
        // Cut off by the end of the text.
        {"\x01\x06\x02\x0E", 2, 4, "\x0E"},
        {"\x01\x02", 0, 2, ""},
        {"\x01", 0, 1, ""},
        // A negative or zero length is the opener alone.
        {"\x01\xF0\x02", 0, 1, ""},
        {"\x01\x00\x02"s, 0, 1, ""},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TextBlock block = ReadTextBlock(c.text, 0);
        EXPECT_EQ(block.code, c.code);
        EXPECT_EQ(block.length, c.length);
        EXPECT_EQ(block.parameters, c.parameters);
        EXPECT_EQ(TextBlockStep(c.text, 0), c.length);
    }
}

} // namespace
