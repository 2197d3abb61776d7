#include "shell/error_reporter.h"

#include "catalog/catalog.h"
#include "data/format_text.h"
#include "data/helpers.h"
#include "data/text_conversion.h"
#include "interpreter/event_interpreter.h"
#include "platform/append_file.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "save/save_manager.h"
#include "shell/context.h"
#include "shell/debug_window.h"
#include "shell/error_band.h"
#include "shell/hotkeys.h"
#include "shell/input_state.h"
#include "shell/main_window.h"

#include <cstdint>

namespace {

constexpr const char* kErrorLogName = "Game_ErrorLog.txt";
constexpr const char* kLogSeparator = "--------------------";
constexpr int32_t kStopCommandCount = 5000000;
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

// The game is quitting: the interpreter stops at once and the game-state loop ends the run.
void StopForQuit() {
    AppState& app = ctx().appState;
    app.CommandCount = kStopCommandCount;
    app.GameState = -1;
}

void AppendToDebugLog(const std::string& message, const std::string& detail,
                      const std::string& location) {
    Context& context = ctx();
    const std::string_view localeName = LocaleNameTable[static_cast<size_t>(context.TextCodeIndex)];
    auto append = [&](const std::string& piece) {
        context.DebugLogText += Utf8ToLocaleText(piece, localeName);
    };
    const RunLoopLocation& where = context.currentLocation;
    append(message);
    append("\r\n");
    append(detail);
    append("\r\n");
    append(location);
    append(" -->[");
    if (where.MapEventId != -1) {
        append(FormatText("MapEv %d/", where.MapEventId));
    }
    if (where.CommonEventId != -1) {
        append(FormatText(GetCatalogText(u"ｺﾓﾝ%d/"), where.CommonEventId));
    }
    append(FormatText(GetCatalogText(u"%d行]"), where.Line));
    append("\r\n");
    context.DebugLogChanged = true;
}

// Polls until the player acknowledges; false when the window was closed meanwhile.
bool WaitForPlayer() {
    const ErrorWaitHooks& hooks = WaitHooks();
    int heldPolls = 0;
    while (true) {
        hooks.updateInput ? hooks.updateInput() : UpdateInput();
        const InputState& input = ctx().input;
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

void AppendLocationPieces(std::string& text, int32_t mapEventId, int32_t commonEventId,
                          int32_t line) {
    if (mapEventId != -1) {
        text += FormatText(GetCatalogText(u"マップEv %d "), mapEventId);
    }
    if (commonEventId != -1) {
        text += FormatText(GetCatalogText(u"コモンEv %d "), commonEventId);
    }
    text += FormatText(GetCatalogText(u"行 %d 】"), line);
}

// A context that has called another stands on the line after its call.
std::string ChainEntry(const EventInterpreter& context) {
    const bool hasMapEvent = context.MapEventId != -1;
    const bool hasCommonEvent = context.CommonEventId != -1;
    const int32_t line = context.Children.empty()
                             ? context.Line
                             : static_cast<int32_t>(static_cast<uint32_t>(context.Line) - 1u);
    return FormatText("%s%s%s%s%s line%d", hasMapEvent ? "Ev" : "",
                      hasMapEvent ? IntToText(context.MapEventId) : "", hasMapEvent ? " " : "",
                      hasCommonEvent ? "Common" : "",
                      hasCommonEvent ? IntToText(context.CommonEventId) : "", line);
}

} // namespace

bool AppendErrorLog(const std::string& text) {
    const std::string path = ctx().shell.ExecutableFolder + kErrorLogName;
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

void ReportError(bool flushSaves, std::string message, std::string detail, std::string location) {
    Context& context = ctx();
    AppState& app = context.appState;
    if (app.SceneRefreshPending || app.GameState <= 0) {
        return;
    }
    if (flushSaves) {
        FlushSaveWrites();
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
    // Without a window nobody can see the report or answer it; only scripted input can.
    if (MainWindow() == nullptr && !WaitHooks().updateInput) {
        return;
    }
    WaitForPlayer();
}

std::string FormatEventLocation() {
    const Context& context = ctx();
    std::string text = GetCatalogText(u"処理地点:【");
    const EventInterpreter* current = context.appState.CurrentInterpreter;
    if (current == nullptr) {
        const RunLoopLocation& where = context.currentLocation;
        AppendLocationPieces(text, where.MapEventId, where.CommonEventId, where.Line);
        return text;
    }
    AppendLocationPieces(text, current->MapEventId, current->CommonEventId, current->Line);
    if (current->Parent != nullptr) {
        text += "       <=[ ";
        text += ReplaceAll(FormatCallChain(current->Parent, true), "\r\n", "");
        text += " ]";
    }
    return text;
}

std::string FormatCallChain(const EventInterpreter* context, bool upward) {
    if (context == nullptr) {
        return {};
    }
    if (upward) {
        std::string text = ChainEntry(*context);
        for (const EventInterpreter* caller = context->Parent; caller != nullptr;
             caller = caller->Parent) {
            text += " <- \r\n" + ChainEntry(*caller);
        }
        return text;
    }
    const EventInterpreter* outermost = context;
    while (outermost->Parent != nullptr) {
        outermost = outermost->Parent;
    }
    std::string text = ChainEntry(*outermost);
    for (const EventInterpreter* caller = outermost; !caller->Children.empty();
         caller = &caller->Children.front()) {
        text += " -> \r\n" + ChainEntry(caller->Children.front());
    }
    return text;
}

void SetErrorWaitHooks(ErrorWaitHooks hooks) {
    WaitHooks() = std::move(hooks);
}
