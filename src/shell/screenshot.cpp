/*
 * Takes a screenshot in a fixed order. The window title announces the capture, then the game
 * screen is read back and written as a PNG in the game folder. Then a dark band with a notice and
 * the file name is drawn and presented. Finally a polling loop waits until the player goes on or
 * the window closes. The pixels are read before the notice is drawn, so the notice is not part of
 * the file.
 */
#include "shell/screenshot.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/window/default_font.h"
#include "platform/os/files.h"
#include "platform/input/input.h"
#include "platform/image/png_encoder.h"
#include "platform/window/screen.h"
#include "platform/os/timers.h"
#include "shell/error_reporter.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kPrintScreenKey = 183;
constexpr int kNoticeFontSize = 12;
constexpr int kNoticeBandAlpha = 180;
constexpr int kWaitPollMilliseconds = 16;

// The title is also kept in the shell state, so a window opened later starts with it.
void SetScreenshotTitle(const std::string& title) {
    shellState().windowTitle = title;
    if (platform::Window* window = MainWindow()) {
        window->SetWindowTitle(title);
    }
}

void SaveScreenshotFile(const std::string& path) {
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    // An empty encoding writes nothing, and no error is reported.
    const std::vector<uint8_t> png = platform::EncodePng(screen->ReadPixels());
    if (!png.empty()) {
        platform::WriteFileAtomically(path, png);
    }
}

// Text offset for small tiles, which place the screen's middle differently.
int NoticeOffset(const ShellGlobals& shell) {
    if (shell.TileSize == 16 && shell.WindowScale == 1) {
        return -10;
    }
    if (shell.TileSize == 16 && shell.WindowScale == 2) {
        return -20;
    }
    return 0;
}

void DrawCentredText(platform::GameScreen& screen, int centreX, int y, const std::string& text) {
    const int width = platform::MeasureTextDefaultFont(text);
    platform::DrawTextDefaultFont(screen, centreX - width / 2, y, text, {255, 255, 255});
}

void ShowScreenshotNotice(const std::string& fileName) {
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    const ShellGlobals& shell = shellState().shell;
    // Example: ScreenWidth 640, ScreenHeight 480 and WindowScale 2 give w 320, h 240 and centreX
    // 320.
    const int scale = std::max(shell.WindowScale, 1);
    const int h = shell.ScreenHeight / scale;
    const int w = shell.ScreenWidth / scale;
    screen->SetBlendMode(platform::BlendMode::Alpha, kNoticeBandAlpha);
    screen->DrawShapeBox(0, static_cast<int>(h * 0.4 * scale), w * scale,
                         static_cast<int>(h * 0.6 * scale), {0, 0, 0}, true);
    screen->SetBlendMode(platform::BlendMode::None, 255);

    // The previous default font size is restored after the two lines, so later text keeps its
    // size.
    const int savedSize = platform::GetDefaultFontSettings().size;
    platform::SetDefaultFontSize(kNoticeFontSize);
    const int d = NoticeOffset(shell);
    const int centreX = (w / 2) * scale;
    // Continuing the example, the two lines start at y = int(240 / 2.1) * 2 = 228 and int(240 /
    // 1.9) * 2 = 252. With 16-pixel tiles, each starts 20 higher.
    DrawCentredText(*screen, centreX, d + static_cast<int>(h / 2.1) * scale,
                    GetCatalogText(u"スクリーンショットを撮影しました"));
    DrawCentredText(*screen, centreX, d + static_cast<int>(h / 1.9) * scale, fileName);
    platform::SetDefaultFontSize(savedSize);
    // Presented at once, because the wait loop below does not draw.
    screen->PresentScreen();
}

// The second of two passes counts: the first may only have delivered what the wait left queued.
bool ScreenshotWindowClosing() {
    platform::Window* window = MainWindow();
    if (window == nullptr) {
        return false;
    }
    window->ProcessWindowMessages();
    return window->ProcessWindowMessages();
}

void WaitAfterScreenshot() {
    // A close request that arrived during saving ends the run before any input is read.
    if (ScreenshotWindowClosing()) {
        StopForQuit();
        return;
    }
    while (true) {
        UpdateInput();
        ShellState& state = shellState();
        const InputState& input = state.input;
        if (input.f12Held || input.f11Held) {
            HandleHotkeys();
            return;
        }
        if (input.decideNew || input.escapeNew || input.mouseLeftNew || input.mouseRightNew) {
            state.appState.InfoDisplayMode = state.shell.TestPlayMode ? -11 : -10;
            return;
        }
        // Polls about every 16 ms, then checks the window again, so closing it is noticed while
        // the player has not yet gone on.
        platform::WaitMilliseconds(kWaitPollMilliseconds);
        if (ScreenshotWindowClosing()) {
            StopForQuit();
            return;
        }
    }
}

} // namespace

std::string ScreenshotFileName(const platform::CalendarTime& time) {
    char name[96];
    // The name is the year, then month and day as two digits each, then hour, minute and second as
    // two-digit groups joined by underscores. 96 bytes hold even the widest int values.
    std::snprintf(name, sizeof name, "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", time.year,
                  time.month, time.day, time.hour, time.minute, time.second);
    return name;
}

bool WindowIsActive() {
    platform::InputDevice* device = shellState().inputDevice;
    // The installed test device answers when there is one, otherwise the system device.
    return (device != nullptr ? *device : platform::SystemInputDevice()).IsWindowActive();
}

bool ScreenshotAsked() {
    const ShellState& state = shellState();
    if (state.gameIni.ScreenShotFlag == 0 || !WindowIsActive()) {
        return false;
    }
    const InputState& input = state.input;
    // Print Screen counts only when both its key table entry and its permission are non-zero.
    const bool printScreenDown =
        input.rawKeyTable[kPrintScreenKey] != 0 && input.keyPermissions[kPrintScreenKey] != 0;
    return input.screenshotKeyHeld != 0 || printScreenDown;
}

void TakeScreenshot() {
    SetScreenshotTitle(GetCatalogText(u"スクリーンショット撮影中です、しばらくお待ち下さい"));
    const std::string fileName = ScreenshotFileName(
        platform::BreakDownCalendarTime(platform::CurrentCalendarSeconds(), false));
    SaveScreenshotFile(shellState().shell.ExecutableFolder + fileName);
    ShowScreenshotNotice(fileName);
    WaitAfterScreenshot();
}
