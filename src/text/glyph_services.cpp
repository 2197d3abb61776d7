/*
 * Holds one set of glyph services, replaced as a whole by SetGlyphServices, and forwards each
 * text-renderer request to it. A missing function gives a fixed fallback: handle 0, width 0, draw
 * result 0, antialias kind 0, scale 100, and drawable true.
 */
#include "text/glyph_services.h"

namespace {
GlyphServices installed;
} // namespace

void SetGlyphServices(const GlyphServices& services) {
    installed = services;
}

int32_t FontHandleFor(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                      int32_t antialias) {
    return installed.fontHandle != nullptr
               ? installed.fontHandle(slot, size, thickness, edge, antialias)
               : 0;
}

int32_t MeasureWithFont(std::string_view text, int32_t font) {
    return installed.measure != nullptr ? installed.measure(text, font) : 0;
}

bool GlyphDrawable(std::string_view character, int32_t font) {
    return installed.drawable == nullptr || installed.drawable(character, font);
}

int32_t DrawGlyphs(platform::Renderer* renderer, const GlyphDraw& request) {
    return installed.draw != nullptr ? installed.draw(renderer, request) : 0;
}

int32_t FontScalePercent() {
    // Only an exact 200 counts; any other value the service returns gives 100.
    return installed.fontScalePercent != nullptr && installed.fontScalePercent() == 200 ? 200 : 100;
}

int32_t GameAntialiasKind() {
    return installed.antialiasKind != nullptr ? installed.antialiasKind() : 0;
}
