/*
 * Scrolls, loads and draws the map's panorama and fog. Both layers share one set of helpers, told
 * apart by a LayerKind and by ParallaxSettings pointing into the running game's parallax record;
 * the PanoramaState and FogState members pass their own layer and reload-request flag. Draw runs
 * each frame: a record number unlike the shown one runs Change, a set reload request runs
 * LoadFile, and any image is then tiled with the layer's blend mode. Number -1 means no image, -2
 * an image named by the file text, and 0 or more a System database row.
 */
#include "map/panorama_fog.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <vector>

namespace {

// System database lists: image rows for the layers, and the map rows that ApplyMapPanorama reads.
constexpr int32_t kImageListType = 13;
constexpr int32_t kMapListType = 0;
// A map's panorama setting that takes its image name, speeds and divisor from text in column 7.
constexpr int32_t kFilePanorama = -3;

// What differs between the panorama and the fog.
struct LayerKind {
    bool fog = false;
    const char16_t* numberMissing = nullptr;
    const char16_t* fileMissing = nullptr;
    const char16_t* tooSmall = nullptr;
};

const LayerKind kPanorama{false, u"遠景画像%d番に変更されましたが、画像がありません！",
                          u"遠景画像が変更されましたが、以下の画像はありません！",
                          u"変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d "
                          u"縦%d (必須 %dx%d以上)"};
const LayerKind kFog{true, u"フォグ画像%d番に変更されましたが、画像がありません！",
                     u"フォグ画像が変更されましたが、以下の画像はありません！",
                     u"変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d "
                     u"(必須 %dx%d以上)"};

// One layer's settings in the running game's record: the layer's operations change them (a file
// text sets the speeds; a failed load empties the text). blend and opacity are the fog's and null
// for the panorama.
struct ParallaxSettings {
    int32_t* number = nullptr;
    int32_t* speedX = nullptr;
    int32_t* speedY = nullptr;
    int32_t* divisor = nullptr;
    std::string* fileText = nullptr;
    int32_t* blend = nullptr;
    int32_t* opacity = nullptr;
};

ParallaxSettings PanoramaSettings() {
    PanoramaAndFog& layers = runningGame().activeGameState.parallax;
    return {&layers.PanoramaNumber,
            &layers.PanoramaSpeed[0],
            &layers.PanoramaSpeed[1],
            &layers.PanoramaParallax,
            &layers.PanoramaFile,
            nullptr,
            nullptr};
}

ParallaxSettings FogSettings() {
    PanoramaAndFog& layers = runningGame().activeGameState.parallax;
    return {&layers.FogNumber, &layers.FogSpeed[0], &layers.FogSpeed[1], &layers.FogParallax,
            &layers.FogFile,   &layers.FogBlend,    &layers.FogOpacity};
}

// A cacheEntry of -1 marks no image, which HasImage checks; the size falls back to 2 by 2.
void ResetLayer(ParallaxLayer& layer) {
    layer.offsetX = layer.offsetY = 0;
    layer.scrollX = layer.scrollY = 0;
    layer.cacheEntry = -1;
    layer.width = layer.height = 2;
}

// Loads the image as one cell; on success the entry and size are taken.
bool LoadLayerImage(ParallaxLayer& layer, platform::Renderer& renderer, const std::string& name) {
    if (!LoadGraphic(runningGame().graphicCache, renderer, 1, 1, 0, name)) {
        return false;
    }
    layer.cacheEntry = GraphicEntryOf(runningGame().graphicCache, name);
    const std::vector<int32_t>& handles =
        GraphicHandlesOf(runningGame().graphicCache, layer.cacheEntry);
    int width = 2;
    int height = 2;
    // An entry without handles keeps the 2-by-2 size.
    if (!handles.empty()) {
        renderer.GetImageSize(handles[0], width, height);
    }
    layer.width = width;
    layer.height = height;
    return true;
}

bool HasImage(const ParallaxLayer& layer) {
    return layer.cacheEntry != -1;
}

// The whole-pixel part of a scroll position wraps into the image, kept in eighths.
void WrapAxis(int32_t& scroll, int32_t& offset, int32_t size8) {
    // Example: size8 800 and offset 1000 give s 1800, so scroll loses 1600 and the offset becomes
    // 200; offset -300 gives 500 and leaves scroll alone. Sizes of 0 or less change nothing.
    const int32_t s = wrapping::Sum(offset, size8);
    if (size8 <= 0) {
        return;
    }
    if (s > size8) {
        scroll = wrapping::Difference(scroll, s - s % size8);
    }
    offset = s % size8;
}

// Without a number or an image nothing moves. Each call adds the speed plus one image size to
// scroll, with fog speeds divided by FrameStep and panorama speeds multiplied by it; the offset
// then adds camera parallax and shake before WrapAxis folds it into the image.
void ScrollStep(ParallaxLayer& layer, const ParallaxSettings& s, const LayerKind& kind) {
    if (*s.number == -1 || !HasImage(layer)) {
        return;
    }
    const int32_t step = std::max(shellState().shell.FrameStep, 1);
    const int32_t w8 = layer.width * 8;
    const int32_t h8 = layer.height * 8;
    // Speeds come from events, the System database and saves, and may be of any size: the own
    // scrolling wraps as the game's integers do.
    if (kind.fog) {
        layer.scrollX = wrapping::Sum(layer.scrollX, wrapping::Sum(*s.speedX / step, w8));
        layer.scrollY = wrapping::Sum(layer.scrollY, wrapping::Sum(*s.speedY / step, h8));
    } else {
        layer.scrollX =
            wrapping::Sum(layer.scrollX, wrapping::Sum(wrapping::Product(step, *s.speedX), w8));
        layer.scrollY =
            wrapping::Sum(layer.scrollY, wrapping::Sum(wrapping::Product(step, *s.speedY), h8));
    }
    const GameMap& map = mapState().gameMap;
    // The camera is in quarter pixels, so -2·CameraX is the camera in eighths, reversed: divisor 1
    // follows the camera, divisor 2 moves at half its pace (CameraX 400 gives -400), and 0 adds no
    // parallax.
    const int32_t divisor = *s.divisor;
    // A loaded camera may be of any size: the parallax wraps as the game's integers do.
    const int32_t px =
        divisor != 0 ? wrapping::Quotient(wrapping::Product(-2, map.CameraX), divisor) : 0;
    const int32_t py =
        divisor != 0 ? wrapping::Quotient(wrapping::Product(-2, map.CameraY), divisor) : 0;
    layer.offsetX = wrapping::Sum(wrapping::Sum(layer.scrollX, px), map.ShakeOffsetX);
    layer.offsetY = wrapping::Sum(wrapping::Sum(layer.scrollY, py), map.ShakeOffsetY);
    WrapAxis(layer.scrollX, layer.offsetX, w8);
    WrapAxis(layer.scrollY, layer.offsetY, h8);
}

void Change(ParallaxLayer& layer, const ParallaxSettings& s, const LayerKind& kind,
            platform::Renderer* renderer) {
    // Every change starts from an empty layer: offsets, scroll and image are cleared before the
    // new number is read.
    ResetLayer(layer);
    const int32_t number = *s.number;
    if (number == -1) {
        s.fileText->clear();
        layer.shownNumber = number;
        return;
    }
    std::string name;
    if (number == -2) {
        // A text that passed through a string variable holds its backslashes as blocks.
        name = CompiledTextToSource(*s.fileText);
    } else if (number >= 0) {
        const Database& system = gameData().SystemDatabase;
        name = GetDatabaseText(system, kImageListType, number, 0);
        *s.speedX = GetDatabaseNumber(system, kImageListType, number, 1);
        *s.speedY = GetDatabaseNumber(system, kImageListType, number, 2);
        if (system.types.size() > static_cast<size_t>(kImageListType) &&
            system.types[kImageListType].itemCodes.size() >= 4) {
            *s.divisor = GetDatabaseNumber(system, kImageListType, number, 3);
        }
    }
    // Without a renderer or a name the layer stays without an image. A failed load reports, clears
    // the file text and still marks the number as shown, so Draw does not retry it every frame.
    if (!name.empty() && renderer != nullptr) {
        if (!LoadLayerImage(layer, *renderer, name)) {
            ReportError(true, FormatText(GetCatalogText(kind.numberMissing), number), name, "");
            s.fileText->clear();
            layer.shownNumber = number;
            return;
        }
        *s.fileText = name;
    }
    layer.shownNumber = number;
    ScrollStep(layer, s, kind);
}

void LoadFile(ParallaxLayer& layer, const ParallaxSettings& s, const LayerKind& kind,
              uint8_t& request, platform::Renderer* renderer) {
    // The request is cleared first, so a failed load is not retried every frame.
    request = 0;
    std::string name;
    // A text with a newline holds the name on its first line and the speeds and divisor below;
    // those are applied and only the name is kept.
    if (s.fileText->find('\n') == std::string::npos) {
        name = CompiledTextToSource(*s.fileText);
    } else {
        name = CompiledTextToSource(
            ApplyParallaxFileText(*s.fileText, *s.speedX, *s.speedY, *s.divisor));
        *s.fileText = name;
    }
    // An empty name turns the layer off, which Change carries out once the shown number differs.
    if (name.empty()) {
        *s.number = -1;
        return;
    }
    // A missing image is reported and leaves no image, but the number is left as it was.
    if (renderer == nullptr || !LoadLayerImage(layer, *renderer, name)) {
        ReportError(true, GetCatalogText(kind.fileMissing), name, "");
        layer.cacheEntry = -1;
        return;
    }
    const ShellGlobals& shell = shellState().shell;
    const int32_t scale = std::max(shell.WindowScale, 1);
    const int32_t needWidth = shell.ScreenWidth / scale;
    const int32_t needHeight = shell.ScreenHeight / scale;
    // An image smaller than the screen divided by the window scale is reported but still used.
    if (layer.width < needWidth || layer.height < needHeight) {
        ReportError(true,
                    FormatText(GetCatalogText(kind.tooSmall), layer.width, layer.height, needWidth,
                               needHeight),
                    name,
                    GetCatalogText(u"このままでは正常に表示されません、画像のサイズを１画面分に増や"
                                   u"してください"));
    }
    // Success restarts scrolling and marks -2 as shown too, so Draw does not run Change over the
    // new image.
    layer.offsetX = layer.offsetY = layer.scrollX = layer.scrollY = 0;
    *s.number = -2;
    layer.shownNumber = -2;
}

platform::BlendMode FogBlend(int32_t blend) {
    if (blend <= 0) {
        return platform::BlendMode::Alpha;
    }
    if (blend == 1) {
        return platform::BlendMode::Add;
    }
    return blend == 2 ? platform::BlendMode::Subtract : platform::BlendMode::Multiply;
}

// Tiles the image once over its own size, shifted by the offset and wrapped around. When the zoom
// percent times the window scale is 100 it draws up to four plain parts; otherwise it cuts four
// sub-images, stretches each about the zoom centre and deletes them afterwards.
void DrawRepeated(ParallaxLayer& layer, platform::Renderer& renderer, bool transparent) {
    const std::vector<int32_t>& handles =
        GraphicHandlesOf(runningGame().graphicCache, layer.cacheEntry);
    if (handles.empty()) {
        return;
    }
    const int32_t image = handles[0];
    const int32_t W = layer.width;
    const int32_t H = layer.height;
    const GameMap& map = mapState().gameMap;
    const int32_t s = std::max(shellState().shell.WindowScale, 1);
    const auto part = [&](int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
        // A negative offset reaches outside the image: only the pixels inside it are drawn, at
        // the place they would have had.
        const int32_t cutLeft = std::max(0, -sx);
        const int32_t cutTop = std::max(0, -sy);
        w = std::min(w - cutLeft, W - (sx + cutLeft));
        h = std::min(h - cutTop, H - (sy + cutTop));
        if (w > 0 && h > 0) {
            renderer.DrawImagePart(x + cutLeft, y + cutTop, sx + cutLeft, sy + cutTop, w, h, image,
                                   transparent);
        }
    };
    if (wrapping::Product(map.zoom.currentPercent, s) == 100) {
        const int32_t ox = layer.offsetX / 8;
        const int32_t oy = layer.offsetY / 8;
        // Example: W 640 and ox 100 draw image columns 0–539 at x 100 and wrap columns 540–639 to
        // x 0; rows wrap the same way.
        part(ox, oy, 0, 0, W - ox, H - oy);
        part(0, 0, W - ox, H - oy, ox, oy);
        part(0, oy, W - ox, 0, ox, H - oy);
        part(ox, 0, 0, H - oy, W - ox, oy);
        return;
    }
    // An offset of 4 to 7 eighths (no whole pixel yet) is raised to one pixel in the zoomed path;
    // larger offsets keep their eighths.
    const auto roundUp = [](int32_t& offset) {
        if (offset >= 4 && offset <= 7) {
            offset = 8;
        }
    };
    // The raised offsets are written back into the layer.
    roundUp(layer.offsetX);
    roundUp(layer.offsetY);
    const int32_t ox = layer.offsetX / 8;
    const int32_t oy = layer.offsetY / 8;
    // Empty or out-of-image pieces give NoHandle; the rest are clipped to the image.
    const auto view = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= W || y >= H) {
            return platform::NoHandle;
        }
        return renderer.CreateSubImage(x, y, std::min(w, W - x), std::min(h, H - y), image);
    };
    const int32_t v1 = view(0, 0, W - ox, H - oy);
    const int32_t v2 = view(W - ox, H - oy, ox, oy);
    const int32_t v3 = view(W - ox, 0, ox, H - oy);
    const int32_t v4 = view(0, H - oy, W - ox, oy);
    // A loaded zoom and centre may be of any size: the corners wrap as the game's integers do.
    const int32_t z = wrapping::Difference(map.zoom.currentPercent, 100);
    const int32_t cx = map.zoom.currentX;
    const int32_t cy = map.zoom.currentY;
    // Moves a point away from the centre by the zoom beyond 100 percent, times the window scale:
    // at 200 percent, scale 1, centre 320 and W 640, x0 = -320 and x2 = 320 + 640 = 960, so the
    // 640 columns span 1280 pixels about x 320.
    const auto scaled = [&](int32_t from, int32_t centre) {
        return wrapping::Product(wrapping::Product(wrapping::Difference(from, centre), z), s) / 100;
    };
    const int32_t x0 = scaled(0, cx);
    const int32_t x1 = wrapping::Sum(scaled(ox, cx), wrapping::Product(layer.offsetX, s) / 8);
    const int32_t x2 = wrapping::Sum(scaled(W, cx), W * s);
    const int32_t y0 = scaled(0, cy);
    const int32_t y1 = wrapping::Sum(scaled(oy, cy), wrapping::Product(layer.offsetY, s) / 8);
    const int32_t y2 = wrapping::Sum(scaled(H, cy), H * s);
    // The pieces match the plain path: v1 is the main part and v2 to v4 the wrapped ones.
    renderer.DrawImageStretched(x1, y1, x2, y2, v1, transparent);
    renderer.DrawImageStretched(x0, y0, x1, y1, v2, transparent);
    renderer.DrawImageStretched(x0, y1, x1, y2, v3, transparent);
    renderer.DrawImageStretched(x1, y0, x2, y1, v4, transparent);
    for (const int32_t v : {v1, v2, v3, v4}) {
        renderer.DeleteHandle(v);
    }
}

