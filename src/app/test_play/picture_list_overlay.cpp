/*
 * In test play, shows a paged list of the pictures, with three text rows and a small position map
 * for each. ShowPictureList opens an OverlayFrame and takes row height, pictures per page and map
 * scale from PictureListLayoutOf. It fixes the listed pictures once, then loops: it draws the
 * page, and waits through WaitOnPage while PictureListKeyOf turns each input sample into a key. It
 * then turns the page or closes. The page is kept in context.run.PictureListPage between openings.
 */
#include "app/test_play/picture_list_overlay.h"

#include "app/context.h"
#include "app/test_play/overlay_frame.h"
#include "catalog/format_text.h"
#include "picture/picture_properties.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr platform::Color kListWhite{255, 255, 255};
constexpr platform::Color kListYellow{255, 255, 111};
constexpr platform::Color kListGrey{220, 220, 220};
constexpr platform::Color kSeparatorBlue{127, 127, 255};
constexpr platform::Color kMiniMapFrame{155, 155, 155};
constexpr platform::Color kMiniMapFill{205, 105, 105};
constexpr platform::Color kMiniMapEdge{255, 105, 105};
constexpr platform::Color kMiniMapTriangle{105, 55, 55};
constexpr platform::Color kBarOutline{225, 225, 255};
constexpr platform::Color kBarFill{125, 125, 255};
constexpr int kHoldPolls = 12;
constexpr size_t kSourceBytes = 150;

// A small-map coordinate, truncated; a picture drawn far off the screen stays far off the map.
int32_t MiniMapPixel(double value) {
    // The negated test also catches NaN, so NaN and anything at or below -1e6 give -1000000, and
    // values above 1e6 give 1000000. For example, 2.5e9 becomes 1000000 before the int cast.
    constexpr double kFar = 1000000.0;
    if (!(value > -kFar)) {
        return -static_cast<int32_t>(kFar);
    }
    return static_cast<int32_t>(std::min(value, kFar));
}

std::string AnchorName(int32_t anchor) {
    static const char16_t* const names[] = {u"左上", u"中心",   u"左下",  u"右上",
                                            u"右下", u"中央上", u"中央下"};
    // Anchor codes 0 to 6 index the table; any other code gives an empty name.
    if (anchor < 0 || anchor > 6) {
        return {};
    }
    return OverlayText(names[anchor]);
}

std::string TextPictureSource(const Picture& p) {
    std::string plain;
    CompiledTextToPlainText(plain, PictureTextOf(p.textRenderer));
    std::string source = CompiledTextToSource(plain);
    // The cut to 150 bytes comes before line feeds are escaped, and each escaped feed adds one
    // byte: a 150-byte cut containing three feeds prints 153 bytes.
    if (source.size() > kSourceBytes) {
        source.resize(kSourceBytes);
    }
    return ReplaceAll(source, "\n", "\\n");
}

std::string NormalFirstRow(Picture& p) {
    std::string label;
    std::string source;
    if (p.isText) {
        label = OverlayText(u"文字列:");
        source = TextPictureSource(p);
    } else {
        label = OverlayText(p.isWindow ? u"ウィンドウ:" : u"ファイル:");
        source = p.fileName;
    }
    const std::string anchor = AnchorName(p.anchor);
    return FormatText(OverlayText(u"■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s").c_str(),
                      p.number, GetPictureProperty(p, 0), GetPictureProperty(p, 1), anchor.c_str(),
                      GetPictureProperty(p, 2), GetPictureProperty(p, 3), label.c_str(),
                      source.c_str());
}

