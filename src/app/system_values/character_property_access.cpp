#include "app/system_values/character_property_access.h"

#include "app/context.h"
#include "map/character.h"
#include "map/interpreter_links.h"

#include <algorithm>

namespace {

enum CharacterProperty : int32_t {
    TileX = 0,
    TileY = 1,
    HalfTileX = 2,
    HalfTileY = 3,
    Height = 4,
    ShadowNumber = 5,
    Facing = 6,
    PixelOffsetX = 7,
    PixelOffsetY = 8,
};

bool IsMapEvent(int32_t reference) {
    return reference >= 0;
}

// Values from events wrap as the game's integers do.
int32_t WrappingDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrappingDouble(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * 2u);
}

// The direction a write stores: 1..9, where the chips cannot show a diagonal the player and the
// party face up or down by its vertical part and map events face down; 5 is no direction.
int16_t WrittenDirection(int32_t value, bool mapEvent, bool eightDirectionChips) {
    const int32_t d = std::clamp(value, 1, 9);
    if (d % 2 == 0) {
        return static_cast<int16_t>(d);
    }
    if (eightDirectionChips || mapEvent) {
        return static_cast<int16_t>(eightDirectionChips && d != 5 ? d : 2);
    }
    return static_cast<int16_t>(d == 7 || d == 9 ? 8 : 2);
}

// The shadow number of the player and the party also lives in the running game's state, from
// which the party update takes it every frame.
void RecordShadowNumber(int32_t reference, int32_t value) {
    ActiveGameState& state = ctx().activeGameState;
    if (reference == -2) {
        state.party.PlayerAddOnGraphic = static_cast<int16_t>(value);
    } else if (reference >= -7 && reference <= -3) {
        state.party.MemberAddOnGraphics[static_cast<size_t>(-3 - reference)] = value;
    }
}

} // namespace

bool ReadCharacterNumber(int32_t reference, int32_t property, int32_t& value) {
    const Game_Character* c = CharacterByNumber(reference);
    if (c == nullptr) {
        return false;
    }
    switch (property) {
    case TileX:
        value = c->cellX / 2;
        break;
    case TileY:
        value = c->cellY / 2;
        break;
    case HalfTileX:
        value = c->cellX;
        break;
    case HalfTileY:
        value = c->cellY;
        break;
    case Height:
        value = c->heightOffset;
        break;
    case ShadowNumber:
        value = c->addonBytes.empty() ? 0 : c->addonBytes.front();
        break;
    case Facing:
        value = c->direction;
        break;
    case PixelOffsetX:
        value = c->offsetX;
        break;
    case PixelOffsetY:
        value = c->offsetY;
        break;
    default:
        value = 0;
        break;
    }
    return true;
}

bool WriteCharacterNumber(int32_t reference, int32_t property, int32_t value) {
    Game_Character* c = CharacterByNumber(reference);
    if (c == nullptr) {
        return false;
    }
    // A map event applies its page's appearance first, so that the write is not undone by it.
    if (IsMapEvent(reference) && (property == ShadowNumber || property == Facing)) {
        c->RefreshPage(1);
    }
    switch (property) {
    case TileX:
        c->cellX = WrappingDouble(value);
        break;
    case TileY:
        c->cellY = WrappingDouble(value);
        break;
    case HalfTileX:
        c->cellX = value;
        break;
    case HalfTileY:
        c->cellY = value;
        break;
    case Height:
        c->heightOffset = value;
        break;
    case ShadowNumber:
        if (c->addonBytes.empty()) {
            c->addonBytes.push_back(0);
        }
        c->addonBytes.front() = static_cast<uint8_t>(value);
        RecordShadowNumber(reference, value);
        break;
    case Facing:
        c->direction = WrittenDirection(value, IsMapEvent(reference), c->eightDirectionChips != 0);
        break;
    case PixelOffsetX:
        c->SlideCharacter(WrappingDifference(value, c->offsetX), 0);
        break;
    case PixelOffsetY:
        c->SlideCharacter(0, WrappingDifference(value, c->offsetY));
        break;
    default:
        break;
    }
    NoteCellChanged(*c);
    return true;
}

bool ReadCharacterGraphic(int32_t reference, std::string& file) {
    const Game_Character* c = CharacterByNumber(reference);
    if (c == nullptr) {
        return false;
    }
    file = c->graphicFile;
    return true;
}

bool WriteCharacterGraphic(int32_t reference, const std::string& file) {
    Game_Character* c = CharacterByNumber(reference);
    if (c == nullptr) {
        return false;
    }
    if (IsMapEvent(reference)) {
        c->RefreshPage(1);
    }
    c->SetCharacterGraphic(file);
    return true;
}
