// The costs of the read path: a data file is opened (an archived one decoded) once, with its size
// taken from its handle; archive names found missing are not probed again, yet a new archive or
// one replaced in place is found.

#include "app/context.h"
#include "archive_test_fixture.h"
#include "data/archive/archive_switches.h"
#include "data/archive/stream_table.h"
#include "data/data_file_reader.h"
#include "writer/dxa_writer.h"

#include <chrono>
#include <filesystem>

namespace {

using writer::DxaCoding;

// Each byte is i squared modulo 251, so bytes vary with their position and a wrong offset shows.
// Index 16 gives 256 % 251 = 5, and index 100 gives 10000 % 251 = 211.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>((i * i) % 251);
    }
    return bytes;
}

// Counts calls to CountingPathOpen. Each path in ADataFileIsOpenedOnce resets it to 0 before its
// read.
int32_t pathOpens = 0;
// Goes into the open slot of a copied stream table. It counts the call, then passes every argument
// to the open of a fresh archive-aware table, so the file still opens as usual.
uint32_t CountingPathOpen(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                          int32_t backgroundFlag) {
    ++pathOpens;
    return ArchiveAwareStreamTable().open(path, cacheFlag, blockReadFlag, backgroundFlag);
}

// Sets the folder's last change an hour back, so that archive names found missing in it are kept.
void AgeFolder(const std::filesystem::path& folder) {
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::hours(1));
}

class ReadPathTest : public ArchiveTest {
protected:
    // Reads the whole file through the file layer. A path that does not open gives "<missing>", so
    // EXPECT_EQ shows a miss as text beside the expected contents.
    std::string Text(const std::string& relative) {
        auto bytes = ReadThroughFileLayer(Game() + relative);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
};

// The cases are an LZ-Huffman file, a stored file and an empty archived file, plus a disk file
// whose 7 is the length of "on disk".
TEST_F(ReadPathTest, SizeOfAnOpenFileComesFromItsHandle) {
    const std::vector<uint8_t> coded = Pattern(70000);
    Put("Data.zeft", writer::WriteDxaArchive({{"Lz.bin", coded, DxaCoding::LzHuffman},
                                              {"Stored.bin", Pattern(5000), DxaCoding::Stored},
                                              {"Empty.txt", {}, DxaCoding::Stored}}));
    Put("Data/Disk.txt", "on disk");
    SetArchiveExtension("zeft");
    const struct {
        const char* path;
        int64_t size;
    } cases[] = {{"Data/Lz.bin", 70000},
                 {"Data/Stored.bin", 5000},
                 {"Data/Empty.txt", 0},
                 {"Data/Disk.txt", 7}};
    for (const auto& c : cases) {
        const int32_t handle = OpenReadFile(Game() + c.path);
        ASSERT_NE(handle, 0) << c.path;
        char first[3] = {};
        // Up to three bytes are read before the size is asked for, so the size query happens
        // mid-stream. For Empty.txt this read gives 0.
        const size_t before = ReadFileData(first, sizeof first, handle);
        EXPECT_EQ(ReadFileSizeByHandle(handle), c.size) << c.path;
        // The position stays where the read left it.
        std::vector<uint8_t> rest(static_cast<size_t>(c.size));
        // The buffer holds the whole size, so this read stops at the file's end. For Stored.bin
        // that is 5000 - 3 = 4997 bytes.
        EXPECT_EQ(ReadFileData(rest.data(), rest.size(), handle),
                  static_cast<size_t>(c.size) - before)
            << c.path;
        DeleteHandle(handle);
        // Once deleted, the handle names no file, and the size query answers -1.
        EXPECT_EQ(ReadFileSizeByHandle(handle), -1) << c.path;
    }
    // This pass shows that asking for a decoded stream's size does not move it. After 100 bytes,
    // the next ten must be bytes 100 to 109 of the pattern.
    const int32_t handle = OpenReadFile(Game() + "Data/Lz.bin");
    std::vector<uint8_t> skipped(100);
    ReadFileData(skipped.data(), skipped.size(), handle);
    ReadFileSizeByHandle(handle);
    std::vector<uint8_t> next(10);
    ReadFileData(next.data(), next.size(), handle);
    EXPECT_EQ(next, std::vector<uint8_t>(coded.begin() + 100, coded.begin() + 110));
    DeleteHandle(handle);
}

TEST_F(ReadPathTest, ADataFileIsOpenedOnce) {
    const std::vector<uint8_t> contents = Pattern(40000);
    Put("Data.zeft",
        writer::WriteDxaArchive({{"BasicData/Game.dat", contents, DxaCoding::LzHuffman}}));
    Put("Data/BasicData/Plain.dat", contents);
    SetArchiveExtension("zeft");
    // The copy keeps every entry of the archive-aware table except open. It is installed before
    // ResetContext, so the reads below start from a fresh context that uses it.
    StreamTable counting = ArchiveAwareStreamTable();
    counting.open = CountingPathOpen;
    InstallStreamTableWide(&counting);
    ResetContext();
    // The two paths hold the same bytes, one archived and one on disk, and each must take exactly
    // one path open.
    for (const char* path : {"Data/BasicData/Game.dat", "Data/BasicData/Plain.dat"}) {
        pathOpens = 0;
        ASSERT_TRUE(ReadDataFile(Game() + path)) << path;
        EXPECT_EQ(pathOpens, 1) << path;
        // ReadDataFile leaves the bytes in the context's data file cursor. FreeDataFile releases
        // them before the next path.
        const DataFileBytes& read = ctx().dataFileCursor.buffer;
        EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.end()), contents) << path;
        FreeDataFile();
    }
    ResetContext();
}

