/*
 * Writes picture records in the newest layout and reads records of any format version. Writer and
 * Reader walk one set of field-group templates, so the two orders stay the same. A record reads
 * its head, its text or file name and its place. It then loads the image into the live game before
 * the later groups, so that filters read afterwards can be applied to it; from version 137,
 * filters and the cut-out follow. The list reader reads every record, stops at an underrun, then
 * drops the records saved as erased and rebuilds the list's index.
 */
#include "save/picture_save.h"

#include "game/running_game.h"
#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "platform/gl/renderer.h"
#include "save/save_stream.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kTextLengthWidth = 2;
// The smallest record a file of any version can hold: the fields without a version and an empty
// text. A count that the bytes left cannot hold is damage, refused before the list grows.
constexpr int64_t kSmallestRecordBytes = 85;

// Truncated toward zero; values beyond int32 (and NaN) are clamped so the conversion is defined.
int32_t TruncatedToInt32(double value) {
    // Example: 3.9 gives 3, -3.9 gives -3, and 1e10 gives 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    const double limited =
        std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(limited);
}

// The writer's and the reader's form of one field, chosen by one template so that both walk the
// same order: Fields<Writer> stores, Fields<Reader> loads and stops at the first failure.
class Writer {
public:
    // Every method returns true, so the templates' && chains run to the end.
    explicit Writer(SaveStream& stream) : stream_(stream) {}
    bool Byte(const bool& value) {
        stream_.PutU8(value ? 1 : 0);
        return true;
    }
    bool I16(const int16_t& value) {
        stream_.PutU16(static_cast<uint16_t>(value));
        return true;
    }
    bool I32(const int32_t& value) {
        stream_.PutI32(value);
        return true;
    }
    bool Whole(const double& value) { return I32(TruncatedToInt32(value)); }
    bool Filters(const std::vector<std::vector<int32_t>>& filters) {
        stream_.PutI32(static_cast<int32_t>(filters.size()));
        for (const std::vector<int32_t>& filter : filters) {
            stream_.PutI32(static_cast<int32_t>(filter.size()));
            for (int32_t value : filter) {
                stream_.PutI32(value);
            }
        }
        return true;
    }
    // Always true, so the writer emits every group of the newest layout.
    bool Has(int16_t) const { return true; }

private:
    SaveStream& stream_;
};

class Reader {
public:
    // applyFilters is true only for live loads; ReadPictureRecord sets it.
    Reader(SaveStream& stream, bool applyFilters) : stream_(stream), applyFilters_(applyFilters) {}
    bool Byte(bool& value) {
        uint8_t raw = 0;
        if (!stream_.GetU8(raw)) {
            return false;
        }
        value = raw != 0;
        return true;
    }
    bool I16(int16_t& value) {
        uint16_t raw = 0;
        if (!stream_.GetU16(raw)) {
            return false;
        }
        value = static_cast<int16_t>(raw);
        return true;
    }
    bool I32(int32_t& value) { return stream_.GetI32(value); }
    // Reads back the truncated integer, so a position saved as 10.7 returns as 10.0.
    bool Whole(double& value) {
        int32_t raw = 0;
        if (!stream_.GetI32(raw)) {
            return false;
        }
        value = raw;
        return true;
    }
    // Each entry is applied to the picture's image as soon as it is read, as the effect command
    // applied it when the picture was shown.
    bool Filters(std::vector<std::vector<int32_t>>& filters, Picture& picture) {
        filters.clear();
        int32_t count = 0;
        if (!Count(count)) {
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t size = 0;
            if (!Count(size)) {
                return false;
            }
            std::vector<int32_t> filter(static_cast<size_t>(size));
            for (int32_t& value : filter) {
                if (!stream_.GetI32(value)) {
                    return false;
                }
            }
            filters.push_back(std::move(filter));
            // Skipped when the picture has no image (0 or -1), as on a load that does not touch
            // the running game.
            if (applyFilters_ && picture.image != 0 && picture.image != -1) {
                ApplyPictureFilter(picture, filters.back());
            }
        }
        return true;
    }
    bool Has(int16_t version) const { return stream_.formatVersion >= version; }

private:
    // A count of int32 values (or of entries of at least one) that the bytes left must hold.
    bool Count(int32_t& count) {
        const int32_t start = stream_.position;
        if (!stream_.GetI32(count)) {
            return false;
        }
        if (!stream_.CountFits(count, 4)) {
            stream_.position = start;
            stream_.underrun = true;
            return false;
        }
        return true;
    }

    SaveStream& stream_;
    bool applyFilters_;
};

