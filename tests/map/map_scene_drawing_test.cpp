#include "app/frame_drawing.h"
#include "app/map_scene.h"
#include "map/map_draw_fixture.h"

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

} // namespace
