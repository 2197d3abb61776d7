#include "app/loaded_game_scene.h"

#include "app/context.h"
#include "app/start/startup.h"
#include "game/graphic_cache.h"
#include "picture/screen_transition.h"
#include "platform/gl/renderer.h"
#include "platform/window/screen.h"
#include "save/save_loader.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "text/text_state.h"

namespace {

// Every image of the game being left goes, as in the reset pass: the effect screen, the captures
// and the images made from them, the pictures' filtered and original images. The loaded game
// makes what it needs again.
void ReleaseLiveScene() {
    platform::Renderer* renderer = MainRenderer();
    ClearGraphicCache(ctx().graphicCache, renderer);
    ForgetMissingInlineImages();
    if (renderer != nullptr) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->DeleteAllImages();
        renderer->DeleteAllCpuImages();
        // The mask keeps what it shows; the images it was drawn with load again when next used.
        ctx().screenMask.imageCache.clear();
        MakeTransitionScreens(ctx().screenTransition, *renderer);
    }
}

void ReloadFontsAndIcons() {
    ChooseDefaultFont();
    ClearFontCache();
    LoadIcons();
}

void ApplyLoadedScene() {
    platform::Renderer* renderer = MainRenderer();
    const ActiveGameState& state = ctx().activeGameState;
    SetTransitionImage(ctx().screenTransition, renderer, state.screen.TransitionImage,
                       state.screen.TransitionTime, state.screen.TransitionFlag != 0);
}

// A load ends the program only for a save that the game cannot go on from: a failure.
void EndGame() {
    ShutdownGame(1);
}

} // namespace

SaveUpcalls LoadedGameSceneUpcalls() {
    return {&ReleaseLiveScene, &ApplyLoadedScene, &EndGame, &ReloadFontsAndIcons};
}
