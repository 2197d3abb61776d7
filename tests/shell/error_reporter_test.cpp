/*
 * Exercises the error reporter. A report is written to Game_ErrorLog.txt in the executable folder,
 * stored in ErrorText, and added to the debug log with the run location, and the reporter then
 * waits for the player through the error wait hooks. ErrorReporterTest scripts that wait: each
 * poll the reporter makes calls NextPoll, which copies the next Poll into the input state, and
 * hotkey runs are counted. Further fixtures cover call-chain formatting of nested interpreters,
 * the layout of the band texts, and, with a real window and game screen, the painted band and how
 * the window's closing ends or skips the wait.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/temp_folder.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "platform/os/message_box.h"
#include "platform/video_environment.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/error_band.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One scripted input sample: what the player holds or has newly pressed.
struct Poll {
    // NextPoll copies each field into the matching InputState member on every poll.
    bool decideHeld = false;
    bool decideNew = false;
    bool mouseHeld = false;
    bool mouseNew = false;
    bool f11Held = false;
    bool f12Held = false;
};

constexpr Poll kIdle{};
constexpr Poll kDecideHeld{.decideHeld = true};
constexpr Poll kDecidePressed{.decideHeld = true, .decideNew = true};

class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().appState.GameState = 1;
        // Every poll of the wait goes through NextPoll, and every hotkey pass only raises
        // hotkeyRuns.
        SetErrorWaitHooks(
            {.updateInput = [this] { NextPoll(); }, .handleHotkeys = [this] { ++hotkeyRuns; }});
    }
    void TearDown() override {
        SetErrorWaitHooks({});
        SetMainWindow(nullptr, nullptr);
        // UiLanguage is set back to 1 because several tests switch it to 0.
        UiLanguage = 1;
    }

    // Plays the script; a wait that outlives it fails the test and is then ended by a press.
    void NextPoll() {
        ++polls;
        if (onPoll) {
            onPoll(polls);
        }
        Poll poll = kDecidePressed;
        if (polls <= static_cast<int>(script.size())) {
            poll = script[static_cast<size_t>(polls - 1)];
        } else {
            ADD_FAILURE() << "the wait outlived its script";
        }
        InputState& input = ctx().input;
        input.decideHeld = poll.decideHeld;
        input.decideNew = poll.decideNew;
        input.mouseLeftHeld = poll.mouseHeld;
        input.mouseLeftNew = poll.mouseNew;
        input.f11Held = poll.f11Held;
        input.f12Held = poll.f12Held;
    }

    std::string ErrorLog() { return ReadTextFile(folder.Path() / "Game_ErrorLog.txt"); }

    TempFolder folder;
    // By default the first poll is a new press, which ends a single report's wait at once.
    std::vector<Poll> script{kDecidePressed};
    std::function<void(int)> onPoll;
    int polls = 0;
    int hotkeyRuns = 0;
};

// Nothing is written, stored or waited for while GameState is 0 or −1, nor while it is 1 but a
// scene refresh is pending.
TEST_F(ErrorReporterTest, SilentWhileTheGameIsNotPlaying) {
    struct Case {
        int gameState;
        bool refreshPending;
    };
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{1, true}}) {
        ctx().appState.GameState = c.gameState;
        ctx().appState.SceneRefreshPending = c.refreshPending;
        ReportError(true, "message", "detail", "location");
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Game_ErrorLog.txt"));
        EXPECT_EQ(ctx().appState.ErrorText, "");
        EXPECT_EQ(ctx().DebugLogText, "");
        EXPECT_EQ(polls, 0);
    }
}

TEST_F(ErrorReporterTest, EachReportAddsFourCrLfEntriesToTheLog) {
    script = {kDecidePressed, kDecidePressed};
    ReportError(false, "first line\nsecond line", "", "here");
    ReportError(false, "again", "detail", "there");
    // A line feed in the message becomes CR LF. An empty detail still writes an empty line, and
    // each report ends with the dash line. ErrorText holds only the last report, joined with plain
    // line feeds.
    EXPECT_EQ(ErrorLog(), "first line\r\nsecond line\r\n"
                          "\r\n"
                          "here\r\n"
                          "--------------------\r\n"
                          "again\r\n"
                          "detail\r\n"
                          "there\r\n"
                          "--------------------\r\n");
    EXPECT_EQ(ctx().appState.ErrorText, "again\ndetail\nthere");
}

// The game folder is removed from the message and the location, but the detail keeps it.
TEST_F(ErrorReporterTest, StripsTheGameFolderFromTheTexts) {
    const std::string folderPath = folder.WithSlash();
    ReportError(false, "cannot read " + folderPath + "Data/a.png now",
                "see " + folderPath + "Data/a.png", folderPath + "Data/b.png");
    const std::string message = "cannot read Data/a.png now";
    const std::string detail = "see " + folderPath + "Data/a.png";
    const std::string location = "Data/b.png";
    EXPECT_EQ(ctx().appState.ErrorText, message + "\n" + detail + "\n" + location);
    EXPECT_EQ(ErrorLog(),
              message + "\r\n" + detail + "\r\n" + location + "\r\n--------------------\r\n");
}

TEST_F(ErrorReporterTest, DebugLogGetsTheReportAndTheRunLoopLocation) {
    script = std::vector<Poll>(3, kDecidePressed);
    ctx().currentLocation = {.MapEventId = 5, .CommonEventId = 12, .Line = 7};
    ReportError(false, "bad index", "value 3", "at line");
    // The location line gets the run-loop location appended after " -->".
    EXPECT_EQ(ctx().DebugLogText,
              "bad index\r\nvalue 3\r\nat line -->[MapEv 5/Common12/7line]\r\n");

    // Japanese: the catalog's texts, in the game's legacy code page (CP932 here).
    UiLanguage = 0;
    ctx().DebugLogText.clear();
    ctx().currentLocation = {.MapEventId = -1, .CommonEventId = 12, .Line = 7};
    ReportError(false, "m", "", "l");
    EXPECT_EQ(ctx().DebugLogText, "m\r\n\r\nl -->[\xBA\xD3\xDD"
                                  "12/7\x8D\x73]\r\n");

    ctx().DebugLogText.clear();
    ctx().currentLocation = {.MapEventId = -1, .CommonEventId = -1, .Line = 0};
    ReportError(false, "m", "", "l");
    EXPECT_EQ(ctx().DebugLogText, "m\r\n\r\nl -->[0\x8D\x73]\r\n");
}

// A held decide key or mouse button ends the wait on its 11th poll in a row. A release resets that
// count, so 5 held, 1 idle and 11 held make 17 polls. A new press ends it on that poll, and F12,
// or F11 with decide, ends it after one hotkey pass.
TEST_F(ErrorReporterTest, WaitEndsOnTheEleventhHeldPollOrANewPress) {
    struct Case {
        const char* name;
        std::vector<Poll> script;
        int polls;
        int hotkeyRuns;
    };
    std::vector<Poll> heldThenReleased(5, kDecideHeld);
    heldThenReleased.push_back(kIdle);
    heldThenReleased.insert(heldThenReleased.end(), 11, kDecideHeld);
    const Case cases[] = {
        {"decide held from before", std::vector<Poll>(11, kDecideHeld), 11, 0},
        {"mouse held", std::vector<Poll>(11, Poll{.mouseHeld = true}), 11, 0},
        {"new press", {kIdle, kDecidePressed}, 2, 0},
        {"new mouse press", {Poll{.mouseHeld = true, .mouseNew = true}}, 1, 0},
        {"release starts the count again", heldThenReleased, 17, 0},
        {"F12 held", {kIdle, Poll{.f12Held = true}}, 2, 1},
        {"F11 held with decide", {Poll{.decideHeld = true, .f11Held = true}}, 1, 1},
    };
    for (const Case& c : cases) {
        script = c.script;
        polls = 0;
        hotkeyRuns = 0;
        ReportError(false, "m", "d", "l");
        EXPECT_EQ(polls, c.polls) << c.name;
        EXPECT_EQ(hotkeyRuns, c.hotkeyRuns) << c.name;
        EXPECT_EQ(ctx().appState.GameState, 1) << c.name;
    }
}

// With empty hooks and no main window the report returns at once, yet the log and ErrorText are
// still written.
TEST_F(ErrorReporterTest, WithoutWindowOrScriptedInputNothingWaits) {
    SetErrorWaitHooks({});
    ReportError(false, "m", "d", "l");
    EXPECT_EQ(ctx().appState.ErrorText, "m\nd\nl");
    EXPECT_EQ(ErrorLog(), "m\r\nd\r\nl\r\n--------------------\r\n");
    EXPECT_EQ(ctx().appState.GameState, 1);
}

TEST_F(ErrorReporterTest, FormatEventLocationWithoutInterpreterUsesTheRunLoop) {
    UiLanguage = 0;
    ctx().currentLocation = {.MapEventId = 3, .CommonEventId = -1, .Line = 8};
    // With no current interpreter the run-loop location is used. The Japanese form names only the
    // event kind whose id is not −1, while the English form shows both ids and ends in a space.
    EXPECT_EQ(FormatEventLocation(), "処理地点:【マップEv 3 行 8 】");
    ctx().currentLocation = {.MapEventId = -1, .CommonEventId = 12, .Line = 0};
    EXPECT_EQ(FormatEventLocation(), "処理地点:【コモンEv 12 行 0 】");
    UiLanguage = 1;
    ctx().currentLocation = {.MapEventId = 3, .CommonEventId = 4, .Line = 8};
    EXPECT_EQ(FormatEventLocation(), "Process mark:[MapEv 3 CommonEv 4 Line 8] ");
}

// Builds a context with no parent and no children; CallChainTest links them up.
EventInterpreter MakeContext(int32_t line, int32_t mapEventId, int32_t commonEventId) {
    EventInterpreter context;
    context.Line = line;
    context.MapEventId = mapEventId;
    context.CommonEventId = commonEventId;
    return context;
}

// Map event 4 (line 10) called common event 7 (line 2), which called common event 9 (line 5).
class CallChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        root = MakeContext(10, 4, -1);
        root.Children.push_back(MakeContext(2, -1, 7));
        EventInterpreter& middle = root.Children.front();
        middle.Children.push_back(MakeContext(5, -1, 9));
        // Parent pointers are set only after the push_back calls, because growing a vector can
        // move its elements and leave earlier addresses dangling.
        middle.Parent = &root;
        middle.Children.front().Parent = &middle;
    }
    void TearDown() override { UiLanguage = 1; }

    EventInterpreter& Innermost() { return root.Children.front().Children.front(); }

    EventInterpreter root;
};

// Every context except the innermost is shown one line earlier than stored (10 becomes 9, 2
// becomes 1). Upward lists start from the innermost and join with " <- " and CR LF; downward lists
// start from the outermost and join with " -> ". Starting at the root gives the same downward
// chain. A context with both ids prints both, a null pointer gives "".
TEST_F(CallChainTest, ChainsUpwardAndDownward) {
    EXPECT_EQ(FormatCallChain(&Innermost(), true),
              "Common9 line5 <- \r\nCommon7 line1 <- \r\nEv4  line9");
    // The blank after a map event's id and the one before "line" both stand.
    const std::string downward = "Ev4  line9 -> \r\nCommon7 line1 -> \r\nCommon9 line5";
    EXPECT_EQ(FormatCallChain(&Innermost(), false), downward);
    EXPECT_EQ(FormatCallChain(&root, false), downward);
    EXPECT_EQ(FormatCallChain(nullptr, true), "");
    EXPECT_EQ(FormatCallChain(nullptr, false), "");

    const EventInterpreter both = MakeContext(2, 3, 5);
    EXPECT_EQ(FormatCallChain(&both, true), "Ev3 Common5 line2");
    EXPECT_EQ(FormatCallChain(&both, false), "Ev3 Common5 line2");
}

TEST_F(CallChainTest, LocationOfTheCurrentContextNamesItsCallers) {
    UiLanguage = 0;
    ctx().interpreterRun.CurrentInterpreter = &Innermost();
    // The location names the innermost context and lists its callers on one line after "<=[".
    EXPECT_EQ(FormatEventLocation(),
              "処理地点:【コモンEv 9 行 5 】       <=[ Common7 line1 <- Ev4  line9 ]");
    // An outermost context has no chain; the run loop's location is not used.
    ctx().currentLocation = {.MapEventId = 1, .CommonEventId = 1, .Line = 1};
    ctx().interpreterRun.CurrentInterpreter = &root;
    EXPECT_EQ(FormatEventLocation(), "処理地点:【マップEv 4 行 10 】");
}

// A text is cut when its width reaches the screen width. "0123456789A" is 110 pixels, so it splits
// at 11 ÷ 2 = 5 bytes into "01234" and "56789A", 10 pixels apart. Exactly 100 pixels also splits.
// The message starts at y 200, the detail at 234 and the location at 260, even when the detail is
// empty.
TEST(ErrorBandLayoutTest, CutsWideTextsInHalfByBytes) {
    // Ten pixels a byte on a 100-pixel screen.
    const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
    const std::string location(40, 'L');
    const auto lines = LayoutErrorBandTexts("123456789", "0123456789A", location, 100, measure);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "123456789");
    EXPECT_EQ(lines[0].y, 200);
    EXPECT_EQ(lines[1].text, "01234");
    EXPECT_EQ(lines[1].y, 234);
    EXPECT_EQ(lines[2].text, "56789A");
    EXPECT_EQ(lines[2].y, 244);
    EXPECT_EQ(lines[3].text, location); // never cut
    EXPECT_EQ(lines[3].y, 260);

    const auto exact = LayoutErrorBandTexts("0123456789", "", "", 100, measure);
    ASSERT_EQ(exact.size(), 4u);
    EXPECT_EQ(exact[0].text, "01234");
    EXPECT_EQ(exact[0].y, 200);
    EXPECT_EQ(exact[1].text, "56789");
    EXPECT_EQ(exact[1].y, 210);
    EXPECT_EQ(exact[2].y, 234);
    EXPECT_EQ(exact[3].y, 260);
}

TEST_F(ErrorReporterTest, FirstFailedOpenMakesTheLogAnew) {
    // A folder in the log's place cannot be opened as a file; it is removed and the log made.
    std::filesystem::create_directory(folder.Path() / "Game_ErrorLog.txt");
    // The false result reports that the first open failed, although the entry still ends up in the
    // newly made log.
    EXPECT_FALSE(AppendErrorLog("entry"));
    EXPECT_EQ(ErrorLog(), "entry\r\n");
    EXPECT_TRUE(AppendErrorLog("next"));
    EXPECT_EQ(ErrorLog(), "entry\r\nnext\r\n");
}

// The reporter with the main window and a 640 x 480 game screen.
class ErrorReporterWindowTest : public ErrorReporterTest {
protected:
    void SetUp() override {
        ErrorReporterTest::SetUp();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "errors"}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, 640, 480, error);
        ASSERT_TRUE(screen) << error;
        SetMainWindow(window.get(), screen.get());
        // The clear colour lets untouched pixels be told from the band.
        screen->ClearDrawTarget({200, 100, 50});
    }
    void TearDown() override {
        // The base TearDown clears the main window before the screen and window are destroyed.
        ErrorReporterTest::TearDown();
        screen.reset();
        window.reset();
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

TEST_F(ErrorReporterWindowTest, PaintsTheBandOverTheScreen) {
    ctx().activeGameState.message.TextSize = 18;
    platform::DefaultFontSettings font;
    onPoll = [&font](int) { font = platform::GetDefaultFontSettings(); };
    ReportError(false, "message", "detail", "location");
    const auto pixels = screen->ReadPixels();
    // (0, 50, 0) at 240/255 over (200, 100, 50).
    const std::array<uint8_t, 4> band{12, 53, 3, 255};
    const std::array<uint8_t, 4> background{200, 100, 50, 255};
    // The band fills every column of rows 192 to 287 inclusive; rows 191 and 288 keep the
    // background.
    for (auto [x, y] : {std::pair{0, 192}, {639, 192}, {320, 240}, {0, 287}, {639, 287}}) {
        EXPECT_EQ(pixels.At(x, y), band) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, 191}, {639, 191}, {0, 288}, {320, 479}}) {
        EXPECT_EQ(pixels.At(x, y), background) << x << "," << y;
    }
    // The message in white from x = 10 in the band's first row, as wide as the font measures it.
    EXPECT_EQ(platform::GetDefaultFontSettings().size, 18);
    platform::SetDefaultFontSize(11);
    const int width = platform::MeasureTextDefaultFont("message");
    EXPECT_GT(width, 30);
    int lit = 0;
    for (int y = 200; y < 200 + 11 + 3; ++y) {
        for (int x = 0; x < 640; ++x) {
            // A pixel counts as text when its red is more than 60 above the band's.
            if (pixels.At(x, y)[0] > band[0] + 60) {
                EXPECT_GE(x, 10) << y;
                EXPECT_LT(x, 10 + width) << y;
                ++lit;
            }
        }
    }
    EXPECT_GT(lit, 40);
    // The band's font while the report waits; afterwards the message font size again.
    EXPECT_EQ(font.face, "MS Gothic");
    EXPECT_EQ(font.size, 11);
    EXPECT_EQ(font.type, 2);
    EXPECT_EQ(font.thickness, 5);
}

TEST_F(ErrorReporterWindowTest, ClosingTheWindowDuringTheWaitQuits) {
    script = std::vector<Poll>(3, kDecideHeld);
    // The close request is posted during the third poll; the wait must stop there, quit the game
    // and set the command count checked below.
    onPoll = [this](int poll) {
        if (poll == 3) {
            window->PostCloseRequest();
        }
    };
    ReportError(false, "m", "d", "l");
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(ctx().appState.GameState, -1);
    EXPECT_EQ(ctx().interpreterRun.CommandCount, 5000000);
}

// Test programs run headless (their boxes go to standard error): with a window but no scripted
// input, nobody could answer the report, so it is written out and the game goes on.
TEST_F(ErrorReporterWindowTest, AHeadlessRunWritesTheReportOutAndGoesOn) {
    ASSERT_TRUE(platform::MessageBoxesGoToStandardError());
    SetErrorWaitHooks({});
    // Should the report wait after all, the window is closed after a while: the test then fails
    // instead of hanging.
    std::atomic<bool> reported{false};
    std::thread guard([this, &reported] {
        for (int i = 0; i < 500 && !reported; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!reported) {
            window->PostCloseRequest();
        }
    });
    ::testing::internal::CaptureStderr();
    ReportError(false, "message", "detail", "location");
    const std::string written = ::testing::internal::GetCapturedStderr();
    reported = true;
    guard.join();
    EXPECT_EQ(ctx().appState.GameState, 1) << "the report waited until the window closed";
    EXPECT_NE(written.find("message\ndetail\nlocation"), std::string::npos) << written;
    EXPECT_EQ(ctx().appState.ErrorText, "message\ndetail\nlocation");
}

// The close request is already processed before the report, so the log is written, but there is no
// poll, no ErrorText and no band: the pixel at (0, 200) keeps the background.
TEST_F(ErrorReporterWindowTest, AWindowAlreadyClosingGetsTheLogButNoBand) {
    window->PostCloseRequest();
    window->ProcessWindowMessages();
    ReportError(false, "m", "d", "l");
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(ctx().appState.GameState, -1);
    EXPECT_EQ(ctx().interpreterRun.CommandCount, 5000000);
    EXPECT_EQ(ErrorLog(), "m\r\nd\r\nl\r\n--------------------\r\n");
    EXPECT_EQ(ctx().appState.ErrorText, "");
    EXPECT_EQ(screen->ReadPixels().At(0, 200), (std::array<uint8_t, 4>{200, 100, 50, 255}));
}

} // namespace
