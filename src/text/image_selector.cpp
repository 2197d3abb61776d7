/*
 * Reads the optional part selector of an inline image name and turns it into a rectangle.
 * ParseImageSelector recognises the selector by its prefix, reads its numbers and strips
 * everything up to the first '>' from the file name. A name that matches no selector, or whose
 * separators are missing, stays Whole with its full name. SelectImagePart then either cuts a fixed
 * rectangle or splits the image into a grid and picks a cell, by frame counter for an animation or
 * by index for a division.
 */
#include "text/image_selector.h"

#include <algorithm>
#include <string_view>

namespace {

// The leading decimal digits of text (at most limit characters looked at); 0 without digits.
int32_t LeadingDigits(std::string_view text, size_t limit) {
    text = text.substr(0, std::min(limit, text.size()));
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Saturates at 1000000000, so a long run of digits cannot overflow before the int32 cast.
        value = std::min<int64_t>(value * 10 + (c - '0'), 1000000000);
    }
    return static_cast<int32_t>(value);
}

// The numbers of a selector in order, each starting after its separator; npos ends the reading.
bool ReadNumbers(std::string_view text, std::initializer_list<std::string_view> separators,
                 size_t limit, int32_t* values) {
    size_t at = 0;
    int32_t* out = values;
    for (const std::string_view separator : separators) {
        // Each separator is searched for after the previous one, so the two "-" of a cut are found
        // in order: "<CUT/X10-50/Y0-30>a.png" gives 10, 50, 0, 30.
        const size_t found = text.find(separator, at);
        if (found == std::string_view::npos) {
            // On a missing separator the values already read stay in place, but the kind stays
            // Whole, which ignores them.
            return false;
        }
        at = found + separator.size();
        *out++ = LeadingDigits(text.substr(at), limit);
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

ImageSelector ParseImageSelector(const std::string& name) {
    ImageSelector selector;
    selector.file = name;
    const std::string_view text = name;
    if (StartsWith(text, "<CUT/X") && text.size() >= 14) {
        if (ReadNumbers(text, {"<CUT/X", "-", "/Y", "-"}, text.size(), selector.values)) {
            selector.kind = ImagePartKind::Cut;
        }
    } else if (StartsWith(text, "<ANIME/X") && text.size() >= 14) {
        // Grid numbers are read from at most four characters each: "<ANIME/X4/Y2/8>walk.png" gives
        // 4, 2, 8.
        if (ReadNumbers(text, {"<ANIME/X", "/Y", "/"}, 4, selector.values)) {
            selector.kind = ImagePartKind::Animation;
        }
    } else if (StartsWith(text, "<DIV/X") && text.size() >= 12) {
        if (ReadNumbers(text, {"<DIV/X", "/Y", "/"}, 4, selector.values)) {
            selector.kind = ImagePartKind::Division;
        }
    }
    if (selector.kind == ImagePartKind::Animation || selector.kind == ImagePartKind::Division) {
        // Each is at least 1, since SelectImagePart divides by all three.
        for (int32_t i = 0; i < 3; ++i) {
            selector.values[i] = std::max(selector.values[i], 1);
        }
    }
    if (selector.kind != ImagePartKind::Whole) {
        // When a selector kind was read but no '>' follows, the file keeps the whole name.
        const size_t close = name.find('>');
        if (close != std::string::npos) {
            selector.file = name.substr(close + 1);
        }
    }
    return selector;
}

ImagePart SelectImagePart(const ImageSelector& selector, int32_t width, int32_t height,
                          int32_t frameCounter) {
    ImagePart part{false, 0, 0, width, height};
    const int32_t* v = selector.values;
    switch (selector.kind) {
    case ImagePartKind::Whole:
        return part;
    case ImagePartKind::Cut:
        // The cut starts at (x1, y1), and its size is x2 - x1 by y2 - y1, capped by the image
        // size.
        return {true, v[0], v[2], std::min(width, v[1] - v[0]), std::min(height, v[3] - v[2])};
    case ImagePartKind::Animation:
    case ImagePartKind::Division:
        break;
    }
    // A 128 × 64 image with a = 4 and b = 2 has 32 × 32 cells, 4 columns and 8 cells.
    const int32_t cellWidth = std::max(1, width / v[0]);
    const int32_t cellHeight = std::max(1, height / v[1]);
    const int32_t columns = width / cellWidth;
    const int64_t cells = int64_t{columns} * (height / cellHeight);
    // Only a width or height of 0 or below reaches this branch; it returns the top-left cell.
    if (columns <= 0 || cells <= 0) {
        return {true, 0, 0, cellWidth, cellHeight};
    }
    int64_t k = 0;
    if (selector.kind == ImagePartKind::Animation) {
        // Each cell shows for c frames and the cycle wraps: with c = 8, frame 100 gives (100 / 8)
        // % 8 = 4, the first cell of the second row, at (0, 32).
        k = (std::max(frameCounter, 0) / v[2]) % cells;
    } else {
        // A division's c counts cells from 1, and a c past the last cell picks the last one: c = 3
        // gives cell 2, at (64, 0).
        k = std::min<int64_t>(v[2], cells) - 1;
    }
    return {true, static_cast<int32_t>(k % columns) * cellWidth,
            static_cast<int32_t>(k / columns) * cellHeight, cellWidth, cellHeight};
}
