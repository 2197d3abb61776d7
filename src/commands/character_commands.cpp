#include "catalog/catalog.h"
#include "commands/commands.h"
#include "commands/upcalls.h"
#include "data/game_data.h"
#include "interpreter/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/operands.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t kRouteWaitOption = 4;
constexpr int32_t kResolvedRouteFormatVersion = 230;

void StartErase(Game_Event& event, int32_t frames) {
    event.eraseLeft = frames;
    event.eraseTotal = frames;
    event.eraseStartOpacity = event.opacity;
    if (frames == 0) {
        event.opacity = 0;
    }
}

int32_t EraseFrames(EventInterpreter& context, const EventCommand& command) {
    return std::max(0, ResolveOperand(context, command.arguments[2]));
}

CommandResult EraseEvent(EventInterpreter& context, EventCommand& command) {
    GameMap& map = mapState().gameMap;
    const int32_t raw = command.arguments[1];
    if (raw >= 0) {
        Game_Event* event = map.FindEvent(ResolveOperand(context, raw));
        if (event != nullptr) {
            StartErase(*event, EraseFrames(context, command));
        }
        // The next command runs in the next frame.
        ++context.Line;
        return CommandResult::Again;
    }
    if (context.MapEventId == -1) {
        if (context.CommonEventId != -1) {
            ReportError(true,
                        GetCatalogText(u"【エラー】イベントの一時消去：コモンイベントを一時消去す"
                                       u"ることはできません。"),
                        FormatEventLocation(), "");
        }
        // Going on with the next command keeps the report from repeating every frame.
        return CommandResult::Next;
    }
    if (context.MapId != map.CurrentMapId) {
        EndEvent(context);
        return CommandResult::Again;
    }
    Game_Event* event = map.FindEvent(context.MapEventId);
    if (event != nullptr) {
        StartErase(*event, EraseFrames(context, command));
    }
    EndEvent(context);
    // The main context takes its next event now; that event's first command runs next frame.
    if (context.IsMain && context.Depth == 0) {
        StartNextEvent(context);
    }
    return CommandResult::Again;
}

// The process ends inside the command, so that nothing after it in this frame runs: no later
// event saves, writes a file or starts a transfer after the end of the game.
CommandResult EndGame(EventInterpreter& context, EventCommand&) {
    shellState().appState.GameState = -1;
    EndEvent(context);
    EndGameFromEvent();
    return CommandResult::Finished;
}

CommandResult SetMoveRoute(EventInterpreter& context, EventCommand& command) {
    // The wait keeps the raw reference: the run loop resolves it again each frame.
    const int32_t reference = command.arguments[1];
    Game_Character* character = GetCharacterByRef(context, reference);
    if (character == nullptr || command.route.empty()) {
        return CommandResult::Finished;
    }
    const MoveRoute& given = command.route.front();
    if ((given.options[5] & kRouteWaitOption) != 0) {
        context.AwaitedCharacter = reference;
    }
    const MoveRoute route =
        gameData().basicSettings.DataFormatVersion() >= kResolvedRouteFormatVersion
            ? ResolveRouteOperands(context, given)
            : given;
    InstallForcedRoute(*character, route);
    return CommandResult::Finished;
}

} // namespace

void RegisterCharacterCommands() {
    RegisterCommand(CommandCode::EraseEventCommand, &EraseEvent, 3);
    RegisterCommand(CommandCode::EndGameCommand, &EndGame);
    RegisterCommand(CommandCode::SetMoveRouteCommand, &SetMoveRoute, 2);
}
