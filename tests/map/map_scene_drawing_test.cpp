#include "app/frame/frame_drawing.h"
#include "app/frame/map_scene.h"
#include "map/map_draw_fixture.h"
#include "picture/picture.h"

#include <map>
#include <set>

namespace {

constexpr int kSceneHeroSeed = 3;
constexpr int32_t kGrass = 0;
constexpr int32_t kRoof = 1;    // attribute 0x10: above every character
constexpr int32_t kCounter = 2; // attribute 0x100: with the row of characters it stands in

enum class Level { BelowPlayer, SameAsPlayer, AbovePlayer };

class MapSceneDrawingTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        WriteImage("Hero.png", writer::CharacterSheet(16, 24, 3, kSceneHeroSeed));
        UseMap(10, 8);
        for (int32_t x = 0; x < 10; ++x) {
            for (int32_t y = 0; y < 8; ++y) {
                SetTile(0, x, y, kGrass);
            }
        }
        SetAttribute(kRoof + 32, 0x10);
        SetAttribute(kCounter + 32, 0x100);
        Map().events.reserve(16);
    }

    // An event of the hero sheet standing on tile (x, y): it covers x * 16 .. + 15 and the 24
    // rows above the tile's bottom edge.
    static void AddEvent(int32_t x, int32_t y, Level level) {
        Game_Event& event = Map().events.emplace_back();
        event.graphicFile = "Hero.png";
        event.PlaceCharacter(2 * x, 2 * y, 1);
        event.belowPlayer = level == Level::BelowPlayer;
        event.abovePlayer = level == Level::AbovePlayer;
    }

    // Upper tiles over and under characters of each level, drawn as the scene draws them.
    void ExpectUpperTilesCoverOrGiveWay() {
        Map().events.clear();
        const Pixel hero = AsPixel(writer::SheetCellColour(kSceneHeroSeed, 1));
        const Pixel counter = BaseTileColour(kCounter);
        const Pixel roof = BaseTileColour(kRoof);
        struct Case {
            const char* name;
            int32_t tile, tileRow, feetRow;
            std::array<Pixel, 3> seen; // below, same as, above the player
            int clearY;                // a row of the character without an upper tile
        };
        const Case cases[] = {
            {"counter in the row above the feet", kCounter, 2, 3, {counter, hero, hero}, 56},
            {"counter in the row of the feet", kCounter, 6, 6, {counter, counter, hero}, 90},
            {"roof in the row above the feet", kRoof, 2, 3, {roof, roof, roof}, 56},
        };
        const Level levels[] = {Level::BelowPlayer, Level::SameAsPlayer, Level::AbovePlayer};
        // Case k uses columns 3k + 0..2, one per level; case 0 and 2 share rows 2 and 3.
        for (int k = 0; k < 3; ++k) {
            for (int level = 0; level < 3; ++level) {
                const int32_t column = 3 * k + level;
                SetTile(1, column, cases[k].tileRow, cases[k].tile);
                AddEvent(column, cases[k].feetRow, levels[level]);
            }
        }
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        screen->ClearDrawTarget();
        DrawMapScene(scene);
        const platform::RgbaImage shot = screen->ReadPixels();
        for (int k = 0; k < 3; ++k) {
            for (int level = 0; level < 3; ++level) {
                const int x = (3 * k + level) * kTile + 8;
                const int y = cases[k].tileRow * kTile + kTile - 3;
                EXPECT_EQ(shot.At(x, y), cases[k].seen[static_cast<size_t>(level)])
                    << cases[k].name << ", level " << level;
                // Away from the upper tile, the character covers the grass in every case.
                EXPECT_EQ(shot.At(x, cases[k].clearY), hero)
                    << cases[k].name << ", level " << level;
            }
        }
    }
};

TEST_F(MapSceneDrawingTest, UpperTilesCoverOrGiveWayByCharacterLevel) {
    ExpectUpperTilesCoverOrGiveWay();
}

// At 100 % the zoom modes change nothing on screen: the sprite rows start at the drawer's first
// screen row, so the characters keep their rows among the upper tiles.
TEST_F(MapSceneDrawingTest, InEitherMapZoomModeTheCharactersKeepTheirRows) {
    for (const bool modeB : {false, true}) {
        SCOPED_TRACE(modeB ? "mode B" : "mode A");
        ActiveGameState& state = ctx().activeGameState;
        state.view.MapZoomModeA = modeB ? 0 : 1;
        state.view.MapZoomModeB = modeB ? 1 : 0;
        ExpectUpperTilesCoverOrGiveWay();
    }
}

