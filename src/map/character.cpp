#include "map/character.h"

#include "map/map_state.h"
#include "shell/shell_state.h"

void Game_Character::SetCharacterGraphic(const std::string& fileName) {
    graphicName = fileName;
}

void Game_Character::ApplyCharacterSettings() {}

void Game_Character::TurnTowardPlayer() {}

void Game_Character::PlaceCharacter(int32_t x, int32_t y, int32_t halfTiles) {
    const int32_t perTile = halfTiles == 1 ? 1 : 2;
    halfTileX = x * perTile;
    halfTileY = y * perTile;
    // A half tile is TileSize / 2 pixels, so TileSize * 2 quarter pixels.
    const int64_t quarterPixelsPerHalfTile = static_cast<int64_t>(shellState().shell.TileSize) * 2;
    quarterPixelX = halfTileX * quarterPixelsPerHalfTile;
    quarterPixelY = halfTileY * quarterPixelsPerHalfTile;
}

int32_t Game_Character::GetCharacterBaseY() const {
    const int64_t top = quarterPixelY / 4 - mapState().gameMap.CameraY / 4;
    return static_cast<int32_t>(top + shellState().shell.TileSize / 2);
}

void Game_Player::GatherParty() {
    for (Game_Character& member : partyMembers) {
        member.halfTileX = halfTileX;
        member.halfTileY = halfTileY;
        member.quarterPixelX = quarterPixelX;
        member.quarterPixelY = quarterPixelY;
    }
}

void UpdatePlayer(bool /*input*/, bool /*movement*/) {}
