// Starting a program: its arguments arrive one by one, untouched by any shell.

#include "data/temp_folder.h"
#include "platform/os/program_launch.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

TEST(ProgramLaunchTest, ArgumentsArriveAsGivenWithoutAShellBetween) {
    TempFolder folder;
    const std::string out = (folder.Path() / "args.txt").string();
    // The script prints each argument it receives between bars; the words it gets would expand,
    // split or run something if a shell read them.
    const std::vector<std::string> arguments = {
        "-c", "printf '|%s' \"$@\" > \"$0\"", out, "two words", "$HOME", "a;touch b", "*"};
    const int child = platform::StartProgram("/bin/sh", arguments);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadTextFile(out), "|two words|$HOME|a;touch b|*");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "b"));
}

// The game ignores the file-size limit's signal so that its own writes fail instead; a program it
// starts gets the signal's default action back.
TEST(ProgramLaunchTest, AStartedProgramDoesNotInheritTheIgnoredFileSizeSignal) {
    TempFolder folder;
    const std::string out = (folder.Path() / "ignored.txt").string();
    const auto oldAction = std::signal(SIGXFSZ, SIG_IGN);
    const int child =
        platform::StartProgram("/bin/sh", {"-c", "grep SigIgn: /proc/self/status > \"$0\"", out});
    std::signal(SIGXFSZ, oldAction);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The mask of ignored signals in hexadecimal, bit n - 1 for signal n.
    const std::string line = ReadTextFile(out);
    ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
    const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u) << line;
}

TEST(ProgramLaunchTest, AMissingProgramDoesNotStartAndTheOwnPathIsKnown) {
    EXPECT_EQ(platform::StartProgram("/nonexistent/zeft-no-such-program", {}), -1);
    EXPECT_EQ(platform::StartProgram("", {}), -1);
    const std::string own = platform::ProgramPath();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::equivalent(own, "/proc/self/exe"));
}

} // namespace
