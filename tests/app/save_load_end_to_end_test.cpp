// A game saved at one frame and loaded again plays on to the same state and screen as the game
// that went on without stopping.

#include "app/context.h"
#include "app/game_process.h"
#include "data/map_file.h"
#include "data/temp_folder.h"
#include "writer/map_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run leaves behind: the state dump's text and the pixels of the last presented screen
// (the PAM dump after its header).
struct RunResult {
    std::string state;
    std::vector<uint8_t> screen;
};

// Where two screens of the same size differ: the count of differing pixels and their bounds.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
    if (a.size() != b.size() || width <= 0) {
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    int count = 0;
    int left = width, right = -1, top = 1 << 30, bottom = -1;
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(i),
                        a.begin() + static_cast<std::ptrdiff_t>(i + 4),
                        b.begin() + static_cast<std::ptrdiff_t>(i))) {
            const int x = static_cast<int>(i / 4) % width;
            const int y = static_cast<int>(i / 4) / width;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return std::to_string(count) + " pixels differ in x " + std::to_string(left) + ".." +
           std::to_string(right) + ", y " + std::to_string(top) + ".." + std::to_string(bottom);
}

class SaveLoadEndToEndTest : public ::testing::Test {
protected:
    static constexpr int kSaveFrame = 150;
    static constexpr int kLastFrame = 260;
    // The demo's game screen.
    static constexpr int kScreenWidth = 640;

    fs::path Game() const { return root.Path() / "game"; }

    void SetUp() override {
        const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" + Game().string() +
                                    "' --no-title 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The demo's walkers move at random, and the random generator is seeded from the clock and
    // not saved; here they walk a repeating route of two steps left and two right instead, or
    // stand still.
    void RewriteWalkers(bool walk) {
        ASSERT_NO_FATAL_FAILURE(RewriteWalkersOf("MapData/Map001.mps", walk));
        ASSERT_NO_FATAL_FAILURE(RewriteWalkersOf("MapData/Map002.mps", walk));
    }

    void RewriteWalkersOf(const std::string& name, bool walk) {
        ResetContext();
        MapData map;
        const fs::path path = Game() / "Data" / name;
        ASSERT_TRUE(ParseMapFile(map, ReadFileBytes(path), name, path.string()));
        int changed = 0;
        for (MapEventData& event : map.events) {
            for (auto& page : event.pages) {
                if (page.route.options[0] == 2) {
                    page.route.options[0] = walk ? 1 : 0;
                    page.route.options[5] = 1;
                    page.route.commands = {{1, {}, ""}, {1, {}, ""}, {2, {}, ""}, {2, {}, ""}};
                    ++changed;
                }
            }
        }
        ASSERT_GT(changed, 0) << name;
        writer::MapFileContents contents;
        contents.map = map;
        writer::WriteFileBytes(path, writer::WriteMapFile(contents));
        ResetContext();
    }

    RunResult Run(const std::string& script, GameProcess::Environment environment) {
        const fs::path scriptFile = root.Path() / "input.txt";
        const fs::path stateFile = root.Path() / "state.txt";
        const fs::path screenFile = root.Path() / "screen.pam";
        fs::remove(stateFile);
        fs::remove(screenFile);
        writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
        environment.try_emplace("LANG", "C");
        environment.try_emplace("ZEFT_INPUT_SCRIPT", scriptFile.string());
        environment.try_emplace("ZEFT_STATE_DUMP", stateFile.string());
        environment.try_emplace("ZEFT_STATE_VARIABLES", "2000000,2000001");
        environment.try_emplace("ZEFT_SCREEN_DUMP", screenFile.string());
        environment.try_emplace("ZEFT_DRAW_EVERY_FRAME", "1");
        environment.try_emplace("ZEFT_QUIT_AT_FRAME", std::to_string(kLastFrame));
        GameProcess game(Game(), root.Path() / "stderr.txt", environment);
        EXPECT_TRUE(game.Started());
        const GameExit exit = game.Wait();
        EXPECT_TRUE(exit.exited) << exit.standardError;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        RunResult result;
        const std::vector<uint8_t> state = ReadFileBytes(stateFile);
        result.state.assign(state.begin(), state.end());
        const std::vector<uint8_t> pam = ReadFileBytes(screenFile);
        const std::string header = "ENDHDR\n";
        const auto end = std::search(pam.begin(), pam.end(), header.begin(), header.end());
        if (end != pam.end()) {
            result.screen.assign(end + static_cast<std::ptrdiff_t>(header.size()), pam.end());
        }
        return result;
    }

    TempFolder root;
};

// A walk to the right on the field, saved there; then down and left. The load run starts with no
// walk at all, so only the save can bring the player to where the first run saved. (The field has
// no panorama: the cave's scrolling sky is not part of a save.)
constexpr const char* kWalkRight = "5 right down\n100 right up\n";
constexpr const char* kAfterSave = "170 down down\n190 down up\n200 left down\n201 left up\n";

TEST_F(SaveLoadEndToEndTest, ALoadedSavePlaysOnToTheSameState) {
    ASSERT_NO_FATAL_FAILURE(RewriteWalkers(true));
    const RunResult straight = Run(std::string(kWalkRight) + kAfterSave,
                                   {{"ZEFT_SAVE_AT_FRAME", std::to_string(kSaveFrame)}});
    ASSERT_NE(straight.state.find("map 0\n"), std::string::npos) << straight.state;
    ASSERT_TRUE(fs::exists(Game() / "Save" / "SaveData01.sav"));

    const RunResult loaded = Run(kAfterSave, {{"ZEFT_LOAD_AT_FRAME", std::to_string(kSaveFrame)}});
    EXPECT_EQ(loaded.state, straight.state);

    // Without the load the same input ends elsewhere: the comparison above can fail.
    const RunResult unloaded = Run(kAfterSave, {});
    EXPECT_NE(unloaded.state, straight.state);
}

// The save format keeps a character's cell, direction and pattern, but not its step in progress
// (the loaded character stands on its cell) nor its animation counters (the loaded phase and
// timer are a fresh character's). So the game is saved at a frame whose state the format can
// hold: after frame 175 the standing walkers, stepping in place since the map loaded, have just
// come back to phase 0 with the timer at 0, and the player, which walked right until frame 93,
// stands with its timer at 0. From there the loaded game must show every frame as the game that
// went on, walkers stepping in place included.
constexpr int kRepresentableSaveFrame = 176;
constexpr const char* kWalkRightAndStop = "5 right down\n93 right up\n";

TEST_F(SaveLoadEndToEndTest, ALoadedSaveShowsTheSameScreen) {
    ASSERT_NO_FATAL_FAILURE(RewriteWalkers(false));
    const RunResult straight =
        Run(kWalkRightAndStop, {{"ZEFT_SAVE_AT_FRAME", std::to_string(kRepresentableSaveFrame)}});
    ASSERT_FALSE(straight.screen.empty());
    const RunResult loaded =
        Run("", {{"ZEFT_LOAD_AT_FRAME", std::to_string(kRepresentableSaveFrame)}});
    EXPECT_EQ(loaded.state, straight.state);
    EXPECT_TRUE(loaded.screen == straight.screen)
        << Difference(loaded.screen, straight.screen, kScreenWidth);

    const RunResult unloaded = Run("", {});
    EXPECT_FALSE(unloaded.screen == straight.screen);
}

} // namespace
