#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"

namespace {

// The source loop end and its compiled forms.
bool IsLoopEnd(int32_t code) {
    return code == Code(CommandCode::LoopEndCommand) || (code >= 498000 && code <= 498999);
}

} // namespace

void LoopBreakCommand(EventInterpreter& context) {
    if (context.LoopIndents.empty() || context.CommandList == nullptr) {
        return;
    }
    const std::vector<EventCommand>& list = *context.CommandList;
    const int32_t indent = context.LoopIndents.back();
    // The end of the list is never a loop end, so the search stops before it.
    const int32_t last = static_cast<int32_t>(list.size()) - 1;
    for (int32_t line = context.Line + 1; line < last; ++line) {
        const EventCommand& command = list[static_cast<size_t>(line)];
        if (IsLoopEnd(ArgumentAt(command, 0)) && command.indent == indent) {
            context.LoopIndents.pop_back();
            if (!context.LoopCounts.empty()) {
                context.LoopCounts.pop_back();
            }
            context.Line = line;
            return;
        }
    }
}
