#pragma once
// What pictures ask of the current map, which lives on a sibling floor: its camera (the scroll
// position, quarter pixels), its id, its size in tiles and its loops. The application installs the
// answers when it makes its context; until then the camera stands at 0, there is no map (-1), and
// the map has no size and does not loop.

#include <cstdint>

struct PictureMapLink {
    int32_t (*cameraX)() = nullptr;
    int32_t (*cameraY)() = nullptr;
    int32_t (*currentMapId)() = nullptr;
    int32_t (*width)() = nullptr;
    int32_t (*height)() = nullptr;
    bool (*loopsX)() = nullptr;
    bool (*loopsY)() = nullptr;
};
void SetPictureMapLink(PictureMapLink link);

int32_t PictureMapCameraX();
int32_t PictureMapCameraY();
int32_t PictureCurrentMapId();

// What drawing a map-following picture needs, in one record.
struct PictureMapView {
    // The camera, in quarter pixels.
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    // In tiles.
    int32_t width = 0;
    int32_t height = 0;
    bool loopX = false;
    bool loopY = false;
};
PictureMapView CurrentPictureMapView();
