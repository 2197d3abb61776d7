#pragma once
// Single variables inside save files, read and written without loading the game. They work on the
// file's record in the save cache: a read brings the file into the cache first; a write changes
// the record and marks the file, which FlushSaveWrites (save_manager.h) writes once at the end of
// the frame. Identifiers resolve against the record's store, its Variable-database copy and,
// through the store, its own state; what a save does not hold (random numbers, events, the other
// databases) is the live game's. Main thread only.

#include "variables/variable_store.h"

#include <cstdint>
#include <string>

// 0 for a negative slot, a refused identifier (this event's or this common event's self
// variables) or a missing or unreadable file.
int32_t ReadSaveNumber(int32_t slot, VariableId id, const std::string& baseName);
// The catalog's "ERROR -1..." text for a negative slot; empty for this common event's self texts
// or a missing or unreadable file.
std::string ReadSaveText(int32_t slot, VariableId id, const std::string& baseName);
// Nothing for a negative slot or a refused identifier. A missing or unreadable file becomes a
// fresh game holding the value; a file that cannot be created is reported and the value kept.
void WriteSaveNumber(int32_t slot, VariableId id, int32_t value, const std::string& baseName);
void WriteSaveText(int32_t slot, VariableId id, const std::string& text,
                   const std::string& baseName);
