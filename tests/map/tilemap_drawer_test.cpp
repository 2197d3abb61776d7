#include "app/frame/map_draw_values.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "map/autotile_shape.h"
#include "map/map_cell_autotile.h"
#include "map/map_draw_fixture.h"
#include "map/tilemap_drawer.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kAutotileSeed = 5;
constexpr int kFrames = 3;

// The colour of half-tile cell (column, row) of the fixture's autotile sheet.
Pixel AutotileCellColour(int column, int row, int frames = kFrames) {
    return AsPixel(writer::SheetCellColour(kAutotileSeed, row * 2 * frames + column));
}

// Quarter k of shape s in frame f sits at half-tile column 2f + k mod 2, row 2s + k / 2.
Pixel QuarterColour(int shape, int quarter, int frame) {
    return AutotileCellColour(2 * frame + quarter % 2, 2 * shape + quarter / 2);
}

class TilemapDrawerTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        WriteImage("Auto.png", writer::AutotileSheet(kTile, kFrames, kAutotileSeed));
    }
    // Slot 0 (autotile number 2) uses the fixture's autotile sheet.
    static void UseAutotile() { Map().autotileNames[0] = "Auto.png"; }
    TilemapDrawer Drawer() { return ConstructTilemapDrawer(renderer); }
};

TEST(TilemapLayoutTest, VisibleRowsAndColumns) {
    struct Case {
        int view, tile, lines;
    };
    // Rows -1 .. lines - 1 are walked: 17 rows and 22 columns at 640 × 480 with 32-pixel tiles,
    // 33 and 43 with 16-pixel tiles.
    const Case cases[] = {{480, 32, 16}, {640, 32, 21}, {480, 16, 32}, {640, 16, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleTileLines(c.view, c.tile), c.lines) << c.view << " / " << c.tile;
    }
}

TEST(TilemapLayoutTest, AutotileQuarterHandlesOfAValueAtATick) {
    // 2,003,024 at tick 7 with 3 frames shows frame 1.
    const int32_t value = 2003024;
    const int32_t expected[] = {39, 4, 33, 58};
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
        EXPECT_EQ(AutotileQuarterHandle(AutotileQuarterShape(value, quarter), quarter, 7 % 3, 3),
                  expected[quarter]);
    }
}

TEST(TilemapLayoutTest, DrawFlagsFromAttributes) {
    EXPECT_EQ(TileDrawFlag(0), 0);
    EXPECT_EQ(TileDrawFlag(0x100), 1);
    EXPECT_EQ(TileDrawFlag(0x10), 2);
    EXPECT_EQ(TileDrawFlag(0x110), 2) << "above all characters wins";
    EXPECT_EQ(TileDrawFlag(0x40 | 0x0F), 0);
}

TEST_F(TilemapDrawerTest, BaseTilesLandOnTheirCellsAndFollowTheScrollOrigin) {
    UseMap(12, 10);
    for (int32_t x = 0; x < 12; ++x) {
        for (int32_t y = 0; y < 10; ++y) {
            SetTile(0, x, y, (x + 8 * y) % 64);
        }
    }
    TilemapDrawer drawer = Drawer();
    // A loaded save may hold a layer counter; every pass of the drawer sets the state's to 0.
    ctx().activeGameState.LayerCounter = 3;
    struct Case {
        int originX, originY;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 3}, Case{20, 17}}) {
        SCOPED_TRACE(testing::Message() << "origin " << c.originX << ", " << c.originY);
        const platform::RgbaImage shot = DrawTiles(drawer, c.originX, c.originY);
        for (int sy = 0; sy < kScreenHeight; sy += 7) {
            for (int sx = 0; sx < kScreenWidth; sx += 7) {
                const int mapX = (sx + c.originX) / kTile;
                const int mapY = (sy + c.originY) / kTile;
                ASSERT_EQ(shot.At(sx, sy), BaseTileColour((mapX + 8 * mapY) % 64))
                    << sx << ", " << sy;
            }
        }
        EXPECT_EQ(ctx().activeGameState.LayerCounter, 0);
    }
}

