#include "game/game_file_bytes.h"

#include "data/archive/file_layer.h"

#include <limits>

std::optional<std::vector<uint8_t>> ReadGameFileBytes(const std::string& path) {
    const int32_t handle = OpenReadFile(path);
    if (handle == 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    const int64_t size = ReadFileSizeByHandle(handle);
    if (size > 0 && size <= std::numeric_limits<int32_t>::max()) {
        bytes.resize(static_cast<size_t>(size));
        bytes.resize(ReadFileData(bytes.data(), bytes.size(), handle));
    }
    DeleteHandle(handle);
    return bytes;
}
