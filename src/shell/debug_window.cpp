#include "shell/debug_window.h"

#include "platform/window/log_window.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "shell/upcalls.h"

#include <algorithm>

namespace {

// Not a static object: its destructor would call the window system after it has ended at exit.
platform::LogWindow* openWindow = nullptr;

// The gap between the game window and the debug window, and the part of the debug window that
// stays on the monitor however far right the game window stands.
constexpr int kGapToMainWindow = 2;
constexpr int kShownOnMonitor = 200;
// Scrolling by this many lines always reaches the last one.
constexpr int kToTheLastLine = 65535;

void DestroyDebugWindow() {
    shellState().DebugWindowOpen = false;
    delete openWindow;
    openWindow = nullptr;
}

void PressSaveButton() {
    // The game must not pause for the opened file's program taking the focus meanwhile.
    const bool runWhileInactive = platform::RunsWhileInactive();
    platform::SetRunWhileInactive(true);
    SaveDebugLogFile();
    platform::SetRunWhileInactive(runWhileInactive);
    if (platform::Window* main = MainWindow()) {
        main->TakeFocus();
    }
}

// Where the main window's frame ends on the right and begins at the top.
platform::PixelPoint MainFrameCorner(const platform::Window& main) {
    const platform::PixelPoint origin = main.ClientOrigin();
    const platform::PixelPoint frame = main.FrameOffset();
    const platform::PixelSize size = main.ClientSize();
    return {origin.x + size.width + frame.x, origin.y - frame.y};
}

} // namespace

void AppendDebugLogText(std::string_view bytes) {
    ShellState& state = shellState();
    std::string& log = state.DebugLogText;
    log.append(bytes);
    if (log.size() > MaxDebugLogBytes) {
        // Drop whole lines from the front, down to three quarters, so the cut is not paid for at
        // every line.
        size_t cut = log.size() - MaxDebugLogBytes / 4 * 3;
        const size_t lineEnd = log.find('\n', cut);
        cut = lineEnd != std::string::npos ? lineEnd + 1 : cut;
        log.erase(0, cut);
    }
    state.DebugLogChanged = true;
}

platform::PixelPoint DebugWindowPlace(int mainFrameRight, int mainFrameTop,
                                      const platform::ScreenRect& monitor) {
    const int x = mainFrameRight + kGapToMainWindow;
    // A monitor the desktop did not describe cannot hold the window back.
    if (monitor.right <= monitor.left) {
        return {x, mainFrameTop};
    }
    return {std::min(x, monitor.right - kShownOnMonitor), mainFrameTop};
}

void OpenDebugWindow(const platform::ScreenRect& monitor) {
    platform::Window* main = MainWindow();
    if (main == nullptr) {
        return;
    }
    DestroyDebugWindow();
    platform::LogWindowSettings settings;
    // The window's own texts, the same in every language.
    settings.title = "デバッグウィンドウ";
    settings.hint = " F3:デバッグウィンドウ切換";
    settings.buttonLabel = "ログ保存";
    std::string error;
    openWindow = platform::LogWindow::Open(settings, error).release();
    if (openWindow == nullptr) {
        return;
    }
    platform::SetModelessDialog(openWindow, {&DestroyDebugWindow, &PressSaveButton});
    const platform::PixelPoint corner = MainFrameCorner(*main);
    openWindow->ShowAt(DebugWindowPlace(corner.x, corner.y, monitor));
    main->TakeFocus();
    ShellState& state = shellState();
    state.DebugLogText.clear();
    state.DebugLogChanged = true;
    state.DebugWindowOpen = true;
}

void RefreshDebugWindow() {
    ShellState& state = shellState();
    if (openWindow != nullptr && state.DebugWindowOpen) {
        const std::string& log = state.DebugLogText;
        const std::string shown = RestoreLogBackslashes(
            log.substr(log.size() - std::min(log.size(), DebugWindowShownBytes)));
        const int scrollX = openWindow->HorizontalScroll();
        openWindow->SetText(LocaleTextToUtf8(shown, LocaleNameOfTextCode(state.TextCodeIndex)));
        openWindow->ScrollBy(scrollX / platform::LogWindowCharacterWidth, kToTheLastLine);
        openWindow->Redraw();
    }
    state.DebugLogChanged = false;
}

void CloseDebugWindow() {
    DestroyDebugWindow();
}

platform::LogWindow* DebugWindow() {
    return openWindow;
}
