/*
 * Tests that pin the byte layout of a saved map character and how it is read back. Populated and
 * PopulatedBytes describe the same character, once as an object and once as the exact rows the
 * writer must emit; the tests write it, read it back and write it again to show that both
 * directions agree. Older save versions are fed CommonRows plus the rows each version added, and
 * the fields a version lacks must keep their prior values. Further tests feed wrapped cell
 * numbers, an erased map event and cut or oversized data, and expect reading to fail with the
 * stream's underrun flag set.
 */
#include "app/context.h"
#include "map/character.h"
#include "map/map_event.h"
#include "save/character_save.h"
#include "save/save_bytes.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kTileSize = 32;

class CharacterSaveTest : public ::testing::Test {
protected:
    // The expected drawn positions below are computed with kTileSize, so the context's tile size
    // is fixed after every reset.
    void SetUp() override {
        ResetContext();
        ctx().shell.TileSize = kTileSize;
    }
};

// A character with a value of its own in every saved field.
Game_Character Populated() {
    Game_Character c;
    c.characterId = 7;
    c.cellX = 12;
    c.cellY = 9;
    c.heightOffset = 3;
    c.tileGraphic = -1;
    c.SetCharacterGraphic("Chara/HeroT.png");
    c.opacity = 200;
    c.blendMode = 1;
    c.direction = 4;
    c.pattern = 2;
    c.forcedRouteActive = 1;
    c.passThrough = 1;
    // Each option holds its index plus one, so the rows in PopulatedBytes show the order in which
    // the writer stores the options.
    c.activeRoute.options = {1, 2, 3, 4, 5, 6};
    c.activeRoute.commands = {{3, {8}, ""}};
    c.moveType = 2;
    c.moveSpeed = 5;
    c.moveFrequency = 4;
    c.animationSpeed = 6;
    c.routeIndex = 1;
    c.suspendedRouteIndex = 2;
    c.directionFixed = 1;
    c.drawOnTop = 1;
    c.facedPlayer = 1;
    c.savedValues = {11, -12};
    c.walkAnimation = 0;
    c.stepAnimation = 1;
    c.blinkColour = 0x10203;
    c.blinkPeriod = 30;
    c.blinkCounter = 4;
    c.blinkMode = 1;
    c.stepSize = 2;
    c.opacityShiftTarget = 50;
    c.opacityShiftTotal = 60;
    c.opacityShiftLeft = 20;
    // Overlay slots 1 and 3 are set, so the saved overlay list has three entries, with an empty
    // name in slot 2.
    c.SetOverlayGraphic("Hat.png", 1);
    c.SetOverlayGraphic("Cape.png", 3);
    c.fixedFrame = 5;
    c.maskMode = 1;
    c.offsetX = 6;
    c.offsetY = 7;
    c.animateInPlace = 1;
    c.neutralPattern = 0;
    c.pageDirection = 8;
    return c;
}

SaveBytes PopulatedBytes() {
    // The rows follow Populated's fields, with a one-byte erased flag of 0 after heightOffset. The
    // options come out as 2, 3, 4, 1, 5, 6 because option 0 is written fourth. The one command is
    // its code 3, an argument count of 1, the argument 8 and an empty text. The saved values are a
    // count of 2 followed by 11 and -12. The overlays are a 16-bit count of 3, then Hat.png, an
    // empty slot and Cape.png.
    return SaveBytes()
        .I32(7)
        .I32(12)
        .I32(9)
        .I32(3)
        .U8(0)
        .I32(-1)
        .Text("Chara/HeroT.png", 2)
        .I16(200)
        .I16(1)
        .I16(4)
        .I16(2)
        .U8(1)
        .U8(1)
        // active route: options in the order 1, 2, 3, 0, 4, 5, one command
        .U8(2)
        .U8(3)
        .U8(4)
        .U8(1)
        .U8(5)
        .U8(6)
        .I32(1)
        .U8(3)
        .U8(1)
        .I32(8)
        .Text("", 1)
        // suspended route: the defaults 0, 3, 3, 3, 3, 2
        .U8(3)
        .U8(3)
        .U8(3)
        .U8(0)
        .U8(3)
        .U8(2)
        .I32(0)
        .I16(2)
        .I16(5)
        .I16(4)
        .I16(6)
        .I16(1)
        .I16(2)
        .U8(1)
        .U8(1)
        .U8(1)
        .I32(2)
        .I32(11)
        .I32(-12)
        .U8(0)
        .U8(1)
        .I32(0x10203)
        .I32(30)
        .I32(4)
        .I32(1)
        .I32(2)
        .I32(50)
        .I32(60)
        .I32(20)
        .I16(3)
        .Text("Hat.png", 2)
        .Text("", 2)
        .Text("Cape.png", 2)
        .I32(5)
        .U8(1)
        .I32(6)
        .I32(7)
        .I32(1)
        .I16(0)
        .I16(8);
}

