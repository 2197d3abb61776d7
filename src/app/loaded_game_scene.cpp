#include "app/loaded_game_scene.h"

#include "app/context.h"
#include "app/startup.h"
#include "picture/graphic_cache.h"
#include "picture/screen_transition.h"
#include "platform/screen.h"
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
    SetTransitionImage(ctx().screenTransition, renderer, state.TransitionImage,
                       state.TransitionTime, state.TransitionFlag != 0);
}

void EndGame() {
    ShutdownGame();
}

} // namespace

void InstallLoadedGameSceneLinks() {
    SetLoadIntoGameLinks({&ReleaseLiveScene, &ApplyLoadedScene, &EndGame});
}
