#include "interpreter/command_dispatcher.h"

#include "catalog/catalog.h"
#include "interpreter/command_handlers.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "platform/close_request.h"
#include "shell/context.h"
#include "shell/error_reporter.h"

#include <algorithm>

namespace {

// Asking the window system for a quit event costs far more than a command: it is asked only every
// so many commands, while a signal's request is seen at once.
constexpr int32_t QuitPollInterval = 1 << 16;

bool CloseRequestedDuringRun(int32_t commandCount) {
    if (commandCount % QuitPollInterval == QuitPollInterval - 1) {
        platform::PollQuitEvent();
    }
    return platform::IsCloseRequested();
}

constexpr int32_t FirstCompiledCode = 103000;
constexpr int32_t CommonEventOffsetBase = 600000;
constexpr int32_t CommonEventOffsetOrigin = 600100;
constexpr int32_t CommonEventNumberBase = 500000;

int32_t IndentOf(const EventCommand& command) {
    return command.indent;
}

std::vector<EventCommand>& ListOf(EventInterpreter& context) {
    return *context.CommandList;
}

// a + b with wrap-around, as the game's integers behave.
int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void RunCountedLoop(EventInterpreter& context, const EventCommand& command) {
    PushLoop(context, IndentOf(command),
             AddWrapping(ResolveOperand(context, ArgumentAt(command, 1)), -1));
    // The count is read a second time: a random-number operand draws again.
    if (ResolveOperand(context, ArgumentAt(command, 1)) <= 0) {
        LoopBreakCommand(context);
    }
}

void RunConditionCase(EventInterpreter& context, const EventCommand& command) {
    const std::vector<int32_t>& jumps = command.compiledNumbers;
    if (jumps.size() >= 2 && jumps[0] == 2) {
        context.Line = jumps[1] - 1;
        return;
    }
    int32_t& state = BranchStateAt(context, IndentOf(command));
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
    } else if (jumps.size() >= 2) {
        context.Line = jumps[1] - 1;
    } else {
        SkipToSameIndent(context);
    }
}

void RunChoiceCase(EventInterpreter& context, const EventCommand& command) {
    int32_t& state = BranchStateAt(context, IndentOf(command));
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
    } else {
        SkipToSameIndent(context);
    }
}

void RunWait(EventInterpreter& context, const EventCommand& command) {
    if (ResolveOperand(context, ArgumentAt(command, 1)) < 0) {
        context.WaitCounter = 0;
    } else {
        context.WaitCounter = ResolveOperand(context, ArgumentAt(command, 1));
    }
}

void ReserveEvent(EventInterpreter& context, const EventCommand& command) {
    Context& c = ctx();
    const int32_t m = ResolveOperand(context, ArgumentAt(command, 1));
    if (m >= CommonEventOffsetBase) {
        const auto last = static_cast<int32_t>(c.commonEventList.size()) - 1;
        const int64_t wanted = int64_t{context.CommonEventId} + (m - CommonEventOffsetOrigin);
        c.interpreter.ReservedCommonEvent =
            static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::max(last, 0)));
    } else if (m >= CommonEventNumberBase) {
        c.interpreter.ReservedCommonEvent = m - CommonEventNumberBase;
    } else if (Game_Event* event = c.gameMap.FindEvent(m)) {
        if (!event->activeCommands.empty() && !event->runByParallelPage) {
            event->startRequest = true;
        }
    }
}

void ReportSynthesizedSpeech() {
    ReportError(true, GetCatalogText(u"この処理は実行されません。"),
                GetCatalogText(u"【合成音声】＜エラー＞ ZEFT RPGエディターVer2.00より、合成音声機能"
                               u"は使用できなくなりました。"),
                FormatEventLocation());
}

void SetTransition(EventInterpreter& context, const EventCommand& command) {
    ActiveGameState& state = ctx().activeGameState;
    state.TransitionImage = ArgumentAt(command, 1);
    state.TransitionTime = command.arguments.size() >= 4
                               ? ResolveOperand(context, ArgumentAt(command, 3))
                               : ArgumentAt(command, 2) & 0xFFFF;
    state.TransitionFlag = (ArgumentAt(command, 2) >> 16) & 1;
}

void ShakeScreen(EventInterpreter& context, const EventCommand& command) {
    const int32_t settings = ArgumentAt(command, 1);
    const int32_t kind = (settings >> 8) & 0xF;
    auto& shakes = ctx().gameMap.shakes;
    if (kind == 0 || kind == 1) {
        GameMap::Shake& shake = shakes[static_cast<size_t>(kind)];
        shake.amplitude = 1 << (settings & 0xF);
        shake.speed = 1 << ((settings >> 4) & 0xF);
        shake.framesLeft = AddWrapping(ResolveOperand(context, ArgumentAt(command, 2)), 1);
        shake.active = true;
    } else if (kind == 2) {
        shakes[0].framesLeft = 0;
        shakes[1].framesLeft = 0;
    }
}

