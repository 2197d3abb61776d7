/*
 * Tests start-up's pure choices first: command-line words, screen, tile and frame sizes, window
 * mode, game folder and system language. It then locates and pre-loads game data archives that it
 * builds in temporary folders, with message boxes recorded rather than shown. LocateGameDataTest
 * and its pre-load subclass reset the context and the file layer around each test and point the
 * executable folder at a fresh game folder. The last tests run the MIDI start with a broken
 * SoundFont, and a whole game in a child process whose window cannot open. The child checks that
 * only the main thread is left when the exit handlers begin.
 */
#include "app/context.h"
#include "app/start/archive_preload.h"
#include "app/start/locate_game_data.h"
#include "app/start/startup.h"
#include "catalog/catalog.h"
#include "data/archive/archive_switches.h"
#include "data/archive/file_layer.h"
#include "data/temp_folder.h"
#include "platform/os/message_box.h"
#include "shell/command_line.h"
#include "shell/game_folder.h"
#include "shell/screen_size.h"
#include "shell/window_mode.h"
#include "writer/dxa_writer.h"
#include "writer/name_files_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(CommandLine, WordsAreExaminedExactlyAndMinusFNamesTheDataFolder) {
    struct Case {
        std::vector<std::string> words;
        bool testPlay;
        std::optional<std::string> dataFolder;
        bool debugWindow;
    };
    // Matching is exact and case-sensitive, so lower-case test_of_main sets nothing. A trailing -f
    // with no word after it names no folder. A named folder gains a trailing slash.
    const Case cases[] = {
        {{}, false, std::nullopt, false},
        {{"-f", "Game"}, false, "Game/", false},
        {{"test_of_main"}, false, std::nullopt, false},
        {{"Test_Of_Main", "Use_Debug_Window"}, true, std::nullopt, true},
        {{"Test_Of_Main", "-f"}, true, std::nullopt, false},
        // The word after -f is a folder name, not an option, but the debug window's own pass
        // sees it.
        {{"-f", "Test_Of_Main"}, false, "Test_Of_Main/", false},
        {{"-f", "Use_Debug_Window"}, false, "Use_Debug_Window/", true},
    };
    // Each case parses its own words from scratch. The joined line only labels a failing
    // expectation.
    for (const Case& c : cases) {
        const CommandLineOptions options = ParseCommandLine(c.words);
        const std::string line = JoinCommandLine(c.words);
        EXPECT_EQ(options.testPlay, c.testPlay) << line;
        EXPECT_EQ(options.dataFolder, c.dataFolder) << line;
        EXPECT_EQ(options.useDebugWindow, c.debugWindow) << line;
    }
}

TEST(CommandLine, OnlyTheFirstFortyWordsAreExaminedOfAtMostFiftyKept) {
    // Forty filler words put Test_Of_Main in 41st place, one past the examined words. The twenty
    // 300-character words take the total to 61, which CommandLineWords cuts to 50, each word
    // shortened to 255 characters.
    std::vector<std::string> arguments(40, "x");
    arguments.push_back("Test_Of_Main");
    arguments.insert(arguments.end(), 20, std::string(300, 'y'));
    const std::vector<std::string> words = CommandLineWords(arguments);
    ASSERT_EQ(words.size(), 50u);
    EXPECT_EQ(words[41].size(), 255u);
    EXPECT_FALSE(ParseCommandLine(words).testPlay);
    // Words are joined with single spaces and nothing around them.
    EXPECT_EQ(JoinCommandLine({"-f", "Game"}), "-f Game");
}

