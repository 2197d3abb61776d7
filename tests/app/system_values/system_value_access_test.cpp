// System values and texts that events read and write: in the game state a variable store is bound
// to, or in the running game.

#include "app/context.h"
#include "app/system_values/system_strings.h"
#include "platform/input/scripted_input_device.h"
#include "platform/os/timers.h"
#include "shell/key_config.h"
#include "shell/recording_window_frame.h"
#include "shell/window_frame.h"
#include "variables/variable_store.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

// Each test adds the value's number to one of these bases, whether to read or to write a system
// value or text.
constexpr VariableId kSystemValue = 9000000;
constexpr VariableId kSystemString = 9900000;

class SystemValueAccessTest : public ::testing::Test {
protected:
    // Tile size 32 and window scale 2 feed the -1 window placements and the mouse writes, which
    // are scaled by the window scale.
    void SetUp() override {
        ResetContext();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        ctx().shell.TileSize = 32;
        ctx().shell.WindowScale = 2;
    }
    void TearDown() override {
        ctx().inputDevice = nullptr;
        ResetContext();
    }

    // These go through the running game's store, bound to activeGameState in SetUp.
    static int32_t Read(int32_t n) { return GetVariable(ctx().variableStore, kSystemValue + n); }
    static void Write(int32_t n, int32_t value) {
        SetVariable(ctx().variableStore, kSystemValue + n, value);
    }
    static std::string ReadText(int32_t n) {
        return GetStringVariable(ctx().variableStore, kSystemString + n);
    }
    static void WriteText(int32_t n, const std::string& text) {
        SetStringVariable(ctx().variableStore, kSystemString + n, text);
    }
};

// 17 decide, 18 cursor movement, 19 cancel: the sound effect entries the choice window plays.
TEST_F(SystemValueAccessTest, TheChoiceSoundsAreKeptInTheBoundState) {
    VariableStore& live = ctx().variableStore;
    SetVariable(live, kSystemValue + 17, 4);
    SetVariable(live, kSystemValue + 18, 5);
    SetVariable(live, kSystemValue + 19, -1);
    // The three values land in order in one array of the bound state's message part.
    EXPECT_EQ(ctx().activeGameState.message.ChoiceSounds, (std::array<int32_t, 3>{4, 5, -1}));
    EXPECT_EQ(GetVariable(live, kSystemValue + 18), 5);

    // A store bound to another state (as a save record's is) reads and writes that state's.
    ActiveGameState other;
    VariableStore record;
    ConstructVariableStore(record, &other);
    SetVariable(record, kSystemValue + 18, 9);
    EXPECT_EQ(other.message.ChoiceSounds[1], 9);
    EXPECT_EQ(ctx().activeGameState.message.ChoiceSounds[1], 5);
    EXPECT_EQ(GetVariable(record, kSystemValue + 17), -1) << "the other state's default";
}

// One number written, and what reading it back gives; tile size 32, window scale 2.
struct WriteCase {
    int32_t n;
    int32_t written;
    int32_t readBack;
};

// gtest prints each parameter with this, so a failing case is named by number and written value
// rather than by raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << "value " << c.n << " written " << c.written;
}

class SystemValueWriteTest : public SystemValueAccessTest,
                             public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SystemValueWriteTest, ReadsBackWhatTheWriteRuleStores) {
    const WriteCase& c = GetParam();
    // Each case starts from a freshly reset context, so the read-only values and holes show what a
    // newly constructed state and running game hold.
    Write(c.n, c.written);
    EXPECT_EQ(Read(c.n), c.readBack);
}

