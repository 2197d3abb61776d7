#pragma once
// The screen-wide effects on the drawn frame, kept in the ActiveGameState: the screen tone
// (negative components lower the draw brightness of the map scene, positive ones add a full-screen
// box), the stepping of the tone change, the flash and the filter counters, the two-stage screen
// filter over the effect screen, and the map and full captures. The drawing operations receive the
// renderer they draw with. Main thread only.

#include "game/active_game_state.h"

#include <array>
#include <cstdint>
#include <optional>

namespace platform {
class Renderer;
}

// The draw brightness that the negative tone components give, one value 0..255 per component.
using ToneBrightness = std::array<int32_t, 3>;

// Once per frame, before the drawing: moves the tone towards its target by the frame step (the
// frame with 0 frames left sets the target, then the change ends), counts the flash down by the
// frame step and the running filter's counters by one, and clears the captured-this-frame flags.
void UpdateScreenTone(ActiveGameState& state, int32_t frameStep);

// The brightness that the tone's negative components give: none when all three are above 0, else
// 255 for each positive component and 255 + the component otherwise.
std::optional<ToneBrightness> NegativeToneBrightness(const ActiveGameState& state);

// The tone on the following draws. reset: full brightness. Not additive: unless all components
// are above 0, brightness 255 for each positive component and 255 + the component otherwise, also
// written into out when given. Additive: additive blend at full brightness and, when a component
// is above 0, a full-screen box in the tone's colour (each component clamped to 0..255); the
// blend mode is left for the caller to reset.
void ApplyScreenTone(const ActiveGameState& state, platform::Renderer& renderer, bool additive,
                     bool reset, ToneBrightness* out);

// The hue, saturation and brightness step of a filter stage now, or none.
struct FilterColourStep {
    bool apply = false;
    bool absoluteHue = false;
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t brightness = 0;
};
// The Gaussian step of a filter stage now, or none.
struct FilterBlurStep {
    bool apply = false;
    int32_t width = 8;
    int32_t strength = 0;
};
FilterColourStep FilterColourNow(const ScreenFilterStage& stage, int32_t kind);
FilterBlurStep FilterBlurNow(const ScreenFilterStage& stage);

// Stage 0, before the frame is drawn: the frame goes into the effect screen while the filter is
// on, else into the back screen. Stages 1 (after the map scene and the brightening tone) and 2
// (after everything else): while the filter is on, that stage's colour and blur steps run over the
// effect screen; stage 2 then copies it onto the back screen, which becomes the visible frame.
void ApplyScreenFilter(const ActiveGameState& state, platform::Renderer& renderer, int32_t stage);

// Kind 1: the map capture, taken once after the record was made or loaded. Kind 2: the full
// capture, taken when there is none or when one was requested and none was taken in this frame.
// Each copies the current draw target as drawn so far. 1 when a capture was taken now, else 0.
int32_t CaptureScreen(ActiveGameState& state, platform::Renderer& renderer, int32_t kind);