std::string FreeTransformFirstRow(const Picture& p) {
    const std::string label = OverlayText(u"自由変形:");
    // Each corner 0 to 3 is shown as its x (false), then its y (true), in the upper-left,
    // upper-right, lower-left, lower-right order of the label.
    return FormatText(
        OverlayText(u"■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s").c_str(),
        p.number, GetPictureCornerNow(p, 0, false), GetPictureCornerNow(p, 0, true),
        GetPictureCornerNow(p, 1, false), GetPictureCornerNow(p, 1, true),
        GetPictureCornerNow(p, 2, false), GetPictureCornerNow(p, 2, true),
        GetPictureCornerNow(p, 3, false), GetPictureCornerNow(p, 3, true), label.c_str(),
        p.fileName.c_str());
}

// The delay of the first queued command, shown only while more than one is queued.
int32_t QueuedDelay(const Picture& p) {
    // Fewer than two queued commands, or a first command with no values, give 0.
    if (p.delayedCommands.size() < 2 || p.delayedCommands.front().empty()) {
        return 0;
    }
    return p.delayedCommands.front().front();
}

struct ListScreen {
    int32_t width = 0;
    int32_t height = 0;
    PictureListLayout layout;
};

void DrawNormalMiniMap(platform::Renderer& renderer, const ListScreen& s, const Picture& p,
                       int32_t y) {
    // The map's left edge is at x 630 on screens wider than 800, else at 500. The frame is 30 *
    // width / height wide, for example 40 for 640 x 480.
    const int32_t x0 = s.width > 800 ? 630 : 500;
    renderer.DrawShapeBox(x0 - 1, y - 1, x0 + 30 * s.width / std::max(1, s.height) + 1, y + 31,
                          kMiniMapFrame, false);
    // Screen coordinates are divided by the layout's scale, for example 16 for a 480-high screen
    // at window scale 1, so 0..640 maps onto 0..40.
    const double d = s.layout.miniMapScale;
    // min and max sort each pair (elements 0 and 1 are the x edges, 2 and 3 the y edges). A
    // picture whose edges are stored in reverse still gives a box with left <= right and top <=
    // bottom.
    const double left = std::min(p.drawnRect[0], p.drawnRect[1]) / d;
    const double right = std::max(p.drawnRect[0], p.drawnRect[1]) / d;
    const double top = std::min(p.drawnRect[2], p.drawnRect[3]) / d;
    const double bottom = std::max(p.drawnRect[2], p.drawnRect[3]) / d;
    const int32_t x1 = MiniMapPixel(x0 + left);
    const int32_t y1 = MiniMapPixel(y + top);
    const int32_t x2 = MiniMapPixel(x0 + 1 + right);
    const int32_t y2 = MiniMapPixel(y + 1 + bottom);
    renderer.SetBlendMode(platform::BlendMode::Alpha, 120);
    renderer.DrawShapeBox(x1, y1, x2, y2, kMiniMapFill, true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
    renderer.DrawShapeBox(x1, y1, x2, y2, kMiniMapEdge, false);
}

void DrawFreeTransformMiniMap(platform::Renderer& renderer, const ListScreen& s, const Picture& p,
                              int32_t y) {
    // Free-transform maps use a frame of fixed size, 42 by 32, at x 549, whatever the screen
    // width.
    renderer.DrawShapeBox(549, y - 1, 591, y + 31, kMiniMapFrame, false);
    const int32_t d = s.layout.miniMapScale;
    int32_t px[4];
    int32_t py[4];
    for (size_t k = 0; k < 4; ++k) {
        px[k] = MiniMapPixel(550.0 + GetPictureCornerNow(p, k, false) / d);
        py[k] = MiniMapPixel(static_cast<double>(y) + GetPictureCornerNow(p, k, true) / d);
    }
    // The triangles 0-1-2 and 3-1-2 share the 1-2 diagonal, and together they fill the
    // quadrilateral.
    renderer.DrawShapeTriangle(px[0], py[0], px[1], py[1], px[2], py[2], kMiniMapTriangle, true);
    renderer.DrawShapeTriangle(px[3], py[3], px[1], py[1], px[2], py[2], kMiniMapTriangle, true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
    const int order[] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        renderer.DrawShapeLine(px[order[i]], py[order[i]], px[order[i + 1]], py[order[i + 1]],
                               kMiniMapEdge, 1);
    }
}

void DrawPictureBlock(platform::GameScreen& screen, const ListScreen& s, Picture& p, int32_t y) {
    platform::Renderer& renderer = screen.Drawing();
    const int32_t h = s.layout.rowHeight;
    const std::array<std::string, 3> rows = PictureBlockTexts(p);
    // The normal map is drawn before the first text row and the free-transform map after it, so
    // the row's text lies under the one and over the other.
    if (!p.byCorners) {
        DrawNormalMiniMap(renderer, s, p, y);
    }
    platform::DrawTextDefaultFont(screen, 0, y, rows[0], kListWhite);
    if (p.byCorners) {
        DrawFreeTransformMiniMap(renderer, s, p, y);
    }
    platform::DrawTextDefaultFont(screen, 0, y + h, rows[1], kListGrey);
    platform::DrawTextDefaultFont(screen, 0, y + 2 * h, rows[2], kListGrey);
    const int32_t lineY = y + 3 * h + 4;
    renderer.DrawShapeLine(0, lineY, std::min(s.width - 30, 770), lineY, kSeparatorBlue, 1);
}

void DrawPageBar(platform::Renderer& renderer, const ListScreen& s, int64_t examinedEnd,
                 int64_t listed, int64_t count) {
    int32_t left = 0;
    int32_t bottom = 0;
    int64_t span = 0;
    // The bar is drawn only for widths up to 640 (at x 620, 470 high) or from 800 up (at x 780,
    // screen height less 10); widths 641 to 799 get no bar.
    if (s.width <= 640) {
        left = 620;
        bottom = 475;
        span = 470;
    } else if (s.width >= 800) {
        left = 780;
        bottom = s.height - 5;
        span = s.height - 10;
    } else {
        return;
    }
    const int64_t c = std::max<int64_t>(count, 1);
    renderer.SetBlendMode(platform::BlendMode::Alpha, 190);
    renderer.DrawShapeBox(left, 5, left + 16, bottom, kBarOutline, false);
    // The filled part spans the page's share of the list. With count 100, span 470, listed 10 and
    // examinedEnd 30, it runs from 5 + 20 * 470 / 100 = 99 to 5 + 30 * 470 / 100 = 146.
    renderer.DrawShapeBox(left, static_cast<int32_t>(5 + (examinedEnd - listed) * span / c),
                          left + 16, static_cast<int32_t>(5 + examinedEnd * span / c), kBarFill,
                          true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
}

// The pictures the list shows, by list position: all of them, or in mouse mode those under the
// mouse position of the call. Worked out once per opening.
std::vector<size_t> ListedPictures(std::vector<Picture>& pictures, bool mouseMode) {
    std::vector<size_t> listed;
    listed.reserve(mouseMode ? 0 : pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Property 8 equal to 1 selects the pictures under the mouse; mouse mode reserves nothing
        // because the match count is not known in advance.
        if (!mouseMode || GetPictureProperty(pictures[i], 8) == 1) {
            listed.push_back(i);
        }
    }
    return listed;
}

struct PageDrawn {
    int64_t examinedEnd = 0;
    int64_t listed = 0;
};

// The page's blocks from the page's first picture on, until the page is full or the list ends.
PageDrawn DrawPictureBlocks(platform::GameScreen& screen, const ListScreen& s,
                            std::vector<Picture>& pictures, const std::vector<size_t>& shown,
                            size_t first, int32_t& y) {
    PageDrawn drawn;
    size_t k = first;
    for (; k < shown.size(); ++k) {
        DrawPictureBlock(screen, s, pictures[shown[k]], y);
        ++drawn.listed;
        y += 4 * s.layout.rowHeight;
        // The height check comes after the block is drawn, so the block that crosses height - 28
        // is still drawn, and a page always gets at least one block when any remain.
        if (y >= s.height - 28) {
            break;
        }
    }
    // The list position after the last picture examined; passing the end examines every picture.
    drawn.examinedEnd = k < shown.size() ? static_cast<int64_t>(shown[k]) + 1
                                         : static_cast<int64_t>(pictures.size());
    return drawn;
}

} // namespace

PictureListLayout PictureListLayoutOf(int32_t screenHeight, int32_t tileSize, int32_t windowScale) {
    PictureListLayout layout;
    // Rows are 9 pixels high for 16-pixel tiles at window scale 1, and 10 otherwise.
    layout.rowHeight = tileSize == 16 && windowScale == 1 ? 9 : 10;
    // Screens too small for one block still show one, and the small maps never divide by 0.
    layout.perPage = std::max(1, (screenHeight - 28) / (4 * layout.rowHeight));
    layout.miniMapScale = std::max(1, screenHeight / 30 / std::max(1, windowScale));
    return layout;
}

PictureListKey PictureListKeyOf(const InputState& input, bool morePictures,
                                PictureListHolds& holds) {
    // A new press of down, or a wheel step down, is a forward step. Holding decide, the left
    // button or the down direction counts toward a hold.
    const bool forward = input.pressedDirection == 2 || input.mouseWheel <= -1;
    const bool forwardHeld = input.decideHeld || input.mouseLeftHeld || input.fourWay == 2;
    // Each hold counter grows by one per poll while held, and drops to 0 as soon as it is
    // released.
    holds.forward = forwardHeld ? holds.forward + 1 : 0;
    holds.back = input.fourWay == 8 ? holds.back + 1 : 0;
    // On the last page, a new decide or click closes and resets to page 0. A new forward step
    // there falls through to the later checks, so scrolling past the end does not close.
    if (input.decideNew || input.mouseLeftNew || forward) {
        if (morePictures) {
            return PictureListKey::NextPage;
        }
        if (!forward) {
            return PictureListKey::CloseAtFirstPage;
        }
    }
    // A hold longer than 12 polls turns pages. On the last page, holding decide or the left button
    // closes, while holding down keeps the list open.
    if (holds.forward > kHoldPolls) {
        if (morePictures) {
            return PictureListKey::NextPage;
        }
        if (input.fourWay != 2) {
            return PictureListKey::CloseAtFirstPage;
        }
    }
    if (input.pressedDirection == 8 || input.mouseWheel >= 1 || holds.back > kHoldPolls) {
        return PictureListKey::PreviousPage;
    }
    // Closing keys are checked last, so a forward or back input in the same sample wins over Ctrl
    // or cancel.
    if (input.ctrlNew || input.cancelHeld || input.mouseRightHeld) {
        return PictureListKey::CloseAtThisPage;
    }
    return PictureListKey::None;
}

std::string PictureCommandPlaceText(const PictureCommandPlace& place, bool moved) {
    std::string text;
    // Slots 0 to 3 hold the map, event, common event and line, and -1 leaves a slot out; the map
    // is shown only together with an event. For example, {3, 7, -1, 12} not moved gives " Map3 Ev7
    // / 12" followed by the catalog text for 行.
    if (place[1] != -1) {
        text += " Map" + std::to_string(place[0]) + (moved ? " MapEv" : " Ev") +
                std::to_string(place[1]);
    }
    if (place[2] != -1) {
        text += OverlayText(u" コモン") + std::to_string(place[2]);
    }
    if (place[3] != -1) {
        text += " / " + std::to_string(place[3]) + OverlayText(u"行 ");
    }
    return text;
}

std::array<std::string, 3> PictureBlockTexts(Picture& p) {
    std::array<std::string, 3> rows;
    rows[0] = p.byCorners ? FreeTransformFirstRow(p) : NormalFirstRow(p);
    rows[1] = FormatText(
        OverlayText(
            u"　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)")
            .c_str(),
        GetPictureProperty(p, 5), GetPictureProperty(p, 6), GetPictureProperty(p, 11),
        GetPictureProperty(p, 12), std::max(0, p.remainingFrames), QueuedDelay(p));
    const std::string shown = PictureCommandPlaceText(p.shownAt, false);
    const std::string moved = PictureCommandPlaceText(p.movedAt, true);
    rows[2] =
        FormatText(OverlayText(u"　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】").c_str(),
                   shown.c_str(), moved.c_str());
    return rows;
}

void ShowPictureList() {
    Context& context = ctx();
    if (!context.shell.TestPlayMode) {
        return;
    }
    OverlayFrame frame;
    if (!frame.Open()) {
        return;
    }
    platform::GameScreen& screen = frame.Screen();
    ListScreen s;
    s.width = context.shell.ScreenWidth;
    s.height = context.shell.ScreenHeight;
    s.layout = PictureListLayoutOf(s.height, context.shell.TileSize, context.shell.WindowScale);
    const int32_t n = s.layout.perPage;
    const int32_t h = s.layout.rowHeight;

    const bool mouseMode = context.input.shiftHeld || context.input.mouseMiddleHeld;
    std::vector<Picture>& pictures = context.pictureList.pictures;
    const std::vector<size_t> shown = ListedPictures(pictures, mouseMode);
    const int64_t count = static_cast<int64_t>(shown.size());
    // Pages are numbered from 0. 25 listed pictures at 12 a page give last page 24 / 12 = 2, and
    // an empty list still has page 0.
    const int32_t lastPage = count == 0 ? 0 : static_cast<int32_t>((count - 1) / n);
    int32_t page = context.run.PictureListPage;

    while (true) {
        frame.DrawPageBackground();
        platform::DrawTextDefaultFont(
            screen, 0, 0,
            OverlayText(u"■ピクチャ詳細一覧 (上下キー・ホイールでページ切り替え / "
                        u"キャンセル･Ctrlで抜ける）"),
            kListYellow);
        // The stored page is clamped on each pass, since it may come from an earlier opening that
        // had more pictures.
        page = std::clamp(page, 0, lastPage);
        int32_t y = 2 * h;
        const size_t first = static_cast<size_t>(page) * static_cast<size_t>(n);
        const PageDrawn drawn = DrawPictureBlocks(screen, s, pictures, shown, first, y);
        const int64_t upTo = std::min<int64_t>(static_cast<int64_t>(page + 1) * n, count);
        platform::DrawTextDefaultFont(screen, 0, y,
                                      FormatText(OverlayText(u"■■■■  %d / %d ■■■■").c_str(),
                                                 static_cast<int32_t>(upTo),
                                                 static_cast<int32_t>(count)),
                                      kListYellow);
        DrawPageBar(screen.Drawing(), s, drawn.examinedEnd, drawn.listed, count);

        const bool more = count > static_cast<int64_t>(page + 1) * n;
        // Hold counters restart from zero on every page, so a held key waits more than 12 polls
        // again before each further turn.
        PictureListHolds holds;
        PictureListKey key = PictureListKey::None;
        const bool open = frame.WaitOnPage([&](const InputState& input) {
            key = PictureListKeyOf(input, more, holds);
            return key == PictureListKey::None ? OverlayPoll::Stay : OverlayPoll::Done;
        });
        if (!open) {
            return;
        }
        switch (key) {
        case PictureListKey::NextPage:
            ++page;
            break;
        case PictureListKey::PreviousPage:
            page = std::max(0, page - 1);
            break;
        case PictureListKey::CloseAtFirstPage:
            context.run.PictureListPage = 0;
            return;
        case PictureListKey::CloseAtThisPage:
            context.run.PictureListPage = page;
            return;
        case PictureListKey::None:
            break;
        }
    }
}
