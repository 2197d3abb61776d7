/*
 * Plugs the platform font kit into the text code's glyph services. UseFontCacheGlyphs registers
 * handle lookup, measuring, a drawability check, drawing, the scale percent from the text state's
 * font cache and the game font kind. Drawing dispatches on the request's variant: plain text is
 * cut to whole pixels, while scaled and rotated text keep float positions.
 */
#include "text/font_glyphs.h"

#include "platform/font/font_kit.h"
#include "text/fonts.h"
#include "text/glyph_services.h"
#include "text/text_state.h"

#include <algorithm>

namespace {

// The pixel a glyph's place falls on; a window placed anywhere by the game leaves its glyphs at
// the nearest int.
int PixelOf(float position) {
    // Clamping before the cast keeps out-of-range floats within int; the lower bound equals -2^31
    // exactly. The cast truncates toward zero.
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::clamp(position, -kLimit - 128.0f, kLimit));
}

int32_t Measure(std::string_view text, int32_t font) {
    return platform::MeasureTextWithFont(text, font);
}

// The text is ignored; a font draws only when its texture is cached and its handle valid.
bool Drawable(std::string_view, int32_t font) {
    return platform::IsFontTextureCached(font) && platform::IsFontHandleValid(font);
}

int32_t Draw(platform::Renderer* renderer, const GlyphDraw& request) {
    // Without a renderer nothing is drawn and 0 is returned; an unlisted variant returns -1.
    if (renderer == nullptr) {
        return 0;
    }
    switch (request.variant) {
    case GlyphVariant::Plain:
        return platform::DrawTextWithFont(*renderer, PixelOf(request.x), PixelOf(request.y),
                                          request.text, request.colour, request.font,
                                          request.edgeColour);
    case GlyphVariant::Scaled:
        return platform::DrawTextScaledWithFont(*renderer, request.x, request.y, request.scaleX,
                                                request.scaleY, request.text, request.colour,
                                                request.font, request.edgeColour);
    case GlyphVariant::Rotated:
        return platform::DrawTextRotatedWithFont(
            *renderer, request.x, request.y, request.scaleX, request.scaleY, 0, 0, request.angle,
            request.colour, request.font, request.edgeColour, false, request.text);
    }
    return -1;
}

int32_t ScalePercent() {
    return textState().fontCache.fontScalePercent;
}

int32_t GameKind() {
    return FontKindGame;
}

} // namespace

void UseFontCacheGlyphs() {
    // Given positionally, so the functions fill the services' fields in declaration order.
    SetGlyphServices({&GetFontHandle, &Measure, &Drawable, &Draw, &ScalePercent, &GameKind});
}
