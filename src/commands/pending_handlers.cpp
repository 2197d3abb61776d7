#include "commands/pending_handlers.h"

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"

// The subsystems behind these commands are not built yet: each takes its command and finishes.

void DatabaseCommand(EventInterpreter&) {}

void DatabaseCsvCommand(EventInterpreter&) {}

void DatabaseInsertRemoveCommand(EventInterpreter&) {}

bool FileAndNetworkCommand(EventInterpreter&) {
    return true;
}

void RegisterPendingCommands() {
    using Result = CommandResult;
    RegisterCommand(CommandCode::DatabaseCommand, [](EventInterpreter& context, EventCommand&) {
        DatabaseCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::DatabaseCsvCommand, [](EventInterpreter& context, EventCommand&) {
        DatabaseCsvCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::DatabaseInsertRemoveCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        DatabaseInsertRemoveCommand(context);
                        return Result::Next;
                    });
    RegisterCommand(CommandCode::FileAndNetworkCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(FileAndNetworkCommand(context));
                    });
}
