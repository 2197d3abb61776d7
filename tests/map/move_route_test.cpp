/*
 * Tests how forced move routes run on a map event and on the player. A 20 by 15 map is loaded with
 * event 1 at tile (2, 2) and the player at cell (30, 20). Each test installs a route with
 * InstallForcedRoute and then steps it frame by frame with UpdateCharacter. The checks cover which
 * commands finish within one frame and which end it, blocked steps retried or dropped, the page
 * route suspended under a forced route and restored after it, repeating routes, operands read from
 * variables, and indexes outside the route.
 */
#include "map/map_test.h"
#include "map/move_route.h"
#include "map/tile_passability.h"
#include "normal_variables.h"

namespace {

MoveRouteCommand Route(uint8_t code, std::vector<int32_t> arguments = {}) {
    MoveRouteCommand command;
    command.code = code;
    command.arguments = std::move(arguments);
    return command;
}

// Route flags: bit 0 repeat, bit 1 skip.
MoveRoute RouteOf(std::vector<MoveRouteCommand> commands, uint8_t flags = 0) {
    MoveRoute route;
    // Only the sixth option carries the flags; the other five are the same for every route these
    // tests build.
    route.options = {0, 3, 3, 3, 3, flags};
    route.commands = std::move(commands);
    return route;
}

class MoveRouteTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        map.events.push_back(EventAt(1, 2, 2));
        LoadMap(3, map, 0, 30, 20);
    }

    // The map holds only the one event, so the front of the list is event 1.
    static Game_Event& Event() { return Map().events.front(); }

    // Frames of the character update until the route is done or the frame limit.
    static int32_t RunUntilDone(Game_Character& c, int32_t limit = 500) {
        // Counts frames while the forced route is active; a route that never ends stops at the
        // limit, and the returned count then equals the limit.
        int32_t frames = 0;
        while (c.forcedRouteActive != 0 && frames < limit) {
            c.UpdateCharacter();
            ++frames;
        }
        return frames;
    }
};

TEST_F(MoveRouteTest, SettingsRunOnUntilAStepAndTheNextStepWaitsForTheSlide) {
    Game_Event& e = Event();
    // The install runs the route at once: both setting commands and the first step finish in that
    // call, which stops after the step with routeIndex at 3.
    InstallForcedRoute(e, RouteOf({Route(29, {5}), Route(30, {0}), Route(0), Route(0)}));
    EXPECT_EQ(e.moveSpeed, 5);
    EXPECT_EQ(e.moveFrequency, 0);
    EXPECT_EQ(e.cellY, 5) << "one step in the first frame";
    EXPECT_EQ(e.routeIndex, 3);
    e.UpdateCharacter(); // slides 32 of 64 quarter pixels
    EXPECT_EQ(e.cellY, 5);
    e.UpdateCharacter(); // arrives; the route's next step starts
    EXPECT_EQ(e.cellY, 6);
}

// The route flag of the running game's state, which only a loaded save sets: a new forced route
// runs twice in its first frame, the second time without waiting for the first step's slide.
TEST_F(MoveRouteTest, TheStatesRouteFlagRunsANewRouteTwiceWithoutWaiting) {
    // With flag 0 the install takes one step, from cell row 4 to 5; with flag 1 the route runs a
    // second time in the same frame and reaches row 6.
    for (const int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ctx().activeGameState.party.RouteWhileMoving = flag;
        Game_Event& e = Event();
        // Each pass puts the event back at cell (4, 4), so both flags start from the same place.
        e.PlaceCharacter(4, 4, 1);
        InstallForcedRoute(e, RouteOf({Route(0), Route(0)}));
        EXPECT_EQ(e.cellY, flag == 0 ? 5 : 6);
    }
}

TEST_F(MoveRouteTest, TurnsTakeAFrameEach) {
    Game_Event& e = Event();
    // The install runs the first turn, to direction 4; the second turn takes the next frame, and
    // the frame after that ends the route.
    InstallForcedRoute(e, RouteOf({Route(9), Route(11)}));
    EXPECT_EQ(e.direction, 4);
    e.UpdateCharacter();
    EXPECT_EQ(e.direction, 8);
    e.UpdateCharacter();
    EXPECT_EQ(e.forcedRouteActive, 0);
}

TEST_F(MoveRouteTest, BlockedStepsRetryWithoutTheSkipFlagAndAreDroppedWithIt) {
    Game_Event& e = Event();
    // A wall right below the event.
    TileAt(Map().data, 0, 2, 3) = BaseTile(70);
    // The chip under the event's next cell becomes impassable; the event stands at cell X 4
    // throughout.
    SetAttribute(70, TileBlockedAll);
    InstallForcedRoute(e, RouteOf({Route(0), Route(2)}));
    // Five frames of retries never get past the blocked first command.
    for (int32_t frame = 0; frame < 5; ++frame) {
        e.UpdateCharacter();
    }
    EXPECT_EQ(e.routeIndex, 0) << "retried every frame";
    EXPECT_EQ(e.cellX, 4);
    // With flag 2 the install drops the blocked step at once, so the index already points at the
    // second command; the next frame runs it and moves cell X from 4 to 5.
    InstallForcedRoute(e, RouteOf({Route(0), Route(2)}, 2));
    EXPECT_EQ(e.routeIndex, 1);
    e.UpdateCharacter();
    EXPECT_EQ(e.cellX, 5) << "the blocked step was dropped";
}

