#include "picture/picture_list.h"

#include "picture/picture_drawing.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "platform/renderer.h"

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

void RemoveRun(std::vector<Picture>& pictures, size_t start, size_t end) {
    pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(start),
                   pictures.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace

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
    int32_t index = 0;
    int32_t j = 0;
    while (j < 31 && list.sampleNumbers[static_cast<size_t>(j)] < number) {
        ++j;
        index = SamplePosition(list.sampleCount, j);
    }
    const int32_t size = static_cast<int32_t>(list.pictures.size());
    // A stale sample could point past the end; the scan then starts at the end.
    index = std::min(index, size);
    while (index < size && list.pictures[static_cast<size_t>(index)].number < number) {
        ++index;
    }
    return index;
}

int32_t FindPictureIndex(int32_t number) {
    return FindPictureIndex(pictureState().pictureList, number);
}

void RebuildPictureIndex(PictureList& list) {
    list.sampleCount = static_cast<int32_t>(list.pictures.size());
    if (list.sampleCount <= 0) {
        return;
    }
    for (int32_t i = 0; i < 31; ++i) {
        const int32_t position = SamplePosition(list.sampleCount, i + 1);
        list.sampleNumbers[static_cast<size_t>(i)] =
            list.pictures[static_cast<size_t>(position)].number;
    }
}

void RebuildPictureIndex() {
    RebuildPictureIndex(pictureState().pictureList);
}

void UpdatePictures() {
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    // Ended pictures leave in runs, so a burst of them costs one shift of the list.
    int64_t start = -1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        UpdatePicture(pictures[i]);
        const bool removable = pictures[i].erased && pictures[i].delayedCommands.empty();
        if (removable) {
            if (start == -1) {
                start = static_cast<int64_t>(i);
            }
        } else if (start != -1) {
            RemoveRun(pictures, static_cast<size_t>(start), i);
            // The live picture now at `start` has been updated already.
            i = static_cast<size_t>(start);
            start = -1;
        }
    }
    if (start != -1) {
        RemoveRun(pictures, static_cast<size_t>(start), pictures.size());
    }
    RebuildPictureIndex();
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
