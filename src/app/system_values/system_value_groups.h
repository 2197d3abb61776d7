#pragma once
// The system values by theme. Each group answers for its own numbers: a read returns true and
// gives the value; a write returns true once the number was its own, whether or not the write
// changed anything (read-only values take no write). Numbers of no group fall through to the
// table's closing rule (system_value_access.cpp). The store always has a bound state here.

#include "game/active_game_state.h"
#include "variables/variable_store.h"

#include <cstdint>

// The running game's record the store is bound to: the live one or a save record's; null for a
// store without one. Every home of system values is such a record.
inline ActiveGameState* BoundState(const VariableStore& store) {
    return static_cast<ActiveGameState*>(store.state);
}

// Message, choice and text-entry windows, the text renderer's values, the screen, window and
// application values.
bool ReadWindowSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WriteWindowSystemValue(VariableStore& store, int32_t n, int32_t value);

// Play time, frame rates, game speed, the clock, the command count and the random state.
bool ReadTimeSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WriteTimeSystemValue(VariableStore& store, int32_t n, int32_t value);

// Characters, the map and its scroll position, panorama and fog.
bool ReadMapSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WriteMapSystemValue(VariableStore& store, int32_t n, int32_t value);

// The key waits, the mouse position and the mouse-cursor setting.
bool ReadPointerSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WritePointerSystemValue(VariableStore& store, int32_t n, int32_t value);

// The HTTP transfer's progress and the last HTTP status; writing -1 to the status aborts.
bool ReadTransferSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WriteTransferSystemValue(VariableStore& store, int32_t n, int32_t value);

// Widths narrower than 32 bits: the low bits of what is written, read back sign-extended.
inline int16_t LowSixteenBits(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}
inline int8_t LowEightBits(int32_t value) {
    return static_cast<int8_t>(static_cast<uint8_t>(value));
}

// Whether the main window has the input focus, as the input sampling's device says.
bool MainWindowIsActive();
