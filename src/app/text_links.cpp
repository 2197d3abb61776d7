#include "app/text_links.h"

#include "app/context.h"
#include "picture/window_shape.h"
#include "platform/gl/renderer.h"
#include "sound/sound_manager.h"
#include "text/font_glyphs.h"
#include "text/text_host_links.h"

namespace {

void DrawWindowFrame(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                     int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                     int32_t right, int32_t bottom, int32_t scale) {
    WindowShape frame;
    frame.kind = ShapeKind::WindowFrame;
    frame.cells = cells;
    frame.cellWidth = cellWidth;
    frame.cellHeight = cellHeight;
    ShapeRect rect;
    rect.left = left;
    rect.right = right;
    rect.top = top;
    rect.bottom = bottom;
    DrawWindowShape(renderer, frame, rect, scale);
}

} // namespace

void InstallTextLinks() {
    TextHostLinks links;
    links.playSoundEffect = &PlaySoundEffect;
    links.drawWindowFrame = &DrawWindowFrame;
    SetTextHostLinks(links);
    UseFontCacheGlyphs();
}

bool MessageOrChoiceWindowShown() {
    return ctx().appState.messages.WindowShown != 0;
}
