#include "map/map_test.h"
#include "save/game_map_save.h"
#include "save/save_bytes.h"

#include <gtest/gtest.h>

namespace {

class GameMapReloadTest : public MapTest {};

MapData MapWithEvents(int32_t count) {
    MapData map;
    map.header.width = 20;
    map.header.height = 15;
    AllocateMapLayers(map);
    for (int32_t id = 0; id < count; ++id) {
        MapEventData event;
        event.id = id;
        event.name = "event" + std::to_string(id);
        event.x = id;
        event.y = 1;
        event.pageCount = 1;
        map.events.push_back(event);
    }
    return map;
}

// The map file has lost two events since the save: the save still loads, over the map reloaded
// from the game data, with two default events and one warning.
TEST_F(GameMapReloadTest, AMapFileWithFewerEventsThanTheSaveIsReportedOnce) {
    LoadMap(2, MapWithEvents(12));
    Map().events[11].cellX = 30;
    Map().CameraX = 96;
    const std::vector<uint8_t> bytes =
        WrittenBytes([](SaveStream& s) { WriteGameMapToSave(s, Map()); });
    WriteMap(2, MapWithEvents(10));

    Map() = GameMap();
    GameMap& restored = Map();
    SaveStream stream = ReadingStream(bytes);
    ASSERT_TRUE(RestoreGameMapFromSave(stream, restored, SaveReadTarget::LiveGame));
    EXPECT_EQ(restored.CurrentMapId, 2);
    EXPECT_EQ(restored.data.events.size(), 10u) << "the map file as it is now";
    ASSERT_EQ(restored.events.size(), 12u);
    EXPECT_EQ(restored.events[11].cellX, 30);
    EXPECT_EQ(restored.CameraX, 96);
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("fewer events than when it was saved"), std::string::npos) << log;
    EXPECT_NE(log.find("reload the map afterwards"), std::string::npos) << log;
    EXPECT_EQ(log.find("fewer events"), log.rfind("fewer events")) << "reported once";

    // The same save over a map file as large as it: no report.
    WriteMap(2, MapWithEvents(12));
    const size_t logLength = ErrorLog().size();
    Map() = GameMap();
    SaveStream second = ReadingStream(bytes);
    ASSERT_TRUE(RestoreGameMapFromSave(second, Map(), SaveReadTarget::LiveGame));
    EXPECT_EQ(Map().events.size(), 12u);
    EXPECT_EQ(ErrorLog().size(), logLength);
}

} // namespace