TEST_F(MoveRouteTest, ForcedRoutesResumeThePageRouteWhereItStood) {
    Game_Event& e = Event();
    // A page route standing at index 3 of 5 commands is what the forced routes must give back.
    e.activeRoute = RouteOf({Route(9), Route(9), Route(9), Route(10), Route(11)});
    e.routeIndex = 3;
    InstallForcedRoute(e, RouteOf({Route(8), Route(8), Route(8)}));
    // A second forced route replaces the first and keeps the page route waiting.
    InstallForcedRoute(e, RouteOf({Route(12)}));
    EXPECT_EQ(e.suspendedRouteIndex, 3);
    EXPECT_EQ(e.suspendedRoute.commands.size(), 5u);
    // When the forced route ends, the suspended route and its index move back into the active
    // slots and the suspended copy is emptied.
    RunUntilDone(e);
    EXPECT_EQ(e.forcedRouteActive, 0);
    EXPECT_EQ(e.routeIndex, 3);
    EXPECT_EQ(e.activeRoute.commands.size(), 5u);
    EXPECT_TRUE(e.suspendedRoute.commands.empty());
}

TEST_F(MoveRouteTest, RepeatingRoutesStartAgain) {
    Game_Event& e = Event();
    InstallForcedRoute(e, RouteOf({Route(10), Route(9)}, 1));
    // Recorded after the install, when the first turn to 6 has already run; then 6, 4, 4 repeats,
    // the third frame being the one that reaches the end and starts over.
    std::vector<int32_t> facings{e.direction};
    for (int32_t frame = 0; frame < 5; ++frame) {
        e.UpdateCharacter();
        facings.push_back(e.direction);
    }
    // A frame ends each turn; the end of the route is a call of its own.
    EXPECT_EQ(facings, (std::vector<int32_t>{6, 4, 4, 6, 4, 4}));
    EXPECT_EQ(e.forcedRouteActive, 1);
}

TEST_F(MoveRouteTest, SettingCommandsAndTheirOperands) {
    Game_Event& e = Event();
    // V0 holds 40: the first command copies it into the event's self variable and the next adds 2,
    // giving 42; the command reading V0 later sets heightOffset to 40.
    SetVar(V0, 40);
    InstallForcedRoute(
        e, RouteOf({Route(28, {1100002, V0}), Route(55, {1100002, 2}), Route(45, {300}),
                    Route(58, {V0}), Route(47, {3}), Route(36), Route(8), Route(49), Route(51)}));
    EXPECT_EQ(Var(1000012), 42) << "self variable 2 of event 1, set and added to";
    EXPECT_TRUE(Map().EventRefreshRequest);
    EXPECT_EQ(e.opacity, 255);
    EXPECT_EQ(e.heightOffset, 40);
    EXPECT_EQ(e.routeWait, 3);
    EXPECT_EQ(e.routeIndex, 5) << "the wait holds the route";
    // These four frames leave the direction fixed and the following turn without effect; one more
    // frame applies the step size and pattern settings.
    for (int32_t frame = 0; frame < 4; ++frame) {
        e.UpdateCharacter();
    }
    EXPECT_EQ(e.directionFixed, 1);
    EXPECT_EQ(e.direction, 2) << "the turn does nothing while the direction is fixed";
    e.UpdateCharacter();
    EXPECT_EQ(e.stepSize, 2);
    EXPECT_EQ(e.neutralPattern, 1);
    EXPECT_EQ(e.pattern, 1);
}

TEST_F(MoveRouteTest, ThePlayersSelfVariableOperandsAreReportedAndReadAsZero) {
    Game_Player& player = Player();
    SetVar(V0, 5);
    // The first operand is V0 and the second a self variable, which the player lacks: one report
    // is logged and the 0 read in its place replaces the 5 in V0.
    InstallForcedRoute(player, RouteOf({Route(28, {V0, 1100002})}));
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("Self variables cannot be used for the hero"));
    EXPECT_EQ(Var(V0), 0) << "the setting ran at once and the route ended";
    EXPECT_EQ(player.forcedRouteActive, 0);
}

TEST_F(MoveRouteTest, MovingTowardAPositionAlreadyReachedCompletesAtOnce) {
    Game_Event& e = Event();
    // The target (2, 2) is the tile where the event stands, so the move command finishes during
    // the install and the turn runs on the next frame.
    InstallForcedRoute(e, RouteOf({Route(54, {2, 2}), Route(10)}));
    EXPECT_EQ(e.routeIndex, 1);
    e.UpdateCharacter();
    EXPECT_EQ(e.direction, 6);
}

TEST_F(MoveRouteTest, ARouteRunningPastItsEndOrAnIndexBeyondItStops) {
    Game_Event& e = Event();
    // Index 7 lies past this one-command route and -3 before it; in both cases RunMoveRoute runs
    // nothing, so the index stays 7 and the direction stays 2.
    e.activeRoute = RouteOf({Route(10)});
    e.forcedRouteActive = 1;
    e.routeIndex = 7;
    RunMoveRoute(e);
    EXPECT_EQ(e.routeIndex, 7);
    e.routeIndex = -3;
    RunMoveRoute(e);
    EXPECT_EQ(e.direction, 2);
}

} // namespace
