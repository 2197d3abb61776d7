#include "commands/commands.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/autotile_shape.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "picture/screen_transition.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>

namespace {

// The registered places: map, x and y in tiles.
constexpr int32_t kPlaceListType = 7;
constexpr int32_t kRegisteredPlace = -10001;
constexpr int32_t kChipOperandFormatVersion = 230;

constexpr int32_t kRestoreAttributes = -1000000;

// Positions from variables can be anything: they wrap as the game's integers do.
int32_t Scaled(int32_t value, int32_t factor) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(factor));
}

CommandResult SetMovementAllowed(int32_t allowed) {
    runningGame().activeGameState.party.MoveDuringEvents = static_cast<uint8_t>(allowed);
    return CommandResult::Finished;
}

bool HasOptionWord(const EventCommand& command) {
    return command.arguments.size() >= 6;
}

// The player's transfer request; false while another transfer is pending.
bool RequestPlayerTransfer(EventInterpreter& context, const EventCommand& command, bool place,
                           bool currentMap) {
    MapFrameState& frame = mapState().mapFrame;
    if (frame.TransferPending != 0 || runningGame().screenTransition.TransitionActive != 0) {
        return false;
    }
    frame.TransferPending = 1;
    const std::vector<int32_t>& args = command.arguments;
    if (place) {
        const Database& system = gameData().SystemDatabase;
        const int32_t p = ResolveOperand(context, args[2]);
        frame.TransferMapId =
            ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 0));
        frame.TransferX =
            Scaled(ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 1)), 2);
        frame.TransferY =
            Scaled(ResolveOperand(context, GetDatabaseNumber(system, kPlaceListType, p, 2)), 2);
    } else {
        frame.TransferMapId = currentMap || args[4] == -1 ? mapState().gameMap.CurrentMapId
                                                          : ResolveOperand(context, args[4]);
        const int32_t m = HasOptionWord(command) && (args[5] & 1) != 0 ? 1 : 2;
        frame.TransferX = Scaled(ResolveOperand(context, args[2]), m);
        frame.TransferY = Scaled(ResolveOperand(context, args[3]), m);
    }
    // One tick, then the run loop holds the context while the transfer to another map is pending.
    context.WaitCounter = 1;
    return true;
}

// The option word's transition: 1 fades the captured screen out over the new frames, 2 first
// fades it out over an empty screen. While a message or choice window is open the transfer goes
// without a transition.
void StartTransferTransition(const EventCommand& command) {
    if (!HasOptionWord(command)) {
        return;
    }
    const int32_t kind = (command.arguments[5] >> 4) & 0xF;
    ScreenTransitionState& transition = runningGame().screenTransition;
    const bool windowBusy = runningGame().WindowBusy != 0;
    // Only a running transition, or the one begun here, ever takes the capture request: one left
    // with none would keep every frame empty and the player held until some later transition.
    if (kind == 2 && (!windowBusy || transition.TransitionActive != 0)) {
        transition.CaptureRequest = 1;
    }
    if ((kind == 1 || kind == 2) && !windowBusy && transition.TransitionActive == 0) {
        platform::Renderer* renderer = MainRenderer();
        if (renderer != nullptr) {
            CaptureTransitionScreen(transition, *renderer);
        }
        StartScreenTransition(transition, renderer);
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

// The runtime's chip number of a chip operand: the editor's number when given literally; from a
// variable, old data and texts not in UTF-8 counted 16 autotile slots fewer.
int32_t ChipOfOperand(EventInterpreter& context, int32_t operand) {
    const int32_t chip = ResolveOperand(context, operand);
    if (operand < 1000000) {
        return ConvertChipNumber(chip);
    }
    const GameBasicSettings& settings = gameData().basicSettings;
    if (chip >= 16 &&
        (settings.DataFormatVersion() < kChipOperandFormatVersion || settings.TextIsUtf8 == 0)) {
        // A variable may hold any number: the raise wraps, and the largest name no chip.
        return wrapping::Sum(chip, 16);
    }
    return chip;
}

CommandResult SetMapChips(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& args = command.arguments;
    const int32_t layer = ResolveOperand(context, args[1]);
    const int32_t x = ResolveOperand(context, args[2]);
    const int32_t y = ResolveOperand(context, args[3]);
    const int32_t w = ResolveOperand(context, args[4]);
    const int32_t h = ResolveOperand(context, args[5]);
    const int32_t chip = ChipOfOperand(context, args[6]);
    // Layers 1 to 3 exist; any other value from an event paints nothing (-1 is no layer).
    PaintMapChips(layer >= 1 && layer <= 3 ? layer - 1 : -1, x, y, w, h, chip);
    return CommandResult::Finished;
}

CommandResult SetTileAttribute(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& args = command.arguments;
    GameMap& map = mapState().gameMap;
    if (args[1] == kRestoreAttributes) {
        map.attributeTable = map.loadedAttributeTable;
    } else {
        int32_t chip = ChipOfOperand(context, args[1]);
        if (runningGame().activeGameState.view.MapZoomModeB == 1) {
            chip = wrapping::Sum(chip, 1);
        }
        if (chip >= 0 && chip < static_cast<int32_t>(map.attributeTable.size())) {
            map.attributeTable[static_cast<size_t>(chip)] = args[2];
        }
    }
    // The tile drawer takes its draw flags from the attribute table when it reloads.
    mapState().mapFrame.TilesetGraphicsReload = 1;
    return CommandResult::Finished;
}

CommandResult ChangeTileset(EventInterpreter& context, EventCommand& command) {
    if (mapState().gameMap.ChangeTileset(ResolveOperand(context, command.arguments[1]))) {
        mapState().mapFrame.TilesetGraphicsReload = 1;
        mapState().mapFrame.CharacterGraphicsChanged = 1;
    }
    return CommandResult::Finished;
}

// A distance in quarter pixels from a count of units; event values wrap, and the most negative
// value is kept off so that the map can take its magnitude.
int32_t QuarterPixels(int32_t count, int64_t unit) {
    const int32_t value = static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(count) * unit * 4)));
    return std::max(value, -INT32_MAX);
}

