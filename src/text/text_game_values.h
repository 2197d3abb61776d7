#pragma once
// The values of the running game's record that the text renderer and the windows read, taken
// from the record in one piece.

#include <array>
#include <cstdint>

// The values of the running game's record (its layout, speeds and switches) that text reads.
struct TextGameValues {
    int32_t textSize = 24;
    int32_t textSpeed = 1000000;
    int32_t shadowOffset = 0;
    int32_t fontThickness = 5;
    int32_t rubySize = 10;
    int32_t frameCounter = 0;
    // Logical pixels; -1 = the window's default.
    std::array<int32_t, 2> messagePosition{-1, -1};
    // Cursor centre x and the cursor's offset below the message y.
    std::array<int32_t, 2> messageLayout{};
    int32_t messageSpeed = 120;
    int32_t messageOpenDelay = 1;
    int32_t mouseInWindows = 0;
    int32_t choiceCentreX = -1;
    int32_t choiceTopY = -1;
    // Sound-effect entries of decide, cursor and cancel; -1 none.
    std::array<int32_t, 3> choiceSounds{-1, -1, -1};
    int32_t choiceStartIndex = 0;
    // 0 no frame, 1 the frame fades in.
    int32_t choiceFrameSwitch = 1;
    // Cursor blend: the blend mode is the style + 1.
    int32_t choiceStyle = 0;
    std::array<int32_t, 2> choiceOffsets{};
    bool operator==(const TextGameValues&) const = default;
};

TextGameValues ReadTextGameValues();
