#pragma once
// The screen mask that the renderer applies to drawing while masking is on: pictures set to use
// it, character sprites, tile layers and the error band draw only where it lets them. The effect
// command clears it, fills it and draws mask images into it. Since a device reset loses the
// renderer's mask, the record keeps the operations since the last fill and replays them.
// The operations receive the renderer they act on. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

// A fill has x = FillEntryX (y = -1) and the fill value; an image entry has the device position
// the image was drawn at and the draw mode.
struct ScreenMaskEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
    bool operator==(const ScreenMaskEntry&) const = default;
};
constexpr int32_t FillEntryX = -9999;

struct ScreenMask {
    // 0 until the renderer's mask buffer was created, then 1.
    int32_t exists = 0;
    // Mask images loaded so far by name; a name whose load failed maps to -1.
    std::map<std::string, int32_t> imageCache;
    // The operations since the last fill, in order; at most one fill, and it comes first.
    std::vector<ScreenMaskEntry> entries;
    std::vector<std::string> entryNames;
    int32_t recording = 1;
};

// A fresh record; the renderer's mask buffer and mask images are deleted.
void ConstructScreenMask(ScreenMask& mask, platform::Renderer* renderer);

// Kind -1: a fill with the value, which replaces every entry before it. Kind 1: an image drawn at
// (x, y) with the draw mode. Nothing while not recording.
void RecordScreenMaskEntry(ScreenMask& mask, int32_t kind, int32_t x, int32_t y, int32_t value,
                           std::string name);

// Deletes every cached mask image and, when the mask exists, fills it with 0.
void ClearScreenMask(ScreenMask& mask, platform::Renderer* renderer);

// Draws the named image (below the data folder; a name beginning with "<<" as it stands) into the
// mask at (x, y) in logical pixels, its centre there when centre is 1, with draw mode 0 or 1;
// creates the mask first when there is none. A missing image is reported once per name.
void DrawScreenMaskImage(ScreenMask& mask, platform::Renderer& renderer, int32_t x, int32_t y,
                         int32_t mode, int32_t centre, std::string name);

// After a device reset: a new mask buffer with the recorded fill and images replayed at their
// recorded device positions.
void RebuildScreenMask(ScreenMask& mask, platform::Renderer& renderer);
