#pragma once
// Joypad 1 in the two shapes game data reads it: a DirectInput-style record and an XInput-style
// record. Plain values; the input device fills them on every read.

#include <array>
#include <cstdint>

namespace platform {

// Axes -1000..1000 (Y grows downward); hat angles in hundredths of a degree clockwise from up,
// -1 centred; buttons 0 or 1, button n of the game's numbering at index n - 1.
struct DirectPadState {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;
    int32_t Rx = 0;
    int32_t Ry = 0;
    int32_t Rz = 0;
    std::array<int32_t, 2> Slider{};
    std::array<int32_t, 4> POV{};
    std::array<uint8_t, 32> Buttons{};
};

// Button indices of XPadState::Buttons.
enum XPadButton : int {
    XPadUp = 0,
    XPadDown = 1,
    XPadLeft = 2,
    XPadRight = 3,
    XPadStart = 4,
    XPadBack = 5,
    XPadLeftThumb = 6,
    XPadRightThumb = 7,
    XPadLeftShoulder = 8,
    XPadRightShoulder = 9,
    XPadA = 12,
    XPadB = 13,
    XPadX = 14,
    XPadY = 15,
};

// Buttons 0 or 1; triggers 0..255; sticks -32768..32767 with Y growing upward.
struct XPadState {
    std::array<uint8_t, 16> Buttons{};
    uint8_t LeftTrigger = 0;
    uint8_t RightTrigger = 0;
    int16_t ThumbLX = 0;
    int16_t ThumbLY = 0;
    int16_t ThumbRX = 0;
    int16_t ThumbRY = 0;
};

// Controller types in the numbering game data uses.
enum PadType : int32_t {
    PadTypeOther = 0,
    PadTypeXbox360 = 1,
    PadTypeXboxOne = 2,
    PadTypeDualShock3 = 3,
    PadTypeDualShock4 = 4,
    PadTypeDualSense = 5,
    PadTypeJoyConLeft = 6,
    PadTypeJoyConRight = 7,
    PadTypeSwitchPro = 8,
    PadTypeSwitchHori = 9,
};

// Digital pad bits: the directions, then button n at bit n + 3.
constexpr uint32_t PadBitDown = 0x1;
constexpr uint32_t PadBitLeft = 0x2;
constexpr uint32_t PadBitRight = 0x4;
constexpr uint32_t PadBitUp = 0x8;
constexpr uint32_t PadBitButton1 = 0x10;

} // namespace platform
