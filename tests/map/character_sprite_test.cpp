#include "app/frame/map_draw_values.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "commands/variable_plus_values.h"
#include "interpreter/command_dispatcher.h"
#include "map/character_sprite.h"
#include "map/map_draw_fixture.h"
#include "platform/gl/renderer.h"

#include <gmock/gmock.h>

namespace {

constexpr int kHeroSeed = 3;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 24;

Pixel HeroCell(int index) {
    return AsPixel(writer::SheetCellColour(kHeroSeed, index));
}

// A colour times a brightness (0..255).
Pixel Scaled(const Pixel& colour, int red, int green, int blue) {
    return Rgb(colour[0] * red / 255, colour[1] * green / 255, colour[2] * blue / 255);
}

class CharacterSpriteTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        // 3 patterns, 4 directions, layout 0: 3 columns of 16 x 24.
        WriteImage("Hero.png", writer::CharacterSheet(kCellWidth, kCellHeight, 3, kHeroSeed));
        UseMap(10, 8);
        Hero().graphicFile = "Hero.png";
        // Half cell (4, 4): tile (2, 2), so the foot centre is (40, 48) and the cell covers
        // x 32..47, y 24..47.
        Hero().PlaceCharacter(4, 4, 1);
    }
    static Game_Character& Hero() { return Player(); }

    // The sprite drawn alone on a black screen.
    platform::RgbaImage DrawHero() {
        CharacterSprite sprite =
            ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
        screen->ClearDrawTarget();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        return screen->ReadPixels();
    }
};

TEST(SpriteCellTest, CellOfDirectionPatternAndLayout) {
    struct Case {
        const char* name;
        SpriteCellInput input;
        int32_t cell;
    };
    const Case cases[] = {
        {"layout 0, left, pattern 2", {0, 4, 2, false, 3, 3, false}, 6},
        {"layout 1 standing ignores the pattern", {1, 6, 2, false, 4, 3, false}, 9},
        {"layout 1 walking, pattern 0", {1, 6, 0, true, 4, 3, false}, 10},
        {"8 directions, layout 0, up-right, pattern 1", {0, 9, 1, false, 6, 3, true}, 23},
        {"layout 2 standing", {2, 8, 1, false, 6, 3, false}, 20},
        {"layout 2 walking: the right half", {2, 8, 1, true, 6, 3, false}, 23},
        {"layout 2, 8 directions, walking down", {2, 2, 0, true, 12, 3, true}, 4},
        {"layout 2, 8 directions, walking down-right", {2, 3, 0, true, 12, 3, true}, 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChipSheetCell(c.input), c.cell) << c.name;
    }
    EXPECT_EQ(ChipSheetColumns(0, 3, false), 3);
    EXPECT_EQ(ChipSheetColumns(1, 3, true), 8);
    EXPECT_EQ(ChipSheetColumns(2, 5, false), 10);
    EXPECT_EQ(ChipSheetColumns(-1, 3, true), 1);
}

TEST_F(CharacterSpriteTest, EachDirectionAndPatternDrawsItsCellAtTheFoot) {
    const int rows[] = {0, 1, 2, 3};
    const int directions[] = {2, 4, 6, 8};
    for (int i = 0; i < 4; ++i) {
        for (int pattern = 0; pattern < 3; ++pattern) {
            Hero().direction = static_cast<int16_t>(directions[i]);
            Hero().pattern = static_cast<int16_t>(pattern);
            const platform::RgbaImage shot = DrawHero();
            const Pixel cell = HeroCell(rows[i] * 3 + pattern);
            SCOPED_TRACE(testing::Message()
                         << "direction " << directions[i] << ", pattern " << pattern);
            EXPECT_EQ(shot.At(32, 24), cell);
            EXPECT_EQ(shot.At(47, 47), cell);
            EXPECT_EQ(shot.At(31, 30), Rgb(0, 0, 0));
            EXPECT_EQ(shot.At(48, 30), Rgb(0, 0, 0));
            EXPECT_EQ(shot.At(40, 23), Rgb(0, 0, 0));
            EXPECT_EQ(shot.At(40, 48), Rgb(0, 0, 0));
        }
    }
}

