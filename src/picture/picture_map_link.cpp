/*
 * Keeps one installed set of map answers and hands its values to pictures, each with a fixed
 * fallback while unset.
 */
#include "picture/picture_map_link.h"

namespace {

PictureMapLink& Link() {
    static PictureMapLink link;
    return link;
}

// Calls the installed answer, or returns the fallback when no function is set.
template <typename T> T Ask(T (*answer)(), T fallback) {
    return answer != nullptr ? answer() : fallback;
}

} // namespace

void SetPictureMapLink(PictureMapLink link) {
    Link() = link;
}

int32_t PictureMapCameraX() {
    return Ask(Link().cameraX, 0);
}

int32_t PictureMapCameraY() {
    return Ask(Link().cameraY, 0);
}

int32_t PictureCurrentMapId() {
    return Ask(Link().currentMapId, -1);
}

PictureMapView CurrentPictureMapView() {
    const PictureMapLink& link = Link();
    return {Ask(link.cameraX, 0), Ask(link.cameraY, 0),    Ask(link.width, 0),
            Ask(link.height, 0),  Ask(link.loopsX, false), Ask(link.loopsY, false)};
}
