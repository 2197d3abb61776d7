/*
 * Lays out an error report in up to five rows and paints it: a dark green, nearly opaque band from
 * y 192 to 288 across the screen, then the texts in white at x 10 in a font set for the band.
 * LayoutErrorBandTexts takes the width measure as a function, so it works without a screen;
 * DrawErrorBand hands it the platform's default-font measure.
 */
#include "shell/error_band.h"

#include "catalog/catalog.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "shell/shell_state.h"

namespace {

constexpr int kTextX = 10;
constexpr int kBandTop = 192;
constexpr int kBandBottom = 288;
constexpr int kBandOpacity = 240;
constexpr platform::Color kBandColour{0, 50, 0};
constexpr platform::Color kTextColour{255, 255, 255};

// A text narrower than the screen keeps its one row; otherwise its first half goes on y and the
// rest on secondY, and the halves are not measured again.
void AddCutIfWide(std::vector<ErrorBandText>& lines, const std::string& text, int y, int secondY,
                  int screenWidth, const std::function<int(const std::string&)>& measureWidth) {
    if (measureWidth(text) < screenWidth) {
        lines.push_back({text, y});
        return;
    }
    const size_t half = text.size() / 2;
    lines.push_back({text.substr(0, half), y});
    lines.push_back({text.substr(half), secondY});
}

void SetBandFont() {
    platform::SetDefaultFontFace(GetCatalogText(u"Meiryo"));
    platform::SetDefaultFontSize(11);
    platform::SetDefaultFontType(2); // anti-aliased
    platform::SetDefaultFontThickness(5);
}

} // namespace

std::vector<ErrorBandText>
LayoutErrorBandTexts(const std::string& message, const std::string& detail,
                     const std::string& location, int screenWidth,
                     const std::function<int(const std::string&)>& measureWidth) {
    std::vector<ErrorBandText> lines;
    // Rows: message at 200 (and 210), detail at 234 (and 244), location at 260, all inside the
    // band from 192 to 288.
    AddCutIfWide(lines, message, 200, 210, screenWidth, measureWidth);
    AddCutIfWide(lines, detail, 234, 244, screenWidth, measureWidth);
    lines.push_back({location, 260});
    return lines;
}

void DrawErrorBand(platform::GameScreen& screen, const std::string& message,
                   const std::string& detail, const std::string& location) {
    const ShellGlobals& shell = shellState().shell;
    SetBandFont();

    // An opacity of 240 out of 255 lets a little of the game picture show through the band.
    screen.SetBlendMode(platform::BlendMode::Alpha, kBandOpacity);
    // Rounds the width down to a multiple of the window scale: a width of 641 at scale 2 gives
    // 640.
    const int right = shell.ScreenWidth / shell.WindowScale * shell.WindowScale;
    screen.DrawShapeBox(0, kBandTop, right, kBandBottom, kBandColour, true);
    screen.SetBlendMode(platform::BlendMode::None, 255);
    screen.SetDrawBrightness(255, 255, 255);

    const auto lines = LayoutErrorBandTexts(message, detail, location, shell.ScreenWidth,
                                            platform::MeasureTextDefaultFont);
    for (const ErrorBandText& line : lines) {
        platform::DrawTextDefaultFont(screen, kTextX, line.y, line.text, kTextColour);
    }
    screen.PresentScreen();
}
