/*
 * Gathers this frame's map-drawing values from the active game state and the screen mask.
 * toneBrightness is set only when NegativeToneBrightness returns a value; otherwise it keeps its
 * default.
 */
#include "app/frame/map_draw_values.h"

#include "app/context.h"
#include "picture/screen_effects.h"

MapDrawValues CurrentMapDrawValues() {
    const Context& context = ctx();
    const ActiveGameState& state = context.activeGameState;
    MapDrawValues values;
    values.spriteValue = state.view.SpriteValue;
    values.maskExists = context.screenMask.exists != 0;
    values.effectSwitch = state.screen.EffectSwitch;
    values.mapSmoothing = state.view.MapSmoothingMode;
    if (const auto brightness = NegativeToneBrightness(state)) {
        values.toneBrightness = *brightness;
    }
    return values;
}
