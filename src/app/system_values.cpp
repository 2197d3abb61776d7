/*
 * Maps system value numbers 1 to 4 onto the message and choice window fields of the store's bound
 * ActiveGameState, so reads and writes share one field lookup. A write of -1 stores a default
 * taken from the tile size or window scale. InstallSystemValues hands both functions to the
 * variable store.
 */
#include "app/system_values.h"

#include "picture/active_game_state.h"
#include "shell/shell_state.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

// Returns the field's address, or null for any other number; the read turns null into 0 and the
// write into no change.
int32_t* LayoutValue(ActiveGameState& state, int32_t n) {
    switch (n) {
    case 1:
        return &state.MessagePosition[0];
    case 2:
        return &state.MessagePosition[1];
    case 3:
        return &state.ChoiceCentreX;
    case 4:
        return &state.ChoiceTopY;
    default:
        return nullptr;
    }
}

// What writing -1 stores: the windows' places for the game's tile size and window scale.
int32_t LayoutDefault(int32_t n) {
    const ShellGlobals& shell = shellState().shell;
    switch (n) {
    case 1:
        return shell.TileSize / 2;
    case 2:
        return static_cast<int32_t>(shell.TileSize * 9.5);
    case 3:
        return shell.TileSize * 10;
    default:
        // The scale is floored at 1 so a zero scale cannot divide by zero; with scale 2 this gives
        // 85.
        return 170 / std::max(shell.WindowScale, 1);
    }
}

} // namespace

int32_t ReadSystemValue(const VariableStore& store, int32_t n) {
    if (store.state == nullptr) {
        return 0;
    }
    const int32_t* value = LayoutValue(*store.state, n);
    return value != nullptr ? *value : 0;
}

void WriteSystemValue(VariableStore& store, int32_t n, int32_t value) {
    if (store.state == nullptr) {
        return;
    }
    if (int32_t* stored = LayoutValue(*store.state, n)) {
        *stored = value == -1 ? LayoutDefault(n) : value;
    }
}

void InstallSystemValues() {
    SystemValueAccess access;
    access.getValue = &ReadSystemValue;
    access.setValue = &WriteSystemValue;
    SetSystemValueAccess(access);
}
