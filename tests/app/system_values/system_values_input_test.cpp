// The system values of the input and character settings: each is kept in the running game's
// state, where the input sampling, the characters and the save read it.

#include "app/context.h"
#include "platform/input/scripted_input_device.h"
#include "variables/variable_store.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr VariableId kInputSystemValue = 9000000;

class SystemValuesInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    }
    void TearDown() override {
        ctx().inputDevice = nullptr;
        ResetContext();
    }

    static VariableStore& Live() { return ctx().variableStore; }
    static int32_t Read(int32_t n) { return GetVariable(Live(), kInputSystemValue + n); }
    static void Write(int32_t n, int32_t value) {
        SetVariable(Live(), kInputSystemValue + n, value);
    }
};

TEST_F(SystemValuesInputTest, WritesAreLimitedAndReachTheirFieldOfTheState) {
    using Field = std::function<int32_t(const ActiveGameState&)>;
    struct Case {
        int32_t n;
        int32_t written;
        int32_t stored;
        Field field;
    };
    const Field delay = [](const ActiveGameState& s) { return s.Input.KeyRepeatDelay; };
    const Field interval = [](const ActiveGameState& s) { return s.Input.KeyRepeatInterval; };
    const Field spacing = [](const ActiveGameState& s) { return s.party.FollowInterval; };
    const Field percentX = [](const ActiveGameState& s) { return s.party.DiagonalPercent[0]; };
    const Field percentY = [](const ActiveGameState& s) { return s.party.DiagonalPercent[1]; };
    const Field offsetX = [](const ActiveGameState& s) { return s.view.ScreenOffsetX; };
    const Field offsetY = [](const ActiveGameState& s) { return s.view.ScreenOffsetY; };
    const Field hat = [](const ActiveGameState& s) { return s.Input.HatSwitch; };
    const Field stick = [](const ActiveGameState& s) { return s.Input.StickSwitch; };
    const Field trigger = [](const ActiveGameState& s) { return s.Input.TriggerSwitch; };
    const Case cases[] = {
        {15, 0, 1, delay},
        {15, 7, 7, delay},
        {16, -3, 1, interval},
        {16, 1, 1, interval},
        {37, 70000, 4464, spacing},
        {37, 65535, -1, spacing},
        {37, 3, 3, spacing},
        {129, 250, 250, percentX},
        {129, 10001, 10000, percentX},
        {130, -5, 0, percentY},
        {130, 10000, 10000, percentY},
        {131, 100000, 99999, offsetX},
        {131, -99999, -99999, offsetX},
        {132, -100000, -99999, offsetY},
        {132, 40, 40, offsetY},
        {134, 5, 1, hat},
        {134, 0, 0, hat},
        {135, -2, 0, stick},
        {135, 1, 1, stick},
        {146, 7, 1, trigger},
        {146, -1, 0, trigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " <- " << c.written);
        Write(c.n, c.written);
        EXPECT_EQ(c.field(ctx().activeGameState), c.stored);
        EXPECT_EQ(Read(c.n), c.stored);
    }
}

// Keyboard codes of decide, cancel and sub (52 to 54) and pad buttons (55 to 57, read as codes).
TEST_F(SystemValuesInputTest, TheKeyConfigurationSwapsAndRefusesCodesOutOfRange) {
    const ActiveGameStateInput& input = ctx().activeGameState.Input;
    EXPECT_EQ(Read(52), 144);
    EXPECT_EQ(Read(55), 301);
    EXPECT_EQ(Read(57), 303);

    // Cancel takes decide's code: decide gets cancel's old one.
    Write(53, 144);
    EXPECT_EQ(input.KeyConfigKeyboard, (std::array<int32_t, 3>{145, 144, 146}));
    EXPECT_EQ(Read(52), 145);
    EXPECT_EQ(Read(53), 144);
    for (const int32_t refused : {0, 99, 356}) {
        Write(54, refused);
        Write(52, refused);
    }
    EXPECT_EQ(input.KeyConfigKeyboard, (std::array<int32_t, 3>{145, 144, 146}));

    Write(56, 318); // as 307
    EXPECT_EQ(input.KeyConfigPad[1], 0x400);
    EXPECT_EQ(Read(56), 307);
    Write(57, 301); // decide's button: decide gets sub's old one
    EXPECT_EQ(input.KeyConfigPad, (std::array<int32_t, 3>{0x40, 0x400, 0x10}));
    Write(55, 320); // a button that reads back as no code
    EXPECT_EQ(input.KeyConfigPad[0], 0x400000);
    EXPECT_EQ(Read(55), 0);
    Write(55, 321);
    EXPECT_EQ(input.KeyConfigPad[0], 0x400000);
}

