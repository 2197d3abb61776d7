// The values of the characters, the map and its scroll position, panorama and fog.

#include "app/context.h"
#include "app/system_values/system_value_groups.h"
#include "map/panorama_fog.h"
#include "shell/main_window.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

constexpr int32_t kFogNumber = 61;
constexpr int32_t kPanoramaNumber = 66;
constexpr int32_t kPlayerAddOnGraphic = 36;
// Party members 1 to 5: 87 to 91.
constexpr int32_t kFirstMemberAddOnGraphic = 87;
constexpr int32_t kScrollX = 104;
constexpr int32_t kScrollY = 105;
// The screen the scroll limits are measured in: 20 by 15 tiles, half of it either side.
constexpr int32_t kHalfScreenTilesX = 10;
constexpr double kHalfScreenTilesY = 7.5;

// The 32-bit fields of the bound state that take any number written.
int32_t* StoredMapField(ActiveGameState& bound, int32_t n) {
    switch (n) {
    case kFogNumber:
        return &bound.parallax.FogNumber;
    case 62:
    case 63:
        return &bound.parallax.FogSpeed[static_cast<size_t>(n - 62)];
    case 64:
        return &bound.parallax.FogBlend;
    case 65:
        return &bound.parallax.FogOpacity;
    case kPanoramaNumber:
        return &bound.parallax.PanoramaNumber;
    case 67:
    case 68:
        return &bound.parallax.PanoramaSpeed[static_cast<size_t>(n - 67)];
    case kFirstMemberAddOnGraphic:
    case kFirstMemberAddOnGraphic + 1:
    case kFirstMemberAddOnGraphic + 2:
    case kFirstMemberAddOnGraphic + 3:
    case kFirstMemberAddOnGraphic + 4:
        return &bound.party.MemberAddOnGraphics[static_cast<size_t>(n - kFirstMemberAddOnGraphic)];
    default:
        return nullptr;
    }
}

// The switches that take 0 or 1.
int32_t* SwitchField(ActiveGameState& bound, int32_t n) {
    switch (n) {
    case 122:
        return &bound.view.MapSmoothingMode;
    case 123:
        return &bound.PicturePixelFilter;
    case 127:
        return &bound.MapSaveSwitch;
    default:
        return nullptr;
    }
}

// The scroll position in pixels, brought into the map's extent: the remainder of the map's size
// in pixels, moved back by one size while it lies beyond the last screen's start. A map without
// width or height gives the position as it is.
int32_t ScrollPositionOnMap(int32_t quarterPixels, int32_t tiles, double halfScreenTiles) {
    const int64_t tileSize = ctx().shell.TileSize;
    const int64_t pixels = quarterPixels / 4;
    const int64_t size = int64_t{tiles} * tileSize;
    if (size <= 0) {
        return static_cast<int32_t>(pixels);
    }
    int64_t position = pixels % size;
    const double limit = (tiles - halfScreenTiles) * static_cast<double>(tileSize);
    while (static_cast<double>(position) > limit) {
        position -= size;
    }
    return static_cast<int32_t>(position);
}

int32_t ReadScroll(int32_t n) {
    const GameMap& map = ctx().gameMap;
    return n == kScrollX ? ScrollPositionOnMap(map.CameraX, map.Width(), kHalfScreenTilesX)
                         : ScrollPositionOnMap(map.CameraY, map.Height(), kHalfScreenTilesY);
}

// The scroll position that a write of value gives, in pixels: within the map, or on a looping
// map within one screen of either end.
int64_t ClampedScroll(int32_t n, int32_t value) {
    const GameMap& map = ctx().gameMap;
    const int64_t tileSize = ctx().shell.TileSize;
    if (n == kScrollX) {
        const int64_t width = map.Width();
        if (map.LoopX) {
            const int64_t lower = 1 - kHalfScreenTilesX * tileSize;
            return std::min(std::max(int64_t{value}, lower),
                            (width - kHalfScreenTilesX) * tileSize);
        }
        const int64_t upper = std::max<int64_t>((width - 2 * kHalfScreenTilesX) * tileSize, 0);
        return std::clamp<int64_t>(value, 0, upper);
    }
    const int64_t height = map.Height();
    const double tile = static_cast<double>(tileSize);
    if (map.LoopY) {
        const int64_t lower = -static_cast<int64_t>(tile * kHalfScreenTilesY) - 1;
        const auto upper = static_cast<int64_t>((height - kHalfScreenTilesY) * tile + 1);
        return std::min(std::max(int64_t{value}, lower), upper);
    }
    const int64_t upper =
        std::max<int64_t>((height - static_cast<int64_t>(2 * kHalfScreenTilesY)) * tileSize + 1, 0);
    return std::clamp<int64_t>(value, 0, upper);
}

// Only the game that is running scrolls: a store bound to another state (a save record's) moves
// nothing.
void WriteScroll(const VariableStore& store, int32_t n, int32_t value) {
    if (store.state != ctx().variableStore.state) {
        return;
    }
    const auto quarterPixels = static_cast<int32_t>(ClampedScroll(n, value) * 4);
    (n == kScrollX ? ctx().gameMap.CameraX : ctx().gameMap.CameraY) = quarterPixels;
}

// A new panorama or fog number takes effect at once while the map scene has its layers.
void ApplyLayerNumber(int32_t n) {
    const MapState& map = mapState();
    if (n == kFogNumber && map.sceneFog != nullptr) {
        map.sceneFog->ChangeFog(MainRenderer());
    } else if (n == kPanoramaNumber && map.scenePanorama != nullptr) {
        map.scenePanorama->ChangePanorama(MainRenderer());
    }
}

bool ReadOtherMapValue(const ActiveGameState& bound, int32_t n, int32_t& value) {
    switch (n) {
    case kPlayerAddOnGraphic:
        value = bound.party.PlayerAddOnGraphic;
        return true;
    case 49:
        value = bound.view.SpriteValue;
        return true;
    case 50:
        value = bound.party.RouteWhileMoving;
        return true;
    case kScrollX:
    case kScrollY:
        value = ReadScroll(n);
        return true;
    // The tile-size byte as Game.dat stores it, before start-up corrects it.
    case 118:
        value = ctx().basicSettings.TileSize();
        return true;
    case 121:
        value = bound.view.MapZoomModeB;
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReadMapSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    ActiveGameState& bound = *BoundState(store);
    if (const int32_t* field = StoredMapField(bound, n); field != nullptr) {
        value = *field;
        return true;
    }
    if (const int32_t* field = SwitchField(bound, n); field != nullptr) {
        value = *field;
        return true;
    }
    return ReadOtherMapValue(bound, n, value);
}

bool WriteMapSystemValue(VariableStore& store, int32_t n, int32_t value) {
    ActiveGameState& bound = *BoundState(store);
    if (int32_t* field = StoredMapField(bound, n); field != nullptr) {
        *field = value;
        ApplyLayerNumber(n);
        return true;
    }
    if (int32_t* field = SwitchField(bound, n); field != nullptr) {
        *field = std::clamp(value, 0, 1);
        return true;
    }
    switch (n) {
    case kPlayerAddOnGraphic:
        bound.party.PlayerAddOnGraphic = LowSixteenBits(value);
        return true;
    case kScrollX:
    case kScrollY:
        WriteScroll(store, n, value);
        return true;
    case 49:
    case 50:
    case 118:
    case 121:
        return true;
    default:
        return false;
    }
}
