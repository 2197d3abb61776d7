/*
 * Keeps a text picture's TextRenderer in a box that builds it on first use from start values read
 * when the box was constructed, and gives the picture code its text operations on that box. Each
 * operation that changes, measures or draws the text goes through Built, so it builds the
 * renderer; PictureTextTypedOut and PictureTextOf only read and never build. Copies deep-copy the
 * renderer, while moves hand it over and leave the source box without one.
 */
#include "picture/picture_text.h"

#include "picture/picture_renderer.h"
#include "text/text_renderer.h"

#include <cmath>

namespace {

// A box without a renderer copies as one without a renderer, so copying an unused picture builds
// nothing.
std::unique_ptr<TextRenderer> CopyOf(const TextRenderer* renderer) {
    return renderer != nullptr ? std::make_unique<TextRenderer>(*renderer) : nullptr;
}

} // namespace

PictureTextRenderer::PictureTextRenderer() : start_(BeginTextRenderer()) {}

PictureTextRenderer::PictureTextRenderer(const PictureTextRenderer& other)
    : renderer_(CopyOf(other.renderer_.get())), start_(other.start_) {}

PictureTextRenderer::PictureTextRenderer(PictureTextRenderer&& other) noexcept = default;

PictureTextRenderer& PictureTextRenderer::operator=(const PictureTextRenderer& other) {
    if (this != &other) {
        renderer_ = CopyOf(other.renderer_.get());
        start_ = other.start_;
    }
    return *this;
}

PictureTextRenderer& PictureTextRenderer::operator=(PictureTextRenderer&& other) noexcept = default;

PictureTextRenderer::~PictureTextRenderer() = default;

void PictureTextRenderer::Ensure() {
    if (renderer_ == nullptr) {
        renderer_ = std::make_unique<TextRenderer>(start_);
    }
}

TextRenderer& PictureTextRenderer::Built() {
    Ensure();
    return *renderer_;
}

void SetPictureText(PictureTextRenderer& box, const std::string& text) {
    TextRenderer& renderer = box.Built();
    renderer.text = text;
    // An empty laid-out text makes the next pass start the new text over.
    renderer.laidOutText.clear();
}

void StartPictureText(PictureTextRenderer& box, const PictureTextStart& start) {
    TextRenderer& renderer = box.Built();
    renderer.showAll = 0;
    SetPictureText(box, start.text);
    renderer.nearestFilter = start.nearestFilter;
    renderer.sourceMapEvent = start.sourceMapEvent;
    renderer.sourceCommonEvent = start.sourceCommonEvent;
    renderer.sourceLine = start.sourceLine;
    renderer.originX = start.originX;
    renderer.originY = start.originY;
    renderer.typingSpeed = start.typingSpeed;
}

void AdvancePictureTyping(PictureTextRenderer& box, int32_t frameStep, bool decidePressed) {
    TextRenderer& renderer = box.Built();
    AdvanceTyping(renderer, frameStep);
    // A decide press has an effect here only while a key wait is active, and then it ends that
    // wait.
    if (renderer.keyWaitActive != 0 && decidePressed) {
        renderer.keyWaitActive = 0;
    }
}

bool PictureTextTypedOut(const PictureTextRenderer& box, int32_t frameStep) {
    // A box without a renderer answers as a renderer just built would.
    static const TextRenderer unbuilt{TextRendererStart{}};
    // The box is const here and cannot build, so it reads a renderer built once from default start
    // values instead.
    const TextRenderer& renderer = box.get() != nullptr ? *box.get() : unbuilt;
    // With position 10.4, no extra bytes, frame step 1, speed 30 and a 10-byte working text: 10 +
    // 0 − 1 + 1 = 10, which counts as typed out; position 9.9 gives 9 and does not.
    const double typed = std::trunc(renderer.typingPosition) + renderer.extraBytes -
                         frameStep * renderer.typingSpeed / 30.0 + 1.0;
    return typed >= static_cast<double>(renderer.workText.size());
}

std::string PictureTextOf(const PictureTextRenderer& box) {
    return box.get() != nullptr ? box.get()->text : std::string();
}

void MeasurePictureText(PictureTextRenderer& box, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    MeasureText(box.Built(), width, height);
}

void SetPictureTypingSpeed(PictureTextRenderer& box, double speed) {
    box.Built().typingSpeed = speed;
}

void PlacePictureText(PictureTextRenderer& box, float x, float y) {
    TextRenderer& renderer = box.Built();
    renderer.originX = x;
    renderer.originY = y;
}

void DrawPictureText(PictureTextRenderer& box, float x, float y, double scaleX, double scaleY,
                     double angle) {
    PlacePictureText(box, x, y);
    RenderTextOn(box.Built(), PictureRenderer(), true, angle, scaleX, scaleY);
}
