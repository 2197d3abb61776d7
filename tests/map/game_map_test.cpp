/*
 * Exercises GameMap through the MapTest fixture. Loading is checked for the tileset, loop setting
 * and events, and a missing map file must end the game. A transfer must clear message, choice and
 * interpreter pointers into the events it removes, and parallel common event entries must survive
 * from map to map. The remaining tests step UpdateGameMap frame by frame to check scrolling with
 * its clamping and wrapping, vertical and horizontal shakes, zoom transitions and the animation
 * counter. The camera moves in quarter pixels over 32-pixel tiles.
 */
#include "map/map_test.h"
#include "normal_variables.h"

#include <climits>

namespace {

class GameMapTest : public MapTest {};

TEST_F(GameMapTest, LoadingTakesTheTilesetLoopFlagsEventsAndNameIndex) {
    Tileset second;
    // Image slot 0 becomes the base sheet and slot 5 becomes autotile name index 4, as the
    // expectations below show.
    second.imageFiles[0] = "base.png";
    second.imageFiles[5] = "auto5.png";
    second.attributes.assign(kChipCount, 7);
    second.tags.assign(kChipCount, 2);
    ctx().tilesetList.push_back(second);
    MapData map = EmptyMap(20, 15);
    // Tileset index 1 picks the tileset appended above, so the attribute and tag tables come from
    // its filled values.
    map.header.tileset = 1;
    map.events.push_back(EventAt(1, 1, 1));
    map.events.push_back(EventAt(2, 2, 2));
    map.events.back().name = "event1";
    // The third argument is the loop setting, and 3 makes the map loop both ways.
    LoadMap(4, map, 3);
    const GameMap& m = Map();
    EXPECT_EQ(m.baseSheetName, "base.png");
    EXPECT_EQ(m.autotileNames[4], "auto5.png");
    EXPECT_EQ(m.attributeTable.at(40), 7);
    // The loaded copy of the attribute table is kept beside the working one, so both start equal.
    EXPECT_EQ(m.loadedAttributeTable, m.attributeTable);
    EXPECT_EQ(m.tagTable.at(40), 2);
    EXPECT_TRUE(m.LoopX);
    EXPECT_TRUE(m.LoopY);
    ASSERT_EQ(m.events.size(), 2u);
    EXPECT_EQ(m.eventNameIndex.at("event1"), 2) << "the later event of the same name";

    // Settings 1 and 2 switch on one axis each, and 0 and 4 switch on neither, so together with 3
    // above the setting acts as bit 0 for X and bit 1 for Y.
    for (const auto& [loop, x, y] : {std::tuple{0, false, false}, std::tuple{1, true, false},
                                     std::tuple{2, false, true}, std::tuple{4, false, false}}) {
        LoadMap(5, EmptyMap(20, 15), loop);
        EXPECT_EQ(Map().LoopX, x) << loop;
        EXPECT_EQ(Map().LoopY, y) << loop;
    }
}

TEST_F(GameMapTest, AMissingMapFileEndsTheGame) {
    // No map 7 was set up, so loading it fails: the game state becomes -1 and one message box is
    // raised.
    Map().LoadMap(7);
    EXPECT_EQ(ctx().appState.GameState, -1);
    EXPECT_EQ(boxes_.size(), 1u);
}

// A message or choice that a parallel map event opened outlives a transfer: the windows must let go
// of the event's context before it is gone, or their closing writes into freed memory.
TEST_F(GameMapTest, AMapChangeTakesDownTheContextsOfTheEventsItRemoves) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 1, 1));
    LoadMap(3, map);
    ASSERT_EQ(Map().events.size(), 1u);
    // The interpreter lives inside the event, so it is freed along with the event when the next
    // map replaces the event list.
    EventInterpreter& waiting = Map().events[0].parallelInterpreters.emplace_back();
    ctx().messages.message.MessageWaiter = &waiting;
    ctx().messages.choices.ChoiceWaiter = &waiting;
    interpreterState().interpreterRun.CurrentInterpreter = &waiting;

    // Loading another map must clear all three pointers that referred to the removed interpreter.
    LoadMap(4, EmptyMap(20, 15));
    EXPECT_TRUE(Map().events.empty());
    EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
    EXPECT_EQ(ctx().messages.choices.ChoiceWaiter, nullptr);
    EXPECT_EQ(interpreterState().interpreterRun.CurrentInterpreter, nullptr);
}

