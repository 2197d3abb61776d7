#include "app/game_process.h"
#include "app/screen_dump.h"
#include "app/state_dump.h"
#include "data/temp_folder.h"
#include "platform/os/files.h"
#include "shell/shell_globals.h"
#include "writer/game_dat_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/xattr.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test {
protected:
    fs::path Game() const { return root.Path() / "game"; }
    fs::path ErrorFile() const { return root.Path() / "stderr.txt"; }
    fs::path DumpFile() const { return root.Path() / "screen.pam"; }

    // The demo opening on its field; with the title it opens on its picture menu. Each form is
    // written once per test program and copied for every test, as the sanitized writer is slow.
    void WriteDemo(bool withTitle = false) {
        static TempFolder written;
        const fs::path demo = written.Path() / (withTitle ? "with-title" : "no-title");
        if (!fs::exists(demo)) {
            const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" +
                                        demo.string() + "'" + (withTitle ? "" : " --no-title") +
                                        " 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        fs::copy(demo, Game(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The demo's Game.dat with the changes of the test.
    void WriteGameDat(const std::function<void(writer::GameDatContents&)>& change) {
        writer::GameDatContents contents =
            writer::DefaultGameDatContents("Zeft Demo", static_cast<int16_t>(RuntimeVersion));
        contents.header.utf8 = true;
        contents.settingBytes[20] = 1;
        change(contents);
        writer::WriteFileBytes(Game() / "Data" / "BasicData" / "Game.dat",
                               writer::WriteGameDat(contents));
    }

    void WriteGameIni(const std::string& text) {
        writer::WriteFileBytes(Game() / "Game.ini", std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string GameIni() const { return ReadTextFile(Game() / "Game.ini"); }

    GameExit Run(GameProcess::Environment environment,
                 const std::vector<std::string>& arguments = {},
                 std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        environment.try_emplace("LANG", "C");
        environment.try_emplace("LC_ALL", std::nullopt);
        environment.try_emplace("LC_MESSAGES", std::nullopt);
        GameProcess game(Game(), ErrorFile(), environment, arguments, fileSizeLimit);
        EXPECT_TRUE(game.Started());
        GameExit exit = game.Wait();
        EXPECT_FALSE(exit.SanitizerReported()) << exit.standardError;
        return exit;
    }

    // Runs the game until it has presented the frames, then reads the screen it presented last.
    ScreenDump RunFrames(int frames, GameProcess::Environment environment = {}) {
        environment.try_emplace("ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames));
        environment.try_emplace("ZEFT_SCREEN_DUMP", DumpFile().string());
        const GameExit exit = Run(environment);
        EXPECT_TRUE(exit.exited) << exit.standardError;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        lastStandardError = exit.standardError;
        const std::optional<ScreenDump> dump = ReadScreenDump(DumpFile());
        EXPECT_TRUE(dump.has_value()) << "no screen was presented";
        return dump.value_or(ScreenDump{});
    }

    // Runs the game for the frames with the input script, then reads the state it ended in.
    // With withScreen the screen presented last is dumped as well (DumpFile()).
    std::map<std::string, std::string> RunScript(const std::string& script, int frames,
                                                 const std::string& variables = "",
                                                 bool withScreen = false) {
        const fs::path scriptFile = root.Path() / "input.txt";
        writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
        const fs::path stateFile = root.Path() / "state.txt";
        const GameExit exit =
            Run({{"ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames)},
                 {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                 {"ZEFT_STATE_DUMP", stateFile.string()},
                 {"ZEFT_STATE_VARIABLES", variables},
                 {"ZEFT_SCREEN_DUMP",
                  withScreen ? std::optional<std::string>(DumpFile().string()) : std::nullopt}});
        EXPECT_TRUE(exit.exited) << exit.standardError;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        lastStandardError = exit.standardError;
        return ReadStateDump(stateFile);
    }

    TempFolder root;
    std::string lastStandardError;
};

TEST_F(EndToEndTest, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStartAndNothingElse) {
    const fs::path outside = root.Path() / "outside";
    fs::create_directories(outside);
    writer::WriteFileBytes(outside / "target.sav", std::vector<uint8_t>{7, 7});
    writer::WriteFileBytes(outside / ".SaveData09.sav.0123456789abcdef.tmp",
                           std::vector<uint8_t>{8});
    const fs::path save = Game() / "Save";
    fs::create_directories(save / "Deep" / "Deeper");
    const std::vector<std::string> leftovers = {"Save/.SaveData01.sav.00ff00ff00ff00ff.tmp",
                                                "Save/Deep/Deeper/.x.0123456789abcdef.tmp",
                                                ".Game.ini.fedcba9876543210.tmp"};
    // Names of the pattern's look-alikes are not ours; a link of the pattern is no file of ours.
    const std::vector<std::string> kept = {
        "Save/SaveData01.sav.00ff00ff00ff00ff.tmp", "Save/.SaveData01.sav.00FF00FF00FF00FF.tmp",
        "Save/.SaveData01.sav.00ff00ff00ff00f.tmp", "Save/.SaveData01.sav.00ff00ff00ff00ff.tmpx",
        "Save/SaveData01.sav"};
    for (const std::string& name : leftovers) {
        writer::WriteFileBytes(Game() / name, std::vector<uint8_t>{1, 2, 3});
    }
    for (const std::string& name : kept) {
        writer::WriteFileBytes(Game() / name, std::vector<uint8_t>{4});
    }
    fs::create_symlink(outside / "target.sav", save / ".SaveData02.sav.0000000000000000.tmp");
    fs::create_directory_symlink(outside, save / "Linked");
    // Written before this start, as a killed run left them.
    const auto before = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const std::string& name : leftovers) {
        fs::last_write_time(Game() / name, before);
    }
    fs::last_write_time(outside / ".SaveData09.sav.0123456789abcdef.tmp", before);
    // One written after the start, as a second copy of the game would be writing it now.
    const fs::path fresh = save / ".SaveData03.sav.0123456789abcdef.tmp";
    writer::WriteFileBytes(fresh, std::vector<uint8_t>{5});
    fs::last_write_time(fresh, fs::file_time_type::clock::now() + std::chrono::minutes(5));

    // A folder without game data: the start ends at once, after the game folder was taken.
    Run({});
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(fs::exists(Game() / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(Game() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::is_symlink(save / ".SaveData02.sav.0000000000000000.tmp"));
    EXPECT_EQ(ReadTextFile(outside / "target.sav"), "\x07\x07");
    EXPECT_TRUE(fs::exists(outside / ".SaveData09.sav.0123456789abcdef.tmp"))
        << "nothing is removed through a linked folder";
}

TEST_F(EndToEndTest, ALeftoverWrittenJustBeforeTheStartIsRemoved) {
    // A run killed a moment before the restart: its file is older than the new process, however
    // close the two lie (the boot time the system gives in whole seconds may be a second behind).
    fs::create_directories(Game());
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        const fs::path leftover = Game() / ".Game.ini.0123456789abcdef.tmp";
        writer::WriteFileBytes(leftover, std::vector<uint8_t>{1});
        Run({});
        EXPECT_FALSE(fs::exists(leftover));
    }
}

// What a refused copy shows on standard error: its message box, nothing else.
const std::string kRefusal =
    "Error\nFailed to start.\nGame.exe may already be running.\n\n*If Game cannot be found on "
    "the taskbar either,\n  end the Game process from the [Task Manager] of Ctrl+Alt+Del.\n";
const std::string kFailedStartNotice = "A failed start-up was detected last time.";

TEST_F(EndToEndTest, OneCopyPlaysAGameFolderAtATimeAndAKilledCopyLeavesItFree) {
    WriteDemo();
    const auto beforeNow = [] {
        return fs::file_time_type::clock::now() - std::chrono::minutes(5);
    };
    const fs::path log = Game() / "Log.txt";
    GameProcess first(Game(), root.Path() / "first.txt",
                      {{"LANG", "C"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}},
                      {"Test_Of_Main"});
    ASSERT_TRUE(first.Started());
    // The first copy has taken the folder and opened its window once its log reaches the title.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (ReadTextFile(log).find("Title Process Start") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << ReadTextFile(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string firstLog = ReadTextFile(log);

    // What the first copy has in progress as the second starts: a save being written, a transfer
    // and the downloads it has not merged yet. All of them are older than the second copy.
    fs::create_directories(Game() / "Save");
    const fs::path save = Game() / "Save" / ".SaveData01.sav.00ff00ff00ff00ff.tmp";
    writer::WriteFileBytes(save, std::vector<uint8_t>{1});
    fs::last_write_time(save, beforeNow());
    const fs::path transfer = Game() / "data.bin_tmp";
    writer::WriteFileBytes(transfer, std::vector<uint8_t>{2});
    ASSERT_EQ(::setxattr(transfer.c_str(), platform::DownloadMarkAttribute, "1", 1, 0), 0);
    fs::last_write_time(transfer, beforeNow());
    fs::create_directories(Game() / "Data" / "_NetDownloadData");
    writer::WriteFileBytes(Game() / "Data" / "_NetDownloadData" / "Late.txt",
                           std::vector<uint8_t>{3});
    // The player's settings as the first copy plays: full screen, a frame skip, and the mark of a
    // start in progress, which a copy that read it would answer with its notice.
    const std::string settings =
        "[DEFAULT]\r\nStart=1\r\nWindowModeFlag=0\r\nFrameSkip=2\r\nF12_Reset=0\r\n";
    WriteGameIni(settings);

    // Refused at the lock, again and again: nothing of the first copy's is read or written, and no
    // thread of the refused copy outlives its exit.
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        const GameExit second = Run({}, {"Test_Of_Main"});
        EXPECT_TRUE(second.exited) << second.standardError;
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.standardError, kRefusal);
    }
    EXPECT_TRUE(fs::exists(save));
    EXPECT_TRUE(fs::exists(transfer));
    EXPECT_TRUE(fs::exists(Game() / "Data" / "_NetDownloadData" / "Late.txt"));
    EXPECT_EQ(ReadTextFile(log), firstLog) << "the refused copy's log starts over the first's";
    EXPECT_EQ(GameIni(), settings);

    // Killed, the first copy holds nothing any more: the next start plays and takes the folder.
    first.Signal(SIGKILL);
    EXPECT_EQ(first.Wait().signal, SIGKILL);
    WriteGameIni("");
    RunFrames(3);
    EXPECT_THAT(lastStandardError, Not(HasSubstr("Failed to start")));
    EXPECT_FALSE(fs::exists(save));
    EXPECT_FALSE(fs::exists(transfer));
    EXPECT_TRUE(fs::exists(Game() / "Data" / "Late.txt"));
}

// A player who starts the game twice in a row: of the copies, one plays and the other is refused
// before it could write the mark of a start in progress, which the copy that plays would read as a
// start that failed, and answer with its notice and a window in place of the full screen.
TEST_F(EndToEndTest, OfCopiesStartedAtOnceOnePlaysWithThePlayersSettings) {
    WriteDemo();
    for (int pair = 0; pair < 4; ++pair) {
        SCOPED_TRACE(pair);
        WriteGameIni("[DEFAULT]\r\nStart=0\r\nWindowModeFlag=0\r\n");
        const GameProcess::Environment environment = {{"LANG", "C"},
                                                      {"LC_ALL", std::nullopt},
                                                      {"LC_MESSAGES", std::nullopt},
                                                      {"ZEFT_QUIT_AFTER_FRAMES", "3"}};
        GameProcess one(Game(), root.Path() / "one.txt", environment);
        GameProcess other(Game(), root.Path() / "other.txt", environment);
        ASSERT_TRUE(one.Started() && other.Started());
        const std::array<GameExit, 2> exits = {one.Wait(), other.Wait()};
        int played = 0;
        for (const GameExit& exit : exits) {
            EXPECT_TRUE(exit.exited) << exit.standardError;
            EXPECT_FALSE(exit.SanitizerReported()) << exit.standardError;
            EXPECT_THAT(exit.standardError, Not(HasSubstr(kFailedStartNotice)));
            if (exit.status == 0) {
                ++played;
            } else {
                EXPECT_EQ(exit.status, 1);
                EXPECT_EQ(exit.standardError, kRefusal);
            }
        }
        EXPECT_EQ(played, 1);
        EXPECT_THAT(GameIni(), HasSubstr("\r\nWindowModeFlag=0\r\n"));
    }
}

TEST_F(EndToEndTest, TransferLeftoversOfAKilledRunAreRemovedAtTheNextStartAndNothingElse) {
    fs::create_directories(Game() / "Sub");
    const auto before = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto plant = [&](const std::string& name, bool marked) {
        writer::WriteFileBytes(Game() / name, std::vector<uint8_t>{1});
        if (marked) {
            ASSERT_EQ(
                ::setxattr((Game() / name).c_str(), platform::DownloadMarkAttribute, "1", 1, 0), 0)
                << name;
        }
        fs::last_write_time(Game() / name, before);
    };
    // A hundred attempts at one name, as a hundred killed transfers leave them.
    std::vector<std::string> leftovers = {"data.bin_tmp"};
    for (int attempt = 1; attempt < 100; ++attempt) {
        leftovers.push_back("data.bin_tmp" + std::to_string(attempt));
    }
    // A game's own files of such names carry no mark; a marked file of another name, or one
    // below the game folder, is no transfer's.
    const std::vector<std::string> unmarked = {"own.txt_tmp", "own.txt_tmp2"};
    const std::vector<std::string> otherNames = {"data.bin_tmpx", "data.bin", "Sub/deep.bin_tmp"};
    for (const std::string& name : leftovers) {
        plant(name, true);
    }
    for (const std::string& name : unmarked) {
        plant(name, false);
    }
    for (const std::string& name : otherNames) {
        plant(name, true);
    }
    // One changed after the start, as a second copy of the game would be filling it now.
    plant("fresh.bin_tmp", true);
    fs::last_write_time(Game() / "fresh.bin_tmp",
                        fs::file_time_type::clock::now() + std::chrono::minutes(5));
    fs::create_symlink(Game() / "data.bin", Game() / "link.bin_tmp");

    Run({});
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(fs::exists(Game() / name)) << name;
    }
    for (const std::string& name : unmarked) {
        EXPECT_TRUE(fs::exists(Game() / name)) << name;
    }
    for (const std::string& name : otherNames) {
        EXPECT_TRUE(fs::exists(Game() / name)) << name;
    }
    EXPECT_TRUE(fs::exists(Game() / "fresh.bin_tmp"));
    EXPECT_TRUE(fs::is_symlink(Game() / "link.bin_tmp"));
}

TEST_F(EndToEndTest, AFolderWithoutGameDataShowsItsMessageInTheSystemLanguage) {
    fs::create_directories(Game());
    struct Case {
        GameProcess::Environment environment;
        std::string text;
    };
    const std::string folder = Game().string() + "/Data/";
    const Case cases[] = {
        {{{"LANG", "C"}},
         "The following game data folder was not found. Start-up is aborted.\n\n " + folder},
        {{{"LANG", "ja_JP.UTF-8"}},
         "以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\n\n " + folder},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}},
         "The following game data folder was not found."},
    };
    for (const Case& c : cases) {
        const GameExit exit = Run(c.environment);
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 1) << "a start that failed ends as a failure";
        EXPECT_THAT(exit.standardError, HasSubstr("Error!\n" + c.text)) << exit.standardError;
    }
    // The player's settings are not touched by a start that could not read them.
    EXPECT_FALSE(fs::exists(Game() / "Game.ini"));
}