// Worked numbers: 70000 keeps 70000 − 65536 = 4464, and 40000 reads as 40000 − 65536 = −25536. For
// the 8-bit value, 300 − 256 = 44 and 200 − 256 = −56. Clamps: 22 and 42 to 0..3, 120 to 0..2, 122
// and 127 to at most 1, 125 to 1..10, and 23 and 123 to at least 0. With -1, value 1 gives 32 ÷ 2
// = 16.
INSTANTIATE_TEST_SUITE_P(
    Table, SystemValueWriteTest,
    ::testing::Values(
        // -1 places the windows by tile size and window scale.
        WriteCase{1, -1, 16}, WriteCase{2, -1, 304}, WriteCase{3, -1, 320}, WriteCase{4, -1, 85},
        WriteCase{1, -2, -2},
        // 16-bit values keep the low 16 bits, read sign-extended.
        WriteCase{5, 70000, 4464}, WriteCase{6, 70000, 4464}, WriteCase{36, 70000, 4464},
        WriteCase{40, 70000, 4464}, WriteCase{41, 70000, 4464}, WriteCase{6, 40000, -25536},
        // Signed 8-bit.
        WriteCase{14, 300, 44}, WriteCase{14, 200, -56},
        // Clamped.
        WriteCase{22, 7, 3}, WriteCase{22, -1, 0}, WriteCase{23, -5, 0}, WriteCase{23, 9, 9},
        WriteCase{42, 9, 3}, WriteCase{42, -9, 0}, WriteCase{122, 5, 1}, WriteCase{123, -3, 0},
        WriteCase{127, 2, 1}, WriteCase{125, 0, 1}, WriteCase{125, 11, 10}, WriteCase{120, 3, 2},
        WriteCase{120, -1, 0}, WriteCase{120, 1, 1},
        // Stored as written.
        WriteCase{0, -77, -77}, WriteCase{7, 3, 3}, WriteCase{8, 24, 24}, WriteCase{9, 60, 60},
        WriteCase{10, 0, 0}, WriteCase{11, 5, 5}, WriteCase{21, 2, 2}, WriteCase{25, 7, 7},
        WriteCase{28, 99, 99}, WriteCase{29, 3600, 3600}, WriteCase{73, 1, 1}, WriteCase{75, 1, 1},
        WriteCase{83, -3600, -3600},
        // Read only: the constructed value stays.
        WriteCase{12, 5, 0}, WriteCase{13, 5, 0}, WriteCase{20, 5, -1}, WriteCase{24, 5, 0},
        WriteCase{31, 5, 0}, WriteCase{49, 5, 0}, WriteCase{50, 5, 0}, WriteCase{108, 5, 0},
        WriteCase{116, 5, 320}, WriteCase{117, 5, 240}, WriteCase{119, 5, 2}, WriteCase{121, 5, 0},
        // Holes of the table and numbers outside it.
        WriteCase{34, 5, -1}, WriteCase{145, 5, -1}, WriteCase{113, 5, 0}, WriteCase{143, 5, 0},
        WriteCase{147, 5, -1}));

TEST_F(SystemValueAccessTest, AStoreWithoutABoundStateReadsZeroAndTakesNoWrite) {
    VariableStore unbound;
    ConstructVariableStore(unbound, nullptr);
    unbound.state = nullptr;
    // The write reaches no state. The running game's UserValue0, where value 0 lives for a bound
    // store, stays 0.
    SetVariable(unbound, kSystemValue + 0, 5);
    EXPECT_EQ(GetVariable(unbound, kSystemValue + 0), 0);
    EXPECT_EQ(GetVariable(unbound, kSystemValue + 34), 0) << "a hole reads 0 too";
    EXPECT_EQ(GetVariable(unbound, kSystemValue + 116), 0) << "a live value reads 0 too";
    EXPECT_EQ(ctx().activeGameState.UserValue0, 0);
}

TEST_F(SystemValueAccessTest, TheChoiceMarginsTakeAWriteOnlyInNewerData) {
    ctx().basicSettings.shorts[15] = 229;
    // With 229 in basicSettings.shorts[15], the writes to 26 and 27 are dropped. With 230 they are
    // stored and read back.
    Write(26, 9);
    Write(27, 8);
    EXPECT_EQ(ctx().activeGameState.message.ChoiceOffsets, (std::array<int32_t, 2>{0, 0}));
    ctx().basicSettings.shorts[15] = 230;
    Write(26, 9);
    Write(27, 8);
    EXPECT_EQ(Read(26), 9);
    EXPECT_EQ(Read(27), 8);
}