// Real drawing, with the renderer's filter noted at each step of the scene and the frame.
class FilterNotingServices : public SubsystemServices {
public:
    std::set<std::string> seen;

    void DrawPanorama(PanoramaState& panorama) override {
        Note("panorama");
        SubsystemServices::DrawPanorama(panorama);
    }
    void DrawPicture(Picture& picture) override {
        Note("picture below the tiles");
        SubsystemServices::DrawPicture(picture);
    }
    void DrawMapLayers(TilemapDrawer& drawer, int32_t pass, int32_t row) override {
        Note("tile pass " + std::to_string(pass));
        SubsystemServices::DrawMapLayers(drawer, pass, row);
    }
    void DrawPictureLayer(int32_t layer) override {
        Note("picture layer " + std::to_string(layer));
        SubsystemServices::DrawPictureLayer(layer);
    }
    void DrawCharacterSprite(CharacterSprite& sprite) override {
        Note("character");
        SubsystemServices::DrawCharacterSprite(sprite);
    }
    void DrawFog(FogState& fog) override {
        Note("fog");
        SubsystemServices::DrawFog(fog);
    }
    void DrawMessageWindow() override {
        Note("message window");
        SubsystemServices::DrawMessageWindow();
    }
    void DrawChoiceWindow() override {
        Note("choice window");
        SubsystemServices::DrawChoiceWindow();
    }

private:
    void Note(const std::string& step) {
        seen.insert(step + ": " +
                    std::to_string(static_cast<int>(MainRenderer()->GetDrawFilter())));
    }
};

// A 2 × 1 image, left half and right half in two colours, shown as a picture 32 × 8 with its
// top-left at (0, y): each texel 16 pixels wide, so the border lies at x = 16.
class SmoothedSceneTest : public MapSceneDrawingTest {
protected:
    static constexpr Pixel kLeft = Rgb(240, 30, 30);
    static constexpr Pixel kRight = Rgb(20, 60, 250);

    void SetUp() override {
        MapSceneDrawingTest::SetUp();
        UseMap(10, 8); // every layer empty: nothing covers the pictures below the tiles
        platform::RgbaImage pixels = writer::SolidImage(2, 1, kLeft[0], kLeft[1], kLeft[2]);
        writer::SetPixel(pixels, 1, 0, kRight[0], kRight[1], kRight[2], 255);
        split = renderer->CreateImageFromPixels(pixels);
        ASSERT_GT(split, 0);
    }

    void ShowSplitPicture(int32_t number, int32_t y) const {
        Picture& p = ctx().pictureList.pictures.emplace_back();
        p.number = number;
        p.notLoaded = false;
        p.image = split;
        p.cells = {split};
        p.width = p.fromWidth = 2;
        p.height = p.fromHeight = 1;
        p.imageWidth = 2;
        p.imageHeight = 1;
        p.x = p.fromX = 0;
        p.y = p.fromY = y;
        p.zoomX = p.fromZoomX = 1600;
        p.zoomY = p.fromZoomY = 800;
        p.opacity = p.fromOpacity = 255;
    }

    // The row of a split picture: smoothed by the bilinear formula, or cut at the border.
    static testing::AssertionResult SplitRowShown(const platform::RgbaImage& shot, int y,
                                                  bool smoothed) {
        for (int x = 0; x < 32; ++x) {
            const double offset = (x + 0.5) / 16.0 - 1.0;
            const Pixel want =
                smoothed ? MixAcrossBorder(kLeft, kRight, offset) : (offset < 0 ? kLeft : kRight);
            if (auto near = Near(shot.At(x, y), want, 2); !near) {
                return near << " at x " << x;
            }
        }
        return testing::AssertionSuccess();
    }

    int split = 0;
};

