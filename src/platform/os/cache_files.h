#pragma once
// Files that the program keeps for itself so that later runs start sooner (linked shader
// programs), in its own folder under the user's cache home: $XDG_CACHE_HOME, else ~/.cache. They
// may go missing, grow stale or be damaged at any time, so their reader checks what it gets.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The folder "zeft/KIND/" under the cache home with a trailing '/', made (mode 0700) where it is
// missing; empty when there is no cache home or the folder cannot be made.
std::string CacheFolder(const std::string& kind);

// The whole file NAME of the folder; empty when it is missing, unreadable or no regular file.
std::optional<std::vector<uint8_t>> ReadCacheFile(const std::string& folder,
                                                  const std::string& name);

// Writes the file under a fresh temporary name (created exclusively, never through a symlink)
// and renames it over NAME, so that a reader sees the old file or the new one, never half of one.
// It does not wait for the disk: a cache file lost in a crash is only made again.
bool WriteCacheFile(const std::string& folder, const std::string& name,
                    std::span<const uint8_t> bytes);

} // namespace platform