TEST_F(CharacterSpriteTest, TileGraphicAndFixedFrame) {
    Hero().tileGraphic = 10;
    Hero().pattern = 2;
    platform::RgbaImage shot = DrawHero();
    EXPECT_EQ(shot.At(32, 32), BaseTileColour(10)) << "the tile, whatever the pattern";
    EXPECT_EQ(shot.At(40, 31), Rgb(0, 0, 0)) << "one tile high";

    Hero().tileGraphic = NoCharacterGraphic;
    Hero().direction = 2;
    Hero().pattern = 1;
    struct Case {
        int32_t fixedFrame;
        int cellIndex;
    };
    // The sheet has 12 cells (13 handles): 13 is ignored.
    for (const Case c : {Case{7, 6}, Case{12, 11}, Case{13, 1}}) {
        Hero().fixedFrame = c.fixedFrame;
        EXPECT_EQ(DrawHero().At(40, 40), HeroCell(c.cellIndex)) << "fixed frame " << c.fixedFrame;
    }
}

// A map file's event page may name any tile: one on the sheet draws it, one past the sheet (up to
// the largest number) draws nothing.
TEST_F(CharacterSpriteTest, AMapFilesTilePageDrawsItsTileOrNothingPastTheSheet) {
    struct Case {
        int32_t graphicNumber;
        bool drawn;
    };
    for (const Case c : {Case{10, true}, Case{INT32_MAX - 1, false}, Case{INT32_MAX, false}}) {
        MapData map = EmptyMap(10, 8);
        map.events.push_back(EventAt(1, 2, 2, CommandList({}), 0, ""));
        map.events.back().pages.front().graphicNumber = c.graphicNumber;
        LoadMap(1, map);
        Map().baseSheetName = "Tiles.png";
        Map().CameraX = 0;
        Map().CameraY = 0;
        Game_Event* event = Map().FindEvent(1);
        ASSERT_NE(event, nullptr);
        CharacterSprite sprite = ConstructCharacterSprite(event, renderer, CurrentMapDrawValues());
        screen->ClearDrawTarget();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        // Tile (2, 2): the tile covers x 32..47, y 32..47.
        EXPECT_EQ(screen->ReadPixels().At(40, 40), c.drawn ? BaseTileColour(10) : Rgb(0, 0, 0))
            << "graphic " << c.graphicNumber;
    }
}

// The variable operation plus reads the chip size and the cells of a row as the sprite loaded
// them: 0 before.
TEST_F(CharacterSpriteTest, TheLoadedChipSizeIsReadByTheVariableOperationPlus) {
    const EventInterpreter context;
    EXPECT_EQ(CharacterPropertyValue(context, -2, 21), 0);
    EXPECT_EQ(CharacterPropertyValue(context, -2, 22), 0);
    ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    EXPECT_EQ(CharacterPropertyValue(context, -2, 19), kCellHeight);
    EXPECT_EQ(CharacterPropertyValue(context, -2, 21), kCellWidth);
    EXPECT_EQ(CharacterPropertyValue(context, -2, 22), 3);
}

// The effect command's new graphic is loaded by the character's sprite at once, so the chip size
// read right after it is the new sheet's.
TEST_F(CharacterSpriteTest, TheEffectCommandsGraphicIsLoadedAtOnce) {
    constexpr int kWideWidth = 20;
    constexpr int kWideHeight = 30;
    WriteImage("Wide.png", writer::CharacterSheet(kWideWidth, kWideHeight, 3, kHeroSeed));
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    ctx().sceneSprites = {&sprite};
    std::vector<EventCommand> list =
        CommandList({Command(290, {1 | (50 << 4), 0, -2}, 0, {"Wide.png"})});
    EventInterpreter context;
    context.CommandList = &list;
    ExecuteEventCommands(context);
    const EventInterpreter reader;
    EXPECT_EQ(Hero().graphicFile, "Wide.png");
    EXPECT_EQ(CharacterPropertyValue(reader, -2, 19), kWideHeight);
    EXPECT_EQ(CharacterPropertyValue(reader, -2, 21), kWideWidth);
    ctx().sceneSprites.clear();
}