TEST_F(ReadPathTest, ANewArchiveIsFoundAfterItsNameWasMissing) {
    Put("Data/A.txt", "real");
    Put("Data/Sub/B.txt", "real b");
    SetArchiveExtension("zeft");
    // Both the game folder and Data are aged, so the misses for Data.zeft and Data/Sub.zeft are
    // remembered.
    AgeFolder(folder.Path());
    AgeFolder(folder.Path() / "Data");
    EXPECT_EQ(Text("Data/A.txt"), "real");
    EXPECT_EQ(Text("Data/Sub/B.txt"), "real b");
    // This third read runs with the earlier misses already remembered.
    EXPECT_EQ(Text("Data/A.txt"), "real");
    // Creating Sub.zeft adds an entry to Data, and the archived B.txt must then win over the disk
    // copy.
    Put("Data/Sub.zeft", writer::WriteDxaArchive({{"B.txt", Bytes("archived b")}}));
    EXPECT_EQ(Text("Data/Sub/B.txt"), "archived b");
    Put("Data.zeft", writer::WriteDxaArchive({{"A.txt", Bytes("archived")}}));
    EXPECT_EQ(Text("Data/A.txt"), "archived");
}

TEST_F(ReadPathTest, AnArchiveThatDidNotOpenIsProbedAgain) {
    Put("Data/A.txt", "real");
    // The file has the archive's name but holds no archive, so A.txt is read from disk.
    Put("Data.zeft", "not an archive");
    SetArchiveExtension("zeft");
    AgeFolder(folder.Path());
    EXPECT_EQ(Text("Data/A.txt"), "real");
    // Replaced in place, the file leaves its folder's write time as it was.
    const auto folderTime = std::filesystem::last_write_time(folder.Path());
    // Overwriting changes only the file. The assert confirms the folder time stayed put, so the
    // archive must be found without any folder change.
    Put("Data.zeft", writer::WriteDxaArchive({{"A.txt", Bytes("archived")}}));
    ASSERT_EQ(std::filesystem::last_write_time(folder.Path()), folderTime);
    EXPECT_EQ(Text("Data/A.txt"), "archived");
}

TEST_F(ReadPathTest, AnArchiveNameMissingUnderOneExtensionIsSoughtUnderTheNext) {
    Put("Data/A.txt", "real");
    // Data.pak exists, but the first lookup uses zeft and misses. Switching to pak must look again
    // rather than reuse that miss.
    Put("Data.pak", writer::WriteDxaArchive({{"A.txt", Bytes("packed")}}));
    AgeFolder(folder.Path());
    SetArchiveExtension("zeft");
    EXPECT_EQ(Text("Data/A.txt"), "real");
    SetArchiveExtension("pak");
    EXPECT_EQ(Text("Data/A.txt"), "packed");
}

} // namespace
