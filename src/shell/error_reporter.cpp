#include "shell/error_reporter.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/os/append_file.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "platform/os/timers.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/debug_window.h"
#include "shell/error_band.h"
#include "shell/game_folder.h"
#include "shell/hotkeys.h"
#include "shell/input_state.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "shell/upcalls.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kErrorLogName = "Game_ErrorLog.txt";
constexpr const char* kLogSeparator = "--------------------";
// The 11th poll in a row with the button held ends the wait.
constexpr int kHeldPollsToDismiss = 10;
constexpr int kPollMilliseconds = 16;

ErrorWaitHooks& WaitHooks() {
    static ErrorWaitHooks hooks;
    return hooks;
}

// Every LF inside the text is stored as CR LF, and the entry ends with CR LF.
std::string ToLogEntry(const std::string& text) {
    std::string entry;
    entry.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\n') {
            entry += '\r';
        }
        entry += c;
    }
    entry += "\r\n";
    return entry;
}

void RemovePrefix(std::string& text, const std::string& prefix) {
    if (!prefix.empty() && text.starts_with(prefix)) {
        text.erase(0, prefix.size());
    }
}

void RemoveFirst(std::string& text, const std::string& part) {
    if (part.empty()) {
        return;
    }
    if (const size_t at = text.find(part); at != std::string::npos) {
        text.erase(at, part.size());
    }
}

bool WindowIsClosing() {
    const platform::Window* window = MainWindow();
    return window != nullptr && window->IsWindowClosing();
}

// Processes the window messages twice; true when the second pass reports that the application is
// to quit.
bool ProcessWindowMessagesTwice() {
    platform::Window* window = MainWindow();
    if (window == nullptr) {
        return false;
    }
    window->ProcessWindowMessages();
    return window->ProcessWindowMessages();
}

void AppendToDebugLog(const std::string& message, const std::string& detail,
                      const std::string& location) {
    const std::string_view localeName = LocaleNameOfTextCode(shellState().TextCodeIndex);
    auto append = [&](const std::string& piece) {
        AppendDebugLogText(Utf8ToLocaleText(piece, localeName));
    };
    const RunLoopPlace where = CurrentRunLoopPlace();
    append(message);
    append("\r\n");
    append(detail);
    append("\r\n");
    append(location);
    append(" -->[");
    if (where.mapEventId != -1) {
        append(FormatText("MapEv %d/", where.mapEventId));
    }
    if (where.commonEventId != -1) {
        append(FormatText(GetCatalogText(u"ｺﾓﾝ%d/"), where.commonEventId));
    }
    append(FormatText(GetCatalogText(u"%d行]"), where.line));
    append("\r\n");
    shellState().DebugLogChanged = true;
}

void WriteReportToStandardError(const std::string& report) {
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
}

// Polls until the player acknowledges; false when the window was closed meanwhile.
bool WaitForPlayer() {
    const ErrorWaitHooks& hooks = WaitHooks();
    int heldPolls = 0;
    while (true) {
        hooks.updateInput ? hooks.updateInput() : UpdateInput();
        const InputState& input = shellState().input;
        if (input.f12Held || input.f11Held) {
            hooks.handleHotkeys ? hooks.handleHotkeys() : HandleHotkeys();
            return true;
        }
        if (input.decideNew || input.mouseLeftNew) {
            return true;
        }
        if (input.decideHeld || input.mouseLeftHeld) {
            if (++heldPolls > kHeldPollsToDismiss) {
                return true;
            }
        } else {
            heldPolls = 0;
        }
        platform::WaitMilliseconds(kPollMilliseconds);
        if (ProcessWindowMessagesTwice()) {
            StopForQuit();
            return false;
        }
    }
}

// A context that has called another stands on the line after its call.
} // namespace

void StopForQuit() {
    StopInterpreterForQuit();
    shellState().appState.GameState = -1;
}

bool AppendErrorLog(const std::string& text) {
    const std::string path = shellState().shell.ExecutableFolder + kErrorLogName;
    const std::string entry = ToLogEntry(text);
    // A failed write is not retried: only a log that would not open is started anew.
    if (platform::AppendToFile(path, entry) != platform::AppendOutcome::NotOpened) {
        return true;
    }
    // Start the log anew once; a second failure drops the entry. What stands in its place goes,
    // a file or an empty folder.
    if (!platform::DeleteFile(path)) {
        platform::RemoveFolder(path);
    }
    platform::AppendToFile(path, entry);
    return false;
}

bool ErrorReportsShown() {
    const AppState& app = shellState().appState;
    return !app.SceneRefreshPending && app.GameState > 0;
}

void ReportError(bool flushSaves, std::string message, std::string detail, std::string location) {
    if (!ErrorReportsShown()) {
        return;
    }
    ShellState& context = shellState();
    AppState& app = context.appState;
    // The band is painted whole, whatever the screen mask holds.
    if (platform::GameScreen* screen = MainScreen();
        screen != nullptr && screen->Drawing().MaskBufferExists()) {
        screen->Drawing().EnableMaskBuffer(false);
    }
    if (flushSaves) {
        FlushPendingSaveWrites();
    }

    const std::string& folder = context.shell.ExecutableFolder;
    RemoveFirst(message, folder);
    RemovePrefix(detail, folder);
    RemovePrefix(location, folder);

    AppendErrorLog(message);
    AppendErrorLog(detail);
    AppendErrorLog(location);
    AppendErrorLog(kLogSeparator);

    if (WindowIsClosing() || app.GameState == -1) {
        StopForQuit();
        return;
    }
    if (platform::GameScreen* screen = MainScreen()) {
        DrawErrorBand(*screen, message, detail, location);
    }
    AppendToDebugLog(message, detail, location);
    app.ErrorText = message + "\n" + detail + "\n" + location;

    RefreshDebugWindow();
    if (ProcessWindowMessagesTwice()) {
        StopForQuit();
        return;
    }
    // Without a window nobody can see the report or answer it; only scripted input can. Nor can
    // anyone in a headless run, whose reports go to standard error instead.
    if (!WaitHooks().updateInput) {
        if (platform::MessageBoxesGoToStandardError()) {
            WriteReportToStandardError(app.ErrorText);
        }
        if (MainWindow() == nullptr || platform::MessageBoxesGoToStandardError()) {
            return;
        }
    }
    const bool outerWait = context.ReportWaiting;
    context.ReportWaiting = true;
    const bool acknowledged = WaitForPlayer();
    context.ReportWaiting = outerWait;
    if (acknowledged) {
        if (const std::optional<int32_t> size = RunningMessageFontSize()) {
            platform::SetDefaultFontSize(*size);
        }
    }
}

void SetErrorWaitHooks(ErrorWaitHooks hooks) {
    WaitHooks() = std::move(hooks);
}
