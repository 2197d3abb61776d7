#include "interpreter/command_table.h"

namespace {

void EndKeyWait(EventInterpreter& context) {
    context.KeyWait = false;
}

void (*keyInputWait)(EventInterpreter&) = &EndKeyWait;

} // namespace

std::array<CommandRoute, RoutedCodes> commandRoutes;

void RegisterCommand(CommandCode code, CommandHandler handler, size_t minArguments) {
    const auto index = static_cast<size_t>(code);
    if (index < RoutedCodes) {
        commandRoutes[index] = CommandRoute{handler, minArguments};
    }
}

void SetKeyInputWait(void (*wait)(EventInterpreter& context)) {
    keyInputWait = wait != nullptr ? wait : &EndKeyWait;
}

void RunKeyInputWait(EventInterpreter& context) {
    keyInputWait(context);
}
