#include "picture/screen_mask.h"

void ClearScreenMask() {}
