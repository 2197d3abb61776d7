#pragma once
// Screen tone, flash, screen filters and map captures. The tone and flash fields live in the
// ActiveGameState; nothing starts a tone change or a flash yet, and there are no screen filters.

#include <array>
#include <cstdint>

// The draw brightness that the negative tone components give, one value 0..255 per component.
using ToneBrightness = std::array<int32_t, 3>;

// Once per frame: moves the tone and counts down the flash and filter timers.
void UpdateScreenTone();
// reset: out becomes full brightness. additive: adds the positive components over the screen.
// Otherwise out receives 255 + each negative component (255 for the others) and the main screen,
// when there is one, draws with that brightness.
void ApplyScreenTone(bool additive, bool reset, ToneBrightness& out);
// Stage 0 selects the draw target; 1 and 2 apply the filters to it.
void ApplyScreenFilter(int32_t stage);
// Kind 1 copies the drawn map screen for the "<MAP_SCREENSHOT>" picture when a capture is due;
// 1 when it captured now, else 0.
int32_t CaptureScreen(int32_t kind);
