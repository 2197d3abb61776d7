#include "shell/text_conversion.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <thread>

namespace {

// glibc's own conversion of the bytes, the reference the table below is checked against.
std::string IconvReference(const char* from, const char* to, const std::string& input) {
    iconv_t descriptor = ::iconv_open(to, from);
    EXPECT_NE(descriptor, reinterpret_cast<iconv_t>(-1)) << from << " -> " << to;
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t result = ::iconv(descriptor, &in, &inLeft, &out, &outLeft);
    ::iconv_close(descriptor);
    EXPECT_NE(result, static_cast<size_t>(-1)) << "iconv refused the sample";
    output.resize(output.size() - outLeft);
    return output;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

struct CodePageSample {
    int localeIndex;
    const char* charset;
    std::string legacy;
    std::string utf8;
};

TEST(TextConversionTest, LegacyCodePagesConvertBothWaysAsIconvDoes) {
    const CodePageSample samples[] = {
        // Japanese: あ, 日本語, half-width ｱ, ソ (trail byte 0x5C), ASCII with backslash and tilde.
        {0, "CP932", "\x82\xA0", "\xE3\x81\x82"},
        {1, "CP932", "\x93\xFA\x96\x7B\x8C\xEA", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {1, "CP932", "\xB1", "\xEF\xBD\xB1"},
        {1, "CP932", "\x83\x5C", "\xE3\x82\xBD"},
        {1, "CP932", "a\\~", "a\\~"},
        // Korean: 한국어, the extension syllable 똠, the euro sign.
        {2, "CP949", "\xC7\xD1\xB1\xB9\xBE\xEE", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
        {2, "CP949", "\x8C\x63", "\xEB\x98\xA0"},
        {2, "CP949", "\xA2\xE6", "\xE2\x82\xAC"},
        // Traditional Chinese: 中文, 許 (trail byte 0x5C).
        {3, "CP950", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
        {3, "CP950", "\xB3\x5C", "\xE8\xA8\xB1"},
        // Simplified Chinese: 中文, the euro sign at 0x80.
        {4, "CP936", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {4, "CP936", "\x80", "\xE2\x82\xAC"},
        // Western European: Café, € œ ü.
        {5, "CP1252", "Caf\xE9", "Caf\xC3\xA9"},
        {6, "CP1252", "\x80\x9C\xFC", "\xE2\x82\xAC\xC5\x93\xC3\xBC"},
    };
    for (const CodePageSample& sample : samples) {
        const std::string_view locale = LocaleNameTable[sample.localeIndex];
        SCOPED_TRACE(std::string(locale) + " " + sample.utf8);
        ASSERT_EQ(IconvReference(sample.charset, "UTF-8", sample.legacy), sample.utf8);

        size_t length = 99;
        EXPECT_EQ(LocaleTextToUtf8(sample.legacy, locale, &length), sample.utf8);
        EXPECT_EQ(length, sample.utf8.size());
        EXPECT_EQ(std::string(Utf8ToLocaleText(sample.utf8, locale)), sample.legacy);
        const std::u16string wide = Utf8ToWide(sample.utf8);
        EXPECT_EQ(std::string(WideToLocaleText(wide, locale)), sample.legacy);
        EXPECT_EQ(std::string(WideToUtf8(wide)), sample.utf8);
    }
}

TEST(TextConversionTest, CodePageOfLocaleName) {
    const std::pair<std::string_view, int> cases[] = {
        {LocaleNameTable[0], 932},
        {LocaleNameTable[1], 932},
        {LocaleNameTable[2], 949},
        {LocaleNameTable[3], 950},
        {LocaleNameTable[4], 936},
        {LocaleNameTable[5], 1252},
        {LocaleNameTable[6], 1252},
        {LocaleNameTable[7], 0},
        {LocaleNameTable[9], 0},
        {"ENU_USA", 0},
        {"x.", 0},
        {"x.abc", 0},
        {"a.b.949", 0},
        {"x.93a", 93},
        {"x.65001", 65001},
    };
    for (const auto& [name, codePage] : cases) {
        EXPECT_EQ(CodePageOfLocaleName(name), codePage) << name;
    }
}

// A text code beyond the ten locale entries is reduced modulo 100 where the table is indexed; what
// then names no entry reads as Japanese.
TEST(TextConversionTest, LocaleNameOfTextCode) {
    const std::pair<int32_t, std::string_view> cases[] = {
        {0, "jpn_jpn.932"},   {1, "jpn_jpn.932"},   {2, "KOR_KOR.949"},
        {5, "ENU_USA.1252"},  {6, "DEU_DEU.1252"},  {9, ""},
        {10, "jpn_jpn.932"},  {12, "jpn_jpn.932"},  {99, "jpn_jpn.932"},
        {100, "jpn_jpn.932"}, {102, "KOR_KOR.949"}, {105, "ENU_USA.1252"},
        {127, "jpn_jpn.932"}, {-1, "jpn_jpn.932"},  {-105, "jpn_jpn.932"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(LocaleNameOfTextCode(code), name) << code;
    }
}

TEST(TextConversionTest, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_STREQ(Utf8ToLocaleText("a\xE3\x81\x82"
                                  "b",
                                  "ENU_USA.1252"),
                 "a?b");
    EXPECT_STREQ(Utf8ToLocaleText("\xED\x95\x9C", "jpn_jpn.932"), "?");
    EXPECT_STREQ(Utf8ToLocaleText("\xC3\xA9", "jpn_jpn.932"), "?");
    // A character outside the BMP is one character, so one '?'.
    EXPECT_STREQ(Utf8ToLocaleText("x\xF0\x9F\x98\x80y", "jpn_jpn.932"), "x?y");
    // A lone surrogate cannot be represented either; the conversion goes on after it.
    EXPECT_STREQ(WideToLocaleText(u"\xD800x\x3042", "jpn_jpn.932"), "?x\x82\xA0");
}

TEST(TextConversionTest, InvalidInputIsReplacedAndConversionGoesOn) {
    const std::string replacement = "\xEF\xBF\xBD";
    // A lead byte cut off by the end of the text.
    EXPECT_EQ(LocaleTextToUtf8("A\x82", "jpn_jpn.932"), "A" + replacement);
    // 0xFF is no character of Shift-JIS.
    EXPECT_EQ(LocaleTextToUtf8("\x82\xA0\xFF\x82\xA2", "jpn_jpn.932"),
              "\xE3\x81\x82" + replacement + "\xE3\x81\x84");
    EXPECT_EQ(std::u16string(Utf8ToWide("a\xFF"
                                        "b")),
              u"a\xFFFD"
              u"b");
    EXPECT_EQ(std::u16string(Utf8ToWide("a\xE3\x81")), u"a\xFFFD");
    EXPECT_EQ(std::string(WideToUtf8(u"a\xDC00"
                                     u"b")),
              "a" + replacement + "b");
}

TEST(TextConversionTest, EmptyAndZeroTerminatedInputs) {
    size_t length = 99;
    EXPECT_EQ(LocaleTextToUtf8("", "jpn_jpn.932", &length), "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(LocaleTextToUtf8(std::string_view("\x82\xA0\0\x82\xA2", 5), "jpn_jpn.932"),
              "\xE3\x81\x82");
    EXPECT_EQ(std::u16string(Utf8ToWide(std::string_view("ab\0cd", 5))), u"ab");
    EXPECT_STREQ(Utf8ToLocaleText("", "jpn_jpn.932"), "");
    EXPECT_STREQ(WideToUtf8(u""), "");
}

TEST(TextConversionTest, EmptyLocaleNameUsesTheLocaleCharacterSet) {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    const std::string charset =
        locale == static_cast<locale_t>(nullptr) ? "UTF-8" : ::nl_langinfo_l(CODESET, locale);
    if (locale != static_cast<locale_t>(nullptr)) {
        ::freelocale(locale);
    }
    // The C locale's ASCII counts as UTF-8, like a locale that is not installed.
    if (charset != "UTF-8" && charset != "ANSI_X3.4-1968") {
        GTEST_SKIP() << "locale character set " << charset;
    }
    const std::string text = "a\xE3\x81\x82\xC3\xA9";
    for (const char* name : {"", "ENU_USA", "x.abc"}) {
        EXPECT_EQ(LocaleTextToUtf8(text, name), text) << name;
        EXPECT_EQ(std::string(Utf8ToLocaleText(text, name)), text) << name;
    }
}

TEST(TextConversionTest, EleventhCallReusesTheFirstSlot) {
    const char16_t* first = Utf8ToWide("t0");
    const char16_t* results[10] = {first};
    for (int i = 1; i < 10; ++i) {
        std::string text = "t";
        text += std::to_string(i);
        results[i] = Utf8ToWide(text);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::u16string(results[i]), u"t" + std::u16string(1, u'0' + i));
    }
    const char16_t* eleventh = Utf8ToWide("tA");
    EXPECT_EQ(eleventh, first);
    EXPECT_EQ(std::u16string(first), u"tA");
    EXPECT_EQ(std::u16string(results[1]), u"t1");
}

TEST(TextConversionTest, RingsBelongToOneOperationAndOneThread) {
    const char16_t* wide = Utf8ToWide("keep");
    const char* legacy = Utf8ToLocaleText("mine", "jpn_jpn.932");
    for (int i = 0; i < 20; ++i) {
        WideToUtf8(u"other");
        WideToLocaleText(u"other", "jpn_jpn.932");
    }
    std::thread worker([] {
        for (int i = 0; i < 20; ++i) {
            Utf8ToWide("worker");
            Utf8ToLocaleText("worker", "jpn_jpn.932");
        }
    });
    worker.join();
    EXPECT_EQ(std::u16string(wide), u"keep");
    EXPECT_STREQ(legacy, "mine");
}

TEST(TextConversionTest, WideToLocaleTextDropsALeadingByteOrderCharacter) {
    EXPECT_STREQ(WideToLocaleText(u"\xFEFF\x3042", "jpn_jpn.932"), "\x82\xA0");
    EXPECT_STREQ(WideToLocaleText(u"\xFFFE"
                                  u"A",
                                  "ENU_USA.1252"),
                 "A");
    // Only the first character is dropped, and only as a prefix.
    EXPECT_STREQ(WideToLocaleText(u"\xFEFF\xFEFF", "x.65001"), "\xEF\xBB\xBF");
    EXPECT_STREQ(WideToLocaleText(u"A\xFEFF", "x.65001"), "A\xEF\xBB\xBF");
    // A text that is the byte-order character alone keeps it.
    EXPECT_STREQ(WideToLocaleText(u"\xFEFF", "x.65001"), "\xEF\xBB\xBF");
}

TEST(TextConversionTest, CompiledTextCopiesBlocksUnchanged) {
    const std::string locale(LocaleNameTable[1]);
    struct Case {
        std::string compiled;
        std::string utf8;
    };
    const Case cases[] = {
        // あ, the block 01 03 41 42, い.
        {"\x82\xA0\x01\x03"
         "AB\x82\xA2",
         "\xE3\x81\x82\x01\x03"
         "AB\xE3\x81\x84"},
        // Block bytes are not converted: the Shift-JIS bytes inside stay as they are.
        {"\x01\x03\x82\xA0", "\x01\x03\x82\xA0"},
        // A length byte of 16 means plain text: everything is converted.
        {"\x01\x10\x82\xA0", "\x01\x10\xE3\x81\x82"},
        // Blocks back to back and a block with zero bytes inside.
        {Bytes({0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0x82, 0xA0}),
         Bytes({0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0xE3, 0x81, 0x82})},
        // A block cut short by the end, and a last byte 0x01, are copied as far as they go.
        {"\x82\xA0\x01\x05"
         "A",
         "\xE3\x81\x82\x01\x05"
         "A"},
        {"\x82\xA0\x01", "\xE3\x81\x82\x01"},
        // No block at all.
        {"\x82\xA0", "\xE3\x81\x82"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompiledTextToUtf8(c.compiled, locale), c.utf8);
    }
}

TEST(TextConversionTest, IsValidUtf8) {
    EXPECT_FALSE(IsValidUtf8(nullptr));
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xE3\x81\x82", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3\xA9x", true},
        {"\xC0\x80", true}, // overlong forms are not examined
        {"\xE3\x81", false},
        {"\xC3\x41", false},
        {"\x80", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"a\xFF", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(IsValidUtf8(text), valid) << text;
    }
}

TEST(TextConversionTest, ReplaceAllWide) {
    struct Case {
        std::u16string text, from, to, result;
    };
    const Case cases[] = {
        {u"aaa", u"a", u"aa", u"aaaaaa"},
        {u"a-b-c", u"-", u"", u"abc"},
        {u"abab", u"ab", u"b", u"bb"},
        {u"\x65E5\x672C\x65E5", u"\x65E5", u"\x6708", u"\x6708\x672C\x6708"},
        {u"none", u"x", u"y", u"none"},
        {u"keep", u"", u"y", u"keep"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAllWide(c.text, c.from, c.to), c.result);
    }
}

TEST(TextConversionTest, GetDisplayWidth) {
    const std::pair<std::string, int32_t> cases[] = {
        {"ab", 2},
        {"\xE3\x81\x82", 2},             // あ
        {"\xEF\xBD\xB1", 1},             // ｱ U+FF71
        {"a\nb", 2},                     // control characters count nothing
        {"\xEF\xBD\xA6\xEF\xBF\x9F", 2}, // U+FF66 and U+FFDF, the ends of the half-width range
        {"\xEF\xBD\xA5\xEF\xBF\xA0", 4}, // U+FF65 and U+FFE0 lie outside it
        {"\xC3\xA9\xF0\x9F\x98\x80", 4}, // two- and four-byte characters count 2
        {"\x80\xC1\xF5\x7F\t", 0},       // bytes that start no character
        {"a\xE3\x81", 3},                // a character cut short still counts
        {std::string("a\0b", 3), 1},
    };
    for (const auto& [text, width] : cases) {
        EXPECT_EQ(GetDisplayWidth(text), width) << text;
    }
}

TEST(TextConversionTest, TruncateToDisplayWidth) {
    struct Case {
        std::string text;
        uint32_t width;
        bool addDots;
        std::string result;
    };
    const Case cases[] = {
        {"abcdef", 4, true, "abcd.."},
        {"abcdef", 4, false, "abcd"},
        {"ab\xE3\x81\x82", 3, true, "ab"}, // nothing remains after the character that did not fit
        {"ab\xE3\x81\x82"
         "c",
         3, true, "ab.."},
        {"abcd", 4, true, "abcd"},
        {"abc", 0, true, ".."},
        {"", 3, true, ""},
        {"a\nb\rc", 3, false, "a\nb\rc"}, // line feed and carriage return count 0
        {"a\tb", 2, true, "a\t.."},       // other control characters count 1
        {"\xEF\xBD\xA1\xEF\xBE\x9F"
         "a",
         3, false,
         "\xEF\xBD\xA1\xEF\xBE\x9F"
         "a"}, // U+FF61, U+FF9F
        {"\xEF\xBD\xA0"
         "a",
         2, true, "\xEF\xBD\xA0.."},         // U+FF60 counts 2
        {"a\xE3\x81", 5, true, "a\xE3\x81"}, // a character cut short by the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateToDisplayWidth(c.text, c.width, c.addDots), c.result)
            << c.text << " " << c.width;
    }
}

} // namespace
