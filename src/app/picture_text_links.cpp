/*
 * Adapts TextRenderer to the picture text interface. InstallPictureTextLinks fills a
 * PictureTextLinks table with free functions that create, copy and delete renderers on the heap,
 * start and replace text, advance typing, report whether typing is done, measure and draw. A
 * renderer from create or copy is released through destroy. Start clears showAll and the layout
 * before copying the source and origin fields.
 */
#include "app/picture_text_links.h"

#include "picture/picture_renderer.h"
#include "picture/picture_text.h"
#include "text/text_renderer.h"

#include <algorithm>
#include <cmath>

namespace {

TextRenderer* Create() {
    return new TextRenderer();
}

TextRenderer* Copy(const TextRenderer& renderer) {
    return new TextRenderer(renderer);
}

void Destroy(TextRenderer* renderer) {
    delete renderer;
}

// An empty laid-out text makes the next pass start the new text over.
void SetText(TextRenderer& renderer, const std::string& text) {
    renderer.text = text;
    renderer.laidOutText.clear();
}

void Start(TextRenderer& renderer, const PictureTextStart& start) {
    renderer.showAll = 0;
    SetText(renderer, start.text);
    renderer.nearestFilter = start.nearestFilter;
    renderer.sourceMapEvent = start.sourceMapEvent;
    renderer.sourceCommonEvent = start.sourceCommonEvent;
    renderer.sourceLine = start.sourceLine;
    renderer.originX = start.originX;
    renderer.originY = start.originY;
    renderer.typingSpeed = start.typingSpeed;
}

void AdvanceTextTyping(TextRenderer& renderer, int32_t frameStep, bool decidePressed) {
    ::AdvanceTyping(renderer, frameStep);
    // A decide press ends an active key wait only after the typing step has run.
    if (renderer.keyWaitActive != 0 && decidePressed) {
        renderer.keyWaitActive = 0;
    }
}

// Counts as typed out one frame step's typing before the last byte.
bool TypedOut(const TextRenderer& renderer, int32_t frameStep) {
    // With position 9.7, no extra bytes, and step 1 at speed 30: 9 + 0 - 1 + 1 = 9, so a 9-byte
    // work text counts as typed out and a 10-byte one does not.
    const double typed = std::trunc(renderer.typingPosition) + renderer.extraBytes -
                         frameStep * renderer.typingSpeed / 30.0 + 1.0;
    return typed >= static_cast<double>(renderer.workText.size());
}

std::string Text(const TextRenderer& renderer) {
    return renderer.text;
}

void Measure(TextRenderer& renderer, int32_t& width, int32_t& height) {
    MeasureText(renderer, width, height);
}

void SetTypingSpeed(TextRenderer& renderer, double speed) {
    renderer.typingSpeed = speed;
}

void SetOrigin(TextRenderer& renderer, float x, float y) {
    renderer.originX = x;
    renderer.originY = y;
}

// Draw moves the origin to the given point before rendering, so the new origin stays after the
// call.
void Draw(TextRenderer& renderer, float x, float y, double scaleX, double scaleY, double angle) {
    SetOrigin(renderer, x, y);
    RenderTextOn(renderer, PictureRenderer(), true, angle, scaleX, scaleY);
}

} // namespace

void InstallPictureTextLinks() {
    PictureTextLinks links;
    links.create = &Create;
    links.copy = &Copy;
    links.destroy = &Destroy;
    links.start = &Start;
    links.advanceTyping = &AdvanceTextTyping;
    links.typedOut = &TypedOut;
    links.text = &Text;
    links.measure = &Measure;
    links.draw = &Draw;
    links.setOrigin = &SetOrigin;
    links.setText = &SetText;
    links.setTypingSpeed = &SetTypingSpeed;
    SetPictureTextLinks(links);
}
