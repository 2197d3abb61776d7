#include "shell/hotkeys.h"

#include "catalog/catalog.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "shell/debug_window.h"
#include "shell/main_window.h"
#include "shell/mouse_clip.h"
#include "shell/mouse_cursor.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"
#include "shell/upcalls.h"
#include "shell/window_frame.h"

#include <cmath>
#include <optional>

namespace {

void ShowCursorBySetting() {
    ShowMouseCursor(MouseCursorSetting());
}

// How much more the keys ask for before the scale they mean.
constexpr double kKeyScaleNudge = 0.001;

void StepWindowSize() {
    WindowFrame& frame = CurrentWindowFrame();
    const ShellState& state = shellState();
    if (state.gameIni.WindowModeFlag != 1) {
        frame.SetScale(1.0);
        MoveTopIntoView(frame);
    } else {
        const platform::PixelSize area = frame.FullScreenArea();
        const double s = std::trunc(frame.Scale() + 0.01);
        const ShellGlobals& shell = state.shell;
        if (frame.IsMaximized()) {
            frame.Restore();
            ApplyFramedScale(frame, 1.0, kKeyScaleNudge);
            MoveTopIntoView(frame);
        } else if (area.width >= shell.ScreenWidth * (s + 1.01) &&
                   area.height >= shell.ScreenHeight * (s + 1.01)) {
            frame.Restore();
            ApplyFramedScale(frame, s + 1.0, kKeyScaleNudge);
            MoveTopIntoView(frame);
        } else {
            frame.SetFrameStyle(FrameStyleBorderless);
            frame.Maximize();
        }
        ShowCursorBySetting();
    }
    ClipMouseCursor(-1);
}

void StepFrameSkip() {
    SetRunningSpeedIndex((RunningSpeedIndex() + 1) % 3);
}

void ToggleScreenMode() {
    WindowFrame& frame = CurrentWindowFrame();
    GameIniSettings& ini = shellState().gameIni;
    if (ini.WindowModeFlag <= 0) {
        // The GL context and its images outlive the change of mode: nothing to rebuild.
        frame.EnterWindowMode();
        ShowCursorBySetting();
        ApplyFramedScale(frame, 1.0, kKeyScaleNudge);
    } else if (frame.IsMaximized()) {
        frame.Restore();
        ApplyFramedScale(frame, 1.0, kKeyScaleNudge);
    } else {
        frame.SetFrameStyle(FrameStyleBorderless);
        frame.Maximize();
    }
    ini.WindowModeFlag = 1;
}

// The screen area the game draws to, whole multiples of the window scale.
void DrawScreenBox(platform::GameScreen& screen, platform::BlendMode mode, int alpha) {
    const ShellGlobals& shell = shellState().shell;
    const int scale = std::max(shell.WindowScale, 1);
    screen.SetBlendMode(mode, alpha);
    screen.DrawShapeBox(0, 0, shell.ScreenWidth / scale * scale, shell.ScreenHeight / scale * scale,
                        {0, 0, 0}, true);
    screen.SetBlendMode(platform::BlendMode::None, 255);
}

void ShowReloadNotice(platform::GameScreen& screen) {
    DrawScreenBox(screen, platform::BlendMode::Alpha, 180);
    struct Line {
        const char16_t* text;
        int y;
    };
    const Line lines[] = {
        {u"【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】"
         u"ならF11だけで全画面化です！）",
         150},
        {u"・マップファイル", 168},
        {u"・タイルセット設定", 186},
        {u"・ユーザデータベース・システムデータベース", 204},
        {u"・コモンイベント", 222},
        {u"以上のファイルを最新版に更新しています。", 249},
        {u"※可変データベースは更新されませんのでご注意下さい。", 294},
    };
    platform::SetDefaultFontSize(10);
    for (const Line& line : lines) {
        platform::DrawTextDefaultFont(screen, 50, line.y, GetCatalogText(line.text),
                                      {200, 200, 255});
    }
    screen.PresentScreen();
}

void ReloadTestPlayData() {
    if (!TestPlayReloadInstalled()) {
        return;
    }
    if (platform::GameScreen* screen = MainScreen()) {
        ShowReloadNotice(*screen);
    }
    ReloadTestPlayGameData();
    if (const std::optional<int32_t> size = RunningMessageFontSize()) {
        platform::SetDefaultFontSize(*size);
    }
    AppState& app = shellState().appState;
    app.SceneRefreshPending = true;
    app.ClearScreenAfterRefresh = 1;
}

// What stops the run at once: no command runs on, no report is shown, and the game-state loop
// makes the reset pass.
void StopForTitle() {
    AppState& app = shellState().appState;
    app.GameState = 0;
    app.SceneRefreshPending = true;
}

void ReturnToTitle() {
    AppState& app = shellState().appState;
    app.ResetCause = 1;
    if (platform::GameScreen* screen = MainScreen()) {
        DrawScreenBox(*screen, platform::BlendMode::None, 255);
        screen->PresentScreen();
    }
    AbortRunningDownload();
    ClearCachesForTitle();
    StopForTitle();
}

void ToggleDebugWindow() {
    if (shellState().DebugWindowOpen) {
        CloseDebugWindow();
    } else {
        OpenTestPlayDebugWindow();
    }
}

void HandleWindowsKey() {
    ShellState& state = shellState();
    if (state.WindowsKeyPending && WindowIsActive() && state.gameIni.WindowModeFlag == 0) {
        // The images outlive the loss of the window; only its size and cursor are set again.
        CurrentWindowFrame().SetScale(1.0);
        ShowCursorBySetting();
        state.WindowsKeyPending = false;
    }
    if (state.input.windowsKeyNew) {
        state.WindowsKeyPending = true;
    }
}

} // namespace

