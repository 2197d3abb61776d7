/*
 * Keeps one process-wide set of default font settings, and measures and draws text with a font
 * handle made from them. The handle is cached together with the settings it was made for. It is
 * made again when the settings differ or the font kit no longer reports it as valid. The setters
 * therefore only store values, and the cost of a new handle falls on the next measure or draw.
 */
#include "platform/window/default_font.h"

#include "platform/font/font_kit.h"
#include "platform/window/screen.h"

namespace platform {

namespace {
DefaultFontSettings& Settings() {
    static DefaultFontSettings settings;
    return settings;
}
} // namespace

void SetDefaultFontFace(const std::string& face) {
    Settings().face = face;
}
void SetDefaultFontSize(int size) {
    Settings().size = size;
}
void SetDefaultFontType(int type) {
    Settings().type = type;
}
void SetDefaultFontThickness(int thickness) {
    Settings().thickness = thickness;
}
DefaultFontSettings GetDefaultFontSettings() {
    return Settings();
}

namespace {

// The handle made for the settings last used; made again when they change or the handle was
// deleted with all the others.
struct MadeDefaultFont {
    DefaultFontSettings settings;
    int handle = -1;
};

bool SameSettings(const DefaultFontSettings& a, const DefaultFontSettings& b) {
    return a.face == b.face && a.size == b.size && a.type == b.type && a.thickness == b.thickness;
}

int DefaultFontHandle() {
    static MadeDefaultFont made;
    const DefaultFontSettings& settings = Settings();
    // Comparing against a copy of the settings catches any setter call made since the last handle,
    // even one that stored the same value back.
    if (!SameSettings(made.settings, settings) || !IsFontHandleValid(made.handle)) {
        // The previous handle is released before a new one is made. On the very first call it is
        // still -1.
        DeleteFontHandle(made.handle);
        made.settings = settings;
        made.handle = CreateFontHandle(settings.face, settings.size, settings.thickness,
                                       settings.type, AnyCharacterSet, 1, false, -1);
    }
    return made.handle;
}

} // namespace

int MeasureTextDefaultFont(const std::string& text) {
    return MeasureTextWithFont(text, DefaultFontHandle());
}

void DrawTextDefaultFont(GameScreen& screen, int x, int y, const std::string& text, Color colour,
                         Color edgeColour) {
    DrawTextWithFont(screen.Drawing(), x, y, text, colour, DefaultFontHandle(), edgeColour);
}

} // namespace platform
