// A game folder with symlinks planted in it, confined as start-up confines it: loading and merging
// neither read nor change anything outside it.

#include "data/archive/file_layer.h"
#include "data/common_events.h"
#include "data/data_file_reader.h"
#include "data/data_location.h"
#include "data/game_folder_test.h"
#include "writer/common_event_writer.h"
#include "writer/scrambled_file_writer.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Every file below the folder with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Folders map to the marker "<folder>" and regular files to their bytes, so any entry below
    // the folder that is added, removed or rewritten changes the map.
    std::map<std::string, std::string> files;
    // By default the iterator does not descend through symlinked folders, so the snapshot covers
    // only the outside folder itself.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadTextFile(entry.path()) : "<folder>";
    }
    return files;
}

// Each test gets a game folder and a separate outside folder with a secret, a victim file and a
// valid common-event file; SetUp confines file access to the game folder, and TearDown checks that
// the outside folder is unchanged.
class PlantedLinksTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        ResetFileLayer();
        fs::create_directories(outside_.Path() / "Secrets");
        Put(outside_.Path() / "Secrets" / "key.txt", "key");
        Put(outside_.Path() / "victim.txt", "victim");
        // A valid one-event file, so when reading it through a link is refused, the refusal cannot
        // come from its contents.
        writer::WriteFileBytes(outside_.Path() / "good.common",
                               writer::WriteCommonEventSet({CommonEvent()}, 4, {}));
        // Confinement is set before any step of a test, and the snapshot is taken only after every
        // outside file exists.
        ASSERT_TRUE(ConfineFilesToGameFolder(folder_.WithSlash()));
        before_ = Snapshot(outside_.Path());
    }
    void TearDown() override {
        // Runs after every test, so each test also checks that nothing outside was written, moved
        // or removed.
        EXPECT_EQ(Snapshot(outside_.Path()), before_) << "nothing outside changes";
        ResetFileLayer();
        GameFolderTest::TearDown();
    }

    static void Put(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path Game(const std::string& relative) const { return folder_.Path() / relative; }

    TempFolder outside_;
    std::map<std::string, std::string> before_;
};

TEST_F(PlantedLinksTest, MergeOfDownloadedDataMovesNoLinkAndWritesIntoNone) {
    ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
    const fs::path download = Game("Data/_NetDownloadData");
    Put(download / "Fine.txt", "fine");
    Put(download / "Map" / "Map001.mps", "map");
    // A folder link and a file link inside the download, both leading outside the game folder.
    fs::create_symlink(outside_.Path() / "Secrets", download / "LinkedFolder");
    fs::create_symlink(outside_.Path() / "victim.txt", download / "Link.txt");
    // A folder of the data folder that leads out, which the download would fill.
    fs::create_symlink(outside_.Path() / "Secrets", Game("Data/Target"));
    // A real download folder named Target, whose file would land in the outside Secrets folder if
    // merged through the Data/Target link.
    Put(download / "Target" / "key.txt", "overwritten");

    MergeDownloadedData();
    EXPECT_EQ(ReadTextFile(Game("Data/Fine.txt")), "fine");
    EXPECT_EQ(ReadTextFile(Game("Data/Map/Map001.mps")), "map");
    // The links stay where they were, and so does what was meant for the linked folder.
    EXPECT_TRUE(fs::is_symlink(download / "LinkedFolder"));
    EXPECT_TRUE(fs::is_symlink(download / "Link.txt"));
    EXPECT_FALSE(fs::exists(Game("Data/Link.txt")));
    EXPECT_FALSE(fs::exists(Game("Data/LinkedFolder")));
    // The file meant for Target is left in the download, so the secret key.txt is not overwritten.
    EXPECT_EQ(ReadTextFile(download / "Target" / "key.txt"), "overwritten");
}

TEST_F(PlantedLinksTest, ADownloadFolderThatIsALinkIsNotMerged) {
    ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
    fs::create_directories(Game("Data"));
    // The whole download folder leads out; merging it would copy the secret key.txt into Data.
    fs::create_symlink(outside_.Path() / "Secrets", Game("Data/_NetDownloadData"));
    MergeDownloadedData();
    EXPECT_FALSE(fs::exists(Game("Data/key.txt")));
    EXPECT_TRUE(fs::is_symlink(Game("Data/_NetDownloadData")));
}

TEST_F(PlantedLinksTest, DataFilesAndCommonFilesAreNotReadThroughLinksOut) {
    fs::create_directories(Game("Data/BasicData"));
    // The data file itself is a link to the victim file.
    fs::create_symlink(outside_.Path() / "victim.txt", Game("Data/BasicData/Game.dat"));
    fs::create_symlink(outside_.Path() / "good.common", Game("Evil.common"));
    fs::create_symlink(outside_.Path(), Game("Linked"));
    fs::copy_file(outside_.Path() / "good.common", Game("Own.common"));

    // The event count before the attempts; none of the refused reads may change it.
    const size_t events = ctx().commonEventList.size();
    EXPECT_FALSE(ReadDataFile(folder_.WithSlash() + "Data/BasicData/Game.dat"));
    // A path that climbs out of the game folder with .. and comes back into the outside folder by
    // its name.
    EXPECT_FALSE(ReadDataFile(folder_.WithSlash() + "../" + outside_.Path().filename().string() +
                              "/victim.txt"));
    EXPECT_EQ(InsertCommonEventsFromFile("Evil.common", 0), -1);
    // The same link is tried with both separators, so a backslash path gets the same check as a
    // slash path.
    EXPECT_EQ(InsertCommonEventsFromFile("Linked/good.common", 0), -1);
    EXPECT_EQ(InsertCommonEventsFromFile("Linked\\good.common", 0), -1);
    EXPECT_EQ(ctx().commonEventList.size(), events);
    // The same file inside the folder is read.
    EXPECT_EQ(InsertCommonEventsFromFile("Own.common", 0), 1);
    // Refused reads leave no message box.
    EXPECT_TRUE(boxes_.empty());
}

} // namespace
