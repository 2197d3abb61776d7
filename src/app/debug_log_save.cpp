#include "app/debug_log_save.h"

#include "catalog/catalog.h"
#include "data/helpers.h"
#include "platform/program_launch.h"
#include "shell/debug_window.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

namespace {

constexpr const char* kDebugLogName = "DebugLog.txt";

void OpenWithDesktop(const std::string& path) {
    // The desktop's own program shows the file; whether it started is not the game's concern.
    platform::OpenWithDesktop(path);
}

void (*debugLogOpener)(const std::string& path) = &OpenWithDesktop;

// The writer stores every line feed as CR LF: the log's own CR LF pairs become single feeds first.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

void SaveDebugLog() {
    const ShellState& state = shellState();
    const std::string path = state.shell.ExecutableFolder + kDebugLogName;
    WriteTextFile(RestoreBackslashes(WithLineFeeds(state.DebugLogText)), path);
    debugLogOpener(path);
    ReportError(true, GetCatalogText(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "",
                "");
}

void SetDebugLogOpener(void (*opener)(const std::string& path)) {
    debugLogOpener = opener != nullptr ? opener : &OpenWithDesktop;
}

void InstallDebugWindowLinks() {
    SetDebugWindowLinks({&RestoreBackslashes, &SaveDebugLog});
}
