#pragma once
// Free room on the disk that holds a folder.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Bytes free to the calling user on the file system of the folder; empty when it cannot be asked.
std::optional<uint64_t> FreeDiskBytes(const std::string& folder);

} // namespace platform
