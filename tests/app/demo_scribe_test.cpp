// The demo's scribe, played in zeft-game: the database, string, CSV and system commands of its
// page leave their marks in the variables, in the files of the game folder and on the screen.

#include "app/context.h"
#include "app/game_process.h"
#include "app/screen_dump.h"
#include "app/state_dump.h"
#include "data/map_file.h"
#include "data/temp_folder.h"
#include "demo/demo_scribe.h"
#include "writer/event_command_writer.h"
#include "writer/map_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadScribeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message window's text is white, which nothing of the field is; its two lines stand at
// y 304..330 and 330..360 of the 640 x 480 screen.
int WhitePixelsInRows(const ScreenDump& screen, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(screen.width) +
                              static_cast<size_t>(x)) *
                             4;
            count +=
                screen.pixels[i] > 230 && screen.pixels[i + 1] > 230 && screen.pixels[i + 2] > 230;
        }
    }
    return count;
}

// The number of pixels in which two screens of the same size differ inside the rectangle.
int DifferingPixelsIn(const ScreenDump& a, const ScreenDump& b, int left, int top, int right,
                      int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const auto i = static_cast<std::ptrdiff_t>(
                (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) *
                4);
            count +=
                !std::equal(a.pixels.begin() + i, a.pixels.begin() + i + 4, b.pixels.begin() + i);
        }
    }
    return count;
}

// A tap left turns the player from the start tile to the scribe; the decide key speaks to it.
constexpr const char* kSpeak = "20 left down\n21 left up\n40 enter down\n42 enter up\n";

// Route option 0 is the movement, 2 a random walk; bit 0 of option 4 steps in place.
constexpr uint8_t kRandomWalk = 2;
constexpr uint8_t kStepInPlace = 1;
constexpr int32_t kShowMessage = 101;

class DemoScribeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = std::string("'") + ZEFT_DEMO_BINARY + "' '" + Game().string() +
                                    "' --no-title 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    fs::path Game() const { return root.Path() / "game"; }
    fs::path Screen() const { return root.Path() / "screen.pam"; }
    std::optional<std::string> GameFile(const char* name) const {
        return ReadScribeFile(Game() / name);
    }

    // Plays the script for the frames; the variables of the scene at the end. The screen
    // presented last is in Screen().
    std::map<std::string, std::string> Play(const std::string& script, int frames) {
        const fs::path scriptFile = root.Path() / "input.txt";
        const fs::path stateFile = root.Path() / "state.txt";
        writer::WriteFileBytes(scriptFile, std::vector<uint8_t>(script.begin(), script.end()));
        // A run that writes no dump leaves none behind from the run before.
        fs::remove(stateFile);
        fs::remove(Screen());
        const std::string variables = std::to_string(DemoScribeLevelVariable) + "," +
                                      std::to_string(DemoScribeEventVariable) + "," +
                                      std::to_string(DemoScribeCopiedLevelVariable);
        GameProcess game(Game(), root.Path() / "stderr.txt",
                         {{"ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames)},
                          {"ZEFT_INPUT_SCRIPT", scriptFile.string()},
                          {"ZEFT_STATE_DUMP", stateFile.string()},
                          {"ZEFT_STATE_VARIABLES", variables},
                          {"ZEFT_SCREEN_DUMP", Screen().string()},
                          {"LANG", "C"},
                          {"LC_ALL", std::nullopt},
                          {"LC_MESSAGES", std::nullopt}});
        EXPECT_TRUE(game.Started());
        const GameExit exit = game.Wait();
        EXPECT_TRUE(exit.exited) << exit.standardError;
        EXPECT_EQ(exit.status, 0) << exit.standardError;
        standardError = exit.standardError;
        return ReadStateDump(stateFile);
    }

    // The field's characters stand still, neither walking about nor stepping in place, so that
    // two runs draw the same screen however the frames are paced; with a line, the scribe's page
    // only shows that line as a message written out.
    void RewriteField(const std::optional<std::string>& line) {
        const std::string name = "MapData/Map001.mps";
        const fs::path path = Game() / "Data" / name;
        const std::optional<std::string> file = ReadScribeFile(path);
        ASSERT_TRUE(file.has_value());
        ResetContext();
        MapData map;
        ASSERT_TRUE(ParseMapFile(map, std::vector<uint8_t>(file->begin(), file->end()), name,
                                 path.string()));
        for (MapEventData& event : map.events) {
            for (EventPage& page : event.pages) {
                if (page.route.options[0] == kRandomWalk) {
                    page.route.options[0] = 0;
                }
                page.route.options[4] &= static_cast<uint8_t>(~kStepInPlace);
            }
            if (line && event.name == "Scribe") {
                event.pages[0].commands = {writer::Command({kShowMessage}, 0, {*line}),
                                           writer::Command({0})};
            }
        }
        writer::MapFileContents contents;
        contents.map = std::move(map);
        writer::WriteFileBytes(path, writer::WriteMapFile(contents));
        ResetContext();
    }

    static std::string Variable(std::map<std::string, std::string>& state, int32_t id) {
        return state["variable " + std::to_string(id)];
    }

    TempFolder root;
    std::string standardError;
};

