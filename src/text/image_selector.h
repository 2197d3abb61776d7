#pragma once
// The part selectors that an inline image's name may carry before its file name: a cut rectangle
// ("<CUT/Xx1-x2/Yy1-y2>file"), an animation over a grid of cells ("<ANIME/Xa/Yb/c>file", c frames
// per cell) and one cell of a grid ("<DIV/Xa/Yb/c>file"). Pure functions.

#include <cstdint>
#include <string>

enum class ImagePartKind { Whole, Cut, Animation, Division };

struct ImageSelector {
    ImagePartKind kind = ImagePartKind::Whole;
    // Cut: x1, x2, y1, y2. Animation and division: a, b, c (each at least 1).
    int32_t values[4] = {0, 0, 0, 0};
    std::string file;
};

// The part of a w0 × h0 image to draw; derived is false for the whole image.
struct ImagePart {
    bool derived = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

ImageSelector ParseImageSelector(const std::string& name);
ImagePart SelectImagePart(const ImageSelector& selector, int32_t width, int32_t height,
                          int32_t frameCounter);
