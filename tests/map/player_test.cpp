#include "map/map_test.h"

namespace {

class PlayerTest : public MapTest {
protected:
    // Steps the player in d and runs its updates until it stands again.
    static void Walk(int32_t d) {
        Game_Player& player = Player();
        ASSERT_TRUE(player.Step(d, true));
        for (int32_t frame = 0; frame < 100 && player.UpdateMovingFlag(); ++frame) {
            player.UpdatePlayer(ctx().activeGameState, false, true);
        }
    }
};

// The spacing is the running game's state's (system value 37, saved with the game): member i
// walks the history entry i x spacing steps old.
TEST_F(PlayerTest, PartyMembersFollowTheHistoryAtTheSpacingOfTheState) {
    struct Case {
        int16_t interval;
        std::array<std::array<int32_t, 2>, 4> cells;
    };
    const Case cases[] = {
        {1, {{{22, 22}, {22, 21}, {22, 20}, {21, 20}}}},
        {2, {{{22, 21}, {21, 20}, {20, 20}, {20, 20}}}},
        {3, {{{22, 20}, {20, 20}, {20, 20}, {20, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
        Game_Player& player = Player();
        player.GatherParty();
        ASSERT_EQ(player.followHistory.size(), 100u);
        ctx().activeGameState.party.FollowInterval = c.interval;
        for (const int32_t d : {6, 6, 2, 2, 6}) {
            Walk(d);
        }
        EXPECT_EQ(player.followHistory.size(), 100u) << "the history keeps its length";
        EXPECT_EQ(player.followHistory[0], 6);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(player.partyMembers[i].cellX, c.cells[i][0]) << i;
            EXPECT_EQ(player.partyMembers[i].cellY, c.cells[i][1]) << i;
        }
        EXPECT_EQ(player.partyMembers[0].moveSpeed, player.moveSpeed);
    }
}

// The player's add-on number is the one of the running game's state, where a loaded save and
// system value 36 (16 bits, read back sign-extended) put it. The player and every member that
// takes the player's number draw its low byte.
TEST_F(PlayerTest, TheAddOnNumberOfTheStateReachesThePlayerAndTheMembers) {
    LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
    Game_Player& player = Player();
    ctx().activeGameState.party.MemberAddOnGraphics = {-1, 3, -1, -1, -1};
    struct Case {
        int32_t written;
        int32_t readBack;
        uint8_t drawn;
    };
    const Case cases[] = {
        {7, 7, 7}, {70000, 4464, 112}, {0x18000, -32768, 0}, {-2, -2, 254}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        SetVar(9000036, c.written);
        EXPECT_EQ(ctx().activeGameState.party.PlayerAddOnGraphic, c.readBack);
        EXPECT_EQ(Var(9000036), c.readBack);
        player.UpdatePlayer(ctx().activeGameState, false, true);
        EXPECT_EQ(player.addonBytes[0], c.drawn);
        EXPECT_EQ(player.partyMembers[0].addonBytes[0], c.drawn);
        EXPECT_EQ(player.partyMembers[1].addonBytes[0], 3) << "a member with its own number";
    }
}

// The members' add-on numbers are the five of the running game's state: a loaded state (a
// member-wise copy, as loading makes) and system values 87 to 91 (member m at 86 + m, 32 bits)
// reach the members' drawn byte; -1 takes the player's number, -2 or less draws none (255).
TEST_F(PlayerTest, TheMembersAddOnNumbersAreThoseOfTheState) {
    LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
    Game_Player& player = Player();
    SetVar(9000036, 9);

    ActiveGameState loaded = ctx().activeGameState;
    loaded.party.MemberAddOnGraphics = {4, -1, -2, -7, 300};
    ctx().activeGameState = loaded;
    player.UpdatePlayer(ctx().activeGameState, false, true);
    const uint8_t drawnAfterLoad[] = {4, 9, 255, 255, 44};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(player.partyMembers[k].addonBytes[0], drawnAfterLoad[k]) << "member " << k + 1;
        EXPECT_EQ(Var(9000087 + static_cast<int32_t>(k)), loaded.party.MemberAddOnGraphics[k]);
    }

    struct Case {
        int32_t member;
        int32_t written;
        uint8_t drawn;
    };
    const Case cases[] = {{1, 70000, 112}, {2, 5, 5}, {3, -1, 9}, {4, 0, 0}, {5, -300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const auto k = static_cast<size_t>(c.member - 1);
        const std::array<int32_t, 5> before = ctx().activeGameState.party.MemberAddOnGraphics;
        SetVar(9000086 + c.member, c.written);
        EXPECT_EQ(Var(9000086 + c.member), c.written) << "kept whole";
        std::array<int32_t, 5> expected = before;
        expected[k] = c.written;
        EXPECT_EQ(ctx().activeGameState.party.MemberAddOnGraphics, expected) << "only entry m - 1";
        player.UpdatePlayer(ctx().activeGameState, false, true);
        EXPECT_EQ(player.partyMembers[k].addonBytes[0], c.drawn);
    }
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

// The camera's offset and lock are the running game's state's (system values 131 and 132, the
// scroll command), which a loaded save also sets. An offset of 32 pixels moves the point the
// camera follows from past half tile 19 to past half tile 21.
TEST_F(PlayerTest, TheCameraTakesItsOffsetAndLockFromTheState) {
    struct Case {
        int32_t offsetX;
        int32_t locked;
        int32_t lastStillCell;
        int32_t cameraAfter;
    };
    // An offset near the largest number wraps: 2 x 2,147,483,632 is -32 in 32 bits.
    const Case cases[] = {
        {32, 0, 21, 64}, {-32, 0, 17, 64}, {0, 1, 19, 0}, {2147483632, 0, 18, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetX);
        LoadMap(1, EmptyMap(40, 30), 0, 2, 2);
        ctx().activeGameState.view.ScreenOffsetX = c.offsetX;
        ctx().activeGameState.view.CameraLocked = c.locked;
        Game_Player& player = Player();
        while (player.cellX < c.lastStillCell) {
            Walk(6);
        }
        EXPECT_EQ(Map().CameraX, 0);
        Walk(6);
        EXPECT_EQ(Map().CameraX, c.cameraAfter);
    }
}

TEST_F(PlayerTest, InputMovesThePlayerWithinItsPermissions) {
    LoadMap(1, EmptyMap(40, 30), 0, 20, 20);
    Game_Player& player = Player();
    ctx().input.eightWay = 1;
    ctx().input.walkingPermissions[ButtonDown] = 0;
    player.UpdatePlayer(ctx().activeGameState, true, false);
    EXPECT_EQ(player.cellX, 19) << "down-left with down forbidden goes left";
    EXPECT_EQ(player.cellY, 20);
    ctx().input.walkingPermissions[ButtonDown] = 1;
    for (int32_t frame = 0; frame < 10; ++frame) {
        player.UpdatePlayer(ctx().activeGameState, false, true);
    }
    player.UpdatePlayer(ctx().activeGameState, true, false);
    EXPECT_EQ(player.cellX, 18);
    EXPECT_EQ(player.cellY, 21);
    // Nothing moves while the player slides or an event runs.
    player.UpdatePlayer(ctx().activeGameState, true, false);
    EXPECT_EQ(player.cellX, 18);
}

} // namespace
