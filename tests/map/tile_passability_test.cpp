/*
 * Checks the map's tile queries on small maps: tile ids at half-tile positions, movement checks
 * against edge, quarter, see-through and above flags, the single-cell passability test, tags and
 * counters. Each test builds a map with the fixture's helpers, loads it as map 1 and sets chip
 * attributes or tags afterwards. It then queries in half tiles, where tile (1, 1) covers half
 * columns and rows 2 and 3.
 */
#include "map/map_test.h"
#include "map/tile_passability.h"

namespace {

class TilePassabilityTest : public MapTest {
protected:
    // A 4 x 4 map whose tile (1, 1) of layer 0 is chip 40 with the given attributes.
    void LoadWithTile(int32_t attributes) {
        MapData map = EmptyMap(4, 4);
        TileAt(map, 0, 1, 1) = BaseTile(40);
        LoadMap(1, map);
        SetAttribute(40, attributes);
    }
};

// Half column x reads tile column x / 2, so x = 7 reads column 3 and x = 8 column 4, and a
// negative x wraps over the 40 half columns. A width of 0 makes every read give -1.
TEST_F(TilePassabilityTest, TileIdsDecodeBaseTilesAutotilesAndWrapEveryPosition) {
    MapData map = EmptyMap(20, 15);
    TileAt(map, 0, 0, 0) = 100000;
    TileAt(map, 0, 1, 0) = 150000;
    TileAt(map, 0, 2, 0) = 0;
    TileAt(map, 0, 3, 0) = 250123;
    TileAt(map, 0, 4, 0) = 3299999;
    TileAt(map, 0, 19, 0) = BaseTile(77);
    LoadMap(1, map);
    const GameMap& m = Map();
    EXPECT_EQ(m.GetTileId(0, 0, 0), 0);
    EXPECT_EQ(m.GetTileId(2, 1, 0), 0);
    EXPECT_EQ(m.GetTileId(4, 0, 0), 32);
    EXPECT_EQ(m.GetTileId(7, 1, 0), 1);
    EXPECT_EQ(m.GetTileId(8, 0, 0), 31);
    EXPECT_EQ(m.GetTileId(-1, 0, 0), 77) << "x = -1 reads half column 39, tile column 19";
    Map().data.header.width = 0;
    EXPECT_EQ(m.GetTileId(0, 0, 0), -1);
}

// Only the right edge blocks: every step in direction 6 from half column 2 or 3 is refused, half
// or whole, while the other directions pass.
TEST_F(TilePassabilityTest, EdgeBitsAgainstHalfAndWholeSteps) {
    LoadWithTile(TileBlockRight);
    struct Case {
        int32_t x;
        int32_t direction;
        int32_t step;
        bool allowed;
    };
    // The character's feet are on row 2, the tile's upper half-tile row.
    const Case cases[] = {
        {2, 6, 1, false}, {2, 4, 1, true}, {3, 6, 1, false}, {3, 4, 1, true}, {2, 6, 2, false},
        {3, 6, 2, false}, {2, 4, 2, true}, {2, 2, 2, true},  {2, 8, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " d " << c.direction << " step " << c.step);
        EXPECT_EQ(CanMoveOnMap(Map(), c.x, 1, c.direction, c.step, false), c.allowed);
    }
}

TEST_F(TilePassabilityTest, DownAndUpEdgesBlockOnlyTheHalfStepThatCrossesThem) {
    LoadWithTile(TileBlockDown | TileBlockUp);
    // Feet on the upper row of the tile (y + 1 = 2): a half step down stays in the tile.
    EXPECT_TRUE(CanMoveOnMap(Map(), 2, 1, 2, 1, false)) << "y odd stays inside going down";
    EXPECT_FALSE(CanMoveOnMap(Map(), 2, 1, 8, 1, false)) << "y odd crosses the upper edge";
    EXPECT_FALSE(CanMoveOnMap(Map(), 2, 2, 2, 1, false)) << "y even crosses the lower edge";
    EXPECT_TRUE(CanMoveOnMap(Map(), 2, 2, 8, 1, false)) << "y even stays inside going up";
}

// A whole step is refused for the whole tile, but the single-cell test refuses only half-tile (2,
// 2) and passes its neighbours (3, 2) and (2, 3).
TEST_F(TilePassabilityTest, QuarterTilesBlockTheirQuartersAndWholeStepsEntirely) {
    LoadWithTile(TileQuarter | 0x8);
    EXPECT_FALSE(CanMoveOnMap(Map(), 2, 1, 2, 1, false)) << "left foot on the top-left quarter";
    EXPECT_TRUE(CanMoveOnMap(Map(), 2, 2, 2, 1, false)) << "feet on the lower quarters";
    EXPECT_FALSE(CanMoveOnMap(Map(), 2, 2, 2, 2, false)) << "whole steps refuse the whole tile";
    EXPECT_FALSE(IsTilePassable(Map(), 2, 2));
    EXPECT_TRUE(IsTilePassable(Map(), 3, 2));
    EXPECT_TRUE(IsTilePassable(Map(), 2, 3));
}

// The bridge on layer 2 decides alone unless it is see-through; then the blocking water on layer 0
// below it decides.
TEST_F(TilePassabilityTest, SeeThroughTilesTestTheLayerBelow) {
    MapData map = EmptyMap(4, 4);
    TileAt(map, 0, 1, 1) = BaseTile(41); // water
    TileAt(map, 2, 1, 1) = BaseTile(42); // bridge
    LoadMap(1, map);
    SetAttribute(41, TileBlockedAll);
    SetAttribute(42, TileSeeThrough);
    EXPECT_FALSE(CanMoveOnMap(Map(), 2, 1, 2, 1, false));
    EXPECT_FALSE(IsTilePassable(Map(), 2, 2));
    SetAttribute(42, 0);
    EXPECT_TRUE(CanMoveOnMap(Map(), 2, 1, 2, 1, false));
    EXPECT_TRUE(IsTilePassable(Map(), 2, 2));
    // A tile drawn above the characters is looked through by the single-cell test only.
    SetAttribute(42, TileAbove);
    EXPECT_TRUE(CanMoveOnMap(Map(), 2, 1, 2, 1, false));
    EXPECT_FALSE(IsTilePassable(Map(), 2, 2));
}

// With no tiles set every cell reads chip 0. On a map 20 tiles wide, half columns run 0 to 39: the
// single-cell test accepts 39 and refuses only 40, while the movement test from 39 is already
// refused.
TEST_F(TilePassabilityTest, EmptyCellsUseChipZeroAndBoundsDependOnTheTest) {
    LoadMap(1, EmptyMap(20, 15));
    EXPECT_TRUE(CanMoveOnMap(Map(), 5, 5, 2, 1, false));
    SetAttribute(0, TileBlockedAll);
    EXPECT_FALSE(CanMoveOnMap(Map(), 5, 5, 2, 1, false));
    SetAttribute(0, 0);
    EXPECT_FALSE(CanMoveOnMap(Map(), 39, 0, 0, 1, false)) << "the right half column is outside";
    EXPECT_TRUE(IsTilePassable(Map(), 39, 0));
    EXPECT_FALSE(IsTilePassable(Map(), 40, 0));
    EXPECT_TRUE(CanMoveOnMap(Map(), 0, -1, 0, 1, true)) << "a tall character on row -1";
    EXPECT_FALSE(CanMoveOnMap(Map(), 0, -1, 0, 1, false));
}

// The first result is 3, not 5: the higher layer's tag wins across both cells. Once layer 1 is
// emptied by copying the empty layer 2 and chip 43 is moved to layer 0, both tags share a layer
// and the larger, 5, wins.
TEST_F(TilePassabilityTest, TagsTakeTheHighestLayerAndTheLargerOfTwoCells) {
    MapData map = EmptyMap(4, 4);
    TileAt(map, 1, 1, 1) = BaseTile(43);
    TileAt(map, 0, 2, 1) = BaseTile(44);
    LoadMap(1, map);
    Map().tagTable.at(43) = 3;
    Map().tagTable.at(44) = 5;
    EXPECT_EQ(GetTileTag(Map(), 3, 1), 3) << "feet on tiles (1, 1) and (2, 1)";
    Map().data.layers[1] = Map().data.layers[2];
    TileAt(Map().data, 0, 1, 1) = BaseTile(43);
    EXPECT_EQ(GetTileTag(Map(), 3, 1), 5);
    Map().CurrentMapId = -1;
    EXPECT_EQ(GetTileTag(Map(), 3, 1), 0);
}

// The counter chip fills half columns 38 and 39. With half-tile movement the check at (0, 0) also
// looks at x - 1, which wraps to 39; with settingBytes[8] set it reads the given cell alone.
TEST_F(TilePassabilityTest, CountersAreFoundAroundTheCellAcrossTheMapEdge) {
    MapData map = EmptyMap(20, 15);
    TileAt(map, 0, 19, 0) = BaseTile(45);
    LoadMap(1, map);
    SetAttribute(45, TileCounter);
    EXPECT_TRUE(IsCounterAt(Map(), 0, 0)) << "x - 1 wraps to the rightmost half column";
    EXPECT_FALSE(IsCounterAt(Map(), 4, 0));
    ctx().basicSettings.settingBytes[8] = 1;
    EXPECT_FALSE(IsCounterAt(Map(), 0, 0)) << "whole-tile movement reads the cell alone";
    EXPECT_TRUE(IsCounterAt(Map(), 38, 0));
    Map().data.header.width = 0;
    EXPECT_FALSE(IsCounterAt(Map(), 38, 0));
}

} // namespace
