// Starting a program: its arguments arrive one by one, untouched by any shell.

#include "data/temp_folder.h"
#include "platform/os/program_launch.h"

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

TEST(ProgramLaunchTest, AMissingProgramDoesNotStartAndTheOwnPathIsKnown) {
    EXPECT_EQ(platform::StartProgram("/nonexistent/zeft-no-such-program", {}), -1);
    EXPECT_EQ(platform::StartProgram("", {}), -1);
    const std::string own = platform::ProgramPath();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::equivalent(own, "/proc/self/exe"));
}

} // namespace
