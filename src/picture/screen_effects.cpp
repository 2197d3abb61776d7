/*
 * Advances and applies the screen-wide effects held in state.screen. UpdateScreenTone runs once
 * per frame and steps the tone, the flash and the filter counters. The drawing calls then read
 * that state: ApplyScreenTone sets the draw brightness or adds a box, and ApplyScreenFilter sends
 * drawing into EffectScreen at stage 0, filters it at stages 1 and 2, and copies it back at stage
 * 2. The values in between come from Between, driven by a frames-left counter that runs down to
 * the end value. CaptureScreen copies the draw target through a reusable CPU image.
 */
#include "picture/screen_effects.h"

#include "platform/gl/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

// Blur strength is the blur value × 100, so an interpolated strength is capped at the equivalent
// of a blur of 16.
constexpr int32_t kBlurCap = 1600;
// An interpolated strength above this uses a filter width of 16, else 8; this matches the endBlur
// ≤ 8 test for a settled blur.
constexpr int32_t kWideBlurFrom = 800;

// end + (start − end) × left ÷ total, truncating; in 64 bits so that values from a save cannot
// overflow, and a total of 0 counts as 1.
int32_t Between(int32_t end, int32_t start, int32_t left, int32_t total) {
    const int64_t divisor = total == 0 ? 1 : total;
    // left == total gives start and left 0 gives end; e.g. end 0, start 100, left 3, total 4 → 0 +
    // 100 × 3 ÷ 4 = 75.
    return static_cast<int32_t>(end + (int64_t{start} - end) * left / divisor);
}

// Whole turns of 360 added or taken until the hue lies in low..high.
int32_t HueWithin(int32_t hue, int32_t low, int32_t high) {
    int64_t value = hue;
    if (value > high) {
        // Removes just enough turns: hue 400 in -180..180 → (400 − 180 + 359) ÷ 360 = 1 turn → 40.
        value -= 360 * ((value - high + 359) / 360);
    } else if (value < low) {
        // Hue -500 with low -180 → (−180 + 500 + 359) ÷ 360 = 1 turn → -140. Both bounds are
        // inclusive, so 360 stays 360 for kind 1.
        value += 360 * ((low - value + 359) / 360);
    }
    return static_cast<int32_t>(value);
}

// Relative hues (kind 0) into -180..180, absolute ones (kind 1) into 0..360.
int32_t NormalisedHue(int32_t hue, int32_t kind) {
    if (kind == 0) {
        return HueWithin(hue, -180, 180);
    }
    if (kind == 1) {
        return HueWithin(hue, 0, 360);
    }
    // Any other kind passes the hue through unchanged.
    return hue;
}

void CountDownEffect(int32_t& frames) {
    // Floors at 0, so a finished counter stays at 0 and does not wrap negative.
    frames = std::max(0, frames - 1);
}

// index is the filter stage minus 1. The colour step runs before the blur, both in place on
// EffectScreen, with the kind taken from FilterKinds at the same index.
void ApplyFilterStage(const ActiveGameState& state, platform::Renderer& renderer, int32_t index) {
    const ScreenFilterStage& stage = state.screen.FilterStages[static_cast<size_t>(index)];
    const int32_t kind = state.screen.FilterKinds[static_cast<size_t>(index)];
    if (const FilterColourStep colour = FilterColourNow(stage, kind); colour.apply) {
        renderer.ApplyImageFilter(state.screen.EffectScreen,
                                  platform::HsbFilter{colour.absoluteHue, colour.hue,
                                                      colour.saturation, colour.brightness});
    }
    if (const FilterBlurStep blur = FilterBlurNow(stage); blur.apply) {
        renderer.ApplyImageFilter(state.screen.EffectScreen,
                                  platform::GaussianFilter{blur.width, blur.strength});
    }
}

// Makes the capture's CPU image on first use, copies the current target into it and makes an
// image of it; a failure leaves -1, so that the next call tries again.
int32_t TakeCapture(platform::Renderer& renderer, int32_t& cpuImage) {
    const ShellGlobals& shell = shellState().shell;
    // The CPU image is reused across captures and is only created while the slot holds -1.
    if (cpuImage == -1) {
        cpuImage = renderer.CreateCpuImage(shell.ScreenWidth, shell.ScreenHeight);
    }
    renderer.CopyDrawTargetToCpuImage(0, 0, shell.ScreenWidth, shell.ScreenHeight, cpuImage);
    // Each call makes a new image handle; the caller decides whether an older one must be deleted.
    return renderer.CreateImageFromCpuImage(cpuImage);
}

} // namespace

