/*
 * Draws one frame of the map scene through the main screen's renderer. Brightness, blend mode and
 * draw filter are renderer-wide state, so each step sets what the draws after it need, and
 * DrawFrame ends every branch by restoring full brightness, no blending and the picture filter.
 * Each renderer helper does nothing when MainRenderer() returns null, while the scene's services
 * are still called. DrawFrame draws only the screen transition while a capture is requested.
 * Otherwise it draws the map scene, or the frozen screen when map display is off, and then the
 * overlays above it.
 */
#include "app/frame/frame_drawing.h"

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "app/frame/text_entry_box.h"
#include "app/test_play/status_line.h"
#include "platform/window/screen.h"
#include "shell/main_window.h"

#include <algorithm>

namespace {

// Only pictures numbered strictly below this are drawn under the tiles: -100000 is, -99999 is not.
constexpr int32_t kPicturesBelowTiles = -99999;
// The picture image released when the screen capture reports 1.
constexpr const char* kMapScreenshotImage = "<MAP_SCREENSHOT>";

void SetDrawBrightness(int32_t red, int32_t green, int32_t blue) {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->SetDrawBrightness(red, green, blue);
    }
}

void SetFullBrightness() {
    SetDrawBrightness(255, 255, 255);
}

void SetBlendOff() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->SetBlendMode(platform::BlendMode::None, 255);
    }
}

void SetDrawFilter(platform::DrawFilter filter) {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->SetDrawFilter(filter);
    }
}

// The filter of the pictures and windows: byte 18 of Game.dat smooths them when it is 1.
platform::DrawFilter SmoothingFilter() {
    // Any other value, such as 0 or 2, draws by nearest pixel.
    return ctx().run.DrawSmoothing == 1 ? platform::DrawFilter::Linear
                                        : platform::DrawFilter::Nearest;
}

// The map's own smoothing mode 1 smooths the tiles (the lower layer anisotropically) and the
// characters; any other mode draws them by nearest pixel.
platform::DrawFilter MapFilter(platform::DrawFilter smoothed) {
    // The caller passes Anisotropic for the lower tile layer and Linear for the characters and
    // upper rows.
    return ctx().activeGameState.view.MapSmoothingMode == 1 ? smoothed
                                                            : platform::DrawFilter::Nearest;
}

// The negative tone components darken the following draws.
void SetNegativeToneBrightness() {
    // Without a negative tone the brightness is left as the previous step set it.
    if (const auto brightness = NegativeToneBrightness(ctx().activeGameState)) {
        SetDrawBrightness((*brightness)[0], (*brightness)[1], (*brightness)[2]);
    }
}

void DrawFlash() {
    const ActiveGameState& state = ctx().activeGameState;
    platform::Renderer* renderer = MainRenderer();
    if (state.screen.FlashTimeLeft <= 0 || renderer == nullptr) {
        return;
    }
    // A flash without a length is drawn at full strength instead of dividing by zero.
    const int32_t opacity =
        state.screen.FlashTimeLeft * 255 / std::max<int32_t>(state.screen.FlashDuration, 1);
    const ShellGlobals& shell = ctx().shell;
    renderer->SetBlendMode(platform::BlendMode::Alpha, opacity);
    SetFullBrightness();
    renderer->DrawShapeBox(0, 0, shell.ScreenWidth, shell.ScreenHeight,
                           platform::MakeScreenColor(state.screen.FlashColour[0],
                                                     state.screen.FlashColour[1],
                                                     state.screen.FlashColour[2]),
                           true);
    // The flash box is drawn alpha-blended, so the blending is switched off again for the draws
    // that follow.
    SetBlendOff();
}

// The mask applies to the pictures below the tiles only.
void SwitchMaskOff() {
    platform::Renderer* renderer = MainRenderer();
    // Without a mask the mask buffer is left untouched.
    if (renderer != nullptr && ctx().screenMask.exists != 0) {
        renderer->EnableMaskBuffer(false);
    }
}

