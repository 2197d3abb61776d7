#include "app/test_play/debug_log_save.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/helpers.h"
#include "platform/os/program_launch.h"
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

} // namespace

void SaveDebugLog() {
    const ShellState& state = shellState();
    const std::string path = state.shell.ExecutableFolder + kDebugLogName;
    // The writer stores every line feed as CR LF: the log's own CR LF pairs become feeds first.
    WriteTextFile(RestoreBackslashes(ReplaceAll(state.DebugLogText, "\r\n", "\n")), path);
    debugLogOpener(path);
    ReportError(true, GetCatalogText(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "",
                "");
}

void SetDebugLogOpener(void (*opener)(const std::string& path)) {
    debugLogOpener = opener != nullptr ? opener : &OpenWithDesktop;
}
