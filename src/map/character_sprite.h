#pragma once
// The sprite of one character: loads the character's chip sheet (or the base tile it shows), its
// add-on graphic and its overlay chips through the graphic cache, picks the cell from direction,
// pattern and movement, and draws it at the character's screen position with its opacity, blend,
// flash and blink, the translucent lower part on bush tiles, the map shake and the map zoom.
//
// The sprite refers to its character and does not own it; the images belong to the graphic cache.
// A failed load leaves the sprite invisible until the scene builds a new one. Drawing receives the
// renderer; without one nothing loads or draws. Main thread only.

#include "map/character.h"
#include "map/map_draw_values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

// The cells of one chip-sheet row: layout 0 walking patterns only, 1 a standing cell before them,
// 2 standing patterns before them; -1 the whole image is one cell.
int32_t ChipSheetColumns(int32_t layout, int32_t patterns, bool eightDirections);

// What selects a sprite's cell on a chip sheet of layout 0 or more.
struct SpriteCellInput {
    int32_t layout = 0;
    int32_t direction = 2;
    int32_t pattern = 0;
    bool moving = false;
    int32_t columns = 3;
    int32_t patterns = 3;
    bool eightDirections = false;
};
// The cell (1 = the first of the sheet, row by row) of the input.
int32_t ChipSheetCell(const SpriteCellInput& input);

// The brightness change of flash and blink on red, green and blue (negative darkens), or nothing
// when neither runs. Counters of any size give a result: their arithmetic wraps at 32 bits.
std::optional<std::array<int32_t, 3>> ColourEffect(const Game_Character& c);

class CharacterSprite {
public:
    // Draws the bound character at its screen position, loading its images first when needed.
    void DrawCharacterSprite(platform::Renderer* renderer, const MapDrawValues& values);
    // (Re)loads what changed of the sheet, the add-on graphic and the overlays.
    void LoadCharacterSprite(platform::Renderer* renderer);

    int32_t imageEntry = -1;
    int32_t cell = 0;
    int32_t addonCell = 0;
    int32_t addonEntry = -1;
    // The character it is bound to; it outlives the sprite (sprites are rebuilt on every map
    // change and reset).
    Game_Character* character = nullptr;
    // Values of the last draw.
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t drawPriority = 0;
    int32_t baseY = 0;
    int32_t drawnOpacity = 0;
    int32_t blend = 0;
    // The tile graphic the sheet was loaded for; -1 a chip sheet.
    int32_t loadedTile = -1;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t addonAnchorX = 0;
    int32_t addonHeight = 0;
    std::string loadedFile;
    bool loadFailed = false;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t layout = 0;
    int32_t columns = 6;
    int32_t addonColumns = 0;
    std::vector<int32_t> overlayEntries;
    std::vector<std::string> overlayFiles;
    std::vector<int32_t> overlayAnchorX;
    std::vector<int32_t> overlayAnchorY;
    std::vector<int32_t> overlayCellWidth;
    std::vector<int32_t> overlayCellHeight;

private:
    bool LoadSheet(platform::Renderer& renderer);
    void LoadAddon(platform::Renderer& renderer, bool sheetReloaded);
    void LoadOverlays(platform::Renderer& renderer);
    bool LoadOverlay(platform::Renderer& renderer, size_t index);
    void ChooseCell();
    bool Bushy() const;
};

// Loads what changed of the character's images into the scene's sprite that draws it, at once
// rather than at its next draw; nothing when no sprite draws it.
void LoadSpriteOfCharacter(const Game_Character& character, platform::Renderer* renderer);

// A sprite bound to the character (which may be null), drawn once so that it loads its images.
CharacterSprite ConstructCharacterSprite(Game_Character* character, platform::Renderer* renderer,
                                         const MapDrawValues& values);
