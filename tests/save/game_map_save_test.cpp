/*
 * Tests that pin the saved byte layout of the game map and how it is read back. The element holds
 * the map id and camera, the map size, and then either the three tile layers column by column or a
 * single -1 when the context's MapSaveSwitch is on. After those come the tile sheet and autotile
 * names, the attribute words, the events, the zoom and a reserved list. Reading follows the save
 * version, which decides which of these rows exist and how wide they are. It sets a tile reload
 * request when the layers were left out, and fails with the stream's underrun flag on short data
 * or on sizes the bytes cannot hold.
 */
#include "app/context.h"
#include "save/game_map_save.h"
#include "save/save_bytes.h"

#include <gtest/gtest.h>

namespace {

class GameMapSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.TileSize = 32;
    }
};

// A 20 x 15 map whose tile at (x, y) of layer l is l * 10000 + x * 100 + y.
GameMap TwentyByFifteen() {
    GameMap map;
    map.CurrentMapId = 3;
    map.CameraX = 640;
    map.CameraY = -8;
    map.data.header.width = 20;
    map.data.header.height = 15;
    AllocateMapLayers(map.data);
    for (int32_t layer = 0; layer < 3; ++layer) {
        for (int32_t x = 0; x < 20; ++x) {
            for (int32_t y = 0; y < 15; ++y) {
                TileAt(map.data, layer, x, y) = layer * 10000 + x * 100 + y;
            }
        }
    }
    // Only autotile slots 0 and 30 have names, so slot 30 is read back only from the layout that
    // saves all 31 names.
    map.baseSheetName = "MapChip/Base.png";
    map.autotileNames[0] = "Auto2.png";
    map.autotileNames[30] = "Auto32.png";
    map.attributeTable = {1, 2, 3};
    // There are eleven zoom rows. Reading back puts the first in targetX and the last in
    // currentPercent.
    map.zoom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return map;
}

// The element after the layers of TwentyByFifteen with autotileCount names, attribute words of
// the version's width, no events, the zoom when given and an empty reserved list.
SaveBytes TailBytes(int autotileCount, bool byteAttributes, bool zoom) {
    SaveBytes bytes;
    bytes.Text("MapChip/Base.png", 4);
    // Slot 30 is written only when all 31 names are saved; the shorter layouts stop before it.
    for (int i = 0; i < autotileCount; ++i) {
        bytes.Text(i == 0 ? "Auto2.png" : i == 30 ? "Auto32.png" : "", 4);
    }
    bytes.I32(3);
    for (int32_t word : {1, 2, 3}) {
        // The byteAttributes layout, used for version 99 below, stores each attribute word in one
        // byte instead of four.
        byteAttributes ? bytes.U8(static_cast<uint32_t>(word)) : bytes.I32(word);
    }
    bytes.I32(0);
    if (zoom) {
        for (int32_t value = 1; value <= 11; ++value) {
            bytes.I32(value);
        }
    }
    // The final 0 is the empty reserved list.
    return bytes.I32(0);
}

SaveBytes LayerBytes() {
    SaveBytes bytes;
    // Layers are written one after another, then x, with y changing fastest, so each run of 15
    // words is one column.
    for (int32_t layer = 0; layer < 3; ++layer) {
        for (int32_t x = 0; x < 20; ++x) {
            for (int32_t y = 0; y < 15; ++y) {
                bytes.I32(layer * 10000 + x * 100 + y);
            }
        }
    }
    return bytes;
}

TEST_F(GameMapSaveTest, WritesTheLayersColumnByColumnOrOneMarkWhenTheSwitchIsOn) {
    const GameMap map = TwentyByFifteen();
    const SaveBytes head = SaveBytes().I32(3).I32(640).I32(-8).I32(20).I32(15);
    const SaveBytes withLayers =
        SaveBytes().Append(head).Append(LayerBytes()).Append(TailBytes(31, false, true));
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteGameMapToSave(s, map); }), withLayers.bytes);
    // The head is five 4-byte rows, plus 3 x 20 x 15 = 900 tile words of 4 bytes: 20 + 3600.
    EXPECT_EQ(withLayers.bytes.size() - TailBytes(31, false, true).bytes.size(), 20u + 900u * 4u);

    // With the switch on, the size rows are still written, but the layers give way to a single -1.
    ctx().activeGameState.MapSaveSwitch = 1;
    const SaveBytes withoutLayers =
        SaveBytes().Append(head).I32(-1).Append(TailBytes(31, false, true));
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteGameMapToSave(s, map); }),
              withoutLayers.bytes);
}

