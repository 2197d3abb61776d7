/*
 * Tests the file helpers against a fresh folder tree in the system temporary directory. They cover
 * path lookup that ignores case and backslashes, whole-file reads under a size bound, sorted
 * folder listings, renames that never overwrite and folder creation. The fixture makes
 * root/Data/BasicData before each test and removes the whole tree after it.
 */
#include "platform/os/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and separate tests in different
        // folders.
        root = fs::temp_directory_path() /
               ("zeft_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that did not reach TearDown.
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "BasicData");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const fs::path& path, const std::string& text) {
        // Binary mode writes the bytes as given, including the NUL byte that ReadsWholeFile places
        // in its data.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root;
};

TEST_F(FilesTest, FindsGameFilesIgnoringCaseAndBackslashes) {
    Write(root / "Data" / "BasicData" / "Game.dat", "x");
    const std::string base = root.string() + "/";

    // The lookup returns the spelling found on disk, with forward slashes.
    EXPECT_EQ(platform::FindPath(base + "data\\basicdata\\GAME.DAT"),
              base + "Data/BasicData/Game.dat");
    EXPECT_EQ(platform::FindPath(base + "Data/BasicData/Game.dat"),
              base + "Data/BasicData/Game.dat");
    EXPECT_FALSE(platform::FindPath(base + "Data/Missing/Game.dat"));
    EXPECT_FALSE(platform::FindPath(""));
}

TEST_F(FilesTest, ExactNameWinsOverCaseVariant) {
    Write(root / "a.txt", "lower");
    Write(root / "A.txt", "upper");
    // With both a.txt and A.txt present, the exact name is read rather than the first case match.
    auto bytes = platform::ReadWholeFile(root.string() + "/A.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "upper");
}

TEST_F(FilesTest, ReadsWholeFile) {
    std::string big(200000, 'q');
    big[123456] = '\0';
    Write(root / "big.bin", big);
    auto bytes = platform::ReadWholeFile(root.string() + "/BIG.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), big);
    EXPECT_FALSE(platform::ReadWholeFile(root.string() + "/none.bin"));
}

TEST_F(FilesTest, AFileLargerThanTheBoundIsRefusedByItsSize) {
    Write(root / "sized.bin", std::string(5000, 's'));
    const std::string path = root.string() + "/sized.bin";
    // The bound is inclusive: 5000 bytes pass a bound of 5000 and fail a bound of 4999.
    EXPECT_FALSE(platform::ReadWholeFile(path, 4999));
    const auto bytes = platform::ReadWholeFile(path, 5000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 5000u);
    // Past the bound of game files, refused without reading (a sparse file costs no disk).
    fs::resize_file(root / "sized.bin", platform::MaxWholeFileBytes + 1);
    EXPECT_FALSE(platform::ReadWholeFile(path));
    EXPECT_FALSE(platform::ReadChosenFile(path));
}

TEST_F(FilesTest, ListsFoldersSortedIgnoringCase) {
    Write(root / "b.txt", "12");
    Write(root / "C.txt", "");
    Write(root / "a.txt", "1");
    auto entries = platform::ListFolder(root.string());
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    // Order ignores case, so C.txt follows b.txt and Data comes last; entries[1] is b.txt with its
    // 2 bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "C.txt", "Data"}));
    EXPECT_TRUE(entries[3].isFolder);
    EXPECT_EQ(entries[1].size, 2u);
}

TEST_F(FilesTest, RenameNeverReplaces) {
    Write(root / "from", "new");
    Write(root / "to", "old");
    // Fails when the target exists, and the target keeps its old text.
    EXPECT_FALSE(platform::RenameNoReplace((root / "from").string(), (root / "to").string()));
    std::ifstream kept(root / "to");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(platform::RenameNoReplace((root / "from").string(), (root / "free").string()));
    EXPECT_TRUE(fs::exists(root / "free"));
}

TEST_F(FilesTest, CreateFolderAcceptsExistingFolderOnly) {
    EXPECT_TRUE(platform::CreateFolder((root / "new").string()));
    // An existing folder counts as success; an existing plain file does not.
    EXPECT_TRUE(platform::CreateFolder((root / "new").string()));
    Write(root / "file", "");
    EXPECT_FALSE(platform::CreateFolder((root / "file").string()));
}

} // namespace
