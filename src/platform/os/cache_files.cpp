/*
 * Finds the per-kind cache folder under the cache home, creating it when needed, and reads and
 * writes single files in it. The read and write helpers take CacheFolder's result along with a
 * bare file name. Both refuse an empty folder, so a failed CacheFolder makes every later call fail
 * quietly.
 */
#include "platform/os/cache_files.h"

#include "platform/os/environment.h"
#include "platform/os/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Each missing folder of the path, from the top; false when one cannot be made.
bool MakeFolders(const std::string& path) {
    // The search starts at index 1, so the leading '/' yields no empty folder name. Example:
    // "/a/b/" makes "/a" and then "/a/b".
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    // mkdir also reports EEXIST for a file of that name, so the end checks that the path really is
    // a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CacheHome() {
    // A relative XDG_CACHE_HOME is ignored, as the convention asks: it would hang on the current
    // folder.
    const std::string chosen = EnvironmentValue("XDG_CACHE_HOME");
    if (chosen.starts_with('/')) {
        return chosen;
    }
    const std::string home = EnvironmentValue("HOME");
    // Without an absolute HOME there is no cache home, and CacheFolder returns empty.
    return home.starts_with('/') ? home + "/.cache" : "";
}

} // namespace

std::string CacheFolder(const std::string& kind) {
    const std::string home = CacheHome();
    // A kind holding '/' would lead into other folders, so it is refused.
    if (home.empty() || kind.empty() || kind.find('/') != std::string::npos) {
        return "";
    }
    const std::string folder = home + "/zeft/" + kind + "/";
    return MakeFolders(folder) ? folder : "";
}

std::optional<std::vector<uint8_t>> ReadCacheFile(const std::string& folder,
                                                  const std::string& name) {
    // Refusing '/' in the name keeps the file directly inside the folder.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return ReadChosenFile(folder + name);
}

bool WriteCacheFile(const std::string& folder, const std::string& name,
                    std::span<const uint8_t> bytes) {
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    return WriteFileBeside(folder, name, bytes);
}

} // namespace platform
