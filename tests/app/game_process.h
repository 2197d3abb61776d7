#pragma once
// zeft-game as a child process in a game folder, with its own environment and its standard error
// kept in a file. Without a display (DISPLAY and WAYLAND_DISPLAY unset, SDL's off-screen driver)
// its message boxes go to standard error.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

struct GameExit {
    bool exited = false; // ended by itself (else killed, or still running at the deadline)
    int status = -1;     // exit status when exited
    int signal = 0;      // the signal that ended it otherwise
    std::string standardError;

    // A sanitizer that stops the game ends it with status 1, as a start that fails does: only its
    // report tells the two apart.
    bool SanitizerReported() const {
        return standardError.find("Sanitizer") != std::string::npos ||
               standardError.find("runtime error:") != std::string::npos;
    }
};

class GameProcess {
public:
    // Environment changes: a value sets the variable, nullopt removes it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    // With a file-size limit the game may write no file beyond that many bytes ("ulimit -f").
    GameProcess(const std::filesystem::path& gameFolder, const std::filesystem::path& errorFile,
                Environment changes, const std::vector<std::string>& arguments = {},
                std::optional<rlim_t> fileSizeLimit = std::nullopt)
        : errorFile_(errorFile), fileSizeLimit_(fileSizeLimit) {
        changes.try_emplace("DISPLAY", std::nullopt);
        changes.try_emplace("WAYLAND_DISPLAY", std::nullopt);
        changes.try_emplace("SDL_VIDEODRIVER", "offscreen");
        // LeakSanitizer's tracer dies now and then while the sanitized game exits on two busy
        // cores, failing a test over the sanitizer itself. The game's code is leak-checked where
        // the test programs run it in-process; the game processes run without the leak check.
        changes.try_emplace("ASAN_OPTIONS", "detect_leaks=0");
        std::vector<std::string> environment = ChangedEnvironment(changes);
        std::vector<std::string> argv = {ZEFT_GAME_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());

        pid_ = ::fork();
        if (pid_ == 0) {
            RunChild(gameFolder, argv, environment);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int signal) const { ::kill(pid_, signal); }

    // Waits for the end; a child still running at the deadline is killed.
    GameExit Wait(std::chrono::seconds timeout = std::chrono::seconds(120)) {
        GameExit result;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        reaped_ = true;
        result.exited = WIFEXITED(status);
        result.status = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        std::ifstream in(errorFile_, std::ios::binary);
        result.standardError.assign(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
        return result;
    }

private:
    static std::vector<std::string> ChangedEnvironment(const Environment& changes) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (changes.count(name) == 0) {
                environment.push_back(text);
            }
        }
        for (const auto& [name, value] : changes) {
            if (value) {
                environment.push_back(name + "=" + *value);
            }
        }
        return environment;
    }

    [[noreturn]] void RunChild(const std::filesystem::path& gameFolder,
                               std::vector<std::string>& argv,
                               std::vector<std::string>& environment) const {
        if (::chdir(gameFolder.c_str()) != 0) {
            ::_exit(126);
        }
        const int error = ::open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error >= 0) {
            ::dup2(error, STDERR_FILENO);
            ::close(error);
        }
        if (fileSizeLimit_) {
            // The game starts from the limit signal's default action, as from a shell.
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *fileSizeLimit_;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(125);
            }
        }
        std::vector<char*> argPointers;
        for (std::string& word : argv) {
            argPointers.push_back(word.data());
        }
        argPointers.push_back(nullptr);
        std::vector<char*> environmentPointers;
        for (std::string& entry : environment) {
            environmentPointers.push_back(entry.data());
        }
        environmentPointers.push_back(nullptr);
        ::execve(argPointers[0], argPointers.data(), environmentPointers.data());
        ::_exit(127);
    }

    std::filesystem::path errorFile_;
    std::optional<rlim_t> fileSizeLimit_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};