// Game.dat's smoothing byte smooths every zoomed picture but those below the tiles, which the
// frame draws by nearest pixel before it chooses a filter.
TEST_F(SmoothedSceneTest, ZoomedPicturesAreSmoothedAsTheGameAsksSaveThoseBelowTheTiles) {
    struct Shown {
        int32_t number;
        int32_t y;
        bool followsTheByte;
    };
    const Shown pictures[] = {
        {-100000, 0, false}, {-5, 16, true}, {5, 32, true}, {100005, 48, true}};
    for (const Shown& shown : pictures) {
        ShowSplitPicture(shown.number, shown.y);
    }
    for (const int32_t smoothing : {0, 1}) {
        SCOPED_TRACE(smoothing);
        ctx().run.DrawSmoothing = smoothing;
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        DrawFrame(scene);
        const platform::RgbaImage shot = screen->ReadPixels();
        for (const Shown& shown : pictures) {
            EXPECT_TRUE(SplitRowShown(shot, shown.y + 4, shown.followsTheByte && smoothing == 1))
                << "picture " << shown.number;
        }
    }
}

// In map smoothing mode 1 the zoomed tiles are sampled bilinearly: the tiles are cells of one
// sheet, so across the border of two neighbouring cells placed side by side the screen shows the
// sheet's two colours mixed by the formula. Both upper and lower tiles are smoothed.
TEST_F(SmoothedSceneTest, MapSmoothingModeOneSmoothsTheZoomedTiles) {
    constexpr int32_t kOverCharacters = 0x10;
    SetAttribute(9 + 32, kOverCharacters);
    SetAttribute(10 + 32, kOverCharacters);
    SetTile(0, 4, 3, 3); // lower layer, sheet cells 3 and 4
    SetTile(0, 5, 3, 4);
    SetTile(1, 4, 4, 9); // drawn after the characters, sheet cells 9 and 10
    SetTile(1, 5, 4, 10);
    // At 200 % about (80, 64), map x 80 (the border of columns 4 and 5) stays at screen x 80;
    // map row 3 covers screen rows 32 to 63 and row 4 rows 64 to 95.
    Map().zoom.currentPercent = 200;
    Map().zoom.currentX = 80;
    Map().zoom.currentY = 64;
    struct Row {
        int y;
        int32_t tile;
    };
    const Row rows[] = {{48, 3}, {80, 9}};
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ctx().activeGameState.view.MapSmoothingMode = mode;
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        DrawFrame(scene);
        const platform::RgbaImage shot = screen->ReadPixels();
        for (const Row& row : rows) {
            const Pixel before = BaseTileColour(row.tile);
            const Pixel after = BaseTileColour(row.tile + 1);
            for (int x = 72; x < 88; ++x) {
                const double offset = (x + 0.5 - 80) / 2;
                const Pixel want = mode == 1 ? MixAcrossBorder(before, after, offset)
                                             : (offset < 0 ? before : after);
                EXPECT_TRUE(Near(shot.At(x, row.y), want, 2)) << "tile " << row.tile << ", x " << x;
            }
        }
    }
}

// The filter of each step: nearest pixel until the pictures below the tiles are drawn; then the
// map's smoothing for the tiles (anisotropic for the lower pass) and the characters, the game's
// smoothing for the pictures and windows.
TEST_F(SmoothedSceneTest, EachStepDrawsWithTheFilterOfItsSetting) {
    ShowSplitPicture(-100000, 0);
    struct Case {
        int32_t drawSmoothing;
        int32_t mapSmoothing;
        int pictures, lowerTiles, map;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 2, 1}, {1, 1, 1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "game " << c.drawSmoothing << ", map " << c.mapSmoothing);
        ctx().run.DrawSmoothing = c.drawSmoothing;
        ctx().activeGameState.view.MapSmoothingMode = c.mapSmoothing;
        FilterNotingServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        services.seen.clear();
        DrawFrame(scene);
        const auto with = [](const std::string& step, int filter) {
            return step + ": " + std::to_string(filter);
        };
        const std::set<std::string> expected = {
            with("panorama", 0),
            with("picture below the tiles", 0),
            with("tile pass 0", c.lowerTiles),
            with("picture layer -1", c.pictures),
            with("character", c.map),
            with("tile pass 1", c.map),
            with("tile pass 2", c.map),
            with("fog", c.map),
            with("picture layer 0", c.pictures),
            with("message window", c.pictures),
            with("choice window", c.pictures),
            with("picture layer 1", c.pictures),
        };
        EXPECT_EQ(services.seen, expected);
    }
}

} // namespace
