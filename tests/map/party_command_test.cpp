// The party command on the six slots (the player, then party members 1 to 5): inserting,
// replacing and removing graphics, closing gaps, remembering and restoring, and the follow modes.

#include "interpreter/command_dispatcher.h"
#include "map/map_test.h"

#include <array>

namespace {

// Number of the string variable that a call with NameFromArgument reads its graphic name from.
constexpr int32_t S0 = 3000000;

// Kinds act on the slot that the second argument names. In these tests, 0 empties it, 1 inserts
// and pushes the later slots down, 2 replaces it, and 3 empties every slot holding the text's
// name.
constexpr int32_t PartyKind(int32_t kind) {
    return kind;
}
// Whole-party actions put the sub-kind above the low four bits, beside a 4. For example, Action(8)
// is 4 | 128 = 132.
constexpr int32_t Action(int32_t subKind) {
    return 4 | (subKind << 4);
}
// ORed into the first argument, this takes the name from the string variable numbered by the third
// argument instead of from the command's text.
constexpr int32_t NameFromArgument = 0x100;

using Slots = std::array<std::string, 6>;

// Slot numbers run 1 to 6, as in the command: 1 is the player and 2 to 6 are partyMembers[0] to
// [4]. Fill and Graphics index their arrays with slot - 1.
class PartyCommandTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // Map 3 matches the MapId that Run gives the interpreter. The player starts at cell (10,
        // 10), which the walking test counts from.
        LoadMap(3, EmptyMap(20, 15), 0, 10, 10);
    }

    static void Run(std::vector<int32_t> arguments, std::vector<std::string> texts = {}) {
        // The context holds only a pointer to the command list, so the list is kept in the static
        // list_.
        list_ = CommandList({Command(270, std::move(arguments), 0, std::move(texts))});
        EventInterpreter context;
        context.MapId = 3;
        context.MapEventId = -1;
        context.CommonEventId = 0;
        context.CommandList = &list_;
        ExecuteEventCommands(context);
    }

    static Game_Character& Slot(size_t slot) {
        return slot == 1 ? static_cast<Game_Character&>(ctx().player)
                         : ctx().player.partyMembers[slot - 2];
    }
    static void Fill(const Slots& graphics) {
        for (size_t slot = 1; slot <= 6; ++slot) {
            Slot(slot).SetCharacterGraphic(graphics[slot - 1]);
        }
    }
    static Slots Graphics() {
        Slots graphics;
        for (size_t slot = 1; slot <= 6; ++slot) {
            graphics[slot - 1] = Slot(slot).graphicFile;
        }
        return graphics;
    }

    static inline std::vector<EventCommand> list_;
};

TEST_F(PartyCommandTest, SlotsTakeInsertReplaceAndLoseGraphics) {
    Fill({"a", "b", "c", "d", "e", "f"});
    // Inserting at slot 1 moves a to e down one slot, and f drops off the end.
    Run({PartyKind(1), 1}, {"n"});
    EXPECT_EQ(Graphics(), (Slots{"n", "a", "b", "c", "d", "e"})) << "the old sixth is gone";
    Run({PartyKind(1), 6}, {"z"});
    EXPECT_EQ(Graphics(), (Slots{"n", "a", "b", "c", "d", "z"}));
    Run({PartyKind(2), 3}, {"r"});
    EXPECT_EQ(Graphics(), (Slots{"n", "a", "r", "c", "d", "z"}));
    // Kind 0 leaves a gap at slot 2; the slots below do not move up.
    Run({PartyKind(0), 2});
    EXPECT_EQ(Graphics(), (Slots{"n", "", "r", "c", "d", "z"}));
    Fill({"p", "q", "p", "", "x", "p"});
    Run({PartyKind(3)}, {"p"});
    EXPECT_EQ(Graphics(), (Slots{"", "q", "", "", "x", ""})) << "every slot of the name";
    Run({PartyKind(3)}, {""});
    EXPECT_EQ(Graphics(), (Slots{"", "q", "", "", "x", ""}));
}

TEST_F(PartyCommandTest, NamesComeFromTextsOrStringVariablesWithoutDoubledBackslashes) {
    // The four backslashes that reach the command come out as one.
    Run({PartyKind(2), 1}, {"a\\\\\\\\b"});
    EXPECT_EQ(Slot(1).graphicFile, "a\\b");
    Run({PartyKind(2), 1}, {std::string("c\x01\x02\x01\\d", 6)});
    EXPECT_EQ(Slot(1).graphicFile, "c\\d") << "an escaped backslash beside a plain one";

    SetStringVariable(store(), S0, "hero.png");
    // First argument 0x102: slot 2 is replaced by the text of string variable S0.
    Run({PartyKind(2) | NameFromArgument, 2, S0});
    EXPECT_EQ(Slot(2).graphicFile, "hero.png");
}

