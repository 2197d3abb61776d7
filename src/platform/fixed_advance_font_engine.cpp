/*
 * A font engine for tests: every character advances equally, nothing is drawn, and the test sets
 * which faces are installed or fail.
 */
#include "platform/font_engine.h"
#include "platform/utf8_walk.h"

namespace platform {

namespace {

class FixedAdvanceFont final : public Font {
public:
    FixedAdvanceFont(int advance, int size) : advance_(advance), size_(size) {}

    int MeasureText(std::string_view text) override {
        int width = 0;
        size_t offset = 0;
        while (offset < text.size()) {
            // Each step consumes one UTF-8 sequence or one bad byte, so a character of any length
            // adds one advance.
            NextUtf8Character(text, offset);
            width += advance_;
        }
        return width;
    }
    int LineHeight() const override { return size_; }
    // Reports success while drawing nothing.
    bool DrawText(Renderer&, const TextPlacement&, std::string_view, Color, Color) override {
        return true;
    }
    void SetGlyphCacheSize(int) override {}
    std::string FaceFile() const override { return {}; }

private:
    int advance_;
    int size_;
};

} // namespace

bool FixedAdvanceFontEngine::IsFontInstalled(const std::string& face, int) {
    return installedFaces.contains(face);
}

std::unique_ptr<Font> FixedAdvanceFontEngine::CreateFont(const FontRequest& request) {
    // Each request is recorded before the checks, so failed ones are kept too.
    requests.push_back(request);
    if (request.size < 1 || failingFaces.contains(request.face)) {
        return nullptr;
    }
    // Integer division rounds down: size 15 at 50 percent advances 7 pixels.
    return std::make_unique<FixedAdvanceFont>(request.size * advancePercent_ / 100, request.size);
}

} // namespace platform
