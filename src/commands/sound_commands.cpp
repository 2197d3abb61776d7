#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "sound/sound_manager.h"

namespace {

// The sound command plays or stops numbered sounds and frees idle ones through the sound manager
// as it stands; preloading, releasing and sounds named by file wait for the sound manager to
// offer them.
CommandResult Sound(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& args = command.arguments;
    const int32_t option = args[1];
    const int32_t operation = option & 0xF;
    const int32_t channel = (option >> 4) & 0xF;
    const int32_t source = (option >> 24) & 0xF;
    int32_t number = source == 0 ? (option >> 8) & 0xFFFF : -1;
    const int32_t start = args.size() >= 5 ? ResolveOperand(context, args[4]) : 0;
    if (source == 1) {
        number = ResolveOperand(context, args[3]);
    }
    if (operation == 0 && source != 2) {
        const int32_t overlap =
            channel == ChannelSe && args.size() >= 8 ? ResolveOperand(context, args[7]) : 0;
        PlayChannelSound(channel, number, ResolveOperand(context, args[2]), start, overlap);
    } else if (operation == 3) {
        FreeIdleSounds(0);
    }
    return CommandResult::Next;
}

} // namespace

void RegisterSoundCommands() {
    RegisterCommand(CommandCode::SoundCommand, &Sound, 4);
}
