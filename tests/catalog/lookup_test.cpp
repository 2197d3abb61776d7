/*
 * Tests catalog lookups by key in the language UiLanguage selects: 0 gives the key and 1 its
 * English, while any other value or an unknown key gives the fixed miss text. The narrow
 * GetCatalogText hands out pointers from a ring of 30 slots, taking a new slot for each hit and
 * none for a miss. The wide GetCatalogTextW returns a pointer that stays put. A language change
 * takes effect at the next lookup, and each lookup rebuilds only its own table. CatalogTextToUtf8
 * is checked on its own for every UTF-8 length and for bad surrogates.
 */
#include "catalog/catalog.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Read while the program's global objects are constructed, before any test sets the language.
const int32_t kLanguageBeforeStartUp = UiLanguage;
// Namespace-scope constants are initialized before main runs, so these record the default language
// and a lookup made before any test sets one.
const std::string kTextLookedUpBeforeStartUp = GetCatalogText(u"Main 初期化開始\n");

constexpr char kMiss[] = "<ERROR STRING>";
constexpr char16_t kMissW[] = u"<ERROR STRING>";

// Copies the bytes of a UTF-8 literal into a std::string for comparison.
std::string Utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

class CatalogLookupTest : public ::testing::Test {
protected:
    void SetUp() override { UiLanguage = 1; }
    void TearDown() override { UiLanguage = 1; }
};

TEST(CatalogStartUp, LookupsBeforeStartUpAreEnglish) {
    EXPECT_EQ(kLanguageBeforeStartUp, 1);
    EXPECT_EQ(kTextLookedUpBeforeStartUp, "Main Initializing System\n");
}

TEST_F(CatalogLookupTest, EnglishAndJapaneseTexts) {
    struct Case {
        std::u16string key;
        std::string english;
        std::u8string japanese;
    };
    const std::vector<Case> cases = {
        {u"デバッグ", "Debug", u8"デバッグ"},
        {u"Main 初期化開始\n", "Main Initializing System\n", u8"Main 初期化開始\n"},
        {u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更",
         "<TITLE><TITLE_PLUS>   <SOFT>   F4:Change Display / F8:Change Info",
         u8"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更"},
        {u"＼", "\\", u8"＼"},
    };
    for (const Case& c : cases) {
        // Each case is read in both languages, through both the narrow and the wide lookups.
        UiLanguage = 1;
        EXPECT_EQ(GetCatalogText(c.key), c.english);
        EXPECT_EQ(CatalogTextToUtf8(GetCatalogTextW(c.key)), c.english);
        UiLanguage = 0;
        EXPECT_EQ(GetCatalogText(c.key), Utf8(c.japanese));
        EXPECT_EQ(std::u16string(GetCatalogTextW(c.key)), c.key);
    }
}

TEST_F(CatalogLookupTest, MissesGiveTheErrorString) {
    for (int32_t language : {0, 1}) {
        UiLanguage = language;
        for (const std::u16string& key : {std::u16string(u"未登録のキー"), std::u16string(u""),
                                          std::u16string(u"デバッグ "), std::u16string(u"debug")}) {
            EXPECT_STREQ(GetCatalogText(key), kMiss);
            EXPECT_EQ(std::u16string(GetCatalogTextW(key)), kMissW);
        }
    }
    // The miss text is one constant, not a ring slot.
    EXPECT_EQ(GetCatalogText(u"未登録のキー"), GetCatalogText(u"未登録のキー2"));
}

TEST_F(CatalogLookupTest, LanguagesOtherThanZeroAndOneHaveNoTexts) {
    // Negative values and values past 1 find no texts either.
    for (int32_t language : {2, -1, 127, -128}) {
        UiLanguage = language;
        EXPECT_STREQ(GetCatalogText(u"デバッグ"), kMiss) << language;
        EXPECT_EQ(std::u16string(GetCatalogTextW(u"デバッグ")), kMissW) << language;
    }
    UiLanguage = 0;
    EXPECT_STREQ(GetCatalogText(u"デバッグ"), "デバッグ");
    EXPECT_EQ(std::u16string(GetCatalogTextW(u"デバッグ")), u"デバッグ");
    UiLanguage = 1;
    EXPECT_STREQ(GetCatalogText(u"デバッグ"), "Debug");
    EXPECT_EQ(std::u16string(GetCatalogTextW(u"デバッグ")), u"Debug");
}

