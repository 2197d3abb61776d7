// The test-play variable list (F9): its entry texts, the decide hold that turns its pages, and its
// columns and pages on the real renderer, where every label, entry and bar is found where the
// position rule puts it for the fixture's System database.

#include "app/overlay_fixture.h"
#include "app/test_play/variable_list_overlay.h"
#include "data/database_builders.h"
#include "variables/variable_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace overlay_fixture;

// A System database whose name types hold the given counts: 14 + g the variable groups (the
// spare groups empty), 4 the string variables, 6 the system variables, 5 the system strings.
void NameTypes(int32_t normal, int32_t strings, int32_t systemValues, int32_t systemStrings) {
    // Replaces the whole System database, so names from an earlier call never carry over.
    Database& system = ctx().SystemDatabase;
    system = Database{};
    for (int32_t type = 0; type < 24; ++type) {
        int32_t count = 0;
        // The chained conditionals pick one count per type, and any type other than 4, 5, 6 and 14
        // keeps zero.
        count = type == 14 ? normal : count;
        count = type == 4 ? strings : count;
        count = type == 6 ? systemValues : count;
        count = type == 5 ? systemStrings : count;
        AddType(system, {1}, count);
    }
    // Group 0 and the string variables are resized to the name counts, with every value zero or
    // empty, so each listed entry has a value to show; system variables are not touched here.
    ctx().variableStore.variableGroups[0].assign(static_cast<size_t>(normal), 0);
    ctx().variableStore.stringVariables.assign(static_cast<size_t>(strings), std::string());
}

class VariableListOverlayTest : public OverlayTest {};

TEST_F(VariableListOverlayTest, EntriesShowValuesAndNamesCutToTheirWidths) {
    NameTypes(4, 3, 1, 1);
    Database& system = ctx().SystemDatabase;
    system.definitions[14].dataNames[1] = std::string(40, 'n');
    system.definitions[4].dataNames[2] = "longname12";
    VariableStore& store = ctx().variableStore;
    store.variableGroups[0][0] = 7;
    store.stringVariables = {"hello", std::string(40, 'v'), std::string(35, 'w')};

    // An unnamed entry shows dataN, and the value is right-aligned in five characters, so 7
    // becomes four spaces and a 7.
    EXPECT_EQ(VariableListEntryText(0, 0, 0), "*V0-00:    7(data0)");
    // A 40-character name is cut to its first 36 characters plus .. inside the parentheses.
    EXPECT_EQ(VariableListEntryText(0, 0, 1), "*V0-01:    0(" + std::string(36, 'n') + "..)");
    EXPECT_EQ(VariableListEntryText(1, 0, 0), "*S00:hello(data0)");
    // A 40-character string value is cut to 32 characters, while the short name after it stays
    // whole.
    EXPECT_EQ(VariableListEntryText(1, 0, 1), "*S01:" + std::string(32, 'v') + "(data1)");
    // With the 35-character value cut to 32, the name longname12 is cut to longnam plus .., and
    // the closing parenthesis is dropped.
    EXPECT_EQ(VariableListEntryText(1, 0, 2), "*S02:" + std::string(32, 'w') + "(longnam..");
    // The test does not set system variable values, so any integer, optionally signed and padded,
    // is accepted.
    EXPECT_THAT(VariableListEntryText(2, 0, 0),
                testing::MatchesRegex(R"(\*Sys00: *-?[0-9]+\(data0\))"));
    EXPECT_THAT(VariableListEntryText(3, 0, 0), testing::StartsWith("*SysS00:"));
}