TEST_F(GameMapTest, ParallelCommonEventsKeepTheirEntriesFromMapToMap) {
    CommonEventList& events = ctx().commonEventList;
    // Trigger 0x22 depends on V1 being 1, which is not yet true. Trigger 0x01 gets no entry and
    // trigger 0x03 starts at once, as the two entries checked below show.
    events[0].trigger = 0x22;
    events[0].conditionVariable = V1;
    events[0].conditionValue = 1;
    events[0].commands = CommandList({});
    events[1].trigger = 0x01;
    events[2].trigger = 0x03;
    events[2].commands = CommandList({});
    LoadMap(3, EmptyMap(20, 15));
    GameMap& map = Map();
    ASSERT_EQ(map.parallelCommonEvents.size(), 2u);
    EXPECT_EQ(map.parallelCommonEvents[0].commonEventId, 0);
    EXPECT_TRUE(map.parallelCommonEvents[0].contexts.empty());
    EXPECT_EQ(map.parallelCommonEvents[1].commonEventId, 2);
    EXPECT_EQ(map.parallelCommonEvents[1].contexts.size(), 1u);

    // Meeting the condition alone starts nothing: contexts are rebuilt only when
    // EventRefreshRequest is set, and the update clears that flag.
    SetVar(V1, 1);
    map.UpdateGameMap();
    EXPECT_TRUE(map.parallelCommonEvents[0].contexts.empty()) << "nothing asked for a refresh";
    map.EventRefreshRequest = true;
    map.UpdateGameMap();
    EXPECT_EQ(map.parallelCommonEvents[0].contexts.size(), 1u);
    EXPECT_FALSE(map.EventRefreshRequest);

    // The entries and the context started on the previous map both survive the next load.
    LoadMap(5, EmptyMap(20, 15));
    EXPECT_EQ(map.parallelCommonEvents.size(), 2u);
    EXPECT_EQ(map.parallelCommonEvents[0].contexts.size(), 1u);
}