TEST_F(EndToEndTest, DataThatIsNoArchiveEndsStartUpNamingIt) {
    fs::create_directories(Game());
    writer::WriteFileBytes(Game() / "Data.zeft", std::vector<uint8_t>{'P', 'K', 3, 4});
    const GameExit exit = Run({});
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 1);
    EXPECT_THAT(exit.standardError, HasSubstr("could not be recognized as game data"));
    EXPECT_THAT(exit.standardError, HasSubstr(" " + Game().string() + "/Data.zeft"));
}

// A window that cannot open (here: a video driver that does not exist) ends start-up after its
// message, through the shutdown, which marks the start finished in Game.ini.
TEST_F(EndToEndTest, AWindowThatCannotOpenEndsStartUpAsAFailure) {
    WriteDemo();
    // Start-up's own threads are still at work when the window fails; a few runs give them each
    // moment to be in.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        const GameExit exit = Run({{"SDL_VIDEODRIVER", "no-such-driver"}});
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.status, 1) << exit.standardError;
        EXPECT_THAT(exit.standardError,
                    HasSubstr("Failed to start.\nGame.exe may already be running."));
        // The start was marked as in progress before the window was asked for.
        EXPECT_THAT(GameIni(), HasSubstr("Start=0\r\n"));
    }
}

