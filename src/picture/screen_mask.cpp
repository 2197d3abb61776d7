/*
 * Keeps the renderer's mask buffer together with a record that can rebuild it. DrawScreenMaskImage
 * creates the buffer on first use, loads images through a per-name cache, draws them and records
 * each draw. ClearScreenMask and that first creation record a fill, which drops the earlier
 * entries. RebuildScreenMask replays the record into a new buffer after the renderer has lost its
 * mask. A failed load stays in the cache as NoHandle, so the error for a name is reported once.
 */
#include "picture/screen_mask.h"

#include "catalog/catalog.h"
#include "game/game_file_bytes.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <limits>

namespace {

// Image entries never carry the fill's x.
constexpr int32_t kLeftmostImageX = -9998;

std::string MaskImagePath(const std::string& name) {
    // A name starting with "<<" is used as it stands; any other name is prefixed with the data
    // root.
    return name.starts_with("<<") ? name : shellState().shell.DataRoot + name;
}

// The cached handle of the image, loading it on first use; -1 (kept, so reported once) when it
// cannot be loaded.
int32_t MaskImageOf(ScreenMask& mask, platform::Renderer& renderer, const std::string& name) {
    // A cached failure also returns here, so no second load and no second report happen.
    if (const auto found = mask.imageCache.find(name); found != mask.imageCache.end()) {
        return found->second;
    }
    const auto bytes = ReadGameFileBytes(MaskImagePath(name));
    const int32_t handle =
        bytes ? renderer.CreateMaskImageFromFileImage(*bytes) : platform::NoHandle;
    // Cached before the report so that later calls for this name skip both the load and the error.
    mask.imageCache[name] = handle;
    if (handle == platform::NoHandle) {
        ReportError(
            true, GetCatalogText(u"■LoadGraphic error:以下のファイルが見つかりません"), name,
            GetCatalogText(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐"
                           u"れがあります"));
    }
    return handle;
}

} // namespace

void ConstructScreenMask(ScreenMask& mask, platform::Renderer* renderer) {
    // The record is reset even without a renderer; only the renderer-side deletes need one.
    mask = ScreenMask();
    if (renderer != nullptr) {
        renderer->DeleteMaskBuffer();
        renderer->DeleteAllMaskImages();
    }
}

void RecordScreenMaskEntry(ScreenMask& mask, int32_t kind, int32_t x, int32_t y, int32_t value,
                           std::string name) {
    // recording is 0 while RebuildScreenMask replays the record.
    if (mask.recording <= 0) {
        return;
    }
    if (kind == -1) {
        // Everything drawn before a fill is irrelevant after it.
        mask.entries.assign(1, {FillEntryX, -1, value});
        mask.entryNames.assign(1, "");
    } else if (kind == 1) {
        mask.entries.push_back({x, y, value});
        mask.entryNames.push_back(std::move(name));
    }
}

void ClearScreenMask(ScreenMask& mask, platform::Renderer* renderer) {
    if (renderer != nullptr) {
        for (const auto& [name, handle] : mask.imageCache) {
            renderer->DeleteHandle(handle);
        }
    }
    // The cache is emptied even when no renderer was given, so later draws reload their images.
    mask.imageCache.clear();
    // Without a buffer there is nothing to fill and nothing is recorded.
    if (mask.exists != 0) {
        if (renderer != nullptr) {
            renderer->FillMaskBuffer(0);
        }
        RecordScreenMaskEntry(mask, -1, 0, 0, 0, "");
    }
}

void DrawScreenMaskImage(ScreenMask& mask, platform::Renderer& renderer, int32_t x, int32_t y,
                         int32_t mode, int32_t centre, std::string name) {
    // On the first draw the buffer is created and a fill of 0 is recorded, so the record starts
    // with a fill.
    if (mask.exists == 0) {
        renderer.CreateMaskBuffer();
        mask.exists = 1;
        RecordScreenMaskEntry(mask, -1, 0, 0, 0, "");
    }
    const int32_t image = MaskImageOf(mask, renderer, name);
    // In 64 bits and kept within int, so that far-off positions from events cannot overflow.
    const int64_t scale = shellState().shell.WindowScale;
    // Logical to device pixels, e.g. x 100 at window scale 2 → 200. Centring then subtracts half
    // the image's size as the renderer reports it.
    int64_t deviceX = x * scale;
    int64_t deviceY = y * scale;
    if (centre == 1) {
        int width = 0;
        int height = 0;
        renderer.GetMaskImageSize(image, width, height);
        deviceX -= width / 2;
        deviceY -= height / 2;
    }
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    // The clamp keeps an image's x above FillEntryX, so a replay never takes an image entry for a
    // fill.
    const auto px = static_cast<int32_t>(std::clamp<int64_t>(deviceX, kLeftmostImageX, kMost));
    const auto py = static_cast<int32_t>(std::clamp<int64_t>(deviceY, -kMost, kMost));
    // For other modes the buffer is still created and the image still loaded, but nothing is drawn
    // or recorded.
    if (mode == 0 || mode == 1) {
        renderer.DrawMaskImage(px, py, image, mode);
        RecordScreenMaskEntry(mask, 1, px, py, mode, std::move(name));
    }
}

void RebuildScreenMask(ScreenMask& mask, platform::Renderer& renderer) {
    // Recording is off during the replay and is set to 1 afterwards, whatever it was before.
    mask.recording = 0;
    // The renderer lost the images with the device: nothing to delete one by one.
    mask.imageCache.clear();
    renderer.DeleteMaskBuffer();
    renderer.DeleteAllMaskImages();
    mask.exists = 0;
    renderer.CreateMaskBuffer();
    mask.exists = 1;
    for (size_t i = 0; i < mask.entries.size(); ++i) {
        const ScreenMaskEntry& entry = mask.entries[i];
        // The first entry is the fill; each entry after it redraws an image with its recorded
        // mode.
        if (entry.x == FillEntryX) {
            renderer.FillMaskBuffer(entry.value);
        } else {
            // The images are reloaded through the now-empty cache, so a missing image is reported
            // again here.
            renderer.DrawMaskImage(entry.x, entry.y,
                                   MaskImageOf(mask, renderer, mask.entryNames[i]), entry.value);
        }
    }
    mask.recording = 1;
}
