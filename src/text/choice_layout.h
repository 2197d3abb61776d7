#pragma once
// Where the choice window stands: the text origin, the frame and each line's cursor (also its
// mouse hit rectangle), in logical pixels (the drawing multiplies by the magnification). Newer
// data (format 230 on) places them by the choice offsets; older data by constants of the tile
// size. Pure functions.

#include <array>
#include <cstdint>

struct ChoiceBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ChoiceLayoutValues {
    int32_t dataVersion = 0;
    int32_t tileSize = 32;
    int32_t magnification = 1;
    // Choice offsets 1 and 2 of the running game.
    std::array<int32_t, 2> offsets{};
};

// Left, top, right and bottom edges.
struct ChoiceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ChoiceRect&) const = default;
};

struct ChoiceOrigin {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ChoiceOrigin&) const = default;
};

// Screen pixels (already multiplied by the magnification).
ChoiceOrigin ChoiceTextOrigin(const ChoiceLayoutValues& values, const ChoiceBox& box);
ChoiceRect ChoiceFrameRect(const ChoiceLayoutValues& values, const ChoiceBox& box);
// The cursor over the line whose top and height the renderer recorded.
ChoiceRect ChoiceCursorRect(const ChoiceLayoutValues& values, const ChoiceBox& box, int32_t lineTop,
                            int32_t lineHeight);
