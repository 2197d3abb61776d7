/*
 * Answers each query about the running game's state through one installed table of function
 * pointers, falling back to a fixed default when a pointer is null.
 */
#include "map/character_state_link.h"

namespace {
// Copied whole by each SetCharacterStateLink call, so a later link replaces every pointer,
// including ones it leaves null.
CharacterStateLink installed;
} // namespace

void SetCharacterStateLink(const CharacterStateLink& link) {
    installed = link;
}

bool FollowersActive() {
    // Unlike the other flags, followers count as active when no reader is installed.
    return installed.followersActive == nullptr || installed.followersActive();
}

int16_t PlayerAddOnGraphic() {
    return installed.playerAddOnGraphic != nullptr ? installed.playerAddOnGraphic() : 0;
}

int32_t MemberAddOnGraphic(size_t member) {
    return installed.memberAddOnGraphic != nullptr ? installed.memberAddOnGraphic(member) : -1;
}

bool MoveDuringEvents() {
    return installed.moveDuringEvents != nullptr && installed.moveDuringEvents();
}

int16_t FollowInterval() {
    return installed.followInterval != nullptr ? installed.followInterval() : 2;
}

bool CameraLocked() {
    return installed.cameraLocked != nullptr && installed.cameraLocked();
}

int32_t CameraOffset(size_t axis) {
    return installed.cameraOffset != nullptr ? installed.cameraOffset(axis) : 0;
}

bool RouteWhileMoving() {
    return installed.routeWhileMoving != nullptr && installed.routeWhileMoving();
}

int32_t DiagonalPercent(size_t axis) {
    return installed.diagonalPercent != nullptr ? installed.diagonalPercent(axis) : 100;
}

void ClearLayerCounter() {
    // Without an installed writer, clearing the counter does nothing.
    if (installed.clearLayerCounter != nullptr) {
        installed.clearLayerCounter();
    }
}

int32_t TileMode() {
    return installed.tileMode != nullptr ? installed.tileMode() : 0;
}
