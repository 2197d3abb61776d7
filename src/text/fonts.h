#pragma once
// The game's fonts: the default face chosen by the game's text code, the faces of the four font
// slots that '\font[n]' selects, and the font cache that makes one font handle
// (platform/font/font_kit.h) per slot, edge width, antialiasing and pixel size on first use. Texts
// measure and draw with the handles through platform::MeasureTextWithFont and the
// DrawText...WithFont operations.
//
// The cache is the text floor's record (textState().fontCache). The font requests that a save
// keeps live in the running game's record. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FontCache {
    // [slot 0..4][edge width 0..9][antialias index: 0 plain, 1 antialiased], each list indexed by
    // the pixel size: a font handle, 0 for none. Slot 4 is never asked for.
    std::array<std::array<std::array<std::vector<int32_t>, 2>, 10>, 5> handleLists;
    // The font types that go with the game's antialias setting: without, then with an edge.
    std::array<int32_t, 2> gameFontTypes{0, 1};
    // Handles made since the last clear.
    int32_t createdCount = 0;
    std::array<int32_t, 4> slotCharacterSets{7, 7, 7, 7};
    // The antialias index that goes with the game font types.
    int32_t gameAntialiasIndex = 0;
    std::string defaultFontName;
    std::array<std::string, 4> slotNames;
    // 200 when the game draws fonts at double size and scales them down, else 100.
    int32_t fontScalePercent = 100;
    // The code page in which the renderer finds character lengths; 65001 (UTF-8) once chosen.
    int32_t textCodePage = 0;
};

// The antialias kinds of GetFontHandle; any other value means the game's own setting.
constexpr int32_t FontKindPlain = 0;
constexpr int32_t FontKindAntialiased = 1;
constexpr int32_t FontKindGame = -1;

// The default face for the text code (setting byte 17 read as a signed byte, remainder by 100):
// the first installed candidate of its language, else the language's last resort; codes 8 and up
// keep the current name. Returns whether the code has a list.
bool ChooseDefaultFontName(int32_t textCode, std::string& defaultName);

// Picks the default font by the game's text code, fills the empty slots with it, sets the font
// types and scale from the game's antialias setting and clears the cache. Every reset pass and
// every applied save run it.
void ChooseDefaultFont();
// Sets the face of slot 0..3, or of the text-entry font for slot 4, when the face is installed,
// else falls back to the game's face of that slot or the default; records the request and clears
// the cache. Always true; a slot outside 0..4 changes nothing.
bool SetFontSlotName(int32_t slot, std::string name);
// The font handle for the slot (0..3), pixel size (0 or more), thickness, edge width (0..9) and
// antialias kind, made on first use (slot, edge and size are clamped to those ranges). A face that
// cannot be made is retried after a clear, then reported and replaced by the default face for
// good; the result is then whatever the default face gave, -1 when it failed too.
int32_t GetFontHandle(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                      int32_t antialiasKind);
// Deletes every font handle and empties the cache (every list 200 entries of 0).
void ClearFontCache();