// A tile graphic keeps the sheet it loaded until the scene says the tileset changed.
TEST_F(CharacterSpriteTest, TileGraphicLoadsTheNewSheetAfterATilesetChange) {
    constexpr int kSecondSeed = 5;
    WriteImage("Tiles2.png", writer::BaseTilesetSheet(kTile, kBaseRows, kSecondSeed));
    Hero().tileGraphic = 10;
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    const auto draw = [&] {
        screen->ClearDrawTarget();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        return screen->ReadPixels().At(32, 32);
    };
    EXPECT_EQ(draw(), BaseTileColour(10));
    Map().baseSheetName = "Tiles2.png";
    EXPECT_EQ(draw(), BaseTileColour(10));
    ctx().mapFrame.CharacterGraphicsChanged = 1;
    EXPECT_EQ(draw(), AsPixel(writer::SheetCellColour(kSecondSeed, 10)));
}

TEST_F(CharacterSpriteTest, BushTileDrawsTheLowerHalfTileTranslucent) {
    // Both feet half cells, (4, 5) and (5, 5), lie on tile (2, 2).
    SetTile(0, 2, 2, 0);
    SetAttribute(0 + 32, 0x40);
    const Pixel cell = HeroCell(1);
    struct Case {
        int16_t opacity;
        int lower, upper;
    };
    // Lower part alpha opacity / 3; the upper part alpha opacity.
    for (const Case c : {Case{255, 85, 255}, Case{200, 66, 200}}) {
        Hero().opacity = c.opacity;
        const platform::RgbaImage shot = DrawHero();
        EXPECT_TRUE(Near(shot.At(40, 40), Scaled(cell, c.lower, c.lower, c.lower), 2))
            << "lower part at opacity " << c.opacity;
        EXPECT_TRUE(Near(shot.At(40, 39), Scaled(cell, c.upper, c.upper, c.upper), 2))
            << "upper part at opacity " << c.opacity;
    }
    // Jumping, or off the bush, the character is drawn whole.
    Hero().opacity = 255;
    Hero().jumpFramesLeft = 3;
    Hero().jumpHalf = 3;
    EXPECT_EQ(DrawHero().At(40, 40), cell);
    Hero().jumpFramesLeft = 0;
    SetAttribute(0 + 32, 0);
    EXPECT_EQ(DrawHero().At(40, 40), cell);
}

TEST_F(CharacterSpriteTest, FlashAddsItsColourAndBlinkDarkens) {
    const Pixel cell = HeroCell(1);
    // Flash red 200 (stored + 100) at its first frame: e = 254 for red, the main pass unchanged.
    Hero().flashColour = (200 << 16) | (100 << 8) | 100;
    Hero().flashDuration = 10;
    Hero().flashLeft = 10;
    Pixel expected = cell;
    expected[0] = static_cast<uint8_t>(std::min(255, cell[0] + cell[0] * 254 / 255));
    EXPECT_TRUE(Near(DrawHero().At(40, 40), expected, 2));

    // Blink (100, 50, 160) in mode 0 at counter 0 of period 10 counts fully: e = (0, -127, 152).
    // Green darkens the main pass; blue is added by the second.
    Hero().flashLeft = 0;
    Hero().blinkColour = (100 << 16) | (50 << 8) | 160;
    Hero().blinkPeriod = 10;
    Hero().blinkCounter = 0;
    Hero().blinkMode = 0;
    expected = Scaled(cell, 255, 128, 255);
    expected[2] = static_cast<uint8_t>(std::min(255, cell[2] + cell[2] * 152 / 255));
    EXPECT_TRUE(Near(DrawHero().At(40, 40), expected, 2));
    // Half way through the period the blink has no strength.
    Hero().blinkCounter = 10;
    EXPECT_EQ(DrawHero().At(40, 40), cell);
}

