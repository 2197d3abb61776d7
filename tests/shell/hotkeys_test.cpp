// The function keys pressed through the scripted input device: window size and screen mode asked
// of the window, the frame skip, the information mode, the cursor lock, the return to the title
// with the transfer it aborts, the test-play keys and the screenshot with its wait.

#include "app/context.h"
#include "app/http_test_server.h"
#include "catalog/catalog.h"
#include "data/archive/file_layer.h"
#include "data/download.h"
#include "data/temp_folder.h"
#include "platform/image/image_decoder.h"
#include "platform/window/screen.h"
#include "platform/input/scripted_input_device.h"
#include "platform/os/timers.h"
#include "platform/video_environment.h"
#include "platform/window/window.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"
#include "shell/recording_window_frame.h"
#include "shell/screenshot.h"
#include "shell/stepped_input_device.h"
#include "shell/upcalls.h"
#include "shell/window_frame.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Key codes in the numbering the scripted device takes through SetKey.
constexpr int kF3 = 61, kF4 = 62, kF5 = 63, kF7 = 65, kF8 = 66, kF9 = 67, kF11 = 87, kF12 = 88;
constexpr int kLeftShift = 42;
constexpr int kDecideKeyZ = 44;
constexpr int kPrintScreen = 183;
constexpr int kLeftWindows = 219;

// Globals that the captureless upcalls can reach; SetUp zeroes them before each test.
int debugWindowOpens = 0;
int pictureListShows = 0;
int variableListShows = 0;
int testPlayReloads = 0;

class HotkeysTest : public ::testing::Test {
protected:
    // Input and window calls go to the stepped device and recording frame. GameState starts at 1
    // so that F12's return to the title, to 0, shows.
    void SetUp() override {
        ResetContext();
        ctx().inputDevice = &device;
        ctx().windowFrame = &frame;
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().appState.GameState = 1;
        ResetInputPermissions();
        debugWindowOpens = pictureListShows = variableListShows = testPlayReloads = 0;
    }
    // Drops any main window and resets the shared state so the next test starts clean.
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        ResetContext();
        ResetFileLayer();
    }

    // One frame in which the keys are held (pressed anew unless held the frame before).
    void Press(std::initializer_list<int> keyCodes) {
        for (int code : keyCodes) {
            device.keys.SetKey(code, true);
        }
        UpdateInput();
        HandleHotkeys();
        // Releasing the keys and sampling again means the next Press counts as a new press, not a
        // held key.
        for (int code : keyCodes) {
            device.keys.SetKey(code, false);
        }
        UpdateInput();
    }

    // Each upcall counts its calls. openDebugWindow also sets DebugWindowOpen, so a second F3 can
    // be seen closing the window rather than opening it again.
    static void InstallTestPlayLinks() {
        ShellUpcalls upcalls;
        upcalls.openDebugWindow = [] {
            ++debugWindowOpens;
            ctx().DebugWindowOpen = true;
        };
        upcalls.showPictureList = [] { ++pictureListShows; };
        upcalls.showVariableList = [] { ++variableListShows; };
        upcalls.reloadTestPlayData = [] { ++testPlayReloads; };
        InstallShellUpcalls(upcalls);
    }

    TempFolder folder;
    SteppedDevice device;
    RecordingWindowFrame frame;
};

TEST_F(HotkeysTest, F4StepsTheWindowThroughTheScalesThatFitThenMaximisesThenBackToOne) {
    // 640 x 480 in a 1920 x 1017 area: scale 2 needs 1286.4 x 964.8, scale 3 1926.4 x 1444.8.
    frame.position = {50, -30};
    Press({kF4});
    EXPECT_EQ(frame.TakeCalls(), "restore; style 7; scale 2.001; style 7; scale 2; move 50,0; ");
    Press({kF4});
    EXPECT_EQ(frame.TakeCalls(), "style 2; maximize; ");
    Press({kF4});
    EXPECT_EQ(frame.TakeCalls(), "restore; style 7; scale 1.001; style 7; scale 1; ");

    // A smaller area leaves no room for scale 2.
    frame.area = {1286, 1017};
    Press({kF4});
    EXPECT_EQ(frame.TakeCalls(), "style 2; maximize; ");
}