TEST(VariableListHoldTest, APressTurnsOnePageAndAHoldTurnsAfterThirtyOneMorePollsThenEveryPoll) {
    InputState pressed;
    pressed.decideNew = pressed.decideHeld = 1;
    InputState held;
    held.decideHeld = 1;
    int32_t hold = 0;
    // The press turns a page at once and starts the hold count.
    EXPECT_TRUE(VariableListTurnsPage(pressed, hold));
    for (int poll = 1; poll <= 30; ++poll) {
        EXPECT_FALSE(VariableListTurnsPage(held, hold)) << poll;
    }
    // The 31st held poll after the press turns a page, and each held poll after that does too.
    EXPECT_TRUE(VariableListTurnsPage(held, hold));
    EXPECT_TRUE(VariableListTurnsPage(held, hold)) << "the hold is kept across pages";
    EXPECT_FALSE(VariableListTurnsPage(InputState{}, hold));
    // Letting go turns nothing and resets the hold count to zero.
    EXPECT_EQ(hold, 0);
    InputState leftButton;
    leftButton.mouseLeftNew = 1;
    // A new left mouse click turns a page even with the hold count at zero.
    EXPECT_TRUE(VariableListTurnsPage(leftButton, hold));
}

TEST_F(VariableListOverlayTest, ColumnsFillDownToTheBarAndSectionsFollowEachOther) {
    // Fifty normal variables, two strings, one system variable and one system string make 54
    // entries, all on one page.
    NameTypes(50, 2, 1, 1);
    ctx().variableStore.variableGroups[0][3] = 12345;
    platform::RgbaImage page;
    PressHotkey(kF9, {Both(Keep(page), Press(kDecideZ)), Release(kDecideZ)});
    // With a single page, one decide ends the list and the game state reads 1.
    EXPECT_EQ(ctx().appState.GameState, 1);

    EXPECT_TRUE(Near(page.At(300, 5), kPageBackground, 2));
    EXPECT_EQ(RunOf(page, 1, kWhite, 0, 320), TextRun(0, "Ev-1 CommonEv-1 Line0"));
    // The first section label sits on the next 10-pixel row, at y 10; text is read one pixel below
    // each row's top.
    EXPECT_EQ(RunOf(page, 11, kYellow, 0, 320), TextRun(0, "*Normal Variables-----"));
    // The first column from y = 20 to 450, the second from y = 0.
    for (int32_t i = 0; i < 50; ++i) {
        const bool left = i < 44;
        // Rows are 10 pixels high and the first column starts at y 20, so it fits entries 0 to 43,
        // ending at y 450. Entry 44 opens the second column at x 320.
        const int y = left ? 20 + 10 * i : 10 * (i - 44);
        const int x = left ? 0 : 320;
        EXPECT_EQ(RunOf(page, y + 1, kWhite, x, x + 320),
                  TextRun(x, VariableListEntryText(0, 0, i)))
            << i;
    }
    // Entries 44 to 49 fill y 0 to 50 in the second column, so the next section's label follows at
    // y 60 with no gap.
    EXPECT_EQ(RunOf(page, 61, kYellow, 320), TextRun(320, "*String Variables---"));
    EXPECT_EQ(RunOf(page, 71, kWhite, 320), TextRun(320, VariableListEntryText(1, 0, 0)));
    EXPECT_EQ(RunOf(page, 81, kWhite, 320), TextRun(320, VariableListEntryText(1, 0, 1)));
    EXPECT_EQ(RunOf(page, 91, kYellow, 320), TextRun(320, "*System Variables-----"));
    EXPECT_EQ(RunOf(page, 101, kWhite, 320), TextRun(320, VariableListEntryText(2, 0, 0)));
    EXPECT_EQ(RunOf(page, 111, kYellow, 320), TextRun(320, "*System Strings (Read Only)---"));
    EXPECT_EQ(RunOf(page, 121, kWhite, 320), TextRun(320, VariableListEntryText(3, 0, 0)));
    // Nothing follows the last system string, at y 130.
    EXPECT_EQ(RunOf(page, 131, kWhite, 320), ScanRun{});
    // All 54 shown: the bar is filled from x 5 to 635 over the last ten rows.
    const Pixel fill = Over(Rgb(125, 125, 255), 190, kPageBackground);
    // The fill colour is the bar colour blended at 190 over the background, and with 54 of 54
    // shown it covers the bar's inside, x 6 to 633.
    EXPECT_EQ(BoxIn(page, fill, {0, 460, 639, 479}), (Box{6, 471, 633, 478}));
    EXPECT_EQ(platform::GetDefaultFontSettings().size, 18);
}

