#pragma once
// Drawing one picture. Mode 0 only computes: it places the picture for this frame, records its
// on-screen rectangle (drawnRect, drawnCorners) for the property reader and moves a text
// picture's renderer to its origin; mode 1 also draws it.
// Erased and not-loaded pictures are skipped. Main thread only.

#include "picture/picture.h"

#include <cstdint>

void DrawPicture(Picture& picture, int32_t mode);