TEST_F(GameMapSaveTest, ReadingBackReproducesTheMapOrZerosAndAReloadRequest) {
    const GameMap map = TwentyByFifteen();
    for (int32_t saveSwitch : {0, 1}) {
        ctx().activeGameState.MapSaveSwitch = saveSwitch;
        const std::vector<uint8_t> bytes =
            WrittenBytes([&](SaveStream& s) { WriteGameMapToSave(s, map); });
        // The request is preset to the opposite of the expected result, so the test shows that the
        // reader sets it both ways.
        ctx().mapFrame.MapTilesReloadRequest = static_cast<uint8_t>(1 - saveSwitch);
        SaveStream stream = ReadingStream(bytes);
        GameMap read;
        ASSERT_TRUE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord));
        EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(read.CurrentMapId, 3);
        EXPECT_EQ(read.CameraX, 640);
        EXPECT_EQ(read.CameraY, -8);
        EXPECT_EQ(read.Width(), 20);
        EXPECT_EQ(read.Height(), 15);
        EXPECT_EQ(read.baseSheetName, map.baseSheetName);
        EXPECT_EQ(read.autotileNames, map.autotileNames);
        EXPECT_EQ(read.attributeTable, map.attributeTable);
        EXPECT_EQ(read.zoom.currentPercent, 11);
        EXPECT_EQ(read.zoom.targetX, 1);
        if (saveSwitch == 0) {
            EXPECT_EQ(read.data.layers, map.data.layers);
            EXPECT_EQ(ctx().mapFrame.MapTilesReloadRequest, 0);
        } else {
            // With no layers saved, the map still has its 20 x 15 size, with every cell 0: 300 per
            // layer.
            EXPECT_EQ(read.data.layers[2], std::vector<int32_t>(300, 0));
            EXPECT_EQ(ctx().mapFrame.MapTilesReloadRequest, 1);
        }
    }
}

TEST_F(GameMapSaveTest, OlderVersionsReadTheirOwnLayout) {
    struct Case {
        int16_t version;
        bool layers;
        int autotiles;
        bool byteAttributes;
        bool zoom;
    };
    // Version 99 has no size or layers, 7 autotile names, one-byte attributes and no zoom. Version
    // 104 moves to four-byte attributes, 110 adds the size and layers, 114 the zoom, 115 uses 15
    // names and 138 uses 31.
    const Case cases[] = {
        {99, false, 7, true, false}, {104, false, 7, false, false}, {110, true, 7, false, false},
        {114, true, 7, false, true}, {115, true, 15, false, true},  {138, true, 31, false, true},
    };
    for (const Case& c : cases) {
        SaveBytes bytes = SaveBytes().I32(3).I32(640).I32(-8);
        if (c.layers) {
            bytes.I32(20).I32(15).Append(LayerBytes());
        }
        bytes.Append(TailBytes(c.autotiles, c.byteAttributes, c.zoom));
        SaveStream stream = ReadingStream(bytes.bytes, c.version);
        GameMap read;
        // These presets must stay unchanged in a version that saves no zoom or no slot 30.
        read.zoom.currentPercent = 77;
        read.autotileNames[30] = "kept";
        ASSERT_TRUE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord))
            << c.version;
        EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.bytes.size())) << c.version;
        EXPECT_EQ(read.zoom.currentPercent, c.zoom ? 11 : 77) << c.version;
        EXPECT_EQ(read.autotileNames[30], c.autotiles == 31 ? "Auto32.png" : "kept") << c.version;
        if (c.version >= 115) {
            EXPECT_EQ(read.attributeTable, std::vector<int32_t>({1, 2, 3})) << c.version;
        }
    }
}

