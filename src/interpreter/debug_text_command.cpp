/*
 * Handles the debug text command, whose first text selects one of three prefixed actions or else
 * plain logging. A MessageBox: text is shown in a message box and is then also logged.
 * PictureWatch: and ValWatch: texts update the interpreter's watch sets and log a start or stop
 * line instead. Plain text is compiled, given CR LF line ends and the location suffix, and logged
 * only while the debug window is open.
 */
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "interpreter/command_handlers.h"
#include "interpreter/debug_log.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "platform/os/message_box.h"
#include "shell/debug_window.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <set>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view MessageBoxPrefix = "MessageBox:";
constexpr std::string_view PictureWatchPrefix = "PictureWatch:";
constexpr std::string_view ValWatchPrefix = "ValWatch:";

bool StartsWith(const std::string& text, std::string_view prefix) {
    // compare checks at most the prefix's length of characters, so a text shorter than the prefix
    // gives false.
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct WatchDirective {
    bool on = false;
    int32_t number = 0;
};

// "ON=n" turns watching on; "OFF=n", and anything else, turns it off.
WatchDirective ReadWatchDirective(const EventInterpreter& context, std::string rest) {
    // After any ON= or OFF= is removed, the remainder is compiled for the context before
    // LeadingNumber reads it. A text with neither keyword keeps all of its text and still turns
    // watching off.
    WatchDirective directive;
    if (StartsWith(rest, "ON=")) {
        directive.on = true;
        rest.erase(0, 3);
    } else if (StartsWith(rest, "OFF=")) {
        rest.erase(0, 4);
    }
    directive.number = LeadingNumber(CompileForContext(context, rest));
    return directive;
}

// Because the watch sets are std::set, a repeated ON, or an OFF for a number not being watched,
// changes nothing.
void Watch(std::set<int32_t>& watched, const WatchDirective& directive) {
    if (directive.on) {
        watched.insert(directive.number);
    } else {
        watched.erase(directive.number);
    }
}

// Watch lines are logged only while the debug window is open; the changed flag is set either way.
void LogWatchLine(const std::string& line) {
    ShellState& c = shellState();
    if (c.DebugWindowOpen) {
        AppendToDebugLog(line);
        AppendDebugLogText("\r\n");
    }
    c.DebugLogChanged = true;
}

void ShowMessageBoxText(const EventInterpreter& context, const std::string& text) {
    platform::ShowMessageBox("Message",
                             CompileForContext(context, text.substr(MessageBoxPrefix.size())));
}

void PictureWatch(const EventInterpreter& context, const std::string& text) {
    const WatchDirective directive =
        ReadWatchDirective(context, text.substr(PictureWatchPrefix.size()));
    Watch(interpreterState().interpreter.PictureWatchSet, directive);
    const char* format = directive.on ? GetCatalogText(u"# 開始 ﾋﾟｸﾁｬ番号監視 %d")
                                      : GetCatalogText(u"# 終了 ﾋﾟｸﾁｬ番号監視 %d");
    LogWatchLine(FormatText(format, directive.number));
}

void ValWatch(const EventInterpreter& context, const std::string& text) {
    WatchDirective directive = ReadWatchDirective(context, text.substr(ValWatchPrefix.size()));
    // A refused self-variable ends the command with no change to the watch set and no log line.
    if (RefuseSelfVariableWithoutMapEvent(context, directive.number)) {
        return;
    }
    // The number is stored in its absolute form, so the log line shows that form rather than the
    // one written in the text.
    directive.number = MakeAbsoluteForContext(context, directive.number);
    Watch(interpreterState().interpreter.VariableWatchSet, directive);
    const char* format = directive.on ? GetCatalogText(u"# 開始 変数監視=> %d")
                                      : GetCatalogText(u"# 停止 変数監視=> %d");
    LogWatchLine(FormatText(format, directive.number));
}

// The debug log ends its lines with CR LF.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

void LogDebugText(const EventInterpreter& context, const std::string& text) {
    std::string plain;
    // CR LF is added before the compiled text is made plain.
    CompiledTextToPlainText(plain, WithCrLf(CompileForContext(context, text)));
    AppendToDebugLog(plain);
    AppendToDebugLog(DebugLocationSuffix());
    AppendDebugLogText("\r\n");
    shellState().DebugLogChanged = true;
}

} // namespace

bool DebugTextCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    // A command with no texts is treated as empty text, so it can only be logged.
    const std::string text = command.texts.empty() ? std::string() : command.texts[0];
    if (StartsWith(text, MessageBoxPrefix)) {
        // There is no return here: a message box text falls through and is also logged when the
        // window is open.
        ShowMessageBoxText(context, text);
    } else if (StartsWith(text, PictureWatchPrefix)) {
        PictureWatch(context, text);
        // Watch commands return at once, since their own line has already been logged.
        return true;
    } else if (StartsWith(text, ValWatchPrefix)) {
        ValWatch(context, text);
        return true;
    }
    if (shellState().DebugWindowOpen) {
        LogDebugText(context, text);
    }
    return true;
}
