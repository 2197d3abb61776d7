/*
 * Asks statvfs about the file system that holds the folder, using the current folder when the name
 * is empty.
 */
#include "platform/os/disk_space.h"

#include <sys/statvfs.h>

namespace platform {

std::optional<uint64_t> FreeDiskBytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts blocks free to unprivileged users in units of f_frsize. Example: 1000 blocks
    // of 4096 bytes give 4096000.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

} // namespace platform