// anchor is the one 16-bit field of the record.
template <typename Io, typename P> bool HeadFields(Io& io, P& p) {
    return io.I32(p.number) && io.Byte(p.erasing) && io.Byte(p.erased) && io.I16(p.anchor) &&
           io.Byte(p.isText) && io.Byte(p.isWindow);
}

template <typename Io, typename P> bool PlaceFields(Io& io, P& p) {
    return io.Whole(p.x) && io.Whole(p.y) && io.I32(p.divisionsX) && io.I32(p.divisionsY);
}

template <typename Io, typename P> bool TransitionFields(Io& io, P& p) {
    return io.I32(p.pattern) && io.I32(p.opacity) && io.I32(p.blendMode) &&
           io.I32(p.remainingFrames) && io.I32(p.durationFrames) && io.Whole(p.zoomX) &&
           io.Whole(p.zoomY) && io.I32(p.angle) && io.I32(p.colorR) && io.I32(p.colorG) &&
           io.I32(p.colorB) && io.I32(p.fromColorR) && io.I32(p.fromColorG) && io.I32(p.fromColorB);
}

template <typename Io, typename P> bool EffectFields(Io& io, P& p) {
    return io.I32(p.tint) && io.I32(p.fromTint) && io.I32(p.tintRemaining) &&
           io.I32(p.tintFrames) && io.I32(p.shiftX) && io.I32(p.shiftY) && io.I32(p.fromShiftX) &&
           io.I32(p.fromShiftY) && io.I32(p.shiftRemaining) && io.I32(p.shiftFrames) &&
           io.I32(p.zoomCenterX) && io.I32(p.fromZoomCenterX) && io.I32(p.zoomCenterY) &&
           io.I32(p.fromZoomCenterY) && io.I32(p.centerZoomRemaining) &&
           io.I32(p.centerZoomFrames) && io.I32(p.centerZoom) && io.I32(p.fromCenterZoom);
}

template <typename Io, typename P> bool CornerFields(Io& io, P& p) {
    for (auto& x : p.cornerX) {
        if (!io.Whole(x)) {
            return false;
        }
    }
    for (auto& y : p.cornerY) {
        if (!io.Whole(y)) {
            return false;
        }
    }
    return true;
}

template <typename Io, typename P> bool PlaceOf(Io& io, P& place) {
    // The map id (entry 0) is not stored.
    return io.I32(place[1]) && io.I32(place[2]) && io.I32(place[3]);
}

template <typename Io, typename P> bool AnimationFields(Io& io, P& p) {
    // Groups arrive at 115, 116 and 117, then the two places again at 115, then the shape at 118.
    // A version-116 file reads cycle, breath and places, but neither animation nor shape.
    if (io.Has(115) && !(io.I32(p.cycleColor) && io.I32(p.cyclePeriod) && io.I32(p.cycleCounter) &&
                         io.I32(p.cycleMode))) {
        return false;
    }
    if (io.Has(116) && !(io.I32(p.breathX) && io.I32(p.breathY) && io.I32(p.breathPhase) &&
                         io.I32(p.breathPeriod) && io.I32(p.breathPause))) {
        return false;
    }
    if (io.Has(117) &&
        !(io.I32(p.animFirstPattern) && io.I32(p.animLastPattern) && io.I32(p.animCountdown) &&
          io.I32(p.animInterval) && io.I32(p.animMode) && io.I32(p.animPattern))) {
        return false;
    }
    if (io.Has(115) && !(PlaceOf(io, p.shownAt) && PlaceOf(io, p.movedAt))) {
        return false;
    }
    return !io.Has(118) || (io.I32(p.shapeKind) && io.I32(p.shapeVariant) && io.I32(p.shapeFilled));
}

template <typename Io, typename P> bool ExtraFields(Io& io, P& p) {
    return io.I32(p.axisShiftX) && io.I32(p.fromAxisShiftX) && io.I32(p.axisShiftY) &&
           io.I32(p.fromAxisShiftY) && io.I32(p.axisShiftFrames) && io.I32(p.axisShiftRemaining) &&
           io.I32(p.extraZoomX) && io.I32(p.fromExtraZoomX) && io.I32(p.extraZoomY) &&
           io.I32(p.fromExtraZoomY) && io.I32(p.extraZoomFrames) && io.I32(p.extraZoomRemaining) &&
           io.I32(p.extraAngle) && io.I32(p.fromExtraAngle) && io.I32(p.extraAngleFrames) &&
           io.I32(p.extraAngleRemaining) && io.I32(p.pixelFilter) && io.I32(p.extraOpacity) &&
           io.I32(p.fromExtraOpacity) && io.I32(p.extraOpacityFrames) &&
           io.I32(p.extraOpacityRemaining);
}

