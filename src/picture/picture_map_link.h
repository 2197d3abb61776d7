#pragma once
// What drawing a map-following picture needs of the current map, which lives on the sibling map
// floor: the application installs the link. Without it the map reads as unscrolled, empty and not
// looping. Main thread only.

#include <cstdint>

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

struct PictureMapLink {
    PictureMapView (*current)() = nullptr;
};

void SetPictureMapLink(PictureMapLink link);
PictureMapView CurrentPictureMapView();