// The whole written buffer is compared, so a row at the wrong width or in the wrong place fails
// here.
TEST_F(CharacterSaveTest, WritesEveryRowInItsOrderAndWidth) {
    const Game_Character character = Populated();
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteCharacterToSave(s, character); }),
              PopulatedBytes().bytes);
}

TEST_F(CharacterSaveTest, ReadsBackEveryRowAndPlacesTheDrawnPositionOnTheCell) {
    const std::vector<uint8_t> bytes = PopulatedBytes().bytes;
    SaveStream stream = ReadingStream(bytes);
    Game_Character read;
    ASSERT_TRUE(ReadCharacterFromSave(stream, read));
    // Reading must consume exactly the bytes of one element, no more and no fewer.
    EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.size()));
    const Game_Character expected = Populated();
    EXPECT_EQ(read.graphicFile, expected.graphicFile);
    EXPECT_EQ(read.chipLayout, 1) << "set through SetCharacterGraphic";
    EXPECT_EQ(read.overlayFiles, expected.overlayFiles);
    EXPECT_EQ(read.activeRoute, expected.activeRoute);
    EXPECT_EQ(read.suspendedRoute, expected.suspendedRoute);
    EXPECT_EQ(read.savedValues, expected.savedValues);
    EXPECT_EQ(read.blinkColour, expected.blinkColour);
    EXPECT_EQ(read.opacityShiftLeft, 20);
    EXPECT_EQ(read.pageDirection, 8);
    EXPECT_EQ(read.neutralPattern, 0);
    // cell x tileSize x 2 quarter pixels, plus 4 x the pixel offset.
    EXPECT_EQ(read.preciseX, 12 * kTileSize * 2 + 4 * 6);
    // The y position follows the same rule: 9 x 32 x 2 + 4 x 7 = 604. For x above, 768 + 24 = 792.
    EXPECT_EQ(read.preciseY, 9 * kTileSize * 2 + 4 * 7);
    // The writer and the reader agree on every byte.
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteCharacterToSave(s, read); }), bytes);
}

// The rows of the element up to the saved values, which every version holds.
SaveBytes CommonRows(int32_t cellX) {
    // The rows are in the same order as PopulatedBytes. Both routes are in their default form 3,
    // 3, 3, 0, 3, 2 with no commands, cell y is 4, and a saved-value count of 0 is the last row.
    return SaveBytes()
        .I32(-2)
        .I32(cellX)
        .I32(4)
        .I32(0)
        .U8(0)
        .I32(-1)
        .Text("", 2)
        .I16(255)
        .I16(0)
        .I16(6)
        .I16(1)
        .U8(0)
        .U8(0)
        .Repeat(2, [](SaveBytes& b) { b.U8(3).U8(3).U8(3).U8(0).U8(3).U8(2).I32(0); })
        .I16(0)
        .I16(3)
        .I16(6)
        .I16(2)
        .I16(0)
        .I16(0)
        .U8(0)
        .U8(0)
        .U8(0)
        .I32(0);
}