TEST(ScreenSize, TheGameSizeIsSnappedToTheNearestStandardSizeAnd320x240Doubled) {
    struct Case {
        int32_t width, height;
        bool snap;
        int32_t screenWidth, screenHeight, scale;
    };
    // Without snapping, a size passes through unchanged except 320 x 240, which becomes 640 x 480
    // at window scale 2. Distance is the sum of the width and height differences: 1000 x 700 to
    // 960 x 720 is 40 + 20 = 60. 330 x 250 snaps to 320 x 240 and is then doubled. 1920 x 1080
    // lands on 1280 x 960, which is 640 + 120 = 760 away.
    const Case cases[] = {
        {640, 480, false, 640, 480, 1},
        {320, 240, false, 640, 480, 2},
        {1000, 700, false, 1000, 700, 1},
        // 960 x 720 at distance 60 comes before 1024 x 768 at 92.
        {1000, 700, true, 960, 720, 1},
        // 800 x 600 at distance 100 comes before 960 x 540 at 120.
        {900, 600, true, 800, 600, 1},
        // Equally near to 848 x 480 and 854 x 480: the first wins.
        {851, 480, true, 848, 480, 1},
        {320, 240, true, 640, 480, 2},
        {330, 250, true, 640, 480, 2},
        {1920, 1080, true, 1280, 960, 1},
    };
    for (const Case& c : cases) {
        const ScreenSize size = ChooseScreenSize(c.width, c.height, c.snap);
        EXPECT_EQ(size.width, c.screenWidth) << c.width << "x" << c.height << " snap " << c.snap;
        EXPECT_EQ(size.height, c.screenHeight) << c.width << "x" << c.height << " snap " << c.snap;
        EXPECT_EQ(size.windowScale, c.scale) << c.width << "x" << c.height << " snap " << c.snap;
    }
}

TEST(ScreenSize, TileSizesAndFrameSteps) {
    for (const int32_t tile : {48, 40, 32, 16}) {
        EXPECT_EQ(ChooseTileSize(tile, 32), tile);
    }
    // A size other than 48, 40, 32 or 16 takes the second argument instead, so 24 gives 40 and 0
    // gives 32.
    EXPECT_EQ(ChooseTileSize(24, 40), 40);
    EXPECT_EQ(ChooseTileSize(0, 32), 32);

    // The step is 60 divided by the frame rate: 30 gives 2 and 20 gives 3. A rate of 0 or below
    // gives 60.
    EXPECT_EQ(FrameStepFor(60), 1);
    EXPECT_EQ(FrameStepFor(30), 2);
    EXPECT_EQ(FrameStepFor(20), 3);
    EXPECT_EQ(FrameStepFor(0), 60);
    EXPECT_EQ(FrameStepFor(-4), 60);
    // Above 60 frames a second the step stays 1 instead of stopping every timer.
    EXPECT_EQ(FrameStepFor(120), 1);
}

TEST(WindowMode, A24BitDesktopForcesFullScreenAndAnUnfinishedStartAWindow) {
    struct Case {
        int bits, flag, start;
        int resultFlag;
        bool windowed, depthNotice, startNotice;
    };
    // At 24 bits a flag of 1 drops to 0 with a depth notice, while 0 and -1 pass unchanged. A
    // start value of 1 forces a window with flag 1 and the unfinished-start notice, even over a
    // flag of -1 or a 24-bit desktop. At 24 bits the depth notice is still raised alongside it.
    const Case cases[] = {
        {32, 1, 0, 1, true, false, false},    {32, 0, 0, 0, false, false, false},
        {32, -1, 0, -1, false, false, false}, {24, 1, 0, 0, false, true, false},
        {24, 0, 0, 0, false, false, false},   {24, -1, 0, -1, false, false, false},
        {32, 0, 1, 1, true, false, true},     {32, -1, 1, 1, true, false, true},
        {24, 1, 1, 1, true, true, true},
    };
    for (const Case& c : cases) {
        const WindowModeChoice choice = ChooseWindowMode(c.bits, c.flag, c.start);
        const std::string name = std::to_string(c.bits) + " bits, flag " + std::to_string(c.flag) +
                                 ", start " + std::to_string(c.start);
        EXPECT_EQ(choice.windowModeFlag, c.resultFlag) << name;
        EXPECT_EQ(choice.windowed, c.windowed) << name;
        EXPECT_EQ(choice.depthNotice, c.depthNotice) << name;
        EXPECT_EQ(choice.unfinishedStartNotice, c.startNotice) << name;
    }
}

