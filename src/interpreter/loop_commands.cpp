#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"

#include <algorithm>

namespace {

// The source loop end and its compiled forms.
bool IsLoopEndCommand(int32_t code) {
    return code == Code(CommandCode::LoopEndCommand) || (code >= 498000 && code <= 498999);
}

// Moves the line back to the nearest earlier command at the indent (the loop's own command); the
// line stays when there is none.
void MoveBackToIndent(EventInterpreter& context, int32_t indent) {
    if (context.CommandList == nullptr) {
        return;
    }
    const std::vector<EventCommand>& list = *context.CommandList;
    for (int32_t line = std::min<int32_t>(context.Line, static_cast<int32_t>(list.size())) - 1;
         line >= 0; --line) {
        if (list[static_cast<size_t>(line)].indent == indent) {
            context.Line = line;
            return;
        }
    }
}

} // namespace

void PushLoop(EventInterpreter& context, int32_t indent, int32_t passes) {
    context.LoopIndents.push_back(indent);
    context.LoopCounts.push_back(passes);
}

void PopLoop(EventInterpreter& context) {
    if (!context.LoopIndents.empty()) {
        context.LoopIndents.pop_back();
    }
    if (!context.LoopCounts.empty()) {
        context.LoopCounts.pop_back();
    }
}

void LoopContinueCommand(EventInterpreter& context) {
    if (!context.LoopCounts.empty() && context.LoopCounts.back() <= 0) {
        LoopBreakCommand(context);
        return;
    }
    if (!context.LoopIndents.empty()) {
        if (!context.LoopCounts.empty()) {
            --context.LoopCounts.back();
        }
        MoveBackToIndent(context, context.LoopIndents.back());
    }
}

void LoopEndCommand(EventInterpreter& context, const EventCommand& command) {
    if (context.LoopCounts.empty()) {
        return;
    }
    if (context.LoopCounts.back() <= 0) {
        PopLoop(context);
        return;
    }
    --context.LoopCounts.back();
    MoveBackToIndent(context, command.indent);
}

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
        if (IsLoopEndCommand(ArgumentAt(command, 0)) && command.indent == indent) {
            PopLoop(context);
            context.Line = line;
            return;
        }
    }
}
