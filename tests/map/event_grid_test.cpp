#include "map/event_grid.h"
#include "map/map_event_update.h"
#include "map/map_test.h"
#include "shell/random_generator.h"

#include <array>
#include <vector>

namespace {

constexpr uint8_t kCrowdRandomMoves = 2;
constexpr uint8_t kCrowdTallOption = 0x20;
constexpr uint8_t kCrowdPassThroughOption = 0x08;

class EventGridTest : public MapTest {
protected:
    // A crowd of wanderers on a small map: every third one tall, every seventh passing through,
    // moving as often as they can at the fastest speed.
    static MapData CrowdedMap(int32_t width, int32_t height, int32_t events) {
        MapData map = EmptyMap(width, height);
        for (int32_t id = 1; id <= events; ++id) {
            MapEventData event = EventAt(id, id % width, (id * 5) % height);
            uint8_t options = 0x02;
            if (id % 3 == 0) {
                options |= kCrowdTallOption;
            }
            if (id % 7 == 0) {
                options |= kCrowdPassThroughOption;
            }
            event.pages.front().route.options = {kCrowdRandomMoves, 3, 6, 0, options, 2};
            map.events.push_back(event);
        }
        return map;
    }

    // Every event is found on its own cell, and on no other.
    static void ExpectEveryEventFiledWhereItStands() {
        const GameMap& map = Map();
        ASSERT_TRUE(map.eventGrid.Serves(map));
        for (size_t i = 0; i < map.events.size(); ++i) {
            const Game_Event& event = map.events[i];
            const int32_t x = EventGridColumn(map, event.cellX);
            const int32_t y = EventGridRow(map, event.cellY);
            int32_t here = 0;
            int32_t around = 0;
            map.eventGrid.AnyIn(
                int64_t{x} - 2, int64_t{x} + 2, int64_t{y} - 2, int64_t{y} + 2, [&](int32_t index) {
                    const Game_Event& other = map.events[static_cast<size_t>(index)];
                    if (index == static_cast<int32_t>(i)) {
                        ++here;
                    }
                    ++around;
                    // Whatever the grid lists around the cell stands there.
                    EXPECT_LE(std::abs(EventGridColumn(map, other.cellX) - x), 2);
                    EXPECT_LE(std::abs(EventGridRow(map, other.cellY) - y), 2);
                    return false;
                });
            EXPECT_EQ(here, 1) << "event " << event.characterId << " at " << x << ", " << y;
            int32_t onItsCell = 0;
            map.eventGrid.AnyIn(x, x, y, y, [&](int32_t index) {
                onItsCell += index == static_cast<int32_t>(i) ? 1 : 0;
                return false;
            });
            EXPECT_EQ(onItsCell, 1);
        }
    }

