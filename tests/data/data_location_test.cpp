// Finding the data: the archive probe, the data-name files and the name store, the merge of
// downloaded data and the base folder of file commands.

#include "app/context.h"
#include "archive_test_fixture.h"
#include "data/data_location.h"
#include "process_reads.h"
#include "writer/dxa_writer.h"
#include "writer/name_files_writer.h"


namespace {

namespace fs = std::filesystem;

// Runs each test in the archive fixture's folder, which serves as the game's executable folder,
// with Data/ below it as the data folder.
class DataLocationTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        ResetContext();
        ctx().shell.ExecutableFolder = Game();
        ctx().shell.DataFolder = "Data/";
        ctx().shell.DataRoot = Game() + "Data/";
    }
    void TearDown() override {
        ResetContext();
        ArchiveTest::TearDown();
    }
};

std::vector<uint8_t> Archive(uint16_t version, uint16_t flagsHigh) {
    // Every archive holds the single stored file A.txt, so the probe cases differ only in version
    // and high flags.
    writer::DxaOptions options;
    options.version = version;
    options.flagsHigh = flagsHigh;
    return writer::WriteDxaArchive({{"A.txt", Bytes("a"), writer::DxaCoding::Stored}}, options);
}

TEST_F(DataLocationTest, ProbeClassifiesArchives) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t expected;
    };
    // Version 8 gives 10, 11, 12 and 1000 for high flags 0, 300, 314 and 1000, and -3 for 301.
    // Versions 7 and 9 give 9. A zip signature, one byte or no bytes give -2.
    const std::vector<Case> cases = {
        {Archive(8, 0), 10},   {Archive(8, 300), 11},
        {Archive(8, 314), 12}, {Archive(8, 1000), 1000},
        {Archive(8, 301), -3}, {Archive(7, 0), 9},
        {Archive(9, 300), 9},  {Bytes("PK\x03\x04"), -2},
        {Bytes("D"), -2},      {{}, -2},
    };
    for (const Case& c : cases) {
        const std::string path = Put("Data.zeft", c.bytes);
        EXPECT_EQ(ProbeArchiveFile(path), c.expected) << c.bytes.size();
    }
    // Once the file is gone the probe answers -1. With a Data folder beside the missing archive it
    // answers 0 instead.
    fs::remove(folder.Path() / "Data.zeft");
    EXPECT_EQ(ProbeArchiveFile(Game() + "Data.zeft"), -1);
    fs::create_directories(folder.Path() / "Data");
    EXPECT_EQ(ProbeArchiveFile(Game() + "Data.zeft"), 0);
    // A folder bearing the archive's name does not open as a file.
    fs::create_directories(folder.Path() / "Other.zeft");
    EXPECT_EQ(ProbeArchiveFile(Game() + "Other.zeft"), -1);
}

// Microsoft's rand(), written out again for the tests.
class MsRand {
public:
    explicit MsRand(uint32_t seed) : state_(seed) {}
    // Each call takes one linear congruential step modulo 2^32, keeps the 15 bits from bit 16 up
    // and returns their top three. Every mask therefore lies in 0..7, and a 15-bit value of 0x7FFF
    // gives 7.
    uint8_t NextMask() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<uint8_t>(((state_ >> 16) & 0x7FFF) >> 12);
    }

private:
    uint32_t state_;
};

// A data-name file with the key text "ABCDE" placed by hand at the offsets 30 + k * 4541.
std::vector<uint8_t> HandMadeDataNameFile(uint8_t check) {
    std::vector<uint8_t> bytes(23736, 0x20);
    bytes[2] = 2; // ".pak"
    // Byte 4 holds 77, the same value that seeds the mask below, and byte 19 holds 5, as many as
    // the letters placed.
    bytes[4] = 77;
    bytes[19] = 5;
    const size_t offsets[5] = {30, 4571, 9112, 13653, 18194};
    for (size_t k = 0; k < 5; ++k) {
        bytes[offsets[k]] = static_cast<uint8_t>('A' + k);
    }
    MsRand rand(77);
    // The mask covers bytes 20 through 23734, just before the check byte. The placed letters are
    // stored masked, so only a reader that replays the sequence from seed 77 gets ABCDE back.
    for (size_t i = 20; i <= 23734; ++i) {
        bytes[i] ^= rand.NextMask();
    }
    bytes[23735] = check;
    return bytes;
}

