#include "app/text_links.h"

#include "app/context.h"
#include "picture/graphic_cache.h"
#include "picture/window_shape.h"
#include "platform/renderer.h"
#include "sound/sound_manager.h"
#include "text/font_glyphs.h"
#include "text/text_host_links.h"
#include "text/window_target.h"

namespace {

void ReadGameValues(TextGameValues& values) {
    const ActiveGameState& game = ctx().activeGameState;
    values.textSize = game.TextSize;
    values.textSpeed = game.TextSpeed;
    values.shadowOffset = game.TextShadowOffset;
    values.fontThickness = game.FontThickness;
    values.rubySize = game.RubySize;
    values.frameCounter = game.FrameCounter;
    values.messagePosition = game.MessagePosition;
    values.messageLayout = {game.MessageLayout[0], game.MessageLayout[1]};
    values.messageSpeed = game.MessageSpeed;
    values.messageOpenDelay = game.MessageOpenDelay;
    values.mouseInWindows = game.MouseInWindows;
    values.choiceCentreX = game.ChoiceCentreX;
    values.choiceTopY = game.ChoiceTopY;
    values.choiceSounds = game.ChoiceSounds;
    values.choiceStartIndex = game.ChoiceStartIndex;
    values.choiceFrameSwitch = game.ChoiceFrameSwitch;
    values.choiceStyle = game.ChoiceStyle;
    values.choiceOffsets = game.ChoiceOffsets;
}

void ClearStartIndex() {
    ctx().activeGameState.ChoiceStartIndex = 0;
}

int32_t LoadWindowGraphic(int32_t columns, int32_t rows, std::vector<int32_t>* cells, bool quiet,
                          const std::string& name) {
    platform::Renderer* renderer = WindowTarget();
    if (renderer == nullptr) {
        return -1;
    }
    return LoadGraphicDivided(*renderer, columns, rows, cells, quiet, name);
}

TextImage CachedImage(const std::string& name) {
    platform::Renderer* renderer = WindowTarget();
    GraphicCache& cache = ctx().graphicCache;
    if (renderer == nullptr || !LoadGraphic(cache, *renderer, 1, 1, 0, name)) {
        return {};
    }
    const std::vector<int32_t>& handles = GraphicHandlesOf(cache, GraphicEntryOf(cache, name));
    TextImage image;
    image.handle = handles.empty() ? 0 : handles.front();
    if (image.handle > 0) {
        renderer->GetImageSize(image.handle, image.width, image.height);
    }
    return image;
}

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
    links.readGameValues = &ReadGameValues;
    links.clearChoiceStartIndex = &ClearStartIndex;
    links.playSoundEffect = &PlaySoundEffect;
    links.loadGraphicDivided = &LoadWindowGraphic;
    links.cachedImage = &CachedImage;
    links.drawWindowFrame = &DrawWindowFrame;
    SetTextHostLinks(links);
    UseFontCacheGlyphs();
}

bool MessageOrChoiceWindowShown() {
    return ctx().messages.WindowShown != 0;
}
