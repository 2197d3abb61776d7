#pragma once
// The text renderer of a text picture. The renderer belongs to the text floor, a sibling that
// this floor cannot include, so a picture holds it through PictureTextRenderer: a value-like box
// whose copies copy the renderer through the links that the application installs. Until they are
// installed the box is empty and the text operations do nothing. Main thread only.

#include <cstdint>
#include <string>

struct TextRenderer;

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

struct PictureTextLinks {
    TextRenderer* (*create)() = nullptr;
    TextRenderer* (*copy)(const TextRenderer& renderer) = nullptr;
    void (*destroy)(TextRenderer* renderer) = nullptr;
    // Starts the renderer on a new text: show all off, the next pass lays the text out afresh.
    void (*start)(TextRenderer& renderer, const PictureTextStart& start) = nullptr;
    // The picture update's typing step: advances the typing position by the frame step at the
    // renderer's speed unless it waits for a key or a pause, counts a pause down, and lets the
    // decide key end a key wait when the renderer allows it.
    void (*advanceTyping)(TextRenderer& renderer, int32_t frameStep, bool decidePressed) = nullptr;
    // Whether the typing position has reached the end of the working text.
    bool (*typedOut)(const TextRenderer& renderer, int32_t frameStep) = nullptr;
    // The compiled text the picture shows.
    std::string (*text)(const TextRenderer& renderer) = nullptr;
    // Lays the text out and gives its size in pixels.
    void (*measure)(TextRenderer& renderer, int32_t& width, int32_t& height) = nullptr;
    // Draws the text with its top-left corner at (x, y) in back-screen pixels, scaled by scaleX
    // and scaleY and turned about that corner by angle (radians), in the current blend mode and
    // brightness.
    void (*draw)(TextRenderer& renderer, float x, float y, double scaleX, double scaleY,
                 double angle) = nullptr;
    // Moves the text's top-left corner to (x, y) in back-screen pixels without drawing.
    void (*setOrigin)(TextRenderer& renderer, float x, float y) = nullptr;
    // Gives the renderer a new text and empties its laid-out text, so the next pass starts over.
    void (*setText)(TextRenderer& renderer, const std::string& text) = nullptr;
    // Typing units per 30 frame steps.
    void (*setTypingSpeed)(TextRenderer& renderer, double speed) = nullptr;
};
void SetPictureTextLinks(PictureTextLinks links);
const PictureTextLinks& pictureTextLinks();

class PictureTextRenderer {
public:
    PictureTextRenderer();
    PictureTextRenderer(const PictureTextRenderer& other);
    PictureTextRenderer(PictureTextRenderer&& other) noexcept;
    PictureTextRenderer& operator=(const PictureTextRenderer& other);
    PictureTextRenderer& operator=(PictureTextRenderer&& other) noexcept;
    ~PictureTextRenderer();

    // Null while the links are not installed.
    TextRenderer* get() const { return renderer_; }
    // Makes the renderer when the box is empty and the links are installed.
    void Ensure();

private:
    TextRenderer* renderer_ = nullptr;
};

// The operations on a picture's renderer; nothing (false, empty, 0 × 0) without one.
// StartPictureText makes the renderer first when the box is still empty.
void StartPictureText(PictureTextRenderer& box, const PictureTextStart& start);
void AdvancePictureTyping(PictureTextRenderer& box, int32_t frameStep, bool decidePressed);
bool PictureTextTypedOut(const PictureTextRenderer& box, int32_t frameStep);
std::string PictureTextOf(const PictureTextRenderer& box);
void MeasurePictureText(PictureTextRenderer& box, int32_t& width, int32_t& height);
void SetPictureText(PictureTextRenderer& box, const std::string& text);
void SetPictureTypingSpeed(PictureTextRenderer& box, double speed);
