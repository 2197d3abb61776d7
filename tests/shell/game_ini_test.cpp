/*
 * Tests ReadGameIni and WriteGameIni, which load and store Game.ini in the executable folder. The
 * settings live in ctx().gameIni, while the start and frame-skip values come back in the read
 * result and go in as arguments to the write. Every test begins from a reset context and file
 * layer, with language 1 giving English text, and message boxes are recorded as text instead of
 * shown. The cases fix the exact bytes written in each language, the reader's parsing (blanks
 * removed, fixed digit counts, first match wins, only the first block read) and how a write
 * patches, replaces or fails to change the file.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/archive/file_layer.h"
#include "data/temp_folder.h"
#include "platform/os/message_box.h"
#include "process_reads.h"
#include "shell/game_ini.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the file's inode number, or 0 when stat fails; a changed number means another file has
// taken the Game.ini name.
ino_t InodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class GameIniTest : public ::testing::Test {
protected:
    // ctx() and the file layer outlive each test, so both are reset. The executable folder points
    // at a fresh temp folder so Game.ini lands there, and each message box is kept in boxes as
    // "caption|text".
    void SetUp() override {
        ResetContext();
        ResetFileLayer();
        UiLanguage = 1;
        ctx().shell.ExecutableFolder = folder.WithSlash();
        platform::SetMessageBoxRecorder(
            [this](const std::string& caption, const std::string& text) {
                boxes.push_back(caption + "|" + text);
            });
    }
    // The recorder's lambda captures this, so it is unhooked before the fixture goes; the language
    // is restored for the next test.
    void TearDown() override {
        platform::SetMessageBoxRecorder({});
        UiLanguage = 1;
    }

    // Binary mode keeps the given \r\n pairs byte for byte; the temporary stream closes the file
    // at the end of the statement.
    void WriteIni(const std::string& bytes) {
        std::ofstream(folder.Path() / "Game.ini", std::ios::binary) << bytes;
    }
    std::string ReadIni() { return ReadTextFile(folder.Path() / "Game.ini"); }

    // Settings that differ from every default, as a write would store them.
    void SetNonDefaultSettings() {
        GameIniSettings& ini = ctx().gameIni;
        ini.SoftModeFlag = 1;
        ini.WindowModeFlag = -1;
        ini.SEandBGM = 2;
        ini.Proxy = "proxy.example.com";
        ini.ProxyPort = "8080";
        ini.ScreenShotFlag = 0;
        ini.F12_Reset = 0;
        ini.Display_Number = 2;
        ini.Old_DirectX_Use = 1;
        ini.ClipBoard_Use = 0;
        ini.MainText_to_ClipBoard = 1;
        ini.SelectedText_to_ClipBoard_F2 = 1;
    }

    TempFolder folder;
    std::vector<std::string> boxes;
};

// Checks both halves of a read against the defaults: the returned start, soft mode, window mode,
// sound switch and frame skip, and every field stored in ctx().gameIni.
void ExpectDefaults(const GameIniReadResult& result) {
    EXPECT_EQ(result.start, 0);
    EXPECT_EQ(result.softMode, 0);
    EXPECT_EQ(result.windowMode, 1);
    EXPECT_EQ(result.soundSwitch, 3);
    EXPECT_EQ(result.frameSkip, 0);
    const GameIniSettings& ini = ctx().gameIni;
    EXPECT_EQ(ini.SoftModeFlag, 0);
    EXPECT_EQ(ini.WindowModeFlag, 1);
    EXPECT_EQ(ini.SEandBGM, 3);
    EXPECT_EQ(ini.Proxy, "");
    EXPECT_EQ(ini.ProxyPort, "");
    EXPECT_EQ(ini.ScreenShotFlag, 1);
    EXPECT_EQ(ini.F12_Reset, 1);
    EXPECT_EQ(ini.Display_Number, 0);
    EXPECT_EQ(ini.Old_DirectX_Use, 0);
    EXPECT_EQ(ini.ClipBoard_Use, 1);
    EXPECT_EQ(ini.MainText_to_ClipBoard, 0);
    EXPECT_EQ(ini.SelectedText_to_ClipBoard_F2, 0);
}

TEST_F(GameIniTest, MissingOrEmptyFileGivesEveryDefault) {
    // Values left over from an earlier read must not survive.
    SetNonDefaultSettings();
    // No Game.ini exists yet at this point.
    ExpectDefaults(ReadGameIni());

    // An empty file must read the same as a missing one, with no message box.
    WriteIni("");
    SetNonDefaultSettings();
    ExpectDefaults(ReadGameIni());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameIniTest, WritesTheTemplateByteForByteInJapanese) {
    UiLanguage = 0;
    SetNonDefaultSettings();
    // Start 1 and frame skip 2 come from the arguments, not from ctx().gameIni; only the SEandBGM
    // line carries a comment, and its text follows the UI language.
    ASSERT_TRUE(WriteGameIni(1, 2));
    EXPECT_EQ(ReadIni(), "[DEFAULT]\r\n"
                         "Start=1\r\n"
                         "SoftModeFlag=1\r\n"
                         "WindowModeFlag=-1\r\n"
                         "SEandBGM=2  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n"
                         "FrameSkip=2\r\n"
                         "Proxy=proxy.example.com\r\n"
                         "ProxyPort=8080\r\n"
                         "ScreenShotFlag=0\r\n"
                         "F12_Reset=0\r\n"
                         "Display_Number=2\r\n"
                         "Old_DirectX_Use=1\r\n"
                         "ClipBoard_Use=0\r\n"
                         "MainText_to_ClipBoard=1\r\n"
                         "SelectedText_to_ClipBoard_F2=1\r\n");
}

TEST_F(GameIniTest, WritesTheDefaultsByteForByteInEnglish) {
    ASSERT_TRUE(WriteGameIni(0, 0));
    EXPECT_EQ(ReadIni(), "[DEFAULT]\r\n"
                         "Start=0\r\n"
                         "SoftModeFlag=0\r\n"
                         "WindowModeFlag=1\r\n"
                         "SEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"
                         "FrameSkip=0\r\n"
                         "Proxy=\r\n"
                         "ProxyPort=\r\n"
                         "ScreenShotFlag=1\r\n"
                         "F12_Reset=1\r\n"
                         "Display_Number=0\r\n"
                         "Old_DirectX_Use=0\r\n"
                         "ClipBoard_Use=1\r\n"
                         "MainText_to_ClipBoard=0\r\n"
                         "SelectedText_to_ClipBoard_F2=0\r\n");
}

TEST_F(GameIniTest, ReadsValuesAsTheirKindsAllow) {
    struct Case {
        const char* file;
        // A pointer to member lets one loop check a different int field for each case.
        int GameIniSettings::*field;
        int expected;
    };
    // Worked cases: "123" gives 12 because the window mode takes two characters, "12" gives 1 for
    // Display_Number, and "-1" gives 0 for SoftModeFlag because its one character '-' is not a
    // number. The tab in the last case survives blank removal, so the one character read is the
    // tab and the result is 0.
    const Case cases[] = {
        // Blanks anywhere are removed before keys are looked for.
        {"[DEFAULT]\r\nWindow Mode Flag = -1\r\n", &GameIniSettings::WindowModeFlag, -1},
        {"WindowModeFlag=0\r\n", &GameIniSettings::WindowModeFlag, 0},
        // Two characters for the window mode, one for the others.
        {"WindowModeFlag=10\r\n", &GameIniSettings::WindowModeFlag, 10},
        {"WindowModeFlag=123\r\n", &GameIniSettings::WindowModeFlag, 12},
        {"Display_Number=12\r\n", &GameIniSettings::Display_Number, 1},
        {"SoftModeFlag=-1\r\n", &GameIniSettings::SoftModeFlag, 0},
        {"SEandBGM=2  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n",
         &GameIniSettings::SEandBGM, 2},
        // Not a number: 0, not the default.
        {"WindowModeFlag=ab\r\n", &GameIniSettings::WindowModeFlag, 0},
        {"ScreenShotFlag=", &GameIniSettings::ScreenShotFlag, 0},
        // Keys match with their case.
        {"windowmodeflag=0\r\n", &GameIniSettings::WindowModeFlag, 1},
        // The first occurrence counts, even inside another line's text.
        {"Proxy=xSEandBGM=1\r\nSEandBGM=2\r\n", &GameIniSettings::SEandBGM, 1},
        {"F12_Reset=0\r\nF12_Reset=1\r\n", &GameIniSettings::F12_Reset, 0},
        {"ClipBoard_Use=\t7\r\n", &GameIniSettings::ClipBoard_Use, 0},
    };
    // Each case rewrites the whole file before reading, so no case sees another's text; a failure
    // prints the file text.
    for (const Case& c : cases) {
        WriteIni(c.file);
        ReadGameIni();
        EXPECT_EQ(ctx().gameIni.*c.field, c.expected) << c.file;
    }
}

TEST_F(GameIniTest, StartReadsUpToTheFirstLineFeedOfTheWholeText) {
    // That line feed ends the "[DEFAULT]" line, before the key: the rest of the text is read, and
    // its digits stop at the line end.
    WriteIni("[DEFAULT]\r\nStart=1\r\nFrameSkip=2\r\n");
    GameIniReadResult result = ReadGameIni();
    EXPECT_EQ(result.start, 1);
    EXPECT_EQ(result.frameSkip, 2);

    // With bare \n endings the first line feed ends the first Start line, so both digits of 25 are
    // read and the later Start=3 is ignored.
    WriteIni("Start=25\nStart=3\n");
    EXPECT_EQ(ReadGameIni().start, 25);
    // With no line feed at all the value runs to the end of the text; after the blanks go, a
    // leading minus sign is accepted.
    WriteIni("Start = -4");
    EXPECT_EQ(ReadGameIni().start, -4);
}

TEST_F(GameIniTest, ProxyLosesTheCharacterBeforeItsLineFeed) {
    struct Case {
        const char* file;
        const char* proxy;
        const char* port;
    };
    // With \r\n the character dropped is the \r, so the value is whole. With \n alone a real
    // character goes, so host.example becomes host.exampl and 8080 becomes 808.
    const Case cases[] = {
        {"Proxy=host.example\r\nProxyPort=8080\r\n", "host.example", "8080"},
        {"Proxy=host.example\nProxyPort=8080\n", "host.exampl", "808"},
        // Without a line feed the text's last character goes.
        {"ProxyPort=8080\r\nProxy=host", "hos", "8080"},
        {"Proxy=\nProxyPort=", "", ""},
        {"Proxy = my host\r\n", "myhost", ""},
    };
    for (const Case& c : cases) {
        WriteIni(c.file);
        ReadGameIni();
        EXPECT_EQ(ctx().gameIni.Proxy, c.proxy) << c.file;
        EXPECT_EQ(ctx().gameIni.ProxyPort, c.port) << c.file;
    }
}

TEST_F(GameIniTest, WrittenValuesReadBack) {
    // All three window modes are covered, including -1, which needs the two-character read. The
    // context is reset each round so nothing carries over.
    for (const int windowMode : {-1, 0, 1}) {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        SetNonDefaultSettings();
        ctx().gameIni.WindowModeFlag = windowMode;
        const GameIniSettings written = ctx().gameIni;
        ASSERT_TRUE(WriteGameIni(1, 2));

        // Clearing the settings first means every compared value must have come from the file.
        ctx().gameIni = GameIniSettings();
        const GameIniReadResult result = ReadGameIni();
        const GameIniSettings& read = ctx().gameIni;
        EXPECT_EQ(result.start, 1);
        EXPECT_EQ(result.frameSkip, 2);
        EXPECT_EQ(result.windowMode, windowMode);
        EXPECT_EQ(read.WindowModeFlag, windowMode);
        EXPECT_EQ(read.SoftModeFlag, written.SoftModeFlag);
        EXPECT_EQ(read.SEandBGM, written.SEandBGM);
        EXPECT_EQ(read.Proxy, written.Proxy);
        EXPECT_EQ(read.ProxyPort, written.ProxyPort);
        EXPECT_EQ(read.ScreenShotFlag, written.ScreenShotFlag);
        EXPECT_EQ(read.F12_Reset, written.F12_Reset);
        EXPECT_EQ(read.Display_Number, written.Display_Number);
        EXPECT_EQ(read.Old_DirectX_Use, written.Old_DirectX_Use);
        EXPECT_EQ(read.ClipBoard_Use, written.ClipBoard_Use);
        EXPECT_EQ(read.MainText_to_ClipBoard, written.MainText_to_ClipBoard);
        EXPECT_EQ(read.SelectedText_to_ClipBoard_F2, written.SelectedText_to_ClipBoard_F2);
    }
}

TEST_F(GameIniTest, ValuesCannotAddLines) {
    // Line breaks inside values are dropped on write, so the text after them stays inside the
    // Proxy value instead of becoming a SoftModeFlag line.
    ctx().gameIni.Proxy = "evil\r\nSoftModeFlag=1";
    ctx().gameIni.ProxyPort = "80\n";
    ASSERT_TRUE(WriteGameIni(0, 0));
    const std::string text = ReadIni();
    EXPECT_NE(text.find("\r\nProxy=evilSoftModeFlag=1\r\nProxyPort=80\r\nScreenShotFlag="),
              std::string::npos)
        << text;
    size_t lineEnds = 0;
    // Every \n must follow a \r. Fifteen of them match the template exactly: [DEFAULT] plus
    // fourteen keys, so no extra line was added.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        EXPECT_EQ(text[at - 1], '\r');
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 15u);
}

// While it lives, the process can open no further file.
class NoFreeDescriptors {
public:
    // dup(0) returns the lowest free descriptor, which is closed again at once. Lowering the soft
    // limit to that number means an open needs a descriptor below it, and all of those are in use,
    // so every new open fails until the destructor restores the saved limit.
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int next = ::dup(0);
        ::close(next);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(next);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    // Copying is deleted so the saved limit is restored exactly once.
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit saved_{};
};

TEST_F(GameIniTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    WriteIni("[DEFAULT]\r\nStart=0\r\n");
    {
        // Running as root, permissions cannot make the write fail; a lack of descriptors can.
        const NoFreeDescriptors full;
        // The write fails because no file can be opened; the check below shows the old bytes are
        // untouched.
        EXPECT_FALSE(WriteGameIni(1, 0));
    }
    EXPECT_EQ(ReadIni(), "[DEFAULT]\r\nStart=0\r\n");
    // One box per failed write, with its text in the UI language (English here).
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Write error|Could not write to Game.ini.\r\nPlease check the access rights.");

    UiLanguage = 0;
    // A folder that does not exist is a second way to fail, this time checked with the Japanese
    // text.
    ctx().shell.ExecutableFolder = folder.WithSlash() + "missing/";
    EXPECT_FALSE(WriteGameIni(0, 0));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "書き込みエラー|Game.iniに書き込めませんでした。\r\n"
                        "アクセス権限などをご確認下さい。");
}

// The start-up marks change one digit: written into the file as it stands. Anything more replaces
// the file.
TEST_F(GameIniTest, AChangeOfOneDigitIsWrittenInPlaceAndLargerChangesReplaceTheFile) {
    // The same inode before and after a write means the file was patched in place.
    const auto fileId = [this] { return InodeOf(folder.Path() / "Game.ini"); };
    ASSERT_TRUE(WriteGameIni(0, 0));
    const auto first = fileId();
    // Start 0 to 1 changes a single digit, so the inode must stay the same, and the same holds
    // going back to 0.
    ASSERT_TRUE(WriteGameIni(1, 0));
    EXPECT_EQ(ReadIni().substr(0, 20), "[DEFAULT]\r\nStart=1\r\n");
    EXPECT_EQ(ReadGameIni().start, 1);
    EXPECT_EQ(fileId(), first);
    ASSERT_TRUE(WriteGameIni(0, 0));
    EXPECT_EQ(ReadGameIni().start, 0);
    EXPECT_EQ(fileId(), first);

    // A new proxy and frame skip change more than one digit, so the file is replaced and the inode
    // changes.
    ctx().gameIni.Proxy = "proxy";
    ASSERT_TRUE(WriteGameIni(1, 2));
    EXPECT_NE(fileId(), first);
    const GameIniReadResult read = ReadGameIni();
    EXPECT_EQ(read.start, 1);
    EXPECT_EQ(read.frameSkip, 2);
    EXPECT_EQ(ctx().gameIni.Proxy, "proxy");
}

TEST_F(GameIniTest, WriteReplacesTheOldFileAndLeavesNoTemporaryFile) {
    WriteIni("[DEFAULT]\r\nStart=1\r\nSoftModeFlag=1\r\n");
    // The old file holds SoftModeFlag=1; reading 0 afterwards proves the whole file was replaced,
    // not merged.
    ASSERT_TRUE(WriteGameIni(0, 0));
    EXPECT_EQ(ReadGameIni().start, 0);
    EXPECT_EQ(ctx().gameIni.SoftModeFlag, 0);
    std::vector<std::string> names;
    // Only Game.ini may remain: no temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Game.ini"});
}

TEST_F(GameIniTest, OnlyTheFirstBlockIsReadHoweverLargeTheFile) {
    // A key whose "=" lies past byte 5,000 is not seen; the rest of a 256 MB file is never read.
    std::string text = "WindowModeFlag=0\r\n";
    // Padding to 4,995 bytes puts "SEandBGM" at 4,995..5,002 and its '=' at 5,003, past the
    // 5,000-byte block.
    text.resize(4995, '#');
    text += "SEandBGM=1\r\n";
    WriteIni(text);
    // Extends the file to 256 MB, the new part being zero bytes.
    std::filesystem::resize_file(folder.Path() / "Game.ini", 256u << 20);
    // The count of bytes read by the process shows the read stops well under 1 MB.
    const int64_t before = BytesReadByProcess();
    const GameIniReadResult result = ReadGameIni();
    const int64_t read = BytesReadByProcess() - before;
    EXPECT_EQ(result.windowMode, 0);
    EXPECT_EQ(result.soundSwitch, 3) << "its key lies across the end of the block";
    EXPECT_LT(read, int64_t{1} << 20);
}

} // namespace
