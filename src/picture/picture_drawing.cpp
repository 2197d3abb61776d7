/*
 * Draws one picture through the platform renderer. DrawPicture builds a view from the shell and
 * map, places the picture, and moves a text picture's origin in every mode. In mode 1 it records
 * the drawn opacity and draws. Before drawing it sets the renderer's mask, filter, blend mode and
 * brightness, then draws one pass, or two when colours brighten. Restore then puts the blend and
 * brightness back to neutral and returns a changed filter, so the next picture starts from known
 * renderer state.
 */
#include "picture/picture_drawing.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "picture/picture_placement.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/window_shape.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using platform::BlendMode;

// The renderer's blend mode for each picture blend mode 0..4.
constexpr std::array<BlendMode, 5> kPictureBlendModes = {
    BlendMode::Alpha, BlendMode::Add, BlendMode::Subtract, BlendMode::WeightedMultiply,
    BlendMode::Invert};

// A blend code outside the table (the show commands store any of 0..14) draws as blend 0
// instead of reading past the table.
BlendMode BlendModeOf(int32_t pictureBlend) {
    // A negative code is treated the same way as a code above 4.
    if (pictureBlend < 0 || pictureBlend >= static_cast<int32_t>(kPictureBlendModes.size())) {
        return kPictureBlendModes[0];
    }
    return kPictureBlendModes[static_cast<size_t>(pictureBlend)];
}

