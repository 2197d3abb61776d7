#include "map/map_test.h"

namespace {

class PlayerTest : public MapTest {
protected:
    // Steps the player in d and runs its updates until it stands again.
    static void Walk(int32_t d) {
        Game_Player& player = Player();
        ASSERT_TRUE(player.Step(d, true));
        for (int32_t frame = 0; frame < 100 && player.UpdateMovingFlag(); ++frame) {
            player.UpdatePlayer(false, true);
        }
    }
};

TEST_F(PlayerTest, PartyMembersFollowTheHistoryAtTheirInterval) {
    LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
    Game_Player& player = Player();
    player.GatherParty();
    ASSERT_EQ(player.followHistory.size(), 100u);
    ctx().characterSettings.followInterval = 2;
    const int32_t steps[] = {6, 6, 2, 2, 6};
    for (const int32_t d : steps) {
        Walk(d);
    }
    EXPECT_EQ(player.followHistory.size(), 100u) << "the history keeps its length";
    EXPECT_EQ(player.followHistory[0], 6);
    // Member 1 walks the step two entries old, member 2 the one four entries old.
    EXPECT_EQ(player.partyMembers[0].cellX, 22);
    EXPECT_EQ(player.partyMembers[0].cellY, 21);
    EXPECT_EQ(player.partyMembers[1].cellX, 21);
    EXPECT_EQ(player.partyMembers[1].cellY, 20);
    EXPECT_EQ(player.partyMembers[2].cellX, 20);
    EXPECT_EQ(player.partyMembers[0].moveSpeed, player.moveSpeed);
}

TEST_F(PlayerTest, TheCameraFollowsOncePastTheMiddleAndStopsAtTheEdges) {
    LoadMap(1, EmptyMap(40, 30), 0, 2, 2);
    Game_Player& player = Player();
    // limitX = (640 - 32) * 2 = 1216 quarter pixels: half tile 19.
    for (int32_t i = 0; i < 17; ++i) {
        Walk(6);
    }
    EXPECT_EQ(player.cellX, 19);
    EXPECT_EQ(Map().CameraX, 0) << "not past the middle yet";
    Walk(6);
    EXPECT_EQ(Map().CameraX, 64);
    player.PlaceCharacter(78, 2, 1);
    Map().CameraX = 2560;
    Walk(4);
    Walk(6);
    EXPECT_EQ(Map().CameraX, 2560) << "(40 * 32 - 640) * 4 at most";
}

TEST_F(PlayerTest, InputMovesThePlayerWithinItsPermissions) {
    LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
    Game_Player& player = Player();
    ctx().input.eightWay = 1;
    ctx().input.walkingPermissions[ButtonDown] = 0;
    player.UpdatePlayer(true, false);
    EXPECT_EQ(player.cellX, 19) << "down-left with down forbidden goes left";
    EXPECT_EQ(player.cellY, 20);
    ctx().input.walkingPermissions[ButtonDown] = 1;
    for (int32_t frame = 0; frame < 10; ++frame) {
        player.UpdatePlayer(false, true);
    }
    player.UpdatePlayer(true, false);
    EXPECT_EQ(player.cellX, 18);
    EXPECT_EQ(player.cellY, 21);
    // Nothing moves while the player slides or an event runs.
    player.UpdatePlayer(true, false);
    EXPECT_EQ(player.cellX, 18);
}

} // namespace
