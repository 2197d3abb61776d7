#pragma once
// What map drawing asks of the floors above it: the graphic cache that holds the tileset,
// character, panorama and fog sheets, and the running game's values that drawing reads (they live
// in the active game state, a sibling floor). The application installs the links when it makes
// its context; until then nothing loads and every value is neutral.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

struct MapDrawValues {
    // Pixels by which every character sprite is drawn lower.
    int32_t spriteValue = 0;
    // The screen mask exists, so the map switches its use (effect switch: -1 and 0 off, 1 on).
    bool maskExists = false;
    int32_t effectSwitch = 0;
    // The darkening part of the screen tone, the brightness the sprites return to.
    std::array<int32_t, 3> toneBrightness{255, 255, 255};
    // System value 122: tiles are drawn with fractional coordinates while zoomed.
    int32_t mapSmoothing = 0;
};

// One layer's settings in the running game state, by address: the layer's operations change them
// (a file text sets the speeds; a failed load empties the text). blend and opacity are the fog's
// and null for the panorama.
struct ParallaxSettings {
    int32_t* number = nullptr;
    int32_t* speedX = nullptr;
    int32_t* speedY = nullptr;
    int32_t* divisor = nullptr;
    std::string* fileText = nullptr;
    int32_t* blend = nullptr;
    int32_t* opacity = nullptr;
};

struct MapDrawLinks {
    // The graphic cache: loads a sheet (cells by size in mode 1, by count otherwise), reporting
    // what fails; the entry of a loaded name (-1 none); the entry's handles, whole image first.
    bool (*loadGraphic)(platform::Renderer& renderer, int32_t columns, int32_t rows, int32_t mode,
                        const std::string& name) = nullptr;
    int32_t (*graphicEntryOf)(const std::string& name) = nullptr;
    const std::vector<int32_t>* (*graphicHandlesOf)(int32_t entry) = nullptr;
    MapDrawValues (*drawValues)() = nullptr;
    ParallaxSettings (*panoramaSettings)() = nullptr;
    ParallaxSettings (*fogSettings)() = nullptr;
};

void SetMapDrawLinks(const MapDrawLinks& links);

bool LoadMapGraphic(platform::Renderer& renderer, int32_t columns, int32_t rows, int32_t mode,
                    const std::string& name);
int32_t MapGraphicEntry(const std::string& name);
// Empty for an unknown entry or while nothing is installed.
const std::vector<int32_t>& MapGraphicHandles(int32_t entry);
MapDrawValues CurrentMapDrawValues();
// Null pointers while nothing is installed.
ParallaxSettings PanoramaSettings();
ParallaxSettings FogSettings();
