#include "picture/show_steps.h"

#include "picture/command_place.h"
#include "picture/picture_list.h"
#include "picture/picture_map_link.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The screen pixel the map camera stands at, per axis.
ShowPoint CameraPixels() {
    return {static_cast<double>(PictureMapCameraX() / 4),
            static_cast<double>(PictureMapCameraY() / 4)};
}

// Finds or inserts every number of the range, in ascending order; the list stays sorted. The
// range is cut where the list would pass its limit.
struct RangeSpan {
    size_t start = 0;
    size_t count = 0;
};
RangeSpan EnsureRange(int32_t first, int32_t last) {
    PictureList& list = pictureState().pictureList;
    std::vector<Picture>& pictures = list.pictures;
    const size_t start = static_cast<size_t>(FindPictureIndex(first));
    const int64_t wanted = static_cast<int64_t>(last) - first + 1;
    if (wanted <= 0) {
        return {start, 0};
    }
    std::vector<Picture> merged;
    merged.reserve(pictures.size());
    std::move(pictures.begin(), pictures.begin() + static_cast<std::ptrdiff_t>(start),
              std::back_inserter(merged));
    size_t next = start;
    int64_t count = 0;
    for (; count < wanted; ++count) {
        const int32_t number = static_cast<int32_t>(first + count);
        if (next < pictures.size() && pictures[next].number == number) {
            merged.push_back(std::move(pictures[next++]));
            continue;
        }
        if (merged.size() + (pictures.size() - next) >= MaxPictureCount) {
            ReportPictureRangeWarning(first, last);
            break;
        }
        Picture picture;
        picture.number = number;
        merged.push_back(std::move(picture));
    }
    std::move(pictures.begin() + static_cast<std::ptrdiff_t>(next), pictures.end(),
              std::back_inserter(merged));
    pictures = std::move(merged);
    RebuildPictureIndex();
    return {start, static_cast<size_t>(count)};
}

} // namespace

ShowPoint FollowMapOnShow(Picture& picture, int32_t options, int32_t relative, int32_t x,
                          int32_t y) {
    const ShowPoint camera = CameraPixels();
    ShowPoint p{static_cast<double>(x), static_cast<double>(y)};
    if ((options & PictureFollowsMapOption) != 0) {
        if (relative == 0 || !picture.followsMap) {
            p.x += camera.x;
            p.y += camera.y;
        }
        picture.followsMap = true;
    } else if (picture.followsMap) {
        picture.followsMap = false;
        if (relative != 0) {
            p.x -= camera.x;
            p.y -= camera.y;
        }
    }
    return p;
}

void KeepOr(int32_t& field, int32_t value) {
    if (value != PictureKeepValue) {
        field = value;
    }
}

void KeepOr(double& field, int32_t value) {
    if (value != PictureKeepValue) {
        field = value;
    }
}

void SetEndColours(Picture& picture, int32_t color) {
    if ((color & 0x1000000) != 0) {
        return;
    }
    const std::array<int32_t, 3> colours = PictureColoursOf(color);
    picture.colorR = colours[0];
    picture.colorG = colours[1];
    picture.colorB = colours[2];
}

void StartColoursAtEnd(Picture& picture, int32_t color) {
    if ((color & 0x1000000) != 0) {
        return;
    }
    picture.fromColorR = picture.colorR;
    picture.fromColorG = picture.colorG;
    picture.fromColorB = picture.colorB;
}

void ShowOnRange(int32_t first, int32_t last, const std::function<void(Picture&)>& show) {
    if (std::llabs(static_cast<int64_t>(first) - last) > 9999) {
        ReportPictureRangeWarning(first, last);
    }
    const RangeSpan span = EnsureRange(first, last);
    const PictureCommandPlace place = RunningCommandPlace();
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    for (size_t k = 0; k < span.count && span.start + k < pictures.size(); ++k) {
        Picture& picture = pictures[span.start + k];
        show(picture);
        picture.shownAt = place;
    }
    RebuildPictureIndex();
}
