#include "map/map_event_update.h"
#include "map/map_test.h"
#include "map/move_route.h"
#include "map/tile_passability.h"
#include "shell/random_generator.h"

#include <climits>

namespace {

class CharacterTest : public MapTest {
protected:
    // An event that walks, placed on the half-tile cell (x, y) of the loaded map.
    static Game_Event& Walker(int32_t id, int32_t x, int32_t y,
                              const std::string& graphic = "a.png") {
        MapEventData data = EventAt(id, 0, 0, CommandList({}), 0, graphic);
        Map().data.events.push_back(data);
        Game_Event& event = Map().events.emplace_back(Map().CurrentMapId, data);
        event.cellX = x;
        event.cellY = y;
        event.preciseX = Game_Character::PreciseOf(x, 0);
        event.preciseY = Game_Character::PreciseOf(y, 0);
        return event;
    }

    static int32_t FramesToSettle(Game_Character& c) {
        int32_t frames = 0;
        while (c.UpdateMovingFlag() && frames < 1000) {
            c.UpdateCharacter();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CharacterTest, ConstructionTakesThePatternsAndStepSizeOfTheSettings) {
    EXPECT_EQ(Game_Character().pattern, 1);
    ctx().basicSettings.settingBytes[7] = 5;
    ctx().basicSettings.settingBytes[8] = 1;
    const Game_Character five;
    EXPECT_EQ(five.pattern, 2);
    EXPECT_EQ(five.neutralPattern, 2);
    EXPECT_EQ(five.stepSize, 2);
}

TEST_F(CharacterTest, GraphicNamesChooseTheChipLayoutAndErasedEventsKeepTheirs) {
    struct Case {
        const char* name;
        int16_t layout;
    };
    const Case cases[] = {
        {"a.png", 0}, {"aT.png", 1}, {"aTX.PNG", 2}, {"T.png$.png", -1}, {"b$.PNG", -1}};
    Game_Character c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(c.SetCharacterGraphic(k.name));
        EXPECT_EQ(c.chipLayout, k.layout);
    }
    Game_Event erased;
    erased.graphicFile = "kept.png";
    erased.erased = 1;
    EXPECT_FALSE(erased.SetCharacterGraphic("new.png"));
    EXPECT_EQ(erased.graphicFile, "kept.png");
    Game_Player player;
    player.erased = 1;
    EXPECT_TRUE(player.SetCharacterGraphic("new.png"));
}

TEST_F(CharacterTest, OverlaySlotsAreClampedAndTrailingEmptySlotsDropped) {
    Game_Character c;
    c.SetOverlayGraphic("x", 9);
    ASSERT_EQ(c.overlayFiles.size(), 5u);
    EXPECT_EQ(c.overlayFiles[4], "x");
    c.overlayFiles = {"a", "", "c"};
    c.SetOverlayGraphic("", 3);
    EXPECT_EQ(c.overlayFiles, std::vector<std::string>{"a"});
}

TEST_F(CharacterTest, AHalfTileStepSlidesByTheSpeedTableEachFrame) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    // A half tile is 64 quarter pixels; the tables hold 2^speed quarter pixels per tick.
    for (int16_t speed = 0; speed <= 6; ++speed) {
        SCOPED_TRACE(speed);
        Game_Character& c = Walker(speed + 1, 2, 2 + 2 * speed);
        c.moveSpeed = speed;
        ASSERT_TRUE(c.StepRight(true));
        EXPECT_EQ(c.cellX, 3);
        EXPECT_EQ(FramesToSettle(c), 64 >> speed);
        EXPECT_EQ(c.preciseX, 3 * 64);
    }
}

// The diagonal percentages are the running game's state's (system values 129 and 130): while
// the other axis still slides, an axis moves by max(1, step x percent / 100) quarter pixels.
TEST_F(CharacterTest, ADiagonalSlideScalesEachAxisByThePercentOfTheState) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    struct Case {
        int32_t percentX, percentY;
        int32_t firstX, firstY;
        int32_t frames;
    };
    // Speed 4 slides 16 quarter pixels a tick; a half tile is 64.
    const Case cases[] = {{50, 100, 8, 16, 6}, {100, 25, 16, 4, 7}, {0, 100, 1, 16, 7}};
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentX << ", " << c.percentY);
        ctx().activeGameState.party.DiagonalPercent = {c.percentX, c.percentY};
        Game_Character& walker = Walker(id, 2, 2 + 2 * id);
        ++id;
        walker.moveSpeed = 4;
        const int32_t startX = walker.preciseX;
        const int32_t startY = walker.preciseY;
        ASSERT_TRUE(walker.StepDownRight(true));
        walker.UpdateCharacter();
        EXPECT_EQ(walker.preciseX - startX, c.firstX);
        EXPECT_EQ(walker.preciseY - startY, c.firstY);
        EXPECT_EQ(FramesToSettle(walker) + 1, c.frames);
        EXPECT_EQ(walker.preciseX - startX, 64);
        EXPECT_EQ(walker.preciseY - startY, 64);
    }
}

