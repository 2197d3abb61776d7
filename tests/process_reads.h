#pragma once
// How many bytes this process has read through system calls so far ("rchar" of /proc/self/io):
// tests read it before and after a call to see how much of a large file the call read.

#include <cstdint>
#include <fstream>
#include <string>

inline int64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}
