#pragma once
// The keyboard key and pad button bound to each of the three configurable buttons (slot 0 decide,
// 1 cancel, 2 sub), and the scans that find the key or pad button just pressed. Input codes:
// a keyboard key is 100 + its key code (100..355), pad button n is 300 + n.

#include "shell/active_game_state_input.h"

#include <cstdint>
#include <string>

// Binds code to the slot in state (the live activeGameStateInput() when null). Keyboard codes
// must be 100..355; pad codes 301..320 are stored as their pad bits. A value that another slot of
// the same kind holds is swapped with that slot. A value out of range changes nothing and, in test
// play only, is reported.
void SetKeyConfig(int32_t code, int32_t slot, bool keyboard, ActiveGameStateInput* state = nullptr);
// The slot's keyboard code, or its pad code 301..315 (0 for any other pad bit); 0 for a slot
// outside 0..2.
int32_t GetKeyConfig(int32_t slot, bool keyboard, const ActiveGameStateInput* state = nullptr);
// The display name of the live slot's key or pad button; empty for an unknown pad bit or slot.
std::string GetKeyConfigName(int32_t slot, bool keyboard);

// The keyboard code of a key down in ctx().input's key table, or 0. A code of 100..355 asks about
// that key alone. Otherwise the key codes 2 to 146 are scanned, passing over Backspace, Enter, the
// Shifts, Space, Caps Lock and Kana. With remember or newOnly, keys that equal last or were down in
// the previous sample are passed over. last is the caller's and holds a key code.
int32_t GetPressedKeyCode(bool remember, bool newOnly, int32_t& last, int32_t code);
// The pad code 301..315 of a button held in ctx().input's pad bits, or 0. A code of 300..320 asks
// about that button alone. A button equal to last gives 0. last is the caller's and holds a pad
// code.
int32_t GetPressedPadCode(bool remember, bool newOnly, int32_t& last, int32_t code);
