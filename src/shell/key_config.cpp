/*
 * Keeps three key-configuration slots each for keyboard and joypad in an ActiveGameStateInput, and
 * reports which configured key or button is down in the current input sample. Keyboard slots store
 * codes 100..355 as given, while pad slots store a pad bit that is turned back into a code
 * 301..315 on reading. Setters validate the code, report bad values only during test play, and
 * swap values between slots so one value never sits in two slots. The pressed-key queries read
 * shellState().input and use the caller's last value to suppress keys or buttons already reported.
 */
#include "shell/key_config.h"

#include "catalog/catalog.h"
#include "shell/error_reporter.h"
#include "shell/key_names.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <array>

namespace {

constexpr int32_t kFirstKeyboardCode = 100;
constexpr int32_t kLastKeyboardCode = 355;
constexpr int32_t kFirstPadCode = 301;
// Codes up to 320 are accepted; only 301..315 read back.
constexpr int32_t kLastSetPadCode = 320;
constexpr int32_t kLastReadPadCode = 315;
constexpr int32_t kSlotCount = 3;

// Keys the scan never reports: Backspace, Enter, the Shifts, Space, Caps Lock and Kana.
constexpr std::array<int32_t, 7> kUnscannedKeys = {14, 28, 42, 54, 57, 58, 112};
// Key-table indices the scan walks; the codes it returns are index + 100, so 102..246.
constexpr int32_t kFirstScannedKey = 2;
constexpr int32_t kLastScannedKey = 146;

// Indexed by pad code minus 301, one name for each readable code 301..315.
constexpr const char16_t* kPadButtonNames[] = {
    u"ボタン1",  u"ボタン2",  u"ボタン3",  u"ボタン4",  u"ボタン5",
    u"ボタン6",  u"ボタン7",  u"ボタン8",  u"ボタン9",  u"ボタン10",
    u"ボタン11", u"ボタン12", u"ボタン13", u"ボタン14", u"ボタン15",
};

ActiveGameStateInput& Live() {
    return activeGameStateInput();
}

bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < kSlotCount;
}

// Button n is the button-1 bit shifted n - 1 places left.
uint32_t PadBitOfButton(int32_t button) {
    return platform::PadBitButton1 << (button - 1);
}

// 301..317 are buttons 1..17; 318 and 319 repeat 307 and 310; 320 is button 19.
int32_t PadBitOfSetCode(int32_t code) {
    switch (code) {
    case 318:
        return static_cast<int32_t>(PadBitOfButton(7));
    case 319:
        return static_cast<int32_t>(PadBitOfButton(10));
    case 320:
        return static_cast<int32_t>(PadBitOfButton(19));
    default:
        return static_cast<int32_t>(PadBitOfButton(code - 300));
    }
}

// The pad code 301..315 of a single pad bit, else 0.
int32_t PadCodeOfBit(int32_t bit) {
    // Only an exact single-bit match counts: two bits together, or the bits of buttons 16, 17 and
    // 19, give 0, and the bits set by codes 318 and 319 read back as 307 and 310.
    for (int32_t code = kFirstPadCode; code <= kLastReadPadCode; ++code) {
        if (static_cast<uint32_t>(bit) == PadBitOfButton(code - 300)) {
            return code;
        }
    }
    return 0;
}

void ReportOutOfRange(const char16_t* message) {
    // Outside test play an out-of-range value is dropped without any report.
    if (shellState().shell.TestPlayMode) {
        ReportError(true, GetCatalogText(message), "", "");
    }
}

// Another slot holding the value gets the slot's old value, then the slot gets the value.
void SetSwapping(std::array<int32_t, 3>& slots, int32_t slot, int32_t value) {
    const size_t target = static_cast<size_t>(slot);
    // Only the first other match is swapped; e.g. slots {110, 120, 130} with slot 0 set to 130
    // become {130, 120, 110}.
    for (size_t other = 0; other < slots.size(); ++other) {
        if (other != target && slots[other] == value) {
            slots[other] = slots[target];
            break;
        }
    }
    slots[target] = value;
}

bool IsConfigKeyDown(const std::array<uint8_t, 256>& table, int32_t keyCode) {
    // Only the value 1 counts as down.
    return table[static_cast<size_t>(keyCode)] == 1;
}

bool Unscanned(int32_t keyCode) {
    for (int32_t key : kUnscannedKeys) {
        if (key == keyCode) {
            return true;
        }
    }
    return false;
}

} // namespace

