// The extra tile images of the map settings: a tile whose value selects a slot with an image
// shows the image's piece of the animation counter over it, moved by the slot's offsets.

#include "map/map_draw_fixture.h"
#include "map/map_settings.h"

#include <array>

namespace {

constexpr int kPieceWidth = 16;
constexpr int kPieceHeight = 24;
constexpr std::array<Pixel, 3> kPieceColours = {Rgb(250, 10, 10), Rgb(10, 250, 10),
                                                Rgb(10, 10, 250)};
constexpr Pixel kSingleColour = Rgb(240, 240, 0);

platform::RgbaImage PieceStrip() {
    platform::RgbaImage strip = writer::SolidImage(3 * kPieceWidth, kPieceHeight, 0, 0, 0);
    for (int piece = 0; piece < 3; ++piece) {
        const Pixel& c = kPieceColours[static_cast<size_t>(piece)];
        for (int y = 0; y < kPieceHeight; ++y) {
            for (int x = 0; x < kPieceWidth; ++x) {
                writer::SetPixel(strip, piece * kPieceWidth + x, y, c[0], c[1], c[2]);
            }
        }
    }
    return strip;
}

class ExtraTileImagesTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        WriteImage("Strip.png", PieceStrip());
        WriteImage("Single.png", writer::SolidImage(kTile, kTile, kSingleColour[0],
                                                    kSingleColour[1], kSingleColour[2]));
        UseMap(10, 8);
        // The tile mode that draws the map-setting images; only a loaded save sets it.
        ctx().activeGameState.view.TileMode = 1;
    }

    // Sets slot number + 1, as the system command does.
    static void SetSlot(int32_t number, MapSettingSlot slot) {
        MapSettingList& settings = ctx().mapSettings;
        const auto index = static_cast<size_t>(number) + 1;
        if (settings.size() < index + 1) {
            settings.resize(index + 1);
        }
        settings[index] = std::move(slot);
    }

    // Every cell its base tile colour (layer 0 holds tile `ground` everywhere), with the given
    // rectangles painted over it in order.
    struct Patch {
        int x, y, width, height;
        Pixel colour;
    };
    static platform::RgbaImage Expected(int ground, std::initializer_list<Patch> patches) {
        platform::RgbaImage image = writer::SolidImage(kScreenWidth, kScreenHeight, 0, 0, 0);
        const Pixel base = BaseTileColour(ground);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                writer::SetPixel(image, x, y, base[0], base[1], base[2]);
            }
        }
        for (const Patch& p : patches) {
            for (int y = std::max(p.y, 0); y < std::min(p.y + p.height, kScreenHeight); ++y) {
                for (int x = std::max(p.x, 0); x < std::min(p.x + p.width, kScreenWidth); ++x) {
                    writer::SetPixel(image, x, y, p.colour[0], p.colour[1], p.colour[2]);
                }
            }
        }
        return image;
    }

    static void ExpectScreen(const platform::RgbaImage& shot, const platform::RgbaImage& expected) {
        ASSERT_EQ(shot.width, expected.width);
        ASSERT_EQ(shot.height, expected.height);
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                ASSERT_EQ(shot.At(x, y), expected.At(x, y)) << x << ", " << y;
            }
        }
    }

    static void FillGround(int32_t value) {
        for (int32_t x = 0; x < 10; ++x) {
            for (int32_t y = 0; y < 8; ++y) {
                SetTile(0, x, y, value);
            }
        }
    }
};

TEST(MapSettingSlotTest, TileValuesSelectTheirSlots) {
    struct Case {
        int32_t value, slot;
    };
    const Case cases[] = {{0, 33},     {5, 38},       {99999, 100032}, {100000, 1},   {104444, 1},
                          {200000, 2}, {2003024, 20}, {3299999, 32},   {3300000, 33}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapSettingSlotOfTile(c.value), c.slot) << c.value;
    }
}

TEST_F(ExtraTileImagesTest, ABaseTileShowsThePieceOfTheCounterMovedByTheOffsets) {
    FillGround(0);
    SetTile(1, 3, 3, 5);
    // Base tile 5 selects slot 38: number 37.
    SetSlot(37, {"Strip.png", 4, -8, 3, 2});
    TilemapDrawer drawer = ConstructTilemapDrawer(renderer);
    struct Case {
        int32_t counter;
        size_t piece;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 1}, Case{5, 2}, Case{7, 0}, Case{9, 1}}) {
        SCOPED_TRACE(c.counter);
        Map().animationCounter = c.counter;
        // The tile at (48, 48), then the piece at (52, 40) over it and the cell above.
        ExpectScreen(DrawTiles(drawer),
                     Expected(0, {{48, 48, kTile, kTile, BaseTileColour(5)},
                                  {52, 40, kPieceWidth, kPieceHeight, kPieceColours[c.piece]}}));
    }
    // In the tile mode the game runs in, the tiles are drawn alone.
    ctx().activeGameState.view.TileMode = 0;
    ExpectScreen(DrawTiles(drawer), Expected(0, {{48, 48, kTile, kTile, BaseTileColour(5)}}));
    EXPECT_EQ(TakeReport(), "");
}

TEST_F(ExtraTileImagesTest, AutotileValuesDrawTheirSlotsImageWithoutASheetAndEmptySlotsNothing) {
    FillGround(0);
    // Autotile number 2 (value 2xx,xxx) selects slot 2, number 1; the map names no autotile
    // sheet. Value 100,000 (no tile) selects slot 1, which nothing fills; base tile 1 selects
    // slot 34, present but empty.
    SetTile(1, 7, 5, 2 * NoTile + 1234);
    SetTile(1, 2, 6, NoTile);
    SetTile(1, 1, 1, 1);
    SetSlot(1, {"Single.png", 0, 0, 1, 1});
    SetSlot(40, {});
    // Base tile 2 (slot 35) with offsets at the ends of the range: far off the screen.
    SetTile(1, 5, 2, 2);
    SetSlot(34, {"Single.png", 2147483647, -2147483647 - 1, 1, 1});
    TilemapDrawer drawer = ConstructTilemapDrawer(renderer);
    const platform::RgbaImage withImages = Expected(0, {{16, 16, kTile, kTile, BaseTileColour(1)},
                                                        {80, 32, kTile, kTile, BaseTileColour(2)},
                                                        {112, 80, kTile, kTile, kSingleColour}});
    ExpectScreen(DrawTiles(drawer), withImages);

    // Emptied lists: the images stay until the sheets are loaded again.
    ctx().mapSettings.clear();
    ExpectScreen(DrawTiles(drawer), withImages);
    drawer.ReloadTilesetGraphics(renderer);
    ExpectScreen(DrawTiles(drawer), Expected(0, {{16, 16, kTile, kTile, BaseTileColour(1)},
                                                 {80, 32, kTile, kTile, BaseTileColour(2)}}));
    EXPECT_EQ(TakeReport(), "");
}

} // namespace
