#pragma once
// Fonts as handles: faces found by family name, made at a pixel size, thickness, type and edge
// width, measured and drawn through a renderer. Every operation goes to the installed font engine
// (font_engine.h): FreeType and fontconfig in the runtime, a fixed-advance engine in tests.
//
// Handles are ints greater than 0 that are never reused; a deleted or unknown handle measures 0,
// draws nothing and reports failure. Texts are UTF-8; a byte sequence that is not UTF-8 counts as
// one replacement character per bad byte. Main thread only.

#include "platform/gl/color.h"

#include <string>
#include <string_view>

namespace platform {

class Renderer;

// Font types. Bit 0 adds an edge; the types from 2 up are antialiased (2, 3 and 34, 35 alike).
constexpr int FontTypePlain = 0;
constexpr int FontTypePlainEdge = 1;
constexpr int FontTypeAntialiased = 2;
constexpr int FontTypeAntialiasedEdge = 3;
constexpr int FontTypeAntialiasedFine = 34;
constexpr int FontTypeAntialiasedFineEdge = 35;

constexpr bool FontTypeHasEdge(int type) {
    return (type & 1) != 0;
}
constexpr bool FontTypeIsAntialiased(int type) {
    return type >= 2;
}

// A character set of -1 accepts a face of any character set.
constexpr int AnyCharacterSet = -1;
// The largest edge width a font draws.
constexpr int MaxFontEdgeSize = 9;

// True when a font lists the face among its family names (any of them, localized ones included),
// or when the face is a known Windows face whose stand-in is installed.
bool IsFontInstalled(const std::string& face, int characterSet);

// Makes a font; a handle greater than 0, or -1 when it cannot be made (no face at all, a size
// below 1). A handle to reuse is deleted first when it is a font handle (-1 for none). Edge sizes
// are clamped to 0..MaxFontEdgeSize; a type without the edge bit ignores the edge size.
int CreateFontHandle(const std::string& face, int size, int thickness, int fontType,
                     int characterSet, int edgeSize, bool italic, int handleToReuse);
bool DeleteFontHandle(int handle);
// Deletes every font handle, those of the default font included.
void DeleteAllFonts();
// How many glyphs each handle keeps ready; later glyphs replace the least recently used.
void SetFontGlyphCacheSize(int count);
bool IsFontHandleValid(int handle);
// True when the handle's glyphs can be put into the glyph atlas: any valid handle's can, since
// glyphs are placed in the atlas of the renderer they are drawn with when first drawn.
bool IsFontTextureCached(int handle);
// The number of live font handles; for tests.
int FontHandleCount();
// The file of the face that the handle draws with (characters it lacks come from other faces);
// empty for an invalid handle. For tests and the log.
std::string FontFaceFile(int handle);

// Hints the language of the game's texts ("ja", "ko", "zh-tw", "zh-cn", "en", ...; empty for
// none): fontconfig prefers faces for it when a face is substituted or a character is missing.
void SetFontLanguage(const std::string& language);

// Registers a font file (.ttf, .ttc, .otf, .fnt) for this process only, so that its families are
// installed faces; false when the file is not a font. Removing forgets it again.
bool AddPrivateFontFile(const std::string& path);
bool RemovePrivateFontFile(const std::string& path);

// Width in pixels of the text drawn with the handle (the sum of the characters' advances, the
// edge not included); 0 for an invalid handle. Vertical text is measured the same way.
int MeasureTextWithFont(std::string_view text, int handle, bool vertical = false);
// The height of a line of the handle's font in pixels (its pixel size); 0 for an invalid handle.
int FontLineHeight(int handle);

// Draws the text with the top-left corner of its first cell at (x, y): the edge first in the edge
// colour (edged fonts only), then the characters in the colour, each times the renderer's draw
// brightness and through its blend mode. 0 on success, -1 for an invalid handle. Vertical text is
// drawn as horizontal text.
int DrawTextWithFont(Renderer& renderer, int x, int y, std::string_view text, Color colour,
                     int handle, Color edgeColour, bool vertical = false);
// The same, scaled by scaleX and scaleY about (x, y).
int DrawTextScaledWithFont(Renderer& renderer, float x, float y, double scaleX, double scaleY,
                           std::string_view text, Color colour, int handle, Color edgeColour,
                           bool vertical = false);
// The same, scaled and then turned by angle (radians, clockwise) about the point
// (x + centreX, y + centreY); the text's top-left corner is at (x, y) before turning.
int DrawTextRotatedWithFont(Renderer& renderer, float x, float y, double scaleX, double scaleY,
                            float centreX, float centreY, double angle, Color colour, int handle,
                            Color edgeColour, bool vertical, std::string_view text);

} // namespace platform
