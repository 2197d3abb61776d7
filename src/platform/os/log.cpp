/*
 * Keeps the log's folder and on/off switch in one process-wide state under a mutex. Changing
 * either one clears started, so the next LogWrite empties or creates the file before it appends.
 * Later writes only append, with each LF turned into CR LF.
 */
#include "platform/os/log.h"

#include "platform/os/append_file.h"
#include "platform/os/folder_index.h"
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

// started is true once the file at the current path has been emptied for this run.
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
    // For example, "logs" and "logs/" both give "logs/Log.txt".
    return folder.back() == '/' ? folder + "Log.txt" : folder + "/Log.txt";
}

// A LF that already follows a CR keeps it; every other LF gets one.
std::string WithCrLf(const std::string& text) {
    std::string result;
    // The 8 extra bytes let a few inserted CRs fit without the string growing again.
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // For example, "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

// Empties the log, or creates it. A symlink, pipe or device planted at its name does not open.
bool StartAnew(const std::string& path) {
    const int fd = OpenRegularForWriting(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        return false;
    }
    InstalledFolderIndex().ForgetFolderOf(path);
    return ::close(fd) == 0;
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
        return true;
    }
    const std::string path = LogPath(state.folder);
    // A failed start leaves started false, so the next write tries the truncation again.
    if (!state.started && !StartAnew(path)) {
        return false;
    }
    state.started = true;
    return AppendToFile(path, WithCrLf(text)) == AppendOutcome::Appended;
}

} // namespace platform
