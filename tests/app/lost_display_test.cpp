// A game whose X display goes away must end by itself, promptly.

#include "app/game_process.h"
#include "data/temp_folder.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An Xvfb of its own on a display number that it picks itself (-displayfd), so parallel tests
// never share one. Ended and waited for when it goes out of scope, unless already ended.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        display_ = ReadDisplayNumber(fds[0]);
        ::close(fds[0]);
    }
    ~OwnXServer() { Kill(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not come up.
    const std::string& Display() const { return display_; }

    // Ends the server as a shutdown would, so that it removes its socket and lock; one that does
    // not end within seconds is killed.
    void Kill() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

private:
    // Xvfb writes the number and a line end once it accepts connections.
    static std::string ReadDisplayNumber(int fd) {
        std::string number;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            if (::read(fd, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return number.empty() ? std::string() : ":" + number;
            }
            number += c;
        }
        return {};
    }

    pid_t pid_ = -1;
    std::string display_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LostDisplayTest, TheGameEndsWithinSecondsWhenItsXServerGoesAway) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    const std::string demo =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + game.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(demo.c_str()), 0);

    // Where the loss strikes (a buffer swap, an event poll) varies; two rounds see more of both.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fs::remove(game / "Game.ini");
        OwnXServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        GameProcess process(game, root.Path() / "stderr.txt",
                            {{"DISPLAY", server.Display()},
                             {"SDL_VIDEODRIVER", std::nullopt},
                             {"ZEFT_MESSAGE_BOXES", "stderr"},
                             {"LANG", "C"}});
        ASSERT_TRUE(process.Started());

        // Start-up has finished, and the window is open, once Game.ini says so.
        const auto startDeadline = Clock::now() + std::chrono::seconds(60);
        while (ReadFile(game / "Game.ini").find("Start=0\r\n") == std::string::npos) {
            ASSERT_LT(Clock::now(), startDeadline) << ReadFile(root.Path() / "stderr.txt");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        const auto lost = Clock::now();
        server.Kill();
        const GameExit exit = process.Wait(std::chrono::seconds(10));
        const auto seconds = std::chrono::duration<double>(Clock::now() - lost).count();

        EXPECT_TRUE(exit.exited) << "still running after 10 s, killed with signal " << exit.signal;
        EXPECT_NE(exit.status, 0);
        EXPECT_LT(seconds, 5.0);
        EXPECT_NE(exit.standardError.find("display"), std::string::npos) << exit.standardError;
    }
}

} // namespace
