#include "picture/show_steps.h"

#include "map/map_state.h"
#include "picture/command_place.h"
#include "picture/picture_list.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The screen pixel the map camera stands at, per axis.
ShowPoint CameraPixels() {
    const GameMap& map = mapState().gameMap;
    return {static_cast<double>(map.CameraX / 4), static_cast<double>(map.CameraY / 4)};
}

// Finds or inserts every number of the range, in ascending order; the list stays sorted. The
// range is cut where the list would pass its limit. Pictures already in the list stay where they
// are unless new ones go before them: a range above every number is appended, one fully shown is
// left alone, and otherwise the pictures behind the range move once for all the new ones.
struct RangeSpan {
    size_t start = 0;
    size_t count = 0;
};

// How far the range reaches before the limit cuts it, and how many pictures it adds.
struct RangeReach {
    int64_t count = 0;
    size_t added = 0;
    bool cut = false;
};

RangeReach MeasureRange(const std::vector<Picture>& pictures, size_t start, int32_t first,
                        int64_t wanted) {
    RangeReach reach;
    size_t next = start;
    const size_t room = pictures.size() < MaxPictureCount ? MaxPictureCount - pictures.size() : 0;
    while (reach.count < wanted) {
        const int64_t number = first + reach.count;
        if (next < pictures.size() && pictures[next].number == number) {
            ++next;
            ++reach.count;
            continue;
        }
        // The numbers missing before the next picture of the list (or the end of the range).
        const int64_t gapEnd =
            next < pictures.size()
                ? std::min<int64_t>(pictures[next].number - int64_t{first}, wanted)
                : wanted;
        const auto gap = static_cast<size_t>(gapEnd - reach.count);
        if (reach.added + gap > room) {
            reach.count += static_cast<int64_t>(room - reach.added);
            reach.added = room;
            reach.cut = true;
            return reach;
        }
        reach.added += gap;
        reach.count = gapEnd;
    }
    return reach;
}

// The numbers of the range's span after the new pictures came in: the range is contiguous there.
void NumberRange(PictureList& list, size_t start, int32_t first, const RangeReach& reach) {
    if (list.numbers.size() + reach.added != list.pictures.size()) {
        RebuildPictureIndex(list);
        return;
    }
    const size_t end = start + static_cast<size_t>(reach.count) - reach.added;
    list.numbers.insert(list.numbers.begin() + static_cast<std::ptrdiff_t>(end), reach.added, 0);
    for (int64_t k = 0; k < reach.count; ++k) {
        list.numbers[start + static_cast<size_t>(k)] = static_cast<int32_t>(first + k);
    }
    RebuildPictureSamples(list);
}

RangeSpan EnsureRange(int32_t first, int32_t last) {
    PictureList& list = pictureState().pictureList;
    std::vector<Picture>& pictures = list.pictures;
    const size_t start = static_cast<size_t>(FindPictureIndex(first));
    const int64_t wanted = static_cast<int64_t>(last) - first + 1;
    if (wanted <= 0) {
        return {start, 0};
    }
    const RangeReach reach = MeasureRange(pictures, start, first, wanted);
    if (reach.cut) {
        ReportPictureRangeWarning(first, last);
    }
    if (reach.added > 0) {
        // Room behind the range, then the range's pictures from its end backwards, each old one
        // moved once to its final place and each new one made there. The room itself holds new
        // pictures already (all of them when the range lies above every number); only the places
        // that an old picture left need a new one.
        const size_t oldSize = pictures.size();
        const size_t end = start + static_cast<size_t>(reach.count) - reach.added;
        pictures.resize(oldSize + reach.added);
        std::move_backward(pictures.begin() + static_cast<std::ptrdiff_t>(end),
                           pictures.begin() + static_cast<std::ptrdiff_t>(oldSize), pictures.end());
        size_t from = end;
        for (int64_t k = reach.count - 1; k >= 0; --k) {
            const auto to = start + static_cast<size_t>(k);
            const int64_t number = first + k;
            if (from > start && pictures[from - 1].number == number) {
                --from;
                if (to != from) {
                    pictures[to] = std::move(pictures[from]);
                }
                continue;
            }
            if (to < oldSize) {
                pictures[to] = Picture();
            }
            pictures[to].number = static_cast<int32_t>(number);
        }
        NumberRange(list, start, first, reach);
    }
    return {start, static_cast<size_t>(reach.count)};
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
    // The range's pictures came in above; a show itself adds or removes none.
    PictureList& list = pictureState().pictureList;
    if (list.sampleCount != static_cast<int32_t>(pictures.size())) {
        RebuildPictureSamples(list);
    }
}
