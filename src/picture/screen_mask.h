#pragma once
// The screen mask. It is not built yet: the mask is never created or active.

#include <cstdint>

struct ScreenMask {
    // 0 until the mask buffer is created, 1 once it is in use.
    uint8_t active = 0;
};

// Deletes every mask image and, while the mask is active, fills it with 0.
void ClearScreenMask();