// The camera's y in pixels brought into the map: 0 .. map pixel height - 1, or in map-zoom mode B
// lowered while it lies below the last screenful of the map.
int32_t SpriteRowsStartY() {
    const Context& context = ctx();
    const GameMap& map = context.gameMap;
    // A tile size of 0 is taken as 1, so the division by tile size below cannot divide by zero.
    const int32_t tileSize = std::max(context.shell.TileSize, 1);
    const int32_t mapPixelHeight = map.Height() * tileSize;
    // The camera is kept in quarter pixels. With 16-pixel tiles on a 20-tile map (320 px), CameraY
    // 1400 gives 350, and 350 % 320 = 30.
    int32_t startY = map.CameraY / 4;
    if (mapPixelHeight <= 0) {
        return startY;
    }
    startY %= mapPixelHeight;
    if (context.activeGameState.view.MapZoomModeB != 0) {
        // In mode B, with a 240-pixel screen, lowest = (20 - 15) × 16 = 80. A start of 100 becomes
        // 100 - 320 = -220, while 30 stays.
        const int32_t lowest = (map.Height() - context.shell.ScreenHeight / tileSize) * tileSize;
        while (startY > lowest) {
            startY -= mapPixelHeight;
        }
    } else {
        // The C++ remainder keeps the sign of the dividend, so CameraY -1400 gives -30 here, which
        // becomes 290.
        while (startY < 0) {
            startY += mapPixelHeight;
        }
    }
    return startY;
}

void DrawSpriteRowItem(MapScene& scene, int32_t code) {
    SceneServices services = scene.services;
    // The branches are tried in this order, so a code in the party range is never taken as a map
    // row. Event and party indexes beyond the sprite lists are skipped.
    if (code >= 0) {
        if (static_cast<size_t>(code) < scene.EventSprites.size()) {
            services.draw.DrawCharacterSprite(scene.EventSprites[static_cast<size_t>(code)]);
        }
    } else if (code == PlayerDrawCode) {
        services.draw.DrawCharacterSprite(scene.PlayerSprite);
    } else if (code <= PartyDrawCode && code > PartyDrawCode - 5) {
        const auto member = static_cast<size_t>(PartyDrawCode - code);
        if (member < scene.PartySprites.size()) {
            services.draw.DrawCharacterSprite(scene.PartySprites[member]);
        }
    } else if (code <= -20) {
        services.draw.DrawMapLayers(scene.tileDrawer, 1, MapRowDrawCode - code);
    }
}

void DrawCharactersAndUpperRows(MapScene& scene, const ToneBrightness& brightness) {
    const int32_t startY = SpriteRowsStartY();
    while (true) {
        // Each item starts from the brightness that ApplyScreenTone filled in. The loop ends only
        // when NextSpriteRowItem returns EndDrawCode.
        SetDrawBrightness(brightness[0], brightness[1], brightness[2]);
        const int32_t code = NextSpriteRowItem(scene.spriteRows, startY);
        if (code == EndDrawCode) {
            return;
        }
        DrawSpriteRowItem(scene, code);
    }
}

void DrawFrozenScreen() {
    SetBlendOff();
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->DrawImage(0, 0, ctx().screenTransition.FrozenScreenImage, false);
    }
}

void ClearDrawTarget() {
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->ClearDrawTarget();
    }
}

} // namespace

