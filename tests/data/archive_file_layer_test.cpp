// The switches of the file layer and its lookup order between archives and real files.

#include "archive_test_fixture.h"
#include "data/archive/archive_aware_file.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_switches.h"
#include "data/archive/disk_stream.h"
#include "data/archive/stream_table.h"
#include "platform/os/files.h"
#include "platform/os/folder_index.h"
#include "writer/dxa_writer.h"

#include <functional>

namespace {

using writer::DxaCoding;

class FileLayerTest : public ArchiveTest {
protected:
    // Data.<extension> holds Data/Both.txt and Data/InArchive.txt; the real folder holds
    // Data/Both.txt and Data/OnDisk.txt.
    void MakeGame(const std::string& extension) {
        // The archive named after the Data folder stands in for it: its entries are found under
        // "Data/", beside the real files of that folder.
        Put("Data." + extension,
            writer::WriteDxaArchive(
                {{"Both.txt", Bytes("archived"), DxaCoding::Lz},
                 {"InArchive.txt", Bytes("only archived"), DxaCoding::Stored}}));
        Put("Data/Both.txt", "real");
        Put("Data/OnDisk.txt", "only real");
    }
    // A file that the layer does not find reads as "<missing>", so absence compares like any other
    // contents.
    std::string Text(const std::string& relative) {
        auto bytes = ReadThroughFileLayer(Game() + relative);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
};

TEST_F(FileLayerTest, LookupOrderDecidesWhichFileWins) {
    MakeGame("zeft");
    SetArchiveExtension("zeft");
    // Archive first: the archive shadows the real file; a file missing from the archive falls
    // back to the real one.
    EXPECT_EQ(Text("Data/Both.txt"), "archived");
    EXPECT_EQ(Text("Data/InArchive.txt"), "only archived");
    EXPECT_EQ(Text("Data/OnDisk.txt"), "only real");
    EXPECT_EQ(Text("Data/Neither.txt"), "<missing>");
    // The size follows the same lookup order as reading: 8 is the length of "archived", not the 4
    // of "real"; a file found nowhere gives -1.
    EXPECT_EQ(ReadFileSize(Game() + "Data/Both.txt"), 8);
    EXPECT_EQ(ReadFileSize(Game() + "Data/Neither.txt"), -1);

    // Real file first: the real file shadows the archived one.
    SetArchiveLookupOrder(1);
    EXPECT_EQ(Text("Data/Both.txt"), "real");
    EXPECT_EQ(Text("Data/InArchive.txt"), "only archived");
    EXPECT_EQ(Text("Data/OnDisk.txt"), "only real");
    // Switching back needs no reset, so the order takes effect on the next lookup.
    SetArchiveLookupOrder(0);
    EXPECT_EQ(Text("Data/Both.txt"), "archived");
}

TEST_F(FileLayerTest, ExtensionSwitch) {
    MakeGame("DXA");
    // Unset, archives are sought as "DXA".
    EXPECT_EQ(Text("Data/Both.txt"), "archived");
    // After the reset, with the extension "zeft", Data.DXA is not sought and the real Both.txt
    // answers.
    ResetFileLayer();
    SetArchiveExtension("zeft");
    EXPECT_EQ(Text("Data/Both.txt"), "real");

    // An empty text or one of 64 characters or more leaves the extension unset.
    for (const std::string& extension : {std::string(), std::string(64, 'x')}) {
        ResetFileLayer();
        // Setting a valid extension first shows that an invalid one falls back to "DXA" rather
        // than keeping the previous value.
        SetArchiveExtension("zeft");
        SetArchiveExtension(extension);
        EXPECT_EQ(ArchiveSearchExtension(), "DXA");
        EXPECT_EQ(Text("Data/Both.txt"), "archived");
    }
    // 63 characters are an extension; the limit counts characters, not bytes.
    SetArchiveExtension(std::string(63, 'x'));
    EXPECT_EQ(ArchiveSearchExtension(), std::string(63, 'x'));
    // Forty copies of "é" are 80 bytes in UTF-8 but only 40 characters, so the text is kept as the
    // extension.
    std::string wide;
    for (int i = 0; i < 40; ++i) {
        wide += "é";
    }
    SetArchiveExtension(wide);
    EXPECT_EQ(ArchiveSearchExtension(), wide);
}

TEST_F(FileLayerTest, KeyTextSwitchAppliesToArchivesOpenedLater) {
    writer::DxaOptions options;
    options.keyText = std::string(63, 'K');
    Put("Data.zeft",
        writer::WriteDxaArchive({{"A.txt", Bytes("keyed"), DxaCoding::Stored}}, options));
    SetArchiveExtension("zeft");
    // Longer key texts are cut to 63 bytes.
    SetArchiveKeyText(std::string(70, 'K'));
    // The read succeeds because the first 63 of the 70 letters match the 63-letter key the archive
    // was written with.
    EXPECT_EQ(Text("Data/A.txt"), "keyed");
    // The open archive keeps its key.
    SetArchiveKeyText(std::nullopt);
    EXPECT_EQ(Text("Data/A.txt"), "keyed");
    // Closing the archive makes the next lookup open Data.zeft again with the key text unset,
    // which does not read this keyed archive; the real folder has no A.txt either.
    CloseUnusedArchives(false);
    EXPECT_EQ(Text("Data/A.txt"), "<missing>");

    writer::DxaOptions byDefault;
    Put("Data.zeft",
        writer::WriteDxaArchive({{"A.txt", Bytes("default"), DxaCoding::Stored}}, byDefault));
    // The close drops the archive opened before the file was rewritten, so the lookup sees the
    // archive written with the writer's default options, which the unset key text reads.
    CloseUnusedArchives(false);
    EXPECT_EQ(Text("Data/A.txt"), "default");
}

TEST_F(FileLayerTest, AMissingFileIsFoundOnceAnythingItsAnswerRestsOnChanges) {
    // A failed lookup is remembered within a lookup batch; each change below must end that.
    writer::DxaOptions keyed;
    keyed.keyText = std::string(63, 'K');
    Put("Keyed.zeft",
        writer::WriteDxaArchive({{"Later.txt", Bytes("keyed"), DxaCoding::Stored}}, keyed));
    Put("Other.zeft", writer::WriteDxaArchive({{"Later.txt", Bytes("other"), DxaCoding::Stored}}));
    struct Case {
        const char* folder;
        const char* expected;
        std::function<void(const std::string& game)> change;
    };
    // Each case makes the missing file appear in one way: a real file, a new DXA archive, a switch
    // of extension, or a key text. Their order matters: Keyed.zeft is sought only after the Other
    // case has set "zeft", and until the Keyed case sets its 63-letter key text it cannot be
    // opened.
    const Case cases[] = {
        {"Real", "written",
         [](const std::string& game) {
             ASSERT_TRUE(platform::WriteFileAtomically(game + "Real/Later.txt", "written"));
         }},
        {"Packed", "packed",
         [](const std::string& game) {
             const std::vector<uint8_t> archive =
                 writer::WriteDxaArchive({{"Later.txt", Bytes("packed"), DxaCoding::Lz}});
             ASSERT_TRUE(platform::WriteFileAtomically(
                 game + "Packed.DXA",
                 std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size())));
         }},
        {"Other", "other", [](const std::string&) { SetArchiveExtension("zeft"); }},
        {"Keyed", "keyed", [](const std::string&) { SetArchiveKeyText(std::string(63, 'K')); }},
    };
    std::filesystem::create_directories(folder.Path() / "Real");
    ASSERT_TRUE(ConfineFilesToGameFolder(Game()));
    // One batch covers the whole loop, so a remembered failure lasts across the cases unless the
    // change itself ends it.
    const platform::LookupBatch batch;
    for (const Case& c : cases) {
        const std::string path = Game() + c.folder + "/Later.txt";
        // OpenReadFile answers 0 when nothing is found, since the handles it gives out are
        // positive.
        EXPECT_EQ(OpenReadFile(path), 0) << c.folder;
        EXPECT_EQ(OpenReadFile(path), 0) << c.folder << ": asked again, answered from memory";
        c.change(Game());
        EXPECT_EQ(Text(std::string(c.folder) + "/Later.txt"), c.expected) << c.folder;
    }
}

TEST_F(FileLayerTest, ArchiveLookupCanBeSwitchedOff) {
    MakeGame("zeft");
    SetArchiveExtension("zeft");
    EXPECT_EQ(IsDefaultStreamTable(), 1);
    EnableArchiveLookup(false);
    // With lookup off, the plain table is installed, and it still counts as the default because it
    // is the default for that setting.
    EXPECT_EQ(IsDefaultStreamTable(), 1);
    EXPECT_EQ(InstalledStreamTable().open, PlainStreamTable().open);
    EXPECT_EQ(Text("Data/Both.txt"), "real");
    // With lookup off, the file held only by the archive is not found at all.
    EXPECT_EQ(Text("Data/InArchive.txt"), "<missing>");
    EnableArchiveLookup(true);
    EXPECT_EQ(Text("Data/Both.txt"), "archived");
}

uint32_t CountingOpen(const std::string& path, int32_t, int32_t, int32_t);
int32_t opens = 0;
// The counter lets the tests below tell whether a caller's open was used.
uint32_t CountingOpen(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                      int32_t backgroundFlag) {
    ++opens;
    return OpenDiskFile(path, cacheFlag, blockReadFlag, backgroundFlag);
}

TEST_F(FileLayerTest, TablesInstalledByACallerStay) {
    MakeGame("zeft");
    SetArchiveExtension("zeft");
    StreamTable own = PlainStreamTable();
    own.open = CountingOpen;
    InstallStreamTableWide(&own);
    // A table installed by a caller is not the default, and switching lookup off and on afterwards
    // leaves it in place.
    EXPECT_EQ(IsDefaultStreamTable(), 0);
    EnableArchiveLookup(false);
    EnableArchiveLookup(true);
    EXPECT_EQ(InstalledStreamTable().open, CountingOpen);
    opens = 0;
    EXPECT_EQ(Text("Data/Both.txt"), "real");
    // One read through the layer makes two calls of the caller's open.
    EXPECT_EQ(opens, 2);

    // Null installs the default of the current setting.
    EnableArchiveLookup(false);
    InstallStreamTableWide(nullptr);
    EXPECT_EQ(InstalledStreamTable().open, PlainStreamTable().open);
    EnableArchiveLookup(true);
    // With lookup on again, null installs the archive-aware table, so the archive answers once
    // more.
    InstallStreamTableWide(nullptr);
    EXPECT_EQ(Text("Data/Both.txt"), "archived");

    // A narrow table is installed behind wrappers; the in-archive test stays as it was.
    NarrowStreamTable narrow{};
    const StreamTable& plain = PlainStreamTable();
    // The aggregate fills the fields in declaration order, so this list must follow the order of
    // NarrowStreamTable's members.
    narrow = {CountingOpen,    plain.close,         plain.tell,      plain.seek,
              plain.read,      plain.isAtEnd,       plain.isIdle,    plain.changeFolder,
              plain.getFolder, plain.getFolderWide, plain.findFirst, plain.findNext,
              plain.findClose};
    InstallStreamTable(&narrow);
    // The installed table is not the narrow one itself: its open is a wrapper, and its in-archive
    // test is the archive-aware table's.
    EXPECT_EQ(InstalledStreamTable().isInArchive, ArchiveAwareStreamTable().isInArchive);
    EXPECT_NE(InstalledStreamTable().open, CountingOpen);
    EXPECT_EQ(IsDefaultStreamTable(), 0);
    opens = 0;
    EXPECT_EQ(Text("Data/Both.txt"), "real");
    EXPECT_EQ(opens, 2);
    InstallStreamTable(nullptr);
    // Installing null brings back the default table, and IsDefaultStreamTable reports it again.
    EXPECT_EQ(IsDefaultStreamTable(), 1);
}

TEST_F(FileLayerTest, At32768OpenFilesTheNextOpenFails) {
    const std::string archive =
        Put("Data.zeft", writer::WriteDxaArchive({{"A.txt", Bytes("a"), DxaCoding::Stored}}));
    SetArchiveExtension("zeft");
    ASSERT_EQ(PreloadArchive(archive, false), 0);
    platform::SetLogFolder(Game());
    // The log file is enabled so that the failed open below can be checked through the line it
    // writes.
    platform::EnableLogFile(true);
    std::vector<uint32_t> handles;
    for (int i = 0; i < MaxOpenFiles; ++i) {
        const uint32_t handle = OpenArchiveAwareFile(Game() + "Data/A.txt", 0, 0, 0);
        ASSERT_NE(handle, 0u) << i;
        handles.push_back(handle);
    }
    // A handle is its slot index with the top four bits set, so the last slot gives MaxOpenFiles -
    // 1 with those bits.
    EXPECT_EQ(handles.back(), static_cast<uint32_t>(MaxOpenFiles - 1) | 0xF0000000u);
    EXPECT_EQ(OpenArchiveAwareFile(Game() + "Data/A.txt", 0, 0, 0), 0u);
    // The log holds exactly one line, the message of the failed open, ending in CR LF.
    EXPECT_EQ(ReadTextFile(folder.Path() / "Log.txt"),
              "同時に開けるファイルの数が限界を超えました\r\n");
    // A closed slot is taken again first.
    CloseArchiveAwareFile(handles[5]);
    // The freed slot is reused and gives the same handle, so the count is back at the limit.
    EXPECT_EQ(OpenArchiveAwareFile(Game() + "Data/A.txt", 0, 0, 0), handles[5]);
    EXPECT_EQ(OpenArchiveAwareFileCount(), MaxOpenFiles);
}

TEST_F(FileLayerTest, KitHandlesArePositiveAndStaleOnesHarmless) {
    MakeGame("zeft");
    SetArchiveExtension("zeft");
    const int32_t handle = OpenReadFile(Game() + "Data/Both.txt");
    EXPECT_GT(handle, 0);
    DeleteHandle(handle);
    // Deleting the same handle a second time does no harm.
    DeleteHandle(handle);
    char buffer[4];
    // Reading through a deleted handle gives 0 bytes.
    EXPECT_EQ(ReadFileData(buffer, sizeof buffer, handle), 0u);
    // No archive-aware file remains open after the delete, so deleting the kit handle also freed
    // its slot.
    EXPECT_EQ(OpenArchiveAwareFileCount(), 0);
}

} // namespace
