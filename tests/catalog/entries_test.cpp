/*
 * Checks the catalog's row table and both lookups over it. The rows pair a Japanese key with an
 * English text and are read through Row by a 1-based number. The tests pin which keys repeat and
 * which rows keep their key as English. They check that each English text reads the same printf
 * conversions as its key, using PrintfSequence's own scan, and that changed English texts are
 * ASCII and add no line breaks. GetCatalogText and GetCatalogTextW are then checked against the
 * table: UiLanguage 0 gives the key and 1 gives the English of that key's last row.
 */
#include "catalog/catalog.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Converts UTF-16 catalog text to UTF-8, for failure messages and for comparing with the narrow
// lookup's results.
std::string Utf8(std::u16string_view text) {
    return CatalogTextToUtf8(text);
}

// Row numbers run from 1 to CatalogRows().size(), so Row(1) is element 0.
const CatalogRow& Row(size_t number) {
    return CatalogRows()[number - 1];
}

class CatalogEntriesTest : public ::testing::Test {
protected:
    // Every test starts and ends in English, so a test that switches to 0 does not carry that into
    // the next one.
    void SetUp() override { UiLanguage = 1; }
    void TearDown() override { UiLanguage = 1; }
};

bool IsOneOf(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

// What printf reads at each "%", in order: a whole conversion (flags, width,
// precision, length including I64, conversion), "%%", or, where no valid conversion follows, the
// "%" with the character after it.
std::vector<std::u16string> PrintfSequence(std::u16string_view text) {
    // Each % found starts one token, and the scan goes on after the token's end, so a % inside a
    // token is not read again.
    std::vector<std::u16string> sequence;
    size_t i = 0;
    while ((i = text.find(u'%', i)) != std::u16string_view::npos) {
        size_t j = i + 1;
        // A doubled % is one literal token, and the scan resumes after both characters.
        if (j < text.size() && text[j] == u'%') {
            sequence.emplace_back(u"%%");
            i = j + 1;
            continue;
        }
        // Flags come first, then the width, then an optional precision: for %-08.3f the flags take
        // -0, the width 8 and the precision .3, leaving f as the conversion.
        while (j < text.size() && IsOneOf(text[j], u"-+ #0")) {
            ++j;
        }
        while (j < text.size() && IsOneOf(text[j], u"0123456789*")) {
            ++j;
        }
        if (j < text.size() && text[j] == u'.') {
            ++j;
            while (j < text.size() && IsOneOf(text[j], u"0123456789*")) {
                ++j;
            }
        }
        // Length modifiers are tried longest first, so I64 and I32 win over I, hh over h and ll
        // over l; at most one is taken.
        for (std::u16string_view length :
             {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"L", u"j", u"z", u"t", u"I"}) {
            if (text.substr(j).starts_with(length)) {
                j += length.size();
                break;
            }
        }
        // A valid conversion letter closes the token, which runs from the % through that letter.
        if (j < text.size() && IsOneOf(text[j], u"diouxXeEfFgGaAcspn")) {
            sequence.emplace_back(text.substr(i, j + 1 - i));
            i = j + 1;
        } else {
            // Otherwise the token is the % with the next character, or the % alone at the end,
            // since substr stops at the text's end: [%] gives %] and a trailing % gives %.
            sequence.emplace_back(text.substr(i, 2));
            i += 2;
        }
    }
    return sequence;
}

TEST(CatalogPrintfSequence, ReadsConversionsAsPrintfDoes) {
    using Seq = std::vector<std::u16string>;
    EXPECT_EQ(PrintfSequence(u"FPS[%d=%I64d.%I64dms<%s>]"),
              (Seq{u"%d", u"%I64d", u"%I64d", u"%s"}));
    EXPECT_EQ(PrintfSequence(u"V%d-%.2i:%5d %-08.3f %2dms"),
              (Seq{u"%d", u"%.2i", u"%5d", u"%-08.3f", u"%2d"}));
    EXPECT_EQ(PrintfSequence(u"100%% [%] %"), (Seq{u"%%", u"%]", u"%"}));
    EXPECT_EQ(PrintfSequence(u"no conversions"), Seq{});
}

TEST(CatalogRowsList, HasItsRowsAndDistinctKeys) {
    // There are 743 rows but 722 distinct keys: the 18 repeated keys below take 21 extra rows, as
    // one key appears three times, one four times and sixteen twice.
    ASSERT_EQ(CatalogRows().size(), 743u);
    std::set<std::u16string> keys;
    for (const CatalogRow& row : CatalogRows()) {
        ASSERT_NE(row.key, nullptr);
        ASSERT_NE(row.english, nullptr);
        keys.insert(row.key);
    }
    EXPECT_EQ(keys.size(), 722u);
}

TEST(CatalogRowsList, RepeatedKeysStandInTheirRows) {
    const std::map<std::u16string, std::vector<size_t>> repeated = {
        {u"エラー", {31, 132, 622}},
        {u"ファイル読み込みエラー", {53, 434, 612, 676}},
        {u"書き込みエラー", {126, 453}},
        {u"読み込みエラー", {128, 461}},
        {u"左Shift", {134, 711}},
        {u"右Shift", {135, 712}},
        {u"左Ctrl", {136, 713}},
        {u"右Ctrl", {137, 714}},
        {u"←", {138, 715}},
        {u"↑", {139, 716}},
        {u"→", {140, 717}},
        {u"↓", {141, 718}},
        {u"左Alt", {142, 719}},
        {u"右Alt", {143, 720}},
        {u"ｺﾓﾝ%d/", {184, 328}},
        {u"%d行]", {185, 329}},
        {u"DB操作：データ番号がマイナスです！ => データ %d", {321, 363}},
        {u"「このイベント」のID番号のイベントが見つかりません。", {393, 727}},
    };
    std::map<std::u16string, std::vector<size_t>> found;
    std::set<std::u16string> keysWithDifferingEnglish;
    for (size_t number = 1; number <= CatalogRows().size(); ++number) {
        // Every row number is filed under its key, in ascending order.
        found[Row(number).key].push_back(number);
    }
    // Keys met only once are dropped, leaving just the repeats to compare with the expected rows.
    std::erase_if(found, [](const auto& entry) { return entry.second.size() < 2; });
    EXPECT_EQ(found, repeated);

    for (const auto& [key, rows] : found) {
        for (size_t number : rows) {
            // Each row is compared with the first row of its key, and any difference marks the
            // key.
            if (std::u16string(Row(number).english) != Row(rows.front()).english) {
                keysWithDifferingEnglish.insert(key);
            }
        }
    }
    // Only these six keys have rows that disagree; every other repeated key repeats the same
    // English.
    EXPECT_EQ(keysWithDifferingEnglish,
              (std::set<std::u16string>{u"←", u"↑", u"→", u"↓", u"ｺﾓﾝ%d/", u"%d行]"}));
}

TEST(CatalogRowsList, FortyOneRowsKeepTheirKeyInEnglish) {
    // The 18 listed rows plus rows 1 to 23 make 41, and the size check proves that the list and
    // the range do not overlap.
    std::set<size_t> expected = {180, 725, 726, 36,  731, 732, 733, 734, 735,
                                 737, 641, 715, 716, 717, 718, 721, 722, 723};
    for (size_t number = 1; number <= 23; ++number) {
        expected.insert(number);
    }
    ASSERT_EQ(expected.size(), 41u);
    std::set<size_t> same;
    for (size_t number = 1; number <= CatalogRows().size(); ++number) {
        // A row counts only when its English is exactly its key.
        if (std::u16string(Row(number).key) == Row(number).english) {
            same.insert(number);
        }
    }
    EXPECT_EQ(same, expected);
}

// Formatting an English text must read the same values as its key, so the catalog can swap one for
// the other under any caller. Row 677 alone leaves out its trailing values.
TEST(CatalogRowsList, EnglishTextsHoldTheConversionsOfTheirKeys) {
    for (size_t number = 1; number <= CatalogRows().size(); ++number) {
        // Conversions are compared as token lists, so order, flags, widths and length modifiers
        // must all match.
        const auto key = PrintfSequence(Row(number).key);
        auto english = PrintfSequence(Row(number).english);
        // Row 677's English tokens must be a leading part of its key's tokens and never longer.
        if (number == 677) {
            ASSERT_LE(english.size(), key.size());
            EXPECT_EQ(english, decltype(key)(key.begin(), key.begin() + english.size()))
                << "row 677: " << Utf8(Row(number).english);
            continue;
        }
        EXPECT_EQ(english, key) << "row " << number << ": " << Utf8(Row(number).english);
    }
}

TEST(CatalogRowsList, EnglishTextsAreAsciiWithNoExtraLineBreaks) {
    // Counts non-overlapping occurrences, moving past each match before searching again.
    const auto count = [](std::u16string_view text, std::u16string_view what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::u16string_view::npos;
             at = text.find(what, at + what.size())) {
            ++n;
        }
        return n;
    };
    for (size_t number = 1; number <= CatalogRows().size(); ++number) {
        const std::u16string key = Row(number).key;
        const std::u16string english = Row(number).english;
        // Rows that keep their key are skipped, since their text need not be ASCII.
        if (english == key) {
            continue;
        }
        const std::string shown = "row " + std::to_string(number) + ": " + Utf8(english);
        for (char16_t c : english) {
            // Every UTF-16 unit of a translated text must be below 0x80.
            EXPECT_LT(c, 0x80) << shown;
        }
        const size_t keyCrLf = count(key, u"\r\n");
        const size_t englishCrLf = count(english, u"\r\n");
        EXPECT_LE(englishCrLf, keyCrLf) << shown;
        // Bare line feeds are counted as all line feeds less those inside CRLFs, so a CRLF is not
        // counted twice; neither kind may outnumber the key's.
        EXPECT_LE(count(english, u"\n") - englishCrLf, count(key, u"\n") - keyCrLf) << shown;
        // A key that ends in a line feed needs an English text that ends in one too.
        if (key.ends_with(u"\n")) {
            EXPECT_TRUE(english.ends_with(u"\n")) << shown;
        }
    }
}