// Data that the game cannot play on without ends the run after a message that names what could
// not be read, and as a failure, so that whatever started the game sees it.
TEST_F(EndToEndTest, DataThatCannotBeReadEndsTheRunAsAFailure) {
    const fs::path commonEvents = Game() / "Data" / "BasicData" / "CommonEvent.dat";
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::string message;
    };
    const Case cases[] = {
        {"no common events", [&] { fs::remove(commonEvents); },
         "Read error\nFailed to read the common event data"},
        {"common events of a version nobody wrote",
         [&] {
             std::vector<uint8_t> file = ReadBytes(commonEvents);
             ASSERT_GT(file.size(), 10u);
             ASSERT_TRUE(file[0] == 0 && file[3] == 0 && file[9] == 0) << "an unseeded file";
             file[10] = 0x00; // the version byte
             writer::WriteFileBytes(commonEvents, file);
         },
         "Error\nCommon event file \"Data/BasicData/CommonEvent.dat\" is damaged."},
        {"no start map", [&] { fs::remove(Game() / "Data" / "MapData" / "Map001.mps"); },
         "Read error\nMap file " + Game().string() + "/Data/MapData/Map001.mps does not exist"},
    };
    for (const Case& c : cases) {
        WriteDemo();
        c.spoil();
        const GameExit exit = Run({{"ZEFT_QUIT_AFTER_FRAMES", "30"}});
        EXPECT_TRUE(exit.exited) << c.name;
        EXPECT_EQ(exit.status, 1) << c.name << "\n" << exit.standardError;
        EXPECT_THAT(exit.standardError, HasSubstr(c.message)) << c.name;
    }
}