void Draw(ParallaxLayer& layer, const ParallaxSettings& s, const LayerKind& kind, uint8_t& request,
          platform::Renderer* renderer) {
    // Without a renderer nothing happens, not even a pending change or reload.
    if (renderer == nullptr) {
        return;
    }
    if (layer.shownNumber != *s.number) {
        Change(layer, s, kind, renderer);
    }
    if (request != 0) {
        LoadFile(layer, s, kind, request, renderer);
    }
    if (*s.number == -1 || !HasImage(layer)) {
        return;
    }
    // SoftModeFlag lowers the fog's opacity cap: a flag of 1 caps it at 254. The panorama is
    // opaque at 0, alpha 254 at 1, and keeps the current blend mode for other flags.
    const int32_t soft = shellState().gameIni.SoftModeFlag;
    if (kind.fog) {
        const int32_t opacity = s.opacity != nullptr ? *s.opacity : 255;
        const int32_t parameter = std::max(0, std::min(opacity, 255 - soft));
        renderer->SetBlendMode(FogBlend(s.blend != nullptr ? *s.blend : 0), parameter);
    } else if (soft == 0) {
        renderer->SetBlendMode(platform::BlendMode::None, 255);
    } else if (soft == 1) {
        renderer->SetBlendMode(platform::BlendMode::Alpha, 254);
    }
    DrawRepeated(layer, *renderer, kind.fog);
}

} // namespace

