/*
 * Keeps one process-wide map from archive key to the folder stamp taken before the probe. A lookup
 * rereads the folder's write time and erases the entry when that time differs or cannot be read. A
 * key is stored only with a stamp that has a write time. ForgetMissingArchives is the only
 * function here that takes ArchiveLock itself.
 */
#include "data/archive/missing_archives.h"

#include "data/archive/archive_cache.h"
#include "platform/files.h"

#include <mutex>
#include <unordered_map>

namespace {

// The coarsest tick with which file systems stamp write times, in nanoseconds.
constexpr int64_t TimestampTick = 2'000'000'000;

std::unordered_map<std::string, FolderStamp>& missingArchives() {
    static std::unordered_map<std::string, FolderStamp> names;
    return names;
}

} // namespace

bool IsArchiveKnownMissing(const std::string& archiveKey) {
    auto& names = missingArchives();
    const auto it = names.find(archiveKey);
    if (it == names.end()) {
        return false;
    }
    const auto now = platform::LastWriteTime(it->second.folder);
    if (!now || *now != it->second.writeTime) {
        names.erase(it);
        return false;
    }
    return true;
}

FolderStamp StampFolder(const std::string& folder) {
    FolderStamp stamp;
    stamp.folder = folder;
    const auto time = platform::LastWriteTime(folder);
    // Example: a folder last written 1.5 s before now fails this test, so the stamp stays unset
    // and a miss there is not remembered.
    if (time && *time < platform::FileSystemNow() - TimestampTick) {
        stamp.writeTime = *time;
    }
    return stamp;
}

void RememberMissingArchive(const std::string& archiveKey, const FolderStamp& stamp) {
    if (stamp.writeTime) {
        missingArchives()[archiveKey] = stamp;
    }
}

void ForgetMissingArchives() {
    std::lock_guard lock(ArchiveLock());
    missingArchives().clear();
}
