#pragma once
// The text of a scripted input feed (see test_aids.h): one key change per line,
// "frame key down|up", where frame counts the frame loop's input samples from 1 and key is a key
// code (1..255) or one of the names up, down, left, right, enter, space, escape, shift, z, x.
// Blank lines and lines starting with '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptedKeyChange {
    int64_t frame = 0;
    int keyCode = 0;
    bool down = false;
};

struct InputScript {
    // In the order of the text; frames never decrease.
    std::vector<ScriptedKeyChange> changes;
    // Empty when every line was read; else names the first line that was not, and changes holds
    // the lines before it.
    std::string error;
};

InputScript ParseInputScript(std::string_view text);
