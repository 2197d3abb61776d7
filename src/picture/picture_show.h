#pragma once
// Showing and moving pictures: by position or by four corners, on one picture or over a number
// range, at once or queued with a delay. A show first freezes what is on the screen now into the
// from values, then writes the new end values and starts a transition of the given length. The
// picture command resolves every value before it passes it. Main thread only.

#include "picture/picture.h"

#include <array>
#include <cstdint>
#include <string>

// Option bits of a show: bits 0..3 the blend mode (15 keeps it).
constexpr int32_t PictureFollowsMapOption = 0x100;
constexpr int32_t PictureTiledOption = 0x200;

struct PictureShowValues {
    // Image pictures: cells across and down; window and shape pictures: the size in pixels.
    int32_t divisionsX = 1;
    int32_t divisionsY = 1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t pattern = 1;
    int32_t opacity = 255;
    int32_t options = 0;
    int32_t durationFrames = 0;
    int32_t zoomX = 100;
    int32_t zoomY = 100;
    int32_t angle = 0;
    int32_t anchor = 0;
    // Red, green, blue percentages packed 0xRRGGBB; bit 24 keeps the colour.
    int32_t color = 0x646464;
    int32_t delayFrames = 0;
    int32_t relative = 0;
};

struct PictureMoveValues {
    int32_t x = 0;
    int32_t y = 0;
    int32_t pattern = PictureKeepValue;
    int32_t opacity = PictureKeepValue;
    // 0..4, 15 keeps it.
    int32_t blendMode = 15;
    int32_t durationFrames = 0;
    int32_t zoomX = PictureKeepValue;
    int32_t zoomY = PictureKeepValue;
    int32_t angle = PictureKeepValue;
    int32_t color = 0x1000000;
    int32_t delayFrames = 0;
    int32_t relative = 0;
};

struct PictureCornerShowValues {
    int32_t divisionsX = 1;
    int32_t divisionsY = 1;
    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    std::array<int32_t, 4> cornerX{};
    std::array<int32_t, 4> cornerY{};
    int32_t pattern = 1;
    int32_t opacity = 255;
    int32_t options = 0;
    int32_t durationFrames = 0;
    int32_t zoomX = PictureKeepValue;
    int32_t zoomY = PictureKeepValue;
    int32_t angle = PictureKeepValue;
    int32_t anchor = 0;
    int32_t color = 0x646464;
    int32_t delayFrames = 0;
    int32_t relative = 0;
};

struct PictureCornerMoveValues {
    std::array<int32_t, 4> cornerX{};
    std::array<int32_t, 4> cornerY{};
    int32_t pattern = PictureKeepValue;
    int32_t opacity = PictureKeepValue;
    int32_t blendMode = 15;
    int32_t durationFrames = 0;
    int32_t zoomX = PictureKeepValue;
    int32_t zoomY = PictureKeepValue;
    int32_t angle = PictureKeepValue;
    int32_t color = 0x1000000;
    int32_t delayFrames = 0;
    int32_t relative = 0;
};

struct TextPictureValues {
    int32_t x = 0;
    int32_t y = 0;
    int32_t pattern = 1;
    int32_t opacity = 255;
    int32_t options = 0;
    int32_t durationFrames = 0;
    int32_t zoomX = 100;
    int32_t zoomY = 100;
    int32_t angle = 0;
    int32_t anchor = 0;
    int32_t color = 0x646464;
    int32_t delayFrames = 0;
    int32_t relative = 0;
};

// Kinds of show: an image picture, or a window or shape picture at an explicit size.
constexpr int32_t ImageShowKind = 0;
constexpr int32_t WindowShowKind = 4;

// Shows every number from first to last (none when last < first), inserting the missing pictures;
// a range of 10,000 numbers or more is reported first and still shown.
void ShowPictureRange(int32_t first, int32_t last, const std::string& fileName,
                      const PictureShowValues& values, bool window);
void ShowPicture(Picture& picture, const PictureShowValues& values, int32_t showKind,
                 std::string fileName);

void ShowPictureRangeByCorners(int32_t first, int32_t last, const std::string& fileName,
                               const PictureCornerShowValues& values);
void ShowPictureByCorners(Picture& picture, const PictureCornerShowValues& values,
                          std::string fileName);

void MovePicture(Picture& picture, const PictureMoveValues& values);
void MovePictureByCorners(Picture& picture, const PictureCornerMoveValues& values);

void ShowTextPictureRange(int32_t first, int32_t last, const std::string& text,
                          const TextPictureValues& values);
void ShowTextPicture(Picture& picture, const TextPictureValues& values, std::string text);

// The colour adjustment of each channel of a packed pictureColor.
std::array<int32_t, 3> PictureColoursOf(int32_t color);
