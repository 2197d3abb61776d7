// The system command: folders, file copies, the screen saved as a JPEG file, the map settings of
// extra tile images and the restart, with paths kept inside the game folder.

#include "commands/map_setting_text.h"
#include "commands/system_command.h"
#include "commands/upcalls.h"
#include "data/archive/file_layer.h"
#include "data/temp_folder.h"
#include "file_size_limit.h"
#include "interpreter/command_dispatcher.h"
#include "map/map_draw_fixture.h"
#include "normal_variables.h"
#include "planted_fifo.h"
#include "platform/image/image_format_decoders.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define ZEFT_HEAP_HOOKS 1
#endif
#endif

namespace {

#ifdef ZEFT_HEAP_HOOKS
// The heap that this thread holds while it counts, and its highest point: the sanitizer's
// allocator calls these on every allocation and release. Installed before main, as the sanitizer
// asks, so before any other thread runs.
thread_local bool countingHeap = false;
thread_local int64_t heldHeap = 0;
thread_local int64_t peakHeap = 0;
void CountAllocation(const volatile void*, size_t size) {
    if (countingHeap) {
        heldHeap += static_cast<int64_t>(size);
        peakHeap = std::max(peakHeap, heldHeap);
    }
}
void CountRelease(const volatile void* block) {
    if (countingHeap) {
        heldHeap -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
    }
}
const int heapHooks = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &CountRelease);
#endif

constexpr int32_t kSystemCommand = 10001;

struct SettingCase {
    const char* text;
    std::string name;
    int32_t number, offsetX, offsetY, pieces, steps;
};

TEST(MapSettingTextTest, FieldsAreCutAtTheirSeparatorsAndReadFromTheirFront) {
    const SettingCase cases[] = {
        // N 3, values 10 and 20 up to '/', then 4 and 0 (below 1 becomes 1).
        {"tree.png=>3,10,20/4,0", "tree.png", 3, 10, 20, 4, 1},
        // The name ends at the first "=>"; N "b=> 7 " has no digits at its front.
        {"a=>b=> 7 ,-2,+5/2,9,x", "a", 0, -2, 5, 2, 9},
        // Without ',' the field takes all that is left and leaves it for the next.
        {"w.png=>12", "w.png", 12, 12, 12, 1, 1},
        {"w.png=>5,6", "w.png", 5, 6, 6, 1, 1},
        // Without '/' nothing is left for the pieces and the steps.
        {"w.png=>5,6,7,8", "w.png", 5, 6, 7, 1, 1},
        {"=>x1,  -3z,9/-4,abc", "", 0, -3, 9, 1, 1},
        {"big=>99999999999,-99999999999,0/3,2", "big", 2147483647, -2147483647 - 1, 0, 3, 2},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseMapSettingText(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->imageName, c.name);
        EXPECT_EQ(parsed->number, c.number);
        EXPECT_EQ(parsed->offsetX, c.offsetX);
        EXPECT_EQ(parsed->offsetY, c.offsetY);
        EXPECT_EQ(parsed->pieces, c.pieces);
        EXPECT_EQ(parsed->stepsPerPiece, c.steps);
    }
    EXPECT_FALSE(ParseMapSettingText("tree.png=3,10,20/4,0"));
    EXPECT_FALSE(ParseMapSettingText(""));
}

class SystemCommandTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        ASSERT_TRUE(ConfineFilesToGameFolder(folder_.WithSlash()));
    }
    void TearDown() override {
        InstallCommandsUpcalls({});
        ResetFileLayer();
        MapDrawTest::TearDown();
    }

    // Runs the command once; true when it finished, false when it would run again.
    static bool Run(int32_t subCode, const std::string& text) {
        list_ = CommandList({Command(kSystemCommand, {subCode}, 0, {text})});
        EventInterpreter context = ContextRunning(list_);
        return ExecuteEventCommands(context);
    }

    std::filesystem::path Game(const std::string& name) const { return folder_.Path() / name; }
    void WriteGameFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        writer::WriteFileBytes(Game(name), bytes);
    }

    static inline std::vector<EventCommand> list_;
};