// The sampling takes the new decide key at once.
TEST_F(SystemValuesInputTest, TheInputSamplingObeysAKeyWrittenThroughTheSystemValue) {
    platform::ScriptedInputDevice device;
    ctx().inputDevice = &device;
    ResetInputPermissions();
    Write(52, 150);
    device.SetKey(50, true);
    UpdateInput();
    EXPECT_EQ(ctx().input.decideHeld, 1);
    device.SetKey(50, false);
    device.SetKey(44, true);
    UpdateInput();
    EXPECT_EQ(ctx().input.decideHeld, 0);
}

// A store bound to another state (a save record's) reads and writes that state's values, but the
// trigger switch and the player's position are the running game's.
TEST_F(SystemValuesInputTest, BoundValuesFollowTheStoreAndLiveOnesTheRunningGame) {
    ActiveGameState other;
    VariableStore record;
    ConstructVariableStore(record, &other);
    SetVariable(record, kInputSystemValue + 15, 30);
    SetVariable(record, kInputSystemValue + 54, 150);
    SetVariable(record, kInputSystemValue + 146, 0);
    EXPECT_EQ(other.Input.KeyRepeatDelay, 30);
    EXPECT_EQ(other.Input.KeyConfigKeyboard[2], 150);
    EXPECT_EQ(ctx().activeGameState.Input.KeyRepeatDelay, 16);
    EXPECT_EQ(ctx().activeGameState.Input.KeyConfigKeyboard[2], 146);
    EXPECT_EQ(ctx().activeGameState.Input.TriggerSwitch, 0);
    EXPECT_EQ(other.Input.TriggerSwitch, 1);

    ctx().activeGameState.Input.TriggerSwitch = 1;
    other.Input.TriggerSwitch = 0;
    EXPECT_EQ(GetVariable(record, kInputSystemValue + 146), 1);
    ctx().player.cellX = 1;
    EXPECT_EQ(GetVariable(record, kInputSystemValue + 35), 1);
}

// The player stands between cells while its position, less its pixel offset, is off its cell.
TEST_F(SystemValuesInputTest, ThePlayerBetweenCellsIsReadFromItsPositionAndRecorded) {
    ctx().shell.TileSize = 32;
    Game_Player& player = ctx().player;
    struct Case {
        int32_t cellX, cellY, offsetX, preciseX, preciseY;
        int32_t between;
    };
    const Case cases[] = {
        {3, 2, 0, 192, 128, 0}, // on the cell: 3 x 32 x 2
        {3, 2, 0, 190, 128, 1}, // sliding in x
        {3, 2, 0, 192, 130, 1}, // sliding in y
        {3, 2, 5, 212, 128, 0}, // a pixel offset of 5 counts 20 quarter pixels
        {3, 2, 5, 192, 128, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preciseX << ", " << c.preciseY << " +" << c.offsetX);
        player.cellX = c.cellX;
        player.cellY = c.cellY;
        player.offsetX = c.offsetX;
        player.preciseX = c.preciseX;
        player.preciseY = c.preciseY;
        player.moving = static_cast<uint8_t>(1 - c.between);
        EXPECT_EQ(Read(35), c.between);
        EXPECT_EQ(player.moving, c.between) << "the flag takes the result";
        Write(35, 1 - c.between);
        EXPECT_EQ(Read(35), c.between) << "read only";
    }
}

} // namespace
