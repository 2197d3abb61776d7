// The character that the move-route and character-effect commands act on: the operand is resolved
// first, so a variable may hold the reference, and -1 names the running context's map event.

#include "interpreter/command_dispatcher.h"
#include "map/map_test.h"
#include "normal_variables.h"

namespace {

constexpr int32_t kNone = -1000;
constexpr int32_t kCharacterEffect = 1;
constexpr int32_t kShake = 1 << 4;
constexpr int32_t kGraphic = 50 << 4;

struct Reference {
    const char* name;
    int32_t operand;
    int32_t heldInV0; // the value put in V0 first
    int32_t mapEvent; // the running context's map event (-1 for none)
    int32_t commonEvent;
    int32_t expected; // the character number found, kNone for none
};

// Each form in a map event (map event 1) and in a common event (called from map event 1, or
// started without one).
const Reference kReferences[] = {
    {"literal event, map event", 4, 0, 1, -1, 4},
    {"literal event, common event", 4, 0, 1, 0, 4},
    {"variable holding an event, map event", V0, 4, 1, -1, 4},
    {"variable holding an event, common event", V0, 4, -1, 0, 4},
    {"this event, map event", -1, 0, 1, -1, 1},
    {"this event, common event called by a map event", -1, 0, 1, 0, 1},
    {"this event, common event without one", -1, 0, -1, 0, kNone},
    {"variable holding this event, map event", V0, -1, 4, -1, 4},
    {"player, map event", -2, 0, 1, -1, -2},
    {"player, common event", -2, 0, -1, 0, -2},
    {"variable holding the player, common event", V0, -2, -1, 0, -2},
    {"party member 1, map event", -3, 0, 1, -1, -3},
    {"variable holding party member 5, common event", V0, -7, -1, 0, -7},
    {"variable holding a missing event, map event", V0, 99, 1, -1, kNone},
};

class CharacterReferenceTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        map.events.push_back(EventAt(1, 2, 2));
        map.events.push_back(EventAt(4, 6, 2));
        LoadMap(3, map, 0, 10, 10);
    }

    static void Run(const Reference& r, EventCommand command) {
        SetVar(V0, r.heldInV0);
        list_ = CommandList({std::move(command)});
        EventInterpreter context;
        context.MapId = 3;
        context.MapEventId = r.mapEvent;
        context.CommonEventId = r.commonEvent;
        context.CommandList = &list_;
        ExecuteEventCommands(context);
    }

    // Every character the references reach, with its number.
    static std::vector<Game_Character*> Everyone() {
        std::vector<Game_Character*> all{&Player()};
        for (Game_Character& member : Player().partyMembers) {
            all.push_back(&member);
        }
        for (Game_Event& event : Map().events) {
            all.push_back(&event);
        }
        return all;
    }

    static inline std::vector<EventCommand> list_;
};

TEST_F(CharacterReferenceTest, MoveRouteGoesToTheCharacterTheOperandNames) {
    MoveRoute route;
    route.options = {0, 3, 3, 3, 3, 0};
    MoveRouteCommand step;
    step.code = 2; // right
    route.commands = {step};
    for (const Reference& r : kReferences) {
        SCOPED_TRACE(r.name);
        for (Game_Character* c : Everyone()) {
            c->forcedRouteActive = 0;
        }
        EventCommand command = Command(201, {r.operand});
        command.route = {route};
        Run(r, command);
        for (Game_Character* c : Everyone()) {
            EXPECT_EQ(c->forcedRouteActive, c->characterId == r.expected ? 1 : 0)
                << "character " << c->characterId;
        }
    }
}

TEST_F(CharacterReferenceTest, EffectGoesToTheCharacterTheOperandNames) {
    for (const Reference& r : kReferences) {
        SCOPED_TRACE(r.name);
        for (Game_Character* c : Everyone()) {
            c->shakeAmplitudeX = 0;
        }
        //   option, frames, character, -, amplitude x, y, swings
        Run(r, Command(290, {kCharacterEffect | kShake, 4, r.operand, 0, 7, 0, 1}));
        for (Game_Character* c : Everyone()) {
            EXPECT_EQ(c->shakeAmplitudeX, c->characterId == r.expected ? 7 : 0)
                << "character " << c->characterId;
        }
    }
}

TEST_F(CharacterReferenceTest, AGraphicForTheRunningEventShowsItsPageThatHoldsNowFirst) {
    // Event 1's second page holds once V1 is above 0; the map has not refreshed it yet.
    MapData map = EmptyMap(20, 15);
    MapEventData event = EventAt(1, 2, 2);
    event.pages.resize(2, event.pages.front());
    event.pages[1].graphicFile = "page2.png";
    event.pages[1].conditionFlags[0] = 1; // used, operator 0: greater than
    event.pages[1].conditionLeft[0] = V1;
    event.pages[1].conditionRight[0] = 0;
    event.pageCount = 2;
    map.events.push_back(event);
    LoadMap(3, map, 0, 10, 10);
    ASSERT_EQ(Map().events[0].appliedPage, 0);
    SetVar(V1, 1);

    for (const int32_t operand : {-1, V0}) {
        SCOPED_TRACE(operand);
        Map().events[0].appliedPage = 0;
        Map().events[0].graphicFile.clear();
        Run({"", operand, 1, 1, -1, 1},
            Command(290, {kCharacterEffect | kGraphic, 0, operand}, 0, {"given.png"}));
        Game_Event& e = Map().events[0];
        EXPECT_EQ(e.appliedPage, 1);
        EXPECT_EQ(e.graphicFile, "given.png");
        e.RefreshPage(1);
        EXPECT_EQ(e.graphicFile, "given.png") << "the next refresh keeps the graphic given";
    }
}

} // namespace