void DrawMapScene(MapScene& scene) {
    Context& context = ctx();
    SceneServices services = scene.services;

    // The tone brightness is set again before each group of draws: the panorama, the tiles and the
    // characters.
    SetNegativeToneBrightness();
    services.draw.DrawPanorama(scene.panorama);
    for (Picture& picture : context.pictureList.pictures) {
        if (picture.number < kPicturesBelowTiles) {
            services.draw.DrawPicture(picture);
        }
    }
    SwitchMaskOff();

    SetNegativeToneBrightness();
    SetDrawFilter(MapFilter(platform::DrawFilter::Anisotropic));
    context.mapFrame.MapDrawingCache[0] = -99999;
    // The drawer's view follows the camera (quarter pixels) each frame.
    scene.tileDrawer.scrollOriginX = context.gameMap.CameraX / 4;
    scene.tileDrawer.scrollOriginY = context.gameMap.CameraY / 4;
    // Layer 0 is the lower tile layer. The upper rows come later, interleaved with the characters,
    // and layer 2 follows them.
    services.draw.DrawMapLayers(scene.tileDrawer, 0, 0);
    SetDrawFilter(SmoothingFilter());
    // Picture layer -1 lies between the lower tiles and the characters and uses the pictures'
    // filter, not the map's.
    services.draw.DrawPictureLayer(-1);
    SetDrawFilter(MapFilter(platform::DrawFilter::Linear));

    SetNegativeToneBrightness();
    BuildSpriteRows(scene.spriteRows);
    ToneBrightness brightness{255, 255, 255};
    services.draw.ApplyScreenTone(false, false, brightness);
    DrawCharactersAndUpperRows(scene, brightness);

    services.draw.DrawMapLayers(scene.tileDrawer, 2, 0);
    services.draw.DrawFog(scene.fog);
}

void DrawFrame(MapScene& scene) {
    Context& context = ctx();
    AppState& app = context.appState;
    SceneServices services = scene.services;

    // Marked before drawing. The catch-up pacing reads FlipPending to decide whether this frame's
    // lateness adds to the earlier frames'.
    scene.pacing.FlipPending = true;
    const int64_t drawingStart = scene.clock.NowMicroseconds();
    // Movie pictures show the frame of their play position in everything drawn below.
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->UpdateMovieImages();
    }
    services.draw.ApplyScreenFilter(0);
    ClearDrawTarget();
    // Drawing uses up the accumulated game speed. The pacing allows the next draw only once it
    // reaches 1.0 again.
    scene.pacing.DrawAccumulator = 0.0f;
    SetDrawFilter(platform::DrawFilter::Nearest);

    // While a transition waits for its capture, only the transition is drawn.
    if (context.screenTransition.CaptureRequest != 0) {
        services.draw.DrawScreenTransition();
    } else {
        SetNegativeToneBrightness();
        if (context.activeGameState.screen.MapDisplayOn == 1) {
            DrawMapScene(scene);
        } else {
            DrawFrozenScreen();
        }
        // This tone call's brightness output is not used.
        ToneBrightness unused{255, 255, 255};
        services.draw.ApplyScreenTone(true, false, unused);
        SetFullBrightness();
        SetBlendOff();
        SetDrawFilter(SmoothingFilter());

        services.draw.ApplyScreenFilter(1);
        // A capture result of 1 releases the map screenshot image before the pictures are drawn.
        if (services.draw.CaptureScreen(1) == 1) {
            services.draw.ReleasePictureImage(kMapScreenshotImage);
        }
        services.draw.DrawPictureLayer(0);
        SetFullBrightness();
        services.draw.DrawMessageWindow();
        services.draw.DrawChoiceWindow();
        services.draw.DrawPictureLayer(1);
        SetDrawFilter(platform::DrawFilter::Nearest);
        DrawFlash();
        services.draw.DrawScreenTransition();
        DrawTextEntryBoxes();
    }

    UpdateStatusLine(scene.clock.NowMilliseconds());
    services.draw.ApplyScreenFilter(2);
    // Cleared only after the whole frame has drawn with the changed graphics.
    context.mapFrame.CharacterGraphicsChanged = 0;
    // Drawing time in microseconds, from just before the movie update to after the screen filter.
    app.FrameTimings.drawing[0] = scene.clock.NowMicroseconds() - drawingStart;
}
