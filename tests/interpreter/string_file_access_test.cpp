/*
 * Exercises the interpreter's four string file operations (reading text, writing text, listing a
 * folder and reading a file as Base64) against a temporary game folder. Each test plants files,
 * runs an operation on a name with optional extra arguments, then checks the target string, the
 * files on disk and the count of logged reports. Refusals leave the target as it was, or set
 * "<<ERROR>>" for listing. Some tests switch on test play mode to make refusals reported. Tests
 * that confine the file layer or register an archive extension rely on TearDown to reset it.
 */
#include "data/archive/archive_switches.h"
#include "data/archive/file_layer.h"
#include "data/game_data.h"
#include "interpreter/string_operation_fixture.h"
#include "planted_fifo.h"
#include "shell/shell_state.h"
#include "writer/dxa_writer.h"

#include <chrono>

namespace {

// Operation numbers handed to StrOperation, one for each file operation under test.
constexpr int32_t ReadOp = 5, WriteOp = 6, ListOp = 7, Base64Op = 14;

class StringFileAccessTest : public StringOperationTest {
protected:
    void SetUp() override {
        StringOperationTest::SetUp();
        // With this on, extra argument 1 keeps a file's bytes as they are; the legacy test clears
        // it to see them converted.
        gameData().basicSettings.TextIsUtf8 = 1;
    }
    // Tests that confine the file layer or mount an archive leave it as they found it.
    void TearDown() override {
        ResetFileLayer();
        StringOperationTest::TearDown();
    }
    // Presetting the target lets a test tell a refusal that writes nothing from a result such as
    // "<NoFile>".
    std::string Read(const std::string& name, std::vector<int32_t> extra = {}) {
        SetText(StrTarget, "unchanged");
        RunOnText(StrOperation(ReadOp), name, std::move(extra));
        return Text(StrTarget);
    }
    // Reads the raw file from disk, bypassing the operation, so write tests see CRLF and byte
    // order marks exactly.
    std::string Bytes(const std::string& name) const { return ReadTextFile(InFolder(name)); }
};

TEST_F(StringFileAccessTest, ReadingGivesTheTextInUtf8) {
    WriteFile("plain.txt", "line one\nline two");
    EXPECT_EQ(Read("plain.txt"), "line one\nline two");
    WriteFile("Signed.txt", "\xEF\xBB\xBFsigned");
    // The byte order mark is dropped, and the name matches although its case differs from the file
    // on disk.
    EXPECT_EQ(Read("signed.TXT"), "signed");
    // The length 12 keeps the embedded zero byte; reading stops there, giving "before".
    WriteFile("zero.txt", std::string("before\0after", 12));
    EXPECT_EQ(Read("zero.txt"), "before");
    EXPECT_EQ(Read("missing.txt"), "<NoFile>");
    WriteFile("sub/inner.txt", "inside");
    // A backslash separator reaches the subfolder written with a forward slash.
    EXPECT_EQ(Read("sub\\inner.txt"), "inside");
}

TEST_F(StringFileAccessTest, LegacyTextIsConvertedWhenItIsNotUtf8OrDeclaredLegacy) {
    const std::string legacyA("\x82\xA0", 2); // "あ" in code page 932
    WriteFile("legacy.txt", legacyA);
    WriteFile("utf8.txt", "é");
    // Extra argument 0 detects the encoding: non-UTF-8 bytes are converted, while valid UTF-8 is
    // kept.
    EXPECT_EQ(Read("legacy.txt", {0}), "あ");
    EXPECT_EQ(Read("utf8.txt", {0}), "é");
    // With TextIsUtf8 on, argument 1 returns the legacy bytes unconverted.
    EXPECT_EQ(Read("legacy.txt", {1}), legacyA);
    // "\x82\xA0" is no UTF-8; "é" read as code page 932 is two other characters.
    EXPECT_NE(Read("utf8.txt", {2}), "é");
    gameData().basicSettings.TextIsUtf8 = 0;
    EXPECT_EQ(Read("legacy.txt", {1}), "あ");
}

TEST_F(StringFileAccessTest, WritingStoresTheTargetTextWithCrLf) {
    SetText(StrTarget, "first\nsecond");
    RunOnText(StrOperation(WriteOp), "out/deep/written.txt");
    // Missing folders out/deep are created, each newline becomes CRLF, and the target string
    // itself keeps its LF.
    EXPECT_EQ(Bytes("out/deep/written.txt"), "first\r\nsecond");
    EXPECT_EQ(Text(StrTarget), "first\nsecond");

    SetText(StrTarget, "signed");
    // Extra argument 1 prefixes the UTF-8 byte order mark.
    RunOnText(StrOperation(WriteOp), "signed.txt", {1});
    EXPECT_EQ(Bytes("signed.txt"), "\xEF\xBB\xBFsigned");

    // A literal backslash is written as a backslash.
    SetText(StrTarget, "a" + StrBackslashBlock + "b");
    RunOnText(StrOperation(WriteOp), "slash.txt");
    EXPECT_EQ(Bytes("slash.txt"), "a\\b");
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(StringFileAccessTest, WritingIntoBasicDataRefusesDataFilesOnly) {
    SetText(StrTarget, "text");
    // The folder name and extension match regardless of case, and the folder need not be at the
    // top level.
    RunOnText(StrOperation(WriteOp), "Other/basicDATA/new.Project");
    RunOnText(StrOperation(WriteOp), "BasicData/new.dat");
    EXPECT_FALSE(std::filesystem::exists(InFolder("BasicData/new.dat")));
    EXPECT_FALSE(std::filesystem::exists(InFolder("Other/basicDATA/new.Project")));
    // Each refused write is reported once, even outside test play.
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds(".dat or .project files cannot be written into a folder named Basicdata"));
    // Other extensions may still be written into a Basicdata folder.
    RunOnText(StrOperation(WriteOp), "BasicData/notes.txt");
    EXPECT_EQ(Bytes("BasicData/notes.txt"), "text");
}

TEST_F(StringFileAccessTest, AWriteThatFailsLeavesNoFoldersMadeForIt) {
    std::filesystem::create_directories(InFolder("Kept"));
    std::string tooDeep;
    // The loop adds 10-character levels until the size reaches 4200, so the name has 420 levels.
    while (tooDeep.size() < 4200) {
        tooDeep += "level0123/";
    }
    SetText(StrTarget, "text");
    // A name longer than the system takes, and a data file refused in a Basicdata folder.
    for (const std::string& name :
         {tooDeep + "file.txt", std::string("Kept/New/BasicData/new.dat")}) {
        RunOnText(StrOperation(WriteOp), name);
    }
    EXPECT_EQ(Reports(), 2u);
    // Neither failed write leaves behind folders it created; only "Kept" existed beforehand.
    EXPECT_FALSE(std::filesystem::exists(InFolder("level0123")));
    EXPECT_FALSE(std::filesystem::exists(InFolder("Kept/New")));
    EXPECT_TRUE(std::filesystem::is_directory(InFolder("Kept"))) << "it was there before";
}

TEST_F(StringFileAccessTest, NamesOutsideTheGameFolderAreRefused) {
    const std::filesystem::path outside = folder_.Path().parent_path();
    // Names a sibling of the game folder, reached through "..".
    const std::string escape = "../" + folder_.Path().filename().string() + "-escape.txt";
    const std::string absolute = (outside / "zeft-absolute.txt").string();
    SetText(StrTarget, "secret");
    for (const std::string& name :
         {escape, absolute, std::string("C:/x.txt"), std::string("/x.txt")}) {
        SCOPED_TRACE(name);
        RunOnText(StrOperation(WriteOp), name);
        // A refused read leaves the target untouched rather than writing "<NoFile>".
        EXPECT_EQ(Read(name), "unchanged");
        SetText(StrTarget, "unchanged");
        RunOnText(StrOperation(Base64Op), name);
        EXPECT_EQ(Text(StrTarget), "unchanged");
        RunOnText(StrOperation(ListOp), name);
        EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
        // Restores the text so that the next name's write has something to store.
        SetText(StrTarget, "secret");
    }
    EXPECT_FALSE(
        std::filesystem::exists(outside / (folder_.Path().filename().string() + "-escape.txt")));
    EXPECT_FALSE(std::filesystem::exists(absolute));
    // A root-anchored name is not reinterpreted as relative to the game folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x.txt"));
    // Outside test play the write is still reported; reading reports nothing.
    EXPECT_TRUE(LogHolds("No file output/reading outside the game folder"));
}

// An unsafe name is refused and then looked for under the error text, which no folder has: test
// play reports both.
TEST_F(StringFileAccessTest, ListingAnUnsafeNameReportsItAndTheMissingFolder) {
    ctx().shell.TestPlayMode = true;
    RunOnText(StrOperation(ListOp), "../x");
    EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
    // One report is for the unsafe name, one for the folder named by the error text.
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("An absolute path or a parent folder (..) was given."));
    EXPECT_TRUE(LogHolds("The folder does not exist"));
}

