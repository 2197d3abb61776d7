/*
 * Keeps a table of open-file slots, each backed either by a disk file or by a stream inside a
 * cached archive, and sends every operation to the matching backend by the handle's slot. Open
 * takes the first free slot at or after a remembered low mark and fills a spare slot object, which
 * moves into the table only once a backend has opened. Close frees the slot, gives back its
 * archive reference and lowers the mark. Searches live apart, in a map from counting ids to
 * handles, each on disk or inside one archive. An open file or search holds a reference on its
 * archive until it is closed.
 */
#include "data/archive/archive_aware_file.h"

#include "data/archive/archive_cache.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_switches.h"
#include "data/archive/archived_file.h"
#include "data/archive/disk_stream.h"
#include "data/archive/file_layer_state.h"
#include "platform/os/files.h"
#include "platform/os/folder_index.h"
#include "platform/os/log.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

OpenFiles& openFiles() {
    return fileLayerState().openFiles;
}

// Only the low 28 bits carry the slot, so the tag bits need not be present;
// CloseAllArchiveAwareFiles relies on this and passes bare indexes.
ArchiveFileSlot* SlotOf(uint32_t handle) {
    const uint32_t index = handle & 0x0FFFFFFFu;
    if (index >= static_cast<uint32_t>(MaxOpenFiles)) {
        return nullptr;
    }
    return openFiles().slots[index].get();
}

bool OpenFromDisk(ArchiveFileSlot& slot, const std::string& path) {
    slot.diskFile = platform::DiskFile::Open(path);
    slot.inArchive = false;
    return slot.diskFile != nullptr;
}

// FindArchiveForPath takes an archive reference on success, so a failed stream open must give it
// back; on success the slot keeps the reference until close.
bool OpenFromArchive(ArchiveFileSlot& slot, const std::string& path, bool background) {
    int32_t archiveSlot = -1;
    std::string rest;
    if (FindArchiveForPath(path, archiveSlot, &rest) != 0) {
        return false;
    }
    if (OpenArchivedFile(slot.stream, *CachedArchive(archiveSlot), rest, background) != 0) {
        ReleaseCachedArchive(archiveSlot);
        return false;
    }
    slot.inArchive = true;
    slot.archiveSlot = archiveSlot;
    return true;
}

} // namespace

