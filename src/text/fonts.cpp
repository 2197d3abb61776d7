/*
 * Keeps the game's font faces and a cache of platform font handles. ChooseDefaultFont fills the
 * four slot faces from the game settings, picks a default face by the text code through
 * ChooseDefaultFontName, and sets the font types and scale from the antialias option.
 * SetFontSlotName changes one face later on. GetFontHandle looks handles up by slot, edge width,
 * antialias index and pixel size, and asks the platform for a new one on a miss. Every face change
 * calls ClearFontCache, so no handle made with an old face stays in the lists.
 */
#include "text/fonts.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "platform/window/default_font.h"
#include "platform/font/font_kit.h"
#include "shell/error_reporter.h"
#include "text/text_state.h"

#include <algorithm>
#include <vector>

namespace {

// Number of entries each handle list gets on a clear; larger sizes grow a list through GrowToHold.
constexpr int32_t ListLength = 200;
// GetFontHandle clears the whole cache once more handles than this have been made since the last
// clear, which bounds how many fonts stay alive.
constexpr int32_t MostHandlesBeforeClear = 100;
constexpr int32_t GlyphCacheSize = 170;
constexpr int32_t DefaultCharacterSet = 7;
constexpr int32_t Utf8CodePage = 65001;

// Per language: the faces to try in order, the face used when none is installed, and the language
// tag passed to platform::SetFontLanguage.
struct DefaultFaceRow {
    std::vector<const char*> candidates;
    const char* lastResort;
    const char* language;
};

// The rows of text codes 1 (and below) to 7.
const DefaultFaceRow& DefaultFaceRowOf(int32_t code) {
    static const std::array<DefaultFaceRow, 7> rows{{
        {{"Yu Gothic UI", "Meiryo"}, "MS Gothic", "ja"},
        {{"Malgun Gothic", "Batang", "Gulim"}, "Malgun Gothic", "ko"},
        {{"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體"},
         "Microsoft JhengHei",
         "zh-tw"},
        {{"Microsoft YaHei", "黑体", "SimHei", "KaiTi", "楷体", "SimSun", "宋体", "SimSun-ExtB",
          "中易宋体"},
         "Microsoft YaHei",
         "zh-cn"},
        {{"Tahoma", "Segoe UI", "Times New Roman", "MS Serif", "System"}, "Arial", "en"},
        {{"Segoe UI", "Times New Roman", "MS Serif"}, "Arial", "en"},
        {{"Segoe UI", "Times New Roman", "MS Serif"}, "Arial", "en"},
    }};
    // Codes 1 and below share row 0, so 0 and 1 both give the first row, code 2 gives row 1 and
    // code 7 the last; callers keep the code below 8.
    return rows[static_cast<size_t>(code <= 1 ? 0 : code - 1)];
}

// The handle list for one slot, edge width and antialias index; the arguments must already be in
// range, which GetFontHandle ensures by clamping.
std::vector<int32_t>& HandleList(FontCache& cache, int32_t slot, int32_t edge, int32_t index) {
    return cache.handleLists[static_cast<size_t>(slot)][static_cast<size_t>(edge)]
                            [static_cast<size_t>(index)];
}

// Makes index size valid: size 250 on a 200-entry list grows it to 251 entries, and the new
// entries are 0 (no handle).
void GrowToHold(std::vector<int32_t>& list, int32_t size) {
    if (list.size() < static_cast<size_t>(size) + 1) {
        list.resize(static_cast<size_t>(size) + 1, 0);
    }
}

// Creates a platform font with the slot's face and character set; GetFontHandle treats a result of
// 0 or below as a failure.
int32_t CreateSlotFont(const FontCache& cache, int32_t slot, int32_t size, int32_t thickness,
                       int32_t fontType, int32_t edge) {
    return platform::CreateFontHandle(cache.slotNames[static_cast<size_t>(slot)], size, thickness,
                                      fontType, cache.slotCharacterSets[static_cast<size_t>(slot)],
                                      edge, false, -1);
}

} // namespace

bool ChooseDefaultFontName(int32_t textCode, std::string& defaultName) {
    // The cast keeps only the low byte as a signed value, so 200 becomes -56 and -56 % 100 stays
    // -56; every negative code passes the check and gets row 0.
    const int32_t code = static_cast<int8_t>(textCode) % 100;
    if (code >= 8) {
        return false;
    }
    const DefaultFaceRow& row = DefaultFaceRowOf(code);
    // Candidates are tried in row order, and the first one installed in any character set wins.
    for (const char* candidate : row.candidates) {
        if (platform::IsFontInstalled(candidate, platform::AnyCharacterSet)) {
            defaultName = candidate;
            return true;
        }
    }
    defaultName = row.lastResort;
    return true;
}

