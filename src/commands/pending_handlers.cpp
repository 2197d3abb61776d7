#include "commands/pending_handlers.h"

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"

// The subsystems behind these commands are not built yet: each takes its command and finishes.

bool StringOperationCommand(EventInterpreter&) {
    return true;
}

void VariableOperationPlusCommand(EventInterpreter&) {}

void AutoInputCommand(EventInterpreter&) {}

void InputPermissionCommand(EventInterpreter&) {}

bool FileAndNetworkCommand(EventInterpreter&) {
    return true;
}

bool SystemCommand(EventInterpreter&) {
    return true;
}

void RegisterPendingCommands() {
    using Result = CommandResult;
    RegisterCommand(CommandCode::StringOperationCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(StringOperationCommand(context));
                    });
    RegisterCommand(CommandCode::VariableOperationPlusCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        VariableOperationPlusCommand(context);
                        return Result::Next;
                    });
    RegisterCommand(CommandCode::AutoInputCommand, [](EventInterpreter& context, EventCommand&) {
        AutoInputCommand(context);
        return Result::Next;
    });
    RegisterCommand(CommandCode::InputPermissionCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        InputPermissionCommand(context);
                        return Result::Next;
                    });
    RegisterCommand(CommandCode::FileAndNetworkCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(FileAndNetworkCommand(context));
                    });
    RegisterCommand(CommandCode::SystemCommand, [](EventInterpreter& context, EventCommand&) {
        return FinishedOrAgain(SystemCommand(context));
    });
}
