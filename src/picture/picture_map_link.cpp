#include "picture/picture_map_link.h"

namespace {

PictureMapLink& Link() {
    static PictureMapLink link;
    return link;
}

int32_t Ask(int32_t (*answer)(), int32_t fallback) {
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