// The live values of the running game reach every store, whatever state it is bound to; the
// bound ones stay the bound state's.
TEST_F(SystemValueAccessTest, AStoreBoundToASaveRecordSeesTheRunningGamesLiveValues) {
    ActiveGameState saved;
    VariableStore record;
    ConstructVariableStore(record, &saved);
    ctx().messages.CurrentChoice = 3;
    ctx().messages.MessageWindowOpen = 1;
    ctx().interpreterRun.CommandCount = 41;
    ctx().appState.MouseClipCondition = 1;
    ctx().activeGameState.message.RubySize = 12;
    saved.message.RubySize = 99;
    saved.UserValue0 = 8;

    // 20, 12, 108 and 69 come from the running game's messages, interpreter and app state. 23
    // reads the running game's 12, not the record's 99. Only 0 reads the record's own 8.
    EXPECT_EQ(GetVariable(record, kSystemValue + 20), 3);
    EXPECT_EQ(GetVariable(record, kSystemValue + 12), 1);
    EXPECT_EQ(GetVariable(record, kSystemValue + 108), 41);
    EXPECT_EQ(GetVariable(record, kSystemValue + 69), 1);
    EXPECT_EQ(GetVariable(record, kSystemValue + 23), 12);
    EXPECT_EQ(GetVariable(record, kSystemValue + 0), 8);

    // A write to 22 goes to the running game's state as well, leaving the record's choice style at
    // 0.
    SetVariable(record, kSystemValue + 22, 2);
    EXPECT_EQ(ctx().activeGameState.message.ChoiceStyle, 2);
    EXPECT_EQ(saved.message.ChoiceStyle, 0);
}

TEST_F(SystemValueAccessTest, TheScreenSizeOfTheGameDataIsANumberForTheThreeKnownSizes) {
    struct Size {
        int16_t width;
        int16_t height;
        int32_t number;
    };
    // Both dimensions must match. 640 x 400 shares its width with 640 x 480 and still reads -1.
    for (const Size size : {Size{320, 240, 0}, Size{640, 480, 1}, Size{800, 600, 2},
                            Size{640, 400, -1}, Size{1280, 720, -1}}) {
        ctx().basicSettings.shorts[16] = size.width;
        ctx().basicSettings.shorts[17] = size.height;
        EXPECT_EQ(Read(84), size.number) << size.width << "x" << size.height;
    }
}

TEST_F(SystemValueAccessTest, TheTileSizeByteReadsSignedAsGameDatStoresIt) {
    // The byte is held as int8_t, so -56 reads as -56 and not as 200.
    ctx().basicSettings.settingBytes[0] = static_cast<int8_t>(-56);
    EXPECT_EQ(Read(118), -56);
}

TEST_F(SystemValueAccessTest, ANewFontThicknessClearsTheFontCacheAndTheSameOneDoesNot) {
    FontCache& cache = ctx().fontCache;
    cache.createdCount = 3;
    Write(125, 5);
    EXPECT_EQ(cache.createdCount, 3) << "5 is the thickness already held";
    // A different thickness resets createdCount to 0 and is stored, as the read of 7 shows.
    Write(125, 7);
    EXPECT_EQ(cache.createdCount, 0);
    EXPECT_EQ(Read(125), 7);
}

// The bound state keeps the number; the running game takes the clamped index and its speed.
TEST_F(SystemValueAccessTest, TheGameSpeedIndexIsClampedForTheRunningGame) {
    Write(33, 5);
    // The bound state keeps 5, but the read gives the clamped index 2, whose speed factor is 0.25
    // with frame skip 2.
    EXPECT_EQ(Read(33), 2);
    EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, 0.25f);
    EXPECT_EQ(ctx().shell.FrameSkip, 2);

    ActiveGameState saved;
    VariableStore record;
    ConstructVariableStore(record, &saved);
    // Written through the record, -4 is kept there as it stands. The running game takes the
    // clamped index 0 with factor 1.
    SetVariable(record, kSystemValue + 33, -4);
    EXPECT_EQ(saved.time.FrameSkipMode, -4);
    EXPECT_EQ(Read(33), 0);
    EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, 1.0f);
}

TEST_F(SystemValueAccessTest, TheSecondFractionIsCappedAfterALongFrameAndWritesTheCopy) {
    AppState& app = ctx().appState;
    app.PlayTimeStamp = platform::GetMillisecondCount() - 5000;
    // Five seconds since the stamp is more than the cap allows, so the read stops at 1999. 250 ms
    // reads at least 250, leaving room for the time the test itself takes.
    EXPECT_EQ(Read(30), 1999);
    app.PlayTimeStamp = platform::GetMillisecondCount() - 250;
    EXPECT_GE(Read(30), 250);
    EXPECT_LT(Read(30), 1999);
    Write(30, 123);
    EXPECT_EQ(ctx().activeGameState.time.PlayTimeMilliseconds, 123);
}

// Returns a fixed count, so the seed taken on a zero write is known.
uint32_t FixedTickCount() {
    return 4242;
}

