#pragma once
// Writes the data-name file (key text and archive extension of a game's archives) and the older
// name store "GameFile.data".

#include <cstdint>
#include <string>
#include <vector>

namespace writer {

struct DataNameFileOptions {
    std::string keyText;
    // Index into the extension list ".zeft", ".data", ".pak", ".bin", ".assets", ".content",
    // ".res", ".resource".
    uint8_t extensionIndex = 0;
    uint8_t seed = 0x5D;
    // The editor writes 23736 bytes; other sizes (at least the 20 header bytes) make damaged files
    // for tests.
    size_t size = 23736;
    bool goodCheckByte = true;
};
std::vector<uint8_t> WriteDataNameFile(const DataNameFileOptions& options);

struct NameStoreOptions {
    std::string keyText;
    uint8_t seed = 0x2E;
    // At least the 10 header bytes.
    size_t size = 17726;
    bool goodCheckByte = true;
};
std::vector<uint8_t> WriteNameStore(const NameStoreOptions& options);

} // namespace writer
