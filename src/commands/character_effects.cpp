#include "commands/character_effects.h"

#include "interpreter/operands.h"
#include "map/character_sprite.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "shell/main_window.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>

namespace {

int32_t Arg(const EventCommand& command, size_t index) {
    return index < command.arguments.size() ? command.arguments[index] : 0;
}

int32_t Operand(EventInterpreter& context, const EventCommand& command, size_t index) {
    return ResolveOperand(context, Arg(command, index));
}

// Arguments 5, 6, 7 as a colour: each clamped to -100..100, packed with 100 as neutral.
int32_t PackedColour(EventInterpreter& context, const EventCommand& command) {
    int32_t packed = 0;
    for (size_t index = 5; index <= 7; ++index) {
        packed = packed * 256 + std::clamp(Operand(context, command, index), -100, 100) + 100;
    }
    return packed;
}

void StartOpacityShift(Game_Character& c, int32_t target, int32_t frames) {
    // The shift shown now becomes the start, so a new shift goes on from where the old one stands.
    c.opacityShiftStart = OpacityShiftNow(c);
    c.opacityShiftTarget = target;
    c.opacityShiftTotal = frames;
    c.opacityShiftLeft = frames;
}

void SetGraphic(EventInterpreter& context, const EventCommand& command, Game_Character& c,
                bool overlay) {
    // A map event (the running one included) first shows the page that holds now.
    if (c.characterId >= 0) {
        c.RefreshPage(1);
    }
    const std::string name =
        CompileForContext(context, command.texts.empty() ? std::string() : command.texts[0]);
    if (overlay) {
        c.SetOverlayGraphic(name, Operand(context, command, 5));
    } else {
        c.SetCharacterGraphic(name);
    }
    // The sprite loads the new images now, so what the event reads next (the chip size) is theirs.
    LoadSpriteOfCharacter(c, MainRenderer());
}

} // namespace

void ApplyCharacterEffect(EventInterpreter& context, const EventCommand& command, int32_t type) {
    Game_Character* character = GetCharacterByRef(context, Arg(command, 3));
    if (character == nullptr) {
        return;
    }
    Game_Character& c = *character;
    // Only the timed types read their frames: resolving them for the others would draw a random
    // number that the game never asked for.
    const bool timed = type >= 0 && type <= 4;
    const int32_t frames = timed ? Operand(context, command, 2) : 0;
    switch (type) {
    case 0:
        c.flashColour = PackedColour(context, command);
        c.flashDuration = frames;
        c.flashLeft = frames;
        break;
    case 1: {
        const int32_t period = std::max(frames, 1);
        c.shakeAmplitudeX = Operand(context, command, 5);
        c.shakeAmplitudeY = Operand(context, command, 6);
        c.shakeCount = Operand(context, command, 7);
        c.shakeHalfPeriod = period;
        c.shakePhase = wrapping::Product(2, period);
        break;
    }
    case 2:
    case 3:
        c.blinkColour = PackedColour(context, command);
        c.blinkPeriod = frames;
        c.blinkCounter = 0;
        c.blinkMode = type - 2;
        break;
    case 4:
        StartOpacityShift(c, Operand(context, command, 5), frames);
        break;
    case 5:
        c.fixedFrame = Operand(context, command, 5);
        break;
    case 6:
        c.heightOffset = Operand(context, command, 5);
        break;
    case 7:
        c.SlideCharacter(Operand(context, command, 5), Operand(context, command, 6));
        break;
    case 8:
        // Raw on purpose: a variable's identifier here means "on".
        c.animateInPlace = std::clamp(Arg(command, 5), 0, 1);
        break;
    case 50:
    case 51:
        SetGraphic(context, command, c, type == 51);
        break;
    default:
        break;
    }
}

void SetCharacterMaskRange(const EventInterpreter& context, int32_t first, int32_t last, bool on) {
    const uint8_t flag = on ? 1 : 0;
    MapState& state = mapState();
    for (int32_t reference = std::max(first, -7); reference <= std::min(last, -1); ++reference) {
        if (Game_Character* c = CharacterByReference(context, reference)) {
            c->maskMode = flag;
        }
    }
    const std::vector<MapEventData>& definitions = state.gameMap.data.events;
    for (size_t i = 0; i < definitions.size() && i < state.gameMap.events.size(); ++i) {
        if (definitions[i].id >= first && definitions[i].id <= last) {
            state.gameMap.events[i].maskMode = flag;
        }
    }
}