TEST_F(DataLocationTest, DataNameFileGivesKeyTextAndExtension) {
    // Game.zeft here is no archive, so it is read as a data-name file, and its extension index 2
    // turns the extension into .pak.
    Put("Game.zeft", HandMadeDataNameFile(DataNameFileCheckValue));
    std::string extension = ".zeft";
    EXPECT_EQ(ReadDataFolderName(-1, extension), "ABCDE");
    EXPECT_EQ(extension, ".pak");
    // Other modes read nothing.
    extension = ".zeft";
    EXPECT_EQ(ReadDataFolderName(1, extension), "");
    EXPECT_EQ(extension, ".zeft");

    // A wrong check byte: no text, the extension unchanged.
    Put("Game.zeft", HandMadeDataNameFile(DataNameFileCheckValue ^ 1));
    EXPECT_EQ(ReadDataFolderName(-1, extension), "");
    EXPECT_EQ(extension, ".zeft");
}

TEST_F(DataLocationTest, CandidatesAreTriedInOrderPassingOverArchives) {
    std::string extension = ".zeft";
    // An archive bearing the first candidate name is passed over.
    Put("Game.zeft", Archive(8, 0));
    Put("List.data", writer::WriteDataNameFile({"list-key", 1}));
    // Game.zeft probes as an archive and is skipped, so the search goes on to List.data, whose
    // index 1 gives .data.
    EXPECT_EQ(ReadDataFolderName(-1, extension), "list-key");
    EXPECT_EQ(extension, ".data");
    // Base "Game" with ".pak" comes before base "List" with ".zeft".
    Put("List.zeft", writer::WriteDataNameFile({"list-zeft", 0}));
    Put("Game.pak", writer::WriteDataNameFile({"game-pak", 7}));
    EXPECT_EQ(ReadDataFolderName(-1, extension), "game-pak");
    // The extension comes from the index inside the file, where 7 gives .resource, and not from
    // the .pak the file was found under.
    EXPECT_EQ(extension, ".resource");
    // Mode 0 looks inside the data folder only.
    extension = ".zeft";
    // The data folder is still empty, so mode 0 finds nothing although the game folder holds
    // readable data-name files.
    EXPECT_EQ(ReadDataFolderName(0, extension), "");
    Put("Data/BasicData2.resource", writer::WriteDataNameFile({"in-data", 5}));
    EXPECT_EQ(ReadDataFolderName(0, extension), "in-data");
    EXPECT_EQ(extension, ".content");
}

TEST_F(DataLocationTest, FilesTheEditorNeverWritesAreAbsent) {
    struct Case {
        const char* label;
        writer::DataNameFileOptions options;
    };
    writer::DataNameFileOptions shortFile{"key", 0};
    shortFile.size = 23000;
    writer::DataNameFileOptions noText{"", 0};
    writer::DataNameFileOptions badIndex{"key", 8};
    writer::DataNameFileOptions longText{std::string(128, 'k'), 0};
    for (const Case& c :
         {Case{"shorter than its check byte", shortFile}, Case{"no key text in mode -1", noText},
          Case{"extension index 8", badIndex}, Case{"key text of 128 bytes", longText}}) {
        Put("Game.data", writer::WriteDataNameFile(c.options));
        std::string extension = ".zeft";
        EXPECT_EQ(ReadDataFolderName(-1, extension), "") << c.label;
        EXPECT_EQ(extension, ".zeft") << c.label;
    }
    // 127 bytes are still a key text; a longer file is read too.
    writer::DataNameFileOptions longest{std::string(127, 'k'), 3};
    longest.size = 30000;
    Put("Game.data", writer::WriteDataNameFile(longest));
    std::string extension = ".zeft";
    EXPECT_EQ(ReadDataFolderName(-1, extension), std::string(127, 'k'));
}

