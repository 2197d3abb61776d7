#pragma once
// What the archive tests share: a fresh file layer and a temporary game folder for each test, and
// small helpers to write and read files.

#include "data/archive/file_layer.h"
#include "platform/os/log.h"
#include "temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFileLayer(); }
    void TearDown() override {
        ResetFileLayer();
        platform::EnableLogFile(false);
    }

    // Writes the bytes to the path below the game folder, making its folders.
    std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = folder.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::string Put(const std::string& relative, const std::string& text) {
        return Put(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::string Game() const { return folder.WithSlash(); }

    TempFolder folder;
};

// The whole file through the file layer's open, size and read; nullopt when it does not open.
inline std::optional<std::vector<uint8_t>> ReadThroughFileLayer(const std::string& path) {
    const int32_t handle = OpenReadFile(path);
    if (handle == 0) {
        return std::nullopt;
    }
    const int64_t size = ReadFileSize(path);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t read = ReadFileData(bytes.data(), bytes.size(), handle);
    DeleteHandle(handle);
    EXPECT_EQ(read, bytes.size()) << path;
    return bytes;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}