TEST_F(EndToEndTest, TheDemoRunsItsFieldAtItsScreenSizeAndShutsDownInOrder) {
    WriteDemo();
    writer::WriteFileBytes(Game() / "Game_ErrorLog.txt", std::vector<uint8_t>{'o', 'l', 'd'});
    const ScreenDump dump = RunFrames(40);

    EXPECT_EQ(dump.width, 640);
    EXPECT_EQ(dump.height, 480);
    EXPECT_EQ(dump.windowWidth, 640);
    EXPECT_EQ(dump.windowHeight, 480);
    ASSERT_EQ(dump.pixels.size(), 640u * 480u * 4u);
    // The field fills the screen exactly; its top row is the wall top of the demo's tileset.
    for (size_t i = 0; i < dump.pixels.size(); i += 4) {
        ASSERT_EQ(dump.pixels[i + 3], 255) << "pixel " << i / 4;
    }
    for (const size_t x : {2u, 300u, 637u}) {
        const size_t i = (640u * 2u + x) * 4u;
        EXPECT_EQ(dump.pixels[i], 70) << x;
        EXPECT_EQ(dump.pixels[i + 1], 58) << x;
        EXPECT_EQ(dump.pixels[i + 2], 52) << x;
    }
    // 60 frames a second: 39 frame steps of 16.6 ms, less one step that the pacing catches up.
    EXPECT_GE(dump.frames, 40);
    EXPECT_GE(dump.milliseconds, 600);
    EXPECT_LE(dump.milliseconds, 5000);

    EXPECT_THAT(GameIni(), HasSubstr("[DEFAULT]\r\nStart=0\r\n"));
    EXPECT_THAT(ReadTextFile(Game() / "Game_ErrorLog.txt"), Not(HasSubstr("old")));
}

