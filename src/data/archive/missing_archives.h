#pragma once
// The archive names that the folder lookup found missing, so that every open in a game kept in
// plain folders does not probe each folder of its path again (a missing "<prefix>.<extension>"
// costs a scan of its folder, since names are found letter case ignored).
//
// A name stays known as missing only while the folder that would hold it keeps its write time: a
// file created, renamed or deleted there changes that time, and the name is probed again. Names
// that exist but do not open as archives are never kept, since a file replaced in place leaves its
// folder's time alone. Nor are names in folders changed less than two seconds before the probe:
// file systems stamp times in ticks (up to two seconds on some), and a file added within the tick
// of the last change would leave the time as it was. Everything is forgotten when a switch of the
// file layer changes, when an archive enters the cache (it may answer for a name on no disk) and
// when the archive layer ends. Callers hold ArchiveLock().

#include <cstdint>
#include <optional>
#include <string>

// True when the archive path (upper-cased, as the cache keys archives) was found missing and the
// folder that would hold it has not changed since.
bool IsArchiveKnownMissing(const std::string& archiveKey);

// Taken before a probe of a name in the folder, so that a change during the probe shows later.
struct FolderStamp {
    std::string folder;
    // The folder's write time in nanoseconds of the file system's clock; unset when it cannot be
    // read or is too recent to be trusted.
    std::optional<int64_t> writeTime;
};
FolderStamp StampFolder(const std::string& folder);

// Keeps the archive path as missing under the stamp of its folder (nothing when the stamp is not
// usable). Only for names that do not exist at all.
void RememberMissingArchive(const std::string& archiveKey, const FolderStamp& stamp);

void ForgetMissingArchives();
