#pragma once
// What events read of a picture and the effects they apply to number ranges. Main thread only.

#include "picture/picture.h"

#include <cstddef>
#include <cstdint>

// The value of a property (0..22) in the current frame, interpolated inside a running transition;
// -1 for any other property number.
int32_t GetPictureProperty(Picture& picture, int32_t property);
// Corner k (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of the picture's corners where
// the running transition has it now, without the map scroll; y when vertical, else x.
int32_t GetPictureCornerNow(const Picture& picture, size_t k, bool vertical);

// The effect command on the pictures first..last: code 15 copies picture p1 onto the range, 16
// moves it there, 1001 and 1002 switch mask use on and off, any other code starts that effect.
void ApplyPictureEffectRange(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2,
                             int32_t p3, int32_t frames);
// Copies (or moves) the source picture onto every number of the range, replacing pictures there;
// the list stays sorted with one picture per number.
void CopyPictureToRange(int32_t first, int32_t last, int32_t source, bool move);
