/*
 * Holds the one installed stream table, which starts as the archive-aware set and can be switched
 * among the two built-in tables and tables a caller supplies. A narrow table is copied into a
 * static of its own and reached through forwarding wrappers, so the installed table holds only
 * wide-typed functions. The archive-lookup switch swaps the default only while the installed slots
 * still match the old default. IsDefaultStreamTable decides that by comparing function pointers.
 */
#include "data/archive/stream_table.h"

#include "data/archive/archive_aware_file.h"
#include "data/archive/archive_switches.h"
#include "data/archive/disk_stream.h"

namespace {

constexpr StreamTable ArchiveAwareTable{
    OpenArchiveAwareFile,      CloseArchiveAwareFile,       TellArchiveAwareFile,
    SeekArchiveAwareFile,      ReadArchiveAwareFile,        IsArchiveAwareFileAtEnd,
    CheckArchiveAwareFileIdle, IsArchiveAwareFileInArchive, ChangeArchiveAwareFolder,
    GetArchiveAwareFolder,     GetArchiveAwareFolderWide,   FindFirstArchiveAwareFile,
    FindNextArchiveAwareFile,  CloseArchiveAwareFind};

constexpr StreamTable PlainTable{OpenDiskFile,           CloseDiskFile,       TellDiskFile,
                                 SeekDiskFile,           ReadDiskFile,        IsDiskFileAtEnd,
                                 IsDiskFileIdle,         IsDiskFileInArchive, ChangeDiskFolder,
                                 GetDiskFolder,          GetDiskFolderWide,   StartDiskFileSearch,
                                 ContinueDiskFileSearch, CloseDiskFileSearch};

StreamTable& installed() {
    // Initialised on first use to the archive-aware table; every later install overwrites it by
    // copy.
    static StreamTable table = ArchiveAwareTable;
    return table;
}

// The caller's narrow operations, reached through the wrappers below.
NarrowStreamTable& narrow() {
    // Value-initialised, so every slot is null until InstallStreamTable copies a caller's table
    // in.
    static NarrowStreamTable table{};
    return table;
}

const StreamTable& DefaultForSetting(bool lookupDisabled) {
    return lookupDisabled ? PlainTable : ArchiveAwareTable;
}

// isIdle and isInArchive are left out, so a table that differs from the default only in those two
// slots still counts as default.
bool SameSlots(const StreamTable& a, const StreamTable& b) {
    return a.open == b.open && a.close == b.close && a.tell == b.tell && a.seek == b.seek &&
           a.read == b.read && a.isAtEnd == b.isAtEnd && a.changeFolder == b.changeFolder &&
           a.getFolder == b.getFolder && a.getFolderWide == b.getFolderWide &&
           a.findFirst == b.findFirst && a.findNext == b.findNext && a.findClose == b.findClose;
}

// Narrow paths are in the program's code page, UTF-8: the wrappers hand them over unchanged.
uint32_t NarrowOpen(const std::string& path, int32_t cacheFlag, int32_t blockReadFlag,
                    int32_t backgroundFlag) {
    return narrow().open(path, cacheFlag, blockReadFlag, backgroundFlag);
}
int32_t NarrowClose(uint32_t handle) {
    return narrow().close(handle);
}
int64_t NarrowTell(uint32_t handle) {
    return narrow().tell(handle);
}
int32_t NarrowSeek(uint32_t handle, int64_t offset, int32_t origin) {
    return narrow().seek(handle, offset, origin);
}
size_t NarrowRead(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
    return narrow().read(buffer, elementSize, count, handle);
}
int32_t NarrowIsAtEnd(uint32_t handle) {
    return narrow().isAtEnd(handle);
}
int32_t NarrowIsIdle(uint32_t handle) {
    return narrow().isIdle(handle);
}
int32_t NarrowChangeFolder(const std::string& path) {
    return narrow().changeFolder(path);
}
int32_t NarrowGetFolder(std::string& folder) {
    return narrow().getFolder(folder);
}
int32_t NarrowGetFolderWide(std::string& folder) {
    return narrow().getFolderWide(folder);
}
int32_t NarrowFindFirst(const std::string& pattern, FileInfoRecord& info) {
    return narrow().findFirst(pattern, info);
}
int32_t NarrowFindNext(int32_t handle, FileInfoRecord& info) {
    return narrow().findNext(handle, info);
}
int32_t NarrowFindClose(int32_t handle) {
    return narrow().findClose(handle);
}

} // namespace

const StreamTable& ArchiveAwareStreamTable() {
    return ArchiveAwareTable;
}

const StreamTable& PlainStreamTable() {
    return PlainTable;
}

const StreamTable& InstalledStreamTable() {
    return installed();
}

int32_t EnableArchiveLookup(bool on) {
    ArchiveSwitches& switches = archiveSwitches();
    // Read before the setting changes, because afterwards the default is computed from the new
    // setting and the installed old default would no longer match.
    const bool wasDefault = IsDefaultStreamTable() == 1;
    const bool disabled = !on;
    if (disabled != switches.lookupDisabled) {
        switches.lookupDisabled = disabled;
        // Example: lookup is on and the archive-aware table is installed, so
        // EnableArchiveLookup(false) finds it default and installs the plain table. Had a caller
        // installed its own table, that table would stay.
        if (wasDefault) {
            installed() = DefaultForSetting(disabled);
        }
    }
    return 0;
}

int32_t InstallStreamTableWide(const StreamTable* table) {
    // The caller's table is copied, so it need not outlive the call.
    installed() = table != nullptr ? *table : DefaultForSetting(archiveSwitches().lookupDisabled);
    return 0;
}

int32_t InstallStreamTable(const NarrowStreamTable* table) {
    if (table == nullptr) {
        return InstallStreamTableWide(nullptr);
    }
    narrow() = *table;
    StreamTable& target = installed();
    // Saved before the whole table is overwritten, because the narrow table has no in-archive slot
    // to supply.
    const auto inArchive = target.isInArchive;
    target = StreamTable{NarrowOpen,         NarrowClose,     NarrowTell,          NarrowSeek,
                         NarrowRead,         NarrowIsAtEnd,   NarrowIsIdle,        inArchive,
                         NarrowChangeFolder, NarrowGetFolder, NarrowGetFolderWide, NarrowFindFirst,
                         NarrowFindNext,     NarrowFindClose};
    return 0;
}

int32_t IsDefaultStreamTable() {
    // Also returns 1 when a caller installed a copy of the default table itself, since only
    // function pointers are compared.
    return SameSlots(installed(), DefaultForSetting(archiveSwitches().lookupDisabled)) ? 1 : 0;
}