TEST_F(CharacterTest, StepsStopAtTheMapEdgeAndWrapOnLoopingMaps) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    Game_Character& c = Walker(1, 38, 4);
    EXPECT_FALSE(c.StepRight(false)) << "38 + 1 is the last column of a 40-column map";
    c.cellX = 37;
    EXPECT_TRUE(c.StepRight(false));
    // Whole-tile steps test one row: a tall character may step onto row -1.
    c.stepSize = 2;
    c.tall = 1;
    EXPECT_TRUE(c.CanMove(c.cellX, 1, 8));
    c.tall = 0;
    EXPECT_FALSE(c.CanMove(c.cellX, 1, 8));
    c.stepSize = 1;

    LoadMap(2, EmptyMap(20, 15), 1, 39, 4);
    Game_Player& player = Player();
    ASSERT_TRUE(player.StepRight(false));
    for (int32_t frame = 0; frame < 40; ++frame) {
        player.UpdatePlayer(ctx().activeGameState, false, true);
    }
    EXPECT_EQ(player.cellX, 0) << "column 2W - 1 steps onto column 0";
    EXPECT_EQ(player.preciseX, 0);
}

TEST_F(CharacterTest, CollisionsWithEventsAndThePlayer) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    Game_Event& invisible = Walker(1, 6, 4, "");
    Game_Event& mover = Walker(2, 4, 4);
    EXPECT_FALSE(mover.CanMove(4, 4, 6)) << "an event without graphic blocks another event";
    invisible.passThrough = 1;
    EXPECT_TRUE(mover.CanMove(4, 4, 6)) << "unless it passes through";
    invisible.passThrough = 0;
    Player().PlaceCharacter(4, 8, 1);
    invisible.cellY = 8;
    EXPECT_TRUE(Player().CanMove(4, 8, 6)) << "the player walks through it";
    invisible.cellX = 2;
    EXPECT_TRUE(invisible.CanMove(2, 8, 6)) << "and it walks through the player";
    invisible.cellX = 30;
    mover.cellX = 2;
    mover.cellY = 8;
    EXPECT_FALSE(mover.CanMove(2, 8, 6)) << "the player blocks an event with graphic";
    Player().passThrough = 1;
    EXPECT_TRUE(mover.CanMove(2, 8, 6));
}

TEST_F(CharacterTest, WallSlideAlternatesTheAxesOfABlockedDiagonal) {
    MapData map = EmptyMap(20, 15);
    // A block diagonally down-left of the player: the diagonal fails, both axes are free.
    TileAt(map, 0, 4, 6) = BaseTile(50);
    LoadMap(1, map, 0, 10, 10);
    SetAttribute(50, TileBlockedAll);
    Game_Player& player = Player();
    player.PlaceCharacter(10, 10, 1);
    player.lastStepDirection = 0;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(player.StepDownLeft(true));
        cells.emplace_back(player.cellX, player.cellY);
        player.PlaceCharacter(10, 10, 1);
    }
    // The first try goes vertical (last step was not down); placing back keeps lastStepDirection.
    EXPECT_EQ(cells[0], std::make_pair(10, 11));
    EXPECT_EQ(cells[1], std::make_pair(9, 10));
    EXPECT_EQ(cells[2], std::make_pair(10, 11));
    player.wallSlide = 0;
    EXPECT_FALSE(player.StepDownLeft(true));
}

