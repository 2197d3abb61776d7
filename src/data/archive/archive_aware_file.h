#pragma once
// The operations of the archive-aware default stream table: files below a folder that has an
// archive beside it are served from the archive, everything else from the disk, in the lookup
// order of the switches. Open files live in 32768 slots; a handle is its slot with the four top
// bits set (slot | 0xF0000000), 0 means failure. Open and close take the archive reader's lock;
// the other operations run on the caller's thread, one thread per handle.

#include "data/archive/file_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t MaxOpenFiles = 32768;
constexpr uint32_t OpenFileHandleTag = 0xF0000000u;

// When all slots are taken, writes the too-many-files line to the log and gives 0. The flags are
// accepted and change nothing: reading is synchronous.
uint32_t OpenArchiveAwareFile(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                              int32_t backgroundFlag);
// 0, or -1 for an empty slot (likewise for the operations below; tell gives -1).
int32_t CloseArchiveAwareFile(uint32_t handle);
int64_t TellArchiveAwareFile(uint32_t handle);
int32_t SeekArchiveAwareFile(uint32_t handle, int64_t offset, int32_t origin);
// Returns the whole elements read.
size_t ReadArchiveAwareFile(void* buffer, size_t elementSize, size_t count, uint32_t handle);
int32_t IsArchiveAwareFileAtEnd(uint32_t handle);
int32_t CheckArchiveAwareFileIdle(uint32_t handle);
int32_t IsArchiveAwareFileInArchive(uint32_t handle);
// There is no current folder inside archives: these work on the process's real one.
int32_t ChangeArchiveAwareFolder(const std::string& path);
int32_t GetArchiveAwareFolder(std::string& folder);
int32_t GetArchiveAwareFolderWide(std::string& folder);
// A search covered by an archive runs inside that archive only; otherwise on disk. A search
// handle, or -1 when nothing matches.
int32_t FindFirstArchiveAwareFile(const std::string& pattern, FileInfoRecord& info);
int32_t FindNextArchiveAwareFile(int32_t handle, FileInfoRecord& info);
int32_t CloseArchiveAwareFind(int32_t handle);

// The number of files open through these operations.
int32_t OpenArchiveAwareFileCount();
// Closes every file and search opened through these operations.
void CloseAllArchiveAwareFiles();