template <typename Io, typename P> bool MovieFields(Io& io, P& p) {
    return io.I32(p.moviePosition) && io.I32(p.moviePlaying) && io.I32(p.movieLoops) &&
           io.I32(p.movieVolume) && io.I32(p.movieSpeed);
}

template <typename Io, typename P> bool CutOutFields(Io& io, P& p) {
    return io.I32(p.maskMode) && io.I32(p.captureKind) && io.I32(p.hasCutOut) && io.I32(p.cutX) &&
           io.I32(p.cutWidth) && io.I32(p.cutY) && io.I32(p.cutHeight);
}

// The fields after the divisions, each group at the version that brought it; Filters is the
// stream form's, so the reader can apply each filter as it arrives.
template <typename Io, typename P> bool LaterFields(Io& io, P& p) {
    if (!TransitionFields(io, p)) {
        return false;
    }
    if (io.Has(105) && !EffectFields(io, p)) {
        return false;
    }
    if (io.Has(107) && !io.Byte(p.followsMap)) {
        return false;
    }
    if (io.Has(114) && !(io.Byte(p.tiled) && io.Byte(p.byCorners) && CornerFields(io, p))) {
        return false;
    }
    if (!AnimationFields(io, p)) {
        return false;
    }
    if (io.Has(129) && !ExtraFields(io, p)) {
        return false;
    }
    return !io.Has(135) || MovieFields(io, p);
}

// Kept outside the templates because the reader's Filters also needs the picture, to apply each
// filter.
bool WriteFilterAndCutOut(Writer& io, const Picture& p) {
    return io.Filters(p.filters) && CutOutFields(io, p);
}

bool ReadFilterAndCutOut(Reader& io, Picture& p) {
    return io.Filters(p.filters, p) && CutOutFields(io, p);
}

// Read straight from the stream with a 2-byte length. It becomes the text renderer's text for a
// text picture and the file name otherwise; isText comes from the head just read.
bool ReadText(SaveStream& stream, Picture& picture) {
    std::string text;
    if (!stream.GetText(kTextLengthWidth, text)) {
        return false;
    }
    if (!picture.isText) {
        picture.fileName = std::move(text);
        return true;
    }
    // Texts from before version 125 carry the older block codes.
    if (stream.formatVersion < 125) {
        text = UpgradeLegacyTextBlocks(std::move(text));
    }
    SetPictureText(picture.textRenderer, text);
    return true;
}

void SizeFromImage(Picture& picture) {
    platform::Renderer* renderer = PictureRenderer();
    int width = 0;
    int height = 0;
    if (renderer == nullptr || !renderer->GetImageSize(picture.image, width, height)) {
        return;
    }
    // Example: a 256 by 128 image with 4 by 2 divisions gives 64 by 64; a division of 0 or less
    // counts as 1.
    picture.fromWidth = width / std::max(1, picture.divisionsX);
    picture.fromHeight = height / std::max(1, picture.divisionsY);
}

// Both 0 and -1 mean no image.
bool HasImage(const Picture& picture) {
    return picture.image != 0 && picture.image != -1;
}

// The picture's image (or measured text) as the running game needs it to draw again.
void LoadSavedImage(Picture& picture) {
    if (picture.isText) {
        picture.notLoaded = false;
        // The typing speed is set before the text is measured; the drawn size and the starting
        // size both take the measure.
        SetPictureTypingSpeed(picture.textRenderer,
                              runningGame().activeGameState.message.TextSpeed);
        int32_t width = 0;
        int32_t height = 0;
        MeasurePictureText(picture.textRenderer, width, height);
        picture.width = picture.fromWidth = width;
        picture.height = picture.fromHeight = height;
        return;
    }
    // With no file name nothing loads, and notLoaded keeps its value.
    if (picture.fileName.empty()) {
        return;
    }
    if (picture.isWindow) {
        // A window frame or a shape keeps the size that its divisions hold.
        const int32_t divisionsX = picture.divisionsX;
        const int32_t divisionsY = picture.divisionsY;
        // A name starting with '<' is marked loaded without any image load. Any other name is
        // loaded with 3 by 3 divisions, then the saved divisions are put back.
        if (picture.fileName.front() == '<') {
            picture.notLoaded = false;
        } else if (LoadPictureImage(picture, 3, 3, picture.fileName) && HasImage(picture)) {
            picture.notLoaded = false;
        }
        picture.divisionsX = divisionsX;
        picture.divisionsY = divisionsY;
        return;
    }
    // Only a load that leaves a valid image clears notLoaded and sizes the picture from it.
    if (LoadPictureImage(picture, picture.divisionsX, picture.divisionsY, picture.fileName) &&
        HasImage(picture)) {
        picture.notLoaded = false;
        SizeFromImage(picture);
    }
}

