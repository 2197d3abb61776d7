#pragma once
// The installed stream table: the 14 operations through which the file layer reaches files. It
// starts as the archive-aware default. Paths are UTF-8; the narrow table's paths are in the
// program's code page, which start-up declares to be UTF-8, so its wrappers pass them unchanged.

#include "data/archive/file_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The signatures of the operations, shared by the wide and the narrow table.
namespace stream_operation {
// Handle, 0 on failure.
using Open = uint32_t (*)(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                          int32_t backgroundFlag);
using Close = int32_t (*)(uint32_t handle);
using Tell = int64_t (*)(uint32_t handle);
using Seek = int32_t (*)(uint32_t handle, int64_t offset, int32_t origin);
using Read = size_t (*)(void* buffer, size_t elementSize, size_t count, uint32_t handle);
// Answers a question about an open file: at its end, idle, inside an archive.
using Query = int32_t (*)(uint32_t handle);
using ChangeFolder = int32_t (*)(const std::string& path);
using GetFolder = int32_t (*)(std::string& folder);
// Search handle, or -1.
using FindFirst = int32_t (*)(const std::string& pattern, FileInfoRecord& info);
using FindNext = int32_t (*)(int32_t handle, FileInfoRecord& info);
using FindClose = int32_t (*)(int32_t handle);
} // namespace stream_operation

struct StreamTable {
    stream_operation::Open open;
    stream_operation::Close close;
    stream_operation::Tell tell;
    stream_operation::Seek seek;
    stream_operation::Read read;
    stream_operation::Query isAtEnd;
    stream_operation::Query isIdle;
    stream_operation::Query isInArchive;
    stream_operation::ChangeFolder changeFolder;
    stream_operation::GetFolder getFolder;
    stream_operation::GetFolder getFolderWide;
    stream_operation::FindFirst findFirst;
    stream_operation::FindNext findNext;
    stream_operation::FindClose findClose;
};

// The table of 13 operations on narrow paths: the wide table without the in-archive test.
struct NarrowStreamTable {
    stream_operation::Open open;
    stream_operation::Close close;
    stream_operation::Tell tell;
    stream_operation::Seek seek;
    stream_operation::Read read;
    stream_operation::Query isAtEnd;
    stream_operation::Query isIdle;
    stream_operation::ChangeFolder changeFolder;
    stream_operation::GetFolder getFolder;
    stream_operation::GetFolder getFolderWide;
    stream_operation::FindFirst findFirst;
    stream_operation::FindNext findNext;
    stream_operation::FindClose findClose;
};

const StreamTable& ArchiveAwareStreamTable();
const StreamTable& PlainStreamTable();
const StreamTable& InstalledStreamTable();

// Each returns 0.
// When the setting changes and the installed table is the default of the old setting, the
// default of the new setting is installed; a table installed by a caller stays.
int32_t EnableArchiveLookup(bool on);
// Copies the caller's 14 operations; null installs the default of the current setting (plain
// when archive lookup is disabled, else archive-aware).
int32_t InstallStreamTableWide(const StreamTable* table);
// Installs wrappers around the caller's 13 operations; the in-archive slot keeps what it had.
// Null does what InstallStreamTableWide(null) does.
int32_t InstallStreamTable(const NarrowStreamTable* table);
// 1 when the installed slots 0-5 and 8-13 are those of the default of the current setting.
int32_t IsDefaultStreamTable();
