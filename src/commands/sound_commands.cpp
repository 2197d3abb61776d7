// The sound command: plays, preloads, releases or frees the sounds of BGM, BGS and SE, named by
// number, by an operand or by a file name.

#include "commands/commands.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "sound/sound_manager.h"
#include "variables/compiled_text.h"

namespace {

constexpr int32_t OperationPlay = 0;
constexpr int32_t OperationPreload = 1;
constexpr int32_t OperationRelease = 2;
constexpr int32_t OperationFreeIdle = 3;
constexpr int32_t SourceNumber = 0;
constexpr int32_t SourceOperand = 1;
constexpr int32_t SourceFileName = 2;
constexpr int32_t NothingLeftToPlay = -10;
constexpr int32_t NoSound = -2;

// The file name with its variables expanded. Codes that a string variable brought in compiled go
// back to what was written ("\E" in a path stays "\E").
std::string SoundNameOf(const EventInterpreter& context, const EventCommand& command) {
    CompileTextOptions options = CompileOptionsFor(context);
    options.variablesOnly = true;
    std::string compiled;
    CompileText(compiled, options, TextAt(command, 0));
    return CompiledTextToSource(std::move(compiled));
}

// Short lists are padded with zeros, and an operand of 0 is 0: the start position, the volume,
// the speed and the overlap tag of a list without them read as 0, as the command's older forms
// have it.
CommandResult SoundCommand(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& arguments = command.arguments;
    const int32_t options = arguments[1];
    const int32_t operation = options & 0xF;
    const int32_t channel = (options >> 4) & 0xF;
    const int32_t source = (options >> 24) & 0xF;
    int32_t id = source == SourceNumber ? (options >> 8) & 0xFFFF : -1;
    const int32_t start = ResolveOperand(context, arguments[4]);
    if (source == SourceOperand) {
        id = ResolveOperand(context, arguments[3]);
        if (operation == OperationRelease && id == -1) {
            return CommandResult::Next;
        }
    } else if (source == SourceFileName) {
        const int32_t volume = ResolveOperand(context, arguments[5]);
        const int32_t speed = ResolveOperand(context, arguments[6]);
        const int32_t loopItem = channel == ChannelSe ? 0 : ResolveOperand(context, arguments[7]);
        id = PlaySoundFile(channel, ResolveOperand(context, arguments[2]), loopItem,
                           volume == 0 ? 100 : volume, speed == 0 ? 100 : speed, start,
                           SoundNameOf(context, command));
        if (id == NothingLeftToPlay) {
            return CommandResult::Next;
        }
    }
    if (operation == OperationPlay && id != NoSound) {
        const int32_t tag = channel == ChannelSe ? ResolveOperand(context, arguments[7]) : 0;
        PlayChannelSound(channel, id, ResolveOperand(context, arguments[2]), start, tag);
    } else if (operation == OperationPreload && id != NoSound) {
        LoadSound(channel, id);
    } else if (operation == OperationRelease) {
        ReleaseSound(channel, id);
    } else if (operation == OperationFreeIdle) {
        FreeIdleSounds(0);
    }
    return CommandResult::Next;
}

} // namespace

void RegisterSoundCommands() {
    RegisterCommand(CommandCode::SoundCommand, &SoundCommand, 8);
}
