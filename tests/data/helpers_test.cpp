/*
 * Tests the data helpers: path checks and folder creation below a base folder, CRLF text writing,
 * text replacement, integer text, Base64, URL encoding, movie names, chip number mapping, the
 * executable folder and the clipboard. Tests that touch the disk each own a TemporaryFolder named
 * from the process id and the test name, so runs and tests never share a folder. Tests that set
 * the shared context call ResetContext before and after, so their values do not leak into later
 * tests. Message boxes are captured through the platform recorder instead of being shown.
 */
#include "app/context.h"
#include "data/helpers.h"
#include "platform/os/message_box.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns a scratch folder for one test: it is made empty on construction and removed with everything
// in it on destruction.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // The name is built from the current test's info, so an instance must only be made while a
        // test is running.
        path_ = fs::temp_directory_path() /
                ("zeft_helpers_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run with the same process id and test name, so entry
        // counts start from zero.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Copies are refused so that no two objects remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { fs::remove_all(path_); }

    const fs::path& path() const { return path_; }
    // The folder as the runtime names folders: with a trailing '/'.
    std::string text() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

// Binary mode keeps "\r\n" as two bytes, so line-ending checks compare exact bytes; a file that
// cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Counts files and folders at every depth below the folder, not the folder itself; tests use it to
// prove that nothing beyond the expected folders was made.
size_t CountEntries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::recursive_directory_iterator(folder), {}));
}

TEST(HelpersTest, IsSafeRelativePathRefusesWhatCouldLeaveTheGameFolder) {
    const std::pair<const char*, bool> cases[] = {
        {"a/../b", false},
        {"a:b", false},
        {"50%", false},
        {"./x", false},
        {".\\x", false},
        {"a/./b", false},
        {"//server/x", false},
        {"\\\\server\\x", false},
        {"a..b", false}, // ".." from the second character on
        {"C:\\x.txt", false},
        {"C:/x.txt", false},
        {"/etc/passwd", false},
        {"\\x.txt", false},
        {"..", false},
        {"../x", false},
        {"..\\x", false},
        {"a//b", true},
        {"folder/file.txt", true},
        {"Save\\SaveData01.sav", true},
        {"..x/file.txt", true}, // a leading ".." that is no component
        {"file", true},
    };
    // Each case runs with the flag set; streaming the path names the failing case in the report.
    for (const auto& [path, safe] : cases) {
        EXPECT_EQ(IsSafeRelativePath(path, true), safe) << path;
    }
    // Parent components are refused whatever the flag says.
    EXPECT_FALSE(IsSafeRelativePath("../x", false));
    EXPECT_FALSE(IsSafeRelativePath("..", false));
    EXPECT_TRUE(IsSafeRelativePath("folder/file.txt", false));
}

// CreateFoldersForPath makes every folder named before the last component, below the base, and
// returns that last component; the file itself is never created.
TEST(HelpersTest, CreateFoldersForPathBuildsTheChainBelowTheBase) {
    TemporaryFolder base;
    // Kept so that the end of the test can prove the working directory was never changed.
    const fs::path before = fs::current_path();

    // Backslashes split components and the doubled one makes an empty component that adds no
    // folder, so save, save/a and save/a/b are made.
    EXPECT_EQ(CreateFoldersForPath("save\\a\\\\b\\file.txt", base.text()), "file.txt");
    EXPECT_TRUE(fs::is_directory(base.path() / "save"));
    EXPECT_TRUE(fs::is_directory(base.path() / "save" / "a"));
    EXPECT_TRUE(fs::is_directory(base.path() / "save" / "a" / "b"));
    // Three entries: save, save/a and save/a/b.
    EXPECT_EQ(CountEntries(base.path()), 3u);
    EXPECT_FALSE(fs::exists(base.path() / "save" / "a" / "b" / "file.txt"));

    // A leading ".." that is no component is cut out; existing folders are no failure.
    EXPECT_EQ(CreateFoldersForPath("..save/c.txt", base.text()), "c.txt");
    // A name with no folder part makes nothing; after the previous call, whose "save" already
    // exists, the count stays at 3.
    EXPECT_EQ(CreateFoldersForPath("plain.txt", base.text()), "plain.txt");
    EXPECT_EQ(CountEntries(base.path()), 3u);

    // "." components, "./" and "%" name nothing outside the base: their folders are made.
    EXPECT_EQ(CreateFoldersForPath("./dot/x.txt", base.text()), "x.txt");
    EXPECT_EQ(CreateFoldersForPath(".\\back\\x.txt", base.text()), "x.txt");
    EXPECT_EQ(CreateFoldersForPath("save/./in/x.txt", base.text()), "x.txt");
    EXPECT_EQ(CreateFoldersForPath("50%/x.txt", base.text()), "x.txt");
    for (const char* folder : {"dot", "back", "save/in", "50%"}) {
        EXPECT_TRUE(fs::is_directory(base.path() / folder)) << folder;
    }
    // Seven entries: the three from before plus dot, back, save/in and 50%.
    EXPECT_EQ(CountEntries(base.path()), 7u);

    EXPECT_EQ(fs::current_path(), before);
}

