#include "commands/commands.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/autotile_shape.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "picture/picture_state.h"
#include "picture/screen_transition.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

// The registered places: map, x and y in tiles.
constexpr int32_t kPlaceListType = 7;
constexpr int32_t kRegisteredPlace = -10001;
constexpr int32_t kChipOperandFormatVersion = 230;

// Positions from variables can be anything: they wrap as the game's integers do.
int32_t Scaled(int32_t value, int32_t factor) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(factor));
}

CommandResult SetMovementAllowed(int32_t allowed) {
    pictureState().activeGameState.MovementAllowed = allowed;
    mapState().characterSettings.moveDuringEvents = static_cast<uint8_t>(allowed);
    return CommandResult::Finished;
}

bool HasOptionWord(const EventCommand& command) {
    return command.arguments.size() >= 6;
}

// The player's transfer request; false while another transfer is pending.
bool RequestPlayerTransfer(EventInterpreter& context, const EventCommand& command, bool place,
                           bool currentMap) {
    AppState& app = shellState().appState;
    if (app.TransferPending != 0 || app.TransitionActive != 0) {
        return false;
    }
    app.TransferPending = 1;
    const std::vector<int32_t>& args = command.arguments;
    if (place) {
        const Database& system = gameData().SystemDatabase;
        const int32_t p = ResolveOperand(context, args[2]);
        app.TransferMapId =
            ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 0));
        app.TransferX =
            Scaled(ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 1)), 2);
        app.TransferY =
            Scaled(ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 2)), 2);
    } else {
        app.TransferMapId = currentMap || args[4] == -1 ? mapState().gameMap.CurrentMapId
                                                        : ResolveOperand(context, args[4]);
        const int32_t m = HasOptionWord(command) && (args[5] & 1) != 0 ? 1 : 2;
        app.TransferX = Scaled(ResolveOperand(context, args[2]), m);
        app.TransferY = Scaled(ResolveOperand(context, args[3]), m);
    }
    // One tick, then the run loop holds the context while the transfer to another map is pending.
    context.WaitCounter = 1;
    return true;
}

// The option word's transition: 1 fades the captured screen out over the new frames, 2 first
// fades it out over an empty screen.
void StartTransferTransition(const EventCommand& command) {
    if (!HasOptionWord(command)) {
        return;
    }
    const int32_t kind = (command.arguments[5] >> 4) & 0xF;
    AppState& app = shellState().appState;
    if (kind == 2) {
        app.CaptureRequest = 1;
    }
    if ((kind == 1 || kind == 2) && app.WindowBusy == 0 && app.TransitionActive == 0) {
        platform::Renderer* renderer = MainRenderer();
        if (renderer != nullptr) {
            CaptureTransitionScreen(app, *renderer);
        }
        StartScreenTransition(app, renderer);
    }
}

CommandResult TransferPlayer(EventInterpreter& context, EventCommand& command, bool place,
                             bool currentMap) {
    if (!RequestPlayerTransfer(context, command, place, currentMap)) {
        return CommandResult::Again;
    }
    StartTransferTransition(command);
    return CommandResult::Finished;
}

CommandResult Transfer(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& args = command.arguments;
    const int32_t c = args[1];
    if (c == kRegisteredPlace || c == -1) {
        return TransferPlayer(context, command, c == kRegisteredPlace, false);
    }
    Game_Character* character = nullptr;
    if (c == -2) {
        character = CharacterByReference(context, -1);
    } else {
        const int32_t v = ResolveOperand(context, c);
        if (v <= -1000) {
            return CommandResult::Finished;
        }
        if (v == -2) {
            return TransferPlayer(context, command, false, true);
        }
        character = CharacterByReference(context, v);
    }
    if (character == nullptr) {
        return CommandResult::Finished;
    }
    const int32_t halfTiles = HasOptionWord(command) ? args[5] & 1 : 0;
    character->PlaceCharacter(ResolveOperand(context, args[2]), ResolveOperand(context, args[3]),
                              halfTiles);
    StartTransferTransition(command);
    return CommandResult::Finished;
}

CommandResult SetMapChips(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& args = command.arguments;
    const int32_t layer = ResolveOperand(context, args[1]);
    const int32_t x = ResolveOperand(context, args[2]);
    const int32_t y = ResolveOperand(context, args[3]);
    const int32_t w = ResolveOperand(context, args[4]);
    const int32_t h = ResolveOperand(context, args[5]);
    int32_t chip = ResolveOperand(context, args[6]);
    const GameBasicSettings& settings = gameData().basicSettings;
    if (args[6] < 1000000) {
        chip = ConvertChipNumber(chip);
    } else if (chip >= 16 && (settings.DataFormatVersion() < kChipOperandFormatVersion ||
                              settings.TextIsUtf8 == 0)) {
        chip += 16;
    }
    PaintMapChips(layer - 1, x, y, w, h, chip);
    return CommandResult::Finished;
}

} // namespace

void RegisterMapCommands() {
    RegisterCommand(CommandCode::AllowMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(1); });
    RegisterCommand(CommandCode::ForbidMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(0); });
    // Changing tile attributes and switching the tileset are not built yet.
    RegisterCommand(CommandCode::TileAttributeCommand,
                    [](EventInterpreter&, EventCommand&) { return CommandResult::Finished; });
    RegisterCommand(CommandCode::ChangeTilesetCommand,
                    [](EventInterpreter&, EventCommand&) { return CommandResult::Finished; });
    RegisterCommand(CommandCode::TransferCommand, &Transfer, 5);
    RegisterCommand(CommandCode::SetMapChipsCommand, &SetMapChips, 7);
}