// Start-up reads these files first of all: one of the largest size a file may have is read no
// further than its check byte.
TEST_F(DataLocationTest, AHugeDataNameFileIsReadOnlyAsFarAsItsCheckByte) {
    const std::string path = Put("Game.data", writer::WriteDataNameFile({"huge-key", 1}));
    // At 0x7FFFFFFF bytes the file must still give huge-key, so the reader judges it by the bytes
    // up to its check byte and not by its length.
    fs::resize_file(path, 0x7FFFFFFF); // sparse: no room taken on the disk
    const std::string store = Put("GameFile.data", std::vector<uint8_t>(16, 0));
    fs::resize_file(store, 0x7FFFFFFF);
    const int64_t before = BytesReadByProcess();
    std::string extension = ".zeft";
    EXPECT_EQ(ReadDataFolderName(-1, extension), "huge-key");
    EXPECT_EQ(extension, ".data");
    EXPECT_EQ(AccessNameStore(), "") << "a store of zeros holds no key text";
    // Both reads together must stay under 1 << 20 bytes, one MiB, against almost 4 GiB of file.
    EXPECT_LT(BytesReadByProcess() - before, int64_t{1} << 20);
}

TEST_F(DataLocationTest, NameStore) {
    // N = 3 characters at 20 + k * 5568, placed by hand.
    std::vector<uint8_t> store(17726, 0x41);
    // Byte 4 holds 200, the value that seeds the mask, and byte 9 holds the count 3. The letters
    // sit at 20, 20 + 5568 = 5588 and 20 + 2 * 5568 = 11156.
    store[4] = 200;
    store[9] = 3;
    store[20] = 'x';
    store[5588] = 'y';
    store[11156] = 'z';
    MsRand rand(200);
    // The mask spans bytes 10 through 17724 and leaves the check byte at 17725, the last one,
    // unmasked.
    for (size_t i = 10; i <= 17724; ++i) {
        store[i] ^= rand.NextMask();
    }
    store[17725] = NameStoreCheckValue;
    Put("GameFile.data", store);
    EXPECT_EQ(AccessNameStore(), "xyz");

    // Mode 0 with a data-name file without key text answers with the name store.
    Put("Data/Game.zeft", writer::WriteDataNameFile({"", 4}));
    std::string extension = ".zeft";
    EXPECT_EQ(ReadDataFolderName(0, extension), "xyz");
    EXPECT_EQ(extension, ".zeft");

    // Each bad store differs from a good one in one field: a false last field, size 17000 instead
    // of 17726, a 24-character key text, or an empty one. A key of 23 characters is accepted.
    for (const writer::NameStoreOptions& bad :
         {writer::NameStoreOptions{"key", 1, 17726, false},
          writer::NameStoreOptions{"key", 1, 17000, true},
          writer::NameStoreOptions{std::string(24, 'k'), 1, 17726, true},
          writer::NameStoreOptions{"", 1, 17726, true}}) {
        Put("GameFile.data", writer::WriteNameStore(bad));
        EXPECT_EQ(AccessNameStore(), "") << bad.keyText << " " << bad.size;
    }
    Put("GameFile.data", writer::WriteNameStore({std::string(23, 's')}));
    EXPECT_EQ(AccessNameStore(), std::string(23, 's'));
    fs::remove(folder.Path() / "GameFile.data");
    EXPECT_EQ(AccessNameStore(), "");
}

