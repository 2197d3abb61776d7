/*
 * Reads a whole file by handle: open, size, read, then delete the handle. A failed open gives no
 * value; a size of 0 or beyond the int32 range gives an empty but present list.
 */
#include "game/game_file_bytes.h"

#include "data/archive/file_layer.h"
#include "data/data_file_reader.h"

#include <limits>

std::optional<std::vector<uint8_t>> ReadGameFileBytes(const std::string& path) {
    const int32_t handle = OpenReadFile(path);
    if (handle == 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    const int64_t size = ReadFileSizeByHandle(handle);
    if (size > 0 && size <= std::numeric_limits<int32_t>::max()) {
        bytes = ReadFileIntoList<std::vector<uint8_t>>(handle, static_cast<size_t>(size));
    }
    DeleteHandle(handle);
    return bytes;
}
