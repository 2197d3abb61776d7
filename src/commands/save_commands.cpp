// The save and load command, and reading and writing single variables inside save files.

#include "catalog/catalog.h"
#include "commands/commands.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "save/input_permission_copy.h"
#include "save/save_loader.h"
#include "save/save_manager.h"
#include "save/save_names.h"
#include "save/save_variables.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"

#include <string>

namespace {

// These are the values of arguments[1]; any other value does nothing after the flush and the name
// check.
constexpr int32_t OperationSave = 0;
constexpr int32_t OperationLoad = 1;
constexpr int32_t OperationReplay = 2;

// Holds either a slot number with the default base name, or slot 0 with a name taken from text.
struct SaveTarget {
    int32_t slot = 0;
    std::string baseName = DefaultSaveBaseName;
};

SaveTarget TargetOfText(const std::string& name) {
    return SaveTarget{0, CompiledTextToPath(name, '\\')};
}

// The save command names its file by a text operand, else by a slot number.
SaveTarget TargetOfSaveCommand(EventInterpreter& context, int32_t operand) {
    std::string text = ResolveStringOperand(context, operand);
    // A text that does not resolve as a string makes the same operand a slot number.
    if (text == VariableErrorText) {
        return SaveTarget{ResolveOperand(context, operand), DefaultSaveBaseName};
    }
    return TargetOfText(text);
}

SaveTarget TargetOfVariableCommand(EventInterpreter& context, int32_t operand) {
    // The kind of identifier decides here: a number variable gives a slot, and anything else gives
    // a text name.
    if (IsNumberVariableId(operand)) {
        return SaveTarget{ResolveOperand(context, operand), DefaultSaveBaseName};
    }
    return TargetOfText(ResolveStringOperand(context, operand));
}

// Reports a name that would leave the game folder; true when the name may be used.
bool CheckTargetName(const SaveTarget& target) {
    // The name is checked even for slot targets. A rejected name is reported with the event
    // location, and the command ends with no change.
    if (IsSafeRelativePath(target.baseName, true)) {
        return true;
    }
    ReportError(true,
                GetCatalogText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]"
                               u"も使えません)"),
                target.baseName, FormatEventLocation());
    return false;
}

VariableId SaveSideIdentifier(EventInterpreter& context, const std::vector<int32_t>& arguments) {
    // arguments[3] names the variable inside the save, and bit 0 of arguments[4] makes it an
    // operand to resolve. These handlers index arguments 1 to 4 directly.
    const bool indirect = (arguments[4] & 1) != 0;
    return indirect ? ResolveOperand(context, arguments[3]) : arguments[3];
}

void LoadGame(EventInterpreter& context, const SaveTarget& target) {
    // Loading is refused inside a parallel event: the error is reported and nothing loads.
    if (context.IsParallel != 0) {
        ReportError(true,
                    GetCatalogText(u"【エラー】クラッシュの危険があるため、並列実行イベント内での"
                                   u"ロードはできません！"),
                    FormatEventLocation(), "");
        return;
    }
    LoadGameLikeTheCommand(target.slot, target.baseName);
}

CommandResult SaveLoadCommand(EventInterpreter& context, EventCommand& command) {
    // This runs first, before the name check, so even a rejected command flushes.
    FlushSaveWrites();
    const SaveTarget target = TargetOfSaveCommand(context, command.arguments[2]);
    if (!CheckTargetName(target)) {
        return CommandResult::Finished;
    }
    switch (command.arguments[1]) {
    case OperationSave:
        SaveGameLikeTheCommand(target.slot, target.baseName);
        break;
    case OperationLoad:
        LoadGame(context, target);
        break;
    case OperationReplay:
        // Replay passes different flags to LoadSaveFile than a load does. On success it only asks
        // for a scene refresh, with no transition and no interpreter reset.
        if (LoadSaveFile(target.slot, false, true, target.baseName)) {
            shellState().appState.SceneRefreshPending = true;
        }
        break;
    default:
        break;
    }
    return CommandResult::Finished;
}

CommandResult ReadSaveVariableCommand(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& arguments = command.arguments;
    const SaveTarget target = TargetOfVariableCommand(context, arguments[2]);
    // The inside identifier is resolved before the name check, so its operand is read even when
    // the command then stops.
    const VariableId inside = SaveSideIdentifier(context, arguments);
    if (!CheckTargetName(target)) {
        return CommandResult::Finished;
    }
    if (IsNumberVariableId(arguments[1])) {
        // The kind of arguments[1] chooses between reading a number and reading a text.
        StoreVariable(context, arguments[1], ReadSaveNumber(target.slot, inside, target.baseName));
    } else {
        StoreStringVariable(context, arguments[1],
                            ReadSaveText(target.slot, inside, target.baseName));
    }
    return CommandResult::Finished;
}

CommandResult WriteSaveVariableCommand(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& arguments = command.arguments;
    const SaveTarget target = TargetOfVariableCommand(context, arguments[2]);
    const VariableId inside = SaveSideIdentifier(context, arguments);
    if (!CheckTargetName(target)) {
        return CommandResult::Finished;
    }
    if (IsNumberVariableId(arguments[1])) {
        // The value written is arguments[1] resolved as an operand.
        WriteSaveNumber(target.slot, inside, ResolveOperand(context, arguments[1]),
                        target.baseName);
    } else {
        WriteSaveText(target.slot, inside, ResolveStringOperand(context, arguments[1]),
                      target.baseName);
    }
    return CommandResult::Finished;
}

} // namespace

void SaveGameLikeTheCommand(int32_t slot, const std::string& baseName) {
    // Input permissions are copied into the game state first, so the save holds them.
    CopyInputPermissionsToState(shellState().input, runningGame().activeGameState);
    SaveGame(slot, baseName);
}

bool LoadGameLikeTheCommand(int32_t slot, const std::string& baseName) {
    // On failure this returns false and changes nothing here.
    if (!LoadSaveFile(slot, true, false, baseName)) {
        return false;
    }
    // After a successful load, this starts the transition, resets the main interpreter, requests a
    // scene refresh and sets a flag marking the load for this frame.
    StartTransitionAfterLoad();
    ResetEventInterpreter(interpreterState().MainInterpreter);
    shellState().appState.SceneRefreshPending = true;
    interpreterState().interpreterRun.GameLoadedThisFrame = true;
    return true;
}

// Each of the three ends the dispatcher's call: the run loop checks its waits before the next
// command.
void RegisterSaveCommands() {
    RegisterCommand(CommandCode::SaveLoadCommand, SaveLoadCommand, 3);
    RegisterCommand(CommandCode::ReadSaveVariableCommand, ReadSaveVariableCommand, 5);
    RegisterCommand(CommandCode::WriteSaveVariableCommand, WriteSaveVariableCommand, 5);
}
