// The runtime's restart: what it writes and what it starts, with the start itself replaced by a
// recorder that leaves by an exception instead of ending the test process.

#include "app/context.h"
#include "app/start/startup.h"
#include "data/temp_folder.h"
#include "folder_lock_probe.h"
#include "platform/os/files.h"
#include "platform/os/folder_lock.h"
#include "platform/os/program_launch.h"
#include "writer/scrambled_file_writer.h"

#include <gtest/gtest.h>

namespace {

// RecordLaunch throws this so that RestartGame returns into EXPECT_THROW instead of going on as if
// a new copy had started.
struct Started {};
// RecordLaunch is a free function without captures, so it reports through these globals; SetUp
// clears recorded before each test.
ProgramLaunch recorded;
bool folderFreeAtLaunch = false;

void RecordLaunch(const ProgramLaunch& launch) {
    recorded = launch;
    // The check happens at the moment of launch, so it sees whatever RestartGame released
    // beforehand.
    folderFreeAtLaunch = FreeForAnotherCopy(ctx().shell.ExecutableFolder);
    throw Started{};
}

class RestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        // RestartGame changes the current folder, and the first test checks that change, so the
        // folder is saved here and restored in TearDown.
        savedFolder_ = platform::CurrentFolder();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        SetProgramLauncher(&RecordLaunch);
        recorded = {};
    }
    void TearDown() override {
        // This releases the lock taken by the second test, and then removes the recording launcher
        // so later tests get the default.
        platform::ReleaseFolderLock();
        SetProgramLauncher(nullptr);
        platform::ChangeCurrentFolder(savedFolder_);
        ResetContext();
    }

    TempFolder folder_;
    std::string savedFolder_;
};

TEST_F(RestartTest, StartsThisProgramWithItsWordsAfterMarkingTheStartFinished) {
    const std::string oldIni = "Start=1\r\nFrameSkip=0\r\n";
    writer::WriteFileBytes(folder_.Path() / "Game.ini",
                           std::vector<uint8_t>(oldIni.begin(), oldIni.end()));
    ctx().shell.CommandLineWords = {"-f", "My Data/", "Use_Debug_Window"};
    ctx().activeGameState.time.FrameSkipMode = 2;
    ctx().DebugWindowOpen = true;
    EXPECT_THROW(RestartGame(), Started);

    EXPECT_EQ(recorded.program, platform::ProgramPath());
    EXPECT_FALSE(recorded.program.empty());
    EXPECT_EQ(recorded.arguments, (std::vector<std::string>{"-f", "My Data/", "Use_Debug_Window"}))
        << "each word stays one argument, blanks and all";
    const std::string ini = ReadTextFile(folder_.Path() / "Game.ini");
    EXPECT_NE(ini.find("Start=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos) << ini;
    EXPECT_EQ(platform::CurrentFolder(), folder_.WithSlash());
    EXPECT_FALSE(ctx().DebugWindowOpen);
}

TEST_F(RestartTest, TheNewCopyFindsTheGameFolderFree) {
    // The lock is taken first so that the launch-time check proves RestartGame gives it up before
    // starting the new copy.
    ASSERT_EQ(platform::LockFolder(folder_.WithSlash()), platform::FolderLock::Held);
    folderFreeAtLaunch = false;
    EXPECT_THROW(RestartGame(), Started);
    EXPECT_TRUE(folderFreeAtLaunch) << "the new copy would be refused as a second one";
}

} // namespace
