/*
 * Computes the choice window's text origin, frame rectangle and per-line cursor rectangle. Each
 * function branches once on the data format: from kOffsetLayoutFormat on, positions come from the
 * two choice offsets; before it, from constants picked by tile size. Only the text origin is
 * multiplied by the magnification; the rectangles stay logical.
 */
#include "text/choice_layout.h"

#include <algorithm>

namespace {

constexpr int32_t kOffsetLayoutFormat = 230;

// The constants of the older layout, by tile class (16 and others, 32, 40, 48).
struct OlderConstants {
    int32_t a;
    int32_t b;
    int32_t dBefore228;
    int32_t dFrom228;
    int32_t f;
    int32_t g;
    int32_t h;
};

// Tile sizes other than 48, 40 and 32 take the default row; f and h follow the truncated tile
// fractions, so tile 32 gives t4 = 12, t2 = 6, f = 10, h = -9.
OlderConstants OlderConstantsFor(const ChoiceLayoutValues& values) {
    const int32_t t4 = 4 * values.tileSize / 10;
    const int32_t t2 = 2 * values.tileSize / 10;
    switch (values.tileSize) {
    case 48:
        return {0, 16, 12, 12, t2 + t4 - 13, 0, -t4 + 21};
    case 40:
        return {0, 13, 2, 8, t2 + t4 - 8, 0, -t4 + 13};
    case 32:
        return {0, 3, 2, 2, t2 + t4 - 8, 0, -t4 + 3};
    default:
        return {1, -8, -10, -10, t2 + t4 - 3, 1, -t4 - 9};
    }
}

// Zero or negative magnification counts as 1, which keeps the cursor's divisions by m defined.
int32_t Magnification(const ChoiceLayoutValues& values) {
    return std::max(values.magnification, 1);
}

} // namespace

ChoiceOrigin ChoiceTextOrigin(const ChoiceLayoutValues& values, const ChoiceBox& box) {
    const int32_t m = Magnification(values);
    if (values.dataVersion >= kOffsetLayoutFormat) {
        return {box.left * m, (box.top + values.offsets[1]) * m};
    }
    // Tile 32 gives t4 = 12, so box (100, 50) yields (114 * m, 64 * m).
    const int32_t t4 = 4 * values.tileSize / 10;
    return {(box.left + t4 + 2) * m, (box.top + t4 + 2) * m};
}

ChoiceRect ChoiceFrameRect(const ChoiceLayoutValues& values, const ChoiceBox& box) {
    if (values.dataVersion >= kOffsetLayoutFormat) {
        const int32_t o1 = values.offsets[0];
        const int32_t o2 = values.offsets[1];
        return {box.left - o1, box.top, box.left + box.width + o1, box.top + box.height + 2 * o2};
    }
    const OlderConstants c = OlderConstantsFor(values);
    // Of the four tile classes, only 40 has a different bottom extension before and from 228.
    const int32_t d = values.dataVersion >= 228 ? c.dFrom228 : c.dBefore228;
    return {box.left - c.a, box.top, box.left + box.width + c.b, box.top + box.height + d};
}

ChoiceRect ChoiceCursorRect(const ChoiceLayoutValues& values, const ChoiceBox& box, int32_t lineTop,
                            int32_t lineHeight) {
    const int32_t m = Magnification(values);
    if (values.dataVersion >= kOffsetLayoutFormat) {
        const int32_t o2 = values.offsets[1];
        // Offset 6 with m 2 gives a side margin of 2 and a vertical margin 3 / m of 1.
        const int32_t e = std::min(values.offsets[0], 4) / m;
        return {box.left - e, box.top + o2 + lineTop - 3 / m, box.left + box.width + e,
                box.top + o2 + lineTop + lineHeight + 3 / m};
    }
    const OlderConstants c = OlderConstantsFor(values);
    const int32_t t4 = 4 * values.tileSize / 10;
    return {box.left + c.f, box.top + lineTop + t4 + c.g, box.left + box.width + c.h,
            box.top + lineTop + lineHeight + t4 + 3};
}