void ClearDebugText() {
    Context& c = ctx();
    if (c.DebugWindowOpen) {
        c.DebugLogText.clear();
        c.DebugLogChanged = true;
    }
}

enum class Step { Continue, Return, ReturnFalse };

Step FromHandler(bool finished) {
    return finished ? Step::Return : Step::ReturnFalse;
}

// One command of the dispatch loop.
Step RunCommand(EventInterpreter& context, EventCommand& command) {
    Context& c = ctx();
    const int32_t code = command.arguments.front();
    if (code >= FirstCompiledCode) {
        RunCompiledCommand(context, command);
        return Step::Continue;
    }
    switch (static_cast<CommandCode>(code)) {
    case CommandCode::MessageCommand:
        return FromHandler(MessageCommand(context));
    case CommandCode::ChoicesCommand:
        // Nothing is pending in the windows yet, so the choice starts at once.
        c.interpreter.CloseChoices = true;
        ChoicesCommand(context);
        return Step::Return;
    case CommandCode::CloseChoicesCommand:
        c.interpreter.CloseChoices = true;
        return Step::Return;
    case CommandCode::CloseMessageCommand:
        c.interpreter.CloseMessage = true;
        return Step::Return;
    case CommandCode::DebugTextCommand:
        DebugTextCommand(context);
        return Step::Continue;
    case CommandCode::ClearDebugTextCommand:
        ClearDebugText();
        return Step::Continue;
    case CommandCode::NumberBranchCommand:
        NumberBranchCommand(context);
        return Step::Continue;
    case CommandCode::StringBranchCommand:
        StringBranchCommand(context);
        return Step::Continue;
    case CommandCode::VariableOperationCommand:
        VariableOperationCommand(context);
        return Step::Continue;
    case CommandCode::StringOperationCommand:
        return FromHandler(StringOperationCommand(context));
    case CommandCode::KeyInputCommand:
        return FromHandler(KeyInputCommand(context));
    case CommandCode::VariableOperationPlusCommand:
        VariableOperationPlusCommand(context);
        return Step::Continue;
    case CommandCode::AutoInputCommand:
        AutoInputCommand(context);
        return Step::Continue;
    case CommandCode::InputPermissionCommand:
        InputPermissionCommand(context);
        return Step::Continue;
    case CommandCode::TransferCommand:
        return FromHandler(TransferCommand(context));
    case CommandCode::SoundCommand:
        SoundCommand(context);
        return Step::Continue;
    case CommandCode::SynthesizedSpeechCommand:
        ReportSynthesizedSpeech();
        return Step::Continue;
    case CommandCode::PictureCommand:
        PictureCommand(context);
        return Step::Continue;
    case CommandCode::ScreenToneCommand:
        return FromHandler(ScreenToneCommand(context));
    case CommandCode::TransitionSettingCommand:
        SetTransition(context, command);
        return Step::Return;
    // Screen captures are not built: the transition screen is taken as captured at once.
    case CommandCode::TransitionPrepareCommand:
        return Step::Return;
    case CommandCode::TransitionExecuteCommand:
        return FromHandler(TransitionExecuteCommand(context));
    case CommandCode::LoopCommand:
        PushLoop(context, IndentOf(command), EndlessLoopPasses);
        return Step::Continue;
    case CommandCode::LoopBreakCommand:
        LoopBreakCommand(context);
        return Step::Continue;
    case CommandCode::StopEventCommand:
        EndEvent(context);
        return Step::Return;
    case CommandCode::EraseEventCommand:
        return FromHandler(EraseEventCommand(context));
    case CommandCode::ReturnToTitleCommand:
        c.appState.GameState = 0;
        EndEvent(context);
        return Step::Return;
    case CommandCode::EndGameCommand:
        EndGameCommand(context);
        return Step::Return;
    case CommandCode::LoopContinueCommand:
        LoopContinueCommand(context);
        return Step::Continue;
    case CommandCode::FreezeScreenCommand:
        c.activeGameState.LiveScene = 0;
        return Step::Return;
    case CommandCode::UnfreezeScreenCommand:
        c.activeGameState.LiveScene = 1;
        return Step::Return;
    case CommandCode::CountedLoopCommand:
        RunCountedLoop(context, command);
        return Step::Continue;
    case CommandCode::WaitCommand:
        RunWait(context, command);
        return Step::Return;
    case CommandCode::SetMoveRouteCommand:
        return FromHandler(SetMoveRouteCommand(context));
    case CommandCode::WaitForMoveRoutesCommand:
        context.RouteWait = true;
        return Step::Return;
    case CommandCode::CallEventCommand:
        return FromHandler(CallEventCommand(context));
    case CommandCode::ReserveEventCommand:
        ReserveEvent(context, command);
        return Step::Return;
    case CommandCode::JumpToLabelCommand:
        JumpToLabelCommand(context);
        return Step::Continue;
    case CommandCode::SaveLoadCommand:
        return FromHandler(SaveLoadCommand(context));
    case CommandCode::ReadSaveVariableCommand:
        return FromHandler(ReadSaveVariableCommand(context));
    case CommandCode::WriteSaveVariableCommand:
        return FromHandler(WriteSaveVariableCommand(context));
    case CommandCode::AllowMovementCommand:
        c.activeGameState.MovementAllowed = 1;
        return Step::Return;
    case CommandCode::ForbidMovementCommand:
        c.activeGameState.MovementAllowed = 0;
        return Step::Return;
    // The map's tile-attribute table and tileset switching are not built yet.
    case CommandCode::TileAttributeCommand:
        return Step::Return;
    case CommandCode::ChangeTilesetCommand:
        return Step::Return;
    case CommandCode::SetMapChipsCommand:
        return FromHandler(SetMapChipsCommand(context));
    case CommandCode::DatabaseCommand:
        DatabaseCommand(context);
        return Step::Continue;
    case CommandCode::DatabaseCsvCommand:
        DatabaseCsvCommand(context);
        return Step::Continue;
    case CommandCode::DatabaseInsertRemoveCommand:
        DatabaseInsertRemoveCommand(context);
        return Step::Continue;
    case CommandCode::FileAndNetworkCommand:
        return FromHandler(FileAndNetworkCommand(context));
    case CommandCode::PartyCommand:
        return FromHandler(PartyCommand(context));
    case CommandCode::ShakeScreenCommand:
        ShakeScreen(context, command);
        return Step::Return;
    case CommandCode::ScrollScreenCommand:
        return FromHandler(ScrollScreenCommand(context));
    case CommandCode::EffectCommand:
        return FromHandler(EffectCommand(context));
    case CommandCode::InsertCommonEventCommand:
        return FromHandler(InsertCommonEventCommand(context));
    case CommandCode::ConditionCaseCommand:
    case CommandCode::ElseCaseCommand:
        RunConditionCase(context, command);
        return Step::Continue;
    case CommandCode::ChoiceCaseCommand:
    case CommandCode::ChoiceExtraCaseCommand:
        RunChoiceCase(context, command);
        return Step::Continue;
    case CommandCode::LoopEndCommand:
        LoopEndCommand(context, command);
        return Step::Continue;
    case CommandCode::BranchEndCommand:
        BranchStateAt(context, IndentOf(command)) = CaseTaken;
        return Step::Continue;
    case CommandCode::RecheckWaitsCommand:
        return Step::Return;
    case CommandCode::SystemCommand:
        return FromHandler(SystemCommand(context));
    default:
        if (code == EndOfCommands) {
            EndEvent(context);
            return Step::Return;
        }
        // Comments, labels and every code without a meaning do nothing.
        return Step::Continue;
    }
}

} // namespace