void HandleHotkeys() {
    ShellState& state = shellState();
    const InputState& input = state.input;
    AppState& app = state.appState;
    const bool testPlay = state.shell.TestPlayMode;

    if (input.f2New && state.gameIni.SelectedText_to_ClipBoard_F2 == 1) {
        CopyPointedText();
    }
    if (input.f3New && testPlay) {
        ToggleDebugWindow();
    }
    if (input.f4New) {
        StepWindowSize();
    }
    if (input.f5New) {
        StepFrameSkip();
    }
    if (input.f8New) {
        app.InfoDisplayMode = (app.InfoDisplayMode + 1) % 2;
    }
    if (input.f7New && testPlay) {
        ShowTestPlayPictureList();
    }
    if (input.f9New && app.MouseClipCondition != 0) {
        ClipMouseCursor(1 - app.MouseClipSetting);
        app.InfoDisplayMode = -10;
    }
    if (input.f9New && testPlay) {
        ShowTestPlayVariableList();
    }
    if (input.f11New && (!testPlay || input.shiftHeld)) {
        ToggleScreenMode();
    }
    if (input.f11New && testPlay && !input.shiftHeld) {
        state.TestPlayReloadAsked = true;
    }
    // The reload takes down the running contexts, and a report may wait inside one of their
    // commands: there it waits for the frame loop's call.
    if (state.TestPlayReloadAsked && !state.ReportWaiting) {
        state.TestPlayReloadAsked = false;
        ReloadTestPlayData();
    }
    // The caches and the picture list go with the old game, and a report may wait inside a command
    // that holds a picture, a cached image or a text renderer: there only the run stops, and the
    // rest waits for the frame loop's call (or the reset pass).
    if (input.f12New && state.gameIni.F12_Reset != 0) {
        state.TitleReturnAsked = true;
        if (state.ReportWaiting) {
            StopForTitle();
        }
    }
    if (!state.ReportWaiting) {
        ServeAskedTitleReturn();
    }
    HandleWindowsKey();
    if (ScreenshotAsked()) {
        TakeScreenshot();
    }
}

void ServeAskedTitleReturn() {
    ShellState& state = shellState();
    if (!state.TitleReturnAsked) {
        return;
    }
    state.TitleReturnAsked = false;
    ReturnToTitle();
}
