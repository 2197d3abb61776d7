/*
 * Checks how an active game state record gets its starting values. ConstructActiveGameState
 * overwrites the listed fields and then runs the defaults pass. SetActiveGameStateDefaults works
 * out text sizes, layout, choice offsets and frame skip from the shell and basic settings held in
 * the shared ctx(). Each test resets that context before and after it runs, so settings written
 * there do not carry into the next test.
 */
#include "app/context.h"
#include "game/active_game_state.h"

#include <gtest/gtest.h>

namespace {

class ActiveGameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        // Twenty-two zero shorts cover index 15, which the choice offsets test writes before the
        // defaults pass reads it.
        ctx().basicSettings.shorts.assign(22, 0);
    }
    // Resetting again here keeps a changed shell, such as FrameSkip clamped to 2, from reaching
    // the next test.
    void TearDown() override { ResetContext(); }
};

TEST_F(ActiveGameStateTest, ConstructedValuesFollowTheTable) {
    ActiveGameState record;
    // Stale values written first show that construction overwrites fields rather than only filling
    // empty ones.
    record.screen.ToneNow = {5, 5, 5};
    record.party.PartyTexts = {"left over"};
    ConstructActiveGameState(record);

    EXPECT_EQ(record.Sound.currentBgmId, -1);
    EXPECT_EQ(record.Sound.currentBgsId, -1);
    EXPECT_EQ(record.message.MessagePosition, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(record.message.ChoiceCentreX, -1);
    EXPECT_EQ(record.message.ChoiceSounds, (std::array<int32_t, 3>{-1, -1, -1}));
    // The tone comes back as all zeros, not the 5s written above.
    EXPECT_EQ(record.screen.ToneNow, (std::array<int16_t, 3>{}));
    EXPECT_EQ(record.screen.ToneTimeLeft, -1);
    EXPECT_EQ(record.screen.ToneDuration, -1);
    EXPECT_EQ(record.screen.FlashTimeLeft, -1);
    EXPECT_EQ(record.screen.FlashDuration, -1);
    EXPECT_EQ(record.parallax.PanoramaNumber, -1);
    EXPECT_EQ(record.parallax.FogNumber, -1);
    EXPECT_EQ(record.parallax.FogOpacity, 255);
    EXPECT_EQ(record.Input.KeyRepeatDelay, 16);
    EXPECT_EQ(record.Input.KeyRepeatInterval, 5);
    EXPECT_EQ(record.LastSaveSlot, -1);
    EXPECT_EQ(record.screen.MapDisplayOn, 1);
    EXPECT_EQ(record.party.FollowInterval, 2);
    EXPECT_EQ(record.message.MessageSpeed, 120);
    EXPECT_EQ(record.message.TextSpeed, 1000000);
    EXPECT_EQ(record.message.MessageOpenDelay, 1);
    EXPECT_EQ(record.message.ChoiceFrameSwitch, 1);
    EXPECT_EQ(record.screen.TransitionImage, -1);
    EXPECT_EQ(record.screen.TransitionTime, 20);
    EXPECT_EQ(record.screen.TransitionFlag, 0);
    EXPECT_TRUE(record.party.PartyTexts.empty());
    EXPECT_EQ(record.party.MemberAddOnGraphics, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(record.Input.KeyConfigKeyboard, (std::array<int32_t, 3>{144, 145, 146}));
    EXPECT_EQ(record.Input.KeyConfigPad, (std::array<int32_t, 3>{0x10, 0x20, 0x40}));
    EXPECT_EQ(record.Input.MouseCursorShown, 1);
    EXPECT_EQ(record.party.FollowersActive, 1);
    EXPECT_EQ(record.message.TextEntryStyle, 1);
    EXPECT_EQ(record.Input.HatSwitch, 1);
    EXPECT_EQ(record.Input.StickSwitch, 1);
    EXPECT_EQ(record.screen.EffectScreen, -1);
    EXPECT_EQ(record.screen.MapCaptureImage, -1);
    EXPECT_EQ(record.screen.FullCaptureImage, -1);
    EXPECT_EQ(record.screen.MapCapture, -1);
    EXPECT_EQ(record.screen.FullCapture, -1);
    // The defaults pass ran too.
    EXPECT_EQ(record.StoredLanguage, -1);
    EXPECT_EQ(record.fonts.FontThickness, 5);
    EXPECT_EQ(record.party.DiagonalPercent, (std::array<int32_t, 2>{100, 100}));
    EXPECT_EQ(record.Sound.bgmMasterVolume, 100);
    EXPECT_EQ(record.Sound.bgsMasterVolume, 100);
    EXPECT_EQ(record.Sound.seMasterVolume, 100);
    EXPECT_EQ(record.Input.TriggerSwitch, 1);
    // Each permission is counted as entries equal to 1: 256 key permissions and 14 input switch
    // permissions.
    EXPECT_EQ(std::count(record.permissions.KeyPermissions.begin(),
                         record.permissions.KeyPermissions.end(), 1),
              256);
    EXPECT_EQ(std::count(record.permissions.InputSwitchPermissions.begin(),
                         record.permissions.InputSwitchPermissions.end(), 1),
              14);
    EXPECT_EQ(record.permissions.FurtherPermissions, (std::array<uint8_t, 2>{1, 1}));
}

TEST_F(ActiveGameStateTest, TextAndRubySizesFollowTheLogicalWidth) {
    struct Case {
        int screenWidth;
        int windowScale;
        int32_t textSize;
        int32_t rubySize;
    };
    // The bands go by logical width, the screen width over the window scale. 640 / 2 = 320 and 639
    // give the smallest sizes, 12 and 5. 640 up to 799 give 22 and 10, and 800 gives 28 while the
    // ruby size stays 10.
    const Case cases[] = {
        {640, 2, 12, 5}, // a 320 × 240 game doubled
        {639, 1, 12, 5}, {640, 1, 22, 10}, {799, 1, 22, 10}, {800, 1, 28, 10},
    };
    // Each case sets the shell first and then fills a fresh record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        ctx().shell.ScreenWidth = c.screenWidth;
        ctx().shell.WindowScale = c.windowScale;
        ActiveGameState record;
        SetActiveGameStateDefaults(record);
        EXPECT_EQ(record.message.TextSize, c.textSize);
        EXPECT_EQ(record.message.RubySize, c.rubySize);
    }
}

TEST_F(ActiveGameStateTest, LayoutDefaultsAreTileMultiplesTruncated) {
    // At tile size 32: 32 × 10 = 320, 32 × 4.3 = 137.6 cut to 137, 32 × 4.7 = 150.4 cut to 150,
    // and 32 × 12.5 = 400.
    ctx().shell.TileSize = 32;
    ActiveGameState record;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.message.MessageLayout, (std::array<int16_t, 2>{320, 137}));
    EXPECT_EQ(record.message.TextEntryPosition, (std::array<int16_t, 2>{150, 400}));
    ctx().shell.TileSize = 16;
    // The same record is filled again, so the second pass must overwrite the layout fields.
    SetActiveGameStateDefaults(record);
    // 16 × 4.3 = 68.8, 16 × 4.7 = 75.2.
    EXPECT_EQ(record.message.MessageLayout, (std::array<int16_t, 2>{160, 68}));
    EXPECT_EQ(record.message.TextEntryPosition, (std::array<int16_t, 2>{75, 200}));
}