TEST_F(SystemValueAccessTest, TheRandomStateIsSetAndZeroReseedsFromTheTickCount) {
    ctx().randomGenerator.tickCount = &FixedTickCount;
    // Writing 0 seeds the generator from the tick-count hook, 4242 here. Any other value becomes
    // the state itself, as 12345 shows.
    Write(110, 0);
    EXPECT_EQ(Read(110), 4242);
    Write(110, 12345);
    EXPECT_EQ(Read(110), 12345);
    EXPECT_EQ(ctx().randomGenerator.state, 12345u);
}

// The UTC clock the test expects, at the current time moved by offset seconds.
std::tm UtcClockAt(int64_t offset) {
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offset);
    std::tm parts{};
    // gmtime_r fills the caller's struct, so the two calls in ReadClockMinute cannot overwrite
    // each other.
    gmtime_r(&now, &parts);
    return parts;
}

// Year, month, day, hour and minute as 77 to 81 give them; taken again when a minute turned
// while they were read.
std::array<int32_t, 5> ReadClockMinute(int64_t offset, std::tm& expected) {
    std::array<int32_t, 5> read{};
    // At most three tries. If the minute after the reads differs from the minute before, a turn of
    // the minute may have split the five reads, so they are taken again. After three tries the
    // last reads stand.
    for (int attempt = 0; attempt < 3; ++attempt) {
        expected = UtcClockAt(offset);
        for (size_t i = 0; i < read.size(); ++i) {
            read[i] = GetVariable(ctx().variableStore, kSystemValue + 77 + static_cast<int32_t>(i));
        }
        if (UtcClockAt(offset).tm_min == expected.tm_min) {
            break;
        }
    }
    return read;
}

TEST_F(SystemValueAccessTest, TheClockReadsUtcInModeOneMovedByTheOffset) {
    // Mode 1 reads UTC, and value 83 adds seconds to it. 86400 × 40 moves the clock forty days on,
    // which always crosses into another month.
    Write(75, 1);
    for (const int64_t offset : {int64_t{0}, int64_t{3600}, int64_t{86400 * 40}}) {
        Write(83, static_cast<int32_t>(offset));
        std::tm expected{};
        const std::array<int32_t, 5> read = ReadClockMinute(offset, expected);
        // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
        EXPECT_EQ(read,
                  (std::array<int32_t, 5>{expected.tm_year + 1900, expected.tm_mon + 1,
                                          expected.tm_mday, expected.tm_hour, expected.tm_min}))
            << "offset " << offset;
    }
    // One hour on moves the hour read one on.
    Write(83, 0);
    const int32_t hour = Read(80);
    Write(83, 3600);
    const int32_t later = Read(80);
    // Either hour is accepted, because the hour may turn between the two reads.
    EXPECT_TRUE(later == (hour + 1) % 24 || later == (hour + 2) % 24) << hour << " " << later;
}

