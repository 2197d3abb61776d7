#include "commands/pending_handlers.h"

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"

// The subsystems behind these commands are not built yet: each takes its command and finishes.

bool FileAndNetworkCommand(EventInterpreter&) {
    return true;
}

void RegisterPendingCommands() {
    RegisterCommand(CommandCode::FileAndNetworkCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(FileAndNetworkCommand(context));
                    });
}
