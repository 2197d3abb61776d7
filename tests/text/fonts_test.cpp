// The font cache on the fixed-advance engine, whose installed faces and failing faces each test
// chooses.

#include "app/context.h"
#include "data/temp_folder.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "text/fonts.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Each test starts from a reset context and a fresh fixed-advance engine that the font kit owns
// once installed. The raw pointer lets tests set installedFaces and failingFaces and read
// requests, and it is only used between SetUp and TearDown.
class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting first keeps the font cache and game settings of an earlier test from leaking
        // into this one.
        ResetContext();
        auto owned = std::make_unique<platform::FixedAdvanceFontEngine>(50);
        engine = owned.get();
        platform::InstallFontEngine(std::move(owned));
    }
    void TearDown() override { platform::InstallFontEngine(nullptr); }

    // The four game faces go to texts[3] to texts[6], the text code to setting byte 17 and the
    // antialias setting to byte 14. The int8_t cast turns code 128 into -128, as the Japanese case
    // in the first test relies on.
    static void SetGameFonts(const std::array<std::string, 4>& faces, int textCode, int antialias) {
        GameBasicSettings& settings = ctx().basicSettings;
        for (size_t slot = 0; slot < 4; ++slot) {
            settings.texts[3 + slot] = faces[slot];
        }
        settings.settingBytes[17] = static_cast<int8_t>(textCode);
        settings.settingBytes[14] = static_cast<int8_t>(antialias);
    }

    static FontCache& Cache() { return ctx().fontCache; }

    platform::FixedAdvanceFontEngine* engine = nullptr;
};

// ChooseDefaultFontName returns true and writes a face only for codes that have a list; otherwise
// it returns false and leaves the name alone. Which installed face wins follows the list, not the
// set's order: Yu Gothic UI beats Meiryo, but Times New Roman beats Tahoma. With nothing installed
// a list still yields its fallback, such as MS Gothic or Arial.
TEST_F(FontCacheTest, DefaultFaceFollowsTheTextCodeAndWhatIsInstalled) {
    struct Case {
        int code;
        std::set<std::string> installed;
        std::string expected;
    };
    const std::vector<Case> cases{
        {1, {"Meiryo"}, "Meiryo"},
        {1, {"Meiryo", "Yu Gothic UI"}, "Yu Gothic UI"},
        {1, {}, "MS Gothic"},
        {0, {"Meiryo"}, "Meiryo"},
        // -128 as a signed byte: the Japanese list.
        {128, {"Meiryo"}, "Meiryo"},
        {105, {"Segoe UI", "System"}, "Segoe UI"},
        {5, {}, "Arial"},
        {2, {"Gulim"}, "Gulim"},
        {2, {}, "Malgun Gothic"},
        {3, {"新細明體"}, "新細明體"},
        {4, {"SimSun", "楷体"}, "楷体"},
        {4, {}, "Microsoft YaHei"},
        {6, {"Times New Roman", "Tahoma"}, "Times New Roman"},
        {7, {}, "Arial"},
        // Codes without a list keep the name.
        {8, {"Meiryo"}, "before"},
        {99, {"Meiryo"}, "before"},
    };
    for (const Case& c : cases) {
        engine->installedFaces = c.installed;
        // The name is reset to the sentinel each case so an untouched name can be told from a
        // chosen one.
        std::string name = "before";
        // The expected return is derived: true exactly when a face other than the sentinel is
        // expected.
        EXPECT_EQ(ChooseDefaultFontName(c.code, name), c.expected != "before") << c.code;
        EXPECT_EQ(name, c.expected) << c.code;
    }
}

// The cases run in order on one cache, and the index is only left alone for settings 2 and 7.
// Those two rows expect 1 because the row before each left it at 1. Reordering the table would
// change what they expect. The scale, by contrast, is set on every call: 200 only for setting 2,
// back to 100 for setting 7.
TEST_F(FontCacheTest, ChooseDefaultFontFillsEmptySlotsAndSetsTheGameFontKind) {
    engine->installedFaces = {"Meiryo"};
    struct Case {
        int antialias;
        std::array<int32_t, 2> types;
        int32_t index;
        int32_t scale;
    };
    // The index is left as it was for setting 2 and unknown settings.
    const std::vector<Case> cases{
        {0, {34, 35}, 1, 100}, {1, {0, 1}, 0, 100}, {0, {34, 35}, 1, 100},
        {2, {0, 1}, 1, 200},   {7, {0, 1}, 1, 100},
    };
    for (const Case& c : cases) {
        // Code 1 picks the Japanese list, and only Meiryo is installed, so the three empty slots
        // are filled with Meiryo while slot 1 keeps its own face.
        SetGameFonts({"", "Custom Face", "", ""}, 1, c.antialias);
        ChooseDefaultFont();
        EXPECT_EQ(Cache().gameFontTypes, c.types) << c.antialias;
        EXPECT_EQ(Cache().gameAntialiasIndex, c.index) << c.antialias;
        EXPECT_EQ(Cache().fontScalePercent, c.scale) << c.antialias;
    }
    EXPECT_EQ(Cache().defaultFontName, "Meiryo");
    EXPECT_EQ(Cache().slotNames,
              (std::array<std::string, 4>{"Meiryo", "Custom Face", "Meiryo", "Meiryo"}));
    EXPECT_EQ(Cache().slotCharacterSets, (std::array<int32_t, 4>{7, 7, 7, 7}));
    EXPECT_EQ(Cache().textCodePage, 65001);
    EXPECT_EQ(ctx().activeGameState.fonts.FontText, "Meiryo");
    EXPECT_EQ(engine->Language(), "ja");
    // No handle exists yet, so every list, for each slot, edge and kind, is 200 zero entries.
    for (const auto& bySlot : Cache().handleLists) {
        for (const auto& byEdge : bySlot) {
            for (const auto& list : byEdge) {
                EXPECT_EQ(list, std::vector<int32_t>(200, 0));
            }
        }
    }
}

