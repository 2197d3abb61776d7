/*
 * Tests the key and pad button settings kept in the shared input state: three slots read and set
 * by index, with keyboard codes taken as 100 plus a key number and pad codes stored as single
 * bits. They also cover out-of-range codes reported through the error wait, key names in two
 * languages, and the scans that find a pressed key or pad button. Each test starts from a reset
 * context with the error wait hooked so that any report is counted and confirmed at once. Naming
 * depends on the global UiLanguage, which the fixture sets and restores.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/temp_folder.h"
#include "shell/error_reporter.h"
#include "shell/key_config.h"
#include "shell/key_names.h"

#include <gtest/gtest.h>

namespace {

class KeyConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().appState.GameState = 1;
        // Every report is confirmed at its first poll.
        SetErrorWaitHooks({.updateInput =
                               [this] {
                                   // reports counts each poll of the error wait; since every
                                   // report is confirmed at its first poll, this is the number of
                                   // reports.
                                   ++reports;
                                   ctx().input.decideNew = 1;
                               },
                           .handleHotkeys = [] {}});
        // 1 selects the English names and 0 the Japanese ones, as the naming tests show.
        UiLanguage = 1;
    }
    void TearDown() override {
        // The hook's lambda captures this, so it must be removed before the fixture is destroyed,
        // or a later report would reach a dead object.
        SetErrorWaitHooks({});
        UiLanguage = 1;
        ResetContext();
    }

    // The live state is what SetKeyConfig and GetKeyConfig use when no state is passed to them.
    ActiveGameStateInput& Live() { return ctx().activeGameState.Input; }

    TempFolder folder;
    int reports = 0;
};

// Keyboard slots hold 100 plus a key number, so 144 is key 44, named Z. Pad slots read back as
// codes 301 to 303. A slot outside 0 to 2 reads as 0.
TEST_F(KeyConfigTest, DefaultsAreZXCAndPadButtonsOneToThree) {
    EXPECT_EQ(GetKeyConfig(0, true), 144);
    EXPECT_EQ(GetKeyConfig(1, true), 145);
    EXPECT_EQ(GetKeyConfig(2, true), 146);
    EXPECT_EQ(GetKeyConfig(0, false), 301);
    EXPECT_EQ(GetKeyConfig(1, false), 302);
    EXPECT_EQ(GetKeyConfig(2, false), 303);
    EXPECT_EQ(GetKeyConfig(3, true), 0);
    EXPECT_EQ(GetKeyConfig(-1, false), 0);
}

// Setting a slot to a code that another slot holds gives that slot the old code. Here slot 0's 144
// moves to slot 1.
TEST_F(KeyConfigTest, SettingAValueAnotherSlotHoldsSwapsThem) {
    SetKeyConfig(145, 0, true); // decide takes cancel's X
    EXPECT_EQ(Live().KeyConfigKeyboard, (std::array<int32_t, 3>{145, 144, 146}));

    SetKeyConfig(145, 0, true); // its own key: nothing changes
    EXPECT_EQ(Live().KeyConfigKeyboard, (std::array<int32_t, 3>{145, 144, 146}));

    SetKeyConfig(157, 2, true); // a free key
    EXPECT_EQ(Live().KeyConfigKeyboard, (std::array<int32_t, 3>{145, 144, 157}));

    // Pad slots are compared and swapped as stored bits: 303 is 0x40 and moves into slot 0, and
    // slot 0's old 0x10 moves to slot 2.
    SetKeyConfig(303, 0, false); // decide takes sub's pad button 3
    EXPECT_EQ(Live().KeyConfigPad, (std::array<int32_t, 3>{0x40, 0x20, 0x10}));
}

TEST_F(KeyConfigTest, PadCodesAreStoredAsPadBits) {
    struct Case {
        int32_t code;
        int32_t bit;
        int32_t readBack;
    };
    // Codes 301 to 317 become 0x10 shifted left by code minus 301: for 307 that is 0x10 << 6,
    // which is 0x400. Reading a bit back gives a code only up to 315. 318 and 319 store the bits
    // of 307 and 310 and read back as those codes, and 320 stores 0x400000.
    const Case cases[] = {
        {301, 0x10, 301},   {302, 0x20, 302},    {307, 0x400, 307},  {311, 0x4000, 311},
        {312, 0x8000, 312}, {315, 0x40000, 315}, {316, 0x80000, 0},  {317, 0x100000, 0},
        {318, 0x400, 307},  {319, 0x2000, 310},  {320, 0x400000, 0},
    };
    for (const Case& c : cases) {
        ActiveGameStateInput state;
        // Passing a state pointer writes to that state and not to the live one.
        SetKeyConfig(c.code, 1, false, &state);
        EXPECT_EQ(state.KeyConfigPad[1], c.bit) << c.code;
        EXPECT_EQ(GetKeyConfig(1, false, &state), c.readBack) << c.code;
    }
    // The live state is left alone when another is given.
    EXPECT_EQ(Live().KeyConfigPad[1], 0x20);
}

// Each bad code is reported once in test play, and ErrorText holds only the latest message.
TEST_F(KeyConfigTest, OutOfRangeCodesChangeNothingAndAreReportedInTestPlayOnly) {
    ctx().shell.TestPlayMode = true;
    for (int32_t code : {0, 99, 356}) {
        SetKeyConfig(code, 0, true);
    }
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(ctx().appState.ErrorText,
              "ERROR: A value out of range (outside 100~355) was given to the key setting "
              "(keyboard)\n\n");
    for (int32_t code : {300, 321, 0}) {
        SetKeyConfig(code, 0, false);
    }
    EXPECT_EQ(reports, 6);
    EXPECT_EQ(
        ctx().appState.ErrorText,
        "ERROR: A value out of range (outside 301~314) was given to the key setting (pad)\n\n");
    // The rejected codes leave every slot at its default.
    EXPECT_EQ(Live().KeyConfigKeyboard, (std::array<int32_t, 3>{144, 145, 146}));
    EXPECT_EQ(Live().KeyConfigPad, (std::array<int32_t, 3>{0x10, 0x20, 0x40}));

    // Outside test play the same codes are still rejected, but there is no report and no text.
    ctx().shell.TestPlayMode = false;
    ctx().appState.ErrorText.clear();
    SetKeyConfig(356, 0, true);
    SetKeyConfig(321, 0, false);
    EXPECT_EQ(reports, 6);
    EXPECT_EQ(ctx().appState.ErrorText, "");
}

TEST_F(KeyConfigTest, KeyNamesInBothLanguages) {
    struct Case {
        int32_t keyCode;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {1, "ESC", "ESC"},
        {11, "0", "0"},
        {28, "Enter", "Enter"},
        {29, "Left Ctrl", "左Ctrl"},
        {42, "Left Shift", "左Shift"},
        {54, "Right Shift", "右Shift"},
        {56, "Left Alt", "左Alt"},
        {43, "\\", "\\"},
        {125, "\\", "\\"},
        {144, "^", "^"},
        {146, ":", ":"},
        {156, "Num Enter", "Num Enter"},
        {157, "Right Ctrl", "右Ctrl"},
        {184, "Right Alt", "右Alt"},
        // In English the arrows keep their own signs: the later catalog row wins.
        {200, "↑", "↑"},
        {203, "←", "←"},
        {205, "→", "→"},
        {208, "↓", "↓"},
        {211, "DEL", "DEL"},
        {13, "???", "???"},
        {210, "???", "???"},
        {0, "???", "???"},
        {255, "???", "???"},
    };
    // The language is a global read at each call, so it is set before every lookup.
    for (const Case& c : cases) {
        UiLanguage = 1;
        EXPECT_EQ(GetKeyName(c.keyCode), c.english) << c.keyCode;
        UiLanguage = 0;
        EXPECT_EQ(GetKeyName(c.keyCode), c.japanese) << c.keyCode;
    }
}

// A keyboard slot is named by its key. A pad slot is named by its button number, "Button N" in
// English and "ボタンN" in Japanese. A slot index out of range gives an empty name.
TEST_F(KeyConfigTest, ConfiguredNamesOfKeysAndPadButtons) {
    SetKeyConfig(142, 1, true);  // cancel: Left Shift
    SetKeyConfig(315, 2, false); // sub: pad button 15
    UiLanguage = 1;
    EXPECT_EQ(GetKeyConfigName(0, true), "Z");
    EXPECT_EQ(GetKeyConfigName(1, true), "Left Shift");
    EXPECT_EQ(GetKeyConfigName(0, false), "Button 1");
    EXPECT_EQ(GetKeyConfigName(2, false), "Button 15");
    EXPECT_EQ(GetKeyConfigName(3, false), "");
    UiLanguage = 0;
    EXPECT_EQ(GetKeyConfigName(1, true), "左Shift");
    EXPECT_EQ(GetKeyConfigName(1, false), "ボタン2");

    SetKeyConfig(316, 0, false); // accepted, but has no name
    EXPECT_EQ(GetKeyConfigName(0, false), "");
}

// A loaded save may hold any code in any slot: only a key's code names it, and only a single
// button's bit names the button.
TEST_F(KeyConfigTest, LoadedCodesOfAnySizeNameNothing) {
    UiLanguage = 1;
    Live().KeyConfigKeyboard = {INT32_MIN, INT32_MIN + 1, 128};
    Live().KeyConfigPad = {INT32_MIN, -1, 0x10};
    EXPECT_EQ(GetKeyConfigName(0, true), "???");
    EXPECT_EQ(GetKeyConfigName(1, true), "???");
    EXPECT_EQ(GetKeyConfigName(2, true), "Enter");
    EXPECT_EQ(GetKeyConfigName(0, false), "");
    EXPECT_EQ(GetKeyConfigName(1, false), "");
    EXPECT_EQ(GetKeyConfigName(2, false), "Button 1");
    // 355 is in the keyboard range but key 255 has no name. 99 and INT32_MAX fall outside it.
    Live().KeyConfigKeyboard = {INT32_MAX, 99, 355};
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(GetKeyConfigName(slot, true), "???") << slot;
    }
}

class PressedCodeTest : public KeyConfigTest {
protected:
    // Only a table value of exactly 1 counts as down. PressedBefore marks the previous sample,
    // which decides whether a key is new.
    void Press(int keyCode) { ctx().input.keyTable[static_cast<size_t>(keyCode)] = 1; }
    void PressedBefore(int keyCode) {
        ctx().input.previousKeyTable[static_cast<size_t>(keyCode)] = 1;
    }
};

TEST_F(PressedCodeTest, AskedKeyIsReportedWhenDown) {
    int32_t last = 77;
    Press(28);
    // A nonzero asked code checks only that key: 128 is key 28, which is down.
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 128), 128);
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 129), 0);
    // An asked key is found even where the scan never looks.
    Press(200);
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 300), 300);
    EXPECT_EQ(last, 77);
    // Only exactly 1 counts as down.
    ctx().input.keyTable[30] = 2;
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 130), 0);
}

TEST_F(PressedCodeTest, ScanPassesOverExcludedKeysAndThoseBeyond146) {
    int32_t last = 0;
    // Every key pressed here is either skipped by the scan or above 146, so nothing is found.
    for (int key : {14, 28, 42, 54, 57, 58, 112, 147, 200, 208}) {
        Press(key);
    }
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 0), 0);
    Press(146);
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 0), 246);
    Press(16);
    // With keys 16 and 146 both down, the lower one is returned: 116.
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 0), 116);
}

TEST_F(PressedCodeTest, RememberTakesOnlyNewKeysAndNewOnlyDoesNotRepeatThem) {
    int32_t last = 0;
    Press(30);
    PressedBefore(30);
    Press(44);
    // With remember set, key 30 is passed over because it was also down in the previous sample.
    // Key 44 is returned and stored in last.
    EXPECT_EQ(GetPressedKeyCode(true, false, last, 0), 144); // A was down before
    EXPECT_EQ(last, 44);

    // Next sample: Z is no longer new, but last holds it as well.
    ctx().input.previousKeyTable = {};
    // With newOnly, key 44 matches last and is skipped, so 130 is returned. last is then cleared
    // to 0.
    EXPECT_EQ(GetPressedKeyCode(false, true, last, 0), 130);
    EXPECT_EQ(last, 0);

    ctx().input.keyTable = {};
    last = 44;
    Press(44);
    EXPECT_EQ(GetPressedKeyCode(false, true, last, 0), 0);
    EXPECT_EQ(last, 0);
    // Without either flag last is left alone.
    last = 44;
    EXPECT_EQ(GetPressedKeyCode(false, false, last, 0), 144);
    EXPECT_EQ(last, 44);
}

TEST_F(PressedCodeTest, PadScanFindsTheLowestButtonAndTellsRepeatsApartByLast) {
    int32_t last = 0;
    ctx().input.padBits = 0x0F | 0x40 | 0x4000; // directions, button 3 and button 11
    // Bits below 0x10 are not buttons. Among 0x40 and 0x4000 the lower bit wins, giving 303, which
    // remember stores in last.
    EXPECT_EQ(GetPressedPadCode(true, false, last, 0), 303);
    EXPECT_EQ(last, 303);
    // The same button as last is treated as a repeat: nothing is returned and last keeps 303.
    EXPECT_EQ(GetPressedPadCode(true, false, last, 0), 0);
    EXPECT_EQ(last, 303);
    // newOnly also skips 303, and clears last to 0, as the next check shows.
    EXPECT_EQ(GetPressedPadCode(false, true, last, 0), 0);

    EXPECT_EQ(GetPressedPadCode(false, false, last, 0), 303);
    EXPECT_EQ(last, 0);
    // An asked pad code is tested against its own bit: 311 is 0x4000, which is down.
    EXPECT_EQ(GetPressedPadCode(false, false, last, 311), 311);
    EXPECT_EQ(GetPressedPadCode(false, false, last, 312), 0);
    // 316 and up are never found, though they can be configured.
    ctx().input.padBits = 0x80000;
    EXPECT_EQ(GetPressedPadCode(false, false, last, 0), 0);
    EXPECT_EQ(GetPressedPadCode(false, false, last, 316), 0);

    ctx().input.padBits = 0;
    last = 303;
    // With remember set and no button down, last is cleared.
    EXPECT_EQ(GetPressedPadCode(true, false, last, 0), 0);
    EXPECT_EQ(last, 0);
}

} // namespace
