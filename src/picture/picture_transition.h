#pragma once
// The transition restart that every show and move begins with: the remaining time is taken one
// frame step further, and while a transition still runs every from value becomes the value shown
// now; otherwise every from value becomes its end value. Main thread only.

#include "picture/picture.h"

enum class TransitionForm {
    // By position; the start opacity keeps its value while a transition runs.
    Show,
    // By position; the start opacity settles too.
    Move,
    // By corners; the start opacity keeps its value while a transition runs.
    Corners,
    // By position, as a show; with no transition running the start opacity becomes 0.
    TextShow,
};

void RestartPictureTransition(Picture& picture, TransitionForm form);

// v + (from - v) × r ÷ t on integers, the product in 64 bits, truncating toward zero.
int32_t InterpolatePictureValue(int32_t value, int32_t from, int32_t r, int32_t t);
