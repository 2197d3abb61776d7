#pragma once
// What pictures ask of the current map, which lives on a sibling floor: its camera (the scroll
// position, quarter pixels) and its id. The application installs the answers when it makes its
// context; until then the camera stands at 0 and there is no map (-1).

#include <cstdint>

struct PictureMapLink {
    int32_t (*cameraX)() = nullptr;
    int32_t (*cameraY)() = nullptr;
    int32_t (*currentMapId)() = nullptr;
};
void SetPictureMapLink(PictureMapLink link);

int32_t PictureMapCameraX();
int32_t PictureMapCameraY();
int32_t PictureCurrentMapId();