// The party's record 0 of the Variable database starts as the name "Hero", level 1 and HP 100;
// a talk adds 4 levels and " the Brave" to the name. While the line shows, cancel is forbidden:
// its press at frame 100 leaves the message open.
TEST_F(DemoScribeTest, ATalkRaisesTheHeroExportsAndCopiesTheRecordAndShowsTheLine) {
    auto state = Play(std::string(kSpeak) + "100 x down\n101 x up\n", 150);
    EXPECT_EQ(state["position"], "20 16") << "the player stays on the start tile";
    EXPECT_EQ(Variable(state, DemoScribeLevelVariable), "5") << standardError;
    EXPECT_EQ(Variable(state, DemoScribeEventVariable), "6") << "the scribe is event 6";
    EXPECT_EQ(Variable(state, DemoScribeCopiedLevelVariable), "5");

    // The signature, the item names quoted, then the record; every field ends in a comma and
    // every line in CR LF.
    const std::string csv = "\xEF\xBB\xBF\"Name\",\"Level\",\"HP\",\r\n"
                            "\"Hero the Brave\",5,100,\r\n";
    EXPECT_EQ(GameFile(DemoScribeCsvFile), csv);
    EXPECT_EQ(GameFile(DemoScribeCopyFile), csv);
    EXPECT_EQ(GameFile(DemoScribeMessageFile), "Hero the Brave is now level 5.");

    const std::optional<ScreenDump> screen = ReadScreenDump(Screen());
    ASSERT_TRUE(screen.has_value() && screen->width == 640 && screen->height == 480);
    EXPECT_GT(WhitePixelsInRows(*screen, 304, 330), 100) << "the built line";
    EXPECT_GT(WhitePixelsInRows(*screen, 330, 360), 100) << "the line read back from the copy";
}

// Without the decide key the scribe is not spoken to: no files, no message, no variables.
TEST_F(DemoScribeTest, FacingTheScribeWithoutSpeakingChangesNothing) {
    auto state = Play("20 left down\n21 left up\n", 150);
    EXPECT_EQ(state["direction"], "4") << standardError;
    EXPECT_EQ(Variable(state, DemoScribeLevelVariable), "0");
    EXPECT_EQ(Variable(state, DemoScribeEventVariable), "0");
    EXPECT_FALSE(fs::exists(Game() / "Export"));
    const std::optional<ScreenDump> screen = ReadScreenDump(Screen());
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(WhitePixelsInRows(*screen, 280, 480), 0);
}

// The decide key closes the line; then the scribe presses right for the player once, which is a
// step of half a tile to the right, facing right.
constexpr const char* kClose = "150 enter down\n152 enter up\n";

TEST_F(DemoScribeTest, ClosingTheLineSendsThePlayerHalfATileRight) {
    auto state = Play(std::string(kSpeak) + kClose, 200);
    EXPECT_EQ(state["position"], "21 16") << standardError;
    EXPECT_EQ(state["direction"], "6");
}

// A second talk works on the record the first one changed, and writes the files over. Two taps
// left take the player back to the start tile, facing the scribe.
TEST_F(DemoScribeTest, ASecondTalkBuildsOnTheChangedRecordAndWritesTheFilesOver) {
    const std::string script = std::string(kSpeak) + kClose +
                               "180 left down\n181 left up\n200 left down\n201 left up\n"
                               "220 enter down\n222 enter up\n";
    auto state = Play(script, 300);
    EXPECT_EQ(Variable(state, DemoScribeLevelVariable), "9") << standardError;
    EXPECT_EQ(Variable(state, DemoScribeCopiedLevelVariable), "9");
    const std::string csv = "\xEF\xBB\xBF\"Name\",\"Level\",\"HP\",\r\n"
                            "\"Hero the Brave the Brave\",9,100,\r\n";
    EXPECT_EQ(GameFile(DemoScribeCsvFile), csv);
    EXPECT_EQ(GameFile(DemoScribeCopyFile), csv);
    EXPECT_EQ(GameFile(DemoScribeMessageFile), "Hero the Brave the Brave is now level 9.");
}

// The message the scribe builds is drawn exactly as the same two lines written out in a message,
// with the field's characters standing still in both runs. The rectangle holds the message's
// lines and stops left of the second pond, whose water animation follows the frame pacing.
TEST_F(DemoScribeTest, TheBuiltMessageIsDrawnAsTheSameLinesWrittenOut) {
    ASSERT_NO_FATAL_FAILURE(RewriteField(std::nullopt));
    Play(kSpeak, 150);
    const std::optional<ScreenDump> built = ReadScreenDump(Screen());
    ASSERT_NO_FATAL_FAILURE(
        RewriteField("Hero the Brave is now level 5.\nThe copied record says level 5."));
    Play(kSpeak, 150);
    const std::optional<ScreenDump> written = ReadScreenDump(Screen());
    ASSERT_TRUE(built.has_value() && written.has_value()) << standardError;
    ASSERT_TRUE(built->width == 640 && written->width == 640 && built->height == 480 &&
                written->height == 480);
    EXPECT_GT(WhitePixelsInRows(*written, 304, 330), 100);
    EXPECT_GT(WhitePixelsInRows(*written, 330, 360), 100);
    EXPECT_EQ(DifferingPixelsIn(*built, *written, 0, 296, 480, 372), 0);
}

} // namespace
