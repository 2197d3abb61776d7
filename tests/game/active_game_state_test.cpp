#include "app/context.h"
#include "game/active_game_state.h"

#include <gtest/gtest.h>

namespace {

class ActiveGameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().basicSettings.shorts.assign(22, 0);
    }
    void TearDown() override { ResetContext(); }
};

TEST_F(ActiveGameStateTest, ConstructedValuesFollowTheTable) {
    ActiveGameState record;
    record.ToneNow = {5, 5, 5};
    record.PartyTexts = {"left over"};
    ConstructActiveGameState(record);

    EXPECT_EQ(record.Sound.currentBgmId, -1);
    EXPECT_EQ(record.Sound.currentBgsId, -1);
    EXPECT_EQ(record.MessagePosition, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(record.ChoiceCentreX, -1);
    EXPECT_EQ(record.ChoiceSounds, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(record.ToneNow, (std::array<int16_t, 3>{}));
    EXPECT_EQ(record.ToneTimeLeft, -1);
    EXPECT_EQ(record.ToneDuration, -1);
    EXPECT_EQ(record.FlashTimeLeft, -1);
    EXPECT_EQ(record.FlashDuration, -1);
    EXPECT_EQ(record.PanoramaNumber, -1);
    EXPECT_EQ(record.FogNumber, -1);
    EXPECT_EQ(record.FogOpacity, 255);
    EXPECT_EQ(record.Input.KeyRepeatDelay, 16);
    EXPECT_EQ(record.Input.KeyRepeatInterval, 5);
    EXPECT_EQ(record.LastSaveSlot, -1);
    EXPECT_EQ(record.MapDisplayOn, 1);
    EXPECT_EQ(record.FollowInterval, 2);
    EXPECT_EQ(record.MessageSpeed, 120);
    EXPECT_EQ(record.TextSpeed, 1000000);
    EXPECT_EQ(record.MessageOpenDelay, 1);
    EXPECT_EQ(record.ChoiceFrameSwitch, 1);
    EXPECT_EQ(record.TransitionImage, -1);
    EXPECT_EQ(record.TransitionTime, 20);
    EXPECT_EQ(record.TransitionFlag, 0);
    EXPECT_TRUE(record.PartyTexts.empty());
    EXPECT_EQ(record.MemberAddOnGraphics, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(record.Input.KeyConfigKeyboard, (std::array<int32_t, 3>{144, 145, 146}));
    EXPECT_EQ(record.Input.KeyConfigPad, (std::array<int32_t, 3>{0x10, 0x20, 0x40}));
    EXPECT_EQ(record.Input.MouseCursorShown, 1);
    EXPECT_EQ(record.FollowersActive, 1);
    EXPECT_EQ(record.TextEntryStyle, 1);
    EXPECT_EQ(record.Input.HatSwitch, 1);
    EXPECT_EQ(record.Input.StickSwitch, 1);
    EXPECT_EQ(record.EffectScreen, -1);
    EXPECT_EQ(record.MapCaptureImage, -1);
    EXPECT_EQ(record.FullCaptureImage, -1);
    EXPECT_EQ(record.MapCapture, -1);
    EXPECT_EQ(record.FullCapture, -1);
    // The defaults pass ran too.
    EXPECT_EQ(record.Value7, -1);
    EXPECT_EQ(record.FontThickness, 5);
    EXPECT_EQ(record.DiagonalPercent, (std::array<int32_t, 2>{100, 100}));
    EXPECT_EQ(record.Sound.bgmMasterVolume, 100);
    EXPECT_EQ(record.Sound.bgsMasterVolume, 100);
    EXPECT_EQ(record.Sound.seMasterVolume, 100);
    EXPECT_EQ(record.Input.TriggerSwitch, 1);
    EXPECT_EQ(std::count(record.KeyPermissions.begin(), record.KeyPermissions.end(), 1), 256);
    EXPECT_EQ(
        std::count(record.InputSwitchPermissions.begin(), record.InputSwitchPermissions.end(), 1),
        14);
    EXPECT_EQ(record.FurtherPermissions, (std::array<uint8_t, 2>{1, 1}));
}

TEST_F(ActiveGameStateTest, TextAndRubySizesFollowTheLogicalWidth) {
    struct Case {
        int screenWidth;
        int windowScale;
        int32_t textSize;
        int32_t rubySize;
    };
    const Case cases[] = {
        {640, 2, 12, 5}, // a 320 × 240 game doubled
        {639, 1, 12, 5}, {640, 1, 22, 10}, {799, 1, 22, 10}, {800, 1, 28, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        ctx().shell.ScreenWidth = c.screenWidth;
        ctx().shell.WindowScale = c.windowScale;
        ActiveGameState record;
        SetActiveGameStateDefaults(record);
        EXPECT_EQ(record.TextSize, c.textSize);
        EXPECT_EQ(record.RubySize, c.rubySize);
    }
}

TEST_F(ActiveGameStateTest, LayoutDefaultsAreTileMultiplesTruncated) {
    ctx().shell.TileSize = 32;
    ActiveGameState record;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.MessageLayout, (std::array<int16_t, 2>{320, 137}));
    EXPECT_EQ(record.TextEntryPosition, (std::array<int16_t, 2>{150, 400}));
    ctx().shell.TileSize = 16;
    SetActiveGameStateDefaults(record);
    // 16 × 4.3 = 68.8, 16 × 4.7 = 75.2.
    EXPECT_EQ(record.MessageLayout, (std::array<int16_t, 2>{160, 68}));
    EXPECT_EQ(record.TextEntryPosition, (std::array<int16_t, 2>{75, 200}));
}

TEST_F(ActiveGameStateTest, TheFrameSkipSettingIsClampedIntoTheShellAndTheLiveRecord) {
    ctx().shell.FrameSkip = 5;
    ActiveGameState other;
    SetActiveGameStateDefaults(other);
    EXPECT_EQ(other.FrameSkipMode, 5);
    EXPECT_EQ(other.GameSpeedFactor, 1.0f);
    EXPECT_EQ(ctx().shell.FrameSkip, 2);
    EXPECT_EQ(ctx().activeGameState.FrameSkipMode, 2);
    EXPECT_EQ(ctx().activeGameState.GameSpeedFactor, 0.25f);

    ctx().shell.FrameSkip = 5;
    SetActiveGameStateDefaults();
    EXPECT_EQ(ctx().activeGameState.FrameSkipMode, 2);
    EXPECT_EQ(ctx().activeGameState.GameSpeedFactor, 0.25f);
}

TEST_F(ActiveGameStateTest, ChoiceOffsetsDependOnTheDataFormat) {
    ctx().shell.WindowScale = 2;
    ActiveGameState record;
    ctx().basicSettings.shorts[15] = 230;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.ChoiceOffsets, (std::array<int32_t, 2>{7, 7}));
    ctx().basicSettings.shorts[15] = 229;
    SetActiveGameStateDefaults(record);
    EXPECT_EQ(record.ChoiceOffsets, (std::array<int32_t, 2>{-999, -999}));
}

} // namespace
