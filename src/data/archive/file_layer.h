#pragma once
// The file layer through which every data file is opened: the kit's file operations on top of the
// installed stream table, which by default serves files below a folder that has an archive beside
// it from that archive (see stream_table.h and archive_switches.h). Handles are positive; 0 means
// failure. Paths are full UTF-8 paths; letter case and "\" separators of game data are accepted.

#include "data/archive/file_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Opens a file for reading; 0 when it is missing.
int32_t OpenReadFile(const std::string& path);
// The size in bytes of the file at the path, -1 when it is missing. It opens the file again, so a
// compressed archived file is decoded once more: a caller that holds a handle asks the handle.
int64_t ReadFileSize(const std::string& path);
// The size in bytes of the file open at the handle, -1 for an unknown handle. The position stays
// where it was (an end flag set by a read is cleared, as by any seek).
int64_t ReadFileSizeByHandle(int32_t handle);
// Reads up to size bytes from the handle's position; returns the bytes read.
size_t ReadFileData(void* buffer, size_t size, int32_t handle);
// Closes the handle; a stale or unknown handle is harmless.
void DeleteHandle(int32_t handle);

// Searches: a search handle and the first match, or -1 when nothing matches; then 0 per further
// match, -1 when none is left.
int32_t StartFileSearch(const std::string& pattern, FileInfoRecord& info);
int32_t ContinueFileSearch(int32_t handle, FileInfoRecord& info);
void EndFileSearch(int32_t handle);

// Back to the state before start-up: every file and search closed, every cached archive closed,
// the switches at their defaults, the archive-aware table installed and the folder index empty
// with no game folder.
void ResetFileLayer();

// Confines every name that the file functions resolve to the game folder (a full path): nothing
// outside it is found, and no symlink leads out. False when the folder cannot be opened.
bool ConfineFilesToGameFolder(const std::string& folder);
