/*
 * A test font engine whose characters all advance equally. With drawBoxes, it draws each character
 * as a solid box placed as the real engine places glyphs. Placed maps a point of the unscaled text
 * box to the screen, and DrawText draws the four corners of each box through one 1×1 image of the
 * text colour. CreateFont records every request and makes fonts only for sizes from 1 up and faces
 * the test has not marked as failing.
 */
#include "platform/font/font_engine.h"
#include "platform/gl/renderer.h"
#include "platform/os/utf8_walk.h"

#include <array>
#include <cmath>

namespace platform {

namespace {

// Point (u, v) of the text's own box, scaled about its top-left corner and turned about the
// placement's centre.
std::array<float, 2> Placed(const TextPlacement& placement, double u, double v) {
    // Scaling is about the top-left corner (x, y). The turn is about (x + centreX, y + centreY).
    const double x = placement.x + u * placement.scaleX;
    const double y = placement.y + v * placement.scaleY;
    const double cx = placement.x + placement.centreX;
    const double cy = placement.y + placement.centreY;
    const double c = std::cos(placement.angle);
    const double s = std::sin(placement.angle);
    // With y pointing down, a positive angle turns clockwise. With x 10, y 20, scale 2 and no
    // centre offset, point (3, 4) scales to (16, 28); at angle π/2 it turns to (2, 26).
    return {static_cast<float>(cx + (x - cx) * c - (y - cy) * s),
            static_cast<float>(cy + (x - cx) * s + (y - cy) * c)};
}

class FixedAdvanceFont final : public Font {
public:
    FixedAdvanceFont(int advance, int size, bool drawBoxes)
        : advance_(advance), size_(size), drawBoxes_(drawBoxes) {}

    int MeasureText(std::string_view text) override {
        int width = 0;
        size_t offset = 0;
        while (offset < text.size()) {
            NextUtf8Character(text, offset);
            width += advance_;
        }
        return width;
    }
    int LineHeight() const override { return size_; }
    bool DrawText(Renderer& renderer, const TextPlacement& placement, std::string_view text,
                  Color colour, Color) override {
        if (!drawBoxes_) {
            return true;
        }
        // A single pixel in the text colour, stretched over each box. The edge colour is not used.
        RgbaImage pixel;
        pixel.width = 1;
        pixel.height = 1;
        pixel.pixels = {colour.r, colour.g, colour.b, 255};
        const int image = renderer.CreateImageFromPixels(pixel);
        // A handle of 0 or less means no image, so the loop never runs and the draw reports false.
        bool drawn = image > 0;
        size_t offset = 0;
        // Boxes are laid left to right, one advance apart. Drawing stops at the first quad that
        // fails.
        for (double left = 0; drawn && offset < text.size(); left += advance_) {
            NextUtf8Character(text, offset);
            // Corners in order: top-left, top-right, bottom-right, bottom-left of the box, which
            // is advance wide and size high.
            const auto a = Placed(placement, left, 0);
            const auto b = Placed(placement, left + advance_, 0);
            const auto c = Placed(placement, left + advance_, size_);
            const auto d = Placed(placement, left, size_);
            drawn = renderer.DrawImageQuadF(a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1], image,
                                            false);
        }
        // The image exists only for this draw.
        renderer.DeleteHandle(image);
        // Empty text draws nothing and returns true whenever the image was made.
        return drawn;
    }
    void SetGlyphCacheSize(int) override {}
    std::string FaceFile() const override { return {}; }

private:
    int advance_;
    int size_;
    bool drawBoxes_;
};

} // namespace

bool FixedAdvanceFontEngine::IsFontInstalled(const std::string& face, int) {
    return installedFaces.contains(face);
}

std::unique_ptr<Font> FixedAdvanceFontEngine::CreateFont(const FontRequest& request) {
    // Recorded before the checks, so tests also see requests that failed.
    requests.push_back(request);
    if (request.size < 1 || failingFaces.contains(request.face)) {
        return nullptr;
    }
    // The advance rounds down: size 15 at 50 percent gives 7 pixels per character.
    return std::make_unique<FixedAdvanceFont>(request.size * advancePercent_ / 100, request.size,
                                              drawBoxes_);
}

} // namespace platform
