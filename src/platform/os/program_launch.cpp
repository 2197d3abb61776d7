#include "platform/os/program_launch.h"

#include <csignal>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Frees the spawn records on every path out of a spawn.
struct SpawnRecords {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ready = false;

    SpawnRecords() {
        if (posix_spawn_file_actions_init(&actions) != 0) {
            return;
        }
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        ready = true;
    }
    ~SpawnRecords() {
        if (ready) {
            posix_spawnattr_destroy(&attributes);
            posix_spawn_file_actions_destroy(&actions);
        }
    }
    SpawnRecords(const SpawnRecords&) = delete;
    SpawnRecords& operator=(const SpawnRecords&) = delete;
};

} // namespace

std::string ProgramPath() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return {};
    }
    path.resize(static_cast<size_t>(length));
    return path;
}

namespace {

// posix_spawnp looks the program up on the search path; posix_spawn takes it as a path.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath) {
    SpawnRecords records;
    if (!records.ready || program.empty()) {
        return -1;
    }
    // The window, the audio device and the game's files stay with this process.
    if (posix_spawn_file_actions_addclosefrom_np(&records.actions, 3) != 0) {
        return -1;
    }
    sigset_t none;
    sigemptyset(&none);
    // The signal of the file-size limit is ignored here (a failed write is reported instead); an
    // ignored signal would stay ignored in the new program.
    sigset_t ownDefaults;
    sigemptyset(&ownDefaults);
    sigaddset(&ownDefaults, SIGXFSZ);
    if (posix_spawnattr_setsigmask(&records.attributes, &none) != 0 ||
        posix_spawnattr_setsigdefault(&records.attributes, &ownDefaults) != 0 ||
        posix_spawnattr_setflags(&records.attributes,
                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0) {
        return -1;
    }
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const auto spawn = searchPath ? &posix_spawnp : &posix_spawn;
    if (spawn(&child, program.c_str(), &records.actions, &records.attributes, argv.data(),
              environ) != 0) {
        return -1;
    }
    return static_cast<int>(child);
}

} // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return Spawn(program, arguments, false);
}

bool OpenWithDesktop(const std::string& target) {
    return Spawn("xdg-open", {target}, true) > 0;
}

} // namespace platform
