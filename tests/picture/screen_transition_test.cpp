/*
 * Checks the screen transition, which blends a captured old screen over each newly drawn frame.
 * The blend uses a plain fade or a dissolve driven by the grey levels of a prepared image. Setup
 * makes the transition screens and captures a solid old colour, and each test frame steps the
 * timer and then draws. The same file checks the rectangle that locks the mouse cursor to the
 * window and how ClipMouseCursor applies it.
 */
#include "data/database_access.h"
#include "data/database_builders.h"
#include "picture/picture_fixture.h"
#include "picture/screen_transition.h"
#include "shell/main_window.h"
#include "shell/mouse_clip.h"

#include <algorithm>
#include <cmath>

namespace {

// The old and new screens differ in single channels, so any pixel's blend share can be read back
// with Mixed.
constexpr Pixel kOld = Rgb(0, 0, 255);
constexpr Pixel kNew = Rgb(255, 0, 0);

class ScreenTransitionTest : public PictureTest {
protected:
    static ScreenTransitionState& Transition() { return ctx().screenTransition; }

    void SetUp() override {
        PictureTest::SetUp();
        // Screens must exist before the capture, which copies the cleared blue draw target into
        // the old screen image.
        MakeTransitionScreens(Transition(), *renderer);
        screen->ClearDrawTarget({kOld[0], kOld[1], kOld[2]});
        CaptureTransitionScreen(Transition(), *renderer);
    }

    // One frame: the frame update's timer step (FrameStep 1), then the new frame drawn and the
    // transition over it.
    Pixel NextFrame(int x = 0, int y = 0) {
        // TransitionRemaining trails the timer by one, and both bottom out at -10. Starting from
        // 20, the first call gives timer 19 and remaining 18.
        Transition().TransitionTimer = std::max(-10, Transition().TransitionTimer - 1);
        Transition().TransitionRemaining = std::max(-10, Transition().TransitionTimer - 1);
        // Blending is reset so that clearing to the new colour fully replaces the previous frame
        // before the transition draws over it.
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget({kNew[0], kNew[1], kNew[2]});
        DrawScreenTransition(Transition(), *renderer);
        return screen->ReadPixels().At(x, y);
    }

    // What a pixel shows at opacity a of the old screen: the blend formula.
    static Pixel Mixed(double a) {
        const auto channel = [a](int old, int fresh) {
            // a is the old screen's weight; for example a = 0.5 gives round(255 × 0.5) = 128 in
            // the blue and red channels.
            return static_cast<uint8_t>(std::lround(old * a + fresh * (1 - a)));
        };
        return {channel(kOld[0], kNew[0]), channel(kOld[1], kNew[1]), channel(kOld[2], kNew[2]),
                255};
    }
};

TEST_F(ScreenTransitionTest, APlainFadeStepsFrameByFrame) {
    SetTransitionImage(Transition(), renderer, -1, 20, false);
    StartScreenTransition(Transition(), renderer);
    EXPECT_EQ(Transition().TransitionActive, 1);
    // First drawn frame: 18 remaining, alpha 18 × 255 / 20 = 229.
    EXPECT_TRUE(Near(NextFrame(), Mixed(229 / 255.0)));
    for (int frame = 2; frame < 10; ++frame) {
        NextFrame();
    }
    // Middle: 9 remaining, alpha 114.
    EXPECT_EQ(Transition().TransitionRemaining, 10);
    EXPECT_TRUE(Near(NextFrame(5, 5), Mixed(114 / 255.0)));
    while (Transition().TransitionRemaining > 1) {
        NextFrame();
    }
    // At 0 remaining the old screen is gone but the transition still runs.
    EXPECT_EQ(NextFrame(kWidth - 1, kHeight - 1), kNew);
    EXPECT_EQ(Transition().TransitionActive, 1);
    EXPECT_EQ(NextFrame(), kNew);
    // The frame after remaining reaches 0 ends the transition and resets its kind to -1.
    EXPECT_EQ(Transition().TransitionActive, 0);
    EXPECT_EQ(Transition().TransitionKind, -1);
}

// A loaded save may give a transition of any length: its share is still remaining x 255 / length.
TEST_F(ScreenTransitionTest, APlainFadeOfTheLongestLengthsDrawsItsShare) {
    for (const int32_t length : {INT32_MAX, INT32_MAX - 1}) {
        SetTransitionImage(Transition(), renderer, -1, length, false);
        StartScreenTransition(Transition(), renderer);
        // Two frames fewer: (length - 2) x 255 / length is just below 255.
        EXPECT_TRUE(Near(NextFrame(), Mixed(254 / 255.0))) << length;
        EXPECT_EQ(Transition().TransitionRemaining, length - 2);
        // Stopping by hand lets the next length start afresh.
        Transition().TransitionActive = 0;
    }
}

TEST_F(ScreenTransitionTest, ADissolveFollowsTheGreyLevelsOfItsImage) {
    // Grey level 4 × x across the blend image.
    const int blend = SolidImage(1, 1, Rgb(0, 0, 0));
    renderer->DeleteHandle(blend);
    platform::RgbaImage grey = writer::SolidImage(kWidth, kHeight, 0, 0, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            writer::SetPixel(grey, x, y, static_cast<uint8_t>(4 * x), 0, 0);
        }
    }
    Transition().PreparedTransitionImage = renderer->CreateImageFromPixels(grey);
    Transition().PlainFade = 0;
    Transition().TransitionDuration = 20;
    StartScreenTransition(Transition(), renderer);
    EXPECT_EQ(Transition().TransitionKind, 0);