TEST(CatalogRowsList, SettingsTemplateDiffersOnlyInTheSoundComment) {
    // Row 451's key is a settings template, and its English must be the key with only the sound
    // comment replaced.
    std::u16string expected = Row(451).key;
    const std::u16string japanese = u"# 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり";
    const size_t at = expected.find(japanese);
    ASSERT_NE(at, std::u16string::npos);
    ASSERT_TRUE(expected.starts_with(u"[DEFAULT]\r\nStart=%d\n"));
    expected.replace(at, japanese.size(), u"# 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON");
    EXPECT_EQ(std::u16string(Row(451).english), expected);
}

// Texts whose English wording is fixed word for word.
TEST_F(CatalogEntriesTest, QuotedRowsHaveTheirTexts) {
    struct Case {
        size_t row;
        std::u16string key;
        std::u16string english;
    };
    const std::vector<Case> cases = {
        {24, u"Main 初期化開始\n", u"Main Initializing System\n"},
        {28,
         u"24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。\r\n強制的に全"
         u"画"
         u"面で起動します。",
         u"Window mode is unavailable\r\nin 24bit Color mode. \r\nSwitching to full-screen."},
        {31, u"エラー", u"Error"},
        {38, u"□ ", u"|"},
        {39, u"■ ", u"/"},
        {47, u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更",
         u"<TITLE><TITLE_PLUS>   <SOFT>   F4:Change Display / F8:Change Info"},
        {49, u"【ソフトウェアモード】", u"[Software Mode]"},
        {53, u"ファイル読み込みエラー", u"File read error"},
        {99, u"[%d]★エラー！整数変数ではありません！！", u"[%d] *Error! Not an integer variable!!"},
        {134, u"左Shift", u"Left Shift"},
        {135, u"右Shift", u"Right Shift"},
        {136, u"左Ctrl", u"Left Ctrl"},
        {137, u"右Ctrl", u"Right Ctrl"},
        {142, u"左Alt", u"Left Alt"},
        {143, u"右Alt", u"Right Alt"},
        {144, u"；", u";"},
        {145, u"：", u":"},
        {146, u"＼", u"\\"},
        {147, u"，", u","},
        {148, u"テンキー0", u"NumKey 0"},
        {157, u"テンキー9", u"NumKey 9"},
        {188, u"ボタン1", u"Button 1"},
        {202, u"ボタン15", u"Button 15"},
        {203, u"Meiryo", u"MS Gothic"},
        {222, u"■■■■  %d / %d ■■■■", u"****  %d / %d ****"},
        {237, u"・コモンイベント", u"- Common Event"},
        {245, u"★", u"*"},
        {246, u"■", u"@"},
        {263, u"処理地点:【", u"Process mark:["},
        {264, u"マップEv %d ", u"MapEv %d "},
        {265, u"コモンEv %d ", u"CommonEv %d "},
        {266, u"行 %d 】", u"Line %d] "},
        {292, u"【セーブエラー】", u"[Save Error]"},
        {293,
         u"異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します",
         u"Attempted to load save data from a different game [%s]"},
        {295, u"ファイル 「%s」 を削除して下さい", u"Please delete file [%s]"},
        {300, u"セーブデータが破損しています、.brokenファイルに置き換えました",
         u"Save data is corrupted. Save data has been renamed."},
        {310, u"【エラー】", u"[Error]"},
        {328, u"ｺﾓﾝ%d/", u"Common%d/"},
        {329, u"%d行]", u"%dline]"},
        {412, u"ＭＳ ゴシック", u"MS UI Gothic"},
        {455, u"×NoData", u"X NoData"},
        {456, u"×LoopError", u"X LoopError"},
        {473, u"ユーザDB", u"User DB"},
        {474, u"可変DB", u"Variant DB"},
        {475, u"システムDB", u"System DB"},
        {497, u"[読]文章表示の内容", u"[RO] Message Text"},
        {563, u"◆ 以下 ｷｰｺﾝﾌｨｸﾞ ◆", u"<Key Config Below>"},
        {570, u"◆ここまでｷｰｺﾝﾌｨｸﾞ◆", u"<End of Key Config>"},
        {598, u"再生中BGM音量[%]", u"BGM Volume [%]"},
        {613, u"新規ゲーム名", u"New Game Name"},
        {656, u"[P]ｼｽﾃﾑ言語[日本語:0/英語:1]", u"[P]System Lang.[JP:0/EN:1]"},
        {679, u"エラー：\\v[の「]」が見つかりません", u"ERROR: Cannot find \\v[ of ]"},
        {736, u"Delay Reset", u"Reset Delay"},
    };
    // Both the key and the English are checked, so a row moving to another number also fails here.
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(Row(c.row).key), c.key) << "row " << c.row;
        EXPECT_EQ(std::u16string(Row(c.row).english), c.english) << "row " << c.row;
    }
}

