/*
 * Draws the F8 debug overlay in one pass over the main screen: a translucent black cover, then
 * counts, the running parallel commons, the main interpreter's call chain, and the loaded picture,
 * sound and sprite names, then a darker band of shown picture numbers. Each stacked section's
 * helper returns the y of its last row, so the next section starts beneath it. The sprite column
 * is always placed at x 320 and the number band at y 300. Every text goes through DrawRow, which
 * drops rows at or below the bottom edge.
 */
#include "app/test_play/debug_overlay.h"

#include "app/context.h"
#include "app/test_play/overlay_frame.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "shell/main_window.h"
#include "sound/sound_lists.h"

#include <string>
#include <vector>

namespace {

constexpr platform::Color kOverlayWhite{255, 255, 255};
constexpr platform::Color kOverlayRed{255, 120, 120};
constexpr int kDebugRow = 12;
// The sound lists are walked for channel indices 0 to 2 only; both SoundListCount and soundHandles
// are indexed by these.
constexpr int kSoundChannels = 3;

// Draws a text unless it lies wholly below the screen.
void DrawRow(platform::GameScreen& screen, int x, int y, const std::string& text,
             platform::Color colour) {
    if (y < screen.Height()) {
        platform::DrawTextDefaultFont(screen, x, y, text, colour);
    }
}

// A sound counts as loaded when its channel's handle map has the id and the stored handle is not
// 0; an id mapped to 0 counts as not loaded.
bool SoundLoaded(const SoundManager& manager, int channel, int32_t id) {
    const auto& handles = manager.soundHandles[static_cast<size_t>(channel)];
    const auto found = handles.find(id);
    return found != handles.end() && found->second != 0;
}

// Counts only ids below each channel's SoundListCount, so handles stored under other ids are not
// counted. File-name cache entries are also left out here, although LoadedSoundNames lists them.
int32_t LoadedSoundCount() {
    const SoundManager& manager = ctx().soundManager;
    int32_t loaded = 0;
    for (int channel = 0; channel < kSoundChannels; ++channel) {
        const int32_t count = SoundListCount(channel);
        for (int32_t id = 0; id < count; ++id) {
            loaded += SoundLoaded(manager, channel, id) ? 1 : 0;
        }
    }
    return loaded;
}

// Names from the sound lists come first, channel by channel in id order, then every key of the
// file-name caches.
std::vector<std::string> LoadedSoundNames() {
    const Context& context = ctx();
    std::vector<std::string> names;
    for (int channel = 0; channel < kSoundChannels; ++channel) {
        const int32_t count = SoundListCount(channel);
        for (int32_t id = 0; id < count; ++id) {
            if (SoundLoaded(context.soundManager, channel, id)) {
                names.push_back(SoundFileName(channel, id));
            }
        }
    }
    // Those caches key each sound by the data folder's name and its file name.
    const std::string folder = DataFolderName();
    for (const auto& cache : context.fileNameCaches) {
        for (const auto& entry : cache) {
            const std::string& key = entry.first;
            // Only a matching prefix is cut: with folder "Data/", a key "Data/a.ogg" is shown as
            // "a.ogg", and a key without that prefix is shown whole.
            names.push_back(key.starts_with(folder) ? key.substr(folder.size()) : key);
        }
    }
    return names;
}

// The graphic cache's file names in the order they were loaded.
std::vector<std::string> SpriteFileNames() {
    const GraphicCache& cache = ctx().graphicCache;
    // One slot per handle list; a slot that no nameIndex entry points at stays an empty string and
    // is drawn as a blank row.
    std::vector<std::string> names(cache.handleLists.size());
    for (const auto& [name, entry] : cache.nameIndex) {
        if (entry >= 0 && static_cast<size_t>(entry) < names.size()) {
            names[static_cast<size_t>(entry)] = name;
        }
    }
    return names;
}

void DrawCounts(platform::GameScreen& screen) {
    Context& context = ctx();
    const int32_t handles = screen.Drawing().CountImageHandles();
    DrawRow(screen, 0, 0,
            FormatText(OverlayText(u"[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / "
                                   u"[音声数 %d]/ 現在マップ %d")
                           .c_str(),
                       static_cast<int32_t>(context.pictureList.pictures.size()),
                       static_cast<int32_t>(context.pictureImageCache.names.size()), handles,
                       LoadedSoundCount(), context.gameMap.CurrentMapId),
            kOverlayWhite);
}

// Returns the y of the last row drawn.
int DrawParallelCommons(platform::GameScreen& screen) {
    const int width = screen.Width();
    DrawRow(screen, 0, 22, OverlayText(u"[実行中並列コモン]"), kOverlayRed);
    // The first entry starts to the right of the label: at x 160 when UiLanguage is 1, otherwise
    // at x 120.
    int x = UiLanguage == 1 ? 160 : 120;
    int y = 22;
    for (const ParallelCommonEntry& entry : ctx().gameMap.parallelCommonEvents) {
        if (entry.contexts.empty()) {
            continue;
        }
        // Each entry takes 60 pixels, and a row wraps to x 0 once x passes width - 50. On a
        // 640-wide screen starting at 120, entries sit at 120 to 540, eight on the first row, and
        // the ninth opens the next.
        if (x > width - 50) {
            x = 0;
            y += kDebugRow;
        }
        DrawRow(screen, x, y,
                FormatText("%d(%d),", entry.commonEventId, entry.contexts.front().Line),
                kOverlayWhite);
        x += 60;
    }
    return y;
}

std::string ChainLink(const EventInterpreter& context) {
    const std::string mapEvent =
        context.MapEventId >= 0 ? std::to_string(context.MapEventId) : std::string();
    const std::string common =
        context.CommonEventId >= 0 ? std::to_string(context.CommonEventId) : std::string();
    const std::string commonLabel = context.CommonEventId >= 0 ? OverlayText(u" ｺﾓﾝ") : "";
    // A link that has a child shows its Line minus one; a leaf shows Line unchanged.
    const int32_t line = context.Line - (context.Children.empty() ? 0 : 1);
    return FormatText(OverlayText(u"<%s%s%s%s %d行>").c_str(), context.MapEventId >= 0 ? "Ev" : "",
                      mapEvent.c_str(), commonLabel.c_str(), common.c_str(), line);
}

// The main event's call chain, four links to a row. Returns the y of the last row drawn.
int DrawCallChain(platform::GameScreen& screen, int y) {
    DrawRow(screen, 0, y, OverlayText(u"[実行中イベント]"), kOverlayRed);
    const EventInterpreter* context = &ctx().MainInterpreter;
    if (context->CommandList == nullptr) {
        return y;
    }
    std::string row;
    int links = 0;
    int x = 120;
    // Follows only the first child at each level, from the main interpreter down to the deepest
    // one.
    for (; context != nullptr;
         context = context->Children.empty() ? nullptr : &context->Children.front()) {
        // A full row is drawn when a fifth link is due. Rows after the first start at x 10 rather
        // than beside the label.
        if (links == 4) {
            DrawRow(screen, x, y, row, kOverlayWhite);
            row.clear();
            links = 0;
            x = 10;
            y += kDebugRow;
        }
        if (!row.empty()) {
            row += " -> ";
        }
        row += ChainLink(*context);
        ++links;
    }
    DrawRow(screen, x, y, row, kOverlayWhite);
    return y;
}

// One row per name, the first at y. Returns the y of the last row drawn (y - 12 for none).
int DrawNames(platform::GameScreen& screen, int x, int y, const std::vector<std::string>& names) {
    y -= kDebugRow;
    for (const std::string& name : names) {
        y += kDebugRow;
        // Stops at the first row at or past the bottom edge; later names are not drawn.
        if (y >= screen.Height()) {
            break;
        }
        DrawRow(screen, x, y, name, kOverlayWhite);
    }
    return y;
}

// A label and one row per name beneath it. Returns the y of the last row drawn.
int DrawNameList(platform::GameScreen& screen, int y, const std::string& label,
                 const std::vector<std::string>& names) {
    DrawRow(screen, 0, y, label, kOverlayRed);
    return DrawNames(screen, 0, y + kDebugRow, names);
}

void DrawPictureNumbers(platform::GameScreen& screen) {
    platform::Renderer& renderer = screen.Drawing();
    renderer.SetBlendMode(platform::BlendMode::Alpha, 120);
    renderer.DrawShapeBox(0, 300, screen.Width(), screen.Height(), {0, 0, 0}, true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
    const std::vector<Picture>& pictures = ctx().pictureList.pictures;
    int x = 0;
    int y = 322;
    // Numbers are placed 60 pixels apart. The wrap test (i >= 1 and i % 10 == 0) puts indices 0 to
    // 10 on the first row, then ten to each row after (11 to 20, 21 to 30).
    for (size_t i = 0; i < pictures.size() && y < screen.Height(); ++i) {
        DrawRow(screen, x, y, FormatText("%d,", pictures[i].number), kOverlayWhite);
        x += 60;
        if (i >= 1 && i % 10 == 0) {
            x = 0;
            y += kDebugRow;
        }
    }
}

} // namespace

void DrawDebugOverlay() {
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    platform::Renderer& renderer = screen->Drawing();
    renderer.SetDrawBrightness(255, 255, 255);
    renderer.SetBlendMode(platform::BlendMode::Alpha, 180);
    renderer.DrawShapeBox(0, 0, screen->Width(), screen->Height(), {0, 0, 0}, true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
    SetOverlayFont();

    DrawCounts(*screen);
    int y = DrawParallelCommons(*screen);
    // Gaps of 15 and 22 pixels separate the call chain and the picture list from the section
    // above. The sound list follows the picture list's last row at the normal 12-pixel pitch.
    y = DrawCallChain(*screen, y + 15);
    y = DrawNameList(*screen, y + 22, OverlayText(u"[読込ピクチャ]"),
                     ctx().pictureImageCache.names);
    DrawNameList(*screen, y + kDebugRow, OverlayText(u"[読込サウンド]"), LoadedSoundNames());
    DrawRow(*screen, 320, 62, OverlayText(u"[読込スプライト]"), kOverlayRed);
    DrawNames(*screen, 320, 76, SpriteFileNames());
    DrawPictureNumbers(*screen);
}
