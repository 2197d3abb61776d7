#pragma once
// Reads the state dump that zeft-game writes at shutdown (ZEFT_STATE_DUMP,
// app/test_aids/test_aids.h).

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// The dump's lines as key and the rest of the line ("position" -> "2 14"); variable lines keep
// their identifier in the key ("variable 2000000" -> "1").
inline std::map<std::string, std::string> ReadStateDump(const std::filesystem::path& path) {
    std::map<std::string, std::string> fields;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (line.rfind("variable ", 0) == 0) {
            const size_t second = line.find(' ', space + 1);
            fields[line.substr(0, second)] = line.substr(second + 1);
        } else if (space != std::string::npos) {
            fields[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    return fields;
}
