/*
 * Checks the player's save element: the player's own character element, a party count of 5 with
 * that many member elements, two flag bytes, the follow history, and from version 138 the slide
 * histories. Expected bytes wrap the character writer's own output. They are compared with what
 * WritePlayerToSave stores, then read back by ReadPlayerFromSave, which must consume them exactly.
 * Version-111 files and member counts a party cannot hold are read as well.
 */
#include "app/context.h"
#include "map/player.h"
#include "save/character_save.h"
#include "save/player_save.h"
#include "save/save_bytes.h"

#include <gtest/gtest.h>

namespace {

class PlayerSaveTest : public ::testing::Test {
protected:
    // Every test starts from a reset context, with a tile size of 16 in place before any character
    // is written or read.
    void SetUp() override {
        ResetContext();
        ctx().shell.TileSize = 16;
    }

    // The player and its members come from the character writer itself, so these tests check only
    // the framing the player element puts around them.
    static SaveBytes CharacterBytes(const Game_Character& character) {
        SaveBytes bytes;
        bytes.bytes = WrittenBytes([&](SaveStream& s) { WriteCharacterToSave(s, character); });
        return bytes;
    }
};

TEST_F(PlayerSaveTest, ThePlayerIsFollowedByItsFivePartyMembersAndTheHistories) {
    Game_Player player;
    player.cellX = 4;
    player.partyMembers[2].cellX = 9;
    player.followersCopyLast = 1;
    player.historyPushed = 1;
    player.followHistory = {6, 6, 2};
    player.slideHistoryX = {1, -1};
    player.slideHistoryY = {0, 3};

    SaveBytes expected = CharacterBytes(player);
    expected.I32(5);
    for (const Game_Character& member : player.partyMembers) {
        expected.Append(CharacterBytes(member));
    }
    // Two flag bytes, then the follow history as count 3 with 6, 6, 2. The two slide histories
    // share one count, 2, and go as x,y pairs: 1,0 then -1,3.
    expected.U8(1).U8(1).I32(3).I32(6).I32(6).I32(2).I32(2).I32(1).I32(0).I32(-1).I32(3);
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WritePlayerToSave(s, player); }), expected.bytes);

    SaveStream stream = ReadingStream(expected.bytes);
    Game_Player read;
    ASSERT_TRUE(ReadPlayerFromSave(stream, read));
    EXPECT_EQ(stream.position, static_cast<int32_t>(expected.bytes.size()));
    EXPECT_EQ(read.cellX, 4);
    EXPECT_EQ(read.partyMembers[2].cellX, 9);
    // -5 is not set above: it is the identifier member 2 carries, -3 minus its index, as the
    // version-111 test numbers its members too.
    EXPECT_EQ(read.partyMembers[2].characterId, -5);
    EXPECT_EQ(read.followersCopyLast, 1);
    EXPECT_EQ(read.followHistory, player.followHistory);
    EXPECT_EQ(read.slideHistoryX, player.slideHistoryX);
    EXPECT_EQ(read.slideHistoryY, player.slideHistoryY);
}

// The character element of a version-111 file: rows 1 to 13 only.
SaveBytes OldCharacter(int32_t id) {
    // Text("", 2) is a two-byte length of 1 and then the terminating zero; Repeat writes two
    // identical 10-byte entries.
    return SaveBytes()
        .I32(id)
        .I32(2)
        .I32(2)
        .I32(0)
        .U8(0)
        .I32(-1)
        .Text("", 2)
        .I16(255)
        .I16(0)
        .I16(2)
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

TEST_F(PlayerSaveTest, BeforeVersion138TheSlideHistoryIsNotRead) {
    SaveBytes bytes = OldCharacter(-2);
    bytes.I32(5);
    for (int32_t i = 0; i < 5; ++i) {
        bytes.Append(OldCharacter(-3 - i));
    }
    // Flags 0 and 1, then a follow history of one value, 8. Nothing follows, since a version-111
    // file has no slide histories.
    bytes.U8(0).U8(1).I32(1).I32(8);
    SaveStream stream = ReadingStream(bytes.bytes, 111);
    Game_Player read;
    // Preset so the check below shows that the old reader leaves the slide history as it was
    // rather than clearing it.
    read.slideHistoryX = {5};
    ASSERT_TRUE(ReadPlayerFromSave(stream, read));
    EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.bytes.size()));
    EXPECT_EQ(read.historyPushed, 1);
    EXPECT_EQ(read.followHistory, std::vector<int32_t>{8});
    EXPECT_EQ(read.slideHistoryX, std::vector<int32_t>{5});
    EXPECT_EQ(read.partyMembers[4].characterId, -7);
}

TEST_F(PlayerSaveTest, AMemberCountAPartyCannotHoldIsRefused) {
    Game_Player player;
    // 6 is one more than the party holds and -1 is negative. Six member elements follow, so the
    // refusal does not come from running out of bytes.
    for (int32_t count : {6, -1}) {
        SaveBytes bytes = CharacterBytes(player);
        bytes.I32(count);
        for (int i = 0; i < 6; ++i) {
            bytes.Append(CharacterBytes(player.partyMembers[0]));
        }
        SaveStream stream = ReadingStream(bytes.bytes);
        Game_Player read;
        EXPECT_FALSE(ReadPlayerFromSave(stream, read)) << count;
        // A refused count still sets underrun, as running out does.
        EXPECT_TRUE(stream.underrun) << count;
    }
}

} // namespace
