// The guard that turns an end of the test program inside a test into a failure leaves alone a
// child that a test forked: the child's end is its own.

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reaps the child on every path out of the test; one still running is killed first.
class ForkedChild {
public:
    explicit ForkedChild(pid_t pid) : pid_(pid) {}
    ~ForkedChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    // The child's wait status.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// Everything written into the pipe until its last writer has closed it.
std::string ReadToEnd(int readEnd) {
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(readEnd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

TEST(EndGuard, AChildForkedInsideATestEndsWithItsOwnStatusAndSaysNothing) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::exit(0);
    }
    ForkedChild child(pid);
    ::close(pipeEnds[1]);
    const std::string said = pid > 0 ? ReadToEnd(pipeEnds[0]) : "";
    ::close(pipeEnds[0]);
    ASSERT_GT(pid, 0);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said.find("ended the test program"), std::string::npos) << said;
}

} // namespace