TEST_F(CatalogLookupTest, RingHoldsThirtyHitsAndMissesDoNotCount) {
    std::vector<std::u16string> keys;
    std::vector<std::string> expected;
    for (int d = 0; d < 10; ++d) {
        keys.push_back(u"テンキー" + std::u16string(1, static_cast<char16_t>(u'0' + d)));
        expected.push_back("NumKey " + std::to_string(d));
    }
    for (int b = 1; b <= 15; ++b) {
        const std::string digits = std::to_string(b);
        keys.push_back(u"ボタン" + std::u16string(digits.begin(), digits.end()));
        expected.push_back("Button " + digits);
    }
    // The 25 number-pad and button keys plus six position keys make 31 distinct hits, one more
    // than the ring holds.
    keys.insert(keys.end(), {u"左上", u"中心", u"左下", u"右上", u"右下", u"中央上"});
    expected.insert(expected.end(), {"Top Left", "Center", "Bottom Left", "Top Right",
                                     "Bottom Right", "Top Center"});
    ASSERT_EQ(keys.size(), 31u);

    std::vector<const char*> results;
    for (size_t i = 0; i < 30; ++i) {
        results.push_back(GetCatalogText(keys[i]));
        // Between the hits, a miss and a lookup in language 2 are made, and neither takes a slot.
        EXPECT_STREQ(GetCatalogText(u"未登録のキー"), kMiss);
        UiLanguage = 2;
        EXPECT_STREQ(GetCatalogText(keys[i]), kMiss);
        UiLanguage = 1;
    }
    // The 30 hits gave 30 distinct pointers, each still holding its own text.
    EXPECT_EQ(std::set<const char*>(results.begin(), results.end()).size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(results[i], expected[i]) << i;
    }

    // The 31st hit wraps round to the first slot, so results[0] now reads the 31st text while
    // slots 1 to 29 are untouched.
    const char* thirtyFirst = GetCatalogText(keys[30]);
    EXPECT_EQ(thirtyFirst, results[0]);
    EXPECT_STREQ(results[0], "Top Center");
    for (size_t i = 1; i < 30; ++i) {
        EXPECT_EQ(results[i], expected[i]) << i;
    }
}

TEST_F(CatalogLookupTest, RepeatedHitsTakeNewSlotsButTheWideTextStays) {
    const char* first = GetCatalogText(u"デバッグ");
    const char* second = GetCatalogText(u"デバッグ");
    // Two hits on one key take two slots, so the pointers differ even though the texts match.
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, second);

    const char16_t* wide = GetCatalogTextW(u"デバッグ");
    // The wide lookup returns the same pointer for the same key.
    EXPECT_EQ(GetCatalogTextW(u"デバッグ"), wide);
    // Another value and back again before any lookup: no rebuild, the pointer stays valid.
    UiLanguage = 0;
    UiLanguage = 1;
    EXPECT_EQ(GetCatalogTextW(u"デバッグ"), wide);
    // The other lookup rebuilding its own table leaves this one alone.
    UiLanguage = 0;
    EXPECT_STREQ(GetCatalogText(u"デバッグ"), "デバッグ");
    UiLanguage = 1;
    EXPECT_EQ(GetCatalogTextW(u"デバッグ"), wide);
    EXPECT_EQ(std::u16string(wide), u"Debug");
}

TEST_F(CatalogLookupTest, ChangingLanguageRebuildsAtTheNextLookup) {
    const char* english = GetCatalogText(u"デバッグ");
    UiLanguage = 0;
    // Right after the switch to 0, both lookups return Japanese.
    EXPECT_EQ(std::u16string(GetCatalogTextW(u"デバッグ")), u"デバッグ");
    EXPECT_STREQ(GetCatalogText(u"デバッグ"), "デバッグ");
    // Texts returned earlier keep their language until their slot comes round again.
    EXPECT_STREQ(english, "Debug");
}

TEST(CatalogUtf8, ConvertsEveryLengthAndSurrogatePairs) {
    EXPECT_EQ(CatalogTextToUtf8(u"Abc"), "Abc");
    // These cover two-byte sequences, three-byte sequences for half-width and full-width
    // characters, and four-byte sequences from surrogate pairs up to U+10FFFF.
    EXPECT_EQ(CatalogTextToUtf8(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(CatalogTextToUtf8(u"ｺﾓﾝ　あ"), Utf8(u8"ｺﾓﾝ　あ"));
    EXPECT_EQ(CatalogTextToUtf8(u"\U0001F600x"), "\xF0\x9F\x98\x80x");
    EXPECT_EQ(CatalogTextToUtf8(u"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
    const char16_t loneHigh[] = {u'a', 0xD83D, u'b', 0};
    // A high surrogate without a following low one becomes the three-byte replacement sequence,
    // and the next unit is read on its own.
    EXPECT_EQ(CatalogTextToUtf8(loneHigh), "a\xEF\xBF\xBD"
                                           "b");
    const char16_t loneLow[] = {0xDE00, 0};
    // A lone low surrogate, and a high surrogate at the very end, each become the same replacement
    // sequence.
    EXPECT_EQ(CatalogTextToUtf8(loneLow), "\xEF\xBF\xBD");
    const char16_t highAtEnd[] = {u'a', 0xD83D, 0};
    EXPECT_EQ(CatalogTextToUtf8(highAtEnd), "a\xEF\xBF\xBD");
    // The conversion ends at the first zero unit.
    EXPECT_EQ(CatalogTextToUtf8(std::u16string_view(u"ab\0cd", 5)), "ab");
}

} // namespace
