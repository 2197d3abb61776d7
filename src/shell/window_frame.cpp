/*
 * Supplies the main-window implementation of WindowFrame and returns either it or a frame
 * installed in the shell state. Each MainWindowFrame method looks up MainWindow() on every call
 * and does nothing, or returns an empty value, while there is none. The scale is kept in the shell
 * state, so Scale reports the last request even without a window. The two free helpers work on any
 * WindowFrame: one applies a scale again by nudging it first, the other brings the top edge back
 * onto the desktop.
 */
#include "shell/window_frame.h"

#include "platform/os/display.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

class MainWindowFrame final : public WindowFrame {
public:
    double Scale() override { return shellState().windowFrameScale; }
    void SetScale(double scale) override {
        shellState().windowFrameScale = scale;
        if (platform::Window* window = MainWindow()) {
            const ShellGlobals& shell = shellState().shell;
            // The client size truncates toward zero: a 640x480 screen at 1.5 becomes 960x720, and
            // at 1.01 it becomes 646x484.
            window->SetWindowSize(static_cast<int>(shell.ScreenWidth * scale),
                                  static_cast<int>(shell.ScreenHeight * scale));
        }
    }
    void SetFrameStyle(int style) override {
        if (platform::Window* window = MainWindow()) {
            // Only FrameStyleBorderless removes the border; every other style, FrameStyleCaption
            // included, shows it.
            window->SetBordered(style != FrameStyleBorderless);
        }
    }
    void Maximize() override {
        if (platform::Window* window = MainWindow()) {
            window->Maximize();
        }
    }
    void Restore() override {
        if (platform::Window* window = MainWindow()) {
            window->Restore();
        }
    }
    bool IsMaximized() override {
        platform::Window* window = MainWindow();
        return window != nullptr && window->IsMaximized();
    }
    // The window's outer top-left corner, caption included, so that moving it to y = 0 brings
    // the caption into view.
    platform::PixelPoint Position() override {
        platform::Window* window = MainWindow();
        if (window == nullptr) {
            return {};
        }
        const platform::PixelPoint origin = window->ClientOrigin();
        const platform::PixelPoint frame = window->FrameOffset();
        // Example: a client origin of (100, 130) with a frame offset of (8, 31) gives (92, 99).
        return {origin.x - frame.x, origin.y - frame.y};
    }
    void SetPosition(platform::PixelPoint position) override {
        if (platform::Window* window = MainWindow()) {
            const platform::PixelPoint frame = window->FrameOffset();
            // The inverse of Position: the frame offset is added back, so the outer corner lands
            // on the requested point.
            window->MoveClientOrigin({position.x + frame.x, position.y + frame.y});
        }
    }
    platform::PixelSize FullScreenArea() override {
        // Display 0; when no area is available the size is 0x0.
        const auto area = platform::GetUsableDisplayArea(0);
        return area ? platform::PixelSize{area->width, area->height} : platform::PixelSize{};
    }
    void EnterWindowMode() override {
        if (platform::Window* window = MainWindow()) {
            window->ChangeWindowMode(true);
        }
    }
    void EnterFullScreenMode() override {
        if (platform::Window* window = MainWindow()) {
            window->ChangeWindowMode(false);
        }
    }
};

} // namespace

WindowFrame& CurrentWindowFrame() {
    // Built on first use and kept for the program's life; it is returned whenever no frame is
    // installed.
    static MainWindowFrame mainFrame;
    WindowFrame* installed = shellState().windowFrame;
    return installed != nullptr ? *installed : mainFrame;
}

void ApplyFramedScale(WindowFrame& frame, double scale, double nudge) {
    // The nudged scale goes first, so the second SetScale with the real scale is a change. The
    // style is set again before it, as in the first pair.
    frame.SetFrameStyle(FrameStyleCaption);
    frame.SetScale(scale + nudge);
    frame.SetFrameStyle(FrameStyleCaption);
    frame.SetScale(scale);
}

void MoveTopIntoView(WindowFrame& frame) {
    const platform::PixelPoint position = frame.Position();
    // Only a top above the desktop moves the window, and x is kept as it is.
    if (position.y < 0) {
        frame.SetPosition({position.x, 0});
    }
}
