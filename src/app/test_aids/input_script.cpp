/*
 * Turns the text of an input script into a list of key changes. ParseInputScript walks the text
 * line by line, skips blank and comment lines, and hands each other line to ReadChange. ReadChange
 * splits the line into exactly three words and reads the frame with ReadNumber and the key with
 * ReadKey. Each change's frame must be no earlier than the one before it. The first line that
 * cannot be read stops parsing and is named in the error.
 */
#include "app/test_aids/input_script.h"

#include <array>
#include <charconv>
#include <sstream>
#include <utility>

namespace {

struct KeyName {
    const char* name;
    int keyCode;
};
// Key codes as game data stores them.
constexpr std::array<KeyName, 10> kKeyNames = {{{"up", 200},
                                                {"down", 208},
                                                {"left", 203},
                                                {"right", 205},
                                                {"enter", 28},
                                                {"space", 57},
                                                {"escape", 1},
                                                {"shift", 42},
                                                {"z", 44},
                                                {"x", 45}}};

bool ReadNumber(const std::string& word, int64_t& value) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    // The whole word must be used: "12x" fails because ptr stops before end, and a value too large
    // for int64_t fails through ec.
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadKey(const std::string& word, int& keyCode) {
    for (const KeyName& key : kKeyNames) {
        if (word == key.name) {
            keyCode = key.keyCode;
            return true;
        }
    }
    // A word that is not one of the names must be a decimal code from 1 to 255, so "300", "0" and
    // "-1" are refused.
    int64_t number = 0;
    if (!ReadNumber(word, number) || number < 1 || number > 255) {
        return false;
    }
    keyCode = static_cast<int>(number);
    return true;
}

bool ReadChange(const std::string& line, int64_t earliestFrame, ScriptedKeyChange& change) {
    std::istringstream words(line);
    std::string frame;
    std::string key;
    std::string state;
    std::string extra;
    // The extra read succeeds only when a fourth word follows, and such a line is refused.
    if (!(words >> frame >> key >> state) || (words >> extra)) {
        return false;
    }
    if (!ReadNumber(frame, change.frame) || change.frame < earliestFrame ||
        !ReadKey(key, change.keyCode)) {
        return false;
    }
    if (state != "down" && state != "up") {
        return false;
    }
    change.down = state == "down";
    return true;
}

} // namespace

InputScript ParseInputScript(std::string_view text) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // '#' counts only as the very first character, so "  # note" is not skipped and fails to
        // parse.
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
            continue;
        }
        // Equal frames are allowed: after "5 up down", "5 up up" is accepted but "4 up up" is
        // refused.
        const int64_t earliest = script.changes.empty() ? 1 : script.changes.back().frame;
        ScriptedKeyChange change;
        if (!ReadChange(line, earliest, change)) {
            script.error = "line " + std::to_string(lineNumber) + " not understood: " + line;
            return script;
        }
        script.changes.push_back(change);
    }
    return script;
}
