/*
 * Copies the input permissions from the live input state into the active game state's saved copy,
 * and back again. Each of the seven pairs puts one button's permission at byte 2*pair and its
 * walking permission at 2*pair+1. The key flags are copied whole, and the mouse and pad flags fill
 * the two further entries.
 */
#include "save/input_permission_copy.h"

namespace {

// The button of each pair of the 14 bytes.
constexpr std::array<int, 7> PairButtons{ButtonDecide, ButtonCancel, ButtonSub, ButtonDown,
                                         ButtonLeft,   ButtonRight,  ButtonUp};

} // namespace

void CopyInputPermissionsToState(const InputState& input, ActiveGameState& state) {
    // Example: pair 3 is ButtonDown, so its flags take bytes 6 and 7.
    for (size_t pair = 0; pair < PairButtons.size(); ++pair) {
        const auto button = static_cast<size_t>(PairButtons[pair]);
        state.permissions.InputSwitchPermissions[2 * pair] = input.buttonPermissions[button];
        state.permissions.InputSwitchPermissions[2 * pair + 1] = input.walkingPermissions[button];
    }
    state.permissions.KeyPermissions = input.keyPermissions;
    state.permissions.FurtherPermissions = {input.mousePermission, input.padPermission};
}

void RestoreInputPermissionsFromState(const ActiveGameState& state, InputState& input) {
    for (size_t pair = 0; pair < PairButtons.size(); ++pair) {
        const auto button = static_cast<size_t>(PairButtons[pair]);
        input.buttonPermissions[button] = state.permissions.InputSwitchPermissions[2 * pair];
        input.walkingPermissions[button] = state.permissions.InputSwitchPermissions[2 * pair + 1];
    }
    input.keyPermissions = state.permissions.KeyPermissions;
    input.mousePermission = state.permissions.FurtherPermissions[0];
    input.padPermission = state.permissions.FurtherPermissions[1];
}
