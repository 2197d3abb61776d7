// The party command: the graphics of the six party slots (the player and the five members), the
// gathering and the way the members follow.
#include "catalog/catalog.h"
#include "commands/commands.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "shell/error_reporter.h"
#include "variables/compiled_text.h"

#include <array>
#include <string>

namespace {

// Slot 1 is the player and slots 2 to 6 are partyMembers[0..4]; every graphic array below is
// indexed by slot minus one.
constexpr size_t kSlots = 6;

int32_t PartyArg(const EventCommand& command, size_t index) {
    return index < command.arguments.size() ? command.arguments[index] : 0;
}

// Slot 1 is the player, slots 2 to 6 the party members.
Game_Character& Slot(size_t slot) {
    Game_Player& player = mapState().player;
    // Callers pass only 1..6: they either loop over 1..kSlots or check the number with SlotInRange
    // first.
    return slot == 1 ? static_cast<Game_Character&>(player) : player.partyMembers[slot - 2];
}

std::array<std::string, kSlots> SlotGraphics() {
    std::array<std::string, kSlots> graphics;
    for (size_t slot = 1; slot <= kSlots; ++slot) {
        graphics[slot - 1] = Slot(slot).graphicFile;
    }
    return graphics;
}

// An all-empty array, as sub-kind 1 passes, clears all six slots, the player included.
void SetSlotGraphics(const std::array<std::string, kSlots>& graphics) {
    for (size_t slot = 1; slot <= kSlots; ++slot) {
        Slot(slot).SetCharacterGraphic(graphics[slot - 1]);
    }
}

// When bit 0x100 of argument 1 is clear, the name is text 0, or empty when there is no text; when
// it is set, the name is the string operand in argument 3.
std::string NameOf(EventInterpreter& context, const EventCommand& command) {
    if ((PartyArg(command, 1) & 0x100) == 0) {
        return CompiledTextToPath(command.texts.empty() ? std::string() : command.texts[0], '\\');
    }
    std::string name = ResolveStringOperand(context, PartyArg(command, 3));
    if (name == "<<ERROR>>") {
        // A number variable may hold the identifier of the string variable.
        name = ResolveStringOperand(context, ResolveOperand(context, PartyArg(command, 3)));
    }
    return CompiledTextToPath(name, '\\');
}

// Slot numbers outside 1..6 are reported; false then.
bool SlotInRange(int32_t m) {
    if (m < 1) {
        ReportError(true, GetCatalogText(u"キャラ操作エラー：「0」人目以下の値が指定されました"),
                    GetCatalogText(u"この指定は「1」人目以上でなければなりません"),
                    FormatEventLocation());
        return false;
    }
    if (m > 6) {
        ReportError(true, GetCatalogText(u"キャラ操作エラー：「7」人目以上の値が指定されました"),
                    GetCatalogText(u"この指定は「6」人目以下でなければなりません"),
                    FormatEventLocation());
        return false;
    }
    return true;
}

// Packs non-empty graphics toward slot 1 in their old order, so A,'',B,'','',C becomes
// A,B,C,'','',''. When every slot is empty, nothing is written.
void CloseGaps() {
    std::array<std::string, kSlots> packed;
    size_t next = 0;
    for (const std::string& graphic : SlotGraphics()) {
        if (!graphic.empty()) {
            packed[next++] = graphic;
        }
    }
    if (next > 0) {
        SetSlotGraphics(packed);
    }
}

void SetPartyOpacity(int16_t opacity) {
    for (size_t slot = 1; slot <= kSlots; ++slot) {
        Slot(slot).opacity = opacity;
    }
}

// Sub-kinds: 0 packs, 1 clears, 2 gathers, 3/4 turn followersCopyLast on/off, 5/6 set opacity
// 0/255, 7 remembers the graphics, 8 restores them, 9/10 turn FollowersActive on/off; any other
// value does nothing.
void PartyAction(int32_t subKind) {
    Game_Player& player = mapState().player;
    std::vector<std::string>& remembered = runningGame().activeGameState.party.PartyTexts;
    switch (subKind) {
    case 0:
        CloseGaps();
        break;
    case 1:
        SetSlotGraphics({});
        break;
    case 2:
        player.GatherParty();
        break;
    case 3:
    case 4:
        player.followersCopyLast = subKind == 3 ? 1 : 0;
        player.lastFollowDirection = 0;
        break;
    case 5:
    case 6:
        SetPartyOpacity(subKind == 5 ? 0 : 255);
        break;
    case 7: {
        const std::array<std::string, kSlots> graphics = SlotGraphics();
        remembered.assign(graphics.begin(), graphics.end());
        break;
    }
    case 8: {
        std::array<std::string, kSlots> graphics;
        // Entries missing from the remembered list, as before any sub-kind 7, leave their slots
        // empty on restore.
        for (size_t i = 0; i < kSlots && i < remembered.size(); ++i) {
            graphics[i] = remembered[i];
        }
        SetSlotGraphics(graphics);
        break;
    }
    case 9:
    case 10:
        runningGame().activeGameState.party.FollowersActive = subKind == 9 ? 1 : 0;
        break;
    default:
        break;
    }
}

// The shadow number is the first byte of a character's add-on list; every party command hands
// the player's recorded number (its low byte) to the five members.
void CopyPlayerShadowToMembers() {
    // Only the low byte is kept: 0x1234 gives 0x34.
    const auto shadow =
        static_cast<uint8_t>(runningGame().activeGameState.party.PlayerAddOnGraphic & 0xFF);
    for (Game_Character& member : mapState().player.partyMembers) {
        // An empty list gets the byte appended; otherwise only byte 0 is replaced and later bytes
        // stay.
        if (member.addonBytes.empty()) {
            member.addonBytes.push_back(shadow);
        } else {
            member.addonBytes[0] = shadow;
        }
    }
}

// Kind is bits 0..3 of argument 1: 0 empties slot m, 1 inserts at m and pushes later slots down, 2
// replaces m, 3 empties the slots that hold the name, 4 runs PartyAction on bits 4..7, and 5 or
// more does nothing.
CommandResult PartyCommand(EventInterpreter& context, EventCommand& command) {
    // This runs before the kind check, so every party command copies the shadow, including kinds
    // that do nothing else.
    CopyPlayerShadowToMembers();
    const int32_t flags = PartyArg(command, 1);
    const int32_t kind = flags & 15;
    if (kind >= 5) {
        return CommandResult::Finished;
    }
    if (kind == 4) {
        PartyAction((flags >> 4) & 15);
        return CommandResult::Finished;
    }
    size_t m = 0;
    if (kind <= 2) {
        // Only kinds 0 to 2 use a slot; an out-of-range slot ends the command with no change.
        const int32_t slot = ResolveOperand(context, PartyArg(command, 2));
        if (!SlotInRange(slot)) {
            return CommandResult::Finished;
        }
        m = static_cast<size_t>(slot);
    }
    if (kind == 0) {
        Slot(m).SetCharacterGraphic("");
        return CommandResult::Finished;
    }
    const std::string name = NameOf(context, command);
    if (kind == 1) {
        // Copies run from slot 6 downward, so each slot is read before it is overwritten, and slot
        // 6's old graphic is dropped. With m = 2: 6←5, 5←4, 4←3, 3←2, then slot 2 takes the name.
        for (size_t slot = kSlots; slot > m; --slot) {
            Slot(slot).SetCharacterGraphic(Slot(slot - 1).graphicFile);
        }
        Slot(m).SetCharacterGraphic(name);
    } else if (kind == 2) {
        Slot(m).SetCharacterGraphic(name);
    } else {
        // Matching slots, the player's too, are emptied in place without packing.
        for (size_t slot = 1; slot <= kSlots; ++slot) {
            if (Slot(slot).graphicFile == name) {
                Slot(slot).SetCharacterGraphic("");
            }
        }
    }
    return CommandResult::Finished;
}

} // namespace

void RegisterPartyCommand() {
    RegisterCommand(CommandCode::PartyCommand, &PartyCommand);
}
