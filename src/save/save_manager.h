#pragma once
// The save cache: one record per save file that the running game has saved to, read from, or read
// or written a variable in, under the file's cache name (save_names.h), with the flags that say
// whether the record holds what the file holds (`loaded`) and whether the file was looked for and
// not found (`missing`); and the files whose records must be written at the end of the frame
// (`pendingWrites`, under the full name as built). One instance (saveState().saveManager); the
// reset pass replaces it with a fresh one. Main thread only.

#include "save/save_record.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct SaveManager {
    std::map<std::string, SaveRecord> records;
    std::map<std::string, bool> loaded;
    std::map<std::string, bool> missing;
    // Cache name of the file the loader opened last.
    std::string currentName;
    // 1: to be written at the next flush; 0: nothing pending.
    std::map<std::string, int32_t> pendingWrites;
};

// The record under the cache name; a new one (fresh parts, bound to its own state) when there is
// none.
SaveRecord& SaveRecordFor(const std::string& cacheName);
bool IsSaveLoaded(const std::string& cacheName);
bool IsSaveMissing(const std::string& cacheName);

// Destroys every record and empties `loaded` and `missing`; `pendingWrites` and `currentName`
// stay.
void ClearSaveCache();

// The save command: copies the live game into the record of the slot's file (numbered slot of the
// base name, or for slot 0 the base name as a file name) and writes the file. True when written,
// and when an input replay from a save plays back (then nothing happens); false when the name is
// refused (reported in test play only) or the write failed. Sets the live last save slot.
bool SaveGame(int32_t slot, const std::string& name);

// Where a failed write's report points: none, the event command that runs, or the end-of-frame
// write of variables.
enum SaveReportContext : int32_t { NoSaveReport = 0, SaveCommandReport = 1, FlushReport = 2 };

// Writes the record cached under the full name (a new one when there is none) to that file:
// through a temporary file that is renamed over the old one, so the old save stays whole when the
// write fails. False, with a report unless the context is NoSaveReport, when the disk lacks the
// room or the file cannot be written. Clears the file's pending mark in both cases.
bool WriteSaveFile(int32_t reportContext, const std::string& fullName);

// Writes every file marked in `pendingWrites`, in byte order of the names, then empties it.
void FlushSaveWrites();

// How much room the disk holding the folder has for the user; empty when it cannot be asked (the
// write is then tried). Tests install their own.
using FreeSpaceQuery = std::optional<uint64_t> (*)(const std::string& folder);
void SetFreeSpaceQuery(FreeSpaceQuery query);
