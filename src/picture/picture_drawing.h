#pragma once
// Drawing one picture. Mode 0 only computes: it places the picture for this frame and records its
// on-screen rectangle (drawnRect, drawnCorners) for the property reader; mode 1 also draws it.
// Erased and not-loaded pictures are skipped. Main thread only.

#include "picture/picture.h"

#include <cstdint>

void DrawPicture(Picture& picture, int32_t mode);
