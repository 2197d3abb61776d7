#pragma once
// The character kinds of the effect command: timed effects, pattern, height, slide and graphics
// of one character, and the screen mask switched on or off for a range of characters.

#include "interpreter/event_interpreter.h"

#include <cstdint>

// Kind 1: the effect type on the character that argument 3 names; nothing when there is none.
void ApplyCharacterEffect(EventInterpreter& context, const EventCommand& command, int32_t type);

// Every character whose reference lies in first..last draws through the screen mask (on) or not:
// party members -7 to -3, the player -2, the running map event -1, map events by number.
void SetCharacterMaskRange(const EventInterpreter& context, int32_t first, int32_t last, bool on);
