#pragma once
// The input settings of the running game that are saved with it: the key configuration, the key
// repeat, the pad switches and the mouse cursor setting. They belong to the active game state,
// which holds the one live copy (and every save record another); the input sampling and the key
// configuration read the live copy through the record that the application installs here. The type
// stands down here so that both floors can name it.

#include "shell/live_record.h"

#include <array>
#include <cstdint>

struct ActiveGameStateInput {
    // Keyboard codes (100 + key code) of decide, cancel and sub: the keys Z, X and C.
    std::array<int32_t, 3> KeyConfigKeyboard{144, 145, 146};
    // Pad bits of decide, cancel and sub: pad buttons 1, 2 and 3.
    std::array<int32_t, 3> KeyConfigPad{0x10, 0x20, 0x40};
    // In 1/60-second ticks; never below 1.
    int32_t KeyRepeatDelay = 16;
    int32_t KeyRepeatInterval = 5;
    uint8_t HatSwitch = 1;
    uint8_t StickSwitch = 1;
    int32_t TriggerSwitch = 1;
    // 0: the cursor hides over the game screen.
    uint8_t MouseCursorShown = 1;
};

// The live active game state's input settings; a program built from lower floors alone gets a
// record of its own.
inline LiveRecord<ActiveGameStateInput> liveActiveGameStateInput;
inline ActiveGameStateInput& activeGameStateInput() {
    return liveActiveGameStateInput.Get();
}
