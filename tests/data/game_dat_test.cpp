/*
 * Tests LoadGameDat against Game.dat files built by the writer and against one laid out byte by
 * byte. The tests cover each text format, lists longer or shorter than the defaults, text code and
 * message language, the adjustments made after loading, and damage. A load returns 1 or 0. While
 * the game runs, each failure adds one separator-terminated report to Game_ErrorLog.txt; before it
 * runs, a warned load shows a box instead. The fixture writes each file to Data/BasicData under a
 * temporary folder and records message boxes. Because the log file outlives ResetContext, report
 * counts add up within a test.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/game_dat.h"
#include "data/temp_folder.h"
#include "platform/os/message_box.h"
#include "shell/text_conversion.h"
#include "writer/byte_writer.h"
#include "writer/game_dat_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
using writer::GameDatContents;

// Catalog key of the damaged-file message; tests look its text up with GetCatalogText and search
// the log and boxes for that, not for a fixed wording.
constexpr char16_t kDamagedKey[] =
    u"基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません";

struct ShownBox {
    std::string caption;
    std::string text;
};

class GameDatTest : public testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        savedUiLanguage_ = UiLanguage;
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        // The reporter writes the error log only while the game plays.
        ctx().appState.GameState = 1;
        platform::SetMessageBoxRecorder(
            [this](const std::string& caption, const std::string& text) {
                boxes_.push_back({caption, text});
            });
        path_ = (folder_.Path() / "Data" / "BasicData" / "Game.dat").string();
    }
    void TearDown() override {
        platform::SetMessageBoxRecorder({});
        UiLanguage = savedUiLanguage_;
        ResetContext();
    }

    // Every load goes through the same path_, so each test reads the file it wrote last; warn is
    // passed through to LoadGameDat.
    int32_t LoadBytes(const Bytes& file, bool warn = false) {
        writer::WriteFileBytes(path_, file);
        return LoadGameDat(path_, warn);
    }
    int32_t Load(const GameDatContents& contents, bool warn = false) {
        return LoadBytes(writer::WriteGameDat(contents), warn);
    }

    // Reports so far: each ends with the separator entry.
    size_t Reports() const {
        const std::string log = ReadTextFile(folder_.Path() / "Game_ErrorLog.txt");
        // Unlike the database fixture, this counts the separator together with its CRLF ending.
        const std::string separator = "--------------------\r\n";
        size_t count = 0;
        for (size_t at = log.find(separator); at != std::string::npos;
             at = log.find(separator, at + 1)) {
            ++count;
        }
        return count;
    }
    bool LogHolds(const std::string& text) const {
        return ReadTextFile(folder_.Path() / "Game_ErrorLog.txt").find(text) != std::string::npos;
    }

    const GameBasicSettings& settings() { return ctx().basicSettings; }

    TempFolder folder_;
    std::string path_;
    std::vector<ShownBox> boxes_;
    int32_t savedUiLanguage_ = 1;
};

// A Japanese-code game whose runtime messages are English, so the catalog language stays put.
GameDatContents Contents() {
    GameDatContents contents = writer::DefaultGameDatContents("Zeft Test", 300);
    contents.settingBytes[20] = 1;
    return contents;
}

// A Game.dat put together byte by byte: the file layout as the editor writes it, independent of
// the writer. Text 2 has 3 characters; the table sums of its first character wrap past 65536.
Bytes HandMadeGameDat() {
    // The letters Z, E, F, T and M sit at offsets 1, 4, 5, 7 and 8, the same positions
    // RandomFilesNeverCrash plants to make a header read as plain.
    writer::ByteWriter file;
    for (char b : {'\0', 'Z', '\0', '\0', 'E', 'F', '\0', 'T', 'M', 'U'}) {
        file.Byte(static_cast<uint8_t>(b));
    }
    file.Int32(35);
    for (int i = 0; i < 35; ++i) {
        // The 35 setting bytes hold their own index except byte 0 = 16 (tile size), byte 4 = 30
        // (frame rate) and byte 21 = 1 (stored screen size), so byte 13 reads 13 and byte 34, the
        // animation order, reads 34.
        file.Byte(static_cast<uint8_t>(i == 0 ? 16 : i == 4 ? 30 : i == 21 ? 1 : i));
    }
    file.Int32(2);
    file.Text("Hand Made");
    file.Text("reserved");
    // The end-byte offset is known only once everything else is written, so a zero is reserved
    // here and patched below.
    const size_t endOffsetAt = file.Size();
    file.Int32(0);
    file.Int32(3); // L
    file.Int32(19);
    for (int i = 0; i < 19; ++i) {
        // Shorts hold 10 + i except 15 = 250 (format version), 16 = 800 and 17 = 600 (screen
        // size), so short 14 reads 24 and short 18, the editor version, reads 28.
        file.Int16(static_cast<int16_t>(i == 15 ? 250 : i == 16 ? 800 : i == 17 ? 600 : 10 + i));
    }
    // The tables start after the two 4-byte offsets written next; each holds L = 3 values of 2
    // bytes, so the pool follows 12 bytes after tablesAt.
    const size_t tablesAt = file.Size() + 8;
    file.Int32(static_cast<int32_t>(tablesAt));
    file.Int32(static_cast<int32_t>(tablesAt + 6));
    const auto poolAt = static_cast<uint16_t>(tablesAt + 12);
    // Character i of text 2 is read at table 1 [i] + table 2 [i] kept to 16 bits: 5 + (poolAt - 4)
    // = poolAt + 1 and 0 + (poolAt + 2) = poolAt + 2, so the characters are the pool bytes k, e, y
    // in order.
    const uint16_t table1[3] = {0xFFF0, 5, 0};
    for (uint16_t value : table1) {
        file.UInt16(value);
    }
    file.UInt16(static_cast<uint16_t>(poolAt + 0x10)); // 0xFFF0 + poolAt + 0x10 wraps to poolAt
    file.UInt16(static_cast<uint16_t>(poolAt + 1 - 5));
    file.UInt16(static_cast<uint16_t>(poolAt + 2));
    file.Byte('k');
    file.Byte('e');
    file.Byte('y');
    // The offset is the file size at this point, so it points at the end byte written next, 0xC2,
    // one of the two values EndByte shows are accepted.
    file.PatchInt32(endOffsetAt, static_cast<int32_t>(file.Size()));
    file.Byte(0xC2);
    return file.Take();
}

TEST_F(GameDatTest, DefaultsBeforeAnyGameDat) {
    const GameBasicSettings& s = settings();
    EXPECT_EQ(s.settingBytes,
              (std::vector<int8_t>{32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                                   0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(
        s.shorts,
        (std::vector<int16_t>{
            0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, RuntimeVersion,
            0, 0, 0}));
    // A value of -1 marks that no file has been read yet; MissingFile shows that it stays so after
    // a failed load.
    EXPECT_EQ(s.TextIsUtf8, -1);
    ASSERT_EQ(s.texts.size(), 13u);
    EXPECT_EQ(s.GameTitle(), GetCatalogText(u"新規ゲーム名"));
    EXPECT_EQ(s.TileSize(), 32);
    EXPECT_EQ(s.FrameRate(), 60);
    EXPECT_EQ(s.DataFormatVersion(), 10000);
    EXPECT_EQ(s.ScreenWidth(), 640);
    // MoveSpeed(6, true) reads short 14, whose default is 64; MoveSpeed(0, false) reads short 1,
    // as the clamping case below confirms.
    EXPECT_EQ(s.MoveSpeed(6, true), 64);
    EXPECT_EQ(ctx().TextCodeIndex, 1);
}

TEST_F(GameDatTest, HandMadeFileLoadsEveryField) {
    // LoadBytes bypasses the writer, so these expectations trace only the values HandMadeGameDat
    // planted.
    ASSERT_EQ(LoadBytes(HandMadeGameDat()), 1);
    const GameBasicSettings& s = settings();
    EXPECT_EQ(s.TextIsUtf8, 1);
    EXPECT_EQ(s.TileSize(), 16);
    EXPECT_EQ(s.FrameRate(), 30);
    EXPECT_EQ(s.settingBytes[13], 13);
    EXPECT_EQ(s.AnimationOrder(), 34);
    EXPECT_EQ(s.GameTitle(), "Hand Made");
    EXPECT_EQ(s.texts[1], "reserved");
    EXPECT_EQ(s.ScatteredText(), "key");
    EXPECT_EQ(s.texts[3], ""); // beyond the file's two texts
    EXPECT_EQ(s.shorts[14], 24);
    EXPECT_EQ(s.DataFormatVersion(), 250);
    EXPECT_EQ(s.ScreenWidth(), 800); // byte 21 is set: the stored size
    EXPECT_EQ(s.ScreenHeight(), 600);
    EXPECT_EQ(s.EditorVersion(), 28);
    EXPECT_EQ(s.shorts[19], 0); // beyond the file's 19 shorts
}

TEST_F(GameDatTest, WriterFixturesOfEachFormatLoad) {
    struct Case {
        const char* what;
        std::function<void(GameDatContents&)> change;
        int16_t dataFormatVersion;
    };
    // Each case changes one thing in the header or shorts. The Japanese title, the full-width font
    // name and text 2 must come back unchanged in every format. A legacy file keeps 228, but has
    // the default 10000 replaced by 229.
    const Case cases[] = {
        {"plain UTF-8", [](GameDatContents&) {}, 10000},
        {"scrambled UTF-8",
         [](GameDatContents& c) {
             c.header = {{200, 77, 3}, false, true, -1};
         },
         10000},
        {"seeds all zero, letters absent", [](GameDatContents& c) { c.header.plain = false; },
         10000},
        {"legacy Shift-JIS, older format",
         [](GameDatContents& c) {
             c.header.utf8 = false;
             c.shorts[15] = 228;
         },
         228},
        {"legacy scrambled",
         [](GameDatContents& c) {
             c.header = {{9, 8, 7}, false, false, -1};
         },
         229},
        {"newer format, version 2 data", [](GameDatContents& c) { c.shorts[15] = 10203; }, 10203},
    };
    for (const Case& c : cases) {
        ResetContext();
        GameDatContents contents = Contents();
        contents.texts[0] = "ゼフト Quest";
        contents.texts[4] = "ＭＳ ゴシック";
        contents.scatteredText = "scattered";
        contents.settingBytes[4] = 30;
        c.change(contents);
        ASSERT_EQ(Load(contents), 1) << c.what;
        const GameBasicSettings& s = settings();
        EXPECT_EQ(s.GameTitle(), "ゼフト Quest") << c.what;
        EXPECT_EQ(s.FontName(1), "ＭＳ ゴシック") << c.what;
        EXPECT_EQ(s.ScatteredText(), "scattered") << c.what;
        EXPECT_EQ(s.FrameRate(), 30) << c.what;
        EXPECT_EQ(s.TextIsUtf8, contents.header.utf8 ? 1 : 0) << c.what;
        EXPECT_EQ(s.DataFormatVersion(), c.dataFormatVersion) << c.what;
        EXPECT_EQ(s.EditorVersion(), 300) << c.what;
    }
}

TEST_F(GameDatTest, FewerEntriesKeepThePreviousValues) {
    GameDatContents full = Contents();
    full.settingBytes[34] = 1;
    // Byte 5 (DrawShadows) is cleared here so that reading 1 after the second load proves it was
    // overwritten.
    full.settingBytes[5] = 0;
    full.texts[8] = " - suffix";
    full.shorts[18] = 310;
    ASSERT_EQ(Load(full), 1);

    // The same settings object takes a second file with only 20 bytes, 2 texts and 16 shorts, so
    // byte 34, text 8 and short 18 stay as the first file left them.
    GameDatContents shortened = Contents();
    shortened.settingBytes.resize(20);
    shortened.texts.resize(2);
    shortened.shorts.resize(16);
    ASSERT_EQ(Load(shortened), 1);
    const GameBasicSettings& s = settings();
    EXPECT_EQ(s.AnimationOrder(), 1); // kept from the first file
    EXPECT_EQ(s.DrawShadows(), 1);    // overwritten by the second
    EXPECT_EQ(s.TitleSuffix(), " - suffix");
    EXPECT_EQ(s.EditorVersion(), 310);
    EXPECT_EQ(s.settingBytes.size(), 35u);

    // On a fresh object the missing entries are the defaults.
    ResetContext();
    ASSERT_EQ(Load(shortened), 1);
    EXPECT_EQ(settings().AnimationOrder(), 0);
    EXPECT_EQ(settings().EditorVersion(), RuntimeVersion);
}

TEST_F(GameDatTest, LongerListsGrow) {
    GameDatContents contents = Contents();
    // Counts above the defaults (35 bytes, 13 texts, 22 shorts) enlarge the lists and keep the
    // extra entries.
    contents.settingBytes.resize(40, 9);
    contents.texts.resize(15, "extra");
    contents.shorts.resize(25, 7);
    ASSERT_EQ(Load(contents), 1);
    EXPECT_EQ(settings().settingBytes.size(), 40u);
    EXPECT_EQ(settings().texts[14], "extra");
    EXPECT_EQ(settings().shorts[24], 7);
}

TEST_F(GameDatTest, TextCodeAndMessageLanguage) {
    struct Case {
        int8_t textCode;
        int8_t messageLanguage;
        int32_t textCodeIndex;
        int32_t uiLanguage;
    };
    // The index holds byte 17 as it stands, out-of-table values included.
    const Case cases[] = {
        {1, 0, 1, 0},     {1, 1, 1, 1},     {0, 0, 1, 0},     {-5, 1, 1, 1},  {-128, 0, 1, 0},
        {2, 0, 2, 1},     {5, 0, 5, 1},     {9, 0, 9, 1},     {10, 0, 10, 1}, {12, 0, 12, 1},
        {100, 0, 100, 1}, {105, 0, 105, 1}, {127, 0, 127, 1},
    };
    for (const Case& c : cases) {
        ResetContext();
        GameDatContents contents = Contents();
        contents.settingBytes[17] = c.textCode;
        contents.settingBytes[20] = c.messageLanguage;
        ASSERT_EQ(Load(contents), 1);
        EXPECT_EQ(ctx().TextCodeIndex, c.textCodeIndex) << int(c.textCode);
        EXPECT_EQ(UiLanguage, c.uiLanguage) << int(c.textCode);
    }
}

// The code page is chosen before the texts are read: a Korean game's texts convert as Korean.
TEST_F(GameDatTest, LegacyTextsUseTheGamesOwnCodePage) {
    GameDatContents contents = Contents();
    // Byte 17 = 2 selects the code page, and the writer encodes the Korean title with locale index
    // 2; only the matching conversion gives the same UTF-8 back.
    contents.settingBytes[17] = 2;
    contents.legacyLocaleIndex = 2;
    contents.header.utf8 = false;
    contents.texts[0] = "한국어 게임";
    ASSERT_EQ(Load(contents), 1);
    EXPECT_EQ(settings().GameTitle(), "한국어 게임");
}

// Where a text code is looked up in the locale table it is reduced: 105 reads Western texts,
// 100 Japanese ones (entry 0), and a code that names no entry even then reads Japanese.
TEST_F(GameDatTest, OutOfTableTextCodesConvertTextsWithTheReducedCode) {
    struct Case {
        int8_t textCode;
        int32_t writtenLocaleIndex;
        const char* title;
    };
    // Each case pairs a text code with the locale index the writer encodes the title in, so the
    // title round-trips only if loading uses that locale, while TextCodeIndex still keeps the code
    // unreduced.
    const Case cases[] = {
        {105, 5, "Café Ærø"},      {104, 4, "中文游戏"}, {100, 0, "日本語のゲーム"},
        {12, 1, "日本語のゲーム"}, {127, 1, "ゲーム"},
    };
    for (const Case& c : cases) {
        ResetContext();
        GameDatContents contents = Contents();
        contents.settingBytes[17] = c.textCode;
        contents.legacyLocaleIndex = c.writtenLocaleIndex;
        contents.header.utf8 = false;
        contents.texts[0] = c.title;
        ASSERT_EQ(Load(contents), 1) << int(c.textCode);
        EXPECT_EQ(ctx().TextCodeIndex, int32_t{c.textCode});
        EXPECT_EQ(settings().GameTitle(), c.title) << int(c.textCode);
    }
}

TEST_F(GameDatTest, ValuesAreAdjustedAfterLoading) {
    struct Case {
        const char* what;
        std::function<void(GameDatContents&)> change;
        std::function<void(const GameBasicSettings&)> expect;
    };
    const Case cases[] = {
        {"derived screen from tile size 16",
         [](GameDatContents& c) {
             // With byte 21 = 0 the stored 3000 x 50 is ignored, and tile size 16 gives a derived
             // screen of 320 x 240.
             c.settingBytes[0] = 16;
             c.settingBytes[21] = 0;
             c.shorts[16] = 3000;
             c.shorts[17] = 50;
         },
         [](const GameBasicSettings& s) {
             EXPECT_EQ(s.ScreenWidth(), 320);
             EXPECT_EQ(s.ScreenHeight(), 240);
         }},
        {"stored screen clamped high and low",
         [](GameDatContents& c) {
             // Bytes 21 = 1 and 21 = 2 both use the stored size clamped to 100..1920 wide and
             // 100..1440 high: 3000 becomes 1920, 50 becomes 100, 99 becomes 100 and 1441 becomes
             // 1440.
             c.settingBytes[21] = 1;
             c.shorts[16] = 3000;
             c.shorts[17] = 50;
         },
         [](const GameBasicSettings& s) {
             EXPECT_EQ(s.ScreenWidth(), 1920);
             EXPECT_EQ(s.ScreenHeight(), 100);
         }},
        {"stored screen clamped the other way",
         [](GameDatContents& c) {
             c.settingBytes[21] = 2;
             c.shorts[16] = 99;
             c.shorts[17] = 1441;
         },
         [](const GameBasicSettings& s) {
             EXPECT_EQ(s.ScreenWidth(), 100);
             EXPECT_EQ(s.ScreenHeight(), 1440);
         }},
        {"movement speeds at least 1",
         [](GameDatContents& c) {
             // Speeds below 1 become 1, but short 0 is left as read at -3.
             c.shorts[1] = 0;
             c.shorts[14] = -7;
             c.shorts[0] = -3;
         },
         [](const GameBasicSettings& s) {
             EXPECT_EQ(s.MoveSpeed(0, false), 1);
             EXPECT_EQ(s.MoveSpeed(6, true), 1);
             EXPECT_EQ(s.shorts[0], -3);
         }},
        {"permission flags",
         [](GameDatContents& c) {
             // Permission i reads byte 22 + i. After zeroing bytes 22 to 33, permissions 0 and 2
             // to 9 come back as 1, so they are forced on, while bytes 23, 32 and 33 keep their 0.
             for (size_t i = 22; i <= 33; ++i) {
                 c.settingBytes[i] = 0;
             }
         },
         [](const GameBasicSettings& s) {
             EXPECT_EQ(s.FunctionKeyPermission(0), 1);
             EXPECT_EQ(s.FunctionKeyPermission(1), 0); // byte 23
             for (int i = 2; i <= 9; ++i) {
                 EXPECT_EQ(s.FunctionKeyPermission(i), 1) << i;
             }
             EXPECT_EQ(s.FunctionKeyPermission(10), 0); // bytes 32 and 33 as stored
             EXPECT_EQ(s.FunctionKeyPermission(11), 0);
         }},
        {"UTF-8 keeps a format version of 10000 and more",
         [](GameDatContents& c) { c.shorts[15] = 10001; },
         [](const GameBasicSettings& s) { EXPECT_EQ(s.DataFormatVersion(), 10001); }},
        {"legacy text code replaces it by 229",
         [](GameDatContents& c) {
             c.header.utf8 = false;
             c.shorts[15] = 10000;
         },
         [](const GameBasicSettings& s) { EXPECT_EQ(s.DataFormatVersion(), 229); }},
        {"L = 0 leaves text 2 empty", [](GameDatContents& c) { c.scatteredText = ""; },
         [](const GameBasicSettings& s) { EXPECT_EQ(s.ScatteredText(), ""); }},
    };
    for (const Case& c : cases) {
        ResetContext();
        GameDatContents contents = Contents();
        // Text 2 as written is replaced by the scattered text, so the L = 0 case expects an empty
        // string rather than this one.
        contents.texts[2] = "written, then replaced";
        c.change(contents);
        ASSERT_EQ(Load(contents), 1) << c.what;
        SCOPED_TRACE(c.what);
        c.expect(settings());
    }
}

TEST_F(GameDatTest, EndByte) {
    struct Case {
        uint8_t endByte;
        int32_t result;
    };
    // Only 0xC2 and 0xC3 are accepted; their neighbours 0xC1 and 0xC4, and zero, are damage.
    const Case cases[] = {{0xC2, 1}, {0xC3, 1}, {0xC1, 0}, {0xC4, 0}, {0x00, 0}};
    size_t expectedReports = 0;
    for (const Case& c : cases) {
        ResetContext();
        // Set again after each reset, as SetUp does, so every failure is logged into this folder
        // while the game counts as running.
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().appState.GameState = 1;
        GameDatContents contents = Contents();
        contents.endByte = c.endByte;
        // Tile size 48, version 10000 and a legacy file make the outcome visible: a failed load
        // keeps 10000 as read, while a successful one replaces it by 229.
        contents.settingBytes[0] = 48;
        contents.shorts[15] = 10000;
        contents.header.utf8 = false;
        EXPECT_EQ(Load(contents), c.result) << int(c.endByte);
        // The log outlives ResetContext, so the expected count adds up across cases.
        expectedReports += c.result == 0 ? 1 : 0;
        EXPECT_EQ(Reports(), expectedReports) << int(c.endByte);
        if (c.result == 0) {
            EXPECT_STRNE(GetCatalogText(kDamagedKey), "<ERROR STRING>");
            EXPECT_TRUE(LogHolds(GetCatalogText(kDamagedKey)));
        }
        // What was read stays; the adjustments are made only on success.
        EXPECT_EQ(settings().TileSize(), 48);
        EXPECT_EQ(settings().DataFormatVersion(), c.result == 1 ? 229 : 10000);
    }
}

// Before the game runs the reporter shows nothing; a load that may warn then says that the file is
// damaged in a message box instead of letting the damage pass unseen.
TEST_F(GameDatTest, DamageBeforeTheGameRunsIsShownInABoxWhenWarned) {
    GameDatContents contents = Contents();
    contents.endByte = 0x00;
    // Cutting a valid file at half its length gives damage of a different kind than a wrong end
    // byte.
    Bytes truncated = writer::WriteGameDat(Contents());
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* what;
        Bytes file;
        bool warn;
        size_t boxes;
    };
    const Case cases[] = {
        {"wrong end byte, warned", writer::WriteGameDat(contents), true, 1},
        {"truncated, warned", truncated, true, 1},
        {"wrong end byte, not warned", writer::WriteGameDat(contents), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        // With GameState 0 the reporter writes no log, so Reports stays 0 in every case.
        ctx().appState.GameState = 0;
        EXPECT_EQ(LoadBytes(c.file, c.warn), 0);
        ASSERT_EQ(boxes_.size(), c.boxes);
        if (c.boxes == 1) {
            EXPECT_EQ(boxes_[0].caption, GetCatalogText(u"読み込みエラー"));
            EXPECT_EQ(boxes_[0].text, GetCatalogText(kDamagedKey));
        }
        EXPECT_EQ(Reports(), 0u);
    }
    // While the game runs the reporter shows it, and no box comes on top.
    boxes_.clear();
    ctx().appState.GameState = 1;
    EXPECT_EQ(LoadBytes(writer::WriteGameDat(contents), true), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Reports(), 1u);
}

TEST_F(GameDatTest, MissingFile) {
    // A missing file fails without a report; only a warned load shows a box, naming the path, and
    // the defaults stay in place.
    EXPECT_EQ(LoadGameDat(path_, false), 0);
    EXPECT_TRUE(boxes_.empty());

    EXPECT_EQ(LoadGameDat(path_, true), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, GetCatalogText(u"読み込みエラー"));
    EXPECT_NE(boxes_[0].text.find(path_), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(settings().TextIsUtf8, -1);
    EXPECT_EQ(settings().GameTitle(), GetCatalogText(u"新規ゲーム名"));
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(GameDatTest, NewerEditorWarning) {
    struct Case {
        int16_t editorVersion;
        bool warn;
        bool box;
    };
    // A box appears only when warned and the editor version in short 18 exceeds RuntimeVersion; an
    // equal or older version passes silently.
    const Case cases[] = {
        {RuntimeVersion + 1, true, true},
        {RuntimeVersion, true, false},
        {RuntimeVersion - 1, true, false},
        {RuntimeVersion + 1, false, false},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        GameDatContents contents = Contents();
        contents.shorts[18] = c.editorVersion;
        EXPECT_EQ(Load(contents, c.warn), 1);
        ASSERT_EQ(boxes_.size(), c.box ? 1u : 0u) << c.editorVersion << " " << c.warn;
        if (c.box) {
            char data[16];
            char runtime[16];
            // Versions print as hundreds and a two-digit remainder, so 301 shows as 3.01, and the
            // data's version must come before the runtime's in the text.
            std::snprintf(data, sizeof data, "%d.%02d", c.editorVersion / 100,
                          c.editorVersion % 100);
            std::snprintf(runtime, sizeof runtime, "%d.%02d", RuntimeVersion / 100,
                          RuntimeVersion % 100);
            const std::string& text = boxes_[0].text;
            const size_t dataAt = text.find(data);
            const size_t runtimeAt = text.find(runtime);
            ASSERT_NE(dataAt, std::string::npos) << text;
            ASSERT_NE(runtimeAt, std::string::npos) << text;
            EXPECT_LT(dataAt, runtimeAt); // the data's version first
            EXPECT_EQ(boxes_[0].caption, WideToUtf8(GetCatalogTextW(u"エラー")));
            EXPECT_NE(boxes_[0].caption, "<ERROR STRING>");
        }
    }
}

// Every proper prefix of a valid file is damaged: reported once, result 0, no crash.
TEST_F(GameDatTest, TruncatedFilesAreReportedAsDamaged) {
    // A non-empty text 2 and a scrambled UTF-8 header fill every section; every length from 0 up
    // to one byte short of the file is loaded.
    GameDatContents contents = Contents();
    contents.scatteredText = "abc";
    contents.header = {{5, 6, 7}, false, true, -1};
    const Bytes file = writer::WriteGameDat(contents);
    for (size_t size = 0; size < file.size(); ++size) {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().appState.GameState = 1;
        EXPECT_EQ(LoadBytes(Bytes(file.begin(), file.begin() + static_cast<long>(size))), 0)
            << size;
        // One new report per size, counted from size 0, gives size + 1 in the shared log.
        ASSERT_EQ(Reports(), size + 1) << size;
    }
}

TEST_F(GameDatTest, ImpossibleCountsAndOffsetsAreDamage) {
    // Offsets of the fields in a plain file written from Contents() with a 2-character text 2.
    GameDatContents contents = Contents();
    contents.scatteredText = "ab";
    const Bytes good = writer::WriteGameDat(contents);
    // The plain header takes 10 bytes. It is followed by the setting count and its 35 bytes, then
    // the text count, then text 0 with its 4-byte length and terminator, and then 12 empty texts
    // of 5 bytes each.
    size_t at = 10;
    const size_t settingCountAt = at;
    at += 4 + 35;
    const size_t textCountAt = at;
    at += 4;
    const size_t firstTextLengthAt = at;
    at += 4 + contents.texts[0].size() + 1 + 12 * 5;
    const size_t endOffsetAt = at;
    // After the end-byte offset come L, the short count, 22 shorts of 2 bytes, and the two table
    // offsets.
    const size_t lengthAt = at + 4;
    const size_t shortCountAt = at + 8;
    const size_t table1At = shortCountAt + 4 + 2 * 22;
    const size_t table2At = table1At + 4;

    auto patched = [&](size_t offset, int32_t value) {
        Bytes file = good;
        for (size_t i = 0; i < 4; ++i) {
            file[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
        return file;
    };
    ASSERT_EQ(LoadBytes(good), 1);
    const auto offsetAt = [&](size_t pointerAt) {
        // Only the low 16 bits of a table offset are read, enough for a file this small.
        return static_cast<size_t>(good[pointerAt] | (good[pointerAt + 1] << 8));
    };
    const size_t table1Offset = offsetAt(table1At);
    const size_t table2Offset = offsetAt(table2At);

    const std::pair<const char*, Bytes> cases[] = {
        {"huge setting count", patched(settingCountAt, 0x7FFFFFFF)},
        {"negative setting count", patched(settingCountAt, -1)},
        {"negative text count", patched(textCountAt, -2)},
        {"text count beyond the file", patched(textCountAt, 1000)},
        {"text length 0", patched(firstTextLengthAt, 0)},
        {"text length beyond the file", patched(firstTextLengthAt, 100000)},
        {"end byte offset beyond the file", patched(endOffsetAt, 1 << 20)},
        {"negative end byte offset", patched(endOffsetAt, -1)},
        {"negative L", patched(lengthAt, -1)},
        {"huge L", patched(lengthAt, 0x7FFFFFFF)},
        {"short count beyond the file", patched(shortCountAt, 5000)},
        {"table 1 beyond the file", patched(table1At, 1 << 24)},
        {"table 2 straddling the end", patched(table2At, static_cast<int32_t>(good.size()) - 3)},
        {"table values pointing beyond the file",
         [&] {
             // Table 1 [0] + table 2 [0] = 65535, beyond this small file.
             Bytes file = good;
             const auto first = static_cast<uint16_t>(
                 65535 - (file[table1Offset] | (file[table1Offset + 1] << 8)));
             file[table2Offset] = static_cast<uint8_t>(first);
             file[table2Offset + 1] = static_cast<uint8_t>(first >> 8);
             return file;
         }()},
    };
    // Starts from the count left by the successful load, which added none, and expects exactly one
    // more report per case.
    size_t reports = Reports();
    for (const auto& [what, file] : cases) {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().appState.GameState = 1;
        EXPECT_EQ(LoadBytes(file), 0) << what;
        EXPECT_EQ(Reports(), ++reports) << what;
    }
}

TEST_F(GameDatTest, RandomFilesNeverCrash) {
    // A fixed seed keeps the 300 files the same on every run.
    std::mt19937 random(20240601);
    int32_t loaded = 0;
    for (int round = 0; round < 300; ++round) {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        ctx().appState.GameState = 1;
        // Sizes run from 0 to 399 bytes, so files shorter than the 10-byte header are included and
        // stay fully random.
        Bytes file(random() % 400);
        for (uint8_t& b : file) {
            b = static_cast<uint8_t>(random());
        }
        // Half of them with the plain letters, so the counts are read as written.
        if (round % 2 == 0 && file.size() >= 10) {
            file[1] = 'Z';
            file[4] = 'E';
            file[5] = 'F';
            file[7] = 'T';
            file[8] = 'M';
        }
        loaded += LoadBytes(file);
    }
    // No random file may load, and each failure must be reported exactly once.
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Reports(), 300u);
}

} // namespace
