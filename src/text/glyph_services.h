#pragma once
// How the text renderer reaches its fonts: a font handle for a slot, size, thickness, edge and
// antialias kind, the width of characters in it, whether a glyph can be drawn, and the drawing
// itself. The font cache installs its own services; a test installs a font of fixed advance. While
// none are installed every font handle is 0, every text measures 0 and nothing is drawn.

#include "platform/gl/color.h"

#include <cstdint>
#include <string_view>

namespace platform {
class Renderer;
}

// One string drawn in a font. Plain draws at the truncated (x, y); scaled by (scaleX, scaleY);
// rotated by angle (radians) about the string's own top-left corner.
enum class GlyphVariant { Plain, Scaled, Rotated };

struct GlyphDraw {
    GlyphVariant variant = GlyphVariant::Plain;
    float x = 0;
    float y = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angle = 0;
    std::string_view text;
    platform::Color colour;
    platform::Color edgeColour;
    int32_t font = 0;
};

struct GlyphServices {
    // The cached handle, made when missing. antialias -1 stands for the game's own kind.
    int32_t (*fontHandle)(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                          int32_t antialias) = nullptr;
    // Width of the UTF-8 text in the font, in pixels of the font's size.
    int32_t (*measure)(std::string_view text, int32_t font) = nullptr;
    // False when the glyph cannot be cached or the handle is not valid.
    bool (*drawable)(std::string_view character, int32_t font) = nullptr;
    // -1 when the draw failed. The renderer is null while no screen is open.
    int32_t (*draw)(platform::Renderer* renderer, const GlyphDraw& request) = nullptr;
    // 100, or 200 when the game draws its fonts at half size and double scale.
    int32_t (*fontScalePercent)() = nullptr;
    // The game's antialias kind.
    int32_t (*antialiasKind)() = nullptr;
};

void SetGlyphServices(const GlyphServices& services);

int32_t FontHandleFor(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                      int32_t antialias);
int32_t MeasureWithFont(std::string_view text, int32_t font);
bool GlyphDrawable(std::string_view character, int32_t font);
int32_t DrawGlyphs(platform::Renderer* renderer, const GlyphDraw& request);
int32_t FontScalePercent();
int32_t GameAntialiasKind();
