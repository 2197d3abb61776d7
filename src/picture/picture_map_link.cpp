#include "picture/picture_map_link.h"

namespace {

PictureMapLink installedLink;

} // namespace

void SetPictureMapLink(PictureMapLink link) {
    installedLink = link;
}

PictureMapView CurrentPictureMapView() {
    return installedLink.current != nullptr ? installedLink.current() : PictureMapView{};
}
