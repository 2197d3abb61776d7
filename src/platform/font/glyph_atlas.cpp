#include "platform/font/glyph_atlas.h"

#include <algorithm>

namespace platform {

namespace {

// Between glyphs, so that a scaled glyph sampled smoothly does not take its neighbour's pixels.
constexpr int Gap = 1;
// The least side of a page's texture; it doubles from there up to the page's size.
constexpr int FirstSide = 64;

int SideFor(int extent, int side) {
    while (side < extent) {
        side *= 2;
    }
    return std::min(side, GlyphAtlas::PageSize);
}

RgbaImage WhiteWithCoverage(const GlyphBitmap& bitmap) {
    RgbaImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.pixels.resize(bitmap.coverage.size() * 4);
    for (size_t i = 0; i < bitmap.coverage.size(); ++i) {
        image.pixels[i * 4] = 255;
        image.pixels[i * 4 + 1] = 255;
        image.pixels[i * 4 + 2] = 255;
        image.pixels[i * 4 + 3] = bitmap.coverage[i];
    }
    return image;
}

} // namespace

GlyphAtlas& GlyphAtlas::Of(Renderer& renderer) {
    auto* atlas = dynamic_cast<GlyphAtlas*>(renderer.Attachment());
    if (atlas == nullptr) {
        renderer.SetAttachment(std::unique_ptr<GlyphAtlas>(new GlyphAtlas(renderer)));
        atlas = static_cast<GlyphAtlas*>(renderer.Attachment());
    }
    return *atlas;
}

int GlyphAtlas::Find(const GlyphKey& key) const {
    const auto found = images_.find(key);
    return found == images_.end() ? NoHandle : found->second;
}

int GlyphAtlas::ImageOf(const GlyphKey& key, const GlyphBitmap& bitmap) {
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > PageSize - Gap ||
        bitmap.height > PageSize - Gap) {
        return NoHandle;
    }
    int x = 0;
    int y = 0;
    if (!Place(bitmap.width, bitmap.height, x, y)) {
        StartAfresh();
        if (!Place(bitmap.width, bitmap.height, x, y)) {
            return NoHandle;
        }
    }
    const int page = pages_.back().image;
    if (!renderer_.WriteImagePixels(page, x, y, WhiteWithCoverage(bitmap))) {
        return NoHandle;
    }
    const int image = renderer_.CreateSubImage(x, y, bitmap.width, bitmap.height, page);
    images_[key] = image;
    return image;
}

// Shelves from the top of the last page; a glyph that fits on no shelf opens a new page.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (!pages_.empty()) {
        Page& page = pages_.back();
        if (page.shelfX + width + Gap > PageSize) {
            page.shelfX = 0;
            page.shelfY += page.shelfHeight + Gap;
            page.shelfHeight = 0;
        }
        if (page.shelfY + height + Gap <= PageSize) {
            if (!Cover(page, page.shelfX + width + Gap, page.shelfY + height + Gap)) {
                return false;
            }
            x = page.shelfX;
            y = page.shelfY;
            page.shelfX += width + Gap;
            page.shelfHeight = std::max(page.shelfHeight, height);
            return true;
        }
    }
    if (static_cast<int>(pages_.size()) >= MostPages) {
        return false;
    }
    // A few glyphs need a small texture, cleared where it lies rather than uploaded.
    const int pageWidth = SideFor(width + Gap, FirstSide);
    const int pageHeight = SideFor(height + Gap, FirstSide);
    const int image = renderer_.CreateBlankImage(pageWidth, pageHeight);
    if (image == NoHandle) {
        return false;
    }
    pages_.push_back({image, width + Gap, 0, height, pageWidth, pageHeight});
    x = 0;
    y = 0;
    return true;
}

// Grows the page's texture to hold the area up to right and bottom (the gap beside a glyph
// included, so that it samples as transparent as on a whole page).
bool GlyphAtlas::Cover(Page& page, int right, int bottom) {
    const int width = SideFor(right, page.width);
    const int height = SideFor(bottom, page.height);
    if (width == page.width && height == page.height) {
        return true;
    }
    if (!renderer_.GrowImage(page.image, width, height)) {
        return false;
    }
    page.width = width;
    page.height = height;
    return true;
}

void GlyphAtlas::StartAfresh() {
    renderer_.Flush();
    for (const auto& [key, image] : images_) {
        renderer_.DeleteHandle(image);
    }
    for (const Page& page : pages_) {
        renderer_.DeleteHandle(page.image);
    }
    images_.clear();
    pages_.clear();
}

} // namespace platform