void ChooseDefaultFont() {
    FontCache& cache = textState().fontCache;
    const GameBasicSettings& settings = gameData().basicSettings;
    // Slot faces start as the game's own; empty ones are filled below, once the default face is
    // known.
    for (int32_t slot = 0; slot < 4; ++slot) {
        cache.slotNames[static_cast<size_t>(slot)] = settings.FontName(slot);
    }
    platform::SetDefaultFontSize(10);
    platform::SetDefaultFontThickness(5);

    const int32_t code = static_cast<int8_t>(settings.TextCode()) % 100;
    // For a code of 8 or more the default name keeps its earlier value and an empty language is
    // set.
    ChooseDefaultFontName(code, cache.defaultFontName);
    platform::SetFontLanguage(code < 8 ? DefaultFaceRowOf(code).language : "");
    cache.textCodePage = Utf8CodePage;
    // The saved text-entry face request is overwritten with the default here.
    runningGame().activeGameState.fonts.FontText = cache.defaultFontName;
    platform::SetDefaultFontFace(cache.defaultFontName);
    for (size_t slot = 0; slot < 4; ++slot) {
        if (cache.slotNames[slot].empty()) {
            cache.slotNames[slot] = cache.defaultFontName;
        }
        cache.slotCharacterSets[slot] = DefaultCharacterSet;
    }
    // Handles made with the old faces are deleted before any new one is asked for.
    ClearFontCache();

    cache.fontScalePercent = 100;
    // Option 2 forces plain types and double scale but keeps the earlier antialias index; any
    // other option keeps the earlier types and index.
    switch (settings.TextOption()) {
    case 0:
        cache.gameFontTypes = {platform::FontTypeAntialiasedFine,
                               platform::FontTypeAntialiasedFineEdge};
        cache.gameAntialiasIndex = 1;
        break;
    case 1:
        cache.gameFontTypes = {platform::FontTypePlain, platform::FontTypePlainEdge};
        cache.gameAntialiasIndex = 0;
        break;
    case 2:
        cache.gameFontTypes = {platform::FontTypePlain, platform::FontTypePlainEdge};
        cache.fontScalePercent = 200;
        break;
    default:
        break;
    }
}

bool SetFontSlotName(int32_t slot, std::string name) {
    // Slot 4 is allowed: it names the text-entry face, which is kept only in the saved requests.
    if (slot < 0 || slot > 4) {
        return true;
    }
    FontCache& cache = textState().fontCache;
    // The requests are saved with the game.
    FontRequests& requests = runningGame().activeGameState.fonts;
    const auto k = static_cast<size_t>(slot);
    requests.FontSlotNames[k] = name;
    // FontList records the outcome per slot: 1 for an installed face, 0 for an empty name, -1 for
    // a face that is not installed.
    if (!name.empty() && platform::IsFontInstalled(name, DefaultCharacterSet)) {
        requests.FontList[k] = 1;
        if (slot < 4) {
            cache.slotNames[k] = name;
        } else {
            requests.FontText = name;
        }
    } else {
        requests.FontList[k] = name.empty() ? 0 : -1;
        if (slot < 4) {
            const std::string& gameFace = gameData().basicSettings.FontName(slot);
            cache.slotNames[k] = gameFace.empty() ? cache.defaultFontName : gameFace;
        } else {
            requests.FontText = cache.defaultFontName;
        }
    }
    // The cache is cleared even when the face did not change, so the next GetFontHandle makes
    // fresh handles.
    ClearFontCache();
    return true;
}

int32_t GetFontHandle(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                      int32_t antialiasKind) {
    FontCache& cache = textState().fontCache;
    // Callers clamp; out-of-range values must still not index outside the lists.
    slot = std::clamp(slot, 0, 3);
    edge = std::clamp(edge, 0, platform::MaxFontEdgeSize);
    size = std::max(size, 0);
    // The glyph cache size is set before every lookup, so it is in force for whatever font is
    // created next.
    platform::SetFontGlyphCacheSize(GlyphCacheSize);
    std::array<int32_t, 2> types = cache.gameFontTypes;
    int32_t index = cache.gameAntialiasIndex;
    // An explicit kind overrides the game's types and index; any other value, such as
    // FontKindGame, uses them.
    if (antialiasKind == FontKindPlain) {
        types = {platform::FontTypePlain, platform::FontTypePlainEdge};
        index = 0;
    } else if (antialiasKind == FontKindAntialiased) {
        types = {platform::FontTypeAntialiasedFine, platform::FontTypeAntialiasedFineEdge};
        index = 1;
    }
    // Clearing before the list reference is taken means the lookup below works on fresh 200-entry
    // lists.
    if (cache.createdCount > MostHandlesBeforeClear) {
        ClearFontCache();
    }
    std::vector<int32_t>& list = HandleList(cache, slot, edge, index);
    GrowToHold(list, size);
    const auto entry = static_cast<size_t>(size);
    // A nonzero entry is returned as cached, whatever value creation stored there.
    if (list[entry] != 0) {
        return list[entry];
    }

    // An edge width of 1 or more picks the edged type of the pair.
    const int32_t fontType = edge >= 1 ? types[1] : types[0];
    int32_t handle = CreateSlotFont(cache, slot, size, thickness, fontType, edge);
    // The retry follows a full clear that frees every handle. The list is grown again because the
    // clear cut it back to 200 entries, and a size of 200 or more would otherwise index past its
    // end.
    if (handle <= 0) {
        ClearFontCache();
        GrowToHold(list, size);
        handle = CreateSlotFont(cache, slot, size, thickness, fontType, edge);
    }
    // The slot's face is replaced by the default for good, so later handles for this slot use the
    // default face too.
    if (handle <= 0) {
        ReportError(true, cache.slotNames[static_cast<size_t>(slot)],
                    "This font was not generable.", "");
        cache.slotNames[static_cast<size_t>(slot)] = cache.defaultFontName;
        handle = CreateSlotFont(cache, slot, size, thickness, fontType, edge);
    }
    // The handle is counted and stored whatever the final result, so a failed creation stays
    // cached until the next clear.
    cache.createdCount += 1;
    list[entry] = handle;
    return handle;
}

// After the platform deletes all fonts, every list is reset to 200 zeros, including those of slot
// 4, which are never asked for.
void ClearFontCache() {
    FontCache& cache = textState().fontCache;
    platform::DeleteAllFonts();
    cache.createdCount = 0;
    for (auto& bySlot : cache.handleLists) {
        for (auto& byEdge : bySlot) {
            for (std::vector<int32_t>& list : byEdge) {
                list.assign(ListLength, 0);
            }
        }
    }
}