void UpdateScreenTone(ActiveGameState& state, int32_t frameStep) {
    // A ToneTimeLeft of -1 means no tone change is running.
    if (state.screen.ToneTimeLeft >= 0) {
        for (size_t i = 0; i < state.screen.ToneNow.size(); ++i) {
            // Example: target 0, start -100, 10 left of 20 → 0 + (−100 − 0) × 10 ÷ 20 = -50.
            state.screen.ToneNow[i] =
                static_cast<int16_t>(Between(state.screen.ToneTarget[i], state.screen.ToneStart[i],
                                             state.screen.ToneTimeLeft, state.screen.ToneDuration));
        }
        // A step that overshoots clamps to 0 rather than skipping the end. With 3 left and a step
        // of 5, the next value is 0, the following frame writes the exact target, and only then
        // does the change become -1.
        state.screen.ToneTimeLeft =
            state.screen.ToneTimeLeft == 0
                ? int16_t{-1}
                : static_cast<int16_t>(std::max(0, state.screen.ToneTimeLeft - frameStep));
    }
    if (state.screen.FlashTimeLeft > 0) {
        // Only counted while positive, so the flash can end below 0 by up to one frame step.
        state.screen.FlashTimeLeft = static_cast<int16_t>(state.screen.FlashTimeLeft - frameStep);
    }
    // The counters run only while FilterOn is exactly 1, the same condition stages 1 and 2 of
    // ApplyScreenFilter use.
    if (state.screen.FilterOn == 1) {
        for (ScreenFilterStage& stage : state.screen.FilterStages) {
            CountDownEffect(stage.colourFramesLeft);
            CountDownEffect(stage.blurFramesLeft);
        }
    }
    // Cleared each frame so that a requested full capture can be taken again in the next frame.
    state.screen.FullCapturedThisFrame = 0;
    state.screen.MapCapturedThisFrame = 0;
}

std::optional<ToneBrightness> NegativeToneBrightness(const ActiveGameState& state) {
    const auto& tone = state.screen.ToneNow;
    // Only when all three components are positive is there nothing to darken.
    if (tone[0] > 0 && tone[1] > 0 && tone[2] > 0) {
        return std::nullopt;
    }
    ToneBrightness brightness{};
    for (size_t i = 0; i < tone.size(); ++i) {
        // Example: tone (-60, 40, 0) → (195, 255, 255). A zero component also gives 255.
        brightness[i] = tone[i] > 0 ? 255 : 255 + tone[i];
    }
    return brightness;
}

void ApplyScreenTone(const ActiveGameState& state, platform::Renderer& renderer, bool additive,
                     bool reset, ToneBrightness* out) {
    // reset wins over additive and never touches out.
    if (reset) {
        renderer.SetDrawBrightness(255, 255, 255);
        return;
    }
    if (!additive) {
        // With no brightness, both the current draw brightness and out are left as they were.
        if (const auto brightness = NegativeToneBrightness(state)) {
            renderer.SetDrawBrightness((*brightness)[0], (*brightness)[1], (*brightness)[2]);
            if (out != nullptr) {
                *out = *brightness;
            }
        }
        return;
    }
    // The Add blend stays set on return.
    renderer.SetBlendMode(platform::BlendMode::Add, 255);
    renderer.SetDrawBrightness(255, 255, 255);
    const auto& tone = state.screen.ToneNow;
    if (tone[0] > 0 || tone[1] > 0 || tone[2] > 0) {
        const ShellGlobals& shell = shellState().shell;
        renderer.DrawShapeBox(0, 0, shell.ScreenWidth, shell.ScreenHeight,
                              platform::MakeScreenColor(tone[0], tone[1], tone[2]), true);
    }
}

