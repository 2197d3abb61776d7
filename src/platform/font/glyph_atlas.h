#pragma once
// The glyph atlas of one renderer: glyph bitmaps packed into a few large textures (white, with the
// coverage as alpha), so that a text draws from one texture in one batch. Each glyph is a
// sub-image of its page. When the pages are full the atlas starts afresh. A page's texture covers
// only the part of it that holds glyphs, and grows as glyphs are added.

#include "platform/font/glyph_bitmap.h"
#include "platform/gl/renderer.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

// Which glyph: the font that made it (a number never reused), the face inside the font, the glyph
// index in that face, and whether it is the edge.
using GlyphKey = std::tuple<uint64_t, uint32_t, uint32_t, bool>;

class GlyphAtlas final : public RendererAttachment {
public:
    static constexpr int PageSize = 1024;
    static constexpr int MostPages = 4;

    // The renderer's atlas, made on first use.
    static GlyphAtlas& Of(Renderer& renderer);

    // The glyph's sub-image; the bitmap is put into a page the first time. NoHandle for an empty
    // bitmap or one larger than a page.
    int ImageOf(const GlyphKey& key, const GlyphBitmap& bitmap);
    // The glyph's sub-image when the atlas holds it, else NoHandle.
    int Find(const GlyphKey& key) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }

private:
    explicit GlyphAtlas(Renderer& renderer) : renderer_(renderer) {}
    bool Place(int width, int height, int& x, int& y);
    void StartAfresh();

    struct Page {
        int image = NoHandle;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        // The size of the page's texture so far.
        int width = 0;
        int height = 0;
    };
    bool Cover(Page& page, int right, int bottom);

    Renderer& renderer_;
    std::vector<Page> pages_;
    std::map<GlyphKey, int> images_;
};

} // namespace platform