TEST_F(HotkeysTest, F4OutsideWindowModeOnlyResetsTheScale) {
    // Window mode 0 is full screen here: no style or maximise calls, only scale 1 and the move
    // down to y 0.
    ctx().gameIni.WindowModeFlag = 0;
    frame.scale = 2.0;
    frame.position = {10, -4};
    Press({kF4});
    EXPECT_EQ(frame.TakeCalls(), "scale 1; move 10,0; ");
}

// Starting from 0, FrameSkipMode steps 1, 2, 0, and each value is copied to the shell's FrameSkip.
// The speed factor goes 0.5, 0.25, then back to 1.0.
TEST_F(HotkeysTest, F5CyclesTheSpeedAndThreePressesReturnToTheStart) {
    const float factors[] = {0.5f, 0.25f, 1.0f};
    for (int press = 0; press < 3; ++press) {
        Press({kF5});
        const int expected = (press + 1) % 3;
        EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, expected);
        EXPECT_EQ(ctx().shell.FrameSkip, expected);
        EXPECT_FLOAT_EQ(ctx().activeGameState.time.GameSpeedFactor, factors[press]);
    }
}

// With nothing of the game installed above the shell, F5 steps the shell's own frame skip and
// F11 in test play reloads nothing, so it neither shows the notice nor asks for a new scene.
TEST_F(HotkeysTest, WithoutTheGameAboveF5StepsTheShellsFrameSkipAndF11ReloadsNothing) {
    InstallShellUpcalls({});
    const int32_t gameSpeed = ctx().activeGameState.time.FrameSkipMode;
    // Starting at 1 shows the wrap, from 2 back to 0, while the game's FrameSkipMode stays put.
    ctx().shell.FrameSkip = 1;
    Press({kF5});
    EXPECT_EQ(ctx().shell.FrameSkip, 2);
    Press({kF5});
    EXPECT_EQ(ctx().shell.FrameSkip, 0);
    EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, gameSpeed);

    ctx().shell.TestPlayMode = true;
    ctx().appState.SceneRefreshPending = false;
    Press({kF11});
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_EQ(frame.TakeCalls(), "");
}

TEST_F(HotkeysTest, F8AlternatesTheInformationModeAndF9TogglesTheCursorLock) {
    ctx().appState.InfoDisplayMode = 0;
    Press({kF8});
    EXPECT_EQ(ctx().appState.InfoDisplayMode, 1);
    Press({kF8});
    EXPECT_EQ(ctx().appState.InfoDisplayMode, 0);

    // Without the lock available F9 changes nothing.
    ctx().appState.MouseClipCondition = 0;
    Press({kF9});
    // MouseClipSetting keeps its reset value of 1.
    EXPECT_EQ(ctx().appState.MouseClipSetting, 1);
    EXPECT_EQ(ctx().appState.InfoDisplayMode, 0);

    ctx().appState.MouseClipCondition = 1;
    Press({kF9});
    EXPECT_EQ(ctx().appState.MouseClipSetting, 0);
    // Toggling the lock also sets InfoDisplayMode to -10.
    EXPECT_EQ(ctx().appState.InfoDisplayMode, -10);
    Press({kF9});
    EXPECT_EQ(ctx().appState.MouseClipSetting, 1);
}

TEST_F(HotkeysTest, F11SwitchesTheScreenModeOrReloadsTheDataInTestPlay) {
    InstallTestPlayLinks();
    struct Case {
        bool testPlay;
        bool shift;
        bool switches;
    };
    // In test play a plain F11 reloads the data and asks for a new scene instead of switching.
    // Shift+F11 switches just as F11 does outside test play.
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        ctx().shell.TestPlayMode = c.testPlay;
        // Starting each round unmaximised means a switch always shows as a maximise.
        frame.maximized = false;
        testPlayReloads = 0;
        ctx().appState.SceneRefreshPending = false;
        if (c.shift) {
            Press({kF11, kLeftShift});
        } else {
            Press({kF11});
        }
        EXPECT_EQ(frame.TakeCalls(), c.switches ? "style 2; maximize; " : "")
            << c.testPlay << c.shift;
        EXPECT_EQ(testPlayReloads, c.switches ? 0 : 1) << c.testPlay << c.shift;
        EXPECT_EQ(ctx().appState.SceneRefreshPending, !c.switches);
    }
}