// For a repeated key, the lookup gives the English of its last row. The arrows' last rows, 715 to
// 718, keep their key, so an arrow maps to itself even though rows 138 to 141 differ.
TEST_F(CatalogEntriesTest, LastRowOfARepeatedKeyDecides) {
    struct Case {
        std::u16string key;
        std::string english;
    };
    const std::vector<Case> cases = {
        {u"←", "←"},
        {u"↑", "↑"},
        {u"→", "→"},
        {u"↓", "↓"},
        {u"ｺﾓﾝ%d/", "Common%d/"},
        {u"%d行]", "%dline]"},
        {u"エラー", "Error"},
        {u"ファイル読み込みエラー", "File read error"},
        {u"Meiryo", "MS Gothic"},
        {u"ＭＳ ゴシック", "MS UI Gothic"},
        {u"Delay Reset", "Reset Delay"},
    };
    for (const Case& c : cases) {
        // The narrow and the wide lookups must agree.
        EXPECT_EQ(GetCatalogText(c.key), c.english) << Utf8(c.key);
        EXPECT_EQ(Utf8(GetCatalogTextW(c.key)), c.english) << Utf8(c.key);
    }
}

TEST_F(CatalogEntriesTest, EveryKeyIsFoundInBothLanguages) {
    // Later rows overwrite earlier ones, so the map holds each key's last English, which is the
    // one the lookups return.
    std::map<std::u16string, std::u16string> lastEnglish;
    for (const CatalogRow& row : CatalogRows()) {
        lastEnglish[row.key] = row.english;
    }
    // In Japanese, every lookup gives back the key itself.
    UiLanguage = 0;
    for (const CatalogRow& row : CatalogRows()) {
        EXPECT_EQ(std::u16string(GetCatalogTextW(row.key)), row.key);
        EXPECT_EQ(GetCatalogText(row.key), Utf8(row.key));
    }
    UiLanguage = 1;
    size_t keepTheirKey = 0;
    for (const auto& [key, english] : lastEnglish) {
        EXPECT_EQ(std::u16string(GetCatalogTextW(key)), english) << Utf8(key);
        EXPECT_EQ(GetCatalogText(key), Utf8(english)) << Utf8(key);
        // Keys whose English lookup is the key itself come to 41, the same as the rows that keep
        // their key.
        keepTheirKey += key == english ? 1 : 0;
    }
    EXPECT_EQ(keepTheirKey, 41u);
}

} // namespace