    // The old screen's opacity at grey g and border b, range 64.
    const auto opacity = [](int g, int border) {
        // The border sweeps the edge from -64 up to 255. At border 26 (alpha 229), the edge is 26
        // × 319 / 255 - 64 ≈ -31.5, so grey 0 shows the old screen at about 31.5 / 64 ≈ 0.49 and
        // grey 40 fully.
        const double edge = border * (255.0 + 64) / 255.0 - 64;
        return std::clamp((g - edge) / 64.0, 0.0, 1.0);
    };
    const auto check = [&](int border) {
        const platform::RgbaImage pixels = screen->ReadPixels();
        for (int x : {0, 10, 31, 40, 63}) {
            // A tolerance of 2 absorbs rounding in the shader blend.
            EXPECT_TRUE(Near(pixels.At(x, 7), Mixed(opacity(4 * x, border)), 2))
                << "x " << x << " border " << border;
        }
    };
    NextFrame();
    // Border is 255 minus the plain-fade alpha of the same frame.
    check(255 - 229);
    for (int frame = 2; frame <= 10; ++frame) {
        NextFrame();
    }
    check(255 - 114);
    while (Transition().TransitionRemaining > 0) {
        NextFrame();
    }
    // At border 255 the edge is 255, above every grey level used, so only the new screen shows.
    check(255);
    NextFrame();
    // The prepared image stays for the next transition.
    EXPECT_EQ(Transition().TransitionActive, 0);
    EXPECT_EQ(Transition().TransitionBlendImage, Transition().PreparedTransitionImage);
}

TEST_F(ScreenTransitionTest, ACaptureRequestRunsTheTransitionOnceMore) {
    SetTransitionImage(Transition(), renderer, -1, 2, false);
    Transition().CaptureRequest = 1;
    StartScreenTransition(Transition(), renderer);
    while (Transition().TransitionRemaining > 0) {
        NextFrame();
    }
    // The request survives the run until the frame after remaining reaches 0.
    EXPECT_EQ(Transition().CaptureRequest, 1);
    // The run is over: this frame captures what is drawn and starts again.
    NextFrame();
    EXPECT_EQ(Transition().CaptureRequest, 0);
    EXPECT_EQ(Transition().TransitionActive, 1);
    EXPECT_EQ(Transition().TransitionRemaining, 2);
    // The recapture takes the frame just drawn, the new colour, as the next old screen, and the
    // run restarts at the full duration of 2.
    EXPECT_EQ(PixelOf(Transition().OldScreenImage, 3, 3), kNew);
}

TEST_F(ScreenTransitionTest, SettingAnImageNeverDeletesTheRunningOne) {
    const int running = SolidImage(4, 4, Rgb(1, 1, 1));
    Transition().PreparedTransitionImage = running;
    Transition().PlainFade = 0;
    StartScreenTransition(Transition(), renderer);
    // Kind -1 switches to a plain fade and empties the path; the image in use by the started
    // transition must survive.
    SetTransitionImage(Transition(), renderer, -1, 30, true);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(renderer->GetImageSize(running, width, height));
    EXPECT_EQ(Transition().PlainFade, 1);
    EXPECT_EQ(Transition().TransitionDuration, 30);
    EXPECT_EQ(Transition().TransitionWaitFlag, 1);
    EXPECT_TRUE(Transition().TransitionImagePath.empty());
    // A reload then loads nothing and changes nothing else.
    SetTransitionImage(Transition(), renderer, -2, 5, false);
    EXPECT_EQ(Transition().PreparedTransitionImage, 0);
    EXPECT_EQ(Transition().TransitionDuration, 30);
    EXPECT_EQ(Transition().TransitionWaitFlag, 1);
}

