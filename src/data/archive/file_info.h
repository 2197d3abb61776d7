#pragma once
// What a file search reports of each match.

#include <cstdint>
#include <string>

struct FileDateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

struct FileInfoRecord {
    // UTF-8.
    std::string name;
    int32_t isFolder = 0;
    uint64_t size = 0;
    FileDateTime created;
    FileDateTime written;
};