FilterColourStep FilterColourNow(const ScreenFilterStage& stage, int32_t kind) {
    const int32_t left = stage.colourFramesLeft;
    const int32_t total = stage.colourFramesTotal;
    FilterColourStep step;
    // left differs from total once the counter has started running down, so the value is
    // interpolated. Example: start hue 0, end 90, 1 of 3 left → 90 + (0 − 90) × 1 ÷ 3 = 60.
    if (left != total) {
        const int32_t divisor = std::max(total, 1);
        step.hue = Between(stage.endHue, stage.startHue, left, divisor);
        step.saturation = Between(stage.endSaturation, stage.startSaturation, left, divisor);
        step.brightness = Between(stage.endBrightness, stage.startBrightness, left, divisor);
    } else {
        const bool anyEnd =
            stage.endHue != 0 || stage.endSaturation != 0 || stage.endBrightness != 0;
        // Counter not moved yet (left == total): the end values apply at once for kind 1. For
        // other kinds they apply only when both counters are 0 and some end value is nonzero;
        // otherwise there is no colour step.
        if (kind != 1 && !(left <= 0 && anyEnd)) {
            return step;
        }
        step.hue = stage.endHue;
        step.saturation = stage.endSaturation;
        step.brightness = stage.endBrightness;
    }
    step.apply = true;
    step.absoluteHue = kind == 1;
    // Only the hue is normalised, and only for kinds 0 and 1.
    step.hue = NormalisedHue(step.hue, kind);
    return step;
}

FilterBlurStep FilterBlurNow(const ScreenFilterStage& stage) {
    const int32_t left = stage.blurFramesLeft;
    const int32_t total = stage.blurFramesTotal;
    FilterBlurStep step;
    if (left != total) {
        const int64_t moved =
            (int64_t{stage.startBlur} - stage.endBlur) * left * 100 / std::max(total, 1);
        step.strength =
            static_cast<int32_t>(std::min<int64_t>(int64_t{stage.endBlur} * 100 + moved, kBlurCap));
        step.width = step.strength <= kWideBlurFrom ? 8 : 16;
    } else {
        // A settled blur applies only with no frames left and a nonzero end; its strength is not
        // capped by kBlurCap.
        if (left > 0 || stage.endBlur == 0) {
            return step;
        }
        step.strength = static_cast<int32_t>(int64_t{stage.endBlur} * 100);
        step.width = stage.endBlur <= 8 ? 8 : 16;
    }
    step.apply = true;
    return step;
}

void ApplyScreenFilter(const ActiveGameState& state, platform::Renderer& renderer, int32_t stage) {
    if (stage == 0) {
        // Stage 0 redirects for any nonzero FilterOn, while the filter stages below require
        // exactly 1.
        renderer.SetDrawTarget(state.screen.FilterOn != 0 ? state.screen.EffectScreen
                                                          : platform::BackScreen);
        return;
    }
    if ((stage != 1 && stage != 2) || state.screen.FilterOn != 1) {
        return;
    }
    ApplyFilterStage(state, renderer, stage - 1);
    if (stage == 2) {
        renderer.SetDrawTarget(platform::BackScreen);
        // The filtered frame replaces what the back screen holds, whatever blend the frame left.
        renderer.SetBlendMode(platform::BlendMode::None, 255);
        renderer.DrawImage(0, 0, state.screen.EffectScreen, false);
    }
}

int32_t CaptureScreen(ActiveGameState& state, platform::Renderer& renderer, int32_t kind) {
    if (kind == 1) {
        // The map capture is taken once and kept until the slot is set back to -1 elsewhere.
        if (state.screen.MapCapture != -1) {
            return 0;
        }
        state.screen.MapCapture = TakeCapture(renderer, state.screen.MapCaptureImage);
        state.screen.MapCapturedThisFrame = 1;
        return 1;
    }
    if (kind == 2) {
        // Due when there is no full capture yet, or when one was requested and none was taken
        // since UpdateScreenTone last cleared the flag.
        const bool due =
            state.screen.FullCapture == -1 ||
            (state.screen.FullCaptureRequested == 1 && state.screen.FullCapturedThisFrame == 0);
        if (!due) {
            return 0;
        }
        if (state.screen.FullCapture != -1) {
            // The previous full capture image is deleted before its handle is replaced.
            renderer.DeleteHandle(state.screen.FullCapture);
        }
        state.screen.FullCapture = TakeCapture(renderer, state.screen.FullCaptureImage);
        state.screen.FullCapturedThisFrame = 1;
        state.screen.FullCaptureRequested = 0;
        return 1;
    }
    return 0;
}
