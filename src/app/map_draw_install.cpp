/*
 * Connects map drawing to the running game by handing SetMapDrawLinks six functions. Three of them
 * load into the shared graphic cache, look entries up in it and list their handles. The other
 * three gather the current draw values, panorama settings and fog settings from the active game
 * state. The settings come back as pointers into the live state, so they reflect later changes.
 */
#include "app/map_draw_install.h"

#include "app/context.h"
#include "map/map_draw_links.h"
#include "game/graphic_cache.h"
#include "picture/screen_effects.h"

namespace {

bool LoadIntoCache(platform::Renderer& renderer, int32_t columns, int32_t rows, int32_t mode,
                   const std::string& name) {
    return LoadGraphic(ctx().graphicCache, renderer, columns, rows, mode, name);
}

int32_t EntryInCache(const std::string& name) {
    return GraphicEntryOf(ctx().graphicCache, name);
}

const std::vector<int32_t>* HandlesInCache(int32_t entry) {
    return &GraphicHandlesOf(ctx().graphicCache, entry);
}

MapDrawValues RunningDrawValues() {
    const Context& context = ctx();
    const ActiveGameState& state = context.activeGameState;
    MapDrawValues values;
    values.spriteValue = state.SpriteValue;
    values.maskExists = context.screenMask.exists != 0;
    values.effectSwitch = state.EffectSwitch;
    values.mapSmoothing = state.MapSmoothingMode;
    // Tone brightness is set only when NegativeToneBrightness yields a value; otherwise the
    // default in MapDrawValues stays.
    if (const auto brightness = NegativeToneBrightness(state)) {
        values.toneBrightness = *brightness;
    }
    return values;
}

ParallaxSettings RunningPanorama() {
    ActiveGameState& state = ctx().activeGameState;
    // The panorama has no blend or opacity, so those two pointers are null.
    return {&state.PanoramaNumber,
            &state.PanoramaSpeed[0],
            &state.PanoramaSpeed[1],
            &state.PanoramaParallax,
            &state.PanoramaFile,
            nullptr,
            nullptr};
}

ParallaxSettings RunningFog() {
    ActiveGameState& state = ctx().activeGameState;
    return {&state.FogNumber, &state.FogSpeed[0], &state.FogSpeed[1], &state.FogParallax,
            &state.FogFile,   &state.FogBlend,    &state.FogOpacity};
}

} // namespace

void InstallMapDrawLinks() {
    SetMapDrawLinks({&LoadIntoCache, &EntryInCache, &HandlesInCache, &RunningDrawValues,
                     &RunningPanorama, &RunningFog});
}
