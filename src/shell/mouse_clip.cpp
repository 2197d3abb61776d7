/*
 * MouseClipRect computes the confining rectangle from plain values. ClipMouseCursor feeds it the
 * live window's origin and scale, the stored setting and Game.ini's window mode, then passes the
 * result, or none, to the window.
 */
#include "shell/mouse_clip.h"

#include "shell/main_window.h"
#include "shell/shell_state.h"

#include <algorithm>

std::optional<platform::ScreenRect> MouseClipRect(int windowModeFlag, int setting, int condition,
                                                  platform::PixelPoint origin, int screenWidth,
                                                  int screenHeight, double windowScale) {
    if (windowModeFlag == 0 || setting == 0 || condition == 0) {
        return std::nullopt;
    }
    // Example: origin (10, 20), a 640 x 480 screen and scale 1.5 give right 10 + 960 = 970 and
    // bottom 20 + 720 = 740; fractions are truncated.
    return platform::ScreenRect{origin.x, origin.y,
                                static_cast<int>(origin.x + screenWidth * windowScale),
                                static_cast<int>(origin.y + screenHeight * windowScale)};
}

void ClipMouseCursor(int setting) {
    ShellState& state = shellState();
    AppState& app = state.appState;
    if (setting != -1) {
        // Example: 5 is stored as 1 and -3 as 0; the value is stored even when no window is open.
        app.MouseClipSetting = std::clamp(setting, 0, 1);
    }
    platform::Window* window = MainWindow();
    if (window == nullptr) {
        return;
    }
    const ShellGlobals& shell = state.shell;
    // The window's size factor: how much larger its client area is than the game screen.
    const double scale =
        static_cast<double>(window->ClientSize().width) / std::max(shell.ScreenWidth, 1);
    window->ClipCursor(MouseClipRect(state.gameIni.WindowModeFlag, app.MouseClipSetting,
                                     app.MouseClipCondition, window->ClientOrigin(),
                                     shell.ScreenWidth, shell.ScreenHeight, scale));
}
