#pragma once
// The panorama behind the map and the fog over it. Their images are not loaded yet: both stay
// without image and draw nothing.

#include <cstdint>

struct PanoramaState {
    int32_t image = -1; // -1: none
    int32_t x = 0;
    int32_t y = 0;
    int32_t counter = 0;

    void DrawPanorama();
    void UpdatePanoramaScroll();
};

struct FogState {
    int32_t image = -1; // -1: none
    int32_t x = 0;
    int32_t y = 0;
    int32_t counter = 0;

    void DrawFog();
    void UpdateFogScroll();
};