void SetKeyConfig(int32_t code, int32_t slot, bool keyboard, ActiveGameStateInput* state) {
    // A null state means the live game state.
    ActiveGameStateInput& target = state != nullptr ? *state : Live();
    if (keyboard) {
        if (code < kFirstKeyboardCode || code > kLastKeyboardCode) {
            ReportOutOfRange(u"ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました");
            return;
        }
        // A valid code with a slot outside 0..2 is ignored without a report.
        if (ValidSlot(slot)) {
            SetSwapping(target.KeyConfigKeyboard, slot, code);
        }
        return;
    }
    if (code < kFirstPadCode || code > kLastSetPadCode) {
        ReportOutOfRange(u"ERROR:キー設定(パッド)で範囲外(301～314外)の値を与えました");
        return;
    }
    if (ValidSlot(slot)) {
        SetSwapping(target.KeyConfigPad, slot, PadBitOfSetCode(code));
    }
}

int32_t GetKeyConfig(int32_t slot, bool keyboard, const ActiveGameStateInput* state) {
    const ActiveGameStateInput& source = state != nullptr ? *state : Live();
    if (!ValidSlot(slot)) {
        return 0;
    }
    const size_t index = static_cast<size_t>(slot);
    return keyboard ? source.KeyConfigKeyboard[index] : PadCodeOfBit(source.KeyConfigPad[index]);
}

std::string GetKeyConfigName(int32_t slot, bool keyboard) {
    if (!ValidSlot(slot)) {
        return {};
    }
    const size_t index = static_cast<size_t>(slot);
    if (keyboard) {
        // A loaded save may hold any code: the difference wraps as the game's integers do, and
        // no code that wraps names a key.
        return GetKeyName(
            wrapping::Difference(Live().KeyConfigKeyboard[index], kFirstKeyboardCode));
    }
    const int32_t padCode = PadCodeOfBit(Live().KeyConfigPad[index]);
    if (padCode == 0) {
        return {};
    }
    // padCode is 301..315 here, so the index stays within the 15 names.
    return GetCatalogText(kPadButtonNames[static_cast<size_t>(padCode - kFirstPadCode)]);
}

int32_t GetPressedKeyCode(bool remember, bool newOnly, int32_t& last, int32_t code) {
    const InputState& input = shellState().input;
    if (remember) {
        last = 0;
    }
    if (code >= kFirstKeyboardCode && code <= kLastKeyboardCode) {
        // A code of 100..355 asks about that one key: 130 checks table index 30 and returns 130
        // when it is down, else 0.
        return IsConfigKeyDown(input.keyTable, code - kFirstKeyboardCode) ? code : 0;
    }
    for (int32_t key = kFirstScannedKey; key <= kLastScannedKey; ++key) {
        if (Unscanned(key) || !IsConfigKeyDown(input.keyTable, key)) {
            continue;
        }
        // With remember or newOnly, a key also down in the previous sample or equal to last is
        // passed over, so only a key newly pressed this sample is returned.
        if ((remember || newOnly) &&
            (key == last || IsConfigKeyDown(input.previousKeyTable, key))) {
            continue;
        }
        if (remember) {
            // last keeps the key-table index, not the returned code.
            last = key;
        } else if (newOnly) {
            last = 0;
        }
        return key + kFirstKeyboardCode;
    }
    last = 0;
    return 0;
}

int32_t GetPressedPadCode(bool remember, bool newOnly, int32_t& last, int32_t code) {
    const uint32_t bits = shellState().input.padBits;
    // Without remember or newOnly, last is cleared first, so the comparison with last below cannot
    // block a button.
    if (!remember && !newOnly) {
        last = 0;
    }
    int32_t found = 0;
    // Codes 300..320 ask about one button; 300 and 316..320 always give 0 because those buttons
    // are never read.
    if (code >= 300 && code <= kLastSetPadCode) {
        if (code >= kFirstPadCode && code <= kLastReadPadCode &&
            (bits & PadBitOfButton(code - 300)) != 0) {
            found = code;
        }
    } else {
        // Otherwise the lowest-numbered held button wins.
        for (int32_t padCode = kFirstPadCode; padCode <= kLastReadPadCode; ++padCode) {
            if ((bits & PadBitOfButton(padCode - 300)) != 0) {
                found = padCode;
                break;
            }
        }
    }
    if (found == 0) {
        // Nothing held clears last, so a remembered button is reported again on its next press.
        last = 0;
        return 0;
    }
    // A remembered button still held gives 0 until it is released or a lower-numbered button is
    // found first.
    if (found == last) {
        return 0;
    }
    last = remember ? found : 0;
    return found;
}