void ApplyCutOut(Picture& picture) {
    if (picture.hasCutOut == 0) {
        return;
    }
    // Example: a width of 200 with cutWidth 120 becomes 120; a cut larger than the picture leaves
    // its size as it is.
    picture.width = picture.fromWidth = std::min(picture.cutWidth, picture.width);
    picture.height = picture.fromHeight = std::min(picture.cutHeight, picture.height);
}

// The record; savedErased receives the erased byte as stored, before the reader ends the picture.
bool ReadPictureRecord(SaveStream& stream, Picture& picture, SaveReadTarget target,
                       bool& savedErased) {
    const bool loadImages = target == SaveReadTarget::LiveGame;
    Reader io(stream, loadImages);
    if (!HeadFields(io, picture)) {
        return false;
    }
    // Taken before the picture may be ended below, because the list reader decides by the stored
    // flag.
    savedErased = picture.erased;
    if (!ReadText(stream, picture) || !PlaceFields(io, picture)) {
        return false;
    }
    // Placed between the place fields and the later ones: the load needs the divisions, and
    // Filters needs the image.
    if (loadImages) {
        LoadSavedImage(picture);
    }
    if (!LaterFields(io, picture)) {
        return false;
    }
    if (stream.formatVersion >= 135) {
        // The movie fields were read from 135 on, so the movie state is marked for restoring.
        picture.movieRestorePending = 1;
    }
    if (stream.formatVersion >= 137) {
        if (!ReadFilterAndCutOut(io, picture)) {
            return false;
        }
        ApplyCutOut(picture);
        // fromAnchor follows anchor only when the record carries the cut-out.
        picture.fromAnchor = picture.anchor;
    }
    // A non-text picture without a file name, or one whose captureKind is 1 or more, is ended once
    // read.
    if ((!picture.isText && picture.fileName.empty()) || picture.captureKind >= 1) {
        // A record only checked touches nothing of the running game, whose pictures may show the
        // same file.
        if (target == SaveReadTarget::CheckedRecord) {
            EndPictureWithoutRelease(picture);
        } else {
            ErasePictureNow(picture);
        }
    }
    return true;
}

} // namespace

// The writer's results are always true and go unchecked; filters and cut-out are always included.
bool WritePictureToSave(SaveStream& stream, const Picture& picture) {
    Writer io(stream);
    HeadFields(io, picture);
    stream.PutText(picture.isText ? PictureTextOf(picture.textRenderer) : picture.fileName,
                   kTextLengthWidth);
    PlaceFields(io, picture);
    LaterFields(io, picture);
    WriteFilterAndCutOut(io, picture);
    return true;
}

bool ReadPictureFromSave(SaveStream& stream, Picture& picture, SaveReadTarget target) {
    bool savedErased = false;
    // The stored erased flag plays no part for a single picture.
    return ReadPictureRecord(stream, picture, target, savedErased);
}

bool ReadPictureListFromSave(SaveStream& stream, PictureList& list, SaveReadTarget target) {
    uint16_t raw = 0;
    if (!stream.GetU16(raw)) {
        return false;
    }
    // Stored as 16 bits and read as signed.
    const auto count = static_cast<int16_t>(raw);
    if (count < 0) {
        return false;
    }
    if (!stream.CountFits(count, kSmallestRecordBytes)) {
        // Goes back over the two count bytes.
        stream.position -= 2;
        stream.underrun = true;
        return false;
    }
    // Pictures already in the list are read over in place, so fields an older version lacks keep
    // their previous values; pictures beyond the count are dropped.
    list.pictures.resize(static_cast<size_t>(count));
    std::vector<bool> savedErased(static_cast<size_t>(count), false);
    for (size_t i = 0; i < list.pictures.size(); ++i) {
        bool erased = false;
        // The loop stops only when underrun is set; the erased flag is kept even for a record that
        // failed.
        ReadPictureRecord(stream, list.pictures[i], target, erased);
        savedErased[i] = erased;
        if (stream.underrun) {
            break;
        }
    }
    // Only the pictures saved as erased go now; those that reading ended wait for the update.
    size_t kept = 0;
    // Example: stored flags false, true, false, true keep records 0 and 2, which become 0 and 1.
    // Records after an underrun count as not erased and stay.
    for (size_t i = 0; i < list.pictures.size(); ++i) {
        if (!savedErased[i]) {
            if (kept != i) {
                list.pictures[kept] = std::move(list.pictures[i]);
            }
            ++kept;
        }
    }
    list.pictures.resize(kept);
    // Rebuilt because the kept pictures moved.
    RebuildPictureIndex(list);
    // Compaction runs even after an underrun, and the result still reports it.
    return !stream.underrun;
}
