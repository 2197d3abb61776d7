// The string operation's queries about the current map: its events by name and number, their
// graphics and the tileset's images.

#include "commands/string_operation.h"
#include "map/map_test.h"

namespace {

// Code of the string operation that Ask builds. The command writes its answer to string variable
// kQueryTarget.
constexpr int32_t kStringOperation = 122;
constexpr int32_t kQueryTarget = 3000000;

class StringQueriesMapTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        // The map holds events 1, 4, 6 and 7 only. Event 4 alone gets the name Door.
        map.events.push_back(EventAt(1, 2, 2, CommandList({}), 0, "Chara/one.png"));
        map.events.push_back(EventAt(4, 6, 2));
        map.events.back().name = "Door";
        map.events.push_back(EventAt(6, 8, 2, CommandList({}), 0, ""));
        // Events 6 and 7 have no graphic file, so their pages' tile numbers drive the answer.
        // Event 7 holds the largest int32 to show the sum wrapping.
        map.events.back().pages.front().graphicNumber = 40;
        map.events.push_back(EventAt(7, 10, 2, CommandList({}), 0, ""));
        map.events.back().pages.front().graphicNumber = INT32_MAX;
        ctx().tilesetList[0].imageFiles[1] = "MapChip/water.png";
        LoadMap(3, map, 0, 10, 10);
        Player().graphicFile = "Chara/hero.png";
    }

    static std::string Ask(const std::string& source) {
        // The query text is the command's only text. The command must finish in a single call
        // before its variable is read.
        EventCommand command = Command(kStringOperation, {kQueryTarget, 5 << 8, 0}, 0, {source});
        EventInterpreter context = ContextFor(command);
        EXPECT_TRUE(StringOperationCommand(context));
        return GetStringVariable(ctx().variableStore, kQueryTarget);
    }
};

TEST_F(StringQueriesMapTest, EventsAreFoundByNameAndNumber) {
    // Unknown names answer -1, while unknown event numbers and the tile images 0 and 32 answer
    // <<NotFound>>.
    const std::pair<std::string, std::string> cases[] = {
        {"<<GET_MAPEVENT_ID_FROM_NAME>>Door", "4"},
        {"<<GET_MAPEVENT_ID_FROM_NAME>>Window", "-1"},
        {"<<GET_MAPEVENT_NAME_FROM_ID>>1", "event1"},
        {"<<GET_MAPEVENT_NAME_FROM_ID>>2", "<<NotFound>>"},
        {"<<GET_TILE_FILENAME>>1", "MapChip/water.png"},
        {"<<GET_TILE_FILENAME>>0", "<<NotFound>>"},
        {"<<GET_TILE_FILENAME>>32", "<<NotFound>>"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Ask(source), expected) << source;
    }
}

TEST_F(StringQueriesMapTest, CharacterGraphicsByReference) {
    Game_Event* first = Map().FindEvent(1);
    ASSERT_NE(first, nullptr);
    // The empty middle overlay is left out of the answer, which joins the event's file and its
    // overlays with newlines.
    first->overlayFiles = {"Chara/hat.png", "", "Chara/cape.png"};
    // -2 asks for the player's graphic. -1, -8 and event 9, which the map lacks, answer
    // <<NotFound>>. Event 7 gives 2147483647 + 32 = -2147483617.
    const std::pair<std::string, std::string> cases[] = {
        {"<<GET_MAPEV_FILENAME>>-2", "Chara/hero.png"},
        {"<<GET_MAPEV_FILENAME>>-1", "<<NotFound>>"},
        {"<<GET_MAPEV_FILENAME>>-8", "<<NotFound>>"},
        {"<<GET_MAPEV_FILENAME>>1", "Chara/one.png\nChara/hat.png\nChara/cape.png"},
        // Tile 40 of the page: its number + 32.
        {"<<GET_MAPEV_FILENAME>>6", "<TILE>72"},
        // The largest tile number: the sum wraps as the game's integers do.
        {"<<GET_MAPEV_FILENAME>>7", "<TILE>-2147483617"},
        {"<<GET_MAPEV_FILENAME>>9", "<<NotFound>>"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Ask(source), expected) << source;
    }
}

} // namespace