std::string ApplyParallaxFileText(const std::string& fileText, int32_t& speedX, int32_t& speedY,
                                  int32_t& divisor) {
    std::string text = fileText;
    std::erase(text, '\r');
    const size_t first = text.find('\n');
    if (first == std::string::npos) {
        return text;
    }
    const size_t second = text.find('\n', first + 1);
    speedX = LeadingNumber(text.substr(first + 1, second - (first + 1)));
    if (second != std::string::npos) {
        const size_t third = text.find('\n', second + 1);
        speedY = LeadingNumber(text.substr(second + 1, third - (second + 1)));
        if (third != std::string::npos) {
            divisor = std::clamp(LeadingNumber(text.substr(third + 1)), -999, 999);
        }
    }
    return text.substr(0, first);
}

void PanoramaState::DrawPanorama(platform::Renderer* renderer) {
    Draw(*this, PanoramaSettings(), kPanorama, mapState().mapFrame.PanoramaReloadRequest, renderer);
}

void PanoramaState::UpdatePanoramaScroll() {
    ScrollStep(*this, PanoramaSettings(), kPanorama);
}

void PanoramaState::ChangePanorama(platform::Renderer* renderer) {
    Change(*this, PanoramaSettings(), kPanorama, renderer);
}

void PanoramaState::LoadPanoramaFile(platform::Renderer* renderer) {
    LoadFile(*this, PanoramaSettings(), kPanorama, mapState().mapFrame.PanoramaReloadRequest,
             renderer);
}