TEST_F(HotkeysTest, F11AlternatesAScaleOneWindowAndAMaximisedOneAndLeavesFullScreen) {
    Press({kF11});
    EXPECT_EQ(frame.TakeCalls(), "style 2; maximize; ");
    Press({kF11});
    EXPECT_EQ(frame.TakeCalls(), "restore; style 7; scale 1.001; style 7; scale 1; ");

    // From full screen, F11 asks the frame for window mode, rescales to 1 and stores
    // WindowModeFlag 1.
    ctx().gameIni.WindowModeFlag = 0;
    Press({kF11});
    EXPECT_EQ(frame.TakeCalls(), "window mode; style 7; scale 1.001; style 7; scale 1; ");
    EXPECT_EQ(ctx().gameIni.WindowModeFlag, 1);
}

TEST_F(HotkeysTest, TestPlayKeysCallTheirLinksOnlyInTestPlay) {
    // No links installed: the keys do nothing.
    ctx().shell.TestPlayMode = true;
    Press({kF3});
    Press({kF7});
    EXPECT_FALSE(ctx().DebugWindowOpen);

    InstallTestPlayLinks();
    ctx().shell.TestPlayMode = false;
    Press({kF3});
    Press({kF7});
    Press({kF9});
    // Outside test play the keys reach no link, even with the links installed.
    EXPECT_EQ(debugWindowOpens + pictureListShows + variableListShows, 0);

    ctx().shell.TestPlayMode = true;
    Press({kF3});
    EXPECT_TRUE(ctx().DebugWindowOpen);
    Press({kF3});
    EXPECT_FALSE(ctx().DebugWindowOpen) << "a second F3 closes it";
    // Only one open: the second F3 closed the window without calling openDebugWindow.
    EXPECT_EQ(debugWindowOpens, 1);
    Press({kF7});
    Press({kF9});
    EXPECT_EQ(pictureListShows, 1);
    EXPECT_EQ(variableListShows, 1);
}

TEST_F(HotkeysTest, F12ReturnsToTheTitleAndAbortsTheTransferUnlessTurnedOff) {
    // Downloads are confined to the temp folder, so the partial file can be looked for there.
    ASSERT_TRUE(ConfineFilesToGameFolder(folder.WithSlash()));
    // The server's hold keeps the transfer running while the keys are pressed.
    TestHttpServer server({.body = std::string(50000, 'p'), .holdAfter = 20000});
    ASSERT_TRUE(
        StartDownload(server.Url("/big.bin"), "big.bin", false, 0, nullptr, false, "", false));
    ASSERT_TRUE(ctx().download.running);

    // F12_Reset 0 turns the key off: neither GameState nor the transfer changes.
    ctx().gameIni.F12_Reset = 0;
    Press({kF12});
    EXPECT_EQ(ctx().appState.GameState, 1);
    EXPECT_TRUE(ctx().download.running);

    ctx().gameIni.F12_Reset = 1;
    Press({kF12});
    EXPECT_EQ(ctx().appState.GameState, 0);
    EXPECT_EQ(ctx().appState.ResetCause, 1);
    EXPECT_TRUE(ctx().appState.SceneRefreshPending);
    EXPECT_FALSE(ctx().download.running) << "the transfer is aborted";
    // The aborted transfer leaves status -1 and no partial file behind.
    EXPECT_EQ(LastHttpStatus(), -1);
    EXPECT_FALSE(fs::exists(folder.Path() / "big.bin"));
}