TEST(GameFolder, TheProgramFolderCountsOnlyWhenItHoldsTheGameData) {
    TempFolder program;
    TempFolder current;
    const std::string programFolder = program.WithSlash();
    const std::string currentFolder = current.WithSlash();
    // A folder named like the data folder but without BasicData, as in a build tree.
    std::filesystem::create_directories(program.Path() / "data" / "CMakeFiles");
    // A data folder beside the program only counts when it holds BasicData; its name is matched
    // without regard to case. A build tree's data folder with other contents falls back to the
    // current folder.
    EXPECT_EQ(ChooseGameFolder(programFolder, currentFolder, "Data/", ".zeft"), currentFolder);
    std::filesystem::create_directories(program.Path() / "data" / "basicdata");
    EXPECT_EQ(ChooseGameFolder(programFolder, currentFolder, "Data/", ".zeft"), programFolder);
    EXPECT_EQ(ChooseGameFolder(programFolder, currentFolder, "Other/", ".zeft"), currentFolder);
    // A file beside the program named after the data folder plus the archive extension also makes
    // the program folder count, even without any Other folder. Two bytes of content are enough
    // here.
    writer::WriteFileBytes(program.Path() / "Other.zeft", std::vector<uint8_t>{'D', 'X'});
    EXPECT_EQ(ChooseGameFolder(programFolder, currentFolder, "Other/", ".zeft"), programFolder);
}

TEST(SystemLanguage, AJapaneseLocaleIsJapaneseAndEveryOtherEnglish) {
    // Both the bare ja and a full ja_JP locale are Japanese. C, the empty string and other
    // languages all give English.
    EXPECT_EQ(SystemLanguageNameOfLocale("ja_JP.UTF-8"), "Japanese");
    EXPECT_EQ(SystemLanguageNameOfLocale("ja"), "Japanese");
    EXPECT_EQ(SystemLanguageNameOfLocale("en_US.UTF-8"), "English");
    EXPECT_EQ(SystemLanguageNameOfLocale("de_DE"), "English");
    EXPECT_EQ(SystemLanguageNameOfLocale("C"), "English");
    EXPECT_EQ(SystemLanguageNameOfLocale(""), "English");
}

struct ScreenBox {
    std::string caption;
    std::string text;
};

// A game folder whose data the test builds; message boxes are recorded, in English.
class LocateGameDataTest : public ::testing::Test {
protected:
    // The context and file layer are reset first, so archives registered by an earlier test cannot
    // satisfy this one. UiLanguage is saved so TearDown can put back whatever the process held.
    void SetUp() override {
        ResetContext();
        ResetFileLayer();
        savedUiLanguage = UiLanguage;
        UiLanguage = 1;
        ShellGlobals& shell = ctx().shell;
        shell.ExecutableFolder = game.WithSlash();
        // DataRoot is built from the reset DataFolder. The expected messages show this to be
        // Data/.
        shell.DataRoot = shell.ExecutableFolder + shell.DataFolder;
        // Every box LocateGameData would show lands in boxes, so a test can count the boxes and
        // read their texts.
        platform::SetMessageBoxRecorder(
            [this](const std::string& caption, const std::string& text) {
                boxes.push_back({caption, text});
            });
    }
    void TearDown() override {
        // The recorder captures this fixture and must be cleared before the fixture is destroyed.
        platform::SetMessageBoxRecorder({});
        UiLanguage = savedUiLanguage;
        ResetFileLayer();
        ResetContext();
    }

    std::filesystem::path Data() const { return game.Path() / "Data"; }

    // Builds an archive holding one file, a.txt. The tests vary its kind through flagsHigh and,
    // once, through version, leaving every other option at the writer's default.
    static std::vector<uint8_t> Archive(uint16_t flagsHigh, uint16_t version = 8) {
        writer::DxaOptions options;
        options.flagsHigh = flagsHigh;
        options.version = version;
        return writer::WriteDxaArchive({{.path = "a.txt", .contents = {'a'}}}, options);
    }

    TempFolder game;
    std::vector<ScreenBox> boxes;
    int32_t savedUiLanguage = 1;
};

TEST_F(LocateGameDataTest, AMissingDataFolderEndsStartUpNamingIt) {
    // With neither a data folder nor an archive beside the game, start-up fails with a single box
    // naming the expected folder path.
    EXPECT_FALSE(LocateGameData());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].text, "The following game data folder was not found. Start-up is "
                             "aborted.\r\n\r\n " +
                                 game.WithSlash() + "Data/");
}

