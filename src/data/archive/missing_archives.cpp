#include "data/archive/missing_archives.h"

#include "data/archive/archive_cache.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace {

// The coarsest tick with which file systems stamp write times.
constexpr std::chrono::seconds TimestampTick{2};

std::unordered_map<std::string, FolderStamp>& missingArchives() {
    static std::unordered_map<std::string, FolderStamp> names;
    return names;
}

std::optional<std::filesystem::file_time_type> WriteTimeOf(const std::string& folder) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(folder, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

int64_t Nanoseconds(std::filesystem::file_time_type time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

bool IsArchiveKnownMissing(const std::string& archiveKey) {
    auto& names = missingArchives();
    const auto it = names.find(archiveKey);
    if (it == names.end()) {
        return false;
    }
    const auto now = WriteTimeOf(it->second.folder);
    if (!now || Nanoseconds(*now) != it->second.writeTime) {
        names.erase(it);
        return false;
    }
    return true;
}

FolderStamp StampFolder(const std::string& folder) {
    FolderStamp stamp;
    stamp.folder = folder;
    const auto time = WriteTimeOf(folder);
    if (time && *time < std::filesystem::file_time_type::clock::now() - TimestampTick) {
        stamp.writeTime = Nanoseconds(*time);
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