// The game processes of the other tests run without the leak check (game_process.h); one whole run
// with it: start-up, where the audio device is opened on a thread of the game's own, play and
// shutdown leave nothing unfreed.
TEST_F(EndToEndTest, APlayedRunLeavesNoLeakBehind) {
    WriteDemo();
    const GameExit exit =
        Run({{"ZEFT_QUIT_AFTER_FRAMES", "30"}, {"ASAN_OPTIONS", "detect_leaks=1"}});
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    EXPECT_THAT(exit.standardError, Not(HasSubstr("LeakSanitizer"))) << exit.standardError;
}

// In test play the debug window opens beside the game at start-up and F3 closes and reopens it;
// the game goes on drawing its field and shuts down in order with the window open.
TEST_F(EndToEndTest, TestPlayWithTheDebugWindowPlaysAndEndsInOrder) {
    WriteDemo();
    const std::string script = "10 61 down\n11 61 up\n20 61 down\n21 61 up\n";
    const fs::path scriptFile = root.Path() / "input.txt";
    writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
    const GameExit exit = Run({{"ZEFT_QUIT_AFTER_FRAMES", "40"},
                               {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                               {"ZEFT_SCREEN_DUMP", DumpFile().string()}},
                              {"Test_Of_Main", "Use_Debug_Window"});
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    const std::optional<ScreenDump> dump = ReadScreenDump(DumpFile());
    ASSERT_TRUE(dump.has_value());
    ASSERT_EQ(dump->pixels.size(), 640u * 480u * 4u);
    // The wall top of the demo's tileset in the field's top row, as without the window.
    const size_t i = (640u * 2u + 300u) * 4u;
    EXPECT_EQ(dump->pixels[i], 70);
    EXPECT_EQ(dump->pixels[i + 1], 58);
    EXPECT_EQ(dump->pixels[i + 2], 52);
    EXPECT_THAT(GameIni(), HasSubstr("[DEFAULT]\r\nStart=0\r\n"));
}

TEST_F(EndToEndTest, ThePackedDemoRunsFromItsArchive) {
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + Game().string() + "' --pack 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_FALSE(fs::exists(Game() / "Data"));
    const ScreenDump dump = RunFrames(3);
    EXPECT_EQ(dump.width, 640);
    EXPECT_EQ(dump.height, 480);
    EXPECT_THAT(lastStandardError, Not(HasSubstr("Error")));
}

TEST_F(EndToEndTest, A320x240GameAtThirtyFramesASecondIsDrawnDoubled) {
    WriteDemo();
    WriteGameDat([](writer::GameDatContents& contents) {
        contents.settingBytes[3] = 0; // no MIDI
        contents.settingBytes[4] = 30;
        contents.settingBytes[21] = 1;
        contents.shorts[16] = 320;
        contents.shorts[17] = 240;
    });
    const ScreenDump dump = RunFrames(21);
    EXPECT_EQ(dump.width, 640);
    EXPECT_EQ(dump.height, 480);
    EXPECT_EQ(dump.windowWidth, 640);
    EXPECT_EQ(dump.windowHeight, 480);
    // 20 frame steps of 33.3 ms, less the one step by which the pacing catches up with the first
    // frame (it had nothing to present and did not wait); at 60 frames a second it would be 333.
    EXPECT_GE(dump.milliseconds, 600);
    EXPECT_THAT(lastStandardError, Not(HasSubstr("MIDI")));
}

TEST_F(EndToEndTest, AStoredScreenSizeIsSnappedToTheNearestStandardSize) {
    WriteDemo();
    WriteGameDat([](writer::GameDatContents& contents) {
        contents.settingBytes[21] = 1;
        contents.shorts[16] = 1000;
        contents.shorts[17] = 700;
    });
    const ScreenDump dump = RunFrames(3);
    EXPECT_EQ(dump.width, 960);
    EXPECT_EQ(dump.height, 720);
    EXPECT_EQ(dump.windowWidth, 960);
    EXPECT_EQ(dump.windowHeight, 720);
}

TEST_F(EndToEndTest, ADamagedGameDatIsNamedDamagedAtStartUp) {
    WriteDemo();
    const fs::path path = Game() / "Data" / "BasicData" / "Game.dat";
    WriteGameDat([](writer::GameDatContents&) {});
    std::vector<uint8_t> file = ReadBytes(path);
    file.pop_back(); // the end byte
    writer::WriteFileBytes(path, file);

    const GameExit exit = Run({{"ZEFT_QUIT_AFTER_FRAMES", "2"}});
    EXPECT_TRUE(exit.exited);
    EXPECT_THAT(exit.standardError,
                HasSubstr("Read error\nBasic data Game.dat is damaged, or this executable is too "
                          "old to read it\n"));
}

TEST_F(EndToEndTest, ATerminationSignalClosesTheGameThroughItsShutdown) {
    WriteDemo();
    WriteGameIni("[DEFAULT]\r\nFrameSkip=2\r\n");
    GameProcess game(Game(), ErrorFile(), {{"LANG", "C"}});
    ASSERT_TRUE(game.Started());
    // Start-up has finished once Game.ini says so (with the frame-skip value of that write).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GameIni().find("Start=0\r\n") == std::string::npos ||
           GameIni().find("FrameSkip=0\r\n") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << GameIni();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGTERM);
    const GameExit exit = game.Wait();
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    // Shutdown writes the live frame-skip mode back.
    EXPECT_THAT(GameIni(), HasSubstr("Start=0\r\n"));
    EXPECT_THAT(GameIni(), HasSubstr("FrameSkip=2\r\n"));
}

