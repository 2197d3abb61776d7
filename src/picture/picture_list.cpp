#include "picture/picture_list.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "picture/picture_drawing.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"

#include <algorithm>
#include <cstring>

namespace {

// Position sampleCount × k ÷ 32 of the sample index, k = 1..32; 64-bit so no list size wraps.
int32_t SamplePosition(int32_t sampleCount, int32_t k) {
    return static_cast<int32_t>(static_cast<int64_t>(sampleCount) * k / 32);
}

bool InLayer(int32_t layer, int32_t number) {
    switch (layer) {
    case PictureLayerScreen:
        return number >= 0 && number <= 99999;
    case PictureLayerTop:
        return number >= 100000;
    case PictureLayerBelowCharacters:
        return number >= -99999 && number <= -1;
    case PictureLayerBelowTiles:
        return number <= -100000;
    default:
        return false;
    }
}

// Removes [start, end) of the list, the numbers with it while they are in step.
void RemoveRun(PictureList& list, size_t start, size_t end) {
    if (list.numbers.size() == list.pictures.size()) {
        list.numbers.erase(list.numbers.begin() + static_cast<std::ptrdiff_t>(start),
                           list.numbers.begin() + static_cast<std::ptrdiff_t>(end));
    }
    list.pictures.erase(list.pictures.begin() + static_cast<std::ptrdiff_t>(start),
                        list.pictures.begin() + static_cast<std::ptrdiff_t>(end));
}

// The first position of [begin, end) of the sorted, unique numbers holding at least `number`.
// Numbers are unique, so position i holds at least numbers[begin] + (i - begin) and at most
// numbers[end - 1] - (end - 1 - i): that narrows the search to the positions the number could
// take, a single one inside a run of consecutive numbers.
size_t NumberLowerBound(const std::vector<int32_t>& numbers, size_t begin, size_t end,
                        int32_t number) {
    if (begin == end || number <= numbers[begin]) {
        return begin;
    }
    if (number > numbers[end - 1]) {
        return end;
    }
    const int64_t aboveFirst = int64_t{number} - numbers[begin];
    const int64_t belowLast = int64_t{numbers[end - 1]} - number;
    const size_t high =
        begin +
        static_cast<size_t>(std::min<int64_t>(aboveFirst, static_cast<int64_t>(end - 1 - begin)));
    const size_t low =
        end - 1 -
        static_cast<size_t>(std::min<int64_t>(belowLast, static_cast<int64_t>(end - 1 - begin)));
    const auto first = numbers.begin();
    return static_cast<size_t>(std::lower_bound(first + static_cast<std::ptrdiff_t>(low),
                                                first + static_cast<std::ptrdiff_t>(high) + 1,
                                                number) -
                               first);
}

// The first position of [begin, end) whose number is at least `number`: over the numbers while
// they are in step, else over the records.
size_t LowerBound(const PictureList& list, size_t begin, size_t end, int32_t number) {
    if (list.numbers.size() == list.pictures.size()) {
        return NumberLowerBound(list.numbers, begin, end, number);
    }
    const auto below = [](const Picture& picture, int32_t n) { return picture.number < n; };
    const auto first = list.pictures.begin();
    return static_cast<size_t>(std::lower_bound(first + static_cast<std::ptrdiff_t>(begin),
                                                first + static_cast<std::ptrdiff_t>(end), number,
                                                below) -
                               first);
}

void RebuildSamplesFromNumbers(PictureList& list) {
    list.sampleCount = static_cast<int32_t>(list.numbers.size());
    if (list.sampleCount <= 0) {
        return;
    }
    for (int32_t i = 0; i < 31; ++i) {
        const int32_t position = SamplePosition(list.sampleCount, i + 1);
        list.sampleNumbers[static_cast<size_t>(i)] = list.numbers[static_cast<size_t>(position)];
    }
}

} // namespace

void ReportPictureRangeWarning(int32_t first, int32_t last) {
    ReportError(true,
                GetCatalogText(u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！"
                               u"　クラッシュの危険性があります！"),
                FormatText("%d - %d", first, last), FormatEventLocation());
}

