#pragma once
// The dispatcher's routing table: each command code of the editor's lists to its handler and the
// number of arguments that the handler reads. A list shorter than that (damaged data only) is
// padded with zeros once, when the command is routed, so no handler checks the length again.
// Compiled codes (103000 and up) do not pass through the table. Main thread only.

#include "interpreter/command_dispatcher.h"
#include "interpreter/event_interpreter.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What a handler tells the run loop.
enum class CommandResult {
    Next,     // done; the next command runs in this frame
    Finished, // done; this context's run ends for this frame
    Again,    // not done; the command runs again in the next frame
};

// The command to run is the context's current command; it is passed as well, padded.
using CommandHandler = CommandResult (*)(EventInterpreter& context, EventCommand& command);

struct CommandRoute {
    CommandHandler handler = nullptr;
    size_t minArguments = 1;
};

// Routes a code to its handler; a later registration of the same code replaces the earlier.
void RegisterCommand(CommandCode code, CommandHandler handler, size_t minArguments = 1);

namespace command_table {
// Editor codes run from 0 to 10001; the table is indexed by code. Constant-initialised, so it is
// ready before any registration; only RegisterCommand writes it.
constexpr size_t RoutedCodes = 10002;
inline std::array<CommandRoute, RoutedCodes> routes{};
inline const CommandRoute unrouted{};
} // namespace command_table

// The route of a code; a route without handler for codes that nobody registered. Inline: the run
// loop asks for every command.
inline const CommandRoute& RouteOf(int32_t code) {
    if (code < 0 || static_cast<size_t>(code) >= command_table::RoutedCodes) {
        return command_table::unrouted;
    }
    return command_table::routes[static_cast<size_t>(code)];
}

// The result of a handler that answers whether its command is finished.
inline CommandResult FinishedOrAgain(bool finished) {
    return finished ? CommandResult::Finished : CommandResult::Again;
}
