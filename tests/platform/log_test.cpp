/*
 * Tests the platform log by giving each test its own empty temporary folder, pointing the log at
 * it, and reading Log.txt back as raw bytes. LogWrite returns true but writes no file until
 * EnableLogFile(true). Once the file is on, each bare "\n" becomes "\r\n" and enabling replaces
 * any older file. A trailing slash on the folder is accepted, and a folder that does not exist
 * makes LogWrite return false.
 */
#include "platform/os/log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep folders apart across tests and across binaries run at
        // once; remove_all first clears what a crashed earlier run left behind.
        folder = fs::temp_directory_path() /
                 ("zeft_log_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform::SetLogFolder(folder.string());
    }
    // The log is switched off and its folder cleared before the folder is deleted, because these
    // settings outlive the test and would otherwise point the next test at a removed path.
    void TearDown() override {
        platform::EnableLogFile(false);
        platform::SetLogFolder("");
        fs::remove_all(folder);
    }

    // Binary mode keeps "\r\n" byte for byte, so the comparison sees exactly what was written; a
    // missing file reads as an empty string.
    std::string LogBytes() const {
        std::ifstream file(folder / "Log.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

TEST_F(LogTest, WritesNothingWhileOff) {
    EXPECT_TRUE(platform::LogWrite("Main 初期化開始\n"));
    EXPECT_FALSE(fs::exists(folder / "Log.txt"));
}

TEST_F(LogTest, LinesEndInCrLfAndAppend) {
    platform::EnableLogFile(true);
    EXPECT_TRUE(platform::LogWrite("Main 初期化開始\n"));
    EXPECT_TRUE(platform::LogWrite("ゲーム基本情報ファイル読み込み完了\n"));
    // Only the bare "\n" gains a "\r"; the "\r\n" already present is not doubled.
    EXPECT_TRUE(platform::LogWrite("two\nlines, and CR LF kept single\r\n"));
    EXPECT_TRUE(platform::LogWrite("no line end"));
    EXPECT_EQ(LogBytes(), "Main 初期化開始\r\n"
                          "ゲーム基本情報ファイル読み込み完了\r\n"
                          "two\r\nlines, and CR LF kept single\r\n"
                          "no line end");
}

TEST_F(LogTest, EachRunStartsTheFileAnew) {
    // Written before logging is enabled, so EnableLogFile(true) must truncate it rather than
    // append.
    std::ofstream(folder / "Log.txt", std::ios::binary) << "last run\r\n";
    platform::EnableLogFile(true);
    platform::LogWrite("this run\n");
    EXPECT_EQ(LogBytes(), "this run\r\n");
}

TEST_F(LogTest, FolderGivenWithTrailingSlash) {
    platform::SetLogFolder(folder.string() + "/");
    platform::EnableLogFile(true);
    platform::LogWrite("x\n");
    EXPECT_EQ(LogBytes(), "x\r\n");
}

TEST_F(LogTest, ReportsAFileThatCannotBeWritten) {
    // The folder "missing" is never created, so Log.txt cannot be opened and LogWrite returns
    // false.
    platform::SetLogFolder((folder / "missing").string());
    platform::EnableLogFile(true);
    EXPECT_FALSE(platform::LogWrite("lost\n"));
}

} // namespace
