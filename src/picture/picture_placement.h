#pragma once
// Where and how a picture shows this frame, worked out without drawing: its transition and timed
// effects, its anchor, zoom, angle and corners, map following with loop wrap, centre zoom and
// shift, the cell it shows and whether anything is to be drawn at all. Pure functions of the
// picture and of the view of the screen and map they are given, so that tests call them without a
// renderer. PlacePicture also records what the property reader needs (drawnRect, drawnCorners,
// loop offsets) in the picture.

#include "picture/picture.h"

#include <array>
#include <cstdint>

// What placing a picture reads from the rest of the game.
struct PictureView {
    // Back-screen pixels per game pixel (2 for a 320 × 240 game).
    int32_t scale = 1;
    // The back screen: the game screen times scale.
    int32_t backWidth = 640;
    int32_t backHeight = 480;
    int32_t tileSize = 32;
    int32_t dataVersion = 0;
    bool softMode = false;
    // The map's scroll in quarter pixels, its size in tiles and its loops.
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    bool loopX = false;
    bool loopY = false;
};

// The anchor's point of the picture's box as fractions of its width and height.
struct AnchorFractions {
    double x = 0;
    double y = 0;
};
// Codes 0..6 as the anchor table; any other code places like 5 (top-centre).
AnchorFractions AnchorFractionsOf(int32_t anchor);

// The brightness offsets of the colour effects (flashes, tint, colour cycle), per channel.
std::array<int32_t, 3> PictureColourOffsets(const Picture& picture);

// The shift effect with the shake on top, in game pixels.
struct PictureShift {
    float x = 0;
    float y = 0;
};
PictureShift PictureShiftNow(const Picture& picture);

// The zoom about a point: zoom in percent (100 none) and its centre in game pixels.
struct PictureCentreZoom {
    int32_t zoom = 100;
    int32_t x = 0;
    int32_t y = 0;
};
PictureCentreZoom PictureCentreZoomNow(const Picture& picture);

enum class PictureForm {
    // An image drawn stretched into its box (angle a whole number of turns, no turn running).
    Unrotated,
    // An image drawn turned about its centre.
    Rotated,
    // An image drawn onto its four corner points.
    Corners,
    Text,
    // A window frame or a shape.
    Window,
};

struct PicturePlacement {
    // False when nothing is to be drawn: no cell, no opacity, off the screen, or not loaded.
    bool visible = false;
    PictureForm form = PictureForm::Unrotated;
    // The transition: r frames remaining of T.
    int32_t remaining = 0;
    int32_t duration = 1;
    std::array<int32_t, 3> colourOffsets{};
    PictureShift shift;
    PictureCentreZoom centreZoom;
    // The end and start values after the effects.
    double zoomX = 100;
    double fromZoomX = 100;
    double zoomY = 100;
    double fromZoomY = 100;
    int32_t angle = 0;
    int32_t fromAngle = 0;
    int32_t opacity = 0;
    int32_t fromOpacity = 0;
    // The box in game pixels (unrotated images, windows and shapes).
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    // The drawing point of a rotated image, in game pixels.
    double centreX = 0;
    double centreY = 0;
    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, in game pixels.
    std::array<double, 4> cornerX{};
    std::array<double, 4> cornerY{};
    // The text renderer's origin, in back-screen pixels.
    double textX = 0;
    double textY = 0;
    // The 1-based cell of an image picture.
    int32_t cell = 0;

    double ZoomXNow() const;
    double ZoomYNow() const;
    // Tenths of a degree, interpolated in integers.
    int32_t AngleNow() const;
    double AngleNowRadians() const;
};

// The transition pair (end, start) at r frames remaining of T, in integers.
int32_t IntegerPairAt(int32_t end, int32_t from, int32_t remaining, int32_t duration);
double DoublePairAt(double end, double from, int32_t remaining, int32_t duration);

// Places the picture for this frame. Raises durationFrames to 1 when below; writes drawnRect,
// drawnCorners and, for a map-following picture, the loop offsets of its wraps.
PicturePlacement PlacePicture(Picture& picture, const PictureView& view);

// The tone caps per channel: 255, except for a picture below the map screen (negative number) in
// data of version 306 and later, where a darkening tone channel lowers its cap to tone + 255.
std::array<int32_t, 3> PictureToneCaps(int32_t number, int32_t dataVersion,
                                       const std::array<int16_t, 3>& tone);
// The draw brightness of the first pass, per channel; may be below 0 (the renderer clamps).
std::array<int32_t, 3> PictureBrightness(const Picture& picture, const PicturePlacement& placement,
                                         const std::array<int32_t, 3>& caps);
// Whether a colour channel brightens at either end, so that an additive second pass is drawn.
bool PictureNeedsSecondPass(const Picture& picture, const PicturePlacement& placement);
std::array<int32_t, 3> PictureSecondPassBrightness(const Picture& picture,
                                                   const PicturePlacement& placement);
// The blend parameter of the draw: the opacity now, or while erasing the fade to 0.
int32_t PictureDrawOpacity(const Picture& picture, const PicturePlacement& placement);
