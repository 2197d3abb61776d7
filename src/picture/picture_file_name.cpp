/*
 * Turns the name a picture show receives into shape fields, a cut-out rectangle, a screen capture
 * or a cached image load. Shape keywords only set fields on the Picture; other names reach
 * LoadPictureImage, after any cut-out prefix has been stripped off. The cut-out is parsed before
 * the load and fitted after it, because FitCutOut clamps against the cell size that the load
 * writes into width and height.
 */
#include "picture/picture_file_name.h"

#include "catalog/catalog.h"
#include "game/running_game.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/screen_effects.h"
#include "shell/error_reporter.h"

#include <algorithm>
#include <limits>

namespace {

bool StartsWith(std::string_view name, std::string_view keyword) {
    return name.substr(0, keyword.size()) == keyword;
}

// The text from `start` up to `end` (npos: to the end of the name); empty past the end.
std::string_view Between(std::string_view name, size_t start, size_t end) {
    if (start >= name.size()) {
        return {};
    }
    // An end of npos takes the rest of the name, so a number whose closing mark is missing is
    // still read up to its first non-digit.
    return name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Positions after a missing mark stay missing.
size_t FindFrom(std::string_view name, std::string_view mark, size_t start) {
    return start >= name.size() ? std::string_view::npos : name.find(mark, start);
}

size_t After(size_t position, size_t length) {
    return position == std::string_view::npos ? position : position + length;
}

// Keeps the low 32 bits as two's complement, so a difference outside the int32 range wraps instead
// of being clamped.
int32_t Wrapped(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

void ApplyFrame(Picture& picture, const std::string& name) {
    // The word may stand anywhere, as in "<CIRCLE>FRAME"; without it shapeFilled keeps whatever
    // value it had before.
    if (name.find("FRAME") != std::string::npos) {
        picture.shapeFilled = 0;
    }
}

void ApplyTriangle(Picture& picture, const std::string& name) {
    static constexpr std::string_view directions[] = {"DOWN>", "LEFT>", "RIGHT>", "UP>"};
    const std::string_view rest = std::string_view(name).substr(5);
    picture.shapeKind = 3;
    bool known = false;
    for (int32_t i = 0; i < 4; ++i) {
        if (StartsWith(rest, directions[i])) {
            // The variant is the list position plus one: DOWN 1, LEFT 2, RIGHT 3, UP 4. An unknown
            // direction still leaves a triangle, with the earlier variant.
            picture.shapeVariant = i + 1;
            known = true;
            break;
        }
    }
    if (!known) {
        ReportError(
            true,
            GetCatalogText(u"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP "
                           u"のみです"),
            name, FormatEventLocation());
    }
}

// The six digits of a gradient keyword: bytes 7, 8, 9, 11, 12 and 13.
int32_t GradientNumber(const std::string& name) {
    // Called only for 15-byte names: "<GRADY-911-119>" gives "911" + "119", the number 911119.
    const std::string digits = name.substr(7, 3) + name.substr(11, 3);
    return ReadPictureNameNumber(digits);
}

// For "<CUT/X10-50/Y20-80>a.png", offset 6 is just past "<CUT/X": cutX 10, cutWidth 50 − 10 = 40,
// cutY 20, cutHeight 80 − 20 = 60, and the name becomes "a.png". Once a mark is missing, every
// later field reads as 0.
void ParseCutOut(Picture& picture, std::string& name) {
    const std::string_view text = name;
    const size_t p1 = FindFrom(text, "-", 6);
    picture.cutX = ReadPictureNameNumber(Between(text, 6, p1));
    const size_t p2 = FindFrom(text, "/Y", After(p1, 1));
    picture.cutWidth =
        Wrapped(static_cast<int64_t>(ReadPictureNameNumber(Between(text, After(p1, 1), p2))) -
                picture.cutX);
    const size_t p3 = FindFrom(text, "-", After(p2, 2));
    picture.cutY = ReadPictureNameNumber(Between(text, After(p2, 2), p3));
    const size_t p4 = FindFrom(text, ">", After(p3, 1));
    picture.cutHeight =
        Wrapped(static_cast<int64_t>(ReadPictureNameNumber(Between(text, After(p3, 1), p4))) -
                picture.cutY);
    // Set whatever was parsed; without a closing ">" the name stays whole and the load treats it
    // as a keyword.
    picture.hasCutOut = 1;
    if (p4 != std::string_view::npos) {
        name = name.substr(p4 + 1);
    }
}

// The corner is pulled inside the cell and the size cut to what remains, at least 1: in a 100-wide
// cell, cutX 10 with cutWidth 200 gives cutWidth 90 and width 90; cutX 150 becomes 99 with
// cutWidth at most 1.
void FitCutOut(Picture& picture) {
    const int64_t w = picture.width;
    const int64_t h = picture.height;
    const int64_t x = std::min<int64_t>(picture.cutX, w - 1);
    const int64_t y = std::min<int64_t>(picture.cutY, h - 1);
    const int64_t cutWidth = std::min<int64_t>(picture.cutWidth, std::max<int64_t>(w - x, 1));
    const int64_t cutHeight = std::min<int64_t>(picture.cutHeight, std::max<int64_t>(h - y, 1));
    picture.cutX = Wrapped(x);
    picture.cutY = Wrapped(y);
    picture.cutWidth = Wrapped(cutWidth);
    picture.cutHeight = Wrapped(cutHeight);
    picture.width = Wrapped(std::min<int64_t>(cutWidth, w));
    picture.height = Wrapped(std::min<int64_t>(cutHeight, h));
}

void TakeFullCapture(const std::string& name) {
    ActiveGameState& state = runningGame().activeGameState;
    // When CaptureScreen reports 1, the cached "<SCREENSHOT>" entries are released, so the
    // following loads take the new FullCapture instead of the old one.
    state.screen.FullCaptureRequested = 1;
    platform::Renderer* renderer = PictureRenderer();
    if (renderer != nullptr && CaptureScreen(state, *renderer, 2) == 1) {
        ReleasePictureImage(name);
    }
}

} // namespace

int32_t ReadPictureNameNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // The limit is 2^31, so "-2147483648" reads as INT32_MIN, while a positive value stops at
    // 2147483647; "12>" gives 12.
    constexpr int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    value = negative ? -value : std::min(value, limit - 1);
    return static_cast<int32_t>(value);
}

bool ApplyWindowOrShapeName(Picture& picture, const std::string& name) {
    if (!StartsWith(name, "<")) {
        return LoadPictureImage(picture, 3, 3, name);
    }
    if (StartsWith(name, "<SQUARE>")) {
        picture.shapeKind = 0;
        ApplyFrame(picture, name);
    } else if (StartsWith(name, "<LINE>")) {
        picture.shapeKind = 1;
    } else if (StartsWith(name, "<CIRCLE>")) {
        picture.shapeKind = 2;
        ApplyFrame(picture, name);
    } else if (StartsWith(name, "<TRI-")) {
        ApplyTriangle(picture, name);
        ApplyFrame(picture, name);
    } else if (StartsWith(name, "<GRADX-") && name.size() == 15) {
        picture.shapeKind = 4;
        picture.shapeVariant = GradientNumber(name);
    } else if (StartsWith(name, "<GRADY-") && name.size() == 15) {
        picture.shapeKind = 5;
        picture.shapeVariant = GradientNumber(name);
    } else {
        ReportError(
            true,
            std::string(GetCatalogText(u"[ピクチャ表示]対応する図形モードがありません　＞　")) +
                "FileName",
            GetCatalogText(u"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) "
                           u"<CIRCLE><GRADX-999-000><GRADY-911-119>]"),
            FormatEventLocation());
        return false;
    }
    return true;
}

bool ApplyImageName(Picture& picture, int32_t divisionsX, int32_t divisionsY, std::string& name) {
    if (!StartsWith(name, "<")) {
        return LoadPictureImage(picture, divisionsX, divisionsY, name);
    }
    // The prefix replaces the name, so the keyword tests below see what followed it, as in
    // "<CUT/X0-8/Y0-8><SCREENSHOT>".
    if (StartsWith(name, "<CUT/X") && name.size() >= 14) {
        ParseCutOut(picture, name);
    }
    bool loaded = true;
    // This load's result is ignored and loaded stays true, so a capture never fails here.
    if (StartsWith(name, "<SCREENSHOT>")) {
        picture.captureKind = 2;
        TakeFullCapture(name);
        LoadPictureImage(picture, divisionsX, divisionsY, name);
    } else {
        loaded = LoadPictureImage(picture, divisionsX, divisionsY, name);
        if (loaded && name == "<MAP_SCREENSHOT>") {
            picture.captureKind = 1;
        }
    }
    if (!loaded) {
        return false;
    }
    if (picture.hasCutOut != 0) {
        FitCutOut(picture);
    }
    return true;
}