uint32_t OpenArchiveAwareFile(const std::string& path, int32_t /*cacheFlag*/,
                              int32_t /*blockReadFlag*/, int32_t backgroundFlag) {
    InitArchiveLayer();
    std::lock_guard lock(ArchiveLock());
    // One open asks about every folder of its path several times (each archive candidate, then
    // the file): one batch checks each folder's listing once.
    const platform::LookupBatch lookups;
    OpenFiles& state = openFiles();
    // A count below MaxOpenFiles means a free slot exists at or after firstFree, because no slot
    // before firstFree is free, so the scan below stops inside the table.
    if (state.count >= MaxOpenFiles) {
        platform::LogWrite("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    size_t index = state.firstFree;
    while (state.slots[index] != nullptr) {
        ++index;
    }
    // The slot object is built in the spare and moved into the table only after an open succeeds;
    // a failed open leaves the spare in place for the next attempt instead of allocating again.
    std::unique_ptr<ArchiveFileSlot>& slot = state.spare;
    if (slot == nullptr) {
        try {
            slot = std::make_unique<ArchiveFileSlot>();
        } catch (const std::bad_alloc&) {
            platform::LogWrite("ファイルの情報を格納するメモリの確保に失敗しました\n");
            return 0;
        }
    }
    const bool background = backgroundFlag != 0;
    // A nonzero lookup order tries the disk first and the archive only when the disk open fails;
    // zero reverses that.
    const bool opened = archiveSwitches().lookupOrder != 0
                            ? OpenFromDisk(*slot, path) || OpenFromArchive(*slot, path, background)
                            : OpenFromArchive(*slot, path, background) || OpenFromDisk(*slot, path);
    if (!opened) {
        *slot = ArchiveFileSlot{};
        return 0;
    }
    state.slots[index] = std::move(slot);
    state.firstFree = index + 1;
    ++state.count;
    // Slot 0 still yields a nonzero handle (0xF0000000), so 0 stays free to mean failure.
    return static_cast<uint32_t>(index) | OpenFileHandleTag;
}

int32_t CloseArchiveAwareFile(uint32_t handle) {
    std::lock_guard lock(ArchiveLock());
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    // Gives back the archive reference taken when the file was opened; a disk slot has none to
    // give back.
    if (slot->inArchive) {
        ReleaseCachedArchive(slot->archiveSlot);
        CloseArchivedFile(slot->stream);
    }
    const size_t index = handle & 0x0FFFFFFFu;
    OpenFiles& state = openFiles();
    state.slots[index].reset();
    // Keeps firstFree at or below the lowest free index, so the open scan never skips a freed
    // slot.
    state.firstFree = std::min(state.firstFree, index);
    --state.count;
    return 0;
}

int64_t TellArchiveAwareFile(uint32_t handle) {
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    return slot->inArchive ? TellArchivedFile(slot->stream) : slot->diskFile->Tell();
}

int32_t SeekArchiveAwareFile(uint32_t handle, int64_t offset, int32_t origin) {
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    if (slot->inArchive) {
        return SeekArchivedFile(slot->stream, offset, origin);
    }
    return slot->diskFile->Seek(offset, origin) ? 0 : -1;
}

size_t ReadArchiveAwareFile(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
    ArchiveFileSlot* slot = SlotOf(handle);
    // The SIZE_MAX test keeps elementSize * count from wrapping, and a zero element size gives 0
    // without reading.
    if (slot == nullptr || elementSize == 0 || count > SIZE_MAX / elementSize) {
        return 0;
    }
    const size_t bytes = slot->inArchive
                             ? ReadArchivedFile(slot->stream, buffer, elementSize * count)
                             : slot->diskFile->Read(buffer, elementSize * count);
    // A partial trailing element is dropped from the count: 10 bytes read as 4-byte elements
    // report 2.
    return bytes / elementSize;
}

int32_t IsArchiveAwareFileAtEnd(uint32_t handle) {
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    if (slot->inArchive) {
        return IsArchivedFileAtEnd(slot->stream);
    }
    // On disk, -1 means the end was reached, the same value an empty slot gives; 0 means there is
    // more to read.
    return slot->diskFile->AtEnd() ? -1 : 0;
}

int32_t CheckArchiveAwareFileIdle(uint32_t handle) {
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    // Disk files are always reported idle.
    return slot->inArchive ? CheckArchivedFileIdle(slot->stream) : 1;
}

int32_t IsArchiveAwareFileInArchive(uint32_t handle) {
    ArchiveFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    return slot->inArchive ? 1 : 0;
}

int32_t ChangeArchiveAwareFolder(const std::string& path) {
    platform::ChangeCurrentFolder(path);
    return 0;
}

int32_t GetArchiveAwareFolder(std::string& folder) {
    folder = platform::CurrentFolder();
    return 0;
}

int32_t GetArchiveAwareFolderWide(std::string& folder) {
    return GetArchiveAwareFolder(folder);
}

int32_t FindFirstArchiveAwareFile(const std::string& pattern, FileInfoRecord& info) {
    InitArchiveLayer();
    std::lock_guard lock(ArchiveLock());
    // An archive covering the pattern is looked for first; the search goes to the disk only when
    // no archive covers it, so the disk contents of an archived folder are not listed.
    auto handle = std::make_unique<ArchiveFindHandle>();
    std::string rest;
    if (FindArchiveForPath(pattern, handle->archiveSlot, &rest) == 0) {
        handle->inArchive = true;
        handle->archiveSearch = FindFirstInArchive(*CachedArchive(handle->archiveSlot), rest, info);
        if (handle->archiveSearch == nullptr) {
            // Gives back the reference FindArchiveForPath took, since no search handle will hold
            // it.
            ReleaseCachedArchive(handle->archiveSlot);
            return -1;
        }
    } else {
        handle->diskSearch = StartDiskFileSearch(pattern, info);
        if (handle->diskSearch < 0) {
            return -1;
        }
    }
    OpenFiles& state = openFiles();
    // Ids count up from nextFind and are not handed out again by this code.
    const int32_t id = state.nextFind++;
    state.finds[id] = std::move(handle);
    return id;
}

int32_t FindNextArchiveAwareFile(int32_t handle, FileInfoRecord& info) {
    std::lock_guard lock(ArchiveLock());
    OpenFiles& state = openFiles();
    auto it = state.finds.find(handle);
    if (it == state.finds.end()) {
        return -1;
    }
    ArchiveFindHandle& find = *it->second;
    if (!find.inArchive) {
        return ContinueDiskFileSearch(find.diskSearch, info);
    }
    if (FindNextInArchive(*find.archiveSearch, info) != 0) {
        return -1;
    }
    // The position advances only after a match has been delivered.
    ++find.archiveSearch->index;
    return 0;
}

int32_t CloseArchiveAwareFind(int32_t handle) {
    std::lock_guard lock(ArchiveLock());
    OpenFiles& state = openFiles();
    auto it = state.finds.find(handle);
    if (it == state.finds.end()) {
        return -1;
    }
    if (it->second->inArchive) {
        // Drops the archive reference the search has held since FindFirstArchiveAwareFile.
        ReleaseCachedArchive(it->second->archiveSlot);
    } else {
        CloseDiskFileSearch(it->second->diskSearch);
    }
    state.finds.erase(it);
    return 0;
}

int32_t OpenArchiveAwareFileCount() {
    std::lock_guard lock(ArchiveLock());
    return openFiles().count;
}

void CloseAllArchiveAwareFiles() {
    // The lock is recursive, so the close calls below can take it again on this thread.
    std::lock_guard lock(ArchiveLock());
    OpenFiles& state = openFiles();
    for (size_t i = 0; i < state.slots.size(); ++i) {
        if (state.slots[i] != nullptr) {
            CloseArchiveAwareFile(static_cast<uint32_t>(i));
        }
    }
    while (!state.finds.empty()) {
        // Always takes the first entry, because each close erases it from the map.
        CloseArchiveAwareFind(state.finds.begin()->first);
    }
}
