#pragma once
// The variable part of a save: the random generator's state, then the five areas of a variable
// store (map event self variables, variable groups, string variables, common event self numbers
// and texts), each a count followed by its entries.

#include "save/save_stream.h"
#include "variables/variable_store.h"

// Appends the part; honours `measuring`. Reads the generator's state without stepping it (a
// generator without a state is seeded first). Changes neither the store nor the sequence.
bool WriteVariablesToSave(SaveStream& stream, const VariableStore& store);

// Reads the part into a store freshly sized for the game. False when a field ran out (`underrun`
// set) or a count was refused (`underrun` left alone); what was read before stays. With
// restoreRandom the saved state becomes the generator's, before anything else is read.
bool ReadVariablesFromSave(SaveStream& stream, VariableStore& store, bool restoreRandom);

// The longest text the part stores; longer ones are written as their first bytes.
inline constexpr int32_t LongestSavedVariableText = 32000;
// The largest group and common-table counts a save may carry.
inline constexpr int32_t MostSavedVariableGroups = 9999;
inline constexpr int32_t MostSavedCommonEntries = 10000;