TEST_F(SystemCommandTest, MakesOneFolderOfTheTextAsWritten) {
    SetVar(V1, 7);
    EXPECT_TRUE(Run(16, "Made"));
    EXPECT_TRUE(std::filesystem::is_directory(Game("Made")));
    // Variable codes stay as written; "\" separates folders.
    EXPECT_TRUE(Run(16, "Made\\v[1]"));
    EXPECT_TRUE(std::filesystem::is_directory(Game("Made/v[1]")));
    EXPECT_FALSE(std::filesystem::exists(Game("Made7")));
    // Only the last folder of a path is made.
    EXPECT_TRUE(Run(16, "No/Such/Deep"));
    EXPECT_FALSE(std::filesystem::exists(Game("No")));
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(SystemCommandTest, CopiesAFileByteForByteOverAnOldTarget) {
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF, 0, '>', '>', 13, 10, 0x80};
    WriteGameFile("Data/from.bin", bytes);
    WriteGameFile("Save/to.bin", std::vector<uint8_t>(100, 'x'));
    SetVar(V1, 4);
    EXPECT_TRUE(Run(18, "Data\\from.bin>>Save/to.bin"));
    EXPECT_EQ(ReadBytes(Game("Save/to.bin")), bytes);
    // The first ">>" splits; variable codes are expanded.
    WriteGameFile("Save/a4.bin", {9, 9});
    EXPECT_TRUE(Run(18, "Save/a\\v[1].bin>>Save/b.bin"));
    EXPECT_EQ(ReadBytes(Game("Save/b.bin")), (std::vector<uint8_t>{9, 9}));
    // A file copied onto itself stays whole.
    EXPECT_TRUE(Run(18, "Save/b.bin>>Save/b.bin"));
    EXPECT_EQ(ReadBytes(Game("Save/b.bin")), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(Reports(), 0u);
}

// Bytes that each depend on their offset, so that a piece out of place or repeated shows.
std::vector<uint8_t> OffsetPatterned(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// A file copied onto itself is left as it is, however either path names it, even where the disk
// has no room for a second copy: the limit stands for a full disk.
TEST_F(SystemCommandTest, AFileCopiedOntoItselfUnderAnySpellingStaysAsItIsOnAFullDisk) {
    namespace fs = std::filesystem;
    struct Case {
        const char* text;
        void (*plant)(const fs::path& save); // a second name of Save/b.bin
        const char* secondName;
    };
    const Case cases[] = {
        {"Save/b.bin>>Save/b.bin", nullptr, nullptr},
        {"save\\B.BIN>>./Save/./b.bin", nullptr, nullptr},
        {"Save/hard.bin>>Save/b.bin",
         [](const fs::path& save) { fs::create_hard_link(save / "b.bin", save / "hard.bin"); },
         "hard.bin"},
        {"Save/link.bin>>Save/b.bin",
         [](const fs::path& save) { fs::create_symlink("b.bin", save / "link.bin"); }, "link.bin"},
        {"Save/b.bin>>Save/link.bin",
         [](const fs::path& save) { fs::create_symlink("b.bin", save / "link.bin"); }, "link.bin"},
    };
    const std::vector<uint8_t> bytes = OffsetPatterned(160 * 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(Game("Save"));
        WriteGameFile("Save/b.bin", bytes);
        if (c.plant != nullptr) {
            c.plant(Game("Save"));
        }
        const auto links = fs::hard_link_count(Game("Save/b.bin"));
        struct stat before {};
        ASSERT_EQ(::stat(Game("Save/b.bin").c_str(), &before), 0);
        {
            const FileSizeLimit full(64 * 1024);
            EXPECT_TRUE(Run(18, c.text));
        }
        struct stat after {};
        ASSERT_EQ(::stat(Game("Save/b.bin").c_str(), &after), 0) << "the file is gone";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(fs::hard_link_count(Game("Save/b.bin")), links);
        EXPECT_EQ(ReadBytes(Game("Save/b.bin")), bytes);
        if (c.secondName != nullptr) {
            EXPECT_EQ(ReadBytes(Game("Save") / c.secondName), bytes);
        }
        EXPECT_EQ(Reports(), 0u);
    }
}

TEST_F(SystemCommandTest, ACopyOfManyPiecesIsExactAndItsMemoryDoesNotGrowWithTheFile) {
    const std::vector<uint8_t> bytes = OffsetPatterned(3 * CopyPieceBytes + 1234);
    WriteGameFile("Data/big.bin", bytes);
    WriteGameFile("Save/big.bin", {1, 2});
    EXPECT_TRUE(Run(18, "Data/big.bin>>Save/big.bin"));
    EXPECT_EQ(ReadBytes(Game("Save/big.bin")), bytes);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Game("Save"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"big.bin"}) << "no temporary file stays";

#ifdef ZEFT_HEAP_HOOKS
    ASSERT_GT(heapHooks, 0);
    // Files of 8 and of 80 pieces: the copy's heap at its peak stays below 4 pieces for both.
    for (const size_t pieces : {8u, 80u}) {
        SCOPED_TRACE(pieces);
        const std::vector<uint8_t> large = OffsetPatterned(pieces * CopyPieceBytes + 17);
        WriteGameFile("Data/large.bin", large);
        heldHeap = 0;
        peakHeap = 0;
        countingHeap = true;
        EXPECT_TRUE(Run(18, "Data/large.bin>>Save/large.bin"));
        countingHeap = false;
        EXPECT_LT(peakHeap, static_cast<int64_t>(4 * CopyPieceBytes));
        EXPECT_EQ(ReadBytes(Game("Save/large.bin")), large);
    }
#else
    GTEST_SKIP() << "the heap is counted through the address sanitizer's allocation hooks";
#endif
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(SystemCommandTest, APathFromAStringVariableKeepsItsCodesAsWritten) {
    // The variable holds the compiled form of "Data\Edge.bin": "\E" became the edge block.
    constexpr VariableId FirstStringVariable = 3000000;
    SetStringVariable(ctx().variableStore, FirstStringVariable,
                      std::string("Data\x01\x02\x05"
                                  "dge.bin"));
    WriteGameFile("Data/Edge.bin", {5, 6, 7});
    EXPECT_TRUE(Run(18, "\\s[0]>>Data/copy.bin"));
    EXPECT_EQ(ReadBytes(Game("Data/copy.bin")), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(SystemCommandTest, AMissingSourceLeavesTheTargetDeletedAndNothingReported) {
    WriteGameFile("Save/to.bin", {1, 2, 3});
    EXPECT_TRUE(Run(18, "Save/none.bin>>Save/to.bin"));
    EXPECT_FALSE(std::filesystem::exists(Game("Save/to.bin")));
    EXPECT_EQ(Reports(), 0u);

    // A named pipe is no file to copy: the same at once, never a wait for a writer.
    WriteGameFile("Save/to.bin", {1, 2, 3});
    const PlantedFifo fifo(Game("Save/pipe.bin"));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Run(18, "Save/pipe.bin>>Save/to.bin"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
    EXPECT_FALSE(fifo.ReaderWasStuck());
    EXPECT_FALSE(std::filesystem::exists(Game("Save/to.bin")));
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(SystemCommandTest, CopyAndMapSettingWithoutTheirSeparatorsAreReported) {
    WriteGameFile("Save/a.bin", {1});
    EXPECT_TRUE(Run(18, "Save/a.bin>Save/b.bin"));
    EXPECT_FALSE(std::filesystem::exists(Game("Save/b.bin")));
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("[Copy Error] Not found \">>\""));
    EXPECT_TRUE(Run(20, "tree.png->3,1,1/1,1"));
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("[MapSetting Error] Not found \"=>\""));
    EXPECT_TRUE(ctx().mapSettings.empty());
}

TEST_F(SystemCommandTest, PathsThatLeaveTheGameFolderReachNothing) {
    TempFolder outside;
    const std::string away = outside.WithSlash();
    writer::WriteFileBytes(outside.Path() / "secret.bin", std::vector<uint8_t>{5, 6, 7});
    WriteGameFile("Save/mine.bin", {1, 2});
    const std::string escapes[] = {"../" + outside.Path().filename().string() + "/x", away + "x"};
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Run(16, path));
        EXPECT_TRUE(Run(18, "Save/mine.bin>>" + path));
        EXPECT_TRUE(Run(17, path));
        EXPECT_FALSE(std::filesystem::exists(outside.Path() / "x"));
    }
    EXPECT_TRUE(Run(18, away + "secret.bin>>Save/stolen.bin"));
    EXPECT_TRUE(Run(18, "..\\..\\..\\..\\..\\..\\..\\etc\\hostname>>Save/host.bin"));
    EXPECT_FALSE(std::filesystem::exists(Game("Save/stolen.bin")));
    EXPECT_FALSE(std::filesystem::exists(Game("Save/host.bin")));
    EXPECT_EQ(ReadBytes(outside.Path() / "secret.bin"), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_EQ(Reports(), 0u) << "failed file operations are silent";
}

// The SOF0 marker's sampling byte of component c (1 Y, 2 Cb, 3 Cr) and the first value of the
// first quantisation table.
struct JpegLayout {
    int sampling[3] = {0, 0, 0};
    int firstQuantiser = -1;
};
JpegLayout LayoutOf(const std::vector<uint8_t>& jpeg) {
    JpegLayout layout;
    for (size_t at = 2; at + 4 < jpeg.size() && jpeg[at] == 0xFF;) {
        const int marker = jpeg[at + 1];
        const size_t length = static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (marker == 0xDB && layout.firstQuantiser < 0 && at + 5 < jpeg.size()) {
            layout.firstQuantiser = jpeg[at + 5];
        }
        if (marker == 0xC0 && at + 19 < jpeg.size()) {
            for (size_t c = 0; c < 3; ++c) {
                layout.sampling[c] = jpeg[at + 11 + 3 * c];
            }
        }
        if (marker == 0xDA) {
            break;
        }
        at += 2 + length;
    }
    return layout;
}

TEST_F(SystemCommandTest, SavesTheScreenAsAJpegOfQuality95WithHalfWidthColour) {
    // Four blocks of known colours on the 160 × 128 screen, edges on 16-pixel lines.
    const Pixel colours[] = {Rgb(200, 40, 40), Rgb(40, 180, 60), Rgb(30, 60, 210),
                             Rgb(240, 230, 20)};
    screen->ClearDrawTarget();
    for (int block = 0; block < 4; ++block) {
        const Pixel& c = colours[block];
        const int x = block % 2 * 80;
        const int y = block / 2 * 64;
        renderer->DrawShapeBox(x, y, x + 80, y + 64, {c[0], c[1], c[2]}, true);
    }
    std::filesystem::create_directories(Game("Save"));
    SetVar(V1, 3);
    ASSERT_TRUE(Run(17, "Save/shot\\v[1].jpg"));
    const std::vector<uint8_t> file = ReadBytes(Game("Save/shot3.jpg"));
    ASSERT_FALSE(file.empty());
    const JpegLayout layout = LayoutOf(file);
    EXPECT_EQ(layout.sampling[0], 0x21) << "brightness 2 × 1 against the colour planes";
    EXPECT_EQ(layout.sampling[1], 0x11);
    EXPECT_EQ(layout.sampling[2], 0x11);
    // The standard brightness table's 16 scaled for quality 95: (16 × 10 + 50) / 100.
    EXPECT_EQ(layout.firstQuantiser, 2);
    const auto decoded = platform::DecodeJpeg(file);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pixels.width, kScreenWidth);
    ASSERT_EQ(decoded->pixels.height, kScreenHeight);
    for (int y = 4; y < kScreenHeight; y += 8) {
        for (int x = 4; x < kScreenWidth; x += 8) {
            if (x % 80 < 4 || x % 80 > 76 || y % 64 < 4 || y % 64 > 60) {
                continue;
            }
            const Pixel expected = colours[(y / 64) * 2 + x / 80];
            ASSERT_TRUE(Near(decoded->pixels.At(x, y), expected, 4)) << x << ", " << y;
        }
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(SystemCommandTest, MapSettingsFillASlotGrowTheListsAndAskForAReload) {
    SetVar(V1, 3);
    ctx().mapFrame.TilesetGraphicsReload = 0;
    EXPECT_TRUE(Run(20, "Tree\\v[1].png=>\\v[1],10,20/4,0"));
    const MapSettingList& settings = ctx().mapSettings;
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[4].imageName, "Tree3.png");
    EXPECT_EQ(settings[4].offsetX, 10);
    EXPECT_EQ(settings[4].offsetY, 20);
    EXPECT_EQ(settings[4].pieces, 4);
    EXPECT_EQ(settings[4].stepsPerPiece, 1);
    for (size_t slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(settings[slot].imageName.empty());
        EXPECT_EQ(settings[slot].pieces, 0);
    }
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);

    // A lower slot keeps the lists' length; N below 1 stores nothing.
    ctx().mapFrame.TilesetGraphicsReload = 0;
    EXPECT_TRUE(Run(20, "Low.png=>1,0,0/2,3"));
    EXPECT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[2].imageName, "Low.png");
    EXPECT_TRUE(Run(20, "Zero.png=>0,1,1/1,1"));
    EXPECT_TRUE(Run(20, "Neg.png=>-4,1,1/1,1"));
    // No tile value selects a slot past 100,032 (number 100,031): a larger number stores nothing
    // either.
    EXPECT_TRUE(Run(20, "Far.png=>100032,1,1/1,1"));
    EXPECT_TRUE(Run(20, "Far.png=>99999999999,1,1/1,1"));
    EXPECT_EQ(settings.size(), 5u);
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);
    EXPECT_TRUE(Run(20, "Edge.png=>100031,1,1/1,1"));
    ASSERT_EQ(settings.size(), 100033u);
    EXPECT_EQ(settings[100032].imageName, "Edge.png");

    // "RESET" empties the lists and asks for nothing.
    ctx().mapFrame.TilesetGraphicsReload = 0;
    EXPECT_TRUE(Run(20, "RESET"));
    EXPECT_TRUE(settings.empty());
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 0);
    EXPECT_EQ(Reports(), 0u);
}

int restarts = 0;

TEST_F(SystemCommandTest, TheRestartGoesThroughItsLinkAndOtherSubCodesDoNothing) {
    restarts = 0;
    InstallCommandsUpcalls({[] { ++restarts; }});
    EXPECT_FALSE(Run(14, "")) << "the restart does not finish";
    EXPECT_EQ(restarts, 1);
    for (int32_t subCode : {0, 15, 19, 21, -1}) {
        EXPECT_TRUE(Run(subCode, "Made")) << subCode;
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(std::filesystem::exists(Game("Made")));
    EXPECT_TRUE(ctx().mapSettings.empty());
}

} // namespace