// A time zone with daylight-saving time, set for one test.
class DaylightSavingZone {
public:
    // Keeps any TZ already set, so the destructor can restore it exactly or unset it again. tzset
    // makes the C library take the new TZ at once.
    DaylightSavingZone() {
        if (const char* zone = std::getenv("TZ")) {
            saved_ = zone;
        }
        setenv("TZ", "AEST-10AEDT,M10.1.0,M4.1.0/3", 1);
        tzset();
    }
    ~DaylightSavingZone() {
        if (saved_.has_value()) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Not copyable, so only one object ever puts TZ back.
    DaylightSavingZone(const DaylightSavingZone&) = delete;
    DaylightSavingZone& operator=(const DaylightSavingZone&) = delete;

    // Local time now plus offset under the TZ just set. tm_isdst is positive only while
    // daylight-saving time applies.
    static bool InEffect(int64_t offset) {
        const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(offset);
        std::tm parts{};
        localtime_r(&when, &parts);
        return parts.tm_isdst > 0;
    }

private:
    std::optional<std::string> saved_;
};

// Daylight-saving time is that of the local time now: neither the clock mode nor the offset
// applies.
TEST_F(SystemValueAccessTest, DaylightSavingTimeIsReadForTheLocalTimeNow) {
    const DaylightSavingZone zone;
    constexpr int32_t kHalfYear = 182 * 86400;
    const bool now = DaylightSavingZone::InEffect(0);
    // The later checks only mean something when now and half a year on differ, so the test stops
    // if they do not.
    ASSERT_NE(now, DaylightSavingZone::InEffect(kHalfYear)) << "half a year on changes it";
    EXPECT_EQ(Read(76), now ? 1 : 0);
    Write(75, 1);
    Write(83, kHalfYear);
    EXPECT_EQ(Read(76), now ? 1 : 0);
}

TEST_F(SystemValueAccessTest, TheMouseMovesInScreenPixelsAndTheNextSampleSeesNoMotion) {
    platform::ScriptedInputDevice device;
    ctx().inputDevice = &device;
    InputState& input = ctx().input;
    input.mouseX = 10;
    input.mouseY = 30;
    // 50 at window scale 2 moves the device to x 100, while y stays 30 × 2 = 60. The previous
    // position is set as well, so the next sample finds no motion.
    Write(71, 50);
    EXPECT_EQ(device.mouseMovedTo, (platform::ScreenPoint{100, 60}));
    EXPECT_EQ(input.mouseX, 50);
    EXPECT_EQ(input.previousMouseX, 50);
    Write(72, 7);
    EXPECT_EQ(device.mouseMovedTo, (platform::ScreenPoint{100, 14}));
    EXPECT_EQ(input.previousMouseY, 7);
    EXPECT_EQ(Read(71), 50);
    EXPECT_EQ(Read(72), 7);

    // Any number may be written: the doubled position wraps as the game's integers do.
    Write(71, INT_MAX);
    Write(72, INT_MIN);
    // INT_MAX × 2 wraps to −2 and INT_MIN × 2 to 0. The values read back are still the unscaled
    // ones written.
    EXPECT_EQ(device.mouseMovedTo, (platform::ScreenPoint{-2, 0}));
    EXPECT_EQ(Read(71), INT_MAX);
    EXPECT_EQ(Read(72), INT_MIN);
}

// The map scroll position: the camera in quarter pixels, tile size 32.
struct ScrollCase {
    const char* what;
    int32_t tiles;
    bool loops;
    bool vertical;
    int32_t written;
    int32_t camera;   // quarter pixels after the write
    int32_t readBack; // pixels
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.what;
}

class MapScrollTest : public SystemValueAccessTest,
                      public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(MapScrollTest, AWriteIsClampedToTheMapAndAReadFoldsIntoIt) {
    const ScrollCase& c = GetParam();
    GameMap& map = ctx().gameMap;
    // The other axis is fixed at 20 by 15 tiles, so only the tested one varies. 104 is the
    // horizontal value and 105 the vertical one.
    map.data.header.width = c.vertical ? 20 : c.tiles;
    map.data.header.height = c.vertical ? c.tiles : 15;
    (c.vertical ? map.LoopY : map.LoopX) = c.loops;
    const int32_t n = c.vertical ? 105 : 104;
    Write(n, c.written);
    EXPECT_EQ(c.vertical ? map.CameraY : map.CameraX, c.camera) << c.what;
    EXPECT_EQ(Read(n), c.readBack) << c.what;
}

// Dividing the camera's quarter pixels by 4 gives the pixels read: 1280 is 320 and −1276 is −319.
// Looping far down lands at 1604, which is 401 pixels, past the 640-pixel map's last screen, so it
// reads 401 − 640 = −239.
INSTANTIATE_TEST_SUITE_P(
    Table, MapScrollTest,
    ::testing::Values(ScrollCase{"30 wide", 30, false, false, 1000, 1280, 320},
                      ScrollCase{"15 wide: no room to scroll", 15, false, false, 1000, 0, 0},
                      ScrollCase{"below 0", 30, false, false, -5, 0, 0},
                      ScrollCase{"looping, far left", 30, true, false, -1000, -1276, -319},
                      ScrollCase{"looping, far right", 30, true, false, 5000, 2560, 640},
                      ScrollCase{"20 high", 20, false, true, 1000, 644, 161},
                      ScrollCase{"looping, far up", 20, true, true, -1000, -964, -241},
                      ScrollCase{"looping, far down: folds back", 20, true, true, 1000, 1604,
                                 -239}));

TEST_F(SystemValueAccessTest, AScrollReadBeyondTheLastScreenFoldsBackByTheMapSize) {
    GameMap& map = ctx().gameMap;
    map.data.header.width = 30;
    map.data.header.height = 20;
    map.CameraX = 900 * 4;
    map.CameraY = 420 * 4;
    // The map is 30 × 32 = 960 pixels wide and 20 × 32 = 640 high. A camera past the last screen
    // reads as its position minus the map size. One a whole map or more away reads as the
    // remainder: 2000 gives 80.
    EXPECT_EQ(Read(104), 900 - 960);
    EXPECT_EQ(Read(105), 420 - 640);
    map.CameraX = 2000 * 4;
    EXPECT_EQ(Read(104), 2000 % 960);

    // No map loaded: the position as it is.
    map.data.header.width = 0;
    // With width 0 there is no map size to fold by, so the camera's 2000 pixels read as they
    // stand.
    EXPECT_EQ(Read(104), 2000);
}

TEST_F(SystemValueAccessTest, OnlyTheRunningGamesStoreScrollsTheMap) {
    ctx().gameMap.data.header.width = 30;
    ActiveGameState saved;
    VariableStore record;
    ConstructVariableStore(record, &saved);
    SetVariable(record, kSystemValue + 104, 100);
    // The record's write leaves the running game's camera at 0.
    EXPECT_EQ(ctx().gameMap.CameraX, 0);
}

TEST(GraphicNameTest, LiteralBackslashesAndDoubledSlashesBecomeOneSlash) {
    // The three-byte sequence or a run of slashes, however long, becomes one slash, and so does
    // the sequence followed by a slash. Two bytes of the sequence alone stay as they are, and
    // empty stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x01\x02\x01"
         "b.png",
         "a/b.png"},
        {"a//b.png", "a/b.png"},
        {"a///b.png", "a/b.png"},
        {"a\x01\x02\x01/b.png", "a/b.png"},
        {"\x01\x02\x01\x01\x02\x01x", "/x"},
        {"\x01\x02", "\x01\x02"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [text, normalised] : cases) {
        EXPECT_EQ(NormaliseGraphicName(text), normalised);
    }
}

