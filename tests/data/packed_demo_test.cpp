// The packed demo: its data folder as the one archive that start-up accepts, read back through the
// file layer as start-up's own data location and pre-load leave it, file for file the same as the
// demo's data folder.

#include "app/context.h"
#include "app/start/archive_preload.h"
#include "app/start/locate_game_data.h"
#include "archive_test_fixture.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_switches.h"
#include "data/archive/stream_table.h"
#include "data/data_location.h"
#include "platform/os/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int RunDemo(const std::string& arguments) {
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder.string())) {
        names.push_back(entry.name);
    }
    return names;
}

class PackedDemoTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        ASSERT_EQ(RunDemo(std::string("'") + Game() + "folder'"), 0);
        ASSERT_EQ(RunDemo(std::string("'") + Game() + "packed' --pack"), 0);
    }

    void TearDown() override {
        ResetContext();
        ArchiveTest::TearDown();
    }

    // Start-up's data location on the packed game: it finds the archive and sets the switches.
    void LocateAsStartUp() {
        ResetFileLayer();
        ResetContext();
        ShellGlobals& shell = ctx().shell;
        shell.ExecutableFolder = Game() + "packed/";
        shell.DataRoot = shell.ExecutableFolder + shell.DataFolder;
        ASSERT_TRUE(LocateGameData());
    }

    fs::path FolderData() const { return folder.Path() / "folder" / "Data"; }
    std::string PackedData() const { return Game() + "packed/Data/"; }

    // Every file and folder below the demo's data folder, relative to it.
    std::vector<fs::path> DemoEntries(bool folders) const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(FolderData())) {
            if (entry.is_directory() == folders) {
                entries.push_back(fs::relative(entry.path(), FolderData()));
            }
        }
        return entries;
    }
};

TEST_F(PackedDemoTest, HoldsItsDataInOneArchiveThatStartUpAccepts) {
    // Everything beside the data folder is as in the folder form.
    std::vector<std::string> expected = Names(folder.Path() / "folder");
    std::replace(expected.begin(), expected.end(), std::string("Data"), std::string("Data.zeft"));
    EXPECT_EQ(Names(folder.Path() / "packed"), expected);
    EXPECT_FALSE(fs::exists(folder.Path() / "packed" / "Data"));
    EXPECT_EQ(ProbeArchiveFile(Game() + "packed/Data.zeft"), ArchiveClassPlain);

    // It is keyed with the text start-up chooses for its class, not with the built-in default.
    SetArchiveExtension("zeft");
    EXPECT_EQ(OpenReadFile(PackedData() + "BasicData/Game.dat"), 0);
    LocateAsStartUp();
    EXPECT_GT(ReadFileSize(PackedData() + "BasicData/Game.dat"), 0);
}

TEST_F(PackedDemoTest, ReadsBackAsTheDataFolder) {
    const std::vector<fs::path> files = DemoEntries(false);
    ASSERT_GE(files.size(), 4u);
    // From the disk, then read whole into memory as start-up pre-loads it.
    for (const bool preloaded : {false, true}) {
        LocateAsStartUp();
        if (preloaded) {
            PreloadHooks hooks;
            hooks.preload = [](const std::string& path) { return PreloadArchive(path, false); };
            ASSERT_EQ(PreloadDataArchives(MaxPreloadBudgetBytes, hooks).size(), 1u);
        }
        for (const fs::path& file : files) {
            auto bytes = ReadThroughFileLayer(PackedData() + file.generic_string());
            ASSERT_TRUE(bytes) << file << (preloaded ? " pre-loaded" : "");
            EXPECT_EQ(*bytes, ReadBytes(FolderData() / file)) << file;
        }
    }
}

TEST_F(PackedDemoTest, SearchesListEachFolderAsOnDisk) {
    LocateAsStartUp();
    std::vector<fs::path> folders = DemoEntries(true);
    folders.push_back("");
    for (const fs::path& relative : folders) {
        const std::string pattern =
            PackedData() + relative.generic_string() + (relative.empty() ? "*" : "/*");
        std::vector<std::string> listed;
        FileInfoRecord info;
        const int32_t search = StartFileSearch(pattern, info);
        ASSERT_GE(search, 0) << pattern;
        do {
            if (info.name != "." && info.name != "..") {
                listed.push_back(info.name);
            }
        } while (ContinueFileSearch(search, info) == 0);
        EndFileSearch(search);
        EXPECT_EQ(listed, Names(FolderData() / relative)) << pattern;
    }
}

} // namespace
