// The effect command's character kinds: the values each effect type stores on the character, and
// the screen mask switched for a range of character references.

#include "interpreter/command_dispatcher.h"
#include "map/map_test.h"
#include "normal_variables.h"
#include "shell/random_generator.h"

namespace {

constexpr int32_t kPlayer = -2;

// Builds the option word for a character effect: the low nibble 1 picks the character kinds and
// the effect type sits from bit 4 up, so type 5 gives 1 | 80 = 81.
int32_t CharacterEffect(int32_t type) {
    return 1 | (type << 4);
}

// Same layout with low nibble 3 for the mask kind; type 7 gives 3 | 112 = 115.
int32_t MaskEffect(int32_t type) {
    return 3 | (type << 4);
}

class CharacterEffectCommandTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        // Events 1, 4 and 9 sit at indices 0, 1 and 2 of Map().events, which is how the tests
        // below reach event 4 as events[1].
        map.events.push_back(EventAt(1, 2, 2));
        map.events.push_back(EventAt(4, 6, 2));
        map.events.push_back(EventAt(9, 8, 2));
        LoadMap(3, map, 0, 10, 10);
    }

    // Runs one effect command as map event `mapEvent`, or as a common event when it is -1.
    static void Run(std::vector<int32_t> arguments, std::vector<std::string> texts = {},
                    int32_t mapEvent = 1) {
        list_ = CommandList({Command(290, std::move(arguments), 0, std::move(texts))});
        EventInterpreter context;
        context.MapId = 3;
        context.MapEventId = mapEvent;
        // A map event of -1 marks a common event started without a map event, so common event 0
        // runs instead.
        context.CommonEventId = mapEvent == -1 ? 0 : -1;
        context.CommandList = &list_;
        ExecuteEventCommands(context);
    }

    static Game_Character& ThePlayer() { return ctx().player; }

    static inline std::vector<EventCommand> list_;
};

TEST_F(CharacterEffectCommandTest, EachTypeStoresItsValues) {
    //   option, frames, character, -, p1, p2, p3
    Run({CharacterEffect(0), 12, kPlayer, 0, 250, -30, -250});
    // Parameters 250, -30 and -250 clamp to 100, -30 and -100, then each gets 100 added: 200, 70
    // and 0.
    EXPECT_EQ(ThePlayer().flashColour, 200 * 65536 + 70 * 256 + 0) << "each part within ±100";
    EXPECT_EQ(ThePlayer().flashDuration, 12);
    EXPECT_EQ(ThePlayer().flashLeft, 12);

    Run({CharacterEffect(1), 0, kPlayer, 0, 6, 3, 4});
    EXPECT_EQ(ThePlayer().shakeAmplitudeX, 6);
    EXPECT_EQ(ThePlayer().shakeAmplitudeY, 3);
    EXPECT_EQ(ThePlayer().shakeCount, 4);
    // Frames 0 still yields a half period of 1.
    EXPECT_EQ(ThePlayer().shakeHalfPeriod, 1) << "a period of at least 1";
    EXPECT_EQ(ThePlayer().shakePhase, 2);

    for (int32_t type : {2, 3}) {
        // Set to a nonzero value first so the expected 0 shows the command resets the counter.
        ThePlayer().blinkCounter = 5;
        Run({CharacterEffect(type), 20, kPlayer, 0, 0, 100, -100});
        // Parameters 0, 100 and -100 shifted by 100 give 100, 200 and 0.
        EXPECT_EQ(ThePlayer().blinkColour, 100 * 65536 + 200 * 256 + 0);
        EXPECT_EQ(ThePlayer().blinkPeriod, 20);
        EXPECT_EQ(ThePlayer().blinkCounter, 0);
        EXPECT_EQ(ThePlayer().blinkMode, type - 2);
    }

    SetVar(V0, 3);
    Run({CharacterEffect(5), 0, kPlayer, 0, V0});
    EXPECT_EQ(ThePlayer().fixedFrame, 3) << "parameters are operands";
    Run({CharacterEffect(6), 0, kPlayer, 0, 12});
    EXPECT_EQ(ThePlayer().heightOffset, 12);
    Run({CharacterEffect(8), 0, kPlayer, 0, V0});
    // Type 8 takes the parameter unresolved, so V0's identifier turns it on and -5 below turns it
    // off.
    EXPECT_EQ(ThePlayer().animateInPlace, 1) << "a raw variable identifier means on";
    Run({CharacterEffect(8), 0, kPlayer, 0, -5});
    EXPECT_EQ(ThePlayer().animateInPlace, 0);
}