void FogState::DrawFog(platform::Renderer* renderer) {
    Draw(*this, FogSettings(), kFog, mapState().mapFrame.FogReloadRequest, renderer);
}

void FogState::UpdateFogScroll() {
    ScrollStep(*this, FogSettings(), kFog);
}

void FogState::ChangeFog(platform::Renderer* renderer) {
    Change(*this, FogSettings(), kFog, renderer);
}

void FogState::LoadFogFile(platform::Renderer* renderer) {
    LoadFile(*this, FogSettings(), kFog, mapState().mapFrame.FogReloadRequest, renderer);
}

// Takes a map's panorama from column 4 of its row in the map list. A setting of -1 or more becomes
// the layer's number, which Draw applies through Change once it differs from the shown one. A
// setting of -3, when the list has at least 8 columns, reads column 7 as lines of name, speed x,
// speed y and divisor (missing lines give 0), sets number -2 and requests a reload. Other settings
// change nothing.
void ApplyMapPanorama(int32_t mapId) {
    const ParallaxSettings s = PanoramaSettings();
    const Database& system = gameData().SystemDatabase;
    if (system.types.empty()) {
        return;
    }
    const size_t items = system.types[kMapListType].itemCodes.size();
    if (items < 5) {
        return;
    }
    const int32_t setting = GetDatabaseNumber(system, kMapListType, mapId, 4);
    if (setting >= -1) {
        *s.number = setting;
        return;
    }
    if (setting != kFilePanorama || items < 8) {
        return;
    }
    *s.number = -2;
    std::string text = GetDatabaseText(system, kMapListType, mapId, 7);
    std::erase(text, '\r');
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop keeps a final empty line: "a\n" splits into "a" and "".
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    const auto number = [&](size_t line) {
        return line < lines.size() ? LeadingNumber(lines[line]) : 0;
    };
    *s.fileText = lines.empty() ? std::string() : lines[0];
    *s.speedX = number(1);
    *s.speedY = number(2);
    *s.divisor = number(3);
    uint8_t& request = mapState().mapFrame.PanoramaReloadRequest;
    request = 1;
    // An empty name turns the layer off instead of loading.
    if (s.fileText->empty()) {
        request = 0;
        *s.number = -1;
    }
}
