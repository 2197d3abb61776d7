#pragma once
// Display names of keyboard keys, in the language of the runtime's own messages.

#include <cstdint>
#include <string>

// The name of a key code (not an input code): "ESC", "A", "F1", "Num 7", ... and "???" for a code
// without a name.
std::string GetKeyName(int32_t keyCode);