TEST_F(StringFileAccessTest, RefusalsAreReportedInTestPlay) {
    ctx().shell.TestPlayMode = true;
    Read("../x.txt");
    EXPECT_TRUE(LogHolds("An absolute path or a parent folder (..) was given."));
    // Counting from here isolates the report for the blank destination.
    const size_t before = Reports();
    RunOnText(StrOperation(WriteOp), "");
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_TRUE(LogHolds("The destination is blank. No file was written."));
    RunOnText(StrOperation(ListOp), "missing");
    EXPECT_TRUE(LogHolds("The folder does not exist"));
}

TEST_F(StringFileAccessTest, ListingGivesEveryEntryOneALine) {
    WriteFile("list/b.txt", "");
    WriteFile("list/A.txt", "");
    std::filesystem::create_directories(InFolder("list/Sub"));
    std::filesystem::create_directories(InFolder("empty"));
    RunOnText(StrOperation(ListOp), "list");
    // Entries are sorted without regard to case, with folders mixed in by name, and joined by
    // newlines with no trailing one.
    EXPECT_EQ(Text(StrTarget), "A.txt\nb.txt\nSub");
    // A trailing slash is accepted, and an empty folder lists as empty text.
    RunOnText(StrOperation(ListOp), "empty/");
    EXPECT_EQ(Text(StrTarget), "");
    RunOnText(StrOperation(ListOp), "missing");
    EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
    // A file name is not a folder, so listing it fails.
    RunOnText(StrOperation(ListOp), "list/b.txt");
    EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
}

