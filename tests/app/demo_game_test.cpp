// The demo played as a whole game, from its title to its end, by the input replay recorded in
// demo_play/ (scripts/record-demo-replay.sh): new game, the fortune teller's choice, the menu's
// save, a walk through the door with its cut-in to the cave, back to the title, "Continue", and
// "Quit". The frame clock is fixed, so every frame below is the same on every run. What the screen
// and the mixer must hold at those frames follows from the demo's own data.

#include "app/audio_dump.h"
#include "app/game_process.h"
#include "app/screen_dump.h"
#include "app/state_dump.h"
#include "data/temp_folder.h"
#include "demo/demo_cut_in.h"
#include "demo/demo_images.h"
#include "demo/demo_menu.h"
#include "demo/demo_message.h"
#include "demo/demo_sound.h"
#include "demo/demo_title.h"
#include "writer/scrambled_file_writer.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;
using L = DemoTitleLayout;
using W = DemoWindowLayout;
using C = DemoCutInLayout;

const fs::path kPlay = fs::path(__FILE__).parent_path() / "demo_play";

// The frames of the play-through (presented frames, which the fixed clock makes equal to the input
// samples), as the keys of demo_play/keys.txt lead the game through them.
struct At {
    static constexpr int Title = 40;
    static constexpr int NewGame = 60;
    static constexpr int Field = 200;
    static constexpr int Fortune = 300;
    static constexpr int Menu = 370;
    static constexpr int Saved = 420;
    static constexpr int AfterSave = 450;
    static constexpr int CutIn = 650;
    static constexpr int Cave = 760;
    static constexpr int TitleAgain = 900;
    static constexpr int AfterContinue = 1000;
    // "Quit" is picked on the title at this frame, and the game ends.
    static constexpr int Quit = 1200;
};

// The frames whose screens are dumped.
constexpr int kScreenFrames[] = {At::Title, At::Field, At::Fortune,    At::Menu,         At::Saved,
                                 At::CutIn, At::Cave,  At::TitleAgain, At::AfterContinue};

constexpr size_t kSamplesPerFrame = AudioDumpRate / 60;

struct ScreenRgb {
    uint8_t r, g, b;
    friend bool operator==(const ScreenRgb&, const ScreenRgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ScreenRgb& c) {
        return out << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
};

ScreenRgb ColourOf(const uint8_t (&c)[3]) {
    return {c[0], c[1], c[2]};
}

ScreenRgb PixelAt(const ScreenDump& dump, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(dump.width) + x) * 4;
    return {dump.pixels[i], dump.pixels[i + 1], dump.pixels[i + 2]};
}

// The pixels of the box (x, y, w, h) for which the test holds.
template <typename Test>
int CountIn(const ScreenDump& dump, int x, int y, int w, int h, Test test) {
    int count = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, dump.height); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + w, dump.width); ++column) {
            count += test(PixelAt(dump, column, row)) ? 1 : 0;
        }
    }
    return count;
}

int CountColour(const ScreenDump& dump, int x, int y, int w, int h, ScreenRgb colour) {
    return CountIn(dump, x, y, w, h, [colour](ScreenRgb p) { return p == colour; });
}

bool NearColour(ScreenRgb p, const std::array<uint8_t, 3>& c, int tolerance) {
    return std::abs(p.r - c[0]) <= tolerance && std::abs(p.g - c[1]) <= tolerance &&
           std::abs(p.b - c[2]) <= tolerance;
}

// The amplitude of the tone in the frames [from, from + frames) of the play-through, by projection
// on its sine and cosine.
double ToneAt(const std::vector<float>& samples, int from, int frames, double hertz) {
    const size_t start = static_cast<size_t>(from) * kSamplesPerFrame;
    const size_t length = static_cast<size_t>(frames) * kSamplesPerFrame;
    if (start + length > samples.size()) {
        return -1;
    }
    return ToneIn(samples, start, length, hertz);
}

double RmsAt(const std::vector<float>& samples, int from, int frames) {
    const size_t start = static_cast<size_t>(from) * kSamplesPerFrame;
    const size_t length = static_cast<size_t>(frames) * kSamplesPerFrame;
    if (start + length > samples.size()) {
        return -1;
    }
    double sum = 0;
    for (size_t i = start; i < start + length; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(length));
}

