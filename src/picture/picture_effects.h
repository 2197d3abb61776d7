#pragma once
// The timed effects of pictures, their private filter images and the picture-watch line of test
// play. Main thread only.

#include "picture/picture.h"

#include <cstdint>
#include <string>

// Starts one effect (the effect command's code and parameters) on one picture.
void ApplyPictureEffect(Picture& picture, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                        int32_t frames);
// Gives the picture a private copy of its image that filters may change.
void EnsureFilterImage(Picture& picture);
// Deletes the private filter image and its cells, gives back the shared image and cells and
// empties the filter list. 0 when there was nothing to release.
int32_t ReleaseFilterImage(Picture& picture);
// Applies one recorded filter (kind, parameters, frames) to the private copy.
void ApplyPictureFilter(Picture& picture, const std::vector<int32_t>& filter);
// The watch line of test play for a picture: kind 0 new, 1 move, 2 delete.
std::string FormatPictureWatchLine(const Picture& picture, int32_t kind);
