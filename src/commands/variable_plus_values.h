#pragma once
// The values that the variable-operation-plus command reads where the plain variable operation
// cannot reach: a character's state, a map cell, the runtime's own values. Main thread only.

#include "interpreter/event_interpreter.h"

#include <cstdint>

// Property 0..22 of the character that the reference names (-1 the running map event, -2 the
// player, -3 to -7 party members, 0 and up a map event): -1 when there is no such character, 0
// for other property numbers.
int32_t CharacterPropertyValue(const EventInterpreter& context, int32_t reference,
                               int32_t property);

// Property 0..19 of the map cell (x, y), in half tiles when halfTiles is set, else in tiles; 0
// for other property numbers. A cell outside the map reads as the tile layers answer for it.
int32_t MapCellPropertyValue(int32_t property, int32_t x, int32_t y, bool halfTiles);

// Whether (x, y) lies outside the current map in the unit given.
bool MapCellOutsideMap(int32_t x, int32_t y, bool halfTiles);

// Runtime item 0..27 as seen from the running context; 0 for other item numbers.
int32_t RuntimeValue(const EventInterpreter& context, int32_t item);
