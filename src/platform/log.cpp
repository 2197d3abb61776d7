/*
 * Writes log text to Log.txt in a chosen folder under one mutex, opening and closing the file on
 * every write. The first write after SetLogFolder or EnableLogFile truncates the file and later
 * writes append, which the started flag tracks.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct LogState {
    std::mutex mutex;
    std::string folder;
    bool enabled = false;
    bool started = false;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string LogPath(const std::string& folder) {
    if (folder.empty()) {
        return "Log.txt";
    }
    // An empty folder means Log.txt in the working directory; a folder that already ends in a
    // slash gets no second one.
    return folder.back() == '/' ? folder + "Log.txt" : folder + "/Log.txt";
}

// A LF that already follows a CR keeps it; every other LF gets one.
std::string WithCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // Example: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

} // namespace

void SetLogFolder(const std::string& folder) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.folder = folder;
    state.started = false;
}

void EnableLogFile(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.enabled = enabled;
    state.started = false;
}

bool LogWrite(const std::string& text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.enabled) {
        // A disabled log counts as written.
        return true;
    }
    FILE* file = std::fopen(LogPath(state.folder).c_str(), state.started ? "ab" : "wb");
    if (file == nullptr) {
        return false;
    }
    // started is set only once the file has opened, so after a failed open the next write still
    // truncates.
    state.started = true;
    const std::string bytes = WithCrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write fell short, and true needs both the write and the
    // close to succeed.
    return std::fclose(file) == 0 && written;
}

} // namespace platform
