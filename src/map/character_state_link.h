#pragma once
// The values of the running game's state that the characters, the party, the camera and the tile
// drawer read but
// that live above the map's floor, in the active game state that is saved with the game. The
// application installs the readers (and the one writer, of the layer counter) when it makes its
// context; until then each reads as the fresh state holds it.

#include <cstddef>
#include <cstdint>

struct CharacterStateLink {
    bool (*followersActive)() = nullptr;
    int16_t (*playerAddOnGraphic)() = nullptr;
    // Member 0 to 4: -1 takes the player's number, -2 or less none.
    int32_t (*memberAddOnGraphic)(size_t member) = nullptr;
    // Autonomous movement goes on while the main interpreter runs an event.
    bool (*moveDuringEvents)() = nullptr;
    int16_t (*followInterval)() = nullptr;
    bool (*cameraLocked)() = nullptr;
    // Pixels; axis 0 is x, 1 is y.
    int32_t (*cameraOffset)(size_t axis) = nullptr;
    // The route executor also runs while the character moves, and a new forced route runs twice.
    bool (*routeWhileMoving)() = nullptr;
    // Speed percentages of diagonal steps; axis 0 is x, 1 is y.
    int32_t (*diagonalPercent)(size_t axis) = nullptr;
    // The tile drawer sets it to 0 at every pass.
    void (*clearLayerCounter)() = nullptr;
    // The tile drawer's mode: 1 draws the map-setting images over their tiles.
    int32_t (*tileMode)() = nullptr;
};

void SetCharacterStateLink(const CharacterStateLink& link);
bool FollowersActive();
int16_t PlayerAddOnGraphic();
int32_t MemberAddOnGraphic(size_t member);
bool MoveDuringEvents();
int16_t FollowInterval();
bool CameraLocked();
int32_t CameraOffset(size_t axis);
bool RouteWhileMoving();
int32_t DiagonalPercent(size_t axis);
void ClearLayerCounter();
int32_t TileMode();
