#include "picture/picture_text.h"

#include <utility>

namespace {

PictureTextLinks& Links() {
    static PictureTextLinks links;
    return links;
}

TextRenderer* CopyOf(const TextRenderer* renderer) {
    if (renderer == nullptr || Links().copy == nullptr) {
        return nullptr;
    }
    return Links().copy(*renderer);
}

void Destroy(TextRenderer* renderer) {
    if (renderer != nullptr && Links().destroy != nullptr) {
        Links().destroy(renderer);
    }
}

} // namespace

void SetPictureTextLinks(PictureTextLinks links) {
    Links() = links;
}

const PictureTextLinks& pictureTextLinks() {
    return Links();
}

PictureTextRenderer::PictureTextRenderer()
    : renderer_(Links().create != nullptr ? Links().create() : nullptr) {}

PictureTextRenderer::PictureTextRenderer(const PictureTextRenderer& other)
    : renderer_(CopyOf(other.renderer_)) {}

PictureTextRenderer::PictureTextRenderer(PictureTextRenderer&& other) noexcept
    : renderer_(std::exchange(other.renderer_, nullptr)) {}

PictureTextRenderer& PictureTextRenderer::operator=(const PictureTextRenderer& other) {
    if (this != &other) {
        TextRenderer* copy = CopyOf(other.renderer_);
        Destroy(renderer_);
        renderer_ = copy;
    }
    return *this;
}

PictureTextRenderer& PictureTextRenderer::operator=(PictureTextRenderer&& other) noexcept {
    if (this != &other) {
        Destroy(renderer_);
        renderer_ = std::exchange(other.renderer_, nullptr);
    }
    return *this;
}

PictureTextRenderer::~PictureTextRenderer() {
    Destroy(renderer_);
}

void PictureTextRenderer::Ensure() {
    if (renderer_ == nullptr && Links().create != nullptr) {
        renderer_ = Links().create();
    }
}

void StartPictureText(PictureTextRenderer& box, const PictureTextStart& start) {
    box.Ensure();
    if (box.get() != nullptr && Links().start != nullptr) {
        Links().start(*box.get(), start);
    }
}

void AdvancePictureTyping(PictureTextRenderer& box, int32_t frameStep, bool decidePressed) {
    if (box.get() != nullptr && Links().advanceTyping != nullptr) {
        Links().advanceTyping(*box.get(), frameStep, decidePressed);
    }
}

bool PictureTextTypedOut(const PictureTextRenderer& box, int32_t frameStep) {
    return box.get() != nullptr && Links().typedOut != nullptr &&
           Links().typedOut(*box.get(), frameStep);
}

std::string PictureTextOf(const PictureTextRenderer& box) {
    if (box.get() == nullptr || Links().text == nullptr) {
        return {};
    }
    return Links().text(*box.get());
}

void MeasurePictureText(PictureTextRenderer& box, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (box.get() != nullptr && Links().measure != nullptr) {
        Links().measure(*box.get(), width, height);
    }
}

void SetPictureText(PictureTextRenderer& box, const std::string& text) {
    if (box.get() != nullptr && Links().setText != nullptr) {
        Links().setText(*box.get(), text);
    }
}

void SetPictureTypingSpeed(PictureTextRenderer& box, double speed) {
    if (box.get() != nullptr && Links().setTypingSpeed != nullptr) {
        Links().setTypingSpeed(*box.get(), speed);
    }
}
