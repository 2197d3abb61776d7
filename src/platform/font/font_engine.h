#pragma once
// The job behind font handles (font_kit.h): finding faces and making fonts that measure and draw.
// The runtime uses FreeType and fontconfig; tests of layout install the fixed-advance engine, whose
// every character is equally wide and whose installed faces and failures the test chooses.

#include "platform/gl/color.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Renderer;

struct FontRequest {
    std::string face;
    int size = 0;
    int thickness = 0;
    int fontType = 0;
    int characterSet = -1;
    // 0 without an edge.
    int edgeSize = 0;
    bool italic = false;
};

// Where a draw puts the text: its top-left corner at (x, y), scaled by scaleX and scaleY about it,
// then turned by angle (radians, clockwise) about (x + centreX, y + centreY).
struct TextPlacement {
    float x = 0;
    float y = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    float centreX = 0;
    float centreY = 0;
    double angle = 0.0;
};

// One made font.
class Font {
public:
    virtual ~Font() = default;
    virtual int MeasureText(std::string_view text) = 0;
    virtual int LineHeight() const = 0;
    // False when nothing could be drawn.
    virtual bool DrawText(Renderer& renderer, const TextPlacement& placement, std::string_view text,
                          Color colour, Color edgeColour) = 0;
    virtual void SetGlyphCacheSize(int count) = 0;
    // The file of the font's own face; empty when it has none.
    virtual std::string FaceFile() const = 0;
};

class FontEngine {
public:
    virtual ~FontEngine() = default;
    virtual bool IsFontInstalled(const std::string& face, int characterSet) = 0;
    // Null when the font cannot be made.
    virtual std::unique_ptr<Font> CreateFont(const FontRequest& request) = 0;
    virtual void SetLanguage(const std::string& language) = 0;
    virtual bool AddPrivateFontFile(const std::string& path) = 0;
    virtual bool RemovePrivateFontFile(const std::string& path) = 0;
};

// The engine that font handles use; the FreeType engine until another is installed. Installing
// deletes every font handle. Null installs the FreeType engine again.
void InstallFontEngine(std::unique_ptr<FontEngine> engine);
FontEngine& InstalledFontEngine();
// Installs an engine made ahead, on another thread, unless one is in use already (then it is
// dropped). Start-up makes the system's engine while the window opens: reading fontconfig's
// configuration takes long.
void InstallPreparedFontEngine(std::unique_ptr<FontEngine> engine);

std::unique_ptr<FontEngine> MakeFreeTypeFontEngine();

// Every character (a UTF-8 sequence, or one bad byte) advances by size × advancePercent / 100
// pixels, rounded down; a line is size pixels high. It draws nothing, or with drawBoxes every
// character as a box of its advance by the size, filled with the text colour and placed (scaled,
// turned) as the draw asks: glyphs whose pixels a test can compute.
class FixedAdvanceFontEngine final : public FontEngine {
public:
    explicit FixedAdvanceFontEngine(int advancePercent = 100, bool drawBoxes = false)
        : advancePercent_(advancePercent), drawBoxes_(drawBoxes) {}

    // The faces that count as installed; none at first.
    std::set<std::string> installedFaces;
    // Faces whose fonts cannot be made.
    std::set<std::string> failingFaces;
    // Every request made, in order, failed ones included.
    std::vector<FontRequest> requests;

    bool IsFontInstalled(const std::string& face, int characterSet) override;
    std::unique_ptr<Font> CreateFont(const FontRequest& request) override;
    void SetLanguage(const std::string& language) override { language_ = language; }
    bool AddPrivateFontFile(const std::string&) override { return false; }
    bool RemovePrivateFontFile(const std::string&) override { return false; }
    const std::string& Language() const { return language_; }

private:
    int advancePercent_;
    bool drawBoxes_;
    std::string language_;
};

} // namespace platform
