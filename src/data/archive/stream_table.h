#pragma once
// The installed stream table: the 14 operations through which the file layer reaches files. It
// starts as the archive-aware default. Paths are UTF-8; the narrow table's paths are in the
// program's code page, which start-up declares to be UTF-8, so its wrappers pass them unchanged.

#include "data/archive/file_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct StreamTable {
    // Handle, 0 on failure.
    uint32_t (*open)(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                     int32_t backgroundFlag);
    int32_t (*close)(uint32_t handle);
    int64_t (*tell)(uint32_t handle);
    int32_t (*seek)(uint32_t handle, int64_t offset, int32_t origin);
    size_t (*read)(void* buffer, size_t elementSize, size_t count, uint32_t handle);
    int32_t (*isAtEnd)(uint32_t handle);
    int32_t (*isIdle)(uint32_t handle);
    int32_t (*isInArchive)(uint32_t handle);
    int32_t (*changeFolder)(const std::string& path);
    int32_t (*getFolder)(std::string& folder);
    int32_t (*getFolderWide)(std::string& folder);
    // Search handle, or -1.
    int32_t (*findFirst)(const std::string& pattern, FileInfoRecord& info);
    int32_t (*findNext)(int32_t handle, FileInfoRecord& info);
    int32_t (*findClose)(int32_t handle);
};

// The table of 13 operations on narrow paths: the wide table without the in-archive test.
struct NarrowStreamTable {
    uint32_t (*open)(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                     int32_t backgroundFlag);
    int32_t (*close)(uint32_t handle);
    int64_t (*tell)(uint32_t handle);
    int32_t (*seek)(uint32_t handle, int64_t offset, int32_t origin);
    size_t (*read)(void* buffer, size_t elementSize, size_t count, uint32_t handle);
    int32_t (*isAtEnd)(uint32_t handle);
    int32_t (*isIdle)(uint32_t handle);
    int32_t (*changeFolder)(const std::string& path);
    int32_t (*getFolder)(std::string& folder);
    int32_t (*getFolderWide)(std::string& folder);
    int32_t (*findFirst)(const std::string& pattern, FileInfoRecord& info);
    int32_t (*findNext)(int32_t handle, FileInfoRecord& info);
    int32_t (*findClose)(int32_t handle);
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
