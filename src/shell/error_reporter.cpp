#include "shell/error_reporter.h"

#include "catalog/catalog.h"
#include "data/format_text.h"
#include "shell/context.h"

#include <cstdio>

namespace {

constexpr const char* kErrorLogName = "Game_ErrorLog.txt";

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

bool AppendTo(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}

void RemovePrefix(std::string& text, const std::string& prefix) {
    if (!prefix.empty() && text.starts_with(prefix)) {
        text.erase(0, prefix.size());
    }
}

} // namespace

bool AppendErrorLog(const std::string& text) {
    const std::string path = ctx().shell.ExecutableFolder + kErrorLogName;
    const std::string entry = ToLogEntry(text);
    if (AppendTo(path, entry)) {
        return true;
    }
    // The log could not be opened: start it anew once; a second failure drops the entry.
    std::remove(path.c_str());
    AppendTo(path, entry);
    return false;
}

void ReportError(bool flushSaves, std::string message, std::string detail, std::string location) {
    AppState& app = ctx().appState;
    if (app.SceneRefreshPending || app.GameState <= 0) {
        return;
    }
    (void)flushSaves; // No save records are cached yet.

    const std::string& folder = ctx().shell.ExecutableFolder;
    if (!folder.empty()) {
        if (auto at = message.find(folder); at != std::string::npos) {
            message.erase(at, folder.size());
        }
    }
    RemovePrefix(detail, folder);
    RemovePrefix(location, folder);

    AppendErrorLog(message);
    AppendErrorLog(detail);
    AppendErrorLog(location);
    AppendErrorLog("--------------------");

    app.ErrorText = message + "\n" + detail + "\n" + location;
}

std::string FormatEventLocation() {
    // No interpreter runs yet: the location names no event.
    return std::string(GetCatalogText(u"処理地点:【")) + FormatText(GetCatalogText(u"行 %d 】"), 0);
}
