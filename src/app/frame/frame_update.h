#pragma once
// One frame of the game: a pending transfer, a pending scene refresh, the update of the map, the
// characters, the windows, the pictures and the sounds in the order of the game's data format, and
// the drawing when the pacing allows it. Main thread only.

#include <cstdint>

class MapScene;

// Data of this format version and later update the player before the interpreters.
constexpr int32_t PlayerFirstFormatVersion = 231;

// The frame; called once per turn of the frame loop. Sets the scene's FlipPending when it drew.
void UpdateMapSceneFrame(MapScene& scene);

// Moves the player to TransferMapId, TransferX, TransferY (half tiles) of the map frame, loading
// the map when it differs from the current one, and places the camera.
void TransferMap(MapScene& scene);

// Re-creates the player, party and event sprites and the tile drawer, and resets the panorama and
// fog layers.
void RebuildCharacterSprites(MapScene& scene);

// The camera position in quarter pixels that a transfer to the half-tile cell gives along one
// axis: centred on the cell, clamped to the map unless it loops; 0 when the map is smaller than
// the view. viewSize is in pixels (without window scale), offset the screen offset in pixels.
int32_t TransferCameraPosition(int32_t cell, int32_t tileSize, int32_t viewSize, int32_t offset,
                               int32_t mapTiles, bool loops);