TEST_F(SystemValueAccessTest, TheGraphicTextsSetThePlayersAndTheMembersGraphics) {
    // The name is normalised before it is stored, so the read returns the normalised form rather
    // than the text written.
    WriteText(10, "Chara\x01\x02\x01hero.png");
    EXPECT_EQ(ctx().player.graphicFile, "Chara/hero.png");
    EXPECT_EQ(ReadText(10), "Chara/hero.png");
    WriteText(13, "a//b.png");
    EXPECT_EQ(ctx().player.partyMembers[2].graphicFile, "a/b.png");
    EXPECT_EQ(ReadText(13), "a/b.png");
    // A graphic text with nothing set reads empty.
    EXPECT_EQ(ReadText(15), "");
}

TEST_F(SystemValueAccessTest, TheTextsOfTheRunningGameAreReadAndOnlySomeTakeAWrite) {
    Context& context = ctx();
    context.messages.LastMessageText = "hello";
    context.messages.ChoiceTexts[0] = "yes";
    context.messages.ChoiceTexts[9] = "tenth";
    context.appState.ErrorText = "broken\ndetail\nplace";
    context.shell.DataFolder = "Data/";
    EXPECT_EQ(ReadText(25), "hello");
    EXPECT_EQ(ReadText(40), "yes");
    EXPECT_EQ(ReadText(49), "tenth");
    // The error text reads back whole, line breaks included.
    EXPECT_EQ(ReadText(54), "broken\ndetail\nplace");
    EXPECT_EQ(ReadText(52), "Data/");
    EXPECT_EQ(ReadText(55), "") << "no event runs";
    EXPECT_EQ(ReadText(1), GetKeyConfigName(0, true));
    EXPECT_EQ(ReadText(2), GetKeyConfigName(1, true));
    EXPECT_EQ(ReadText(6), GetKeyConfigName(2, false));
    EXPECT_EQ(ReadText(99), "");

    // 20 and 21 take writes: 20 is checked through the proxy setting and 21 by its read.
    WriteText(20, "proxy.example");
    WriteText(21, "8080");
    EXPECT_EQ(context.gameIni.Proxy, "proxy.example");
    EXPECT_EQ(ReadText(21), "8080");
    // 25 and 52 ignore writes, so the last message and the data folder stay as they were.
    WriteText(25, "changed");
    WriteText(52, "Other/");
    EXPECT_EQ(ReadText(25), "hello");
    EXPECT_EQ(context.shell.DataFolder, "Data/");
}

TEST_F(SystemValueAccessTest, TheJoypadTextsNameItsInstanceAndKind) {
    platform::ScriptedInputDevice device;
    ctx().inputDevice = &device;
    EXPECT_EQ(ReadText(70), "") << "no pad";
    EXPECT_EQ(ReadText(71), "");

    device.padIdentity = {true, "Pad \xE3\x81\x82", 5};
    EXPECT_EQ(ReadText(70), "Pad \xE3\x81\x82");
    EXPECT_EQ(ReadText(71), "PS_DUAL_SENSE");
    const std::pair<int32_t, std::string> kinds[] = {
        {0, "UNKNOWN"}, {1, "XBOX_360"}, {9, "SWITCH_HORI_PAD"}, {12, "?????"}, {-1, "?????"}};
    for (const auto& [type, text] : kinds) {
        device.padIdentity.type = type;
        EXPECT_EQ(ReadText(71), text) << type;
    }
}

} // namespace

