#include "platform/default_font.h"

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

// The font layer is not built yet: no glyphs, so nothing has a width and nothing is drawn.
int MeasureTextDefaultFont(const std::string&) {
    return 0;
}
void DrawTextDefaultFont(GameScreen&, int, int, const std::string&, Color) {}

} // namespace platform
