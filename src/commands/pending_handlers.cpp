/*
 * Registers eight command codes with handlers that take only the interpreter context and have
 * empty bodies. Lambdas adapt these handlers to the command table's signature and ignore the
 * EventCommand. StringOperationCommand and SystemCommand return true, which their lambdas pass to
 * FinishedOrAgain. The lambdas for the six void handlers return Next.
 */
#include "commands/pending_handlers.h"

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"

// The subsystems behind these commands are not built yet: each takes its command and finishes.

bool StringOperationCommand(EventInterpreter&) {
    // Always true, so FinishedOrAgain receives true on every call of this code.
    return true;
}

void VariableOperationPlusCommand(EventInterpreter&) {}

void AutoInputCommand(EventInterpreter&) {}

void InputPermissionCommand(EventInterpreter&) {}

void DatabaseCommand(EventInterpreter&) {}

void DatabaseCsvCommand(EventInterpreter&) {}

void DatabaseInsertRemoveCommand(EventInterpreter&) {}

bool SystemCommand(EventInterpreter&) {
    // Always true, like StringOperationCommand.
    return true;
}

void RegisterPendingCommands() {
    using Result = CommandResult;
    RegisterCommand(CommandCode::StringOperationCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(StringOperationCommand(context));
                    });
    // The void handlers report no result, so each of their lambdas returns Next after the call.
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
    RegisterCommand(CommandCode::SystemCommand, [](EventInterpreter& context, EventCommand&) {
        return FinishedOrAgain(SystemCommand(context));
    });
}
