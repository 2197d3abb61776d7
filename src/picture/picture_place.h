#pragma once
// Where a picture stands: the anchor offsets of its box, the rectangle it is shown in now, and
// corners taken from a rectangle. Pure functions of the picture's values.

#include "picture/picture.h"

#include <array>
#include <cstdint>

// The offset of an anchor point in a box of width × height (halves truncated): (0, 0) for anchor
// 0 and codes above 6, (w ÷ 2, h ÷ 2) for 1, (0, h) for 2, (w, 0) for 3, (w, h) for 4, (w ÷ 2, 0)
// for 5, (w ÷ 2, h) for 6.
std::array<float, 2> AnchorOffset(int32_t anchor, int32_t width, int32_t height);

// The box shown now, placed by each state's own anchor and interpolated while a transition runs:
// left, right, top, bottom. halfPixel is added to the right and bottom (0.5 at screen scale 1).
std::array<double, 4> ShownRect(const Picture& picture, double halfPixel);

// Corner 0 (left, top), 1 (right, top), 2 (left, bottom), 3 (right, bottom) of a rectangle given
// as left, right, top, bottom become the end corners.
void SetCornersFromRect(Picture& picture, const std::array<double, 4>& rect);