namespace {

TEST(TextEntryResultValueTest, ReadsTheRunningEntrysResultAndTakesNoWrite) {
    ResetContext();
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    // Before any text entry the result reads 0.
    EXPECT_EQ(GetVariable(ctx().variableStore, kSystemValue + 39), 0);
    for (int32_t result : {1, 0, -1}) {
        ctx().interpreter.TextEntryResult = result;
        EXPECT_EQ(GetVariable(ctx().variableStore, kSystemValue + 39), result);
    }
    SetVariable(ctx().variableStore, kSystemValue + 39, 5);
    // The write of 5 leaves the last result, -1, in place.
    EXPECT_EQ(ctx().interpreter.TextEntryResult, -1);
    ResetContext();
}

} // namespace

namespace {

// Window size (137) and screen mode (138) on a 640 x 480 game, through a recording frame; the
// game hides the mouse cursor, so each change of mode shows whether it set the cursor again.
class WindowValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        ctx().shell.ScreenWidth = 640;
        ctx().shell.ScreenHeight = 480;
        // Both pointers target fixture members and are cleared in TearDown before those members
        // are destroyed.
        ctx().windowFrame = &frame;
        ctx().inputDevice = &device;
        ctx().activeGameState.Input.MouseCursorShown = 0;
    }
    void TearDown() override {
        ctx().windowFrame = nullptr;
        ctx().inputDevice = nullptr;
        ResetContext();
    }

    static int32_t Read(int32_t n) { return GetVariable(ctx().variableStore, kSystemValue + n); }
    static void Write(int32_t n, int32_t value) {
        SetVariable(ctx().variableStore, kSystemValue + n, value);
    }

    RecordingWindowFrame frame;
    platform::ScriptedInputDevice device;
};

TEST_F(WindowValueTest, TheWindowSizeReadsTheScaleInPercentTruncatedAfterAHairMore) {
    // 1.2379 reads 123, so the hair more is too small to round 0.79 up. Yet 1.9995 reaches 200.
    const std::pair<double, int32_t> cases[] = {
        {1.0, 100},
        {1.5, 150},
        {0.25, 25},
        {2.11, 211},
        // 0.29 × 100 lies just below 29 in binary; the hair more keeps it at 29.
        {0.29, 29},
        {1.9995, 200},
        {1.2379, 123}};
    for (const auto& [scale, percent] : cases) {
        frame.scale = scale;
        EXPECT_EQ(Read(137), percent) << scale;
    }
}

// The desktop's full-screen client area is 1920 x 1017: at most 1920 × 100 ÷ 640 = 300 percent
// wide and 101700 ÷ 480 = 211 high.
TEST_F(WindowValueTest, WritingTheWindowSizeRestoresAndScalesWithinTheDesktop) {
    struct Case {
        platform::PixelSize area;
        int32_t written;
        const char* calls;
        int32_t readBack;
    };
    // Each write restores the maximised window, then scales in two steps: first one hundredth
    // above the target, then to it. Written percents clamp to at least 25 and at most the desktop
    // bound, 211 here, so 10 and -400 both give 25.
    const Case cases[] = {
        {{1920, 1017}, 150, "restore; style 7; scale 1.51; style 7; scale 1.5; ", 150},
        {{1920, 1017}, 10, "restore; style 7; scale 0.26; style 7; scale 0.25; ", 25},
        {{1920, 1017}, -400, "restore; style 7; scale 0.26; style 7; scale 0.25; ", 25},
        {{1920, 1017}, 1000, "restore; style 7; scale 2.12; style 7; scale 2.11; ", 211},
        // 1000 × 100 ÷ 640 = 156: here the width bounds it.
        {{1000, 2000}, 400, "restore; style 7; scale 1.57; style 7; scale 1.56; ", 156},
    };
    for (const Case& c : cases) {
        frame.area = c.area;
        frame.maximized = true;
        frame.calls.str("");
        Write(137, c.written);
        EXPECT_EQ(frame.calls.str(), c.calls) << c.written;
        EXPECT_FALSE(frame.maximized);
        EXPECT_EQ(Read(137), c.readBack) << c.written;
    }
}