// A refused path returns an empty string.
TEST(HelpersTest, CreateFoldersForPathRefusesUnsafePaths) {
    TemporaryFolder base;
    for (const char* path :
         {"save\\a\\..\\b\\file.txt", "D:\\x.txt", "D:/x.txt", "/abs/x.txt", "\\abs\\x.txt",
          "//server/x.txt", "../up/x.txt", "up/../../x.txt", "a..b/x.txt"}) {
        EXPECT_EQ(CreateFoldersForPath(path, base.text()), "") << path;
    }
    // Zero entries proves that refusal comes before any folder is made, even for
    // "save\a\..\b\file.txt", whose first component alone would be accepted.
    EXPECT_EQ(CountEntries(base.path()), 0u);
}

// The view is 22 bytes: "one\n"(4) + "two\n"(4) + "\n"(1) + "three"(5) + NUL(1) + "ignored"(7);
// writing stops at the NUL, and each "\n" becomes "\r\n".
TEST(HelpersTest, WriteTextFileStoresLineFeedsAsCrLf) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "DebugLog.txt";
    EXPECT_TRUE(WriteTextFile(std::string_view("one\ntwo\n\nthree\0ignored", 22), file.string()));
    EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\n\r\nthree");

    // The file is truncated when written again.
    EXPECT_TRUE(WriteTextFile("x", file.string()));
    EXPECT_EQ(ReadFile(file), "x");
}

// The parent folder "missing" does not exist, so opening the file fails and the single box must
// name the full path.
TEST(HelpersTest, WriteTextFileShowsTheWriteErrorWhenTheFileCannotBeOpened) {
    TemporaryFolder folder;
    std::vector<std::pair<std::string, std::string>> boxes;
    platform::SetMessageBoxRecorder([&](const std::string& caption, const std::string& text) {
        boxes.emplace_back(caption, text);
    });
    const std::string name = (folder.path() / "missing" / "DebugLog.txt").string();
    EXPECT_FALSE(WriteTextFile("text", name));
    // The recorder is cleared before the ASSERT below, so a failing assert cannot leave it
    // pointing at the local vector after the test returns.
    platform::SetMessageBoxRecorder(nullptr);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].first.empty());
    EXPECT_NE(boxes[0].second.find(name), std::string::npos) << boxes[0].second;
}

// Inserted text is not rescanned ("aaa" becomes six a's), matches are taken left to right without
// overlap ("...." loses both pairs), and an empty pattern leaves the text unchanged.
TEST(HelpersTest, ReplaceAll) {
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("/game/Save/x.sav", "/game/", ""), "Save/x.sav");
    EXPECT_EQ(ReplaceAll("a\\\\b\\c", "\\", "/"), "a//b/c");
    EXPECT_EQ(ReplaceAll("....", "..", ""), "");
    EXPECT_EQ(ReplaceAll("keep", "", "x"), "keep");
}

// IntToText returns a pointer into storage that later calls reuse; INT_MIN checks that the most
// negative value is printed in full.
TEST(HelpersTest, IntToText) {
    EXPECT_STREQ(IntToText(INT_MIN), "-2147483648");
    EXPECT_STREQ(IntToText(INT_MAX), "2147483647");
    EXPECT_STREQ(IntToText(0), "0");
    EXPECT_STREQ(IntToText(-7), "-7");

    // The first result must survive nine more calls, and the eleventh call must hand back the same
    // buffer; this pins a cycle of ten buffers.
    const char* first = IntToText(100);
    for (int i = 1; i < 10; ++i) {
        IntToText(i);
    }
    EXPECT_STREQ(first, "100");
    EXPECT_EQ(IntToText(555), first);
    EXPECT_STREQ(first, "555");
}

