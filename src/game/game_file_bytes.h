#pragma once
// Whole files read through the file layer, for the image loaders of this floor and those above.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes; none when the file layer cannot open it. A file larger than 2 GiB reads as
// empty, which no decoder accepts. Read in steps: a close request ends the game during the read
// of a large file (data/data_file_reader.h).
std::optional<std::vector<uint8_t>> ReadGameFileBytes(const std::string& path);
