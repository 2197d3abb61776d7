#include "shell/window_size_and_mode.h"

#include "shell/mouse_cursor.h"
#include "shell/shell_state.h"
#include "shell/window_frame.h"

#include <algorithm>

namespace {

constexpr int32_t kSmallestWindowPercent = 25;
// How much more the values ask for before the scale they mean.
constexpr double kValueScaleNudge = 0.01;

void ShowCursorByItsSetting() {
    ShowMouseCursor(MouseCursorSetting());
}

// The largest percent at which the game screen still fits into one side of the area.
int32_t LargestPercentFitting(int area, int screen) {
    return area * 100 / std::max(screen, 1);
}

// The GL context and its images outlive a change of mode, so no graphics are reloaded after it.
void ShowAsWindow(WindowFrame& frame, int previousModeFlag) {
    double scale = frame.Scale();
    if (scale <= 0.01 || previousModeFlag == 0 || frame.IsMaximized()) {
        scale = 1.0;
    }
    frame.EnterWindowMode();
    frame.Restore();
    ShowCursorByItsSetting();
    ApplyFramedScale(frame, scale, kValueScaleNudge);
    MoveTopIntoView(frame);
}

void ShowAsMaximizedWindow(WindowFrame& frame) {
    frame.EnterWindowMode();
    frame.SetFrameStyle(FrameStyleBorderless);
    frame.Maximize();
    ShowCursorByItsSetting();
}

void ShowFullScreen(WindowFrame& frame) {
    frame.EnterFullScreenMode();
    ShowCursorByItsSetting();
}

} // namespace

int32_t WindowSizePercent() {
    return static_cast<int32_t>((CurrentWindowFrame().Scale() + 0.001) * 100);
}

void SetWindowSizePercent(int32_t percent) {
    WindowFrame& frame = CurrentWindowFrame();
    const ShellGlobals& shell = shellState().shell;
    const platform::PixelSize area = frame.FullScreenArea();
    int32_t p = std::max(percent, kSmallestWindowPercent);
    p = std::min(p, LargestPercentFitting(area.width, shell.ScreenWidth));
    p = std::min(p, LargestPercentFitting(area.height, shell.ScreenHeight));
    frame.Restore();
    ApplyFramedScale(frame, p / 100.0, kValueScaleNudge);
}

// Game.ini's full-screen flags (0, and -1 for full screen with its own sizing) both read as full
// screen.
int32_t ScreenMode() {
    if (shellState().gameIni.WindowModeFlag <= 0) {
        return ScreenModeFullScreen;
    }
    return CurrentWindowFrame().IsMaximized() ? ScreenModeMaximized : ScreenModeWindow;
}

void SetScreenMode(int32_t mode) {
    WindowFrame& frame = CurrentWindowFrame();
    int& modeFlag = shellState().gameIni.WindowModeFlag;
    const int previousModeFlag = modeFlag;
    switch (mode) {
    case ScreenModeWindow:
        modeFlag = 1;
        ShowAsWindow(frame, previousModeFlag);
        break;
    case ScreenModeMaximized:
        modeFlag = 1;
        ShowAsMaximizedWindow(frame);
        break;
    case ScreenModeFullScreen:
        modeFlag = 0;
        ShowFullScreen(frame);
        break;
    default:
        break;
    }
}