TEST_F(FontCacheTest, SlotNamesFallBackWhenTheFaceIsMissing) {
    engine->installedFaces = {"Meiryo", "Pretty Face"};
    SetGameFonts({"", "", "Game Face", ""}, 1, 0);
    ChooseDefaultFont();
    // These are references into the context, so the reads below see each later SetFontSlotName.
    const std::array<std::string, 5>& asked = ctx().activeGameState.fonts.FontSlotNames;
    const std::array<int32_t, 5>& list = ctx().activeGameState.fonts.FontList;

    // An installed face is taken as asked and marked 1 in the font list.
    EXPECT_TRUE(SetFontSlotName(2, "Pretty Face"));
    EXPECT_EQ(Cache().slotNames[2], "Pretty Face");
    EXPECT_EQ(list[2], 1);
    EXPECT_EQ(asked[2], "Pretty Face");

    // Missing: the game's face of the slot, else the default.
    SetFontSlotName(2, "Missing Face");
    EXPECT_EQ(Cache().slotNames[2], "Game Face");
    EXPECT_EQ(list[2], -1);
    EXPECT_EQ(asked[2], "Missing Face");
    SetFontSlotName(1, "Missing Face");
    EXPECT_EQ(Cache().slotNames[1], "Meiryo");
    EXPECT_EQ(list[1], -1);

    // Empty: as missing, but recorded as not asked for.
    SetFontSlotName(2, "");
    EXPECT_EQ(Cache().slotNames[2], "Game Face");
    EXPECT_EQ(list[2], 0);

    // Slot 4 is the text-entry font.
    SetFontSlotName(4, "Pretty Face");
    EXPECT_EQ(ctx().activeGameState.fonts.FontText, "Pretty Face");
    EXPECT_EQ(list[4], 1);
    SetFontSlotName(4, "Missing Face");
    EXPECT_EQ(ctx().activeGameState.fonts.FontText, "Meiryo");
    EXPECT_EQ(list[4], -1);
}

// The installed set is empty here, yet the slot keeps the game's face, and the handle request goes
// out with it; only failingFaces would make it fail.
TEST_F(FontCacheTest, SlotsKeepTheGamesFaceEvenWhenItIsNotInstalled) {
    SetGameFonts({"Not Installed", "", "", ""}, 1, 0);
    ChooseDefaultFont();
    EXPECT_EQ(Cache().slotNames[0], "Not Installed");
    EXPECT_GT(GetFontHandle(0, 20, 5, 0, FontKindGame), 0);
    EXPECT_EQ(engine->requests.back().face, "Not Installed");
}

