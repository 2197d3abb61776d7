#pragma once
// The running game's values that steer the characters: the follow rules of the party, the camera,
// diagonal speeds and route options. They belong to the active game state and are saved with it;
// they live here, on the map's floor, until that record carries them. The reset pass replaces
// them with fresh ones.

#include <cstdint>

struct CharacterGameSettings {
    // Autonomous movement goes on while the main interpreter runs an event.
    uint8_t moveDuringEvents = 0;
    int16_t followInterval = 2;
    int32_t cameraLocked = 0;
    // Pixels.
    int32_t cameraOffsetX = 0;
    int32_t cameraOffsetY = 0;
    // The route executor also runs while the character moves, and a new forced route runs twice.
    int32_t routeWhileMoving = 0;
    // Speed percentages of diagonal steps.
    int32_t diagonalPercentX = 100;
    int32_t diagonalPercentY = 100;
    // Set to 0 by the tile drawer at every pass; above 0 the screen positions follow the zoom.
    int32_t layerCounter = 0;
};