TEST_F(CharacterTest, JumpsFollowTheArcAndLandExactly) {
    LoadMap(1, EmptyMap(20, 15), 0, 30, 20);
    Game_Character& c = Walker(1, 4, 4);
    c.moveSpeed = 3;
    c.Jump(0, 0);
    EXPECT_EQ(c.jumpFramesLeft, 12) << "((0 - 3 + 15) / 2) * 2 ticks in place";
    c.jumpFramesLeft = 0;
    c.moveSpeed = 1;
    c.Jump(2, 0);
    // sqrt(4) = 2: half = (2 - 1 + 15) / 2 = 8.
    EXPECT_EQ(c.jumpHalf, 8);
    EXPECT_EQ(c.jumpFramesLeft, 16);
    EXPECT_EQ(c.direction, 6);
    EXPECT_EQ(c.cellX, 6);
    const int32_t groundY = c.GetCharacterScreenY(false);
    c.UpdateCharacter();
    int32_t lowest = 0;
    while (c.jumpFramesLeft > 0) {
        lowest = std::min(lowest, c.GetCharacterScreenY(false) - groundY);
        c.UpdateCharacter();
    }
    EXPECT_EQ(c.preciseX, 6 * 64) << "the cell is reached when the counter reaches 0";
    EXPECT_EQ(c.GetCharacterScreenY(false), groundY) << "the arc is 0 at the end";
    // (0 - 64) * 3 / (160 / 32) = -38 at mid-jump.
    EXPECT_EQ(lowest, -38);
    c.Jump(INT32_MAX, 0);
    EXPECT_EQ(c.cellX, 6) << "a jump off the map fails";
    EXPECT_EQ(c.jumpFramesLeft, 0);
}

TEST_F(CharacterTest, TurnsFollowTheTablesAndTheVector) {
    struct Case {
        int16_t from;
        bool eight;
        int32_t clockwise;
        int32_t counter;
    };
    const Case cases[] = {{2, false, 4, 6}, {8, false, 6, 4}, {1, false, 1, 1},
                          {2, true, 1, 3},  {1, true, 4, 2},  {9, true, 6, 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << (k.eight ? " eight" : " four"));
        Game_Character c;
        c.eightDirectionChips = k.eight ? 1 : 0;
        c.direction = k.from;
        c.TurnClockwise();
        EXPECT_EQ(c.direction, k.clockwise);
        c.direction = k.from;
        c.TurnCounterClockwise();
        EXPECT_EQ(c.direction, k.counter);
    }
    Game_Character c;
    c.eightDirectionChips = 1;
    const std::pair<std::pair<int32_t, int32_t>, int32_t> vectors[] = {
        {{0, -5}, 8}, {{5, -5}, 9}, {{5, 0}, 6},  {{5, 5}, 3},
        {{0, 5}, 2},  {{-5, 5}, 1}, {{-5, 0}, 4}, {{-5, -5}, 7}};
    for (const auto& [vector, facing] : vectors) {
        c.TurnByVector(vector.first, vector.second);
        EXPECT_EQ(c.direction, facing) << vector.first << "," << vector.second;
    }
}

TEST_F(CharacterTest, MovesTowardTheirTargets) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    Game_Character loner;
    loner.PlaceCharacter(2, 2, 1);
    EXPECT_FALSE(loner.MoveTowardTarget(true, -2, 0)) << "a map without events";
    Game_Event& c = Walker(1, 4, 4);
    EXPECT_TRUE(c.MoveTowardTarget(true, -2, 0));
    EXPECT_EQ(c.cellX, 5);
    EXPECT_EQ(c.cellY, 5) << "a diagonal step with 8 directions";
    c.PlaceCharacter(3, 3, 0);
    EXPECT_FALSE(c.MoveTowardTarget(false, 3, 3)) << "already on the tile";

    // Four directions at equal distances: the seeded draw picks the axis.
    ctx().basicSettings.settingBytes[2] = 4;
    StepRandom(2, 7);
    const uint32_t draw = StepRandom(0, 0);
    StepRandom(2, 7);
    c.PlaceCharacter(4, 4, 1);
    c.MoveTowardTarget(false, 3, 3);
    const bool horizontal = draw % 2 == 0;
    EXPECT_EQ(c.cellX, horizontal ? 5 : 4);
    EXPECT_EQ(c.cellY, horizontal ? 4 : 5);
}

