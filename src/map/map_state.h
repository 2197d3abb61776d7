#pragma once
// The map floor's part of the long-lived state: the current map with its events, the player with
// the party, and the map scene's panorama and fog layers, published while the scene exists (the
// scene owns them).

#include "map/game_map.h"
#include "map/map_event.h"
#include "map/map_settings.h"
#include "map/player.h"
#include "shell/live_record.h"

#include <array>
#include <cstdint>
#include <vector>

class CharacterSprite;
struct FogState;
struct PanoramaState;

// What the map's frame update and drawing carry from one frame to the next; every reset pass
// starts it afresh.
struct MapFrameState {
    // The map transfer that the next frame performs: map id and position in half tiles.
    uint8_t TransferPending = 0;
    int32_t TransferMapId = 0;
    int32_t TransferX = 0;
    int32_t TransferY = 0;
    // The tile drawer reloads its images at the next frame.
    uint8_t TilesetGraphicsReload = 0;
    // Map events reload their images until a frame is drawn.
    uint8_t CharacterGraphicsChanged = 0;
    // After loading a save whose map needs its tiles reloaded.
    uint8_t MapTilesReloadRequest = 0;
    // Raised while the scene refresh updates the map once after reloading the common events: an
    // event that switches page then keeps the graphic, opacity and movement it was saved with.
    uint8_t RefreshAfterLoadFlag = 0;
    // Camera values last used by the map drawer.
    std::array<int32_t, 6> MapDrawingCache{-99999, -99999, -99999, -99999, -99999, -99999};
    // The panorama or fog file text changed: the layer applies it at its next draw.
    uint8_t PanoramaReloadRequest = 0;
    uint8_t FogReloadRequest = 0;
};

struct MapState {
    GameMap gameMap;
    Game_Player player;
    // Outlives the reset pass: only the system command changes it.
    MapSettingList mapSettings;
    MapFrameState mapFrame;
    // Null while no scene has built them.
    PanoramaState* scenePanorama = nullptr;
    FogState* sceneFog = nullptr;
    // The scene's character sprites (player, party, map events) as it last built them; empty
    // while no scene has.
    std::vector<CharacterSprite*> sceneSprites;
};

inline LiveRecord<MapState> liveMapState;
inline MapState& mapState() {
    return liveMapState.Get();
}