TEST_F(StringFileAccessTest, Base64ReadsAnyFileButTheGameData) {
    WriteFile("man.bin", "Man");
    WriteFile("two.bin", "Ma");
    WriteFile("empty.bin", "");
    WriteFile("Data/MapData/Map001.MPS", "map");
    WriteFile("Data/BasicData/CDataBase.dat", "db");
    const std::pair<std::string, std::string> cases[] = {
        {"man.bin", "TWFu"}, {"two.bin", "TWE="}, {"empty.bin", ""}, {"missing.bin", "<NoFile>"}};
    for (const auto& [name, expected] : cases) {
        RunOnText(StrOperation(Base64Op), name);
        EXPECT_EQ(Text(StrTarget), expected) << name;
    }
    EXPECT_EQ(Reports(), 0u);
    // Map and basic data files are refused: the target is unchanged and each refusal is reported.
    for (const char* name : {"Data/MapData/Map001.MPS", "Data/BasicData/CDataBase.dat"}) {
        SetText(StrTarget, "unchanged");
        RunOnText(StrOperation(Base64Op), name);
        EXPECT_EQ(Text(StrTarget), "unchanged") << name;
    }
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("Base64 reading cannot read the following file"));
}

TEST_F(StringFileAccessTest, ANamedPipeReadsAsNoFileAtOnce) {
    // Each reading operation on a pipe of its own, from a target that shows whether it wrote.
    const struct {
        const char* name;
        int32_t operation;
    } cases[] = {{"read.txt", ReadOp}, {"base64.txt", Base64Op}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantedFifo fifo(InFolder(c.name));
        SetText(StrTarget, "unchanged");
        const auto started = std::chrono::steady_clock::now();
        RunOnText(StrOperation(c.operation), c.name);
        // The 400 ms bound shows the read did not wait for a writer on the pipe.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
        EXPECT_EQ(Text(StrTarget), "<NoFile>");
        EXPECT_FALSE(fifo.ReaderWasStuck());
    }
}

TEST_F(StringFileAccessTest, SymlinksDoNotLeadOutOfTheConfinedFolder) {
    TempFolder outside;
    std::ofstream(outside.Path() / "secret.txt") << "secret";
    std::filesystem::create_directory_symlink(outside.Path(), InFolder("link"));
    // Confinement is set up afresh so that names resolve within the game folder and the link leads
    // nowhere.
    ResetFileLayer();
    ASSERT_TRUE(ConfineFilesToGameFolder(folder_.WithSlash()));
    // Reads through the link give "<NoFile>", listing gives "<<ERROR>>", and the write creates
    // nothing outside.
    EXPECT_EQ(Read("link/secret.txt"), "<NoFile>");
    RunOnText(StrOperation(Base64Op), "link/secret.txt");
    EXPECT_EQ(Text(StrTarget), "<NoFile>");
    RunOnText(StrOperation(ListOp), "link");
    EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
    SetText(StrTarget, "written");
    RunOnText(StrOperation(WriteOp), "link/new.txt");
    EXPECT_FALSE(std::filesystem::exists(outside.Path() / "new.txt"));
}

TEST_F(StringFileAccessTest, ArchivedFilesAreReadAndFound) {
    using writer::DxaCoding;
    // Builds an archive holding Text/note.txt with LZ coding; once "zeft" is registered,
    // Data/Text/note.txt resolves inside Data.zeft.
    WriteFile("Data.zeft", [] {
        const std::vector<uint8_t> bytes = writer::WriteDxaArchive(
            {{"Text/note.txt", {'p', 'a', 'c', 'k', 'e', 'd'}, DxaCoding::Lz}});
        return std::string(bytes.begin(), bytes.end());
    }());
    // Resets first so that the extension applies to a fresh file layer.
    ResetFileLayer();
    SetArchiveExtension("zeft");
    EXPECT_EQ(Read("Data/Text/note.txt"), "packed");
    RunOnText(StrOperation(Base64Op), "Data/Text/note.txt");
    EXPECT_EQ(Text(StrTarget), "cGFja2Vk");
    // This prefix turns the read into an existence check, answering "1" or "0" from the archive
    // contents.
    RunOnText(StrOperation(ReadOp), "<<GET_FILE_EXIST>>Data/Text/note.txt");
    EXPECT_EQ(Text(StrTarget), "1");
    RunOnText(StrOperation(ReadOp), "<<GET_FILE_EXIST>>Data/Text/other.txt");
    EXPECT_EQ(Text(StrTarget), "0");
    // Listing sees only folders on disk.
    RunOnText(StrOperation(ListOp), "Data/Text");
    EXPECT_EQ(Text(StrTarget), "<<ERROR>>");
}

} // namespace