TEST_F(ScreenTransitionTest, AnImageFromTheSystemDatabaseMakesTheNextTransitionsDissolve) {
    Database& system = ctx().SystemDatabase;
    for (int type = 0; type < 12; ++type) {
        // Twelve types let type index 11 exist; it holds the transition image names read by kind.
        AddType(system, {2}, 3);
    }
    ASSERT_TRUE(SetDatabaseText(system, 11, 2, 0, "Trans/wipe.png"));
    WriteImage("Trans/wipe.png", 8, 8, [](int x, int) { return Rgb(30 * x, 0, 0); });

    // A kind of 2 reads record 2 of type 11 and loads DataRoot plus that text.
    SetTransitionImage(Transition(), renderer, 2, 30, true);
    EXPECT_EQ(Transition().PlainFade, 0);
    EXPECT_EQ(Transition().TransitionImagePath, ctx().shell.DataRoot + "Trans/wipe.png");
    const int32_t prepared = Transition().PreparedTransitionImage;
    // Column 7 of the written image is 30 × 7 = 210 in red.
    EXPECT_EQ(PixelOf(prepared, 7, 0), Rgb(210, 0, 0));
    EXPECT_EQ(Transition().TransitionDuration, 30);
    EXPECT_EQ(Transition().TransitionWaitFlag, 1);

    // After a device reset the image is loaded again; the setting stays.
    SetTransitionImage(Transition(), renderer, -2, 5, false);
    EXPECT_GT(Transition().PreparedTransitionImage, 0);
    EXPECT_NE(Transition().PreparedTransitionImage, prepared);
    EXPECT_EQ(Transition().TransitionDuration, 30);
    EXPECT_EQ(Transition().PlainFade, 0);

    // An entry whose file is missing leaves the failure value, which nothing deletes.
    SetTransitionImage(Transition(), renderer, 1, 10, false);
    EXPECT_EQ(Transition().PreparedTransitionImage, -1);
    EXPECT_EQ(Transition().PlainFade, 0);
}

TEST_F(ScreenTransitionTest, TransitionScreensAreWholeWindowScaleSteps) {
    ctx().shell.WindowScale = 5;
    MakeTransitionScreens(Transition(), *renderer);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->GetImageSize(Transition().OldScreenImage, width, height));
    // With scale 5 both screens come out 60 × 45, whole multiples of the scale.
    EXPECT_EQ(std::pair(width, height), std::pair(60, 45));
    ASSERT_TRUE(renderer->GetImageSize(Transition().FrozenScreenImage, width, height));
    EXPECT_EQ(std::pair(width, height), std::pair(60, 45));
}

TEST(MouseClipRectTest, TheLockCoversTheScaledScreenFromTheClientOrigin) {
    const platform::PixelPoint origin{100, 50};
    // The rectangle runs from the client origin over the screen size times the scale. 640 × 1.5 =
    // 960 gives right 1060; 100 × 1.337 = 133.7 is cut to 133, giving 233.
    EXPECT_EQ(MouseClipRect(1, 1, 1, origin, 640, 480, 1.5),
              (platform::ScreenRect{100, 50, 1060, 770}));
    EXPECT_EQ(MouseClipRect(1, 1, 1, origin, 100, 100, 1.337),
              (platform::ScreenRect{100, 50, 233, 183}));
    // The first three arguments are the window mode, the lock setting and availability; any of
    // them at 0 yields no rectangle.
    EXPECT_FALSE(MouseClipRect(0, 1, 1, origin, 640, 480, 1.0)) << "full screen";
    EXPECT_FALSE(MouseClipRect(1, 0, 1, origin, 640, 480, 1.0)) << "lock off";
    EXPECT_FALSE(MouseClipRect(1, 1, 0, origin, 640, 480, 1.0)) << "lock not available";
}

TEST_F(ScreenTransitionTest, TheCursorLockFollowsTheWindow) {
    SetMainWindow(window.get(), screen.get());
    ctx().gameIni.WindowModeFlag = 1;
    // Not available (as after construction): every call releases.
    ClipMouseCursor(-1);
    EXPECT_FALSE(window->CursorClip());

    ctx().appState.MouseClipCondition = 1;
    ClipMouseCursor(-1);
    const platform::PixelPoint origin = window->ClientOrigin();
    EXPECT_EQ(window->CursorClip(),
              (platform::ScreenRect{origin.x, origin.y, origin.x + kWidth, origin.y + kHeight}));

    // A window twice the screen's size doubles the rectangle.
    window->SetWindowSize(2 * kWidth, 2 * kHeight);
    // Window messages are processed so the resize reaches the client size read by the next clip.
    window->ProcessWindowMessages();
    ClipMouseCursor(-1);
    const platform::PixelPoint moved = window->ClientOrigin();
    EXPECT_EQ(window->CursorClip(), (platform::ScreenRect{moved.x, moved.y, moved.x + 2 * kWidth,
                                                          moved.y + 2 * kHeight}));

    // Any nonzero argument stores setting 1, and 0 stores 0 and releases the clip.
    ClipMouseCursor(5);
    EXPECT_EQ(ctx().appState.MouseClipSetting, 1);
    ClipMouseCursor(0);
    EXPECT_EQ(ctx().appState.MouseClipSetting, 0);
    EXPECT_FALSE(window->CursorClip());
    SetMainWindow(nullptr, nullptr);
}

} // namespace
