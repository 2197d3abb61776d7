/*
 * Queues and replays delayed picture commands. Queueing appends to two lists on the picture, one
 * of numbers and one of texts, always together, so entry i of each belongs to the same command.
 * Replay checks the entry against its kind's length, unpacks the numbers into that kind's value
 * struct with the delay set to 0, and calls the matching show, move or erase function. Kinds with
 * no length do nothing.
 */
#include "picture/delayed_picture_command.h"

#include "interpreter/interpreter_state.h"
#include "picture/picture_effects.h"
#include "picture/picture_show.h"
#include "picture/picture_update.h"
#include "shell/shell_state.h"

namespace {

// Numbers a kind's replay reads, the delay and the kind included.
size_t LengthOf(int32_t kind) {
    // Each length is the highest index its builder reads, plus one. Show reads up to n[15], so it
    // needs 16 numbers, and Erase reads n[3], so it needs 4.
    switch (kind) {
    case DelayedShow:
    case DelayedWindowShow:
        return 16;
    case DelayedTextShow:
        return 14;
    case DelayedMove:
        return 13;
    case DelayedErase:
        return 4;
    case DelayedShowByCorners:
        return 22;
    case DelayedMoveByCorners:
        return 19;
    default:
        return 0;
    }
}

// n[0] (delay) and n[1] (kind) are skipped. The literal 0 fills the struct's delay slot, and n[15]
// moves past it into the last slot.
PictureShowValues ShowValuesOf(const std::vector<int32_t>& n) {
    return {n[2],  n[3],  n[4],  n[5],  n[6],  n[7], n[8], n[9],
            n[10], n[11], n[12], n[13], n[14], 0,    n[15]};
}

TextPictureValues TextValuesOf(const std::vector<int32_t>& n) {
    return {n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], 0, n[13]};
}

PictureMoveValues MoveValuesOf(const std::vector<int32_t>& n) {
    return {n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], 0, n[12]};
}

// Corner i is read from n[4 + 2i] and n[5 + 2i], so the four corners take n[4..11]. The show
// values follow from n[12].
PictureCornerShowValues CornerShowValuesOf(const std::vector<int32_t>& n) {
    PictureCornerShowValues values;
    values.divisionsX = n[2];
    values.divisionsY = n[3];
    for (size_t i = 0; i < 4; ++i) {
        values.cornerX[i] = n[4 + 2 * i];
        values.cornerY[i] = n[5 + 2 * i];
    }
    values.pattern = n[12];
    values.opacity = n[13];
    values.options = n[14];
    values.durationFrames = n[15];
    values.zoomX = n[16];
    values.zoomY = n[17];
    values.angle = n[18];
    values.anchor = n[19];
    values.color = n[20];
    values.delayFrames = 0;
    values.relative = n[21];
    return values;
}

// Unlike the show layout there are no divisions first, so the corners start at n[2] and take
// n[2..9].
PictureCornerMoveValues CornerMoveValuesOf(const std::vector<int32_t>& n) {
    PictureCornerMoveValues values;
    for (size_t i = 0; i < 4; ++i) {
        values.cornerX[i] = n[2 + 2 * i];
        values.cornerY[i] = n[3 + 2 * i];
    }
    values.pattern = n[10];
    values.opacity = n[11];
    values.blendMode = n[12];
    values.durationFrames = n[13];
    values.zoomX = n[14];
    values.zoomY = n[15];
    values.angle = n[16];
    values.color = n[17];
    values.delayFrames = 0;
    values.relative = n[18];
    return values;
}

} // namespace

// The watch counts as on whenever the watch set holds any picture number.
bool PictureWatchOn() {
    return !interpreterState().interpreter.PictureWatchSet.empty();
}

void QueueDelayedPictureCommand(Picture& picture, std::vector<int32_t> numbers, std::string text,
                                DelayedPictureWatchKind watchKind) {
    std::vector<std::string> texts{std::move(text)};
    // A watch line is attached only in test play and only for a picture whose number is in the
    // watch set.
    if (shellState().shell.TestPlayMode && PictureWatchOn() &&
        interpreterState().interpreter.PictureWatchSet.count(picture.number) != 0) {
        texts.push_back(FormatPictureWatchLine(picture, static_cast<int32_t>(watchKind)));
    }
    // Both lists are pushed in the same call, which keeps delayedTexts and delayedCommands
    // index-aligned.
    picture.delayedTexts.push_back(std::move(texts));
    picture.delayedCommands.push_back(std::move(numbers));
}

void RunDelayedPictureCommand(Picture& picture, const std::vector<int32_t>& numbers,
                              const std::vector<std::string>& texts) {
    // Without both the delay and the kind there is nothing to dispatch on.
    if (numbers.size() < 2) {
        return;
    }
    const int32_t kind = numbers[1];
    const size_t length = LengthOf(kind);
    // The length check runs before any builder, so no builder reads past the end of a short entry.
    if (length == 0 || numbers.size() < length) {
        return;
    }
    // An entry with no text list replays with an empty name or text.
    const std::string text = texts.empty() ? std::string() : texts[0];
    switch (kind) {
    case DelayedShow:
    case DelayedWindowShow:
        // The kind is passed on so a window show and an image show take different paths with the
        // same values.
        ShowPicture(picture, ShowValuesOf(numbers), kind, text);
        break;
    case DelayedTextShow:
        ShowTextPicture(picture, TextValuesOf(numbers), text);
        break;
    case DelayedMove:
        MovePicture(picture, MoveValuesOf(numbers));
        break;
    case DelayedErase:
        ErasePicture(picture, numbers[2], 0, numbers[3]);
        break;
    case DelayedShowByCorners:
        ShowPictureByCorners(picture, CornerShowValuesOf(numbers), text);
        break;
    case DelayedMoveByCorners:
        MovePictureByCorners(picture, CornerMoveValuesOf(numbers));
        break;
    default:
        break;
    }
}
