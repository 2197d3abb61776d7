#pragma once
// The system values of the input settings and of the characters' settings, all kept in the running
// game's state: the key repeat (15, 16; at least 1), the key configuration (52 to 54 keyboard
// codes, 55 to 57 pad buttons read as codes 301..315; written through SetKeyConfig, which swaps
// with the slot holding the value and refuses codes out of range), the pad's hat and stick
// switches (134, 135) and the trigger switch (146), the party's follow spacing (37, 16-bit),
// the diagonal percentages (129, 130; 0..10,000) and the view offsets (131, 132;
// -99,999..99,999). Value 35 is 1 while the player stands between cells and takes no write.
//
// The trigger switch and value 35 are the running game's whatever state the store is bound to;
// the others are the bound state's. A store without a state reads nothing here; a write to it
// sets the live key configuration and the live trigger switch, and nothing else.

#include <cstdint>

struct VariableStore;

// False when n is not one of these numbers.
bool ReadInputSystemValue(const VariableStore& store, int32_t n, int32_t& value);
bool WriteInputSystemValue(VariableStore& store, int32_t n, int32_t value);
