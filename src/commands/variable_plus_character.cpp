// The character properties of the variable-operation-plus command.
//
// Properties 16 to 22 read the character's animation and sprite state: 16 the animation pattern,
// 17 whether it moves (1) or stands (0), 18 its chip-sheet layout, 19 the chip height in pixels
// that its sprite loaded, 20 its standing pattern, 21 the chip width and 22 the cells in one row
// of the sheet that its sprite loaded (0 before a sprite has).

#include "commands/variable_plus_values.h"
#include "data/game_data.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "map/tile_passability.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t LastCharacterProperty = 22;
constexpr int32_t NoAppliedPageVersion = 230;
constexpr int32_t NoPageFlagVersion = 321;

int32_t WrapInto(int32_t value, int32_t size) {
    // A map without size has nothing to wrap into. A cell from an event or a save may lie near
    // either end of 32 bits: the sum is taken in 64.
    return size > 0 ? static_cast<int32_t>((int64_t{value} + size) % size) : value;
}

int32_t PositiveModulo(int64_t value, int64_t size) {
    return size > 0 ? static_cast<int32_t>((value % size + size) % size)
                    : static_cast<int32_t>(value);
}

int32_t OnScreen(const Game_Character& c) {
    const GameMap& map = mapState().gameMap;
    const ShellGlobals& shell = shellState().shell;
    const int32_t tile = shell.TileSize;
    const int32_t scale = std::max(1, shell.WindowScale);
    const int32_t x = PositiveModulo(c.GetCharacterScreenX(map.LoopX), int64_t{map.Width()} * tile);
    const int32_t y =
        PositiveModulo(c.GetCharacterScreenY(map.LoopY), int64_t{map.Height()} * tile);
    const bool inX = -tile < x && x < shell.ScreenWidth / scale + tile;
    const bool inY = -tile < y && y < shell.ScreenHeight / scale + 2 * tile;
    return inX && inY ? 1 : 0;
}

// Properties 12 to 15 read a map event's pages; the player and the party have none.
int32_t PageProperty(Game_Event& event, int32_t property) {
    const int32_t version = gameData().basicSettings.DataFormatVersion();
    if (property == 12) {
        event.RefreshPage(1);
        return event.appliedPage + 1;
    }
    const bool applied = event.appliedPage >= 0 &&
                         static_cast<size_t>(event.appliedPage) < event.definition.pages.size();
    if (!applied) {
        return property == 13 && version >= NoAppliedPageVersion ? -1 : 0;
    }
    const EventPage& page = event.definition.pages[static_cast<size_t>(event.appliedPage)];
    if (property == 13) {
        return page.trigger;
    }
    const size_t index = property == 14 ? 1 : 2;
    return page.pageBytes.size() >= 3 ? page.pageBytes[index] : 0;
}

int32_t PlainProperty(const Game_Character& c, int32_t property) {
    const GameMap& map = mapState().gameMap;
    switch (property) {
    case 0:
        return WrapInto(c.cellX / 2, map.Width());
    case 1:
        return WrapInto(c.cellY / 2, map.Height());
    case 2:
        return WrapInto(c.cellX, 2 * map.Width());
    case 3:
        return WrapInto(c.cellY, 2 * map.Height());
    case 4:
        return c.heightOffset;
    case 5:
        return c.direction;
    case 6:
        return c.GetCharacterScreenX(map.LoopX);
    case 7:
        return c.GetCharacterScreenY(map.LoopY);
    case 8:
        return c.addonBytes.empty() ? -1 : c.addonBytes.front();
    case 9:
        return GetTileTag(map, c.cellX, c.cellY);
    case 10:
        return c.characterId;
    case 11:
        return OnScreen(c);
    case 16:
        return c.pattern;
    case 17:
        return c.moving;
    case 18:
        return c.chipLayout;
    case 19:
        return c.chipHeight;
    case 20:
        return c.neutralPattern;
    case 21:
        return c.chipWidth;
    case 22:
        return c.chipColumns;
    default:
        return 0;
    }
}

} // namespace

int32_t CharacterPropertyValue(const EventInterpreter& context, int32_t reference,
                               int32_t property) {
    Game_Character* character = CharacterByReference(context, reference);
    if (character == nullptr) {
        return -1;
    }
    if (property < 0 || property > LastCharacterProperty) {
        return 0;
    }
    auto* event = character->characterId >= 0 ? dynamic_cast<Game_Event*>(character) : nullptr;
    const bool pageProperty = property >= 12 && property <= 15;
    if (event == nullptr) {
        return pageProperty ? 0 : PlainProperty(*character, property);
    }
    const bool noPageFlagged = event->definition.pages.empty() &&
                               gameData().basicSettings.DataFormatVersion() >= NoPageFlagVersion;
    if (noPageFlagged && (property == 12 || property == 13 || property == 16 || property == 20)) {
        return -1;
    }
    return pageProperty ? PageProperty(*event, property) : PlainProperty(*event, property);
}
