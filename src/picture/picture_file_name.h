#pragma once
// The grammar of the name a picture show receives. An image picture's name may begin with a
// cut-out prefix "<CUT/Xx1-x2/Yy1-y2>" or be the capture keyword "<SCREENSHOT>"; a window or
// shape picture's name that begins with "<" is a shape keyword ("<SQUARE>", "<LINE>", "<CIRCLE>",
// "<TRI-DOWN>" ..., "<GRADX-rrr-ggg>", "<GRADY-rrr-ggg>"), drawn instead of loading anything.
// Tests are on the bytes of the name, case-sensitive. Main thread only.

#include "picture/picture.h"

#include <cstdint>
#include <string>
#include <string_view>

// Sets the shape or loads the window image (cut 3 × 3). False, reported, for a keyword that names
// no shape; false, silently here, when the window image cannot be loaded.
bool ApplyWindowOrShapeName(Picture& picture, const std::string& name);
// Parses a cut-out prefix (the name becomes what follows it), takes a screen capture for
// "<SCREENSHOT>" and loads the image cut into divisionsX × divisionsY cells, then fits the cut-out
// into the cell. False when the image cannot be loaded (a capture's failed load is no failure).
bool ApplyImageName(Picture& picture, int32_t divisionsX, int32_t divisionsY, std::string& name);

// A decimal number from the start of the text: leading spaces, one sign, digits up to the first
// other character; 0 without digits. Beyond the 32-bit range it stops at the limit.
int32_t ReadPictureNameNumber(std::string_view text);
