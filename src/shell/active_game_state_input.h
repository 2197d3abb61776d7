#pragma once
// The input settings of the running game that are saved with it: the key configuration, the key
// repeat and the pad switches. The reset pass replaces it with a fresh one. They belong
// to the active game state; they live apart until that record carries them.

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
};