// Under a file-size limit ("ulimit -f") smaller than Game.ini, each rewrite of it fails as on a
// full disk: the old file stays, no temporary file is left, and the game plays on to its end.
TEST_F(EndToEndTest, UnderAFileSizeLimitWritesFailKeepingTheOldFilesAndTheGamePlaysOn) {
    WriteDemo();
    const std::string old = "[DEFAULT]\r\nFrameSkip=2\r\n";
    WriteGameIni(old);
    const GameExit exit = Run({{"ZEFT_QUIT_AFTER_FRAMES", "2"}}, {}, old.size());
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    EXPECT_EQ(GameIni(), old);
    std::vector<std::string> temporaries;
    for (const auto& entry : fs::directory_iterator(Game())) {
        if (entry.path().filename().string().starts_with(".Game.ini.")) {
            temporaries.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(temporaries, std::vector<std::string>{});
}

TEST_F(EndToEndTest, AnUnfinishedPreviousStartIsNoticedAndTheGameStartsWindowed) {
    WriteDemo();
    WriteGameIni("[DEFAULT]\r\nStart=1\r\nWindowModeFlag=0\r\n");
    RunFrames(2);
    EXPECT_THAT(lastStandardError, HasSubstr("Starting up. Initializing\n"
                                             "A failed start-up was detected last time."));
    EXPECT_THAT(GameIni(), HasSubstr("Start=0\r\n"));
    EXPECT_THAT(GameIni(), HasSubstr("WindowModeFlag=1\r\n"));
}

// Mesa's other software renderer, named by the environment, shows that the flag decides.
TEST_F(EndToEndTest, SoftModeFlagOneDrawsWithLlvmpipeWhateverTheEnvironmentChose) {
    WriteDemo();
    const GameProcess::Environment softpipe{{"GALLIUM_DRIVER", "softpipe"},
                                            {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    WriteGameIni("[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\n");
    EXPECT_THAT(RunFrames(2, softpipe).renderer, HasSubstr("softpipe"));

    WriteGameIni("[DEFAULT]\r\nStart=0\r\nSoftModeFlag=1\r\n");
    const ScreenDump soft = RunFrames(2, softpipe);
    EXPECT_THAT(soft.renderer, HasSubstr("llvmpipe"));
    EXPECT_EQ(soft.width, 640);
}

// The demo starts on the field at tile (10, 8); its door at (19, 7) leads to tile (1, 7) of the
// cave and counts the passage in normal variable 0.
TEST_F(EndToEndTest, AScriptedWalkTakesThePlayerThroughTheFieldDoorIntoTheCave) {
    WriteDemo();
    // Right to the field's edge at x 19, then two half-tile steps up onto the door, each from a
    // tap of one frame.
    const std::string script = "# to the edge\n"
                               "5 right down\n"
                               "200 right up\n"
                               "210 up down\r\n"
                               "211 up up\n"
                               "240 up down\n"
                               "241 up up\n";
    auto state = RunScript(script, 320, "2000000,2000050");
    EXPECT_EQ(state["map"], "1") << lastStandardError;
    EXPECT_EQ(state["position"], "2 14") << "tile (1, 7) in half tiles";
    EXPECT_EQ(state["direction"], "8");
    EXPECT_EQ(state["variable 2000000"], "1");
    EXPECT_EQ(state["variable 2000050"], "0") << "no such variable: reads as 0";
    EXPECT_GE(std::stoi(state["frames"]), 241);
}

// A damaged map file ends the run with status 1 while the field's music plays on SDL's audio
// thread: the output is closed before the process exits, so nothing it mixes is freed under it.
TEST_F(EndToEndTest, ADamagedMapEndsTheRunWithStatusOneWhileMusicPlays) {
    WriteDemo();
    // The cave's map, its body now checked by a sum that does not match.
    const fs::path cave = Game() / "Data" / "MapData" / "Map002.mps";
    const std::vector<uint8_t> original = ReadBytes(cave);
    constexpr size_t kMapHeader = 20;
    ASSERT_GT(original.size(), kMapHeader);
    ASSERT_TRUE(original[0] == 0 && original[3] == 0 && original[9] == 0) << "an unseeded map";
    writer::WriteFileBytes(cave, writer::MapWithWrongCheckByte(original));
    const fs::path scriptFile = root.Path() / "input.txt";
    const std::string script = "5 right down\n200 right up\n210 up down\n211 up up\n"
                               "240 up down\n241 up up\n";
    writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
    GameProcess game(Game(), ErrorFile(),
                     {{"LANG", "C"},
                      {"ZEFT_QUIT_AFTER_FRAMES", "600"},
                      {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                      {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.Started());
    // The file is moved aside before the report, which waits for the player; closing the window
    // answers it, and the run ends for the damaged file.
    const fs::path aside = cave.string() + ".broken";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!fs::exists(aside)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the cave was never loaded";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGTERM);
    const GameExit exit = game.Wait();
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal << "\n" << exit.standardError;
    EXPECT_EQ(exit.status, 1) << exit.standardError;
    EXPECT_THAT(exit.standardError, Not(HasSubstr("AddressSanitizer")));
    EXPECT_THAT(exit.standardError, Not(HasSubstr("No audio device"))) << "the mixer must run";
}

// The demo's fortune teller stands below the player's start tile: a step down, and the action key
// starts its message, which names the doors passed (normal variable 0, still 0), with
// a two-way choice; the choice sets normal variable 1 to 1 or 2. The message window stands at
// (16, 304) on the 640 x 480 screen and its text is white, which no tile of the field is.
TEST_F(EndToEndTest, TheFortuneTellerAsksAndTheAnswerSetsItsVariable) {
    WriteDemo();
    const auto whitePixelsIn = [](const ScreenDump& dump, int left, int top, int right,
                                  int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const size_t i = (static_cast<size_t>(y) * 640u + static_cast<size_t>(x)) * 4u;
                count +=
                    dump.pixels[i] > 230 && dump.pixels[i + 1] > 230 && dump.pixels[i + 2] > 230;
            }
        }
        return count;
    };
    const std::string speak = "20 down down\n21 down up\n40 enter down\n42 enter up\n";
    const fs::path scriptFile = root.Path() / "input.txt";
    writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(speak.begin(), speak.end()));
    const GameExit exit = Run({{"ZEFT_QUIT_AFTER_FRAMES", "150"},
                               {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                               {"ZEFT_SCREEN_DUMP", DumpFile().string()}});
    ASSERT_EQ(exit.status, 0) << exit.standardError;
    const std::optional<ScreenDump> asking = ReadScreenDump(DumpFile());
    ASSERT_TRUE(asking.has_value() && asking->pixels.size() == 640u * 480u * 4u);
    const ScreenDump quiet = RunFrames(150);
    ASSERT_EQ(quiet.pixels.size(), 640u * 480u * 4u);
    // Glyphs on the message's two lines; none there without the message.
    EXPECT_GT(whitePixelsIn(*asking, 16, 304, 640, 330), 100);
    EXPECT_GT(whitePixelsIn(*asking, 16, 330, 640, 360), 100);
    EXPECT_EQ(whitePixelsIn(quiet, 0, 280, 640, 480), 0);

    struct Case {
        std::string answer;
        std::string expected;
    };
    const Case cases[] = {
        {"150 enter down\n151 enter up\n", "1"},
        {"150 down down\n151 down up\n160 enter down\n161 enter up\n", "2"},
        {"150 x down\n151 x up\n", "2"},
    };
    for (const Case& c : cases) {
        auto state = RunScript(speak + c.answer, 200, "2000001");
        EXPECT_EQ(state["variable 2000001"], c.expected) << c.answer << lastStandardError;
    }
}

// The demo hero's shirt colour: a box of its cell at x 9..22, y 20..35 of the 32 x 48 cell.
constexpr std::array<uint8_t, 3> kHeroShirt{60, 90, 200};

// Whether the shirt fills the middle of its box in a sprite whose cell stands on the half-tile
// position with its bottom centre at the bottom centre of the tile there, less the camera.
bool HeroShirtAt(const ScreenDump& screen, int cellX, int cellY, int cameraX, int cameraY) {
    // Half tiles of 16 pixels; the camera in quarter pixels.
    const int left = (cellX * 16 * 4 - cameraX) / 4;
    const int top = (cellY * 16 * 4 - cameraY) / 4 + 32 - 48;
    for (const auto& [dx, dy] : {std::pair{11, 22}, std::pair{16, 27}, std::pair{20, 31}}) {
        const int x = left + dx;
        const int y = top + dy;
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) {
            return false;
        }
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) *
            4;
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(screen.pixels[at + c] - kHeroShirt[c]) > 2) {
                return false;
            }
        }
    }
    return true;
}

// Two walks of different length along the field's path, each ended standing still: the hero is
// drawn where its tile and the camera put it, and no longer where it stood before.
TEST_F(EndToEndTest, TheWalkingHeroIsDrawnOnTheTileItStandsOn) {
    WriteDemo();
    struct Stop {
        int cellX = 0, cellY = 0, cameraX = 0, cameraY = 0;
        ScreenDump screen;
    };
    const auto walk = [&](int releaseFrame, int quitFrame) {
        const std::string script = "5 right down\n" + std::to_string(releaseFrame) + " right up\n";
        auto state = RunScript(script, quitFrame, "", true);
        Stop stop;
        std::istringstream(state["position"]) >> stop.cellX >> stop.cellY;
        std::istringstream(state["camera"]) >> stop.cameraX >> stop.cameraY;
        stop.screen = ReadScreenDump(DumpFile()).value_or(ScreenDump{});
        return stop;
    };
    const Stop near = walk(30, 90);
    const Stop far = walk(110, 170);
    ASSERT_EQ(near.screen.width, 640) << lastStandardError;
    ASSERT_EQ(far.screen.width, 640);
    EXPECT_GT(near.cellX, 20) << "the hero left the start tile (10, 8)";
    EXPECT_GT(far.cellX, near.cellX);
    EXPECT_EQ(far.cellY, near.cellY);

    EXPECT_TRUE(HeroShirtAt(near.screen, near.cellX, near.cellY, near.cameraX, near.cameraY));
    EXPECT_TRUE(HeroShirtAt(far.screen, far.cellX, far.cellY, far.cameraX, far.cameraY));
    EXPECT_FALSE(HeroShirtAt(far.screen, near.cellX, near.cellY, far.cameraX, far.cameraY))
        << "the hero moved on";
    EXPECT_FALSE(HeroShirtAt(near.screen, 20, 16, near.cameraX, near.cameraY))
        << "nothing left on the start tile";
}

TEST_F(EndToEndTest, WithoutInputTheDemoPlayerStaysOnTheStartTile) {
    WriteDemo();
    auto state = RunScript("", 30);
    EXPECT_EQ(state["map"], "0");
    EXPECT_EQ(state["position"], "20 16");
    EXPECT_EQ(state["direction"], "2");
    EXPECT_EQ(state.count("variable 2000000"), 0u);
}

TEST_F(EndToEndTest, AnInputScriptLineThatIsNotUnderstoodIsShownAndFeedsNothing) {
    WriteDemo();
    auto state = RunScript("5 right down\n6 sideways down\n", 60);
    EXPECT_THAT(lastStandardError, HasSubstr("line 2 not understood: 6 sideways down"));
    EXPECT_EQ(state["position"], "20 16");
}

// The title's pictures as the layout places them: the background, both entries, and the
// highlight's frame around the entry it marks (the other entry's frame spot shows background).
// Up from "New game" wraps round to "Quit", and decide on it ends the game by itself.
TEST_F(EndToEndTest, UpWrapsTheTitleHighlightToQuitWhichEndsTheGame) {
    WriteDemo(true);
    auto state =
        RunScript("20 up down\n24 up up\n40 enter down\n44 enter up\n", 400, "2000010,2000011");
    EXPECT_EQ(state["variable 2000010"], "3") << lastStandardError;
    EXPECT_EQ(state["variable 2000011"], "2");
    EXPECT_LT(std::stoi(state["frames"]), 100) << "the game ended before the frame limit";
}

// Without a save, "Continue" only buzzes: the title stays.
TEST_F(EndToEndTest, ContinueWithoutASaveKeepsTheTitle) {
    WriteDemo(true);
    auto state = RunScript("20 down down\n24 down up\n40 enter down\n44 enter up\n", 80,
                           "2000010,2000011,2000013");
    EXPECT_EQ(state["variable 2000011"], "1") << lastStandardError;
    EXPECT_EQ(state["variable 2000013"], "0");
    EXPECT_EQ(state["variable 2000010"], "0");
    EXPECT_EQ(state["map"], "2") << "the title's map";
}

} // namespace
