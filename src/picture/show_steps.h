#pragma once
// The steps that the show operations share: map following of the start position, the kept
// values, the colours, and the loop over a number range. Main thread only.

#include "picture/picture.h"

#include <cstdint>
#include <functional>

struct ShowPoint {
    double x = 0.0;
    double y = 0.0;
};

// The start position after map following: a picture that follows the map keeps map pixels.
// Switches the picture's map following on or off as the options ask.
ShowPoint FollowMapOnShow(Picture& picture, int32_t options, int32_t relative, int32_t x,
                          int32_t y);

// The field takes the value unless the value is PictureKeepValue.
void KeepOr(int32_t& field, int32_t value);
void KeepOr(double& field, int32_t value);

// The end colours from a packed pictureColor; bit 24 keeps them.
void SetEndColours(Picture& picture, int32_t color);
// The start colours become the end colours; bit 24 keeps them.
void StartColoursAtEnd(Picture& picture, int32_t color);

// Runs the show on each picture from first to last (none when last < first), inserting the
// missing numbers and recording where each was shown from; a range of 10,000 numbers or more is
// reported first and still shown.
void ShowOnRange(int32_t first, int32_t last, const std::function<void(Picture&)>& show);