TEST_F(DataLocationTest, DownloadedDataIsMergedIntoTheDataFolder) {
    Put("Data/Old.txt", "old");
    Put("Data/BasicData/Game.dat", "old game");
    Put("Data/_NetDownloadData/Old.txt", "new");
    Put("Data/_NetDownloadData/basicdata/game.DAT", "new game");
    Put("Data/_NetDownloadData/Map/Deep/Map001.mps", "map");
    // Files under _NetDownloadData replace their counterparts in Data/, new subfolders such as
    // Map/Deep are created, and the emptied download folder is removed.
    MergeDownloadedData();
    EXPECT_EQ(ReadTextFile(folder.Path() / "Data/Old.txt"), "new");
    // Existing names of another letter case are written over, not doubled.
    EXPECT_EQ(ReadTextFile(folder.Path() / "Data/BasicData/Game.dat"), "new game");
    EXPECT_FALSE(fs::exists(folder.Path() / "Data/basicdata"));
    EXPECT_EQ(ReadTextFile(folder.Path() / "Data/Map/Deep/Map001.mps"), "map");
    EXPECT_FALSE(fs::exists(folder.Path() / "Data/_NetDownloadData"));
}

TEST_F(DataLocationTest, MergeSkipsDotNamesAndNamesThatCouldLeave) {
    // Only Fine.txt moves: the dot name, the name with backslashed .. parts and the one with a
    // drive colon stay where they are.
    Put("Data/_NetDownloadData/.hidden", "h");
    Put("Data/_NetDownloadData/..\\..\\Escape.txt", "e");
    Put("Data/_NetDownloadData/C:Drive.txt", "c");
    Put("Data/_NetDownloadData/Fine.txt", "f");
    MergeDownloadedData();
    EXPECT_EQ(ReadTextFile(folder.Path() / "Data/Fine.txt"), "f");
    EXPECT_FALSE(fs::exists(folder.Path() / "Escape.txt"));
    EXPECT_FALSE(fs::exists(folder.Path() / "Data/Escape.txt"));
    EXPECT_FALSE(fs::exists(folder.Path() / "Data/.hidden"));
    // What was skipped stays, and with it the folder.
    EXPECT_TRUE(fs::exists(folder.Path() / "Data/_NetDownloadData/.hidden"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Data/_NetDownloadData/C:Drive.txt"));
}

TEST_F(DataLocationTest, MoveFolderTreeRefusals) {
    Put("A/x.txt", "x");
    // A target that differs only in letter case gives 0, and so does a source with a trailing
    // slash moved onto itself.
    EXPECT_EQ(MoveFolderTree(Game() + "A", Game() + "a"), 0);
    EXPECT_EQ(MoveFolderTree(Game() + "A/", Game() + "A"), 0);
    // A missing source, an empty path and a 260-character target are refused too, and x.txt is
    // still in A after all six refusals.
    EXPECT_EQ(MoveFolderTree(Game() + "Missing", Game() + "B"), 0);
    EXPECT_EQ(MoveFolderTree("", Game() + "B"), 0);
    EXPECT_EQ(MoveFolderTree(Game() + "A", ""), 0);
    EXPECT_EQ(MoveFolderTree(Game() + "A", Game() + std::string(260, 'b')), 0);
    EXPECT_TRUE(fs::exists(folder.Path() / "A/x.txt"));
    EXPECT_EQ(MoveFolderTree(Game() + "A", Game() + "B"), 1);
    EXPECT_EQ(ReadTextFile(folder.Path() / "B/x.txt"), "x");
    EXPECT_FALSE(fs::exists(folder.Path() / "A/x.txt"));
}

TEST_F(DataLocationTest, BaseFolderByKind) {
    // Kinds 0 and 2 answer with the folder given, kind 1 with the executable folder set in SetUp,
    // and 3 or -1 with an empty string.
    EXPECT_EQ(GetBaseFolder("Some/Folder/", 0), "Some/Folder/");
    EXPECT_EQ(GetBaseFolder("Some/Folder/", 2), "Some/Folder/");
    EXPECT_EQ(GetBaseFolder("Some/Folder/", 1), Game());
    EXPECT_EQ(GetBaseFolder("Some/Folder/", 3), "");
    EXPECT_EQ(GetBaseFolder("Some/Folder/", -1), "");
}

} // namespace
