/*
 * Tests AppendToFile against a temporary folder. It creates a missing file and adds raw bytes at
 * its end, NUL and CR LF included. It returns NotOpened for a directory or a path whose parent
 * folder is missing. It also returns NotOpened when the path is a symbolic link, and the link's
 * target stays as it was.
 */
#include "data/temp_folder.h"
#include "platform/os/append_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::AppendOutcome;
using platform::AppendToFile;

std::string ReadText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(AppendFileTest, CreatesTheFileAndAddsToItsEnd) {
    TempFolder folder;
    const std::string path = (folder.Path() / "log.txt").string();
    EXPECT_EQ(AppendToFile(path, "one\r\n"), AppendOutcome::Appended);
    // An explicit length of 6 keeps the embedded NUL. The file must then hold 11 bytes, with
    // nothing translated or cut off.
    EXPECT_EQ(AppendToFile(path, std::string("two\0\r\n", 6)), AppendOutcome::Appended);
    EXPECT_EQ(ReadText(path), std::string("one\r\ntwo\0\r\n", 11));
}

TEST(AppendFileTest, WhatCannotBeOpenedIsNotOpened) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "a folder");
    EXPECT_EQ(AppendToFile((folder.Path() / "a folder").string(), "x"), AppendOutcome::NotOpened);
    EXPECT_EQ(AppendToFile((folder.Path() / "missing" / "log.txt").string(), "x"),
              AppendOutcome::NotOpened);
}

TEST(AppendFileTest, DoesNotFollowALinkOutOfTheFolder) {
    TempFolder game;
    TempFolder outside;
    const std::filesystem::path target = outside.Path() / "precious.txt";
    std::ofstream(target, std::ios::binary) << "keep";
    // The link points out of the game folder to a file that already holds "keep". The append must
    // be refused and that content left unchanged.
    std::filesystem::create_symlink(target, game.Path() / "log.txt");

    EXPECT_EQ(AppendToFile((game.Path() / "log.txt").string(), "planted"),
              AppendOutcome::NotOpened);
    EXPECT_EQ(ReadText(target), "keep");
}

} // namespace