// Antialias setting 1 makes the game kind plain, so the first handle is stored under kind index 0
// at size 20. The cache is keyed by slot, edge, kind index and size.
TEST_F(FontCacheTest, HandlesAreMadeOncePerSlotEdgeKindAndSize) {
    SetGameFonts({"A", "B", "", ""}, 1, 1);
    ChooseDefaultFont();
    const int32_t first = GetFontHandle(1, 20, 5, 0, FontKindGame);
    EXPECT_GT(first, 0);
    // The thickness is not part of the key.
    EXPECT_EQ(GetFontHandle(1, 20, 9, 0, FontKindGame), first);
    EXPECT_EQ(Cache().handleLists[1][0][0][20], first);
    ASSERT_EQ(engine->requests.size(), 1u);
    EXPECT_EQ(engine->requests[0].face, "B");
    EXPECT_EQ(engine->requests[0].size, 20);
    EXPECT_EQ(engine->requests[0].thickness, 5);
    EXPECT_EQ(engine->requests[0].characterSet, 7);

    struct Case {
        int32_t edge;
        int32_t kind;
        int32_t index;
        int fontType;
    };
    // The game's own kind here is plain (setting 1).
    const std::vector<Case> cases{
        {0, FontKindPlain, 0, 0},        {3, FontKindPlain, 0, 1}, {0, FontKindAntialiased, 1, 34},
        {2, FontKindAntialiased, 1, 35}, {1, FontKindGame, 0, 1},  {1, 5, 0, 1},
    };
    // Edge 1 is first met with FontKindGame, which makes a type-1 handle; the later unknown kind 5
    // maps to the same key and takes the reuse branch.
    for (const Case& c : cases) {
        const size_t before = engine->requests.size();
        const int32_t handle = GetFontHandle(0, 300, 5, c.edge, c.kind);
        if (before == engine->requests.size()) {
            // Made by an earlier case with the same key.
            EXPECT_EQ(Cache().handleLists[0][c.edge][c.index][300], handle);
            continue;
        }
        EXPECT_EQ(engine->requests.back().fontType, c.fontType) << c.edge << " " << c.kind;
        // The edge size reaches the engine only for odd font types: types 0 and 34 get 0, types 1
        // and 35 get the edge.
        EXPECT_EQ(engine->requests.back().edgeSize, c.fontType & 1 ? c.edge : 0);
        // Lists grow on demand to size + 1 entries, so size 300 needs 301.
        EXPECT_EQ(Cache().handleLists[0][c.edge][c.index].size(), 301u);
        EXPECT_EQ(Cache().handleLists[0][c.edge][c.index][300], handle);
    }
}

// Sizes 1 to 101 make 101 handles, counted both by the cache and by the platform.
TEST_F(FontCacheTest, TheHundredAndSecondRequestClearsFirst) {
    ChooseDefaultFont();
    for (int32_t size = 1; size <= 101; ++size) {
        GetFontHandle(0, size, 5, 0, FontKindGame);
    }
    EXPECT_EQ(Cache().createdCount, 101);
    EXPECT_EQ(platform::FontHandleCount(), 101);
    // Even a request whose handle exists clears first, then makes it anew.
    const size_t before = engine->requests.size();
    EXPECT_GT(GetFontHandle(0, 1, 5, 0, FontKindGame), 0);
    EXPECT_EQ(engine->requests.size(), before + 1);
    EXPECT_EQ(Cache().createdCount, 1);
    EXPECT_EQ(platform::FontHandleCount(), 1);
}

// The executable folder points at a temporary folder so the error log can be read back from it.
TEST_F(FontCacheTest, AFaceThatCannotBeMadeFallsBackToTheDefaultForGood) {
    engine->installedFaces = {"Meiryo"};
    engine->failingFaces = {"Broken Face"};
    SetGameFonts({"", "", "", "Broken Face"}, 1, 0);
    ChooseDefaultFont();
    TempFolder folder;
    ctx().shell.ExecutableFolder = folder.WithSlash();
    ctx().appState.GameState = 1;
    const int32_t handle = GetFontHandle(3, 16, 5, 0, FontKindGame);
    EXPECT_GT(handle, 0);
    // The broken face is tried twice, then the default. Only the successful one counts in
    // createdCount. Antialias setting 0 makes the game kind antialiased, hence kind index 1.
    ASSERT_EQ(engine->requests.size(), 3u);
    EXPECT_EQ(engine->requests[0].face, "Broken Face");
    EXPECT_EQ(engine->requests[1].face, "Broken Face");
    EXPECT_EQ(engine->requests[2].face, "Meiryo");
    EXPECT_EQ(Cache().slotNames[3], "Meiryo");
    EXPECT_EQ(Cache().createdCount, 1);
    EXPECT_EQ(Cache().handleLists[3][0][1][16], handle);
    EXPECT_EQ(ReadTextFile(folder.Path() / "Game_ErrorLog.txt"),
              "Broken Face\r\nThis font was not generable.\r\n\r\n--------------------\r\n");
    // Other sizes use the default face straight away.
    GetFontHandle(3, 17, 5, 0, FontKindGame);
    EXPECT_EQ(engine->requests.back().face, "Meiryo");
    EXPECT_EQ(engine->requests.size(), 4u);
}

TEST_F(FontCacheTest, MeasuresWithTheFixedAdvance) {
    ChooseDefaultFont();
    const int32_t handle = GetFontHandle(0, 20, 5, 0, FontKindGame);
    // Half the size per character, one character per UTF-8 sequence or bad byte.
    EXPECT_EQ(platform::MeasureTextWithFont("ab", handle), 20);
    EXPECT_EQ(platform::MeasureTextWithFont("あい", handle), 20);
    EXPECT_EQ(platform::MeasureTextWithFont("\xff"
                                            "a",
                                            handle),
              20);
    EXPECT_EQ(platform::FontLineHeight(handle), 20);
}

} // namespace
