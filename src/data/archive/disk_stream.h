#pragma once
// Plain files on disk behind the stream-table interface: the operations of the plain default
// table, also used by the archive-aware table for searches that no archive covers. Handles are
// opaque and never 0; paths are UTF-8, found case-insensitively with "\" read as "/".

#include "data/archive/file_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The flags are accepted and change nothing: reading is synchronous. 0 on failure.
uint32_t OpenDiskFile(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                      int32_t backgroundFlag);
int32_t CloseDiskFile(uint32_t handle);
int64_t TellDiskFile(uint32_t handle);
int32_t SeekDiskFile(uint32_t handle, int64_t offset, int32_t origin);
size_t ReadDiskFile(void* buffer, size_t elementSize, size_t count, uint32_t handle);
int32_t IsDiskFileAtEnd(uint32_t handle);
int32_t IsDiskFileIdle(uint32_t handle);
int32_t IsDiskFileInArchive(uint32_t handle);
int32_t ChangeDiskFolder(const std::string& path);
int32_t GetDiskFolder(std::string& folder);
int32_t GetDiskFolderWide(std::string& folder);

// Lists the folder part of the pattern (sorted case-insensitively) and matches the names against
// the last component with '*' and '?', letter case ignored. A search handle, or -1 when nothing
// matches.
int32_t StartDiskFileSearch(const std::string& pattern, FileInfoRecord& info);
int32_t ContinueDiskFileSearch(int32_t handle, FileInfoRecord& info);
int32_t CloseDiskFileSearch(int32_t handle);

// Closes every plain file and search.
void CloseAllDiskFiles();
