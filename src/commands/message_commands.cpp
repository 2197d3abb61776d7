// The message and choices commands: compile their texts, hand them to the message and choice
// windows through the application state's hand-over, and make the context wait until the windows
// release it; and the two close commands.

#include "commands/commands.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "shell/shell_state.h"
#include "text/message_window.h"
#include "text/text_state.h"
#include "variables/compiled_text.h"
#include "variables/variables_state.h"

namespace {

// System variable 10: the message open delay.
constexpr VariableId kMessageDelayVariable = 9000010;
constexpr size_t kChoiceSlots = 10;

MessageHandover& Handover() {
    return shellState().appState.messages;
}

bool WindowsFree() {
    return Handover().MessageText.empty() && Handover().ChoiceText.empty();
}

void CopyMessageToClipboard(const std::string& compiled) {
    const GameIniSettings& settings = shellState().gameIni;
    if (settings.MainText_to_ClipBoard >= 1 && settings.ClipBoard_Use >= 1) {
        std::string plain;
        CompiledTextToPlainText(plain, compiled);
        CopyTextToClipboard(plain);
    }
}

// Opens the choices of the command for the context. False when every choice text was empty:
// nothing opens, the cancel bits are the branch result and the context does not wait.
bool ChoicesCommand(EventInterpreter& context, const EventCommand& command) {
    MessageHandover& handover = Handover();
    interpreterState().interpreter.CloseChoices = false;
    const int32_t subCode = ArgumentAt(command, 1);
    handover.ChoiceCount = subCode & 0xF;
    for (std::string& text : handover.ChoiceTexts) {
        text.clear();
    }
    std::string choices;
    bool anyChoice = false;
    const CompileTextOptions options = CompileOptionsFor(context);
    // The command holds at most ten choices; further texts have no slot.
    const size_t count = std::min(command.texts.size(), kChoiceSlots);
    for (size_t i = 0; i < count; ++i) {
        std::string compiled;
        CompileText(compiled, options, command.texts[i]);
        anyChoice = anyChoice || !compiled.empty();
        choices += compiled;
        choices += '\n';
        handover.ChoiceTexts[i] = compiled;
    }
    context.WindowWait = true;
    const int32_t cancelBits = (subCode >> 4) & 0xF;
    handover.ChoiceCancelResult = cancelBits - 2;
    handover.ChoiceKeyOptions = (subCode >> 8) & 0xF;
    handover.ChoiceResultIndent = command.indent;
    handover.ChoiceWaiter = &context;
    if (!anyChoice) {
        interpreterState().interpreter.CloseChoices = true;
        interpreterState().interpreter.CloseMessage = false;
        handover.ChoiceText.clear();
        BranchStateAt(context, command.indent) = cancelBits;
        context.WindowWait = false;
        return false;
    }
    handover.ChoiceText = choices;
    return true;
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
    if (!WindowsFree()) {
        return false;
    }
    MessageHandover& handover = Handover();
    const ActiveGameState& game = runningGame().activeGameState;
    CompileTextOptions options = CompileOptionsFor(context);
    options.wrap = true;
    options.prefix = &game.message.MessagePrefix;
    options.suffix = &game.message.MessageSuffix;
    options.firstLineNumber = true;
    std::string compiled;
    CompileText(compiled, options, TextAt(*context.CurrentCommand, 0));
    // An empty message still opens the window.
    if (compiled.empty()) {
        compiled.push_back(' ');
    }
    context.WindowWait = true;
    handover.MessageSource = 1;
    handover.MessageWaiter = &context;
    handover.MessageText = compiled;
    handover.LastMessageText = compiled;
    handover.MessageSettingSnapshot =
        GetVariable(variablesState().variableStore, kMessageDelayVariable);
    CopyMessageToClipboard(compiled);
    interpreterState().interpreter.CloseMessage = false;
    const std::vector<EventCommand>* list = context.CommandList;
    const auto next = static_cast<size_t>(context.Line) + 1;
    if (list != nullptr && context.Line >= 0 && next < list->size() &&
        (*list)[next].arguments.front() == static_cast<int32_t>(CommandCode::ChoicesCommand)) {
        context.Line = static_cast<int32_t>(next);
        handover.ChoicesWithMessage = 1;
        handover.ChoicesClosed = 0;
        const EventCommand choices = (*list)[next];
        if (!ChoicesCommand(context, choices)) {
            handover.ChoicesWithMessage = 0;
        }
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
            if (!WindowsFree()) {
                return CommandResult::Again;
            }
            interpreterState().interpreter.CloseChoices = true;
            Handover().ChoicesWithMessage = 0;
            Handover().ChoicesClosed = 0;
            ChoicesCommand(context, command);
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