TEST_F(LocateGameDataTest, AFolderWithoutArchivesKeepsTheKeyOfTheDataNameFile) {
    // An empty BasicData folder is data enough. Game.zeft beside the game supplies the key text,
    // and through extension index 2 the archive extension.
    std::filesystem::create_directories(Data() / "BasicData");
    writer::WriteFileBytes(
        game.Path() / "Game.zeft",
        writer::WriteDataNameFile({.keyText = "BesideKey", .extensionIndex = 2}));
    EXPECT_TRUE(LocateGameData());
    EXPECT_TRUE(boxes.empty());
    const ArchiveSwitches& switches = archiveSwitches();
    // The shell keeps the extension with its dot and the archive switches without it.
    EXPECT_EQ(ctx().shell.ArchiveExtension, ".pak");
    EXPECT_EQ(switches.extension, "pak");
    EXPECT_EQ(switches.keyText, "BesideKey");
    EXPECT_EQ(switches.lookupOrder, 0);
}

TEST_F(LocateGameDataTest, TheLastFileWithTheArchiveExtensionDecidesTheKind) {
    // An archive and then a file that is no archive: not game data, naming the second file.
    writer::WriteFileBytes(Data() / "a.zeft", Archive(0));
    writer::WriteFileBytes(Data() / "b.zeft", std::vector<uint8_t>{'n', 'o', 't'});
    EXPECT_FALSE(LocateGameData());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0].text, HasSubstr("could not be recognized as game data"));
    EXPECT_THAT(boxes[0].text, HasSubstr(" Data/b.zeft"));

    // The other way round the data is of class 10 with its built key text.
    boxes.clear();
    // Drops what the first attempt registered, so the second attempt sees only the rewritten
    // files.
    ResetFileLayer();
    writer::WriteFileBytes(Data() / "a.zeft", std::vector<uint8_t>{'n', 'o', 't'});
    writer::WriteFileBytes(Data() / "b.zeft", Archive(0));
    EXPECT_TRUE(LocateGameData());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(archiveSwitches().keyText, ArchiveKeyTextClass10);
}

TEST_F(LocateGameDataTest, ArchivesOfTheDataFolderMustBeOfOneKnownRecentKind) {
    struct Case {
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        std::string message;
        std::string named;
    };
    const Case cases[] = {
        {Archive(0), Archive(300), "two encrypted data files are of different kinds",
         " Data/a.zeft\r\n\r\n Data/b.zeft"},
        {Archive(0), Archive(7), "unknown version", " Data/b.zeft"},
        {Archive(6, 6), Archive(0), "format is too old", " Data/a.zeft"},
    };
    // Each case starts with an empty box list and file layer, because the same two file names are
    // rewritten every time.
    for (const Case& c : cases) {
        boxes.clear();
        ResetFileLayer();
        writer::WriteFileBytes(Data() / "a.zeft", c.first);
        writer::WriteFileBytes(Data() / "b.zeft", c.second);
        EXPECT_FALSE(LocateGameData()) << c.message;
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_THAT(boxes[0].text, HasSubstr(c.message));
        EXPECT_THAT(boxes[0].text, HasSubstr(c.named));
    }
}

TEST_F(LocateGameDataTest, TheArchiveBesideTheGameChoosesTheKeyByItsKind) {
    struct Case {
        uint16_t flagsHigh;
        std::optional<std::string> keyText;
    };
    for (const Case& c : {Case{300, ArchiveKeyTextClass11}, Case{314, ArchiveKeyTextClass12},
                          Case{0, ArchiveKeyTextClass10}, Case{1000, ""}}) {
        // Without this reset the archive registered in the previous case would still be found.
        ResetFileLayer();
        writer::WriteFileBytes(game.Path() / "Data.zeft", Archive(c.flagsHigh));
        EXPECT_TRUE(LocateGameData()) << c.flagsHigh;
        EXPECT_EQ(archiveSwitches().keyText, c.keyText) << c.flagsHigh;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LocateGameDataTest, AnUnreadableArchiveBesideTheGameEndsStartUpNamingIt) {
    const std::string path = game.WithSlash() + "Data.zeft";
    // flagsHigh 9 gives an archive that fails to read. Two bytes that begin no archive are not
    // recognized at all, and each failure shows its own box.
    writer::WriteFileBytes(path, Archive(9));
    EXPECT_FALSE(LocateGameData());
    writer::WriteFileBytes(path, std::vector<uint8_t>{'P', 'K'});
    EXPECT_FALSE(LocateGameData());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Failed to read the following game data. Start-up is "
                             "aborted.\r\n\r\n " +
                                 path);
    EXPECT_THAT(boxes[1].text, HasSubstr("could not be recognized as game data"));
    EXPECT_THAT(boxes[1].text, HasSubstr(" " + path));
}

