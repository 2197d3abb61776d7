/*
 * Checks the screen-wide effects: tone and flash counters, the filter's blur and colour steps,
 * tone and filter drawing, and the map and full-screen captures. The plain TEST cases work on a
 * local ActiveGameState with no renderer. The fixture cases draw through the fixture's renderer
 * onto its screen and read pixels back. The capture tests also use UpdateScreenTone as the
 * per-frame step that clears the captured-this-frame flags.
 */
#include "picture/picture_fixture.h"
#include "picture/screen_effects.h"

namespace {

using ScreenEffectsTest = PictureTest;

TEST(ScreenToneUpdateTest, AChangeReachesItsTargetOnTheFrameWithNoneLeft) {
    ActiveGameState state;
    // From (0, 0, 0) to (-255, 0, 0) with 10 frames total (command time 9).
    state.screen.ToneTarget = {-255, 0, 0};
    state.screen.ToneTimeLeft = 10;
    state.screen.ToneDuration = 10;
    std::vector<int> reds;
    // The first update still gives 0 and the eleventh gives -255, leaving the counter at -1; one
    // tenth of -255, which is -25.5, appears as -26.
    for (int update = 0; update < 11; ++update) {
        UpdateScreenTone(state, 1);
        reds.push_back(state.screen.ToneNow[0]);
    }
    EXPECT_EQ(reds, (std::vector<int>{0, -26, -51, -77, -102, -128, -153, -179, -204, -230, -255}));
    EXPECT_EQ(state.screen.ToneTimeLeft, -1);
    // Once the counter is below 0, the tone stays at its target.
    UpdateScreenTone(state, 1);
    EXPECT_EQ(state.screen.ToneNow[0], -255);
}

TEST(ScreenToneUpdateTest, ALargeFrameStepStillSetsTheTarget) {
    ActiveGameState state;
    state.screen.ToneTarget = {100, 0, 0};
    state.screen.ToneTimeLeft = 1;
    state.screen.ToneDuration = 10;
    // Step 2 with 1 frame left: ToneNow = 100 · 9 / 10 = 90, and the counter stops at 0 rather
    // than -1, so the next update still lands on 100.
    UpdateScreenTone(state, 2);
    EXPECT_EQ(state.screen.ToneNow[0], 90);
    EXPECT_EQ(state.screen.ToneTimeLeft, 0);
    UpdateScreenTone(state, 2);
    EXPECT_EQ(state.screen.ToneNow[0], 100);
    EXPECT_EQ(state.screen.ToneTimeLeft, -1);
}

TEST(ScreenToneUpdateTest, FlashAndFilterCountersAndCaptureFlags) {
    ActiveGameState state;
    state.screen.FlashTimeLeft = 3;
    state.screen.FilterStages[0].colourFramesLeft = 2;
    state.screen.FilterStages[1].blurFramesLeft = 1;
    state.screen.FullCapturedThisFrame = 1;
    state.screen.MapCapturedThisFrame = 1;
    // The filter's counters run only while it is on.
    UpdateScreenTone(state, 2);
    // The flash counts down by the frame step, from 3 to 1, and every update clears both capture
    // flags.
    EXPECT_EQ(state.screen.FlashTimeLeft, 1);
    EXPECT_EQ(state.screen.FilterStages[0].colourFramesLeft, 2);
    EXPECT_EQ(state.screen.FullCapturedThisFrame, 0);
    EXPECT_EQ(state.screen.MapCapturedThisFrame, 0);

    state.screen.FilterOn = 1;
    UpdateScreenTone(state, 2);
    // The flash may go below 0; the filter counts by one per frame, down to 0.
    EXPECT_EQ(state.screen.FlashTimeLeft, -1);
    EXPECT_EQ(state.screen.FilterStages[0].colourFramesLeft, 1);
    EXPECT_EQ(state.screen.FilterStages[1].blurFramesLeft, 0);
    // Two more updates: the colour counter reaches 0 and stays there, and the flash goes no lower
    // than -1.
    UpdateScreenTone(state, 2);
    UpdateScreenTone(state, 2);
    EXPECT_EQ(state.screen.FilterStages[0].colourFramesLeft, 0);
    EXPECT_EQ(state.screen.FilterStages[1].blurFramesLeft, 0);
    EXPECT_EQ(state.screen.FlashTimeLeft, -1);
}

TEST(ScreenFilterStepTest, BlurMovesFromStartToEnd) {
    ScreenFilterStage stage;
    stage.endBlur = 0;
    stage.startBlur = 16;
    stage.blurFramesTotal = 60;
    struct Case {
        int32_t left;
        bool apply;
        int32_t strength;
        int32_t width;
    };
    // Strength is start blur × 100, scaled by frames left: 16 · 100 · 59 / 60 = 1573 and 16 · 100
    // · 30 / 60 = 800. At 60 left, equal to the total, the step does not apply yet.
    const Case cases[] = {
        {60, false, 0, 8},
        {59, true, 1573, 16},
        {30, true, 800, 8},
        {0, true, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        stage.blurFramesLeft = c.left;
        const FilterBlurStep step = FilterBlurNow(stage);
        EXPECT_EQ(step.apply, c.apply);
        if (c.apply) {
            EXPECT_EQ(step.strength, c.strength);
            EXPECT_EQ(step.width, c.width);
        }
    }
    // A start beyond the cap is held at 1600; a blur that has run out is its end, uncapped.
    stage.startBlur = 40;
    stage.blurFramesLeft = 59;
    EXPECT_EQ(FilterBlurNow(stage).strength, 1600);
    stage.endBlur = 20;
    stage.blurFramesLeft = 0;
    stage.blurFramesTotal = 0;
    EXPECT_EQ(FilterBlurNow(stage).strength, 2000);
    EXPECT_EQ(FilterBlurNow(stage).width, 16);
}

TEST(ScreenFilterStepTest, ColourStepsAndHueNormalisation) {
    ScreenFilterStage stage;
    stage.endHue = 200;
    // Counters equal and run out, an end value set: the end values, hue brought into -180..180.
    FilterColourStep step = FilterColourNow(stage, 0);
    EXPECT_TRUE(step.apply);
    EXPECT_FALSE(step.absoluteHue);
    EXPECT_EQ(step.hue, -160);

    stage.endHue = -30;
    // Absolute hue brings −30 into 0..360, giving 330.
    step = FilterColourNow(stage, 1);
    EXPECT_TRUE(step.apply && step.absoluteHue);
    EXPECT_EQ(step.hue, 330);

    // Counters equal but still running: only the absolute kind applies.
    stage.colourFramesLeft = 10;
    stage.colourFramesTotal = 10;
    EXPECT_FALSE(FilterColourNow(stage, 0).apply);
    EXPECT_TRUE(FilterColourNow(stage, 1).apply);

    // Half way from start to end.
    stage = {};
    stage.startSaturation = 100;
    stage.endSaturation = 0;
    stage.startBrightness = -51;
    stage.colourFramesLeft = 5;
    stage.colourFramesTotal = 10;
    // Five of ten frames left: saturation from 100 to 0 gives 50, and brightness from −51 to 0
    // gives −25, half of −51 taken toward 0.
    step = FilterColourNow(stage, 0);
    EXPECT_EQ(step.saturation, 50);
    EXPECT_EQ(step.brightness, -25);
}

TEST_F(ScreenEffectsTest, NegativeToneDarkensAndPositiveToneAdds) {
    ActiveGameState& state = ctx().activeGameState;
    const int grey = SolidImage(kWidth, kHeight, Rgb(200, 200, 200));
    state.screen.ToneNow = {-100, 0, 50};
    screen->ClearDrawTarget();
    ToneBrightness out{255, 255, 255};
    // Only the negative component lowers its brightness: red gets 255 − 100 = 155, while green and
    // blue stay 255.
    ApplyScreenTone(state, *renderer, false, false, &out);
    EXPECT_EQ(out, (ToneBrightness{155, 255, 255}));
    renderer->DrawImage(0, 0, grey, false);
    ApplyScreenTone(state, *renderer, true, false, nullptr);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    // 200 × 155 / 255 = 121.6; blue 200 + 50.
    EXPECT_TRUE(Near(screen->ReadPixels().At(5, 5), Rgb(122, 200, 250)));

    // All components positive: no darkening at all, only the added box.
    state.screen.ToneNow = {30, 40, 50};
    renderer->SetDrawBrightness(255, 255, 255);
    out = {1, 2, 3};
    ApplyScreenTone(state, *renderer, false, false, &out);
    // With no negative component, the output is left as passed in.
    EXPECT_EQ(out, (ToneBrightness{1, 2, 3}));
    screen->ClearDrawTarget({10, 10, 10});
    ApplyScreenTone(state, *renderer, true, false, nullptr);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    // The clear colour 10 plus the added tone: 10 + 30, 10 + 40, 10 + 50.
    EXPECT_EQ(screen->ReadPixels().At(kWidth - 1, kHeight - 1), Rgb(40, 50, 60));
}

TEST_F(ScreenEffectsTest, TheFilterRunsOverTheEffectScreenAndShowsIt) {
    ActiveGameState& state = ctx().activeGameState;
    const int colour = SolidImage(kWidth, kHeight, Rgb(200, 100, 50));
    state.screen.FilterOn = 1;
    // The effect screen must exist before the filter stages redirect drawing to it.
    EnsureEffectScreen(state, *renderer);
    ASSERT_GT(state.screen.EffectScreen, 0);
    // Stage 2's colour step lowers the value by 128: (200, 100, 50) becomes (72, 36, 18).
    state.screen.FilterStages[1].endBrightness = -128;

    screen->ClearDrawTarget({9, 9, 9});
    // With the filter on, stage 0 sends the frame's drawing to the effect screen.
    ApplyScreenFilter(state, *renderer, 0);
    EXPECT_EQ(renderer->GetDrawTarget(), state.screen.EffectScreen);
    renderer->DrawImage(0, 0, colour, false);
    // Stage 1 has nothing to do; the back screen is untouched so far.
    ApplyScreenFilter(state, *renderer, 1);
    renderer->SetDrawTarget(platform::BackScreen);
    EXPECT_EQ(screen->ReadPixels().At(3, 3), Rgb(9, 9, 9));
    renderer->SetDrawTarget(state.screen.EffectScreen);
    renderer->SetBlendMode(platform::BlendMode::Alpha, 40);
    // Stage 2 draws the effect screen back and leaves the back screen as the draw target.
    ApplyScreenFilter(state, *renderer, 2);
    EXPECT_EQ(renderer->GetDrawTarget(), platform::BackScreen);
    EXPECT_TRUE(Near(screen->ReadPixels().At(3, 3), Rgb(72, 36, 18)));

    // With the filter off the frame goes to the back screen and stage 2 leaves it alone.
    state.screen.FilterOn = 0;
    ApplyScreenFilter(state, *renderer, 0);
    EXPECT_EQ(renderer->GetDrawTarget(), platform::BackScreen);
    screen->ClearDrawTarget({1, 2, 3});
    ApplyScreenFilter(state, *renderer, 2);
    EXPECT_EQ(screen->ReadPixels().At(3, 3), Rgb(1, 2, 3));
}

TEST_F(ScreenEffectsTest, TheMapCaptureIsTakenOnce) {
    ActiveGameState& state = ctx().activeGameState;
    screen->ClearDrawTarget({40, 80, 120});
    // Kind 1 takes the map capture and returns 1 the first time.
    EXPECT_EQ(CaptureScreen(state, *renderer, 1), 1);
    EXPECT_EQ(state.screen.MapCapturedThisFrame, 1);
    const int capture = state.screen.MapCapture;
    screen->ClearDrawTarget({1, 1, 1});
    EXPECT_EQ(CaptureScreen(state, *renderer, 1), 0);
    UpdateScreenTone(state, 1);
    // Even after the update clears MapCapturedThisFrame, kind 1 takes nothing more: the first
    // image, with colour (40, 80, 120), stays.
    EXPECT_EQ(CaptureScreen(state, *renderer, 1), 0);
    EXPECT_EQ(state.screen.MapCapture, capture);
    EXPECT_EQ(PixelOf(capture, kWidth - 1, kHeight - 1), Rgb(40, 80, 120));
    // Kind 3 takes nothing here.
    EXPECT_EQ(CaptureScreen(state, *renderer, 3), 0);
}

TEST_F(ScreenEffectsTest, TheFullCaptureIsTakenOncePerFrameWhenRequested) {
    ActiveGameState& state = ctx().activeGameState;
    screen->ClearDrawTarget({10, 20, 30});
    // Two "<SCREENSHOT>" pictures shown in one frame: one capture.
    state.screen.FullCaptureRequested = 1;
    // Kind 2 with a request captures; a second request in the same frame returns 0 and keeps the
    // same image.
    EXPECT_EQ(CaptureScreen(state, *renderer, 2), 1);
    const int first = state.screen.FullCapture;
    state.screen.FullCaptureRequested = 1;
    EXPECT_EQ(CaptureScreen(state, *renderer, 2), 0);
    EXPECT_EQ(state.screen.FullCapture, first);

    // The next frame captures anew and lets the old image go.
    UpdateScreenTone(state, 1);
    screen->ClearDrawTarget({50, 60, 70});
    // The request is consumed, and the old capture's handle no longer reports a size.
    EXPECT_EQ(CaptureScreen(state, *renderer, 2), 1);
    EXPECT_EQ(state.screen.FullCaptureRequested, 0);
    EXPECT_NE(state.screen.FullCapture, first);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(renderer->GetImageSize(first, width, height));
    EXPECT_EQ(PixelOf(state.screen.FullCapture, 0, 0), Rgb(50, 60, 70));
    // Without a request nothing more is taken.
    UpdateScreenTone(state, 1);
    EXPECT_EQ(CaptureScreen(state, *renderer, 2), 0);
}

} // namespace
