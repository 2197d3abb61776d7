#pragma once
// The text renderer of a text picture. A picture holds it through PictureTextRenderer, a
// value-like box whose copies copy the renderer, so a copied picture keeps its own text and
// typing. Most pictures never show a text, so the box builds its renderer only when one is first
// needed; what constructing a renderer reads and sets happens when the box is constructed, as if
// the renderer had been built then. Main thread only.

#include "text/text_renderer.h"

#include <cstdint>
#include <memory>
#include <string>

// What a show hands a text picture's renderer: the compiled text, the filtering, the place the
// show ran from (-1 where there is none), the origin in back-screen pixels and the typing speed.
struct PictureTextStart {
    std::string text;
    int32_t nearestFilter = 0;
    int32_t sourceMapEvent = -1;
    int32_t sourceCommonEvent = -1;
    int32_t sourceLine = -1;
    float originX = 0;
    float originY = 0;
    double typingSpeed = 0;
};

class PictureTextRenderer {
public:
    PictureTextRenderer();
    PictureTextRenderer(const PictureTextRenderer& other);
    PictureTextRenderer(PictureTextRenderer&& other) noexcept;
    PictureTextRenderer& operator=(const PictureTextRenderer& other);
    PictureTextRenderer& operator=(PictureTextRenderer&& other) noexcept;
    ~PictureTextRenderer();

    // Null until the renderer is first needed, and in a box that was moved from.
    TextRenderer* get() const { return renderer_.get(); }
    // Builds the renderer when there is none yet, from what the box's construction read.
    void Ensure();
    // The renderer, built when there is none yet.
    TextRenderer& Built();

private:
    std::unique_ptr<TextRenderer> renderer_;
    TextRendererStart start_;
};

// Starts the renderer on a new text: show all off, the next pass lays the text out afresh.
void StartPictureText(PictureTextRenderer& box, const PictureTextStart& start);
// The picture update's typing step: advances the typing position by the frame step at the
// renderer's speed unless it waits for a key or a pause, counts a pause down, and lets the decide
// key end a key wait when the renderer allows it.
void AdvancePictureTyping(PictureTextRenderer& box, int32_t frameStep, bool decidePressed);
// Whether the typing position has reached the end of the working text, counting one frame step's
// typing before the last byte as reached.
bool PictureTextTypedOut(const PictureTextRenderer& box, int32_t frameStep);
// The compiled text the picture shows.
std::string PictureTextOf(const PictureTextRenderer& box);
// Lays the text out and gives its size in pixels.
void MeasurePictureText(PictureTextRenderer& box, int32_t& width, int32_t& height);
// Gives the renderer a new text and empties its laid-out text, so the next pass starts over.
void SetPictureText(PictureTextRenderer& box, const std::string& text);
// Typing units per 30 frame steps.
void SetPictureTypingSpeed(PictureTextRenderer& box, double speed);
// Moves the text's top-left corner to (x, y) in back-screen pixels without drawing.
void PlacePictureText(PictureTextRenderer& box, float x, float y);
// Draws the text with its top-left corner at (x, y) in back-screen pixels on the picture
// renderer, scaled by scaleX and scaleY and turned about that corner by angle (radians), in the
// current blend mode and brightness.
void DrawPictureText(PictureTextRenderer& box, float x, float y, double scaleX, double scaleY,
                     double angle);