TEST_F(WindowValueTest, TheScreenModeReadsFullScreenThenMaximisedThenWindow) {
    struct Case {
        int modeFlag;
        bool maximized;
        int32_t mode;
    };
    // Flag 1 is a window, reading 1 when maximised and 0 otherwise. Flag 0 is full screen whatever
    // the frame reports.
    const Case cases[] = {{0, false, 2},
                          {0, true, 2},
                          {1, true, 1},
                          {1, false, 0},
                          // Full screen with its own sizing is full screen too.
                          {-1, false, 2}};
    for (const Case& c : cases) {
        ctx().gameIni.WindowModeFlag = c.modeFlag;
        frame.maximized = c.maximized;
        EXPECT_EQ(Read(138), c.mode) << c.modeFlag << " " << c.maximized;
    }
}

struct ScreenModeCase {
    const char* what;
    int modeFlag;
    bool maximized;
    double scale;
    int top;
    int32_t written;
    const char* calls;
    int modeFlagAfter;
    int32_t readBack;
};

void PrintTo(const ScreenModeCase& c, std::ostream* out) {
    *out << c.what;
}

class ScreenModeWriteTest : public WindowValueTest,
                            public ::testing::WithParamInterface<ScreenModeCase> {};

TEST_P(ScreenModeWriteTest, AsksTheWindowForTheModeAndSetsTheCursorAgain) {
    const ScreenModeCase& c = GetParam();
    ctx().gameIni.WindowModeFlag = c.modeFlag;
    frame.maximized = c.maximized;
    frame.scale = c.scale;
    // Only the top varies and x stays 100, so a move call shows just the top being brought to 0.
    frame.position = {100, c.top};
    Write(138, c.written);
    EXPECT_EQ(frame.calls.str(), c.calls);
    EXPECT_EQ(ctx().gameIni.WindowModeFlag, c.modeFlagAfter);
    EXPECT_EQ(Read(138), c.readBack);
    // A non-empty call list marks a change of mode. After one, the device's cursor must be hidden
    // to match MouseCursorShown 0.
    const bool changed = *c.calls != '\0';
    EXPECT_EQ(device.cursorShown, !changed) << "the hidden cursor is hidden again on a change";
}

// Window mode takes scale 1 when coming from full screen (flag 0), from a maximised window or from
// a scale of 0.01 or less. It keeps the scale from a plain window or from flag -1. Writing 3 or -1
// calls nothing and leaves the flag.
INSTANTIATE_TEST_SUITE_P(
    Transitions, ScreenModeWriteTest,
    ::testing::Values(
        ScreenModeCase{
            "window from full screen: scale 1, top brought into view", 0, false, 2.0, -20, 0,
            "window mode; restore; style 7; scale 1.01; style 7; scale 1; move 100,0; ", 1, 0},
        ScreenModeCase{"window from a window keeps its scale", 1, false, 2.0, 50, 0,
                       "window mode; restore; style 7; scale 2.01; style 7; scale 2; ", 1, 0},
        ScreenModeCase{"window from maximised: scale 1", 1, true, 2.0, 50, 0,
                       "window mode; restore; style 7; scale 1.01; style 7; scale 1; ", 1, 0},
        ScreenModeCase{"window from a scale of 0.01 or less: scale 1", 1, false, 0.01, 50, 0,
                       "window mode; restore; style 7; scale 1.01; style 7; scale 1; ", 1, 0},
        ScreenModeCase{"window from full screen with its own sizing keeps the scale", -1, false,
                       1.5, 50, 0,
                       "window mode; restore; style 7; scale 1.51; style 7; scale 1.5; ", 1, 0},
        ScreenModeCase{"maximised from full screen", 0, false, 2.0, 50, 1,
                       "window mode; style 2; maximize; ", 1, 1},
        ScreenModeCase{"maximised from a window", 1, false, 2.0, 50, 1,
                       "window mode; style 2; maximize; ", 1, 1},
        ScreenModeCase{"full screen from a window", 1, false, 2.0, 50, 2, "full screen; ", 0, 2},
        ScreenModeCase{"full screen from maximised", 1, true, 2.0, 50, 2, "full screen; ", 0, 2},
        ScreenModeCase{"3 changes nothing", 1, true, 2.0, 50, 3, "", 1, 1},
        ScreenModeCase{"-1 changes nothing", 0, false, 2.0, 50, -1, "", 0, 2}));

} // namespace