// Flash red 200 and blink (100, 50, 160), both stored + 100. Counters of 3,000,000 frames from
// the effect command take 3,000,000,000 past 32 bits: it wraps, and the factor becomes -431.
TEST_F(CharacterSpriteTest, ColourEffectOfFlashAndBlinkWrapsForAnyCounter) {
    struct Case {
        const char* name;
        int32_t flashLeft;
        int32_t flashDuration;
        int32_t blinkPeriod;
        int32_t blinkCounter;
        int32_t blinkMode;
        std::array<int32_t, 3> effect;
    };
    const Case cases[] = {
        {"flash at its first frame", 10, 10, 0, 0, 0, {254, 0, 0}},
        {"flash of 3,000,000 frames at its first frame", 3000000, 3000000, 0, 0, 0, {-109, 0, 0}},
        {"blink mode 0 at counter 0 of period 10", 0, 0, 10, 0, 0, {0, -127, 153}},
        {"blink mode 0 at counter 0 of period 3,000,000", 0, 0, 3000000, 0, 0, {0, 53, -63}},
        {"blink mode 1 at counter 5 of period 10", 0, 0, 10, 5, 1, {0, -63, 76}},
        {"blink mode 1 at counter 0 of period 3,000,000", 0, 0, 3000000, 0, 1, {0, 53, -63}},
    };
    Game_Character& c = Hero();
    c.flashColour = (200 << 16) | (100 << 8) | 100;
    c.blinkColour = (100 << 16) | (50 << 8) | 160;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.flashLeft = k.flashLeft;
        c.flashDuration = k.flashDuration;
        c.blinkPeriod = k.blinkPeriod;
        c.blinkCounter = k.blinkCounter;
        c.blinkMode = k.blinkMode;
        const auto effect = ColourEffect(c);
        ASSERT_TRUE(effect.has_value());
        EXPECT_EQ(*effect, k.effect);
    }
}

TEST_F(CharacterSpriteTest, ZoomScalesAboutTheZoomCentre) {
    Map().zoom.currentPercent = 200;
    Map().zoom.currentX = 40;
    Map().zoom.currentY = 48;
    const platform::RgbaImage shot = DrawHero();
    // Twice as large about the foot point: x 24..55, y 0..47.
    EXPECT_EQ(shot.At(24, 1), HeroCell(1));
    EXPECT_EQ(shot.At(55, 47), HeroCell(1));
    EXPECT_EQ(shot.At(23, 20), Rgb(0, 0, 0));
    EXPECT_EQ(shot.At(56, 20), Rgb(0, 0, 0));
    EXPECT_EQ(shot.At(40, 48), Rgb(0, 0, 0));
}

TEST_F(CharacterSpriteTest, CharacterFarOffScreenMakesNoDrawCall) {
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    const auto drawCalls = [&] {
        renderer->Flush();
        const uint64_t before = renderer->DrawCallCount();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        renderer->Flush();
        return renderer->DrawCallCount() - before;
    };
    EXPECT_EQ(drawCalls(), 1u) << "on screen";
    Map().CameraX = 4 * 1040;
    EXPECT_EQ(sprite.screenX, 40);
    EXPECT_EQ(drawCalls(), 0u) << "1,000 pixels left of the screen";
}

// A sprite that sets a translucent blend and then draws nothing (off the screen, or no such cell)
// must not leave that blend to the next drawing.
TEST_F(CharacterSpriteTest, ASpriteThatDrawsNothingLeavesTheBlendAsItFoundIt) {
    const int white = renderer->CreateImageFromPixels(writer::SolidImage(4, 4, 255, 255, 255));
    ASSERT_GT(white, 0);
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    Hero().opacity = 100;
    struct Case {
        const char* name;
        int32_t cameraX;
        int32_t tileGraphic;
    };
    for (const Case c : {Case{"off the screen", 4 * 1040, NoCharacterGraphic},
                         Case{"a tile beyond the sheet", 0, 5000}}) {
        Map().CameraX = c.cameraX;
        Hero().tileGraphic = c.tileGraphic;
        screen->ClearDrawTarget();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        renderer->DrawImage(100, 100, white, false);
        EXPECT_EQ(screen->ReadPixels().At(101, 101), Rgb(255, 255, 255)) << c.name;
    }
    renderer->DeleteHandle(white);
}