TEST_F(CharacterSaveTest, OlderVersionsLeaveTheRowsTheyLackAsTheyWere) {
    struct Case {
        int16_t version;
        SaveBytes rows; // after the common rows
        uint8_t walkAnimation;
        int32_t stepSize;
        int32_t preciseX;
    };
    // 10 x 32 x 2 = 640, the drawn x when there is no pixel offset.
    const int32_t cell = 10 * kTileSize * 2;
    // Version 111 ends after the common rows. Version 112 adds the walk and step animation bytes.
    // Version 120 adds the four blink rows and the step size. Version 138 adds the three
    // opacity-shift rows, an overlay count, the fixed frame, the mask and the offsets, and its x
    // offset of 3 moves the drawn x by 4 x 3 = 12. Where a row is absent, the fresh character's
    // walkAnimation and stepSize of 1 remain.
    const Case cases[] = {
        {111, SaveBytes(), 1, 1, cell},
        {112, SaveBytes().U8(0).U8(1), 0, 1, cell},
        {120, SaveBytes().U8(0).U8(1).I32(9).I32(8).I32(7).I32(1).I32(2), 0, 2, cell},
        {138,
         SaveBytes()
             .U8(0)
             .U8(1)
             .Repeat(8, [](SaveBytes& b) { b.I32(2); })
             .I16(0)
             .I32(0)
             .U8(0)
             .I32(3)
             .I32(0),
         0, 2, cell + 12},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = CommonRows(10).Append(c.rows).bytes;
        SaveStream stream = ReadingStream(bytes, c.version);
        Game_Character read;
        // This value is preset so the test can see that none of these versions writes over it.
        read.pageDirection = 4;
        ASSERT_TRUE(ReadCharacterFromSave(stream, read)) << c.version;
        EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.size())) << c.version;
        EXPECT_EQ(read.walkAnimation, c.walkAnimation) << c.version;
        EXPECT_EQ(read.stepSize, c.stepSize) << c.version;
        EXPECT_EQ(read.preciseX, c.preciseX) << c.version;
        EXPECT_EQ(read.pageDirection, 4) << c.version << ": row 23 is from version 140";
    }
}

TEST_F(CharacterSaveTest, WildCellsOfADamagedSaveWrapInsteadOfOverflowing) {
    // Cell x is 2^30. The version 111 read below makes the common rows the whole element.
    SaveBytes bytes = CommonRows(0x40000000);
    SaveStream stream = ReadingStream(bytes.bytes, 111);
    Game_Character read;
    ASSERT_TRUE(ReadCharacterFromSave(stream, read));
    // 2^30 x 64 wraps to 0 in 32 bits.
    EXPECT_EQ(read.preciseX, 0);
    // Cell y is 4, so 4 x 32 x 2 = 256.
    EXPECT_EQ(read.preciseY, 4 * kTileSize * 2);
}

TEST_F(CharacterSaveTest, AnErasedMapEventKeepsItsGraphicThePlayerTakesTheSaved) {
    // The rows run only up to the graphic name: id 3, zero cells and height, an erased flag of 1,
    // no tile graphic and the name New.png.
    SaveBytes bytes = SaveBytes().I32(3).I32(0).I32(0).I32(0).U8(1).I32(-1).Text("New.png", 2);
    Game_Event event;
    event.SetCharacterGraphic("Old.png");
    SaveStream forEvent = ReadingStream(bytes.bytes);
    EXPECT_FALSE(ReadCharacterFromSave(forEvent, event)) << "the data ends after the name";
    // The erased flag read before the data ran out is kept, but a map event's graphic is not
    // replaced by the saved name.
    EXPECT_EQ(event.erased, 1);
    EXPECT_EQ(event.graphicFile, "Old.png");

    Game_Character player;
    player.isPlayer = 1;
    SaveStream forPlayer = ReadingStream(bytes.bytes);
    // The result is not checked here. Only the name, which is read before the data ends, matters.
    ReadCharacterFromSave(forPlayer, player);
    EXPECT_EQ(player.graphicFile, "New.png");
}

TEST_F(CharacterSaveTest, DataEndingInsideAnyRowFailsWithUnderrun) {
    const std::vector<uint8_t> whole = PopulatedBytes().bytes;
    // Every prefix, from the empty one to one byte short, must fail rather than fill the missing
    // rows with defaults.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SaveStream stream = ReadingStream(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        Game_Character read;
        EXPECT_FALSE(ReadCharacterFromSave(stream, read)) << cut;
        EXPECT_TRUE(stream.underrun) << cut;
    }
    // Saved-value and overlay counts that the bytes left cannot hold are refused before use.
    SaveBytes hugeCount = CommonRows(0);
    // This drops the saved-value count of 0 that ends CommonRows and writes a count of 100,000,000
    // in its place, with no values behind it.
    hugeCount.bytes.resize(hugeCount.bytes.size() - 4);
    hugeCount.I32(100000000);
    SaveStream stream = ReadingStream(hugeCount.bytes);
    Game_Character read;
    EXPECT_FALSE(ReadCharacterFromSave(stream, read));
    EXPECT_TRUE(stream.underrun);
    // Nothing is stored in savedValues when the count is refused.
    EXPECT_TRUE(read.savedValues.empty());
}

} // namespace
