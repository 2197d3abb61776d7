#pragma once
// The values that map drawing reads each frame from the running game and from the screen mask: the
// frame's drawing hands them to the tile drawer and the character sprites.

#include <array>
#include <cstdint>

struct MapDrawValues {
    // Pixels by which every character sprite is drawn lower.
    int32_t spriteValue = 0;
    // The screen mask exists, so the map switches its use (effect switch: -1 and 0 off, 1 on).
    bool maskExists = false;
    int32_t effectSwitch = 0;
    // The darkening part of the screen tone, the brightness the sprites return to.
    std::array<int32_t, 3> toneBrightness{255, 255, 255};
    // System value 122: tiles are drawn with fractional coordinates while zoomed.
    int32_t mapSmoothing = 0;
};