// Sizes are what matters: the files are sparse.
class ArchivePreloadTest : public LocateGameDataTest {
protected:
    // Creates an empty file and then extends it, so large sizes cost no disk space and the
    // contents play no part.
    void MakeFile(const std::filesystem::path& path, uintmax_t size) {
        std::filesystem::create_directories(path.parent_path());
        writer::WriteFileBytes(path, std::vector<uint8_t>{});
        std::filesystem::resize_file(path, size);
    }

    // Runs PreloadDataArchives with a hook that records each file name it is asked to pre-load and
    // returns -1 for the names in failing. It returns the file names of the archives reported as
    // pre-loaded.
    std::vector<std::string> Preload(int64_t budget, const std::set<std::string>& failing = {}) {
        tried.clear();
        PreloadHooks hooks;
        hooks.preload = [this, &failing](const std::string& path) {
            const std::string name = std::filesystem::path(path).filename().string();
            tried.push_back(name);
            return failing.count(name) != 0 ? -1 : 0;
        };
        std::vector<std::string> names;
        for (const std::string& path : PreloadDataArchives(budget, hooks)) {
            names.push_back(std::filesystem::path(path).filename().string());
        }
        return names;
    }

    std::vector<std::string> tried;
};

TEST_F(ArchivePreloadTest, ArchivesOfTheDataFolderShareTheBudgetInListingOrder) {
    MakeFile(Data() / "a.zeft", 30);
    MakeFile(Data() / "b.zeft", MaxPreloadedArchiveBytes);
    MakeFile(Data() / "c.zeft", 30);
    MakeFile(Data() / "d.zeft", 15);
    MakeFile(Data() / "e.txt", 1);
    MakeFile(Data() / "f.zeft", 0);
    // With 50, a takes 30 and leaves 20. b and then c (30) do not fit, and d (15) does. e.txt has
    // another extension and the empty f is never even tried.
    EXPECT_THAT(Preload(50), ElementsAre("a.zeft", "d.zeft"));
    EXPECT_THAT(tried, ElementsAre("a.zeft", "d.zeft"));

    // A pre-load that fails has used its share of the budget all the same.
    EXPECT_THAT(Preload(50, {"a.zeft"}), ElementsAre("d.zeft"));
    // With 200 the failed a still takes its 30, leaving room for c and d. b is not pre-loaded even
    // with this budget.
    EXPECT_THAT(Preload(200, {"a.zeft"}), ElementsAre("c.zeft", "d.zeft"));
}

TEST_F(ArchivePreloadTest, TheSingleArchiveBesideTheGameIsTheOnlyCandidate) {
    MakeFile(Data() / "a.zeft", 10);
    MakeFile(game.Path() / "Data.zeft", 100);
    // A file exactly the size of the budget is not taken: 100 bytes need a budget of 101. a.zeft
    // in the data folder is never considered once the archive beside the game exists.
    EXPECT_TRUE(Preload(100).empty());
    EXPECT_TRUE(tried.empty());
    EXPECT_THAT(Preload(101), ElementsAre("Data.zeft"));
}

// A SoundFont that does not load stands for a missing MIDI library.
TEST(StartMidi, AMissingSynthesiserIsAnOkCancelNoticeAndTheGameGoesOnWithoutMidi) {
    ResetContext();
    TempFolder game;
    writer::WriteFileBytes(game.Path() / "broken.sf2", std::vector<uint8_t>{'n', 'o', 't'});
    ctx().shell.ExecutableFolder = game.WithSlash();
    // With MidiAvailable 1 and this setting byte set, StartMidi tries the synthesiser, which
    // cannot load the broken SoundFont in the executable folder.
    ctx().basicSettings.settingBytes[3] = 1;
    ctx().MidiAvailable = 1;
    struct Shown {
        std::string caption;
        std::string text;
        platform::MessageBoxButtons buttons;
    };
    std::vector<Shown> boxes;
    // Unlike the plain recorder, this one also receives the buttons, which here must be OK and
    // Cancel.
    platform::SetMessageBoxButtonRecorder([&boxes](const std::string& caption,
                                                   const std::string& text,
                                                   platform::MessageBoxButtons buttons) {
        boxes.push_back({caption, text, buttons});
    });
    StartMidi();
    platform::SetMessageBoxButtonRecorder({});
    ASSERT_EQ(boxes.size(), 1u);
    // Caption and text come from the catalog under their Japanese keys, so the expectation follows
    // whatever language the catalog answers in.
    EXPECT_EQ(boxes[0].caption, GetCatalogText(u"初期化失敗"));
    EXPECT_EQ(boxes[0].text,
              GetCatalogText(u"実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりま"
                             u"せんでした。\r\nMIDI再生なしで起動します。"));
    EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::OkCancel);
    // MidiAvailable drops to 0, so the game goes on without MIDI. The reset afterwards keeps this
    // from reaching later tests.
    EXPECT_EQ(ctx().MidiAvailable, 0);
    ResetContext();
}

