#pragma once
// The kit's default font: the face, size, type and thickness that text drawn without a font handle
// of its own uses. The settings are kept here for the whole process; the font handle that draws
// with them (font_kit.h) is made when they are first used after a change.

#include "platform/gl/color.h"

#include <string>

namespace platform {

class GameScreen;

struct DefaultFontSettings {
    std::string face;
    int size = 16;
    // 0 plain, 1 with an edge, 2 anti-aliased, and the kit's other numbers.
    int type = 0;
    int thickness = 6;
};

void SetDefaultFontFace(const std::string& face);
void SetDefaultFontSize(int size);
void SetDefaultFontType(int type);
void SetDefaultFontThickness(int thickness);
DefaultFontSettings GetDefaultFontSettings();

// Width in pixels of the UTF-8 text drawn in the default font.
int MeasureTextDefaultFont(const std::string& text);
// Draws the UTF-8 text in the default font with its top-left corner at (x, y), in the colour
// (and, for a font type with an edge, the edge in the edge colour), through the screen's blend
// mode and brightness.
void DrawTextDefaultFont(GameScreen& screen, int x, int y, const std::string& text, Color colour,
                         Color edgeColour = Color{});

} // namespace platform
