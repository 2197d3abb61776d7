#pragma once
// Reading pixels back from the GPU.

#include "platform/image/rgba_image.h"

namespace platform {

// The given area from the bound read framebuffer's read buffer, origin at its bottom-left corner
// as GL counts, returned with the top row first.
RgbaImage ReadBoundFramebuffer(int width, int height);

} // namespace platform
