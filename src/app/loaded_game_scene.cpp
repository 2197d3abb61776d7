#include "app/loaded_game_scene.h"

#include "app/context.h"
#include "app/startup.h"
#include "game/graphic_cache.h"
#include "picture/screen_transition.h"
#include "platform/window/screen.h"
#include "save/save_loader.h"
#include "shell/main_window.h"
#include "text/fonts.h"

namespace {

void ReleaseLiveScene() {
    platform::Renderer* renderer = MainRenderer();
    ClearGraphicCache(ctx().graphicCache, renderer);
    if (renderer != nullptr) {
        MakeTransitionScreens(ctx().screenTransition, *renderer);
    }
    ChooseDefaultFont();
    LoadIcons();
}

void ApplyLoadedScene() {
    platform::Renderer* renderer = MainRenderer();
    const ActiveGameState& state = ctx().activeGameState;
    SetTransitionImage(ctx().screenTransition, renderer, state.screen.TransitionImage,
                       state.screen.TransitionTime, state.screen.TransitionFlag != 0);
}

void EndGame() {
    ShutdownGame();
}

} // namespace

SaveUpcalls LoadedGameSceneUpcalls() {
    return {&ReleaseLiveScene, &ApplyLoadedScene, &EndGame};
}