// Start-up's threads write statics that the exit handlers destroy; every exit waits for them.
// The child process of the test counts its threads as the exit handlers begin, and then removes
// its folder, which no destructor of it will.
std::filesystem::path& ChildFolder() {
    // A function-local static, because an atexit handler takes no arguments and can only reach the
    // folder through it.
    static std::filesystem::path folder;
    return folder;
}

void ReportThreadsLeftAtExit() {
    // Each entry of /proc/self/task is one thread, the main thread included. An expected count of
    // 1 therefore means every start-up thread has ended.
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    const auto count = std::distance(begin(tasks), end(tasks));
    std::fprintf(stderr, "threads left at exit: %ld\n", static_cast<long>(count));
    std::error_code ignored;
    // Errors are ignored because the process is exiting and has nowhere to report them.
    std::filesystem::remove_all(ChildFolder(), ignored);
}

TEST(StartUpThreads, AStartWhoseWindowCannotOpenEndsItsThreadsBeforeTheProcessEnds) {
    namespace fs = std::filesystem;
    // The style is a global flag. It is saved so that later death tests run in the style they
    // expect.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The child runs the program anew rather than a fork of one that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempFolder folder;
            ChildFolder() = folder.Path();
            fs::create_directories(folder.Path() / "game" / "Data");
            // Fonts that fontconfig has never seen keep the fonts thread scanning well past the
            // moment the window fails.
            fs::path font;
            for (const fs::directory_entry& entry :
                 fs::recursive_directory_iterator("/usr/share/fonts")) {
                if (entry.is_regular_file() && entry.path().extension() == ".ttf" &&
                    (font.empty() || entry.file_size() > fs::file_size(font))) {
                    font = entry.path();
                }
            }
            const fs::path fonts = folder.Path() / "fonts";
            fs::create_directories(fonts);
            for (int i = 0; i < 400 && !font.empty(); ++i) {
                fs::create_symlink(font, fonts / ("font" + std::to_string(i) + ".ttf"));
            }
            const std::string config = "<?xml version=\"1.0\"?><fontconfig><dir>" + fonts.string() +
                                       "</dir><cachedir>" + (folder.Path() / "cache").string() +
                                       "</cachedir></fontconfig>";
            writer::WriteFileBytes(folder.Path() / "fonts.conf",
                                   std::vector<uint8_t>(config.begin(), config.end()));
            ::setenv("FONTCONFIG_FILE", (folder.Path() / "fonts.conf").c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            // A device that opens, so that nothing of SDL's own audio stays behind either.
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ZEFT_MESSAGE_BOXES", "stderr", 1);
            ::setenv("LANG", "C", 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            fs::current_path(folder.Path() / "game");
            ResetContext();
            // Registered after everything start-up made, the count runs before any of it is
            // destroyed.
            platform::SetMessageBoxRecorder([](const std::string&, const std::string& text) {
                // Only the start's own failure box acts. The prefix check keeps any other box from
                // adding a handler, and the marker line shows the handler came after the failure.
                if (text.find("Failed to start.") == 0) {
                    std::fputs("the start failed\n", stderr);
                    // atexit handlers run in reverse order of registration, so this one runs ahead
                    // of the handlers registered earlier during start-up.
                    std::atexit(ReportThreadsLeftAtExit);
                }
            });
            RunGame({"zeft-game"});
        },
        testing::ExitedWithCode(1), "the start failed\nthreads left at exit: 1\n");
    // The parent puts back its own style once the child has exited with code 1 and printed both
    // lines in that order.
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