TEST_F(CharacterTest, PartyReferencesBeyondThePartyAimAtCellOneOne) {
    LoadMap(1, EmptyMap(20, 15), 0, 20, 20);
    Game_Event& c = Walker(1, 5, 5);
    Player().partyMembers[4].PlaceCharacter(9, 5, 1);
    struct Case {
        int32_t reference;
        int32_t fromX, fromY;
        bool moves;
        int32_t toX, toY;
    };
    const Case cases[] = {
        {-8, 5, 5, true, 4, 4},    // toward (1, 1): up-left
        {-1000, 5, 1, true, 4, 1}, // straight left on row 1
        {-8, 1, 1, false, 1, 1},   // already on (1, 1)
        {-7, 5, 5, true, 6, 5},    // party member 5 on its own cell
        {-1, 5, 5, false, 5, 5},   // this event is no target
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reference);
        c.PlaceCharacter(k.fromX, k.fromY, 1);
        EXPECT_EQ(c.MoveTowardTarget(true, k.reference, 0), k.moves);
        EXPECT_EQ(c.cellX, k.toX);
        EXPECT_EQ(c.cellY, k.toY);
    }
}

TEST_F(CharacterTest, TurnsTowardThePlayerAcrossALoopSeamIgnoreItsOffsets) {
    // A 20 x 15 map: 40 x 30 half-tile cells. The player's offset past a quarter tile counts as
    // the next cell, but not when the shortest way to the player crosses the seam.
    struct Case {
        const char* what;
        int32_t loop;
        int32_t x, y, playerX, playerY;
        bool offsetX, offsetY, away;
        int16_t facing;
    };
    const Case cases[] = {
        {"left across the seam", 1, 0, 10, 39, 10, true, false, false, 4},
        {"away across the seam", 1, 0, 10, 39, 10, true, false, true, 6},
        {"above across the seam", 2, 10, 0, 10, 29, false, true, false, 8},
        {"off the seam the offset counts", 1, 9, 10, 8, 10, true, false, false, 2},
        {"no loop: the offset counts", 0, 0, 10, 38, 10, true, false, false, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoadMap(1, EmptyMap(20, 15), k.loop, k.playerX, k.playerY);
        const int32_t quarter = ctx().shell.TileSize / 4;
        ASSERT_GT(quarter, 0);
        Player().offsetX = k.offsetX ? quarter : 0;
        Player().offsetY = k.offsetY ? quarter : 0;
        Game_Character c;
        c.cellX = k.x;
        c.cellY = k.y;
        c.direction = 2;
        if (k.away) {
            c.TurnAwayFromPlayer();
        } else {
            c.TurnTowardPlayer();
        }
        EXPECT_EQ(c.direction, k.facing);
    }
}

TEST_F(CharacterTest, PlacingOffTheMapIsReportedAndClamped) {
    LoadMap(1, EmptyMap(20, 15), 0, 10, 10);
    Game_Character& c = Walker(1, 0, 0);
    c.PlaceCharacter(25, 3, 0);
    EXPECT_EQ(c.cellX, 38);
    EXPECT_EQ(c.cellY, 6);
    EXPECT_TRUE(LogHolds("outside the map"));
    EXPECT_EQ(Reports(), 1u);
}

// A map file may give a map no width or no height, and events may place a character at any
// tile there: its half-tile cell is the tile doubled, wrapping as the game's integers do.
TEST_F(CharacterTest, PlacingOnAMapWithoutWidthOrHeightKeepsTheDoubledTile) {
    struct Row {
        int32_t width, height, x, y, cellX, cellY;
    };
    const Row rows[] = {
        {0, 15, -3, 2, -6, 4},
        {0, 15, INT_MIN, 2, 0, 4},
        {20, 0, 2, INT_MIN + 1, 4, 2},
        {0, 0, INT_MIN, -1073741825, 0, 2147483646},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.width << " x " << row.height << " at " << row.x << ", " << row.y);
        MapData map = EmptyMap(row.width, row.height);
        map.events.push_back(EventAt(1, 0, 0));
        LoadMap(1, map, 0, 10, 10);
        Game_Character c;
        c.PlaceCharacter(row.x, row.y, 0);
        EXPECT_EQ(c.cellX, row.cellX);
        EXPECT_EQ(c.cellY, row.cellY);
    }
}

