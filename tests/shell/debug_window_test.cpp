// The test-play debug window: a second window beside the game window that shows the end of the
// debug log, and its button that saves the log to DebugLog.txt and opens it.

#include "app/context.h"
#include "app/test_play/debug_log_save.h"
#include "data/temp_folder.h"
#include "platform/video_environment.h"
#include "platform/window/log_window.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/debug_window.h"
#include "shell/error_reporter.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using platform::PixelPoint;
using platform::ScreenRect;

// SetUp installs RecordOpenedFile as the debug-log opener, so every path the window asks to open
// is appended here for the button test to check.
std::vector<std::string> openedFiles;

void RecordOpenedFile(const std::string& path) {
    openedFiles.push_back(path);
}

// The window goes 2 pixels right of the game's right edge, at the game's top, but no further right
// than 200 pixels before the monitor's right edge. For example, 1250 + 2 = 1252 is capped to 1280
// − 200 = 1080, and on a monitor ending at 0 the cap gives −200. An empty monitor rectangle
// applies no cap: 700 gives 702.
TEST(DebugWindowPlaceTest, BesideTheGameButNeverMoreThan200PixelsPastTheMonitorsRightEdge) {
    struct Case {
        const char* name;
        int mainRight, mainTop;
        ScreenRect monitor;
        PixelPoint place;
    };
    const Case cases[] = {
        {"room beside the game", 700, 40, {0, 0, 1280, 1024}, {702, 40}},
        {"the game at the right edge", 1250, 10, {0, 0, 1280, 1024}, {1080, 10}},
        {"exactly at the limit", 1078, 0, {0, 0, 1280, 1024}, {1080, 0}},
        {"a second monitor", 2500, 30, {1280, 0, 2560, 1024}, {2360, 30}},
        {"a game on the first monitor, the debug monitor left of it",
         900,
         5,
         {-1280, 0, 0, 1024},
         {-200, 5}},
        {"a monitor the desktop did not describe", 700, 40, {}, {702, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebugWindowPlace(c.mainRight, c.mainTop, c.monitor), c.place) << c.name;
    }
}

// 100-byte lines are appended until the log passes MaxDebugLogBytes by ten lines. The log stays
// between half and all of that limit. Its length remains a multiple of 100, so trimming removes
// whole lines from the front. A plain TEST has no fixture, so the context is reset at the end by
// hand.
TEST(DebugLogTextTest, AppendingKeepsTheLogBoundedAndCutsAtALineStart) {
    ResetContext();
    const std::string line = std::string(99, 'x') + "\n";
    for (size_t i = 0; i < MaxDebugLogBytes / line.size() + 10; ++i) {
        AppendDebugLogText(line);
    }
    const std::string& log = ctx().DebugLogText;
    EXPECT_LE(log.size(), MaxDebugLogBytes);
    EXPECT_GE(log.size(), MaxDebugLogBytes / 2);
    EXPECT_EQ(log.size() % line.size(), 0u) << "only whole lines were dropped";
    EXPECT_TRUE(ctx().DebugLogChanged);
    ResetContext();
}

TEST(LogWindowLayoutTest, DialogUnitsBecomePixelsOfA6By13Font) {
    const platform::LogWindowLayout l = platform::LayOutLogWindow();
    // 132 x 295 units; the view 132 x 270 at the top; the hint 94 x 17 at (0, 273); the button
    // 37 x 18 at (94, 274): x × 6 ÷ 4 and y × 13 ÷ 8, rounded.
    EXPECT_EQ(l.client, (platform::PixelSize{198, 479}));
    // Sizes are converted separately from positions. The hint's bottom is 444 + round(17 × 13 ÷ 8
    // = 27.625) = 472, not round(290 × 13 ÷ 8) = 471. Likewise the button's right is 141 +
    // round(37 × 1.5 = 55.5) = 197.
    EXPECT_EQ(l.view, (platform::ClientRect{0, 0, 198, 439}));
    EXPECT_EQ(l.hint, (platform::ClientRect{0, 444, 141, 472}));
    EXPECT_EQ(l.button, (platform::ClientRect{141, 445, 197, 474}));
    // The text area ends exactly where the vertical and horizontal scroll bars begin.
    EXPECT_EQ(l.text.right, l.verticalBar.left);
    EXPECT_EQ(l.text.bottom, l.horizontalBar.top);
}

// Each test gets a 320 × 240 game window with its client origin at (100, 60), registered as the
// main window with no game screen. The executable folder is a temporary folder, so DebugLog.txt is
// written there, and test-play mode is on with the game playing.
class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "game", .width = 320, .height = 240}, error);
        ASSERT_TRUE(window) << error;
        window->MoveClientOrigin({100, 60});
        SetMainWindow(window.get(), nullptr);
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().shell.TestPlayMode = true;
        ctx().appState.GameState = 1;
        // A report waits for the player: here the decide key is always pressed.
        SetErrorWaitHooks(
            {.updateInput = [] { ctx().input.decideNew = 1; }, .handleHotkeys = [] {}});
        openedFiles.clear();
        SetDebugLogOpener(&RecordOpenedFile);
    }
    void TearDown() override {
        // The debug window is closed before the main window is cleared and destroyed.
        CloseDebugWindow();
        SetDebugLogOpener(nullptr);
        SetErrorWaitHooks({});
        SetMainWindow(nullptr, nullptr);
        window.reset();
        ResetContext();
    }

    // The failure is thrown rather than asserted, because gtest's ASSERT macros can only be used
    // in functions returning void.
    static platform::LogWindow& Open() {
        OpenDebugWindow({0, 0, 1280, 1024});
        platform::LogWindow* shown = DebugWindow();
        if (shown == nullptr) {
            throw std::runtime_error("the debug window did not open");
        }
        return *shown;
    }

    // The window's pixels in a client rectangle, as a count of those darker than grey.
    static int DarkPixels(const platform::RgbaImage& image, const platform::ClientRect& r) {
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const auto p = image.At(x, y);
                dark += p[0] < 128 && p[1] < 128 && p[2] < 128 ? 1 : 0;
            }
        }
        return dark;
    }

    // The file is read in binary mode so that CR LF pairs arrive exactly as written.
    std::string SavedLog() const {
        std::ifstream in(folder.Path() / "DebugLog.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder folder;
    std::unique_ptr<platform::Window> window;
};

TEST_F(DebugWindowTest, OpensBesideTheGameWithAnEmptyLogAndTheGameKeepsTheFocus) {
    ctx().DebugLogText = "from before";
    platform::LogWindow& debug = Open();
    EXPECT_TRUE(ctx().DebugWindowOpen);
    EXPECT_TRUE(ctx().DebugLogText.empty()) << "opening clears the log";
    EXPECT_TRUE(ctx().DebugLogChanged);
    const PixelPoint origin = window->ClientOrigin();
    const PixelPoint frame = window->FrameOffset();
    // x is the right edge of the game's frame plus 2, capped 200 pixels before the 1280-wide
    // monitor's right edge. y is the top of the game's frame.
    const PixelPoint expected{std::min(origin.x + 320 + frame.x + 2, 1280 - 200),
                              origin.y - frame.y};
    EXPECT_EQ(debug.FramePosition(), expected);
    // A refresh shows the changed log and clears DebugLogChanged.
    RefreshDebugWindow();
    EXPECT_FALSE(ctx().DebugLogChanged);
}

// The debug window is drawn without OpenGL: the game's context stays current and draws on.
TEST_F(DebugWindowTest, TheGameKeepsDrawingWhileTheWindowIsOpen) {
    std::string error;
    std::unique_ptr<platform::GameScreen> screen =
        platform::GameScreen::Create(*window, 320, 240, error);
    ASSERT_TRUE(screen) << error;
    Open();
    AppendDebugLogText("a line\r\n");
    RefreshDebugWindow();
    screen->ClearDrawTarget({10, 20, 30});
    screen->SetBlendMode(platform::BlendMode::None, 255);
    screen->DrawShapeBox(4, 6, 20, 16, {250, 0, 0}, true);
    const platform::RgbaImage shown = screen->ReadPixels();
    // (10, 10) lies inside the drawn box and (30, 30) outside it, so both the box colour and the
    // clear colour must have reached the game's screen.
    ASSERT_EQ(shown.width, 320);
    EXPECT_EQ(shown.At(10, 10), (std::array<uint8_t, 4>{250, 0, 0, 255}));
    EXPECT_EQ(shown.At(30, 30), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    CloseDebugWindow();
}

// The 300 lines amount to several thousand bytes. The window keeps only the last 2000 and splits
// them at CR LF, so the first entry may be a cut line, and "the last line", which has no CR LF, is
// the final entry. The first visible line is count − visible, which puts the last line in the
// bottom row.
TEST_F(DebugWindowTest, ShowsTheLast2000BytesScrolledToTheLastLine) {
    platform::LogWindow& debug = Open();
    std::string log;
    for (int i = 0; i < 300; ++i) {
        log += "line " + std::to_string(i) + " of the log\r\n";
    }
    AppendDebugLogText(log);
    AppendDebugLogText("the last line");
    RefreshDebugWindow();
    EXPECT_FALSE(ctx().DebugLogChanged);

    const std::string& whole = ctx().DebugLogText;
    const std::string tail = whole.substr(whole.size() - 2000);
    std::vector<std::string> expected;
    for (size_t start = 0;;) {
        const size_t end = tail.find("\r\n", start);
        // For the final piece the length is npos, which makes substr take the rest of the tail.
        expected.push_back(tail.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    ASSERT_EQ(debug.Lines(), expected);
    const int visible = debug.VisibleLineCount();
    EXPECT_EQ(debug.FirstVisibleLine(), static_cast<int>(expected.size()) - visible);

    // Drawn: the last line stands in the last row of the text; the vertical thumb touches the
    // down arrow and leaves the track above it free.
    const platform::LogWindowLayout l = platform::LayOutLogWindow();
    const platform::RgbaImage& shown = debug.Pixels();
    ASSERT_EQ(shown.width, l.client.width);
    // Rows begin one pixel below the top of the text area and are LogWindowLineHeight apart.
    const int lastRowTop = l.text.top + 1 + (visible - 1) * platform::LogWindowLineHeight;
    EXPECT_GT(DarkPixels(shown, {l.text.left, lastRowTop, l.text.right,
                                 lastRowTop + platform::LogWindowLineHeight}),
              0);
    EXPECT_EQ(DarkPixels(shown, {l.text.left, lastRowTop + platform::LogWindowLineHeight,
                                 l.text.right, l.text.bottom}),
              0);
    const int barX = (l.verticalBar.left + l.verticalBar.right) / 2;
    // The arrow buttons are 17 pixels tall. The pixel just above the down arrow must be thumb grey
    // (192), and the pixel just below the up arrow must be track (232).
    const int downArrowTop = l.verticalBar.bottom - 17;
    EXPECT_EQ(shown.At(barX, downArrowTop - 1), (std::array<uint8_t, 4>{192, 192, 192, 255}));
    EXPECT_EQ(shown.At(barX, l.verticalBar.top + 17), (std::array<uint8_t, 4>{232, 232, 232, 255}));
    EXPECT_EQ(shown.At(l.text.left + 1, l.text.top + 1),
              (std::array<uint8_t, 4>{255, 255, 255, 255}))
        << "a light text area";
}

TEST_F(DebugWindowTest, TheHorizontalScrollPositionOutlivesARefresh) {
    platform::LogWindow& debug = Open();
    AppendDebugLogText(std::string(300, 'w') + "\r\nshort\r\n");
    RefreshDebugWindow();
    // Scrolling by 10 characters moves the view by 10 × LogWindowCharacterWidth pixels. A refresh
    // with more text must keep that offset.
    debug.ScrollBy(10, 0);
    ASSERT_EQ(debug.HorizontalScroll(), 10 * platform::LogWindowCharacterWidth);
    AppendDebugLogText("more\r\n");
    RefreshDebugWindow();
    EXPECT_EQ(debug.HorizontalScroll(), 10 * platform::LogWindowCharacterWidth);
}

TEST_F(DebugWindowTest, TheButtonSavesTheLogWithCrLfLinesOpensItAndReportsIt) {
    platform::LogWindow& debug = Open();
    // A backslash block of compiled text, a lone line feed and CR LF lines.
    AppendDebugLogText("first \x01\x02\x01 line\r\nsecond\nthird\r\n");
    const std::string before = ctx().DebugLogText;
    const platform::LogWindowLayout l = platform::LayOutLogWindow();
    // The click is posted to the debug window but handled when the game window's message loop runs
    // on the next line.
    debug.PostClick({(l.button.left + l.button.right) / 2, (l.button.top + l.button.bottom) / 2});
    window->ProcessWindowMessages();

    // The block is saved as a single backslash, and the lone line feed becomes CR LF.
    EXPECT_EQ(SavedLog(), "first \\ line\r\nsecond\r\nthird\r\n");
    ASSERT_EQ(openedFiles.size(), 1u);
    EXPECT_EQ(openedFiles[0], (folder.Path() / "DebugLog.txt").string());
    EXPECT_NE(ctx().DebugLogText.find("Saved the contents of the debug window to DebugLog.txt"),
              std::string::npos)
        << "the report joins the log";
    // A position of 0 means the log still begins with its contents from before the click; the
    // report was appended after them.
    EXPECT_EQ(ctx().DebugLogText.rfind(before, 0), 0u);

    // A click beside the button saves nothing.
    openedFiles.clear();
    debug.PostClick({l.button.left - 5, (l.button.top + l.button.bottom) / 2});
    window->ProcessWindowMessages();
    EXPECT_TRUE(openedFiles.empty());
}

// DebugLog.txt is a symbolic link to another file. The save must replace the link with a regular
// file and leave the other file's "keep" untouched.
TEST_F(DebugWindowTest, APlantedSymlinkIsReplacedNotFollowed) {
    const fs::path target = folder.Path() / "elsewhere.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, folder.Path() / "DebugLog.txt");
    Open();
    AppendDebugLogText("log\r\n");
    SaveDebugLog();
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "DebugLog.txt"));
    EXPECT_EQ(SavedLog().rfind("log\r\n", 0), 0u);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(DebugWindowTest, TheCloseBoxClosesItAndF3ReopensItWithAnEmptyLog) {
    platform::LogWindow& debug = Open();
    AppendDebugLogText("kept after closing\r\n");
    debug.PostCloseRequest();
    // A false result from the game window's message loop means the game goes on; closing the debug
    // window does not end it.
    EXPECT_FALSE(window->ProcessWindowMessages()) << "the game goes on";
    EXPECT_EQ(DebugWindow(), nullptr);
    EXPECT_FALSE(ctx().DebugWindowOpen);
    // Closing leaves the log alone; only reopening clears it.
    EXPECT_EQ(ctx().DebugLogText, "kept after closing\r\n");

    ctx().input = InputState();
    ctx().input.f3New = 1;
    HandleHotkeys();
    ASSERT_NE(DebugWindow(), nullptr);
    EXPECT_TRUE(ctx().DebugWindowOpen);
    EXPECT_TRUE(ctx().DebugLogText.empty());
    RefreshDebugWindow();
    EXPECT_EQ(DebugWindow()->Lines(), std::vector<std::string>{""});

    HandleHotkeys();
    EXPECT_EQ(DebugWindow(), nullptr) << "F3 again closes it";
}

// Invalid bytes, an embedded zero and a 100000-byte line without a break must not stop display or
// saving. The window shows the last 2000 bytes, all 'L', as one line. A huge scroll is still drawn
// and leaves a positive horizontal offset.
TEST_F(DebugWindowTest, AnyBytesAndVeryLongLinesAreShownAndSaved) {
    platform::LogWindow& debug = Open();
    ctx().TextCodeIndex = 1;
    std::string bytes = "bad \x82\xFF\x81 bytes\r\nzero ";
    bytes += '\0';
    bytes += " inside\r\n";
    AppendDebugLogText(bytes);
    AppendDebugLogText(std::string(100000, 'L'));
    RefreshDebugWindow();
    ASSERT_EQ(debug.Lines().size(), 1u) << "only the long line's end is shown";
    EXPECT_EQ(debug.Lines()[0], std::string(2000, 'L'));
    debug.ScrollBy(1000000, 0);
    debug.Redraw();
    EXPECT_GT(debug.HorizontalScroll(), 0);

    ctx().DebugLogText = bytes;
    RefreshDebugWindow();
    EXPECT_GE(debug.Lines().size(), 2u);
    SaveDebugLog();
    // The literal ends at its own terminating zero, so the check covers the bytes before the zero
    // in the log.
    EXPECT_EQ(SavedLog().rfind("bad \x82\xFF\x81 bytes\r\nzero ", 0), 0u);
}

} // namespace
