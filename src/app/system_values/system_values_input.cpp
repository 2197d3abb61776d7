/*
 * Reads and writes the input and party system values by mapping each number to a field of a game
 * state, with the key configuration going through GetKeyConfig and SetKeyConfig. StateOf picks the
 * state for a number: the live one for the trigger switch, otherwise the store's bound state.
 * Reads give up when that state is null. Writes of the key configuration fall back to the live
 * state instead. Value 35 needs no state: reading it asks the player, and writing it does nothing.
 */
#include "app/system_values/system_values_input.h"

#include "app/context.h"
#include "app/system_values/system_value_groups.h"
#include "shell/key_config.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

constexpr int32_t kRepeatDelay = 15;
constexpr int32_t kRepeatInterval = 16;
constexpr int32_t kPlayerBetweenCells = 35;
constexpr int32_t kFollowSpacing = 37;
// Keyboard decide, cancel, sub; then pad decide, cancel, sub.
constexpr int32_t kFirstKeyConfig = 52;
// Numbers 52 to 57 fall into two rows of three slots. For example, 56 gives slot (56 - 52) % 3 =
// 1, and 56 - 52 = 4 is not below 3, so it is a pad slot.
constexpr int32_t kLastKeyConfig = 57;
constexpr int32_t kKeyConfigSlots = 3;
constexpr int32_t kDiagonalPercentX = 129;
constexpr int32_t kDiagonalPercentY = 130;
constexpr int32_t kViewOffsetX = 131;
constexpr int32_t kViewOffsetY = 132;
constexpr int32_t kHatSwitch = 134;
constexpr int32_t kStickSwitch = 135;
constexpr int32_t kTriggerSwitch = 146;

constexpr int32_t kMostPercent = 10000;
constexpr int32_t kMostViewOffset = 99999;

bool IsKeyConfig(int32_t n) {
    return n >= kFirstKeyConfig && n <= kLastKeyConfig;
}

int32_t KeyConfigSlot(int32_t n) {
    return (n - kFirstKeyConfig) % kKeyConfigSlots;
}

bool IsKeyboardConfig(int32_t n) {
    // This check only makes sense after IsKeyConfig: every caller tests that first, so n is never
    // below 52 here.
    return n - kFirstKeyConfig < kKeyConfigSlots;
}

// Returns the 32-bit fields that Limited bounds on write. Follow spacing (16-bit) and the byte
// switches are handled elsewhere. Any other number gives null.
int32_t* InputPlainField(ActiveGameState& state, int32_t n) {
    switch (n) {
    case kRepeatDelay:
        return &state.Input.KeyRepeatDelay;
    case kRepeatInterval:
        return &state.Input.KeyRepeatInterval;
    case kDiagonalPercentX:
        return &state.party.DiagonalPercent[0];
    case kDiagonalPercentY:
        return &state.party.DiagonalPercent[1];
    case kViewOffsetX:
        return &state.view.ScreenOffsetX;
    case kViewOffsetY:
        return &state.view.ScreenOffsetY;
    case kTriggerSwitch:
        return &state.Input.TriggerSwitch;
    default:
        return nullptr;
    }
}

uint8_t* InputSwitchField(ActiveGameState& state, int32_t n) {
    switch (n) {
    case kHatSwitch:
        return &state.Input.HatSwitch;
    case kStickSwitch:
        return &state.Input.StickSwitch;
    default:
        return nullptr;
    }
}

// What a write stores in a 32-bit field.
int32_t Limited(int32_t n, int32_t value) {
    switch (n) {
    case kRepeatDelay:
    case kRepeatInterval:
        return std::max(value, 1);
    case kDiagonalPercentX:
    case kDiagonalPercentY:
        return std::clamp(value, 0, kMostPercent);
    case kViewOffsetX:
    case kViewOffsetY:
        return std::clamp(value, -kMostViewOffset, kMostViewOffset);
    case kTriggerSwitch:
        return std::clamp(value, 0, 1);
    default:
        return value;
    }
}

// The trigger switch belongs to the running game whatever state the store is bound to.
ActiveGameState* StateOf(const VariableStore& store, int32_t n) {
    return n == kTriggerSwitch ? &ctx().activeGameState : BoundState(store);
}

} // namespace

bool ReadInputSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    // This is handled before any state is looked up, so it reads even for a store with no bound
    // state.
    if (n == kPlayerBetweenCells) {
        // Also records the result in the player's moving flag.
        value = ctx().player.UpdateMovingFlag() ? 1 : 0;
        return true;
    }
    ActiveGameState* state = StateOf(store, n);
    // A store with no bound state reads nothing here, unless the number is the trigger switch.
    if (state == nullptr) {
        return false;
    }
    if (n == kFollowSpacing) {
        value = state->party.FollowInterval;
    } else if (IsKeyConfig(n)) {
        value = GetKeyConfig(KeyConfigSlot(n), IsKeyboardConfig(n), &state->Input);
    } else if (const uint8_t* flag = InputSwitchField(*state, n); flag != nullptr) {
        value = *flag;
    } else if (const int32_t* field = InputPlainField(*state, n); field != nullptr) {
        value = *field;
    } else {
        return false;
    }
    return true;
}

bool WriteInputSystemValue(VariableStore& store, int32_t n, int32_t value) {
    if (n == kPlayerBetweenCells) {
        return true;
    }
    if (IsKeyConfig(n)) {
        ActiveGameState* bound = BoundState(store);
        ActiveGameState& state = bound != nullptr ? *bound : ctx().activeGameState;
        SetKeyConfig(value, KeyConfigSlot(n), IsKeyboardConfig(n), &state.Input);
        return true;
    }
    ActiveGameState* state = StateOf(store, n);
    if (n == kFollowSpacing) {
        if (state != nullptr) {
            // Keeps the low 16 bits as a signed number. For example, 65535 is stored as -1 and
            // 70000 as 4464.
            state->party.FollowInterval = static_cast<int16_t>(static_cast<uint16_t>(value));
        }
        return true;
    }
    // With no state, a hat or stick switch write falls through to the final false, and so does a
    // plain field write.
    if (uint8_t* flag = state != nullptr ? InputSwitchField(*state, n) : nullptr; flag != nullptr) {
        *flag = static_cast<uint8_t>(std::clamp(value, 0, 1));
        return true;
    }
    if (int32_t* field = state != nullptr ? InputPlainField(*state, n) : nullptr;
        field != nullptr) {
        *field = Limited(n, value);
        return true;
    }
    return false;
}