int32_t PictureLayerOf(int32_t number) {
    if (number <= -100000) {
        return PictureLayerBelowTiles;
    }
    if (number < 0) {
        return PictureLayerBelowCharacters;
    }
    return number <= 99999 ? PictureLayerScreen : PictureLayerTop;
}

int32_t FindPictureIndex(const PictureList& list, int32_t number) {
    // Without a hole the search over the front reaches the end of the list.
    const size_t size = list.pictures.size();
    const size_t holeBegin = std::min(list.holeBegin, size);
    const size_t holeEnd = std::clamp(list.holeEnd, holeBegin, size);
    const size_t found = LowerBound(list, 0, holeBegin == holeEnd ? size : holeBegin, number);
    if (holeBegin == holeEnd || found != holeBegin) {
        return static_cast<int32_t>(found);
    }
    return static_cast<int32_t>(LowerBound(list, holeEnd, size, number));
}

int32_t FindPictureIndex(int32_t number) {
    return FindPictureIndex(pictureState().pictureList, number);
}

void RebuildPictureIndex(PictureList& list) {
    list.numbers.resize(list.pictures.size());
    for (size_t i = 0; i < list.pictures.size(); ++i) {
        list.numbers[i] = list.pictures[i].number;
    }
    RebuildSamplesFromNumbers(list);
}

void RebuildPictureIndex() {
    RebuildPictureIndex(pictureState().pictureList);
}

void RebuildPictureSamples(PictureList& list) {
    if (list.numbers.size() != list.pictures.size()) {
        RebuildPictureIndex(list);
        return;
    }
    RebuildSamplesFromNumbers(list);
}

void UpdatePictures() {
    PictureList& list = pictureState().pictureList;
    std::vector<Picture>& pictures = list.pictures;
    // Live pictures move down over the ended ones as the pass goes, their numbers with them; `kept`
    // live pictures stand before the hole. The run of ended pictures right before the one being
    // updated stays visible to lookups until a live picture closes it.
    const bool keyed = list.numbers.size() == pictures.size();
    size_t kept = 0;
    int64_t runStart = -1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        list.holeBegin = kept;
        list.holeEnd = runStart == -1 ? i : static_cast<size_t>(runStart);
        UpdatePicture(pictures[i]);
        const bool removable = pictures[i].erased && pictures[i].delayedCommands.empty();
        if (removable) {
            if (runStart == -1) {
                runStart = static_cast<int64_t>(i);
            }
            continue;
        }
        if (kept != i) {
            pictures[kept] = std::move(pictures[i]);
            if (keyed) {
                list.numbers[kept] = list.numbers[i];
            }
        }
        ++kept;
        runStart = -1;
    }
    list.holeBegin = 0;
    list.holeEnd = 0;
    RemoveRun(list, kept, pictures.size());
    RebuildPictureSamples(list);
    ReleaseUnusedPictureImages();
}

void DrawPictureLayer(int32_t layer) {
    for (Picture& picture : pictureState().pictureList.pictures) {
        if (InLayer(layer, picture.number)) {
            DrawPicture(picture, 1);
        }
    }
    // A picture may have switched the mask on.
    if (pictureState().screenMask.exists != 0) {
        if (platform::Renderer* renderer = PictureRenderer()) {
            renderer->EnableMaskBuffer(false);
        }
    }
}

void ClearPictureList(bool clearImages) {
    PictureList& list = pictureState().pictureList;
    list.pictures.clear();
    list.numbers.clear();
    list.sampleCount = 0;
    list.sampleNumbers.fill(0);
    if (clearImages) {
        ClearPictureImageCache();
    }
}

std::string GetPictureName(int32_t number) {
    const PictureList& list = pictureState().pictureList;
    const int32_t index = FindPictureIndex(list, number);
    if (index >= static_cast<int32_t>(list.pictures.size()) ||
        list.pictures[static_cast<size_t>(index)].number != number) {
        return "<<NotFound>>";
    }
    const Picture& picture = list.pictures[static_cast<size_t>(index)];
    const std::string name =
        picture.isText ? PictureTextOf(picture.textRenderer) : picture.fileName;
    return name.substr(0, std::min(name.size(), std::strlen(name.c_str())));
}