// The scroll target on one axis that puts the player (cell in half tiles) back in view.
int32_t ScrollBackTarget(int32_t cell, int32_t screen, int32_t offset, bool loops, int32_t tiles,
                         int32_t visibleTiles) {
    const ShellGlobals& shell = shellState().shell;
    const int64_t tile = shell.TileSize;
    const int64_t target = 2 * ((static_cast<int64_t>(cell) + 1) * tile -
                                screen / std::max(1, shell.WindowScale) - 2 * int64_t{offset});
    if (loops) {
        return static_cast<int32_t>(std::clamp<int64_t>(target, -INT32_MAX, INT32_MAX));
    }
    const int64_t upper = (static_cast<int64_t>(tiles) - visibleTiles) * tile * 4;
    if (upper < 0) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(target, 0, upper));
}

CommandResult ScrollScreen(EventInterpreter& context, EventCommand& command) {
    const int32_t flags = command.arguments[1];
    const int32_t kind = flags & 15;
    const int32_t speed = (flags >> 4) & 15;
    GameMap& map = mapState().gameMap;
    const ShellGlobals& shell = shellState().shell;
    if (kind == 0) {
        const int32_t x = ResolveOperand(context, command.arguments[2]);
        const int32_t y = ResolveOperand(context, command.arguments[3]);
        const int64_t unit = (flags & 0x200) != 0 ? 1 : shell.TileSize;
        map.StartMapScroll(QuarterPixels(x, unit), QuarterPixels(y, unit), speed);
    } else if (kind == 1) {
        const Game_Player& player = mapState().player;
        const ActiveGameState& state = runningGame().activeGameState;
        const int64_t dx = static_cast<int64_t>(ScrollBackTarget(player.cellX, shell.ScreenWidth,
                                                                 state.view.ScreenOffsetX,
                                                                 map.LoopX, map.Width(), 20)) -
                           map.CameraX;
        const int64_t dy = static_cast<int64_t>(ScrollBackTarget(player.cellY, shell.ScreenHeight,
                                                                 state.view.ScreenOffsetY,
                                                                 map.LoopY, map.Height(), 15)) -
                           map.CameraY;
        map.StartMapScroll(static_cast<int32_t>(std::clamp<int64_t>(dx, -INT32_MAX, INT32_MAX)),
                           static_cast<int32_t>(std::clamp<int64_t>(dy, -INT32_MAX, INT32_MAX)),
                           speed);
    } else if (kind == 2 || kind == 3) {
        runningGame().activeGameState.view.CameraLocked = kind == 2 ? 1 : 0;
        return CommandResult::Finished;
    } else {
        return CommandResult::Finished;
    }
    context.ScrollWait = (flags & 0x100) != 0;
    return CommandResult::Finished;
}

} // namespace

void RegisterMapCommands() {
    RegisterCommand(CommandCode::AllowMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(1); });
    RegisterCommand(CommandCode::ForbidMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(0); });
    RegisterCommand(CommandCode::TileAttributeCommand, &SetTileAttribute, 3);
    RegisterCommand(CommandCode::ChangeTilesetCommand, &ChangeTileset, 2);
    RegisterCommand(CommandCode::TransferCommand, &Transfer, 5);
    RegisterCommand(CommandCode::ScrollScreenCommand, &ScrollScreen, 4);
    RegisterCommand(CommandCode::SetMapChipsCommand, &SetMapChips, 7);
}
