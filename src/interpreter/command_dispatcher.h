#pragma once
// Runs the commands of one context from its current line: the simple commands inline, the others
// through their handlers, chaining everything that finishes at once.

#include "interpreter/event_interpreter.h"

#include <cstdint>
#include <string>

// The codes of the event commands (argument 0). The handlers carry the same names as functions.
enum class CommandCode : int32_t {
    NoOperationCommand = 0,
    MessageCommand = 101,
    ChoicesCommand = 102,
    CommentCommand = 103,
    CloseChoicesCommand = 104,
    CloseMessageCommand = 105,
    DebugTextCommand = 106,
    ClearDebugTextCommand = 107,
    NumberBranchCommand = 111,
    StringBranchCommand = 112,
    VariableOperationCommand = 121,
    StringOperationCommand = 122,
    KeyInputCommand = 123,
    VariableOperationPlusCommand = 124,
    AutoInputCommand = 125,
    InputPermissionCommand = 126,
    TransferCommand = 130,
    SoundCommand = 140,
    SynthesizedSpeechCommand = 141,
    PictureCommand = 150,
    ScreenToneCommand = 151,
    TransitionSettingCommand = 160,
    TransitionPrepareCommand = 161,
    TransitionExecuteCommand = 162,
    LoopCommand = 170,
    LoopBreakCommand = 171,
    StopEventCommand = 172,
    EraseEventCommand = 173,
    ReturnToTitleCommand = 174,
    EndGameCommand = 175,
    LoopContinueCommand = 176,
    FreezeScreenCommand = 177,
    UnfreezeScreenCommand = 178,
    CountedLoopCommand = 179,
    WaitCommand = 180,
    SetMoveRouteCommand = 201,
    WaitForMoveRoutesCommand = 202,
    CallEventCommand = 210,
    ReserveEventCommand = 211,
    LabelCommand = 212,
    JumpToLabelCommand = 213,
    SaveLoadCommand = 220,
    ReadSaveVariableCommand = 221,
    WriteSaveVariableCommand = 222,
    AllowMovementCommand = 230,
    ForbidMovementCommand = 231,
    TileAttributeCommand = 240,
    ChangeTilesetCommand = 241,
    SetMapChipsCommand = 242,
    DatabaseCommand = 250,
    DatabaseCsvCommand = 251,
    DatabaseInsertRemoveCommand = 252,
    FileAndNetworkCommand = 260,
    PartyCommand = 270,
    ShakeScreenCommand = 280,
    ScrollScreenCommand = 281,
    EffectCommand = 290,
    InsertCommonEventCommand = 300,
    ConditionCaseCommand = 401,
    ChoiceCaseCommand = 402,
    ElseCaseCommand = 420,
    ChoiceExtraCaseCommand = 421,
    LoopEndCommand = 498,
    BranchEndCommand = 499,
    NoOperationA = 1000,
    NoOperationB = 1001,
    RecheckWaitsCommand = 1002,
    SystemCommand = 10001,
};

// At this many commands in one frame the dispatcher stops chaining and the run loop reports.
constexpr int32_t CommandsPerFrameLimit = 5000000;
// Stops every context for the rest of the frame: the command count reaches the limit.
void StopInterpreterThisFrame();
// The pass count of an endless loop.
constexpr int32_t EndlessLoopPasses = 2000000000;

// True when the list advanced and the run loop should go on; false when the current command must
// run again in the next frame.
bool ExecuteEventCommands(EventInterpreter& context);
// Ends the running event: no list, line -1; a started map event turns back.
void EndEvent(EventInterpreter& context);
// Moves the line to just before the next command at the current command's indent.
void SkipToSameIndent(EventInterpreter& context);

// Argument i of a command, 0 when the command has fewer (damaged lists only).
inline int32_t ArgumentAt(const EventCommand& command, size_t i) {
    return i < command.arguments.size() ? command.arguments[i] : 0;
}

// Text i of a command, empty when the command has fewer.
inline const std::string& TextAt(const EventCommand& command, size_t i) {
    static const std::string empty;
    return i < command.texts.size() ? command.texts[i] : empty;
}

inline int32_t Code(CommandCode code) {
    return static_cast<int32_t>(code);
}