// Moving while the drawn position is not the cell's own, cell x tileSize x 2 + 4 x offset quarter
// pixels. A damaged save may hold a cell whose position passes 32 bits: the save reader places
// the character there in wrap-around, and it stands.
TEST_F(CharacterTest, TheMovingFlagComparesWithTheCellsPositionInWrapAround) {
    ctx().shell.TileSize = 32;
    struct Case {
        const char* name;
        int32_t cell;
        int32_t offset;
        int32_t precise;
        bool moving;
    };
    const Case cases[] = {
        {"on cell 3 with offset 2", 3, 2, 3 * 64 + 4 * 2, false},
        {"a quarter pixel short of it", 3, 2, 3 * 64 + 4 * 2 - 1, true},
        {"cell 33,554,688: 2,147,500,032 wraps", 33554688, 0, 2147500032 - (int64_t{1} << 32),
         false},
        {"cell 33,554,688 drawn at 0", 33554688, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Game_Character c;
        c.cellY = 1;
        c.preciseY = 64;
        c.cellX = k.cell;
        c.offsetX = k.offset;
        c.preciseX = k.precise;
        EXPECT_EQ(c.UpdateMovingFlag(), k.moving);
        // The same on the other axis.
        std::swap(c.cellX, c.cellY);
        std::swap(c.offsetX, c.offsetY);
        std::swap(c.preciseX, c.preciseY);
        EXPECT_EQ(c.UpdateMovingFlag(), k.moving);
    }
}

// A pixel slide goes cell by cell (half a tile, 16 pixels, each) and keeps the rest as the offset.
// On a looping map nothing stops a slide of 2^31 pixels, nor one of a pixel from an offset that a
// damaged save put near the end of 32 bits: it ends where going cell by cell would end, its
// position wrapped at 32 bits like the cell's own.
TEST_F(CharacterTest, ASlideOfAnyLengthOnALoopingMapEndsAsCellByCell) {
    struct Case {
        int32_t dx, dy;
        int32_t startOffsetX, startOffsetY;
        int32_t cellX, cellY, offsetX, offsetY;
    };
    const Case cases[] = {
        {100, 0, 0, 0, 4 + 6, 6, 4, 0},
        {-100, 0, 0, 0, 4 - 7, 6, 12, 0},
        {INT32_MAX, 0, 0, 0, 4 + 134217727, 6, 15, 0},
        {INT32_MIN, 0, 0, 0, 4 - 134217728, 6, 0, 0},
        {0, INT32_MAX, 0, 0, 4, 6 + 134217727, 0, 15},
        {0, INT32_MIN, 0, 0, 4, 6 - 134217728, 0, 0},
        // 2^31 - 1 + 1 pixels to go: 2^27 cells and nothing left over.
        {1, 0, INT32_MAX, 0, 4 + 134217728, 6, 0, 0},
        {0, 1, 0, INT32_MAX, 4, 6 + 134217728, 0, 0},
        // -2^31 - 1: 2^27 + 1 cells back, 15 pixels into the last.
        {-1, 0, INT32_MIN, 0, 4 - 134217729, 6, 15, 0},
        {0, -1, 0, INT32_MIN, 4, 6 - 134217729, 0, 15},
    };
    MapData map = EmptyMap(20, 15);
    LoadMap(1, map, 3, 30, 20);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << ", " << k.dy);
        Map().events.clear();
        Map().data.events.clear();
        Game_Event& walker = Walker(1, 4, 6);
        walker.offsetX = k.startOffsetX;
        walker.offsetY = k.startOffsetY;
        walker.preciseX = Game_Character::PreciseOf(4, k.startOffsetX);
        walker.preciseY = Game_Character::PreciseOf(6, k.startOffsetY);
        walker.SlideCharacter(k.dx, k.dy);
        EXPECT_EQ(walker.cellX, k.cellX);
        EXPECT_EQ(walker.cellY, k.cellY);
        EXPECT_EQ(walker.offsetX, k.offsetX);
        EXPECT_EQ(walker.offsetY, k.offsetY);
        EXPECT_FALSE(walker.UpdateMovingFlag()) << "the drawn position is the cell's own";
    }
}