TEST_F(CharacterSpriteTest, BadSheetsDrawNothing) {
    WriteBytes("Damaged.png", {0x89, 'P', 'N', 'G', 0, 0, 0, 0});
    WriteImage("Tiny.png", writer::SolidImage(2, 2, 255, 255, 255));
    struct Case {
        const char* file;
        bool reported;
    };
    for (const Case c :
         {Case{"Missing.png", true}, Case{"Damaged.png", true}, Case{"Tiny.png", false}}) {
        Hero().graphicFile = c.file;
        const platform::RgbaImage shot = DrawHero();
        const std::string report = TakeReport();
        EXPECT_EQ(!report.empty(), c.reported) << c.file << ": " << report;
        for (int y = 0; y < kScreenHeight; y += 4) {
            for (int x = 0; x < kScreenWidth; x += 4) {
                ASSERT_EQ(shot.At(x, y), Rgb(0, 0, 0)) << c.file << " at " << x << ", " << y;
            }
        }
    }
}

// The add-on graphic (System database type 9 entry 1) has cells of 32 x 16 in the hero's 3 x 4
// layout; it is drawn before the hero, foot line on foot line, so it shows on both sides of it.
TEST_F(CharacterSpriteTest, AddOnGraphicLiesUnderTheFeetAndShrinksAsTheCharacterRises) {
    constexpr int kAddOnSeed = 9;
    WriteImage("Shadow.png", writer::CharacterSheet(32, 16, 3, kAddOnSeed));
    ReplaceSystemType(9, {2}, 3);
    SetTextCell(ctx().SystemDatabase, 9, 1, 0, "Shadow.png");
    ctx().basicSettings.settingBytes[5] = 1;
    Hero().addonBytes = {1};
    Hero().direction = 4;
    Hero().pattern = 2;
    const Pixel addOn = AsPixel(writer::SheetCellColour(kAddOnSeed, 1 * 3 + 2));
    const Pixel black = Rgb(0, 0, 0);

    // From (40 - 16, 48 - 16) to (40 + 16, 48): the hero covers x 32..47.
    platform::RgbaImage shot = DrawHero();
    EXPECT_EQ(shot.At(24, 32), addOn);
    EXPECT_EQ(shot.At(55, 47), addOn);
    EXPECT_EQ(shot.At(40, 40), HeroCell(5)) << "the hero covers its add-on";
    EXPECT_EQ(shot.At(23, 40), black);
    EXPECT_EQ(shot.At(56, 40), black);
    EXPECT_EQ(shot.At(26, 31), black);
    EXPECT_EQ(shot.At(26, 48), black);

    // Lifted 40 pixels: insets min(40 / 4, 16 * 4 / 5) = 10 and min(40 / 8, 16 / 2) = 5 give
    // (34, 37) to (46, 43), while the hero is drawn 40 pixels higher.
    Hero().heightOffset = 40;
    shot = DrawHero();
    EXPECT_EQ(shot.At(34, 37), addOn);
    EXPECT_EQ(shot.At(45, 42), addOn);
    EXPECT_EQ(shot.At(33, 40), black);
    EXPECT_EQ(shot.At(46, 40), black);
    EXPECT_EQ(shot.At(40, 36), black);
    EXPECT_EQ(shot.At(40, 43), black);
    EXPECT_EQ(shot.At(40, 5), HeroCell(5));

    // Setting byte 5 off, or entry 255, shows no add-on.
    Hero().heightOffset = 0;
    ctx().basicSettings.settingBytes[5] = 0;
    EXPECT_EQ(DrawHero().At(24, 40), black);
    ctx().basicSettings.settingBytes[5] = 1;
    Hero().addonBytes = {255};
    EXPECT_EQ(DrawHero().At(24, 40), black);
}