// The last case checks the '+' and '/' letters of the alphabet.
TEST(HelpersTest, EncodeBase64MatchesTheRfcVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& [plain, encoded] : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
        EXPECT_EQ(EncodeBase64({bytes, plain.size()}), encoded) << plain;
    }
    // No line breaks, however long the input.
    const std::vector<uint8_t> large(300, 0xAB);
    const std::string text = EncodeBase64(large);
    EXPECT_EQ(text.size(), 400u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

// A space becomes '+'; letters, digits and "&*-.=_" are kept; every other byte, each byte of a
// UTF-8 sequence and '~' included, becomes '%' and two uppercase hex digits.
TEST(HelpersTest, UrlEncode) {
    EXPECT_EQ(UrlEncode("a b&c=\xC3\xBC"), "a+b&c=%C3%BC");
    EXPECT_EQ(UrlEncode("AZaz09&*-.=_"), "AZaz09&*-.=_");
    EXPECT_EQ(UrlEncode("~/?%+\n"), "%7E%2F%3F%25%2B%0A");
}

// The extension is matched without regard to case and must end the name: a name that is only
// ".avi" counts, while a trailing space or a missing dot does not.
TEST(HelpersTest, IsMovieFileName) {
    const std::pair<const char*, bool> cases[] = {
        {"x.MP4", true}, {"x.mp3", false},  {"mp4", false},  {"a.ogv", true},   {".avi", true},
        {"x.AvI", true}, {"m/x.mpg", true}, {"xmp4", false}, {"x.mp4 ", false}, {"x.png", false},
    };
    for (const auto& [name, movie] : cases) {
        EXPECT_EQ(IsMovieFileName(name), movie) << name;
    }
}

// Valid editor numbers: 0 to 7 stay as they are, 8 and above gain 24 (100 becomes 124), and -11 to
// -34 become 8 to 31 (-20 becomes 17). Any other number gives 0 and is written to
// Game_ErrorLog.txt in the executable folder.
TEST(HelpersTest, ConvertChipNumberMapsEditorNumbersAndReportsTheRest) {
    ResetContext();
    TemporaryFolder game;
    ctx().shell.ExecutableFolder = game.text();
    ctx().appState.GameState = 1;
    const fs::path log = game.path() / "Game_ErrorLog.txt";

    const std::pair<int32_t, int32_t> valid[] = {
        {0, 0}, {7, 7}, {8, 32}, {100, 124}, {-11, 8}, {-34, 31}, {-20, 17},
    };
    for (const auto& [chip, runtime] : valid) {
        EXPECT_EQ(ConvertChipNumber(chip), runtime) << chip;
    }
    // Valid numbers leave no log behind.
    EXPECT_FALSE(fs::exists(log));

    for (const int32_t chip : {-10, -1, -35, INT_MIN}) {
        EXPECT_EQ(ConvertChipNumber(chip), 0) << chip;
        // The log is read again after each refused number, which must appear in brackets, e.g.
        // "[-10]".
        EXPECT_NE(ReadFile(log).find("[" + std::to_string(chip) + "]"), std::string::npos) << chip;
    }
    ResetContext();
}

TEST(HelpersTest, ExecutableFolderIsTheGameFolder) {
    ResetContext();
    // The UTF-8 form comes back byte for byte; the UTF-16 form holds the same character as one
    // code unit.
    ctx().shell.ExecutableFolder = "/games/\xE3\x81\x82/";
    EXPECT_EQ(GetExecutableFolderUtf8(), "/games/\xE3\x81\x82/");
    EXPECT_EQ(GetExecutableFolder(), u"/games/\x3042/");
    ResetContext();
}

TEST(HelpersTest, ClipboardRoundTrip) {
    // Empty text, and text whose first byte is NUL, are refused before the clipboard is touched.
    EXPECT_FALSE(CopyTextToClipboard(""));
    EXPECT_FALSE(CopyTextToClipboard(std::string_view("\0x", 2)));

    // SDL keeps its own clipboard under the off-screen driver, so no display is needed.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!CopyTextToClipboard("copy \xE3\x81\x82")) {
        GTEST_SKIP() << "no clipboard";
    }
    EXPECT_EQ(GetClipboardText(), u"copy \x3042");
    // Invalid bytes reach the clipboard as U+FFFD.
    ASSERT_TRUE(CopyTextToClipboard("a\xFF"));
    EXPECT_EQ(GetClipboardText(), u"a\xFFFD");
}

} // namespace