TEST_F(CharacterEffectCommandTest, OnlyTheTimedTypesResolveTheirFrames) {
    // A random frames operand: the generator shows whether it was resolved.
    constexpr int32_t RandomBelowOneHundred = 8000099;
    constexpr uint32_t Seed = 777;
    // Reseeding and drawing once records the generator's state after exactly one draw; types 0 to
    // 4 resolve the frames operand and draw, the others leave the seed untouched.
    StepRandom(2, Seed);
    const uint32_t drawnOnce = StepRandom(0, 0);
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}) {
        StepRandom(2, Seed);
        Run({CharacterEffect(type), RandomBelowOneHundred, kPlayer, 0, 1, 1, 1});
        EXPECT_EQ(StepRandom(1, 0), type <= 4 ? drawnOnce : Seed) << "type " << type;
    }
}

TEST_F(CharacterEffectCommandTest, AnOpacityChangeGoesOnFromTheValueShownNow) {
    Game_Character& c = ThePlayer();
    // The player starts halfway through a 10-frame shift from 0 to 100.
    c.opacityShiftStart = 0;
    c.opacityShiftTarget = 100;
    c.opacityShiftTotal = 10;
    c.opacityShiftLeft = 5;
    Run({CharacterEffect(4), 8, kPlayer, 0, -40});
    EXPECT_EQ(c.opacityShiftStart, 50) << "100 − (100 − 0) × 5 ÷ 10";
    EXPECT_EQ(c.opacityShiftTarget, -40);
    EXPECT_EQ(c.opacityShiftTotal, 8);
    EXPECT_EQ(c.opacityShiftLeft, 8);
}

TEST_F(CharacterEffectCommandTest, GraphicsComeFromTheCompiledText) {
    // The literal operand 4 is map event 4, stored at events[1].
    Run({CharacterEffect(50), 0, 4}, {"hero.png"});
    EXPECT_EQ(Map().events[1].graphicFile, "hero.png");
    // Parameter 2 picks the overlay slot, so the list grows to two entries and the text lands at
    // index 1.
    Run({CharacterEffect(51), 0, kPlayer, 0, 2}, {"hat.png"});
    ASSERT_EQ(ThePlayer().overlayFiles.size(), 2U);
    EXPECT_EQ(ThePlayer().overlayFiles[1], "hat.png");
}

TEST_F(CharacterEffectCommandTest, AMissingCharacterOrAnUnknownTypeChangesNothing) {
    const Game_Character before = ThePlayer();
    // Three runs that must each do nothing: event 99 does not exist, -1 from a common event has no
    // map event, and type 9 is unknown; none of them is reported.
    Run({CharacterEffect(0), 12, 99, 0, 50, 50, 50});
    Run({CharacterEffect(0), 12, -1, 0, 50, 50, 50}, {}, -1);
    Run({CharacterEffect(9), 12, kPlayer, 0, 50, 50, 50});
    EXPECT_EQ(ThePlayer().flashColour, before.flashColour);
    EXPECT_EQ(Map().events[0].flashColour, 0);
    EXPECT_EQ(Reports(), 0U);
}

TEST_F(CharacterEffectCommandTest, TheMaskIsSwitchedForTheReferencesOfTheRange) {
    // From a common event without a map event, -2 .. -1 reaches only the player.
    Run({MaskEffect(7), 0, -1, -2}, {}, -1);
    EXPECT_EQ(ThePlayer().maskMode, 1);
    for (const Game_Character& member : ctx().player.partyMembers) {
        EXPECT_EQ(member.maskMode, 0);
    }
    EXPECT_EQ(Map().events[0].maskMode, 0);

    // Party members, the player, the running event 1 and map events up to 4; not event 9.
    Run({MaskEffect(7), 0, 4, -7}, {}, 1);
    for (const Game_Character& member : ctx().player.partyMembers) {
        EXPECT_EQ(member.maskMode, 1);
    }
    EXPECT_EQ(Map().events[0].maskMode, 1);
    EXPECT_EQ(Map().events[1].maskMode, 1);
    EXPECT_EQ(Map().events[2].maskMode, 0);

    // Type 8 switches the mask off for -3 to 9; -1 names nothing from a common event, and party
    // member -4 lies outside the range, so it keeps its mask.
    Run({MaskEffect(8), 0, -3, 9}, {}, -1);
    EXPECT_EQ(ctx().player.partyMembers[0].maskMode, 0);
    EXPECT_EQ(ctx().player.partyMembers[1].maskMode, 1);
    EXPECT_EQ(ThePlayer().maskMode, 0);
    EXPECT_EQ(Map().events[2].maskMode, 0);
    EXPECT_EQ(Map().events[1].maskMode, 0);
}

} // namespace