TEST_F(ActiveGameStateTest, TheFrameSkipSettingIsClampedIntoTheShellAndTheLiveRecord) {
    // Frame skip 5 is out of range. The record passed in keeps mode 5 and factor 1.0. The shell
    // setting is clamped to 2, and mode 2 with factor 0.25 goes into the live record in ctx(), not
    // into the one passed.
    ctx().shell.FrameSkip = 5;
    ActiveGameState other;
    SetActiveGameStateDefaults(other);
    EXPECT_EQ(other.time.FrameSkipMode, 5);
    EXPECT_EQ(other.time.GameSpeedFactor, 1.0f);
    EXPECT_EQ(ctx().shell.FrameSkip, 2);
    EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, 2);
    EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, 0.25f);

    ctx().shell.FrameSkip = 5;
    // The overload without an argument fills the live record itself and gets the same clamped
    // values.
    SetActiveGameStateDefaults();
    EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, 2);
    EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, 0.25f);
}

TEST_F(ActiveGameStateTest, ChoiceOffsetsDependOnTheDataFormat) {
    ctx().shell.WindowScale = 2;
    ActiveGameState record;
    // Under window scale 2, a value of 230 in short 15 gives offsets of 7, and 229 gives -999. The
    // switch lies between these two values.
    ctx().basicSettings.shorts[15] = 230;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.message.ChoiceOffsets, (std::array<int32_t, 2>{7, 7}));
    ctx().basicSettings.shorts[15] = 229;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.message.ChoiceOffsets, (std::array<int32_t, 2>{-999, -999}));
}

} // namespace
