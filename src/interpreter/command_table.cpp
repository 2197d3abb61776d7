/*
 * Registration stores each code's handler and argument count in the table that RouteOf reads.
 */
#include "interpreter/command_table.h"

void RegisterCommand(CommandCode code, CommandHandler handler, size_t minArguments) {
    const auto index = static_cast<size_t>(code);
    // Codes outside 0 to 10001 are ignored; negative ones convert to huge indexes.
    if (index < command_table::RoutedCodes) {
        command_table::routes[index] = CommandRoute{handler, minArguments};
    }
}