// A damaged save may give the player and an event any cell and step size: the action key, the
// touch check, steps, jumps, turns, approaches and the frames after them stay defined (the test
// build stops on an overflow), on a map that does not loop and on one that does.
TEST_F(CharacterTest, MovesAndChecksFromLoadedCellsAndStepSizesOfAnySizeStayDefined) {
    const int32_t values[] = {INT32_MIN, -(1 << 30), 1 << 30, 33554688, INT32_MAX};
    for (const int32_t loop : {0, 3}) {
        for (const int32_t v : values) {
            SCOPED_TRACE(testing::Message() << v << ", loop " << loop);
            ctx().player = Game_Player();
            Map() = GameMap();
            Map().events.reserve(4);
            MapData map = EmptyMap(20, 15);
            map.events.push_back(EventAt(1, 4, 4));
            LoadMap(1, map, loop, 6, 6);
            Game_Player& player = Player();
            Game_Event& event = Map().events.front();
            for (Game_Character* c :
                 {static_cast<Game_Character*>(&player), static_cast<Game_Character*>(&event)}) {
                c->cellX = c->cellY = c->stepSize = v;
                c->offsetX = c->offsetY = 1;
                c->preciseX = c->preciseY = Game_Character::PreciseOf(v, 1);
            }
            for (const int16_t d : {1, 2, 3, 4, 6, 7, 8, 9}) {
                player.direction = d;
                player.ActionCheck(1);
                player.TouchCheckAtPlayer(0x1F);
                player.Step(d, true);
                event.Step(d, true);
            }
            player.Jump(3, -2);
            event.Jump(1 << 20, 1 << 20);
            event.MoveTowardPlayer();
            event.MoveAwayFromPlayer();
            event.TurnTowardPlayer();
            event.TurnAwayFromPlayer();
            event.MoveTowardTarget(true, -2, 0);
            for (int frame = 0; frame < 3; ++frame) {
                UpdatePlayer(player, ctx().activeGameState, true, true);
                UpdateMapEvent(event);
                player.GetCharacterScreenY(true);
                event.GetCharacterScreenY(true);
            }
        }
    }
}

TEST_F(CharacterTest, EndlessShakeKeepsAlternating) {
    Game_Character c;
    c.shakeAmplitudeX = 4;
    c.shakeHalfPeriod = 1;
    c.shakePhase = 2;
    c.shakeCount = 100001;
    std::vector<int32_t> offsets;
    for (int32_t frame = 0; frame < 8; ++frame) {
        c.UpdateCharacter();
        offsets.push_back(c.shakeOffsetX);
    }
    // Triangles of two frames, the sign alternating with the count.
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 4, 0, -4, 0, 4, 0, -4}));
    bool positive = false;
    bool negative = false;
    for (int32_t frame = 0; frame < 40; ++frame) {
        c.UpdateCharacter();
        positive = positive || c.shakeOffsetX > 0;
        negative = negative || c.shakeOffsetX < 0;
    }
    EXPECT_TRUE(positive && negative);
    EXPECT_GE(c.shakeCount, 100000);
}

} // namespace