std::string FramesList() {
    std::string list;
    for (const int frame : kScreenFrames) {
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    return list;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo, written once per test program; each run plays a copy.
fs::path WrittenDemo() {
    static TempFolder written;
    const fs::path demo = written.Path() / "demo";
    if (!fs::exists(demo)) {
        const std::string command =
            std::string("'") + ZEFT_DEMO_BINARY + "' '" + demo.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    return demo;
}

std::string VariableList() {
    std::string list;
    for (int id = 2000000; id <= 2000017; ++id) {
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    return list;
}

// One run of the play-through, which the checks below look at: the game is played once.
struct PlayThrough {
    TempFolder root;
    GameExit exit;
    std::map<int, ScreenDump> screens;
    std::map<std::string, std::string> saved;
    std::map<std::string, std::string> continued;
    std::vector<float> audio;

    fs::path Game() const { return root.Path() / "game"; }

    PlayThrough() {
        fs::copy(WrittenDemo(), Game(), fs::copy_options::recursive);
        const fs::path screen = root.Path() / "screen.pam";
        const fs::path state = root.Path() / "state.txt";
        const fs::path audioFile = root.Path() / "audio.f32";
        GameProcess game(Game(), root.Path() / "stderr.txt",
                         {{"LANG", "C"},
                          {"ZEFT_FIXED_FRAME_CLOCK", "1"},
                          {"ZEFT_REPLAY", (kPlay / "demo.replay").string()},
                          {"ZEFT_SCREEN_DUMP", screen.string()},
                          {"ZEFT_SCREEN_DUMP_FRAMES", FramesList()},
                          {"ZEFT_STATE_DUMP", state.string()},
                          {"ZEFT_STATE_DUMP_FRAMES",
                           std::to_string(At::AfterSave) + "," + std::to_string(At::AfterContinue)},
                          {"ZEFT_STATE_VARIABLES", VariableList()},
                          {"ZEFT_AUDIO_DUMP", audioFile.string()},
                          // Only a replay that no longer reaches "Quit" runs this long.
                          {"ZEFT_QUIT_AFTER_FRAMES", "3000"}});
        exit = game.Wait(std::chrono::seconds(600));
        for (const int frame : kScreenFrames) {
            if (auto dump = ReadScreenDump(screen.string() + "." + std::to_string(frame))) {
                screens[frame] = std::move(*dump);
            }
        }
        saved = ReadStateDump(state.string() + "." + std::to_string(At::AfterSave));
        continued = ReadStateDump(state.string() + "." + std::to_string(At::AfterContinue));
        audio = ReadAudioDumpLeft(audioFile);
    }
};

// The screen presented at the frame; a missing dump fails the check that needs it.
const ScreenDump& Screen(const PlayThrough& play, int frame) {
    static const ScreenDump none;
    const auto found = play.screens.find(frame);
    EXPECT_NE(found, play.screens.end()) << "no screen at frame " << frame << "\n"
                                         << play.exit.standardError;
    return found == play.screens.end() ? none : found->second;
}

void TheReplayIsPlayedToTheTitlesQuitWhichEndsTheGame(const PlayThrough& play) {
    EXPECT_TRUE(play.exit.exited) << play.exit.standardError;
    EXPECT_EQ(play.exit.status, 0) << play.exit.standardError;
    EXPECT_THAT(play.exit.standardError, Not(HasSubstr("ZEFT_REPLAY")));
    EXPECT_THAT(play.exit.standardError, Not(HasSubstr("Error")));
    // The SoundFont was found: the cave's song plays.
    EXPECT_THAT(play.exit.standardError, Not(HasSubstr("without MIDI")));
    // The frame limit was not what ended it: the audio of every presented frame is there, and
    // fewer than the limit.
    EXPECT_GE(play.audio.size(), At::Quit * kSamplesPerFrame);
    EXPECT_LT(play.audio.size(), (At::Quit + 30) * kSamplesPerFrame);
}

// The title's words are text pictures: white glyphs inside each entry's box, "Continue" in the
// greyed row while there is no save; the highlight frames the first entry.
void ExpectTitle(const ScreenDump& dump, bool saveExists) {
    ASSERT_EQ(dump.pixels.size(), 640u * 480u * 4u);
    EXPECT_EQ(PixelAt(dump, 5, 5), ColourOf(L::Background));
    EXPECT_EQ(PixelAt(dump, 630, 470), ColourOf(L::Background));
    const ScreenRgb white = ColourOf(L::EntryColour);
    const ScreenRgb grey = ColourOf(L::GreyedColour);
    EXPECT_GT(CountColour(dump, L::NameX, L::NameY, 400, 80, white), 200) << "the game's name";
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(L::EntryText[e]);
        const bool greyed = e == 1 && !saveExists;
        const int whites =
            CountColour(dump, L::EntryX, L::EntryY[e], L::EntryWidth, L::EntryHeight, white);
        const int greys =
            CountColour(dump, L::EntryX, L::EntryY[e], L::EntryWidth, L::EntryHeight, grey);
        EXPECT_GT(greyed ? greys : whites, 40);
        EXPECT_EQ(greyed ? whites : greys, 0);
        const int frameX = L::EntryX - L::HighlightMargin + 1;
        const int frameY = L::EntryY[e] - L::HighlightMargin + 1;
        EXPECT_EQ(PixelAt(dump, frameX, frameY),
                  e == 0 ? ColourOf(L::Highlight) : ColourOf(L::Background));
    }
}

void TheTitleShowsItsWordsWithContinueGreyedBeforeASave(const PlayThrough& play) {
    ExpectTitle(Screen(play, At::Title), false);
}

void BackOnTheTitleContinueIsNoLongerGreyed(const PlayThrough& play) {
    ExpectTitle(Screen(play, At::TitleAgain), true);
}

// The hero stands on tile (10, 8): its 32 x 48 cell rests on the tile's bottom edge.
void NewGameStartsOnTheFieldWithTheHeroOnItsStartTile(const PlayThrough& play) {
    const ScreenDump& dump = Screen(play, At::Field);
    const ScreenRgb body = ColourOf(DemoHeroBody);
    const ScreenRgb hair = ColourOf(DemoHeroHair);
    EXPECT_GT(CountColour(dump, 10 * 32, 9 * 32 - 48, 32, 48, body), 50);
    EXPECT_GT(CountColour(dump, 10 * 32, 9 * 32 - 48, 32, 48, hair), 10);
    EXPECT_EQ(CountColour(dump, 0, 0, 640, 9 * 32 - 48, body), 0) << "no hero above its cell";
    EXPECT_EQ(CountColour(dump, 0, 9 * 32, 640, 480 - 9 * 32, body), 0) << "nor below it";
}

// The message's frame is the window graphic cut in nine: corners of one cell at the picture's
// corners, edges between them, the middle filled.
void ExpectMessageFrame(const ScreenDump& dump) {
    const int left = W::MessageX, top = W::MessageY;
    const int right = W::MessageX + W::MessageWidth, bottom = W::MessageY + W::MessageHeight;
    const int c = W::Cell;
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{right - c, top},
                               std::pair{left, bottom - c}, std::pair{right - c, bottom - c}}) {
        SCOPED_TRACE(::testing::Message() << "corner at " << x << "," << y);
        EXPECT_EQ(CountColour(dump, x, y, c, c, ColourOf(W::Corner)), c * c);
    }
    EXPECT_EQ(PixelAt(dump, left + c + 1, top + 1), ColourOf(W::Edge));
    EXPECT_EQ(PixelAt(dump, right - c - 2, bottom - 2), ColourOf(W::Edge));
    EXPECT_EQ(PixelAt(dump, left + 1, top + c + 1), ColourOf(W::Edge));
    EXPECT_EQ(PixelAt(dump, right - 2, bottom - c - 1), ColourOf(W::Edge));
    EXPECT_EQ(PixelAt(dump, right - 40, bottom - 40), ColourOf(W::Fill));
    EXPECT_NE(PixelAt(dump, left - 1, top + 20), ColourOf(W::Edge)) << "nothing outside the frame";
}

// The text's glyphs: near-white pixels in the message's first line, over the window's fill.
int GlyphPixelsInFirstLine(const ScreenDump& dump) {
    return CountIn(dump, W::TextX, W::TextY, 400, 24,
                   [](ScreenRgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
}

// The choice window's frame, wherever its text's size puts it: the corner cells of the window
// graphic, whole, above the given row.
int ChoiceCornerPixels(const ScreenDump& dump, int above = 480) {
    return CountColour(dump, 0, 0, 640, above, ColourOf(W::Corner));
}

void TheFortuneTellerSpeaksInAFramedWindowAndAsksInAFramedChoice(const PlayThrough& play) {
    const ScreenDump& dump = Screen(play, At::Fortune);
    ExpectMessageFrame(dump);
    EXPECT_GT(GlyphPixelsInFirstLine(dump), 60);
    // Above the message's frame, whose own corners are the same colour.
    EXPECT_EQ(ChoiceCornerPixels(dump, W::MessageY), 4 * W::Cell * W::Cell);
    // The message waits for the choice: no key-wait arrow.
    EXPECT_EQ(CountColour(dump, 0, 0, 640, 480, ColourOf(W::Arrow)), 0);
}

void TheCancelKeyOpensTheMenuInAFramedChoiceWindow(const PlayThrough& play) {
    const ScreenDump& dump = Screen(play, At::Menu);
    EXPECT_EQ(ChoiceCornerPixels(dump), 4 * W::Cell * W::Cell);
    EXPECT_EQ(CountColour(dump, W::MessageX, W::MessageY, W::Cell, W::Cell, ColourOf(W::Corner)), 0)
        << "no message frame with the menu";
}

// "The game was saved." waits for a key with the arrow below it, at the middle of the screen's
// width, 14.2 / 15 of its height down.
void TheSavedMessageWaitsWithTheKeyWaitArrow(const PlayThrough& play) {
    const ScreenDump& dump = Screen(play, At::Saved);
    ExpectMessageFrame(dump);
    EXPECT_GT(GlyphPixelsInFirstLine(dump), 40);
    const int arrowY = static_cast<int>(480 * 14.2 / 15);
    EXPECT_GT(CountColour(dump, 320 - W::ArrowSize / 2, arrowY - W::ArrowSize, W::ArrowSize,
                          2 * W::ArrowSize, ColourOf(W::Arrow)),
              20);
    EXPECT_EQ(CountColour(dump, 0, 0, 640, arrowY - W::ArrowSize, ColourOf(W::Arrow)), 0);
    EXPECT_EQ(CountColour(dump, 0, 0, 320 - W::ArrowSize / 2, 480, ColourOf(W::Arrow)), 0);
}

// The first time through the field's door the movie plays in its box: inside, one of the movie's
// colours (through the codec's lossy coding); outside, the field.
void TheFirstDoorPlaysTheMovieCutIn(const PlayThrough& play) {
    const ScreenDump& dump = Screen(play, At::CutIn);
    const auto movieColour = [](ScreenRgb p) {
        return std::any_of(C::Colours.begin(), C::Colours.end(),
                           [p](const auto& c) { return NearColour(p, c, 12); });
    };
    EXPECT_GT(CountIn(dump, C::X + 4, C::Y + 4, C::Width - 8, C::Height - 8, movieColour),
              (C::Width - 8) * (C::Height - 8) * 9 / 10);
    EXPECT_LT(CountIn(dump, C::X, C::Y - 12, C::Width, 8, movieColour), C::Width * 8 / 10);
    EXPECT_LT(CountIn(dump, C::X, C::Y + C::Height + 4, C::Width, 8, movieColour),
              C::Width * 8 / 10);
}

// The state that "Continue" brings back is the one the menu saved.
void ContinueBringsBackTheSavedGame(const PlayThrough& play) {
    const auto& saved = play.saved;
    const auto& continued = play.continued;
    ASSERT_FALSE(saved.empty()) << play.exit.standardError;
    ASSERT_FALSE(continued.empty()) << play.exit.standardError;
    for (const char* key : {"map", "position", "direction", "party", "music", "background"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(saved.count(key), 1u);
        EXPECT_EQ(continued.at(key), saved.at(key));
    }
    EXPECT_EQ(saved.count("pictures"), continued.count("pictures"));
    for (const auto& [key, value] : saved) {
        if (key.rfind("variable ", 0) == 0) {
            EXPECT_EQ(continued.at(key), value) << key;
        }
    }
    EXPECT_EQ(saved.at("map"), "0");
    EXPECT_EQ(saved.at("variable " + std::to_string(DemoAnswerVariable)), "1") << "Yes, please";
    EXPECT_EQ(saved.at("variable " + std::to_string(DemoTitleChoiceVariable)), "1");
    EXPECT_EQ(saved.at("music"), std::to_string(DemoFieldMusic) + " BGM/Theme.ogg");
    EXPECT_EQ(saved.at("background"), std::to_string(DemoWaterSound) + " BGS/Water.wav");
}

// The title's theme on the title, silence once "New game" has faded it out, the field's theme and
// the water by the pond on the field.
void TheTitleAndTheFieldPlayTheirMusicWithSilenceBetween(const PlayThrough& play) {
    const std::vector<float>& audio = play.audio;
    // A third of a second holds whole periods of the 330, 440, 660 and 150 Hz tones.
    EXPECT_GT(ToneAt(audio, At::Title, 20, DemoTitleMusicLoopHertz), 0.2);
    EXPECT_LT(ToneAt(audio, At::Title, 20, DemoMusicLoopHertz), 0.02);
    // Between the end of the fade and the field's music.
    const int stopped = At::NewGame + DemoNewGameFadeFrames + 2;
    EXPECT_LT(RmsAt(audio, stopped, DemoNewGameWaitFrames - DemoNewGameFadeFrames - 12), 0.005)
        << "silence after the music stopped";
    EXPECT_GT(ToneAt(audio, At::Field, 20, DemoMusicLoopHertz), 0.2);
    EXPECT_GT(ToneAt(audio, At::Field, 20, DemoWaterSoundHertz), 0.03);
    EXPECT_LT(ToneAt(audio, At::Field, 20, DemoTitleMusicLoopHertz), 0.02);
}

// The cave's MIDI song: the energy of its notes' fundamentals, and none of the field's theme.
void TheCavePlaysItsMidiSong(const PlayThrough& play) {
    const std::vector<float>& audio = play.audio;
    // Four notes of 0.3 s: 72 frames hold the whole phrase.
    double notes = 0;
    for (const uint8_t key : DemoCaveSongKeys) {
        const double hertz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        notes += ToneAt(audio, At::Cave, 72, hertz);
    }
    EXPECT_GT(notes, 0.02);
    EXPECT_LT(ToneAt(audio, At::Cave, 72, DemoMusicLoopHertz), notes / 4);
    EXPECT_GT(ToneAt(audio, At::Cave, 72, DemoCaveSoundHertz), 0.03) << "the cave's wind";
}

// A replay that does not belong to the demo as it is now is refused, and the keyboard plays on:
// here the recorded replay cut short, with "New game" picked from the keyboard.
// The play-through runs once (a minute and more under the sanitizers); each check below looks at
// one part of it.
TEST(DemoGameTest, PlaysFromTheTitleThroughASaveAndAContinueToItsEnd) {
    const PlayThrough play;
    const struct {
        const char* what;
        void (*check)(const PlayThrough&);
    } checks[] = {
        {"the replay is played to the titles quit which ends the game",
         TheReplayIsPlayedToTheTitlesQuitWhichEndsTheGame},
        {"the title shows its words with continue greyed before a save",
         TheTitleShowsItsWordsWithContinueGreyedBeforeASave},
        {"back on the title continue is no longer greyed", BackOnTheTitleContinueIsNoLongerGreyed},
        {"new game starts on the field with the hero on its start tile",
         NewGameStartsOnTheFieldWithTheHeroOnItsStartTile},
        {"the fortune teller speaks in a framed window and asks in a framed choice",
         TheFortuneTellerSpeaksInAFramedWindowAndAsksInAFramedChoice},
        {"the cancel key opens the menu in a framed choice window",
         TheCancelKeyOpensTheMenuInAFramedChoiceWindow},
        {"the saved message waits with the key wait arrow",
         TheSavedMessageWaitsWithTheKeyWaitArrow},
        {"the first door plays the movie cut in", TheFirstDoorPlaysTheMovieCutIn},
        {"continue brings back the saved game", ContinueBringsBackTheSavedGame},
        {"the title and the field play their music with silence between",
         TheTitleAndTheFieldPlayTheirMusicWithSilenceBetween},
        {"the cave plays its midi song", TheCavePlaysItsMidiSong},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        c.check(play);
    }
}

TEST(DemoGameReplayTest, AReplayCutShortIsRefusedAndTheKeyboardPlaysOn) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    fs::copy(WrittenDemo(), game, fs::copy_options::recursive);
    const std::string replay = FileText(kPlay / "demo.replay");
    ASSERT_GT(replay.size(), 60u);
    const fs::path cut = root.Path() / "cut.replay";
    writer::WriteFileBytes(cut, std::vector<uint8_t>(replay.begin(), replay.end() - 7));
    const fs::path keys = root.Path() / "keys.txt";
    const std::string script = "30 enter down\n34 enter up\n";
    writer::WriteFileBytes(keys, std::vector<uint8_t>(script.begin(), script.end()));
    const fs::path state = root.Path() / "state.txt";
    GameProcess process(game, root.Path() / "stderr.txt",
                        {{"LANG", "C"},
                         {"ZEFT_FIXED_FRAME_CLOCK", "1"},
                         {"ZEFT_REPLAY", cut.string()},
                         {"ZEFT_INPUT_SCRIPT", keys.string()},
                         {"ZEFT_STATE_DUMP", state.string()},
                         {"ZEFT_STATE_VARIABLES", std::to_string(DemoTitleChoiceVariable)},
                         {"ZEFT_QUIT_AFTER_FRAMES", "60"}});
    const GameExit exit = process.Wait();
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_THAT(exit.standardError,
                HasSubstr("The input replay " + cut.string() +
                          " is cut short or damaged. It is not played; the game goes on with "
                          "the keyboard."));
    auto dumped = ReadStateDump(state);
    EXPECT_EQ(dumped["variable " + std::to_string(DemoTitleChoiceVariable)], "1");
}

// The demo played from the keys of the script (lines of "frame key down|up") until the frame
// limit; the screens of the frames listed are dumped to screen.pam.<frame> in the root.
GameExit PlayDemoKeys(const TempFolder& root, const fs::path& game, const std::string& script,
                      int frames, const std::string& screenFrames = "") {
    const fs::path keys = root.Path() / "keys.txt";
    writer::WriteFileBytes(keys, std::vector<uint8_t>(script.begin(), script.end()));
    GameProcess::Environment environment = {{"LANG", "C"},
                                            {"ZEFT_FIXED_FRAME_CLOCK", "1"},
                                            {"ZEFT_INPUT_SCRIPT", keys.string()},
                                            {"ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames)}};
    if (!screenFrames.empty()) {
        environment["ZEFT_SCREEN_DUMP"] = (root.Path() / "screen.pam").string();
        environment["ZEFT_SCREEN_DUMP_FRAMES"] = screenFrames;
    }
    GameProcess process(game, root.Path() / "stderr.txt", environment);
    return process.Wait(std::chrono::seconds(300));
}

// "Continue" with a save that cannot be loaded (one that lacks its last byte, which the load
// leaves in place without a word): the load comes back, and the title shows its entries again,
// "Continue" not greyed while the file is there. The menu key does not open the field's menu on
// it, so the decide key that would have picked the menu's "Save" writes no save.
TEST(DemoGameTitleTest, AContinueThatFailsShowsTheTitleAgainAndWritesNoSave) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    fs::copy(WrittenDemo(), game, fs::copy_options::recursive);
    // New game, then the menu's "Save" on the field.
    const GameExit saving = PlayDemoKeys(root, game,
                                         "60 enter down\n64 enter up\n"
                                         "200 14 down\n203 14 up\n"
                                         "230 enter down\n233 enter up\n",
                                         260);
    EXPECT_TRUE(saving.exited) << saving.standardError;
    const fs::path save = game / DemoSaveFile;
    ASSERT_TRUE(fs::exists(save)) << saving.standardError;
    std::string bytes = FileText(save);
    bytes.pop_back();
    writer::WriteFileBytes(save, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // On the title: down to "Continue" and decide; then the menu key and decide.
    const GameExit exit = PlayDemoKeys(root, game,
                                       "50 down down\n52 down up\n"
                                       "60 enter down\n63 enter up\n"
                                       "110 14 down\n113 14 up\n"
                                       "140 enter down\n143 enter up\n",
                                       200, "100");
    EXPECT_TRUE(exit.exited) << exit.standardError;
    const auto title = ReadScreenDump((root.Path() / "screen.pam").string() + ".100");
    ASSERT_TRUE(title.has_value()) << exit.standardError;
    ExpectTitle(*title, true);
    EXPECT_TRUE(FileText(save) == bytes) << "a save was written";
}

// Without an audio device the demo plays on silent, and says so once.
TEST(DemoGameSoundTest, WithoutAnAudioDeviceTheDemoPlaysSilentAndSaysSoOnce) {
    TempFolder root;
    const fs::path game = root.Path() / "game";
    fs::copy(WrittenDemo(), game, fs::copy_options::recursive);
    GameProcess process(game, root.Path() / "stderr.txt",
                        {{"LANG", "C"},
                         {"SDL_AUDIODRIVER", "no-such-driver"},
                         {"ZEFT_FIXED_FRAME_CLOCK", "1"},
                         {"ZEFT_QUIT_AFTER_FRAMES", "30"}});
    const GameExit exit = process.Wait();
    EXPECT_TRUE(exit.exited) << exit.standardError;
    EXPECT_EQ(exit.status, 0) << exit.standardError;
    const std::string line = "No audio device: the game runs without sound.\n";
    const size_t first = exit.standardError.find(line);
    ASSERT_NE(first, std::string::npos) << exit.standardError;
    EXPECT_EQ(exit.standardError.find(line, first + 1), std::string::npos);
}

} // namespace