TEST_F(PartyCommandTest, SlotNumbersOutsideOneToSixAreReported) {
    Fill({"a", "b", "c", "d", "e", "f"});
    // Slots 0 and 7 are each refused with one report, and no graphic changes.
    Run({PartyKind(2), 0}, {"x"});
    EXPECT_EQ(Reports(), 1U);
    Run({PartyKind(1), 7}, {"x"});
    EXPECT_EQ(Reports(), 2U);
    EXPECT_EQ(Graphics(), (Slots{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(PartyCommandTest, ActionsOnTheWholeParty) {
    Fill({"p", "", "q", "", "", "r"});
    Run({Action(0)});
    EXPECT_EQ(Graphics(), (Slots{"p", "q", "r", "", "", ""}));

    // With nothing remembered yet, restoring empties all six slots.
    Run({Action(8)});
    EXPECT_EQ(Graphics(), Slots{}) << "nothing remembered: every slot empties";
    Fill({"p", "q", "r", "s", "", ""});
    // Action 7 stores all six names in PartyTexts, empty ones included. Action 1 then clears the
    // slots, and action 8 brings them back.
    Run({Action(7)});
    EXPECT_EQ(ctx().activeGameState.party.PartyTexts,
              (std::vector<std::string>{"p", "q", "r", "s", "", ""}));
    Run({Action(1)});
    EXPECT_EQ(Graphics(), Slots{});
    Run({Action(8)});
    EXPECT_EQ(Graphics(), (Slots{"p", "q", "r", "s", "", ""}));

    Run({Action(5)});
    EXPECT_EQ(Slot(1).opacity, 0);
    EXPECT_EQ(Slot(6).opacity, 0);
    Run({Action(6)});
    EXPECT_EQ(Slot(4).opacity, 255);

    ctx().player.lastFollowDirection = 6;
    // Action 3 turns copying on and also resets the last follow direction from 6 to 0.
    Run({Action(3)});
    EXPECT_EQ(ctx().player.followersCopyLast, 1);
    EXPECT_EQ(ctx().player.lastFollowDirection, 0);
    Run({Action(4)});
    EXPECT_EQ(ctx().player.followersCopyLast, 0);

    Run({Action(10)});
    EXPECT_EQ(ctx().activeGameState.party.FollowersActive, 0);
    Run({Action(9)});
    EXPECT_EQ(ctx().activeGameState.party.FollowersActive, 1);

    // The member is moved off the player so that gathering shows up as a change.
    Slot(2).cellX = 1;
    Run({Action(2)});
    EXPECT_EQ(Slot(2).cellX, ctx().player.cellX) << "gathered on the player";
}

// The follow switch that the command sets is the one the party's update obeys.
TEST_F(PartyCommandTest, MembersStandStillWhileTheFollowersAreOff) {
    Game_Player& player = ctx().player;
    // Gathering puts every member on the player's cell x 10, so any later move of theirs shows in
    // cellX.
    player.GatherParty();
    const auto walkRight = [&player] {
        ASSERT_TRUE(player.Step(6, true));
        // The loop stops after at most 100 frames, so a step that never ends fails the test
        // instead of hanging it.
        for (int32_t frame = 0; frame < 100 && player.UpdateMovingFlag(); ++frame) {
            player.UpdatePlayer(ctx().activeGameState, false, true);
        }
    };
    Run({Action(10)});
    walkRight();
    walkRight();
    walkRight();
    // Three steps right from x 10 reach 13, while the members stay at 10.
    EXPECT_EQ(player.cellX, 13);
    EXPECT_EQ(Slot(2).cellX, 10);
    EXPECT_EQ(Slot(3).cellX, 10);

    Run({Action(9)});
    walkRight();
    EXPECT_GT(Slot(2).cellX, 10) << "following again";
}

// Whatever it does, even when its slot is refused or its kind unknown, the command first gives
// the five members the low byte of the player's recorded shadow number.
TEST_F(PartyCommandTest, EveryCallGivesTheMembersThePlayersShadowNumber) {
    // recorded is written to PlayerAddOnGraphic, and shadow is its low byte: 300 gives 44 (300 -
    // 256), and -1 gives 255.
    struct Case {
        int16_t recorded;
        uint8_t shadow;
        std::vector<int32_t> arguments;
    };
    const Case cases[] = {
        {7, 7, {Action(6)}},
        {300, 44, {PartyKind(2), 9}}, // slot 9 is refused after the copy
        {-1, 255, {PartyKind(7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Each member starts with three bytes, so the check can tell that only the first byte is
        // replaced. Slot 4 starts empty and must still end up with a first byte.
        for (size_t slot = 2; slot <= 6; ++slot) {
            Slot(slot).addonBytes = {3, 1, 2};
        }
        Slot(4).addonBytes.clear();
        ctx().activeGameState.party.PlayerAddOnGraphic = c.recorded;
        Run(c.arguments);
        for (size_t slot = 2; slot <= 6; ++slot) {
            ASSERT_FALSE(Slot(slot).addonBytes.empty());
            EXPECT_EQ(Slot(slot).addonBytes[0], c.shadow) << "slot " << slot;
        }
        EXPECT_EQ(Slot(2).addonBytes, (std::vector<uint8_t>{c.shadow, 1, 2}));
        // The player's own first byte stays 0 whatever number is recorded.
        EXPECT_EQ(Slot(1).addonBytes[0], 0) << "the player keeps his own";
    }
}

} // namespace