// The value is clamped to the int32 range before the cast, so far-off scaled coordinates cannot
// overflow the conversion. The cast truncates toward zero, so -3.7 becomes -3.
int32_t Truncate(double value) {
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The scale is at least 1, so a WindowScale of 0 or below still draws at 1×.
PictureView CurrentView() {
    const ShellGlobals& shell = shellState().shell;
    const GameMap& map = mapState().gameMap;
    PictureView view;
    view.scale = std::max(1, shell.WindowScale);
    view.backWidth = shell.ScreenWidth;
    view.backHeight = shell.ScreenHeight;
    view.tileSize = shell.TileSize;
    view.dataVersion = gameData().basicSettings.DataFormatVersion();
    view.softMode = shellState().gameIni.SoftModeFlag == 1;
    view.scrollX = map.CameraX;
    view.scrollY = map.CameraY;
    view.mapWidth = map.Width();
    view.mapHeight = map.Height();
    view.loopX = map.LoopX;
    view.loopY = map.LoopY;
    return view;
}

// One pass of an image picture in the current blend mode and brightness.
void DrawImagePass(platform::Renderer& renderer, const Picture& picture,
                   const PicturePlacement& placement, const PictureView& view) {
    // placement.cell is a 1-based pattern, so pattern 1 draws cells[0]. It must lie within
    // 1..cells.size(), and this line does not check it.
    const int32_t cell = picture.cells[static_cast<size_t>(placement.cell - 1)];
    int32_t handle = cell;
    // A cut-out draws through a temporary sub-image of the cell, which is deleted at the end of
    // the pass.
    if (picture.hasCutOut != 0) {
        handle = renderer.CreateSubImage(picture.cutX, picture.cutY, picture.cutWidth,
                                         picture.cutHeight, cell);
    }
    const double s = view.scale;
    const auto sf = static_cast<float>(s);
    switch (placement.form) {
    case PictureForm::Unrotated:
        // A picture narrower or shorter than one logical pixel is not drawn at all.
        if (std::abs(placement.right - placement.left) >= 1 &&
            std::abs(placement.bottom - placement.top) >= 1) {
            renderer.DrawImageStretched(Truncate(s * placement.left), Truncate(s * placement.top),
                                        Truncate(s * placement.right),
                                        Truncate(s * placement.bottom), handle, true);
        }
        break;
    case PictureForm::Rotated: {
        const double zoom = placement.centreZoom.zoom;
        const double angle = placement.AngleNowRadians();
        // From data version 230, X and Y zoom are applied separately around the cell's centre. For
        // example, ZoomXNow 150 with centre zoom 100 at scale 2 gives 150 × 0.01 × 2 × 100 ÷ 100 =
        // 3.0.
        if (view.dataVersion >= 230) {
            const double zx = placement.ZoomXNow() * 0.01 * s * zoom / 100.0;
            const double zy = placement.ZoomYNow() * 0.01 * s * zoom / 100.0;
            renderer.DrawImageRotatedFastXY(static_cast<float>(Truncate(s * placement.centreX)),
                                            static_cast<float>(Truncate(s * placement.centreY)),
                                            static_cast<float>(picture.width / 2),
                                            static_cast<float>(picture.height / 2), zx, zy, angle,
                                            handle, true);
        } else {
            // Older data uses one rate: zoomX when it differs from 100, else zoomY, and the same
            // for the start value. The rate is interpolated by remaining ÷ duration, so from 200
            // to 100 with 5 of 10 frames left gives 150, which becomes 1.5 at scale 1.
            const double end = placement.zoomX != 100.0 ? placement.zoomX : placement.zoomY;
            const double from =
                placement.fromZoomX != 100.0 ? placement.fromZoomX : placement.fromZoomY;
            const double rate = ((zoom * from / 100.0 - zoom * end / 100.0) * placement.remaining /
                                     placement.duration +
                                 zoom * end / 100.0) *
                                0.01 * s;
            // In this older path the centre is scaled but not truncated.
            renderer.DrawImageRotatedF(static_cast<float>(s * placement.centreX),
                                       static_cast<float>(s * placement.centreY), rate, angle,
                                       handle, true);
        }
        break;
    }
    case PictureForm::Corners: {
        const auto& x = placement.cornerX;
        const auto& y = placement.cornerY;
        const auto at = [sf](double v) { return static_cast<float>(v) * sf; };
        // Corners go 0, 1, 3, 2 (top-left, top-right, bottom-right, bottom-left), which walks
        // around the quad instead of following the picture's row order.
        renderer.DrawImageQuadF(at(x[0]), at(y[0]), at(x[1]), at(y[1]), at(x[3]), at(y[3]),
                                at(x[2]), at(y[2]), handle, true);
        break;
    }
    default:
        break;
    }
    // The handle differs from the cell only when a sub-image was made above, so only that
    // temporary handle is deleted.
    if (handle != cell) {
        renderer.DeleteHandle(handle);
    }
}

void DrawWindowPass(platform::Renderer& renderer, const Picture& picture,
                    const PicturePlacement& placement, const PictureView& view) {
    // The shape is described from the picture's stored kind, variant, fill, tiling and current
    // angle.
    WindowShape shape;
    shape.kind = static_cast<ShapeKind>(picture.shapeKind);
    shape.variant = picture.shapeVariant;
    shape.filled = picture.shapeFilled;
    shape.tiled = picture.tiled;
    shape.angle = placement.AngleNowRadians();
    if (picture.shapeKind == static_cast<int32_t>(ShapeKind::WindowFrame)) {
        // A frame without its nine cells has nothing to draw.
        if (picture.cells.size() < shape.cells.size()) {
            return;
        }
        // The first shape.cells.size() cells of the picture become the frame's cells, each sized
        // like one cell of the picture.
        std::copy_n(picture.cells.begin(), shape.cells.size(), shape.cells.begin());
        shape.cellWidth = picture.width;
        shape.cellHeight = picture.height;
    }
    // The rectangle stays in logical pixels and the scale is passed separately.
    DrawWindowShape(renderer, shape,
                    {placement.left, placement.right, placement.top, placement.bottom}, view.scale);
}

void DrawTextPass(Picture& picture, const PicturePlacement& placement) {
    // The centre zoom is a percent, so 100 becomes a factor of 1.0.
    const double zoom = placement.centreZoom.zoom / 100.0;
    // A fading erase draws the end zoom and angle.
    const bool erasing = picture.erasing;
    const double zoomX = (erasing ? placement.zoomX : placement.ZoomXNow()) * 0.01 * zoom;
    const double zoomY = (erasing ? placement.zoomY : placement.ZoomYNow()) * 0.01 * zoom;
    // The angle is stored in tenths of a degree, so 900 becomes π ÷ 2 radians.
    const double angle =
        erasing ? placement.angle * 3.1415926535 / 1800.0 : placement.AngleNowRadians();
    DrawPictureText(picture.textRenderer, static_cast<float>(placement.textX),
                    static_cast<float>(placement.textY), zoomX, zoomY, angle);
}

// These three forms are one quad each, which lets them take the renderer's added pass.
bool IsImageForm(PictureForm form) {
    return form == PictureForm::Unrotated || form == PictureForm::Rotated ||
           form == PictureForm::Corners;
}

// Every form other than Text and Window goes to the image pass.
void DrawPass(platform::Renderer& renderer, Picture& picture, const PicturePlacement& placement,
              const PictureView& view) {
    switch (placement.form) {
    case PictureForm::Text:
        DrawTextPass(picture, placement);
        break;
    case PictureForm::Window:
        DrawWindowPass(renderer, picture, placement, view);
        break;
    default:
        DrawImagePass(renderer, picture, placement, view);
        break;
    }
}

// A picture drawn by nearest pixel gives back the filter its drawer chose, so that the pictures
// after it are filtered as the frame intends.
void Restore(platform::Renderer& renderer, const Picture& picture, platform::DrawFilter filter) {
    // This runs after every drawn picture, so the next picture starts with no blend and white
    // brightness. The filter is given back only when this picture changed it.
    renderer.SetBlendMode(BlendMode::None, 255);
    renderer.SetDrawBrightness(255, 255, 255);
    if (picture.pixelFilter == 1) {
        renderer.SetDrawFilter(filter);
    }
}

// The geometry places a text picture's origin whether the picture is drawn or only measured,
// even when the opacity or the screen edge then leaves it undrawn.
void PlaceTextOrigin(Picture& picture, const PicturePlacement& placement) {
    // Only a text picture has an origin to place.
    if (placement.form == PictureForm::Text) {
        PlacePictureText(picture.textRenderer, static_cast<float>(placement.textX),
                         static_cast<float>(placement.textY));
    }
}

} // namespace

