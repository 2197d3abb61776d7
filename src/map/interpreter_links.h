#pragma once
// The map's answers to what the interpreter core and the variable store ask of it.

#include "interpreter/upcalls.h"

#include <cstdint>

class Game_Character;

// The character that a reference names: -1 the context's own map event, -2 the player, -3 to -7
// party members 1 to 5, 0 and up a map event of the current map; null for anything else and for
// characters that do not exist.
Game_Character* CharacterByReference(const EventInterpreter& context, int32_t reference);
// The character that a command's operand names: the operand resolved for the running event (a
// variable may hold the reference), then as CharacterByReference.
Game_Character* GetCharacterByRef(EventInterpreter& context, int32_t operand);
// The same for the references that need no context: -2 the player, -3 to -7 party members 1 to 5,
// 0 and up a map event of the current map.
Game_Character* CharacterByNumber(int32_t reference);

// The live map's answers to the interpreter core, for the application to install.
InterpreterUpcalls MapInterpreterUpcalls();

// The number of the live map, for the variable store.
int32_t LiveMapNumber();
