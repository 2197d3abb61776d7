#pragma once
// Everything the file layer keeps between calls, in one record: the kit's handles, the plain disk
// files and searches, the archive-aware files and searches, the archive cache, the switches and
// the folder index through which every name is found. One per process, reached through
// fileLayerState(); ResetFileLayer (file_layer.h) puts all of it back as before start-up.

#include "data/archive/archive_aware_file.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_switches.h"
#include "data/archive/archived_file.h"
#include "data/archive/dxa_reader.h"
#include "data/archive/file_info.h"
#include "platform/os/files.h"
#include "platform/os/folder_index.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The kit's handles stand for the stream handles of the table that opened them.
struct KitFiles {
    std::mutex lock;
    std::map<int32_t, uint32_t> streams;
    int32_t nextHandle = 1;
};

struct DiskSearch {
    std::vector<FileInfoRecord> matches;
    size_t next = 0;
};

struct DiskFiles {
    std::mutex lock;
    std::map<uint32_t, std::unique_ptr<platform::DiskFile>> files;
    uint32_t nextHandle = 1;
    std::map<int32_t, DiskSearch> searches;
    int32_t nextSearch = 1;
};

struct ArchiveFileSlot {
    bool inArchive = false;
    std::unique_ptr<platform::DiskFile> diskFile;
    int32_t archiveSlot = -1;
    ArchivedFileStream stream;
};

struct ArchiveFindHandle {
    bool inArchive = false;
    int32_t archiveSlot = -1;
    std::unique_ptr<ArchiveFindState> archiveSearch;
    int32_t diskSearch = -1;
};

struct OpenFiles {
    std::vector<std::unique_ptr<ArchiveFileSlot>> slots =
        std::vector<std::unique_ptr<ArchiveFileSlot>>(MaxOpenFiles);
    int32_t count = 0;
    // No slot below this one is empty.
    size_t firstFree = 0;
    // The slot of a failed open, kept for the next one: a loop over a missing file allocates none.
    std::unique_ptr<ArchiveFileSlot> spare;
    std::map<int32_t, std::unique_ptr<ArchiveFindHandle>> finds;
    int32_t nextFind = 1;
};

struct CacheEntry {
    int32_t references = 0;
    ArchiveRecord record;
    std::string path;
};

// The archive found last, so that lookups of many files below one folder skip the prefix walk.
struct RememberedLookup {
    std::string archivePath;
    std::string openPath;
    // Upper-cased folder prefix; empty = nothing remembered.
    std::string prefix;
    int32_t slot = -1;
};

// The path for which no archive was found last, with all that the answer rests on: the folder
// index's generation, the cache's, and the switches that archives are sought and opened with.
struct MissedArchiveLookup {
    // Empty = nothing remembered.
    std::string path;
    uint64_t indexGeneration = 0;
    uint64_t cacheGeneration = 0;
    std::string extension;
    std::optional<std::string> keyText;
};

struct ArchiveCache {
    bool initialised = false;
    std::array<std::unique_ptr<CacheEntry>, ArchiveCacheSlots> slots;
    int32_t used = 0;
    // Changes whenever an archive enters or leaves the cache.
    uint64_t generation = 0;
    RememberedLookup remembered;
    MissedArchiveLookup missed;
};

struct FileLayerState {
    // The folder index is the one the platform's file functions use while this record lives.
    FileLayerState();
    ~FileLayerState();
    FileLayerState(const FileLayerState&) = delete;
    FileLayerState& operator=(const FileLayerState&) = delete;

    std::recursive_mutex archiveLock;
    ArchiveSwitches switches;
    KitFiles kitFiles;
    DiskFiles diskFiles;
    OpenFiles openFiles;
    ArchiveCache archiveCache;
    platform::FolderIndex folderIndex;
};

FileLayerState& fileLayerState();
