#include "picture/screen_effects.h"

#include "picture/picture_state.h"
#include "platform/screen.h"
#include "shell/main_window.h"

void UpdateScreenTone() {}

void ApplyScreenTone(bool additive, bool reset, ToneBrightness& out) {
    if (reset) {
        out = {255, 255, 255};
        return;
    }
    if (additive) {
        // Brightening needs an additive blend, which the game screen does not offer yet.
        return;
    }
    const auto& tone = pictureState().activeGameState.ToneNow;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = tone[i] < 0 ? 255 + tone[i] : 255;
    }
    if (platform::GameScreen* screen = MainScreen(); screen != nullptr) {
        screen->SetDrawBrightness(out[0], out[1], out[2]);
    }
}

void ApplyScreenFilter(int32_t /*stage*/) {}

int32_t CaptureScreen(int32_t /*kind*/) {
    return 0;
}