TEST_F(TilemapDrawerTest, EveryNeighbourCaseChoosesItsQuarterInEveryFrame) {
    // For each quarter, the same-autotile flags of its vertical, horizontal and diagonal
    // neighbour, indexed (dx + 1) + 3 * (dy + 1), and the shape they give.
    struct Neighbours {
        size_t vertical, horizontal, diagonal;
    };
    const Neighbours quarters[] = {{1, 3, 0}, {1, 5, 2}, {7, 3, 6}, {7, 5, 8}};
    struct Case {
        bool vertical, horizontal, diagonal;
        int shape;
    };
    const Case cases[] = {{false, false, true, 0},
                          {true, false, true, 1},
                          {false, true, true, 2},
                          {true, true, false, 3},
                          {true, true, true, 4}};
    UseMap(10, 8);
    UseAutotile();
    int place = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (const Case& c : cases) {
            std::array<bool, 9> same{};
            same[quarters[quarter].vertical] = c.vertical;
            same[quarters[quarter].horizontal] = c.horizontal;
            same[quarters[quarter].diagonal] = c.diagonal;
            const int32_t shape = ComputeAutotileShape(same);
            ASSERT_EQ(AutotileQuarterShape(shape, quarter), c.shape) << "quarter " << quarter;
            SetTile(0, place % 10, place / 10 * 2, 2 * NoTile + shape);
            ++place;
        }
    }
    TilemapDrawer drawer = Drawer();
    // Each frame shows for 20 map updates; the cycle repeats after 60.
    for (const int counter : {0, 19, 20, 45, 60}) {
        Map().animationCounter = counter;
        const int frame = counter / 20 % kFrames;
        const platform::RgbaImage shot = DrawTiles(drawer);
        place = 0;
        for (int quarter = 0; quarter < 4; ++quarter) {
            for (const Case& c : cases) {
                const int x = place % 10 * kTile + quarter % 2 * kTile / 2 + 3;
                const int y = place / 10 * 2 * kTile + quarter / 2 * kTile / 2 + 3;
                EXPECT_EQ(shot.At(x, y), QuarterColour(c.shape, quarter, frame))
                    << "counter " << counter << ", quarter " << quarter << ", shape " << c.shape;
                ++place;
            }
        }
    }
}

TEST_F(TilemapDrawerTest, PassesStopAtTheFirstTileFlaggedAboveThem) {
    UseMap(10, 8);
    // Grass (0) under a flag-2 tree top (1) in layer 2; a flag-1 counter (2) in layer 1 under a
    // flag-0 tile (3) in layer 2; a flag-2 tile (1) in layer 0 under flag-0 grass in layer 1.
    SetAttribute(1 + 32, 0x10);
    SetAttribute(2 + 32, 0x100);
    SetTile(0, 0, 0, 0);
    SetTile(2, 0, 0, 1);
    SetTile(0, 1, 0, 0);
    SetTile(1, 1, 0, 2);
    SetTile(2, 1, 0, 3);
    SetTile(0, 2, 0, 1);
    SetTile(1, 2, 0, 0);
    TilemapDrawer drawer = Drawer();
    const auto at = [&](int column) { return screen->ReadPixels().At(column * kTile + 4, 4); };

    screen->ClearDrawTarget();
    drawer.scrollOriginX = drawer.scrollOriginY = 0;
    drawer.DrawMapLayers(renderer, CurrentMapDrawValues(), 0, -1);
    EXPECT_EQ(at(0), BaseTileColour(0)) << "pass 0 draws the grass under the tree top";
    EXPECT_EQ(at(1), BaseTileColour(0)) << "the counter waits for pass 1";
    EXPECT_EQ(at(2), Rgb(0, 0, 0)) << "a flag-2 tile holds back its whole cell";

    drawer.DrawMapLayers(renderer, CurrentMapDrawValues(), 1, 0);
    EXPECT_EQ(at(0), BaseTileColour(0)) << "the tree top waits for pass 2";
    EXPECT_EQ(at(1), BaseTileColour(3)) << "pass 1 draws the counter and the tile above it";

    drawer.DrawMapLayers(renderer, CurrentMapDrawValues(), 2, -1);
    EXPECT_EQ(at(0), BaseTileColour(1));
    EXPECT_EQ(at(1), BaseTileColour(3));
    EXPECT_EQ(at(2), BaseTileColour(0));
}

