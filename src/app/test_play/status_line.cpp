/*
 * Builds the main window's title once per drawn frame from a StatusLineMemory kept in the run
 * context, which holds the frame count, the one-second window, the scale-warning timer and what
 * the title last showed. UpdateStatusLine first lets the scale warning claim the title, and while
 * its countdown stands at one second or more every later step is skipped. Otherwise it rolls the
 * frame rate, draws the replay clock and lets UpdateTitle pick the title for InfoDisplayMode. It
 * records that mode last, so the next frame can see it change. Titles are rewritten only when
 * their mode or content changes, or on every fifth frame in test play.
 */
#include "app/test_play/status_line.h"

#include "app/context.h"
#include "app/test_play/debug_overlay.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/gl/renderer.h"
#include "platform/input/input.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/window_frame.h"

#include <algorithm>
#include <string>

namespace {

// The warning counts down for 3.5 seconds after a scale change, shown in whole seconds: 3, 2, 1,
// then 0.
constexpr int64_t kScaleWarningMs = 3500;
// At most 21 glyphs follow the number, however long the update took.
constexpr int kLogicBarLimit = 21;

// Kept in the context as well, so the title is recorded even when no main window exists.
void SetStatusTitle(const std::string& title) {
    ctx().windowTitle = title;
    if (platform::Window* window = MainWindow()) {
        window->SetWindowTitle(title);
    }
}

const char* LockText() {
    return ctx().appState.MouseClipSetting != 0 ? "ON" : "OFF";
}

// The F9 lock hint goes into the titles only while this condition is nonzero.
bool LockAvailable() {
    return ctx().appState.MouseClipCondition != 0;
}

// False while the warning holds the title (steps after it are skipped).
bool ShowScaleWarning(StatusLineMemory& memory, int64_t nowMs) {
    const double scale = CurrentWindowFrame().Scale();
    // Any change of scale, including a change back to 1.0, restarts the 3500 ms timer; at 1.0 the
    // timer runs but nothing is shown.
    if (scale != memory.lastScale) {
        memory.warningEndMs = nowMs + kScaleWarningMs;
        memory.lastScale = scale;
    }
    if (nowMs < memory.warningEndMs && scale != 1.0) {
        int32_t seconds = 0;
        // previousMode is updated only when the whole line runs, so a change of display mode
        // during the countdown differs from it and ends the warning at once.
        if (ctx().appState.InfoDisplayMode != memory.previousMode) {
            memory.warningEndMs = nowMs;
            memory.secondsShown = -1;
        } else {
            // Whole seconds left, rounded down: 2400 ms left gives 2. The title is rewritten only
            // when this number changes, not on every frame.
            seconds = static_cast<int32_t>((memory.warningEndMs - nowMs) / 1000);
            if (seconds != memory.secondsShown) {
                memory.secondsShown = seconds;
                memory.warningShown = true;
                SetStatusTitle(FormatText(
                    GetCatalogText(u"画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押"
                                   u"してプレイを続けてください。[消去まで %d 秒]"),
                    seconds));
            }
        }
        // In the last second, with 0 shown, the rest of the line runs again, while the warning
        // text stays in the title.
        if (seconds >= 1) {
            return false;
        }
    }
    // Setting previousMode to -1 makes UpdateTitle treat the mode as new, so the normal or
    // frame-rate title replaces the warning.
    if (memory.warningShown && (nowMs >= memory.warningEndMs || scale == 1.0)) {
        memory.warningShown = false;
        memory.secondsShown = -1;
        memory.previousMode = -1;
    }
    return true;
}

std::string NormalTitle() {
    const Context& context = ctx();
    const GameBasicSettings& settings = context.basicSettings;
    const std::string soft =
        context.gameIni.SoftModeFlag >= 1 ? GetCatalogText(u"【ソフトウェアモード】") : "";
    if (LockAvailable()) {
        return FormatText(
            GetCatalogText(u"%s%s 　%s　 F4:画面変更 / F8:情報変更 / F9:カーソルロック[%s]"),
            settings.GameTitle().c_str(), settings.TitleSuffix().c_str(), soft.c_str(), LockText());
    }
    return FormatText(GetCatalogText(u"%s%s 　%s　 F4:画面変更 / F8:情報変更"),
                      settings.GameTitle().c_str(), settings.TitleSuffix().c_str(), soft.c_str());
}

// Any speed other than 0 or 1 gets the third label.
std::string SpeedLabel(int32_t speed) {
    const char16_t* label = speed == 0   ? u"高スペック用/なめらか"
                            : speed == 1 ? u"中スペック用/ノーマル"
                                         : u"低スペック用/ガクガク";
    return GetCatalogText(label);
}

std::string FrameRateTitle(int32_t frameRate, int32_t innerRate, int32_t speed) {
    const std::string label = SpeedLabel(speed);
    const std::string hint = GetCatalogText(u"(F5で変更)");
    if (LockAvailable()) {
        return FormatText(
            GetCatalogText(u"[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更 / F9:カーソルロック[%s]"),
            frameRate, innerRate, label.c_str(), hint.c_str(), LockText());
    }
    return FormatText(GetCatalogText(u"[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更"), frameRate,
                      innerRate, label.c_str(), hint.c_str());
}

// The longest of the last five logic updates, in milliseconds and tenths, with a bar of glyphs
// that grows with the whole milliseconds.
std::string LogicBar() {
    // The durations are divided as microseconds: 12345 gives "12.3ms", with whole part 12 and
    // tenths 12345 / 100 % 10 = 3.
    int64_t longest = 0;
    for (const int64_t duration : ctx().appState.FrameTimings.update) {
        longest = std::max(longest, duration);
    }
    const int64_t wholeMs = longest / 1000;
    std::string bar = FormatText("%I64d.%I64d", static_cast<long long>(wholeMs),
                                 static_cast<long long>(longest / 100 % 10)) +
                      "ms";
    int added = 0;
    // Glyphs per whole millisecond: a bar for each of the first ten, a square at 12, 15, 18, 21
    // and 24, then a star at each multiple of five from 30. Other milliseconds add nothing, so 40
    // ms gives ten bars, five squares and two stars. The 21-glyph limit is reached from 56 ms on.
    for (int64_t i = 0; i < wholeMs && added < kLogicBarLimit; ++i) {
        if (i < 10) {
            bar += "|";
        } else if (i <= 25 && i % 3 == 0) {
            bar += GetCatalogText(u"■");
        } else if (i >= 26 && i % 5 == 0) {
            bar += GetCatalogText(u"★");
        } else {
            continue;
        }
        ++added;
    }
    return bar;
}

std::string TestPlayTitle(StatusLineMemory& memory, int32_t innerRate, int32_t speed) {
    Context& context = ctx();
    // A ring of five samples, one taken each time this runs (every fifth frame), so the count
    // shown is the largest of the last five samples.
    memory.commandCounts[memory.nextCommandSlot] = context.interpreterRun.CommandCount;
    memory.nextCommandSlot = (memory.nextCommandSlot + 1) % 5;
    const int32_t commands =
        *std::max_element(std::begin(memory.commandCounts), std::end(memory.commandCounts));
    const int64_t drawing = context.appState.FrameTimings.drawing[0];
    const char* skip = speed == 0 ? "NoSkip" : speed == 1 ? "Skipx2" : "Skipx3";
    // At least 1, so the divisions below never have a zero divisor; a mouse x of 800 at scale 2
    // shows 400.
    const int32_t scale = std::max(context.shell.WindowScale, 1);
    // The cursor where the system has it, whatever automatic input the game gives in its place.
    const platform::MouseReading mouse =
        CurrentInputDevice().ReadMouse(context.shell.ScreenWidth, context.shell.ScreenHeight);
    platform::Renderer* renderer = MainRenderer();
    const int32_t handles = renderer != nullptr ? renderer->CountImageHandles() : 0;
    const std::string bar = LogicBar();
    // Drawing time and command count are shown with one decimal: 12345 commands gives "12.3k".
    return FormatText(
        GetCatalogText(
            u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"),
        memory.frameRate, static_cast<long long>(drawing / 1000),
        static_cast<long long>(drawing / 100 % 10), skip, innerRate, mouse.x / scale,
        mouse.y / scale, handles, commands / 1000, commands / 100 % 10, bar.c_str());
}

void DrawReplayClock() {
    const Context& context = ctx();
    platform::GameScreen* screen = MainScreen();
    // The clock is drawn only while a replay is playing and has not ended.
    if (!context.ReplayPlaying || context.ReplayEnded || screen == nullptr) {
        return;
    }
    platform::DrawTextDefaultFont(
        *screen, 530, 460, ReplayClockText(context.inputReplay.framesPlayed), {235, 235, 255});
}

void UpdateTitle(StatusLineMemory& memory) {
    Context& context = ctx();
    int32_t& mode = context.appState.InfoDisplayMode;
    const int32_t innerRate = context.activeGameState.time.FramesPerSecond;
    const int32_t speed = context.activeGameState.time.FrameSkipMode;
    // Mode 0 writes its title only on entering it, not on every frame; -10 asks for it once more
    // and is turned into 0.
    if ((mode == 0 && memory.previousMode != 0) || mode == -10) {
        SetStatusTitle(NormalTitle());
        mode = 0;
    } else if ((mode == 1 || mode == -11) && !context.shell.TestPlayMode) {
        // Outside test play the frame-rate title is rewritten only when the mode or one of its
        // shown numbers differs from what it last showed.
        if (mode != memory.previousMode || memory.frameRate != memory.shownFrameRate ||
            innerRate != memory.shownInnerRate || speed != memory.shownSpeed) {
            SetStatusTitle(FrameRateTitle(memory.frameRate, innerRate, speed));
            memory.shownFrameRate = memory.frameRate;
            memory.shownInnerRate = innerRate;
            memory.shownSpeed = speed;
        }
    } else if (mode == 1 || mode == -11) {
        // In test play -11 becomes 1, and the detailed title is rebuilt on every fifth frame,
        // counting from the roll that sets frames back to 0. Any other mode leaves the title
        // untouched.
        mode = 1;
        if (memory.frames % 5 == 0) {
            SetStatusTitle(TestPlayTitle(memory, innerRate, speed));
        }
    }
}

} // namespace

void UpdateStatusLine(int64_t nowMs) {
    Context& context = ctx();
    StatusLineMemory& memory = context.run.statusLine;
    // The first call starts the first one-second window.
    if (!memory.started) {
        memory.started = true;
        memory.secondStartMs = nowMs;
    }
    ++memory.frames;
    if (!ShowScaleWarning(memory, nowMs)) {
        return;
    }
    // The frames drawn in each window of at least 1000 ms become the frame rate: 60 frames over
    // 1003 ms gives 60.
    if (nowMs - memory.secondStartMs >= 1000) {
        memory.frameRate = memory.frames;
        memory.frames = 0;
        memory.secondStartMs = nowMs;
    }
    DrawReplayClock();
    UpdateTitle(memory);
    if (context.shell.TestPlayMode && context.input.f8Held) {
        DrawDebugOverlay();
    }
    // The game state gets the same frame rate that the title shows.
    context.activeGameState.StatusCounter = memory.frameRate;
    // Recorded last, after UpdateTitle, so the next call can see a mode change.
    memory.previousMode = context.appState.InfoDisplayMode;
}

std::string ReplayClockText(int32_t framesPlayed) {
    // Hours, minutes and seconds at 216,000, 3,600 and 60 frames each, with leftover frames
    // dropped: 223,500 frames give "01:02:05".
    return FormatText("%.2i:%.2i:%.2i", framesPlayed / 216000, framesPlayed % 216000 / 3600,
                      framesPlayed % 3600 / 60);
}