TEST_F(GameMapSaveTest, BeforeVersion138BaseTileWordsMoveUpBy16) {
    // Map id and camera of 0, a 1 x 1 map and its three one-cell layers, then the base sheet and
    // 15 autotile names, all empty.
    SaveBytes bytes = SaveBytes().I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(2).I32(3);
    bytes.Text("", 4).Repeat(15, [](SaveBytes& b) { b.Text("", 4); });
    // 40 attribute words holding 1 to 40.
    bytes.I32(40);
    for (int32_t word = 0; word < 40; ++word) {
        bytes.I32(word + 1);
    }
    bytes.I32(0).Repeat(11, [](SaveBytes& b) { b.I32(0); }).I32(0);
    SaveStream stream = ReadingStream(bytes.bytes, 120);
    GameMap read;
    ASSERT_TRUE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord));
    // The first 16 words stay at 0 to 15 and 16 zero entries are inserted after them. Word 17
    // lands at 32 and word 40 at 55, giving 40 + 16 = 56 entries.
    ASSERT_EQ(read.attributeTable.size(), 56u);
    EXPECT_EQ(read.attributeTable[15], 16);
    for (size_t i = 16; i < 32; ++i) {
        EXPECT_EQ(read.attributeTable[i], 0) << i;
    }
    EXPECT_EQ(read.attributeTable[32], 17);
    EXPECT_EQ(read.attributeTable[55], 40);
}

TEST_F(GameMapSaveTest, MoreSavedEventsThanTheMapHasAreAppendedAsDefaults) {
    GameMap saved;
    saved.data.header.width = 0;
    saved.data.header.height = 0;
    AllocateMapLayers(saved.data);
    saved.events.resize(12);
    saved.events[11].cellX = 22;
    saved.events[9].cellX = 18;
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](SaveStream& s) { WriteGameMapToSave(s, saved); });

    GameMap read;
    // The reading map holds only ten events, so the two extra saved events must be appended.
    read.events.resize(10);
    read.events[9].moveSpeed = 6;
    SaveStream stream = ReadingStream(bytes);
    ASSERT_TRUE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord));
    ASSERT_EQ(read.events.size(), 12u);
    EXPECT_EQ(read.events[9].cellX, 18);
    EXPECT_EQ(read.events[11].cellX, 22);
    EXPECT_EQ(read.events[10].characterId, -2) << "a default-constructed event";
}

TEST_F(GameMapSaveTest, DamagedOrShortDataFailsWithUnderrunBeforeAllocating) {
    const std::vector<uint8_t> whole =
        WrittenBytes([&](SaveStream& s) { WriteGameMapToSave(s, TwentyByFifteen()); });
    // The cuts run from the empty stream through the head, the end of the size rows, the layers
    // and the tail, down to one byte short.
    for (size_t cut :
         {size_t{0}, size_t{6}, size_t{20}, size_t{3000}, whole.size() - 50, whole.size() - 1}) {
        SaveStream stream = ReadingStream(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        GameMap read;
        EXPECT_FALSE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord)) << cut;
        EXPECT_TRUE(stream.underrun) << cut;
    }
    // Sizes and counts that the bytes cannot hold.
    const SaveBytes damaged[] = {
        SaveBytes().I32(0).I32(0).I32(0).I32(-5).I32(4).I32(-1),
        SaveBytes().I32(0).I32(0).I32(0).I32(100000).I32(100000).I32(-1),
        SaveBytes().I32(0).I32(0).I32(0).I32(1000).I32(1000).I32(7),
        // No cells, but a side whose extent no position can hold.
        SaveBytes().I32(0).I32(0).I32(0).I32(INT32_MAX).I32(0).I32(-1),
        SaveBytes().I32(0).I32(0).I32(0).I32(0).I32(100001).I32(-1),
    };
    // The cases are a negative width, a 100000 x 100000 map with no layers, a 1000 x 1000 map
    // whose layers would need three million words, a side of INT32_MAX, and a height of 100001.
    for (const SaveBytes& bytes : damaged) {
        SaveStream stream = ReadingStream(bytes.bytes);
        GameMap read;
        EXPECT_FALSE(RestoreGameMapFromSave(stream, read, SaveReadTarget::CachedRecord));
        EXPECT_TRUE(stream.underrun);
        // Each case is refused at the size rows, with the position left at 12, just past the map
        // id and the two camera rows.
        EXPECT_EQ(stream.position, 12);
    }
}

} // namespace