// An overlay sheet of the hero's size whose cells are opaque only in their upper half: the same
// cell of it is drawn over the hero's.
TEST_F(CharacterSpriteTest, OverlayDrawsItsSameCellOverTheSheet) {
    constexpr int kCapSeed = 11;
    platform::RgbaImage cap = writer::CharacterSheet(kCellWidth, kCellHeight, 3, kCapSeed);
    for (int y = 0; y < cap.height; ++y) {
        for (int x = 0; x < cap.width; ++x) {
            if (y % kCellHeight >= kCellHeight / 2) {
                writer::SetPixel(cap, x, y, 0, 0, 0, 0);
            }
        }
    }
    WriteImage("Cap.png", cap);
    Hero().SetOverlayGraphic("Cap.png", 1);
    // One sprite: it loads the overlays once, when the character says they changed.
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    for (const int pattern : {0, 2}) {
        Hero().direction = 8;
        Hero().pattern = static_cast<int16_t>(pattern);
        const int cell = 3 * 3 + pattern;
        screen->ClearDrawTarget();
        sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
        const platform::RgbaImage shot = screen->ReadPixels();
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        EXPECT_EQ(shot.At(32, 24), AsPixel(writer::SheetCellColour(kCapSeed, cell)));
        EXPECT_EQ(shot.At(47, 35), AsPixel(writer::SheetCellColour(kCapSeed, cell)));
        EXPECT_EQ(shot.At(32, 36), HeroCell(cell));
        EXPECT_EQ(shot.At(47, 47), HeroCell(cell));
    }
    EXPECT_EQ(TakeReport(), "");
}

TEST_F(CharacterSpriteTest, OverlaysOfAnotherSizeOrOnATileAreReportedAndRemoved) {
    WriteImage("Big.png", writer::CharacterSheet(32, 24, 3, 11));
    Hero().SetOverlayGraphic("Big.png", 1);
    platform::RgbaImage shot = DrawHero();
    EXPECT_THAT(TakeReport(),
                testing::StartsWith(
                    FormatText(GetCatalogText(u"重ねキャラチップのサイズがベースと異なります！ > "
                                              u"横%d 縦%d (ベース %d x %d)"),
                               96, 96, 48, 96) +
                    "\nBig.png\n"));
    EXPECT_TRUE(Hero().overlayFiles.empty() || Hero().overlayFiles[0].empty());
    EXPECT_EQ(shot.At(40, 30), HeroCell(1)) << "the hero alone";

    Hero().tileGraphic = 10;
    Hero().SetOverlayGraphic("Big.png", 1);
    shot = DrawHero();
    EXPECT_THAT(
        TakeReport(),
        testing::StartsWith(
            std::string(GetCatalogText(u"タイル画像には重ねキャラチップは使えません！")) + "\n\n"));
    EXPECT_TRUE(Hero().overlayFiles.empty() || Hero().overlayFiles[0].empty());
    EXPECT_EQ(shot.At(40, 40), BaseTileColour(10));
}

// After a tileset change every overlay loads again, even one whose file has not changed: here the
// character now shows a tile, on which an overlay is refused.
TEST_F(CharacterSpriteTest, ATilesetChangeReloadsEveryOverlay) {
    WriteImage("Cap.png", writer::CharacterSheet(kCellWidth, kCellHeight, 3, 11));
    Hero().SetOverlayGraphic("Cap.png", 1);
    CharacterSprite sprite = ConstructCharacterSprite(&Hero(), renderer, CurrentMapDrawValues());
    EXPECT_EQ(TakeReport(), "");

    Hero().tileGraphic = 10;
    Hero().SetOverlayGraphic("Cap.png", 1);
    ctx().mapFrame.CharacterGraphicsChanged = 1;
    screen->ClearDrawTarget();
    sprite.DrawCharacterSprite(renderer, CurrentMapDrawValues());
    EXPECT_THAT(
        TakeReport(),
        testing::StartsWith(
            std::string(GetCatalogText(u"タイル画像には重ねキャラチップは使えません！")) + "\n\n"));
    EXPECT_TRUE(Hero().overlayFiles.empty() || Hero().overlayFiles[0].empty());
    EXPECT_EQ(screen->ReadPixels().At(40, 40), BaseTileColour(10)) << "the tile alone";
}

} // namespace
