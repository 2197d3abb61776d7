#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "picture/picture_state.h"

namespace {

// a + b with wrap-around, as the game's integers behave.
int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

CommandResult SetTransition(EventInterpreter& context, EventCommand& command) {
    ActiveGameState& state = pictureState().activeGameState;
    const std::vector<int32_t>& arguments = command.arguments;
    state.TransitionImage = arguments[1];
    // Lists of newer data carry the time as an operand of its own.
    state.TransitionTime =
        arguments.size() >= 4 ? ResolveOperand(context, arguments[3]) : arguments[2] & 0xFFFF;
    state.TransitionFlag = (arguments[2] >> 16) & 1;
    return CommandResult::Finished;
}

CommandResult ShakeScreen(EventInterpreter& context, EventCommand& command) {
    const int32_t settings = command.arguments[1];
    const int32_t kind = (settings >> 8) & 0xF;
    auto& shakes = mapState().gameMap.shakes;
    if (kind == 0 || kind == 1) {
        GameMap::Shake& shake = shakes[static_cast<size_t>(kind)];
        shake.amplitude = 1 << (settings & 0xF);
        shake.speed = 1 << ((settings >> 4) & 0xF);
        shake.framesLeft = AddWrapping(ResolveOperand(context, command.arguments[2]), 1);
        shake.active = true;
    } else if (kind == 2) {
        shakes[0].framesLeft = 0;
        shakes[1].framesLeft = 0;
    }
    return CommandResult::Finished;
}

CommandResult SetLiveScene(int32_t live) {
    pictureState().activeGameState.LiveScene = live;
    return CommandResult::Finished;
}

} // namespace

void RegisterScreenCommands() {
    RegisterCommand(CommandCode::TransitionSettingCommand, &SetTransition, 3);
    // Screen captures are not built: the transition screen is taken as captured at once.
    RegisterCommand(CommandCode::TransitionPrepareCommand,
                    [](EventInterpreter&, EventCommand&) { return CommandResult::Finished; });
    RegisterCommand(CommandCode::ShakeScreenCommand, &ShakeScreen, 3);
    RegisterCommand(CommandCode::FreezeScreenCommand,
                    [](EventInterpreter&, EventCommand&) { return SetLiveScene(0); });
    RegisterCommand(CommandCode::UnfreezeScreenCommand,
                    [](EventInterpreter&, EventCommand&) { return SetLiveScene(1); });
}