TEST_F(HotkeysTest, AWindowsKeyResetsTheScaleOnceTheFullScreenWindowIsActiveAgain) {
    ctx().gameIni.WindowModeFlag = 0;
    frame.scale = 2.0;
    // In full screen with the window active, the Windows key only marks a reset as pending.
    device.keys.windowActive = true;
    Press({kLeftWindows});
    EXPECT_EQ(frame.TakeCalls(), "");
    EXPECT_TRUE(ctx().WindowsKeyPending);

    device.keys.windowActive = false;
    // A frame with no keys pressed lets the pending reset act, but only once the window is active.
    Press({});
    EXPECT_EQ(frame.TakeCalls(), "") << "not while the window is inactive";
    device.keys.windowActive = true;
    Press({});
    EXPECT_EQ(frame.TakeCalls(), "scale 1; ");
    EXPECT_FALSE(ctx().WindowsKeyPending);
}

TEST(ScreenshotFileNameTest, NamesTheFileByTheLocalTime) {
    platform::CalendarTime time;
    time.year = 2026;
    time.month = 12;
    time.day = 12;
    time.hour = 2;
    time.minute = 30;
    time.second = 59;
    EXPECT_EQ(ScreenshotFileName(time), "ScreenShot_2026_1212_02_30_59.png");
}

// Adds a real 64 x 48 window and game screen set as the main window, so the screenshot and
// main-window tests have real pixels and a real window to work on.
class ScreenshotTest : public HotkeysTest {
protected:
    void SetUp() override {
        HotkeysTest::SetUp();
        ChooseVideoDriverForTests();
        std::string error;
        window =
            platform::Window::Open({.title = "shot", .width = kWidth, .height = kHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kWidth, kHeight, error);
        ASSERT_TRUE(screen) << error;
        SetMainWindow(window.get(), screen.get());
        ctx().shell.ScreenWidth = kWidth;
        ctx().shell.ScreenHeight = kHeight;
        // A grey screen with a red box at (10, 5)-(30, 20).
        screen->ClearDrawTarget({40, 40, 40});
        screen->SetBlendMode(platform::BlendMode::None, 255);
        screen->DrawShapeBox(10, 5, 30, 20, {255, 0, 0}, true);
    }
    // The main window is cleared before the screen and window are destroyed, so ctx keeps no
    // pointer to them.
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        screen.reset();
        window.reset();
        HotkeysTest::TearDown();
    }

    // Lists every entry in the temp folder, which in these tests holds nothing but screenshots.
    std::vector<fs::path> Screenshots() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            found.push_back(entry.path());
        }
        return found;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