TEST_F(TilemapDrawerTest, LoopingMapDrawsAcrossItsSeam) {
    UseMap(12, 9);
    for (int32_t x = 0; x < 12; ++x) {
        for (int32_t y = 0; y < 9; ++y) {
            SetTile(0, x, y, x + 8 * (y % 4));
        }
    }
    TilemapDrawer drawer = Drawer();
    struct Case {
        bool loopX, loopY;
        int originX, originY;
    };
    const Case cases[] = {{true, false, -8, 0}, {true, true, 150, 120}, {false, true, 0, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.originX << ", " << c.originY);
        Map().LoopX = c.loopX;
        Map().LoopY = c.loopY;
        const platform::RgbaImage shot = DrawTiles(drawer, c.originX, c.originY);
        for (int sy = 1; sy < kScreenHeight; sy += 6) {
            for (int sx = 1; sx < kScreenWidth; sx += 6) {
                const int px = sx + c.originX;
                const int py = sy + c.originY;
                const int mapX = ((px < 0 ? px - kTile + 1 : px) / kTile % 12 + 12) % 12;
                const int mapY = ((py < 0 ? py - kTile + 1 : py) / kTile % 9 + 9) % 9;
                ASSERT_EQ(shot.At(sx, sy), BaseTileColour(mapX + 8 * (mapY % 4)))
                    << sx << ", " << sy;
            }
        }
    }
    // Without looping, the area beyond the left edge stays empty.
    Map().LoopX = Map().LoopY = false;
    EXPECT_EQ(DrawTiles(drawer, -8, 0).At(3, 3), Rgb(0, 0, 0));
}

TEST_F(TilemapDrawerTest, ZoomScalesTheTilesAboutTheZoomCentre) {
    UseMap(10, 8);
    for (int32_t x = 0; x < 10; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            SetTile(0, x, y, x + 8 * y);
        }
    }
    Map().zoom.currentPercent = 200;
    Map().zoom.currentX = 80;
    Map().zoom.currentY = 64;
    TilemapDrawer drawer = Drawer();
    const platform::RgbaImage shot = DrawTiles(drawer);
    // Screen point p shows map point c + (p - c) / 2.
    for (int sy = 1; sy < kScreenHeight; sy += 5) {
        for (int sx = 1; sx < kScreenWidth; sx += 5) {
            const int mapX = (80 + (sx - 80) / 2.0) / kTile;
            const int mapY = (64 + (sy - 64) / 2.0) / kTile;
            ASSERT_EQ(shot.At(sx, sy), BaseTileColour(mapX + 8 * mapY)) << sx << ", " << sy;
        }
    }
}

// With the map draw switch at 1 a zoomed tile reaches k x Z / 100 x 0.5 below its cell: one pixel
// at 200 %. Rows go top to bottom, each cell bottom layer first, so the ground of the next row
// covers that seam of the upper tile above it.
TEST_F(TilemapDrawerTest, ASmoothedZoomedRowIsCoveredByTheRowBelowIt) {
    UseMap(10, 8);
    SetTile(0, 0, 0, 3);
    SetTile(1, 0, 0, 5);
    SetTile(0, 0, 1, 7);
    Map().zoom.currentPercent = 200;
    ctx().activeGameState.view.MapSmoothingMode = 1;
    TilemapDrawer drawer = Drawer();
    const platform::RgbaImage shot = DrawTiles(drawer);
    EXPECT_EQ(shot.At(8, 30), BaseTileColour(5));
    EXPECT_EQ(shot.At(8, 32), BaseTileColour(7));
    EXPECT_EQ(shot.At(8, 40), BaseTileColour(7));
}

