/*
 * Checks that FormatText turns %I64 conversions into %ll ones and formats texts of any length.
 */
#include "catalog/format_text.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(FormatText, ReadsWindowsSixtyFourBitConversions) {
    // %%I64d stays as it is, since it is a literal percent sign followed by plain text.
    EXPECT_EQ(ToGlibcFormat("%I64d / %5I64u %%I64d %s"), "%lld / %5llu %%I64d %s");
    EXPECT_EQ(FormatText("[%I64d]", static_cast<long long>(INT64_MIN)), "[-9223372036854775808]");
}

TEST(FormatText, FillsConversionsOfAnyLength) {
    const std::string longText(1000, 'x');
    EXPECT_EQ(FormatText("%s=%d", longText.c_str(), 7), longText + "=7");
    EXPECT_EQ(FormatText("%d.%02d", 3, 5), "3.05");
}
