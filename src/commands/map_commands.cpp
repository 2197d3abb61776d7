#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "picture/picture_state.h"

namespace {

CommandResult SetMovementAllowed(int32_t allowed) {
    pictureState().activeGameState.MovementAllowed = allowed;
    return CommandResult::Finished;
}

} // namespace

void RegisterMapCommands() {
    RegisterCommand(CommandCode::AllowMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(1); });
    RegisterCommand(CommandCode::ForbidMovementCommand,
                    [](EventInterpreter&, EventCommand&) { return SetMovementAllowed(0); });
    // The map's tile-attribute table and tileset switching are not built yet.
    RegisterCommand(CommandCode::TileAttributeCommand,
                    [](EventInterpreter&, EventCommand&) { return CommandResult::Finished; });
    RegisterCommand(CommandCode::ChangeTilesetCommand,
                    [](EventInterpreter&, EventCommand&) { return CommandResult::Finished; });
}