TEST_F(TilemapDrawerTest, BadSheetsAndTileValuesDrawNothingInTheirPlace) {
    UseMap(10, 8);
    UseAutotile();
    Map().autotileNames[1] = "Missing.png";
    Map().autotileNames[2] = "Damaged.png";
    WriteBytes("Damaged.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    SetTile(0, 0, 0, 5);
    SetTile(0, 1, 0, 8 * kBaseRows);     // one past the sheet's last tile
    SetTile(0, 2, 0, 3 * NoTile + 4444); // slot 1: missing file
    SetTile(0, 3, 0, 4 * NoTile + 4444); // slot 2: damaged file
    SetTile(0, 4, 0, 33 * NoTile);       // beyond the 31 slots
    SetTile(0, 5, 0, 2 * NoTile + 9999); // shapes beyond the sheet
    SetTile(0, 6, 0, 1 * NoTile);        // the empty chip
    TilemapDrawer drawer = Drawer();
    EXPECT_FALSE(TakeReport().empty()) << "the missing and damaged sheets are reported";
    EXPECT_EQ(drawer.autotilePresent[1], 0);
    EXPECT_EQ(drawer.autotilePresent[2], 0);

    const platform::RgbaImage shot = DrawTiles(drawer);
    EXPECT_EQ(shot.At(4, 4), BaseTileColour(5));
    for (int column = 1; column <= 6; ++column) {
        EXPECT_EQ(shot.At(column * kTile + 4, 4), Rgb(0, 0, 0)) << "column " << column;
    }
}

TEST_F(TilemapDrawerTest, SheetsOfTheWrongSizeAreReportedAndUsedAsCut) {
    UseMap(10, 8);
    // A base sheet 6 tiles wide instead of 8, and an autotile sheet 1 tile wide but 2 high.
    WriteImage("Narrow.png", writer::CharacterSheet(kTile, kTile, 6, kBaseSeed));
    WriteImage("Small.png", writer::CharacterSheet(kTile / 2, kTile / 2, 2, kAutotileSeed));
    Map().baseSheetName = "Narrow.png";
    Map().autotileNames[0] = "Small.png";
    SetTile(0, 0, 0, 2);
    TilemapDrawer drawer = Drawer();
    const std::string report = TakeReport();
    // The last report is the autotile's; the base sheet's came first.
    EXPECT_NE(report.find(FormatText(
                  GetCatalogText(u"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x "
                                 u"縦%dピクセル(既定 %d x %d)"),
                  "Small.png", 16, 32, 16, 80)),
              std::string::npos)
        << report;
    EXPECT_TRUE(LogHolds(FormatText(
        GetCatalogText(u"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
        128, 96)));
    EXPECT_EQ(drawer.autotilePresent[0], 1) << "the small slot stays present";
    EXPECT_GE(Map().attributeTable.size(), static_cast<size_t>(kChipCount));
    EXPECT_EQ(DrawTiles(drawer).At(4, 4), AsPixel(writer::SheetCellColour(kBaseSeed, 2)))
        << "a 6-tile-wide sheet is cut as it is";
}

// The report is shown, then the program ends with status 1. The child prints the report it made
// as it exits, so that the parent can read it.
TEST_F(TilemapDrawerTest, NegativeTileOnScreenIsReportedAndEndsTheProgramWithStatusOne) {
    UseMap(10, 8);
    SetTile(1, 3, 2, -5);
    TilemapDrawer drawer = Drawer();
    const std::string report =
        std::string(GetCatalogText(u"【エラー】")) + "\n" +
        GetCatalogText(u"存在しないタイル番号でマップを表示しています、指定箇所を今使用"
                       u"中のチップで上書きしてください") +
        "\n" +
        FormatText(GetCatalogText(u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"), -5, 2, 3, 2);
    std::string pattern;
    for (const char c : report) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    // The child runs the test again from its start, with a display of its own: a forked child
    // cannot draw with its parent's GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs(ctx().appState.ErrorText.c_str(), stderr); });
            DrawTiles(drawer);
        },
        testing::ExitedWithCode(1), pattern);
}

TEST_F(TilemapDrawerTest, AutotileQueries) {
    UseMap(10, 8);
    UseAutotile();
    // Autotile 20 is slot 18.
    Map().autotileNames[18] = "Auto.png";
    SetTile(1, 1, 1, 2003024);
    TilemapDrawer drawer = Drawer();
    Map().animationCounter = 7 * 20;
    DrawTiles(drawer);
    struct Case {
        int32_t kind, x, y;
        bool quarter;
        int32_t answer;
    };
    // Half-tile (3, 2) is the top-right quarter of tile (1, 1).
    const Case cases[] = {{0, 3, 2, true, 1},   {0, 3, 2, false, 4135}, {1, 2, 2, true, 2},
                          {2, 2, 2, true, 3},   {3, 2, 2, true, 39},    {3, 2, 2, false, -1},
                          {4, 2, 2, false, 60}, {5, 2, 2, false, 19}};
    for (const Case& c : cases) {
        EXPECT_EQ(drawer.GetAutotileChip(c.kind, 19, c.x, c.y, 1, c.quarter), c.answer)
            << "kind " << c.kind;
    }
}

// The map-position query asks the topmost layer holding an autotile chip, with that chip.
TEST_F(TilemapDrawerTest, MapCellAutotileQueriesTakeTheTopmostAutotileLayer) {
    UseMap(10, 8);
    UseAutotile();
    Map().autotileNames[18] = "Auto.png";
    // Tile (1, 1): autotile 2 (chip 1) in layer 0, autotile 20 (chip 19) in layer 1, a base tile
    // in layer 2. Tile (4, 2): only autotile 2 with shapes 4, 3, 2, 1. Tile (6, 3): a base tile.
    SetTile(0, 1, 1, 200000);
    SetTile(1, 1, 1, 2003024);
    SetTile(2, 1, 1, 5);
    SetTile(0, 4, 2, 204321);
    SetTile(0, 6, 3, 3);
    Map().animationCounter = 7 * 20;
    {
        TilemapDrawer drawer = Drawer();
        DrawTiles(drawer);
        struct Case {
            int32_t kind, x, y;
            bool halfTiles;
            int32_t answer;
        };
        const Case cases[] = {
            {0, 1, 1, false, 3024 + 1111}, // layer 1 over layer 0; the base tile is no autotile
            {0, 3, 2, true, 0 + 1},        // quarter 1 of tile (1, 1)
            {0, 2, 3, true, 2 + 1},        // quarter 2
            {5, 1, 1, false, 19},          // the chip is the value
            {5, 4, 2, false, 1},
            {0, 4, 2, false, 4321 + 1111},
            {1, 4, 2, false, 7 % 3 + 1},
            {2, 4, 2, false, 3},
            {4, 1, 1, false, 60},
            // Half tile (9, 5) is quarter 3 of tile (4, 2): shape 1, frame 1.
            {3, 9, 5, true, 1 + (2 * 1 + 1) * 6 + 2 * 1 + 1},
            {3, 4, 2, false, -1},
            {0, 6, 3, false, -1}, // no autotile in any layer
            {0, 0, 0, false, -1},
            {0, 10, 0, false, -1}, // outside the map
            {0, -1, 1, false, -1},
            {0, 19, 2, true, -1},
            {0, 2, 20, true, -1},
            {0, 0x7FFFFFFF, 1, false, -1},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(MapCellAutotileInfo(c.kind, c.x, c.y, c.halfTiles), c.answer)
                << "kind " << c.kind << " at " << c.x << ", " << c.y;
        }
    }
    // With the drawer gone, a drawer without sheets answers: no frames, the shapes still read.
    EXPECT_EQ(MapCellAutotileInfo(2, 4, 2, false), 0);
    EXPECT_EQ(MapCellAutotileInfo(0, 4, 2, false), 5432);
}

} // namespace
