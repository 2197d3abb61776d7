// A termination signal that arrives while the game reads a data file of the largest size that its
// format allows ends the game as promptly as any close, without a word about the file.

#include "app/game_process.h"
#include "data/temp_folder.h"
#include "writer/scrambled_file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The largest data file: its format counts its bytes in 32 bits.
constexpr uintmax_t kHugeFileBytes = 0x7FFFFFFF;

// Whether the game holds a descriptor open on the file at the path.
bool HoldsOpen(pid_t pid, const fs::path& file) {
    std::error_code error;
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (fs::directory_iterator it(descriptors, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code linkError;
        if (fs::read_symlink(it->path(), linkError) == file) {
            return true;
        }
    }
    return false;
}

// The bytes the game has read so far, from any file. Its reads are positional, which leave a
// descriptor's offset at 0, so the offset cannot tell how far it has come.
int64_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

class HugeDataFileTest : public ::testing::Test {
protected:
    fs::path Game() const { return root.Path() / "game"; }

    // The demo, written once per test program and copied for every test.
    void WriteDemo() {
        static TempFolder written;
        const fs::path demo = written.Path() / "no-title";
        if (!fs::exists(demo)) {
            const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" +
                                        demo.string() + "' --no-title 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        fs::copy(demo, Game(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // A scrambled header of the kind with a few body bytes, then zeros up to the size: a sparse
    // file, which takes no room on the disk. Without a kind, the file is zeros only.
    static void WriteHugeFile(const fs::path& path, std::optional<ScrambledHeaderKind> kind,
                              uintmax_t size) {
        std::vector<uint8_t> start;
        if (kind) {
            writer::ScrambleOptions options;
            options.seeds = {0x3A, 0x11, 0x5C};
            const std::vector<uint8_t> body(64, 0x21);
            start = writer::WriteScrambledFile(*kind, body, options);
        }
        writer::WriteFileBytes(path, start);
        fs::resize_file(path, size);
    }

    TempFolder root;
};

// The signal comes once the game has read the first megabytes of the file, or a few seconds
// after it opened it, whichever comes first; it may then be sizing its buffer, reading,
// descrambling or parsing. Game.dat is the first data file that start-up reads, before the window
// opens; the database is read after it, and the first map once the game runs. An image of the
// system graphics and the field's music, read whole as well, stop the same way; a sound is
// refused above 1 GiB, so its file has that size.
TEST_F(HugeDataFileTest, ATerminationSignalWhileAHugeDataFileIsReadEndsTheGameAtOnce) {
    struct Case {
        const char* file;
        std::optional<ScrambledHeaderKind> kind;
        uintmax_t size;
    };
    const Case cases[] = {
        {"Data/BasicData/Game.dat", ScrambledHeaderKind::GameDat, kHugeFileBytes},
        {"Data/BasicData/DataBase.dat", ScrambledHeaderKind::Database, kHugeFileBytes},
        {"Data/MapData/Map001.mps", ScrambledHeaderKind::Map, kHugeFileBytes},
        {"Data/SystemFile/Arrow.png", std::nullopt, kHugeFileBytes},
        {"Data/BGM/Theme.ogg", std::nullopt, uintmax_t{1} << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(Game());
        WriteDemo();
        const fs::path huge = Game() / c.file;
        WriteHugeFile(huge, c.kind, c.size);
        GameProcess game(Game(), root.Path() / "stderr.txt",
                         {{"LANG", "C"}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(game.Started());

        const auto startDeadline = Clock::now() + std::chrono::seconds(60);
        std::optional<Clock::time_point> opened;
        int64_t readBeforeOpen = 0;
        for (;;) {
            ASSERT_LT(Clock::now(), startDeadline) << "the file was never read";
            if (!opened && HoldsOpen(game.Pid(), huge)) {
                opened = Clock::now();
                readBeforeOpen = BytesRead(game.Pid());
            }
            // On a fast machine the whole file is read well within the few seconds.
            if (opened && (BytesRead(game.Pid()) - readBeforeOpen >= (int64_t{16} << 20) ||
                           Clock::now() - *opened > std::chrono::seconds(3))) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto signalled = Clock::now();
        game.Signal(SIGTERM);
        const GameExit exit = game.Wait(std::chrono::seconds(5));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);

        EXPECT_TRUE(exit.exited) << "still running 5 s after the signal; signal " << exit.signal;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        EXPECT_LT(took.count(), 5000);
        // Nothing was reported: the file is neither named damaged nor moved aside.
        EXPECT_THAT(exit.standardError, Not(HasSubstr("damaged"))) << exit.standardError;
        EXPECT_THAT(exit.standardError, Not(HasSubstr("error"))) << exit.standardError;
        EXPECT_TRUE(fs::exists(huge));
        EXPECT_FALSE(fs::exists(huge.string() + ".broken"));
        std::cout << c.file << ": ended " << took.count() << " ms after the signal\n";
    }
}

} // namespace
