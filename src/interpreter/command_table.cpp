#include "interpreter/command_table.h"

#include <array>

namespace {

// Editor codes run from 0 to 10001; the table is indexed by code.
constexpr size_t kRoutedCodes = 10002;

std::array<CommandRoute, kRoutedCodes>& Routes() {
    static std::array<CommandRoute, kRoutedCodes> routes;
    return routes;
}

void EndKeyWait(EventInterpreter& context) {
    context.KeyWait = false;
}

void (*keyInputWait)(EventInterpreter&) = &EndKeyWait;

} // namespace

void RegisterCommand(CommandCode code, CommandHandler handler, size_t minArguments) {
    const auto index = static_cast<size_t>(code);
    if (index < kRoutedCodes) {
        Routes()[index] = CommandRoute{handler, minArguments};
    }
}

const CommandRoute& RouteOf(int32_t code) {
    static const CommandRoute unrouted;
    if (code < 0 || static_cast<size_t>(code) >= kRoutedCodes) {
        return unrouted;
    }
    return Routes()[static_cast<size_t>(code)];
}

void SetKeyInputWait(void (*wait)(EventInterpreter& context)) {
    keyInputWait = wait != nullptr ? wait : &EndKeyWait;
}

void RunKeyInputWait(EventInterpreter& context) {
    keyInputWait(context);
}