TEST_F(VariableListOverlayTest, AnEntryPastTheSecondColumnTurnsThePageWhereTheListGoesOn) {
    // A hundred normal variables and empty other sections make the list need a second page.
    NameTypes(100, 0, 0, 0);
    platform::RgbaImage first;
    platform::RgbaImage second;
    PressHotkey(kF9, {Both(Keep(first), Press(kDecideZ)), Release(kDecideZ),
                      Both(Keep(second), Press(kDecideZ)), Release(kDecideZ)});
    EXPECT_EQ(ctx().appState.GameState, 1);
    EXPECT_EQ(device.samples, 4) << "the second decide ended the list";

    // The second column holds entries 44 to 89 from y 0 to 450, so entry 89 is the last on the
    // first page, 90 of 100.
    EXPECT_EQ(RunOf(first, 451, kWhite, 320), TextRun(320, VariableListEntryText(0, 0, 89)));
    const Pixel outline = Over(Rgb(225, 225, 255), 190, kPageBackground);
    const Pixel fill = Over(Rgb(125, 125, 255), 190, kPageBackground);
    // 90 of 100 shown: filled to 5 + 630 × 90 ÷ 100.
    EXPECT_EQ(BoxIn(first, fill, {0, 460, 639, 479}), (Box{6, 471, 571, 478}));
    // Where the fill stops at 571, the outline covers the rest of the bar, x 572 to 634, over its
    // full height.
    EXPECT_EQ(BoxIn(first, outline, {0, 460, 639, 479}), (Box{572, 470, 634, 479}));

    // The next page starts at the top left, without the header; the empty sections' labels follow.
    EXPECT_EQ(RunOf(second, 1, kWhite), TextRun(0, VariableListEntryText(0, 0, 90)));
    EXPECT_EQ(RunOf(second, 91, kWhite), TextRun(0, VariableListEntryText(0, 0, 99)));
    EXPECT_EQ(RunOf(second, 101, kYellow), TextRun(0, "*String Variables---"));
    // The unchecked System Variables label sits between them at y 110, which leaves System Strings
    // at y 120.
    EXPECT_EQ(RunOf(second, 121, kYellow), TextRun(0, "*System Strings (Read Only)---"));
    // On the second page the fill covers only the part for entries 90 to 99, from x 572 to 633,
    // and the outline covers 5 to 571.
    EXPECT_EQ(BoxIn(second, fill, {0, 460, 639, 479}), (Box{572, 471, 633, 478}));
    EXPECT_EQ(BoxIn(second, outline, {0, 460, 639, 479}), (Box{5, 470, 571, 479}));
}

TEST_F(VariableListOverlayTest, AHundredThousandVariablesTurnPagesAndAWindowCloseEndsTheGame) {
    NameTypes(100000, 0, 0, 0);
    platform::RgbaImage third;
    // Two decides turn two pages, then the third page is kept and a close request is posted to the
    // window.
    PressHotkey(kF9, {Press(kDecideZ), Release(kDecideZ), Press(kDecideZ), Release(kDecideZ),
                      Keep(third), [this] { window->PostCloseRequest(); }});
    // The close request ends the game, so the state is -1 rather than the 1 that a decide leaves.
    EXPECT_EQ(ctx().appState.GameState, -1);
    // Two pages of 90 entries each put entry 180 at the top left of the third.
    EXPECT_EQ(RunOf(third, 1, kWhite, 0, 320), TextRun(0, VariableListEntryText(0, 0, 180)));
}

} // namespace