// Placement and text origin run in both modes, so mode 0 keeps drawnRect and the text position
// current without drawing.
void DrawPicture(Picture& picture, int32_t mode) {
    const PictureView view = CurrentView();
    const PicturePlacement placement = PlacePicture(picture, view);
    PlaceTextOrigin(picture, placement);
    platform::Renderer* renderer = PictureRenderer();
    // Only mode 1 updates drawnOpacity, and mode 0 leaves the last drawn value. A placement that
    // is not visible records 0.
    if (mode == 1) {
        // What F2 asks of a text picture under the cursor: was it seen at its last drawing.
        picture.drawnOpacity = placement.visible ? PictureDrawOpacity(picture, placement) : 0;
    }
    // Returning here comes before any renderer state changes, so no Restore is needed on this
    // path.
    if (!placement.visible || mode != 1 || renderer == nullptr) {
        return;
    }

    // The mask buffer is set only while a screen mask exists. maskMode -1 or 0 turns it off and 1
    // turns it on; any other value leaves it as the previous picture set it.
    if (pictureState().screenMask.exists != 0) {
        if (picture.maskMode == -1 || picture.maskMode == 0) {
            renderer->EnableMaskBuffer(false);
        } else if (picture.maskMode == 1) {
            renderer->EnableMaskBuffer(true);
        }
    }
    // The drawer's filter is read before it is changed so that Restore can give it back.
    const platform::DrawFilter chosenFilter = renderer->GetDrawFilter();
    if (picture.pixelFilter == 1) {
        renderer->SetDrawFilter(platform::DrawFilter::Nearest);
    }

    // Here drawnOpacity is the value just computed for this visible mode-1 draw.
    const int32_t opacity = picture.drawnOpacity;
    renderer->SetBlendMode(BlendModeOf(picture.blendMode), opacity);
    // Tone limits depend on the picture number, the data version and the screen's current tone.
    const auto caps = PictureToneCaps(picture.number, view.dataVersion,
                                      runningGame().activeGameState.screen.ToneNow);
    const auto brightness = PictureBrightness(picture, placement, caps);
    renderer->SetDrawBrightness(brightness[0], brightness[1], brightness[2]);

    // Colours above 100 percent brighten: the same picture again, added on top.
    if (!PictureNeedsSecondPass(picture, placement)) {
        DrawPass(*renderer, picture, placement, view);
    } else if (IsImageForm(placement.form)) {
        // An image is one quad, so the renderer may add the second draw to each of its draws, in
        // one pass where the blend mode allows.
        const auto added = PictureSecondPassBrightness(picture, placement);
        // The added brightness stays set only around this one draw, so later draws are not
        // brightened.
        renderer->SetAddedPass(added[0], added[1], added[2]);
        DrawImagePass(*renderer, picture, placement, view);
        renderer->ClearAddedPass();
    } else {
        // Text and window forms draw twice instead: once normally, then again with Add blend at
        // the same opacity and the added brightness.
        DrawPass(*renderer, picture, placement, view);
        const auto added = PictureSecondPassBrightness(picture, placement);
        renderer->SetDrawBrightness(added[0], added[1], added[2]);
        renderer->SetBlendMode(BlendMode::Add, opacity);
        DrawPass(*renderer, picture, placement, view);
    }
    Restore(*renderer, picture, chosenFilter);
}
