#pragma once
// The panorama behind the map and the fog over it: each a screen-sized image that repeats in both
// directions, scrolls at its own speed, follows the camera by a parallax divisor and takes part in
// the map's shake and zoom. Each is chosen by an entry of the image list (System database type 13)
// or by a file text (image name, then optional lines with the two speeds and the divisor). The
// settings live in the running game's record; the map scene owns one layer record for each.
// Offsets are in eighths of a pixel. Drawing receives the renderer; without one nothing loads or
// draws. Main thread only.

#include <cstdint>
#include <string>

struct ParallaxLayer {
    // The setting's number the layer was last built for; -1 at construction.
    int32_t shownNumber = -1;
    // Graphic cache entry of the image; -1 none.
    int32_t cacheEntry = -1;
    int32_t width = 2;
    int32_t height = 2;
    // Accumulated own scrolling.
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    // Where the image's top-left corner lies on the screen; 0 <= offset < size * 8 in steady use.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

struct PanoramaState : ParallaxLayer {
    void DrawPanorama(platform::Renderer* renderer);
    void UpdatePanoramaScroll();
    // Rebuilds the layer for the current number (system value 66 calls it at once).
    void ChangePanorama(platform::Renderer* renderer);
    // Applies the file text; run by the draw while the reload request is set.
    void LoadPanoramaFile(platform::Renderer* renderer);
};

struct FogState : ParallaxLayer {
    void DrawFog(platform::Renderer* renderer);
    void UpdateFogScroll();
    void ChangeFog(platform::Renderer* renderer);
    void LoadFogFile(platform::Renderer* renderer);
};

// The speeds and divisor lines of a file text (everything after the first line feed; carriage
// returns removed): lines that are missing leave their values alone; the divisor is clamped to
// -999..999. The first line is returned.
std::string ApplyParallaxFileText(const std::string& fileText, int32_t& speedX, int32_t& speedY,
                                  int32_t& divisor);

// The panorama a map's record in the map list gives (item 4: a number, -3 for its file text in
// item 7 with speeds and divisor), written into the running game's panorama settings when the map
// is loaded.
void ApplyMapPanorama(int32_t mapId);