TEST_F(GameMapTest, ScrollStepsAndTheirClamping) {
    LoadMap(1, EmptyMap(40, 30));
    GameMap& map = Map();
    // Distance 320 at speed 4 gives a step of 32 per frame, so the scroll ends after 10 updates.
    // With no vertical distance the Y step is still 1.
    map.StartMapScroll(320, 0, 4);
    EXPECT_EQ(map.ScrollStepX, 32);
    EXPECT_EQ(map.ScrollStepY, 1);
    int32_t frames = 0;
    while (map.ScrollRemainingX > 0 && frames < 100) {
        map.UpdateGameMap();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(map.CameraX, 320);

    map.CameraY = 400;
    // A step of at least 640 from 400 would go below zero, so one update lands at 0 and cancels
    // the rest of the vertical scroll.
    map.StartMapScroll(0, -640, 8);
    EXPECT_GE(map.ScrollStepY, 640);
    map.UpdateGameMap();
    EXPECT_EQ(map.CameraY, 0) << "stops at the top of a map that does not loop";
    EXPECT_EQ(map.ScrollRemainingY, 0);

    // Past the right edge: (40 * 32 - 640) * 4 quarter pixels at most.
    map.CameraX = 2400;
    // 2400 plus 400 would pass the limit of (40 * 32 - 640) * 4 = 2560, so the camera stops there.
    map.StartMapScroll(400, 0, 8);
    map.UpdateGameMap();
    EXPECT_EQ(map.CameraX, 2560);

    LoadMap(2, EmptyMap(10, 10));
    // Here the limit (10 * 32 - 640) * 4 is negative, so the camera is held at 0.
    Map().StartMapScroll(400, 0, 8);
    Map().UpdateGameMap();
    EXPECT_EQ(Map().CameraX, 0) << "a map narrower than the screen";

    LoadMap(3, EmptyMap(20, 15), 1);
    // The looping width is 20 * 32 * 4 = 2560, so moving 40 left from 0 wraps to 2520.
    Map().StartMapScroll(-40, 0, 8);
    Map().UpdateGameMap();
    EXPECT_EQ(Map().CameraX, 2520) << "wraps on a looping map";
}

TEST_F(GameMapTest, ShakesSwingAndSettle) {
    LoadMap(1, EmptyMap(20, 15));
    GameMap& map = Map();
    // The given duration of 4 is stored as 5.
    map.StartShake(0x0021, 4);
    EXPECT_EQ(map.verticalShake.duration, 5);
    std::vector<int32_t> positions;
    for (int32_t frame = 0; frame < 12; ++frame) {
        map.UpdateGameMap();
        positions.push_back(map.verticalShake.position);
    }
    // 4 * 2 * 64 / 1 / 10 = 51 per frame.
    EXPECT_EQ(positions[0], 51);
    EXPECT_EQ(positions[3], 204);
    // The offset in pixels is the position scaled by 32 / 2048.
    EXPECT_EQ(map.ShakeOffsetY, 32 * map.verticalShake.position / 2048);
    // After its duration it moves until the next step would cross zero, then rests.
    EXPECT_EQ(positions.back(), 0);
    EXPECT_EQ(map.verticalShake.duration, 0);

    // A long shake may overshoot plus or minus 256 by at most one 51-unit step, and the horizontal
    // shake stays still.
    map.StartShake(0x0021, 300);
    for (int32_t frame = 0; frame < 20; ++frame) {
        map.UpdateGameMap();
        EXPECT_LE(map.verticalShake.position, 256 + 51);
        EXPECT_GE(map.verticalShake.position, -256 - 51);
    }
    EXPECT_EQ(map.horizontalShake.position, 0);

    // A duration of 99999 is stored as 100000 and is not counted down over 500 frames.
    map.StartShake(0x0110, 99999);
    for (int32_t frame = 0; frame < 500; ++frame) {
        map.UpdateGameMap();
    }
    EXPECT_EQ(map.horizontalShake.duration, 100000) << "endless";
    // Code 0x0200 zeroes both durations.
    map.StartShake(0x0200, 0);
    EXPECT_EQ(map.horizontalShake.duration, 0);
    EXPECT_EQ(map.verticalShake.duration, 0);

    // The largest amplitude and speed (2^15 each) swing without overflow.
    map.verticalShake.position = 0;
    // 2^36 / 10 is above INT32_MAX, so the position saturates instead of wrapping.
    map.StartShake(0x00FF, 10);
    map.UpdateGameMap();
    EXPECT_EQ(map.verticalShake.position, INT32_MAX) << "2^36 / 10 held at the largest position";
}

TEST_F(GameMapTest, ZoomsGlideAndASecondZoomStartsFromWhereTheFirstStands) {
    LoadMap(1, EmptyMap(20, 15));
    GameMap& map = Map();
    // The shake centre is 100, 80 and the target is 200 percent, reached over 30 frames.
    map.StartZoom(100, 80, 200, 30);
    EXPECT_EQ(map.zoom.startX, 100) << "from 100 percent the centre is taken at once";
    for (int32_t frame = 0; frame < 10; ++frame) {
        map.UpdateGameMap();
    }
    // 200 - (200 - 100) * 20 / 30.
    EXPECT_EQ(map.zoom.currentPercent, 134);
    // The second zoom begins from the current 134 percent. The first update then gives 100 - (-34)
    // * 19 / 20 = 100 + 32 = 132 with truncation.
    map.StartZoom(0, 0, 100, 20);
    EXPECT_EQ(map.zoom.startPercent, 134);
    EXPECT_EQ(map.zoom.startX, 100) << "the current centre, not the new one";
    map.UpdateGameMap();
    EXPECT_EQ(map.zoom.currentPercent, 100 - (100 - 134) * 19 / 20);
    for (int32_t frame = 0; frame < 19; ++frame) {
        map.UpdateGameMap();
    }
    EXPECT_EQ(map.zoom.currentPercent, 100);
    EXPECT_EQ(map.zoom.remaining, 0);
    // A target below 1 percent is raised to 1.
    map.StartZoom(0, 0, -5, 0);
    EXPECT_EQ(map.zoom.targetPercent, 1);
}

TEST_F(GameMapTest, TheAnimationCounterStopsInAFrameThatLoadedASave) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 1, 1));
    LoadMap(1, map);
    // One update advances the counter to 1, and with GameLoadedThisFrame set the next update
    // leaves it there.
    Map().UpdateGameMap();
    EXPECT_EQ(Map().animationCounter, 1);
    ctx().interpreterRun.GameLoadedThisFrame = true;
    Map().UpdateGameMap();
    EXPECT_EQ(Map().animationCounter, 1);
}

} // namespace