bool ExecuteEventCommands(EventInterpreter& context) {
    Context& c = ctx();
    AppState& app = c.appState;
    --context.Line;
    for (;;) {
        if (app.CommandCount >= CommandsPerFrameLimit || app.SceneRefreshPending) {
            return true;
        }
        if (CloseRequestedDuringRun(app.CommandCount)) {
            app.CommandCount = CommandsPerFrameLimit;
            app.GameState = -1;
            return true;
        }
        ++context.Line;
        c.currentLocation.Line = context.Line;
        std::vector<EventCommand>& list = ListOf(context);
        // A list that runs out without its end command (only a damaged one) ends the event.
        if (context.Line < 0 || context.Line >= static_cast<int32_t>(list.size())) {
            EndEvent(context);
            return true;
        }
        EventCommand& command = list[static_cast<size_t>(context.Line)];
        context.CurrentCommand = &command;
        switch (RunCommand(context, command)) {
        case Step::Continue:
            ++app.CommandCount;
            break;
        case Step::Return:
            return true;
        case Step::ReturnFalse:
            return false;
        }
    }
}

void EndEvent(EventInterpreter& context) {
    context.CommandList = nullptr;
    context.Line = -1;
    // Both loop stacks: a count left behind without its indent would pair with the next loop.
    context.LoopIndents.clear();
    context.LoopCounts.clear();
    Context& c = ctx();
    if (c.appState.SceneRefreshPending) {
        return;
    }
    if (!context.IsMain || context.Depth != 0 || context.MapEventId == -1) {
        return;
    }
    Game_Event* event = c.gameMap.FindEvent(context.MapEventId);
    if (event == nullptr) {
        return;
    }
    if (event->turnedToPlayer) {
        event->turnedToPlayer = false;
        if (!event->directionFixed && event->directionBeforeTurn != 0) {
            event->direction = event->directionBeforeTurn;
        }
    }
    context.MapEventId = -1;
}

void SkipToSameIndent(EventInterpreter& context) {
    const std::vector<EventCommand>& list = ListOf(context);
    const int32_t indent = IndentOf(list[static_cast<size_t>(context.Line)]);
    const auto size = static_cast<int32_t>(list.size());
    for (int32_t line = context.Line + 1; line < size; ++line) {
        if (IndentOf(list[static_cast<size_t>(line)]) == indent) {
            context.Line = line - 1;
            return;
        }
    }
    // A damaged list: the end command runs next.
    context.Line = size - 2;
}