    // The event cells after each of `frames` frames. Through the map update the step tests ask
    // the grid; otherwise each event is updated on its own, and the step tests scan the list.
    std::vector<std::vector<std::array<int32_t, 2>>> WalkTheCrowd(bool mapUpdate, int32_t loop,
                                                                  int32_t frames) {
        LoadMap(1, CrowdedMap(10, 8, 50), loop, 8, 6);
        StepRandom(2, 4242);
        std::vector<std::vector<std::array<int32_t, 2>>> cells;
        for (int32_t frame = 0; frame < frames; ++frame) {
            GameMap& map = Map();
            if (frame == 30) {
                // Changes between frames that move events or change what blocks.
                map.events[4].passThrough = 1;
                map.events[9].graphicFile.clear();
                map.events[12].Jump(3, -2);
                map.events[20].PlaceCharacter(0, 0, 0);
                map.events[21].cellX += 3;
            }
            if (mapUpdate) {
                map.UpdateGameMap();
            } else {
                if (map.EventRefreshRequest) {
                    map.RefreshMapEvents();
                }
                for (Game_Event& event : map.events) {
                    UpdateMapEvent(event);
                }
            }
            std::vector<std::array<int32_t, 2>>& now = cells.emplace_back();
            for (const Game_Event& event : map.events) {
                now.push_back({event.cellX, event.cellY});
            }
        }
        return cells;
    }
};

TEST_F(EventGridTest, EventsStayFiledAsTheyStepJumpSlideAndArePlaced) {
    LoadMap(1, CrowdedMap(10, 8, 30), 3, 8, 6);
    GameMap& map = Map();
    map.eventGrid.Open(map);
    ExpectEveryEventFiledWhereItStands();
    for (int32_t round = 0; round < 4; ++round) {
        for (Game_Event& event : map.events) {
            event.passThrough = 1; // every move succeeds, across the loop seams too
            event.Step(round % 2 == 0 ? 6 : 8, true);
        }
    }
    ExpectEveryEventFiledWhereItStands();
    map.events[0].Jump(-7, 5);
    map.events[1].PlaceCharacter(9, 7, 0);
    map.events[2].SlideCharacter(40, 40);
    map.events[3].Step(7, true);
    ExpectEveryEventFiledWhereItStands();
    EXPECT_EQ(map.events[1].cellX, 18);

    // A cell written directly is not seen until the grid opens again, and the grid stops serving
    // a list that was replaced.
    map.events[5].cellX += 4;
    map.eventGrid.Open(map);
    ExpectEveryEventFiledWhereItStands();
    map.events.pop_back();
    EXPECT_FALSE(map.eventGrid.Serves(map));
    map.eventGrid.Close();
    EXPECT_FALSE(map.eventGrid.Serves(map));
}

TEST_F(EventGridTest, CellsWrittenThroughVariablesAreRefiled) {
    LoadMap(1, CrowdedMap(10, 8, 12), 0, 8, 6);
    GameMap& map = Map();
    map.eventGrid.Open(map);
    // Map event 5's properties start at 9,100,050: 0 the tile column, 3 the half-tile row.
    SetVar(9100050, 7);
    SetVar(9100053, 11);
    EXPECT_EQ(map.FindEvent(5)->cellX, 14);
    EXPECT_EQ(map.FindEvent(5)->cellY, 11);
    ExpectEveryEventFiledWhereItStands();
}

TEST_F(EventGridTest, TheMapUpdateMovesACrowdExactlyAsTheScanDoes) {
    // On a plain map and on one that loops both ways; events block, pass through, are tall, jump
    // and are placed between frames.
    for (const int32_t loop : {0, 3}) {
        const auto scanned = WalkTheCrowd(false, loop, 90);
        const auto gridded = WalkTheCrowd(true, loop, 90);
        ASSERT_EQ(scanned.size(), gridded.size());
        for (size_t frame = 0; frame < scanned.size(); ++frame) {
            ASSERT_EQ(scanned[frame], gridded[frame]) << "loop " << loop << ", frame " << frame;
        }
        // The crowd did move, and moves were refused.
        EXPECT_NE(scanned.front(), scanned.back());
    }
}

TEST_F(EventGridTest, ACellFreeOfEventsIsAnsweredAlikeInsideAndOutsideTheUpdate) {
    LoadMap(1, CrowdedMap(10, 8, 40), 3, 8, 6);
    GameMap& map = Map();
    std::vector<bool> scanned;
    for (int32_t y = -1; y <= 16; ++y) {
        for (int32_t x = -1; x <= 20; ++x) {
            scanned.push_back(IsCellFreeOfEvents(x, y));
        }
    }
    map.eventGrid.Open(map);
    std::vector<bool> gridded;
    for (int32_t y = -1; y <= 16; ++y) {
        for (int32_t x = -1; x <= 20; ++x) {
            gridded.push_back(IsCellFreeOfEvents(x, y));
        }
    }
    map.eventGrid.Close();
    EXPECT_EQ(scanned, gridded);
    EXPECT_NE(std::count(scanned.begin(), scanned.end(), false), 0);
}

TEST_F(EventGridTest, EventsOffAPlainMapAreFoundWhereTheyStand) {
    // On a map that does not loop, cells left of, above, below and beyond the map share one list;
    // each is still answered for its own cell, as the scan answers it.
    LoadMap(1, CrowdedMap(10, 8, 40), 0, 8, 6);
    GameMap& map = Map();
    const std::array<std::array<int32_t, 2>, 5> offMap{
        {{-1, 3}, {-2, 3}, {5, -1}, {20, 15}, {400, -9}}};
    for (size_t i = 0; i < offMap.size(); ++i) {
        Game_Event& event = map.events[i * 3];
        event.cellX = offMap[i][0];
        event.cellY = offMap[i][1];
        event.passThrough = 0;
    }
    const auto answers = [&] {
        std::vector<bool> free;
        for (int32_t y = -3; y <= 17; ++y) {
            for (int32_t x = -3; x <= 21; ++x) {
                free.push_back(IsCellFreeOfEvents(x, y));
            }
        }
        free.push_back(IsCellFreeOfEvents(401, -9));
        return free;
    };
    const std::vector<bool> scanned = answers();
    map.eventGrid.Open(map);
    ExpectEveryEventFiledWhereItStands();
    const std::vector<bool> gridded = answers();
    map.eventGrid.Close();
    EXPECT_EQ(scanned, gridded);
    EXPECT_FALSE(scanned.back()) << "the event far beyond the corner blocks its own cells";
}

} // namespace