TEST_F(ScreenshotTest, SavesTheScreenAndWaitsForAFreshPressOfDecide) {
    // Taken with decide held: holding it on does not end the wait; releasing and pressing does.
    // Decide in samples 1..5; the key is set after each sample for the next.
    const bool decideInSample[] = {true, true, true, false, true};
    device.keys.SetKey(kDecideKeyZ, true);
    device.keys.SetKey(kPrintScreen, true);
    // PrintScreen is released after the first sample, so only one shot is taken.
    device.afterSample = [&](int sample) {
        device.keys.SetKey(kPrintScreen, false);
        if (sample < 5) {
            device.keys.SetKey(kDecideKeyZ, decideInSample[sample]);
        } else if (sample > 5) {
            ADD_FAILURE() << "the wait outlived its script";
            device.keys.SetKey(kDecideKeyZ, sample % 2 == 0);
        }
    };
    ctx().appState.InfoDisplayMode = 1;
    UpdateInput();
    HandleHotkeys();

    EXPECT_EQ(device.samples, 5);
    EXPECT_EQ(ctx().appState.InfoDisplayMode, -10);
    // During the wait the window title shows the catalog's message in the UI language.
    EXPECT_EQ(window->WindowTitle(),
              GetCatalogText(u"スクリーンショット撮影中です、しばらくお待ち下さい"));

    const std::vector<fs::path> files = Screenshots();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(name.starts_with("ScreenShot_") && name.ends_with(".png")) << name;
    const auto decoded = platform::DecodeImage(ReadBytes(files[0]));
    ASSERT_TRUE(decoded);
    // The PNG is saved without alpha, so decoded pixels come back with alpha 255.
    EXPECT_FALSE(decoded->hasAlpha);
    ASSERT_EQ(decoded->pixels.width, kWidth);
    ASSERT_EQ(decoded->pixels.height, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The box covers x 10..29 and y 5..19; the end coordinates 30 and 20 are excluded.
            const bool inBox = x >= 10 && x < 30 && y >= 5 && y < 20;
            const std::array<uint8_t, 4> expected = inBox ? std::array<uint8_t, 4>{255, 0, 0, 255}
                                                          : std::array<uint8_t, 4>{40, 40, 40, 255};
            ASSERT_EQ(decoded->pixels.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(ScreenshotTest, NoScreenshotWhenTurnedOffOrInactive) {
    ctx().gameIni.ScreenShotFlag = 0;
    Press({kPrintScreen});
    // An inactive window takes no shot, even with the flag turned back on.
    device.keys.windowActive = false;
    ctx().gameIni.ScreenShotFlag = 1;
    Press({kPrintScreen});
    EXPECT_TRUE(Screenshots().empty());
}

TEST_F(ScreenshotTest, F12DuringTheWaitReturnsToTheTitle) {
    device.afterSample = [&](int sample) {
        device.keys.SetKey(kPrintScreen, false);
        // F12 is held only in the sample after sample 2, in the middle of the wait.
        device.keys.SetKey(kF12, sample == 2);
        // Past 20 samples the test fails and toggles decide, so a stuck wait still ends.
        if (sample > 20) {
            ADD_FAILURE() << "the wait outlived its script";
            device.keys.SetKey(kDecideKeyZ, sample % 2 == 0);
        }
    };
    device.keys.SetKey(kPrintScreen, true);
    UpdateInput();
    HandleHotkeys();
    EXPECT_EQ(ctx().appState.GameState, 0);
    // The shot was saved before the wait began, so it remains after the return to the title.
    EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(ScreenshotTest, ClosingTheWindowDuringTheWaitEndsTheGame) {
    device.afterSample = [&](int sample) {
        device.keys.SetKey(kPrintScreen, false);
        if (sample == 2) {
            // A close request arrives in the middle of the wait.
            window->PostCloseRequest();
        }
        if (sample > 20) {
            ADD_FAILURE() << "the wait outlived its script";
            device.keys.SetKey(kDecideKeyZ, sample % 2 == 0);
        }
    };
    device.keys.SetKey(kPrintScreen, true);
    UpdateInput();
    HandleHotkeys();
    EXPECT_EQ(ctx().appState.GameState, -1);
    // Closing ends the game with GameState -1 and also sets CommandCount to 5000000.
    EXPECT_EQ(ctx().interpreterRun.CommandCount, 5000000);
}

// Without a frame of the test's own, the keys act on the main window itself.
using MainWindowKeysTest = ScreenshotTest;

TEST_F(MainWindowKeysTest, F4AndF11ResizeAndUnframeTheMainWindow) {
    ctx().windowFrame = nullptr;
    // The origin starts above the top edge; after F4 it must sit at the frame offset.
    window->MoveClientOrigin({20, -15});
    Press({kF4});
    EXPECT_EQ(window->ClientSize(), (platform::PixelSize{kWidth * 2, kHeight * 2}));
    EXPECT_EQ(window->ClientOrigin().y, window->FrameOffset().y) << "the caption is in view";
    Press({kF4});
    EXPECT_EQ(window->ClientSize(), (platform::PixelSize{kWidth * 3, kHeight * 3}));
    EXPECT_TRUE(window->IsBordered());
    // F11 is checked only when scale 3 has not already left the window maximised; from there it
    // maximises the window and drops its border.
    if (!window->IsMaximized()) {
        Press({kF11});
        EXPECT_FALSE(window->IsBordered()) << "the maximised window has no frame";
    }
}

} // namespace
