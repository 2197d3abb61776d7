// The message and choices commands: compile their texts, hand them to the text floor as a pending
// message and pending choices, and make the context wait until the windows release it; and the
// two close commands.

#include "commands/commands.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "shell/shell_state.h"
#include "text/message_window.h"
#include "text/pending_message.h"
#include "text/text_state.h"
#include "variables/compiled_text.h"
#include "variables/variables_state.h"

namespace {

// System variable 10: the message open delay.
constexpr VariableId kMessageDelayVariable = 9000010;
constexpr size_t kChoiceSlots = 10;

void CopyMessageToClipboard(const std::string& compiled) {
    const GameIniSettings& settings = shellState().gameIni;
    if (settings.MainText_to_ClipBoard >= 1 && settings.ClipBoard_Use >= 1) {
        std::string plain;
        CompiledTextToPlainText(plain, compiled);
        CopyTextToClipboard(plain);
    }
}

// The choices of the command for the context. When every choice text is empty nothing opens: the
// cancel bits are the branch result, the context does not wait, the choices' text stays empty and
// no waiter is named.
PendingChoices ChoicesOf(EventInterpreter& context, const EventCommand& command) {
    PendingChoices choices;
    interpreterState().interpreter.CloseChoices = false;
    const int32_t subCode = ArgumentAt(command, 1);
    choices.ChoiceCount = subCode & 0xF;
    std::string text;
    bool anyChoice = false;
    const CompileTextOptions options = CompileOptionsFor(context);
    ClearNewestChoiceTexts();
    // The command holds at most ten choices; further texts have no slot.
    const size_t count = std::min(command.texts.size(), kChoiceSlots);
    for (size_t i = 0; i < count; ++i) {
        std::string compiled;
        CompileText(compiled, options, command.texts[i]);
        anyChoice = anyChoice || !compiled.empty();
        text += compiled;
        text += '\n';
        SetNewestChoiceText(i, compiled);
    }
    context.WindowWait = true;
    const int32_t cancelBits = (subCode >> 4) & 0xF;
    choices.ChoiceCancelResult = cancelBits - 2;
    choices.ChoiceKeyOptions = (subCode >> 8) & 0xF;
    if (!anyChoice) {
        // Nobody waits, so no waiter is named: a later close of the windows (another context
        // abandoned, the scene refreshed) must not answer these choices a second time.
        interpreterState().interpreter.CloseChoices = true;
        interpreterState().interpreter.CloseMessage = false;
        BranchStateAt(context, command.indent) = cancelBits;
        context.WindowWait = false;
        return choices;
    }
    choices.ChoiceResultIndent = command.indent;
    choices.ChoiceWaiter = &context;
    choices.ChoiceText = std::move(text);
    return choices;
}

void RecordMessageSource() {
    MessageWindow* window = textState().messageWindow;
    if (window == nullptr) {
        return;
    }
    const RunLoopLocation& where = interpreterState().currentLocation;
    window->renderer.sourceMapEvent = where.MapEventId;
    window->renderer.sourceCommonEvent = where.CommonEventId;
    window->renderer.sourceLine = where.Line;
}

// False while a message or choices are up (the command runs again next frame).
bool MessageCommand(EventInterpreter& context) {
    if (!MessageWindowsFree()) {
        return false;
    }
    const ActiveGameState& game = runningGame().activeGameState;
    CompileTextOptions options = CompileOptionsFor(context);
    options.wrap = true;
    options.prefix = &game.message.MessagePrefix;
    options.suffix = &game.message.MessageSuffix;
    options.firstLineNumber = true;
    PendingMessage message;
    CompileText(message.MessageText, options, TextAt(*context.CurrentCommand, 0));
    // An empty message still opens the window.
    if (message.MessageText.empty()) {
        message.MessageText.push_back(' ');
    }
    context.WindowWait = true;
    message.MessageSource = 1;
    message.MessageWaiter = &context;
    message.MessageSettingSnapshot =
        GetVariable(variablesState().variableStore, kMessageDelayVariable);
    CopyMessageToClipboard(message.MessageText);
    // Handed over before the choices compile: their texts may read it as the newest message.
    HandOverMessage(std::move(message));
    interpreterState().interpreter.CloseMessage = false;
    const std::vector<EventCommand>* list = context.CommandList;
    const auto next = static_cast<size_t>(context.Line) + 1;
    if (list != nullptr && context.Line >= 0 && next < list->size() &&
        (*list)[next].arguments.front() == static_cast<int32_t>(CommandCode::ChoicesCommand)) {
        context.Line = static_cast<int32_t>(next);
        const EventCommand choices = (*list)[next];
        HandOverChoices(ChoicesOf(context, choices), true);
    }
    RecordMessageSource();
    return true;
}

} // namespace

void RegisterMessageCommands() {
    RegisterCommand(CommandCode::MessageCommand, [](EventInterpreter& context, EventCommand&) {
        return FinishedOrAgain(MessageCommand(context));
    });
    RegisterCommand(
        CommandCode::ChoicesCommand,
        [](EventInterpreter& context, EventCommand& command) {
            if (!MessageWindowsFree()) {
                return CommandResult::Again;
            }
            interpreterState().interpreter.CloseChoices = true;
            HandOverChoices(ChoicesOf(context, command), false);
            return CommandResult::Finished;
        },
        2);
    RegisterCommand(CommandCode::CloseChoicesCommand, [](EventInterpreter&, EventCommand&) {
        interpreterState().interpreter.CloseChoices = true;
        return CommandResult::Finished;
    });
    RegisterCommand(CommandCode::CloseMessageCommand, [](EventInterpreter&, EventCommand&) {
        interpreterState().interpreter.CloseMessage = true;
        return CommandResult::Finished;
    });
}
