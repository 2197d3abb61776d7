/*
 * Runs the demo executable as a child process through the shell and checks its results. A game
 * folder it writes must hold a Game.dat that LoadGameDat accepts with the expected settings. A
 * path it cannot use, or no argument, must end in a nonzero exit status. Help and unknown options
 * must print the usage and leave the working folder empty.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/game_dat.h"
#include "data/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Arguments are pasted into the shell command as they are, so callers quote paths themselves;
// stderr is discarded, and a child ended by a signal gives -1 instead of an exit status.
int RunDemo(const std::string& arguments) {
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoGame, WritesAGameDatThatLoads) {
    TempFolder folder;
    // Neither folder exists yet and one name holds a space, so this also checks that the demo
    // creates nested folders and that the quoting holds.
    const std::filesystem::path game = folder.Path() / "new folder" / "demo";
    ASSERT_EQ(RunDemo("'" + game.native() + "'"), 0);

    ResetContext();
    // Loading sets UiLanguage from the file's message language, so the global is put back before
    // the expectations.
    const int32_t savedUiLanguage = UiLanguage;
    const int32_t result = LoadGameDat((game / "Data" / "BasicData" / "Game.dat").string(), true);
    UiLanguage = savedUiLanguage;
    ASSERT_EQ(result, 1);
    const GameBasicSettings& settings = ctx().basicSettings;
    EXPECT_EQ(settings.GameTitle(), "Zeft Demo");
    EXPECT_EQ(settings.TextIsUtf8, 1);
    EXPECT_EQ(settings.ScreenWidth(), 640);
    EXPECT_EQ(settings.ScreenHeight(), 480);
    EXPECT_GE(settings.DataFormatVersion(), 10000);
    EXPECT_EQ(settings.MessageLanguage(), 1);
    ResetContext();
}

TEST(DemoGame, FailsWithAMessageWhenItCannotWrite) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "a file";
    // A regular file stands where the demo needs a folder, so it cannot write its game there.
    std::ofstream(file) << "not a folder";
    EXPECT_NE(RunDemo("'" + file.native() + "'"), 0);
    EXPECT_NE(RunDemo(""), 0);
}

// The usage is asked for, or the first word looks like an option it is not: the demo says how it
// is used, and writes nothing into the folder it was started in.
TEST(DemoGame, HelpAndUnknownOptionsShowTheUsageAndWriteNothing) {
    struct Case {
        std::string arguments;
        int status;
        bool usageOnStandardOutput;
    };
    const Case cases[] = {
        {"--help", 0, true},
        {"-h", 0, true},
        {"'some dir' --help", 0, true},
        {"--no-such-option", 2, false},
        {"-x", 2, false},
        {"--pack 'some dir'", 2, false},
        {"'some dir' -x", 2, false},
        {"''", 2, false},
        {"'' --no-title", 2, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path started = folder.Path() / "started here";
        std::filesystem::create_directory(started);
        const std::filesystem::path out = folder.Path() / "out.txt";
        const std::filesystem::path err = folder.Path() / "err.txt";
        // Output and errors go to files beside the started folder, not inside it, so is_empty
        // below sees only what the demo itself wrote.
        const std::string command = "cd '" + started.native() + "' && '" + ZEFT_DEMO_BINARY + "' " +
                                    c.arguments + " >'" + out.native() + "' 2>'" + err.native() +
                                    "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        const std::string output = ReadTextFile(out);
        const std::string errors = ReadTextFile(err);
        // Help requests expect status 0 with the usage on standard output; rejected arguments, the
        // empty directory name included, expect status 2 with the usage on standard error.
        const std::string& usage = c.usageOnStandardOutput ? output : errors;
        EXPECT_THAT(usage, ::testing::HasSubstr("usage: zeft-demo DIR [--pack] [--no-title]\n"))
            << c.arguments;
        EXPECT_TRUE(std::filesystem::is_empty(started)) << c.arguments << " wrote a game";
    }
}

} // namespace
