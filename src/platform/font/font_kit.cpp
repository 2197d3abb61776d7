/*
 * Turns fonts into int handles over the installed engine. One FontKit holds the engine, the
 * handle-to-font map, the next handle number and the glyph cache size. The engine is made lazily
 * as FreeType on first use unless one was installed first. Every measuring or drawing call looks
 * up its handle, and an unknown handle yields 0 or -1 without reaching the engine.
 */
#include "platform/font/font_kit.h"

#include "platform/font/font_engine.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

constexpr int DefaultGlyphCacheSize = 256;

// nextHandle only grows, so a deleted handle's number is never handed out again.
struct FontKit {
    std::unique_ptr<FontEngine> engine;
    std::map<int, std::unique_ptr<Font>> fonts;
    int nextHandle = 1;
    int glyphCacheSize = DefaultGlyphCacheSize;
};

FontKit& Kit() {
    static FontKit kit;
    return kit;
}

Font* FindFont(int handle) {
    const auto found = Kit().fonts.find(handle);
    return found == Kit().fonts.end() ? nullptr : found->second.get();
}

int DrawPlaced(Renderer& renderer, const TextPlacement& placement, std::string_view text,
               Color colour, int handle, Color edgeColour) {
    Font* font = FindFont(handle);
    if (font == nullptr) {
        return -1;
    }
    // Both an unknown handle and a draw that reports nothing drawn give -1.
    return font->DrawText(renderer, placement, text, colour, edgeColour) ? 0 : -1;
}

} // namespace

void InstallFontEngine(std::unique_ptr<FontEngine> engine) {
    // Fonts are deleted before the engine is replaced, so none outlives the engine that made it.
    DeleteAllFonts();
    Kit().engine = engine != nullptr ? std::move(engine) : MakeFreeTypeFontEngine();
}

void InstallPreparedFontEngine(std::unique_ptr<FontEngine> engine) {
    // A prepared engine arriving after one is in use is destroyed when the parameter goes out of
    // scope.
    if (Kit().engine == nullptr) {
        Kit().engine = std::move(engine);
    }
}

FontEngine& InstalledFontEngine() {
    if (Kit().engine == nullptr) {
        Kit().engine = MakeFreeTypeFontEngine();
    }
    return *Kit().engine;
}

bool IsFontInstalled(const std::string& face, int characterSet) {
    return InstalledFontEngine().IsFontInstalled(face, characterSet);
}

int CreateFontHandle(const std::string& face, int size, int thickness, int fontType,
                     int characterSet, int edgeSize, bool italic, int handleToReuse) {
    if (handleToReuse > 0) {
        // The old handle is deleted even when making the new font then fails. The new font always
        // gets a fresh number, never the reused one.
        DeleteFontHandle(handleToReuse);
    }
    FontRequest request;
    request.face = face;
    request.size = size;
    request.thickness = thickness;
    request.fontType = fontType;
    request.characterSet = characterSet;
    // Type 1 with edge 12 clamps to 9. Type 2 with edge 5 gets 0, because only odd types have an
    // edge.
    request.edgeSize = FontTypeHasEdge(fontType) ? std::clamp(edgeSize, 0, MaxFontEdgeSize) : 0;
    request.italic = italic;
    std::unique_ptr<Font> font = InstalledFontEngine().CreateFont(request);
    if (font == nullptr) {
        return -1;
    }
    // The cache size is applied only when a font is made, so later changes reach only later fonts.
    font->SetGlyphCacheSize(Kit().glyphCacheSize);
    const int handle = Kit().nextHandle++;
    Kit().fonts.emplace(handle, std::move(font));
    return handle;
}

bool DeleteFontHandle(int handle) {
    return Kit().fonts.erase(handle) > 0;
}

void DeleteAllFonts() {
    Kit().fonts.clear();
}

void SetFontGlyphCacheSize(int count) {
    // A count of 0 or less becomes 1.
    Kit().glyphCacheSize = std::max(count, 1);
}

bool IsFontHandleValid(int handle) {
    return FindFont(handle) != nullptr;
}

bool IsFontTextureCached(int handle) {
    // Any live handle counts as cached.
    return FindFont(handle) != nullptr;
}

int FontHandleCount() {
    return static_cast<int>(Kit().fonts.size());
}

std::string FontFaceFile(int handle) {
    Font* font = FindFont(handle);
    return font != nullptr ? font->FaceFile() : std::string();
}

void SetFontLanguage(const std::string& language) {
    InstalledFontEngine().SetLanguage(language);
}

bool AddPrivateFontFile(const std::string& path) {
    return InstalledFontEngine().AddPrivateFontFile(path);
}

bool RemovePrivateFontFile(const std::string& path) {
    return InstalledFontEngine().RemovePrivateFontFile(path);
}

// The vertical flag is ignored, so vertical text measures as horizontal.
int MeasureTextWithFont(std::string_view text, int handle, bool) {
    Font* font = FindFont(handle);
    return font != nullptr ? font->MeasureText(text) : 0;
}

int FontLineHeight(int handle) {
    Font* font = FindFont(handle);
    return font != nullptr ? font->LineHeight() : 0;
}

int DrawTextWithFont(Renderer& renderer, int x, int y, std::string_view text, Color colour,
                     int handle, Color edgeColour, bool) {
    TextPlacement placement;
    // Whole-pixel positions become the placement's float corner, with no scale or turn.
    placement.x = static_cast<float>(x);
    placement.y = static_cast<float>(y);
    return DrawPlaced(renderer, placement, text, colour, handle, edgeColour);
}

int DrawTextScaledWithFont(Renderer& renderer, float x, float y, double scaleX, double scaleY,
                           std::string_view text, Color colour, int handle, Color edgeColour,
                           bool) {
    TextPlacement placement;
    placement.x = x;
    placement.y = y;
    placement.scaleX = scaleX;
    placement.scaleY = scaleY;
    return DrawPlaced(renderer, placement, text, colour, handle, edgeColour);
}

int DrawTextRotatedWithFont(Renderer& renderer, float x, float y, double scaleX, double scaleY,
                            float centreX, float centreY, double angle, Color colour, int handle,
                            Color edgeColour, bool, std::string_view text) {
    TextPlacement placement;
    placement.x = x;
    placement.y = y;
    placement.scaleX = scaleX;
    placement.scaleY = scaleY;
    placement.centreX = centreX;
    placement.centreY = centreY;
    // All placement fields are set here, unlike the plain and scaled draws, which keep the
    // defaults for centre and angle.
    placement.angle = angle;
    return DrawPlaced(renderer, placement, text, colour, handle, edgeColour);
}

} // namespace platform
