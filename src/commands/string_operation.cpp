/*
 * Runs the string operation command. Argument 2 holds the options: source kind in bits 0 to 3,
 * operation in bits 8 to 11, plus flags for an indirect target, a second operation table and
 * text-entry behaviour. StringOperationCommand fills one StringOperationRun. When the operation
 * keeps it, the target's current text is read first. Then the source is read, or a text entry is
 * opened. ApplyStringOperation transforms the run, and StoreOperationResult writes kept + result
 * into the target unless the operation ends without a store. The run lives only for the one call,
 * and the text entry hands its state to the interpreter.
 */
#include "commands/string_operation.h"

#include "catalog/catalog.h"
#include "commands/commands.h"
#include "commands/string_editing.h"
#include "commands/string_file_access.h"
#include "commands/string_queries.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "platform/window/default_font.h"
#include "platform/font/font_kit.h"
#include "platform/input/text_entry.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/text_entry_kit.h"
#include "text/fonts.h"
#include "text/text_state.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <optional>
#include <string>

// String operation (code 122): a source text, one of the text operations, and the store of the
// kept text + the result into a text slot, or as the number it starts with into a number slot.
// The text-entry source opens a field for the player and stores an empty text; the run loop
// stores the kept text + the typed text when the field ends.

namespace {

// Flag bits of argument 2; the indirect flag makes argument 1 an operand that resolves to the
// target slot.
constexpr int32_t StringIndirectTarget = 0x10;
constexpr int32_t StringSecondTable = 0x40000;
constexpr int32_t StringEntryMayCancel = 0x1000;
constexpr int32_t StringEntryStartsWithTarget = 0x2000;

// Limits of a text entry's length; older or non-UTF-8 data counts in narrower units, which the
// length is widened for.
constexpr int32_t kEntryShortest = 4;
// Older or non-UTF-8 data has its requested length multiplied by 1.5; every length is then clamped
// into 4 to 5000.
constexpr int32_t kEntryLongest = 5000;
// The data format version from which UTF-8 data counts lengths unwidened.
constexpr int32_t kEntryUtf8Format = 230;

enum StringSourceKind : int32_t {
    SourceCommandText = 0,
    SourceTextSlot = 1,
    SourceSlotOfNumber = 2,
    SourceTextEntry = 3
};

// Codes 12 and 13 have no name and reach the default case, which handles them as assign.
enum StringOperationCode : int32_t {
    OpAssign = 0,
    OpAppend = 1,
    OpFirstLine = 2,
    OpTakeFirstLine = 3,
    OpTakeFirstCharacter = 4,
    OpReadFileOrQuery = 5,
    OpWriteFile = 6,
    OpListFolder = 7,
    OpDeleteAll = 8,
    OpReplaceAll = 9,
    OpBeforeMatch = 10,
    OpAfterMatch = 11,
    OpBase64 = 14,
    OpAppendToo = 15,
};

// For these operations the target's current text becomes kept. Append-type operations put the
// result after it. Write saves kept as the file's content. Delete, replace and the match cuts
// rewrite kept itself and leave result empty.
bool OperationKeepsTargetText(int32_t operation) {
    switch (operation) {
    case OpAppend:
    case OpWriteFile:
    case OpDeleteAll:
    case OpReplaceAll:
    case OpBeforeMatch:
    case OpAfterMatch:
    case OpAppendToo:
        return true;
    default:
        return false;
    }
}

// Scratch state of one command run. It holds the interpreter and command by reference, so it must
// not outlive the call. result is the text added after kept; StoreOperationResult compiles it.
struct StringOperationRun {
    EventInterpreter& context;
    const EventCommand& command;
    int32_t sourceKind = 0;
    int32_t operation = 0;
    bool secondTable = false;
    VariableId target = 0;
    std::string kept{};
    std::string source{};
    std::string result{};
};

std::string ReadOperationSource(StringOperationRun& op) {
    const int32_t operand = ArgumentAt(op.command, 3);
    switch (op.sourceKind) {
    case SourceCommandText:
        return CompileForContext(op.context, TextAt(op.command, 0));
    case SourceTextSlot:
        return ResolveStringOperand(op.context, operand);
    // When the operand addresses a number variable, that variable's value is the number of the
    // text slot to read; otherwise the operand itself names the slot.
    case SourceSlotOfNumber:
        return ResolveStringOperand(op.context, IsNumberVariableId(operand)
                                                    ? ResolveOperand(op.context, operand)
                                                    : operand);
    // The text-entry source reads nothing here; its text arrives when the field ends.
    default:
        return {};
    }
}

// The rest of a split source goes back to the slot it was read from.
void WriteBackSourceRest(StringOperationRun& op, const std::string& rest, bool followNumber) {
    // Only slot sources take a rest back. For command text the rest is dropped.
    const int32_t operand = ArgumentAt(op.command, 3);
    if (op.sourceKind == SourceTextSlot) {
        StoreStringVariable(op.context, operand, rest);
    } else if (op.sourceKind == SourceSlotOfNumber) {
        StoreStringVariable(op.context,
                            followNumber ? ResolveOperand(op.context, operand) : operand, rest);
    }
}

// Source 2 names the slot that a number holds when its operand addresses a number; the split of
// one character tells that by the operand's text reading as the error text.
bool SourceOperandHoldsSlotNumber(StringOperationRun& op) {
    return ResolveStringOperand(op.context, ArgumentAt(op.command, 3)) == VariableErrorText;
}

void TakeFirstCharacterOfSource(StringOperationRun& op) {
    bool invalid = false;
    // An invalid lead is reported, but the split still goes ahead, taking one byte.
    TextSplit split = SplitFirstCharacter(op.source, invalid);
    if (invalid) {
        ReportError(
            true,
            GetCatalogText(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが"
                           u"違う可能性があります(内部処理はUTF-8)"),
            op.source, FormatEventLocation());
    }
    op.result = std::move(split.taken);
    WriteBackSourceRest(op, split.rest, SourceOperandHoldsSlotNumber(op));
}

// For reads, argument 4 chooses the encoding. For writes, a value of 1 asks for the UTF-8
// signature.
int32_t FileEncodingOption(const EventCommand& command) {
    return command.arguments.size() >= 5 ? command.arguments[4] : NoEncodingOption;
}

// Applies the operation; false when it ends the command without a store.
bool ApplyStringOperation(StringOperationRun& op) {
    // Second-table assign stores the plain form of the source. kept is cleared so the target gets
    // nothing else, even though OpAssign keeps no target text anyway.
    if (op.secondTable && op.operation == OpAssign) {
        CompiledTextToPlainText(op.result, op.source);
        op.kept.clear();
        return true;
    }
    if (op.secondTable && op.operation == OpAppend) {
        // Second-table append takes the last character off the source and writes the text before
        // it back to the source slot.
        TextSplit split = SplitLastCharacter(op.source);
        op.result = std::move(split.taken);
        WriteBackSourceRest(op, split.rest, SourceOperandHoldsSlotNumber(op));
        return true;
    }
    switch (op.operation) {
    case OpFirstLine:
        // Takes the first line without touching the source slot.
        op.result = SplitFirstLine(op.source).taken;
        return true;
    case OpTakeFirstLine: {
        TextSplit split = SplitFirstLine(op.source);
        op.result = std::move(split.taken);
        // Here the write-back follows the number only when the operand addresses a number
        // variable, unlike the character splits.
        WriteBackSourceRest(op, split.rest, IsNumberVariableId(ArgumentAt(op.command, 3)));
        return true;
    }
    case OpTakeFirstCharacter:
        TakeFirstCharacterOfSource(op);
        return true;
    case OpReadFileOrQuery: {
        std::optional<std::string> text;
        // A source starting with "<<" is first tried as a query. When the query gives no answer,
        // it is read as a file name.
        if (op.source.starts_with("<<")) {
            text = AnswerStringQuery(op.context, op.source);
        }
        if (!text) {
            text = ReadTextFileForEvent(op.source, FileEncodingOption(op.command));
        }
        op.result = text.value_or(std::string());
        // A refused name leaves the target untouched, but a missing file stores "<NoFile>".
        return text.has_value();
    }
    case OpWriteFile:
        // The target's current text is written to the file named by the source. Returning false
        // means the target is never changed.
        WriteTextFileForEvent(op.source, op.kept, FileEncodingOption(op.command) == 1);
        return false;
    case OpListFolder:
        op.result = ListFolderForEvent(op.source);
        return true;
    case OpDeleteAll:
        // kept gets the block form first, so a backslash in it matches the compiled pattern;
        // result stays empty.
        op.kept = DeleteEveryOccurrence(BackslashesToBlocks(op.kept), op.source);
        return true;
    case OpReplaceAll:
        op.kept = ReplaceEveryOccurrence(BackslashesToBlocks(op.kept), op.source,
                                         CompileForContext(op.context, TextAt(op.command, 1)));
        return true;
    case OpBeforeMatch:
    case OpAfterMatch: {
        std::string pattern = op.source;
        // Carriage returns are removed from the pattern only. When the pattern is absent, kept
        // becomes "<<NotFound>>" and that is stored.
        std::erase(pattern, '\r');
        const std::string kept = BackslashesToBlocks(op.kept);
        op.kept = op.operation == OpBeforeMatch ? TextBeforeFirst(kept, pattern)
                                                : TextAfterFirst(kept, pattern);
        return true;
    }
    case OpBase64: {
        std::optional<std::string> text = ReadFileAsBase64(op.source);
        op.result = text.value_or(std::string());
        return text.has_value();
    }
    default:
        // Assign, append and their copies 12, 13 and 15.
        op.result = op.source;
        return true;
    }
}

void StoreOperationResult(StringOperationRun& op) {
    // A number target receives the number the combined text starts with, instead of the text.
    const std::string value = op.kept + CompileForContext(op.context, op.result);
    if (IsNumberVariableId(op.target)) {
        StoreVariable(op.context, op.target, LeadingNumber(value));
    } else {
        StoreStringVariable(op.context, op.target, value);
    }
}

// The font the field draws with: the message font at the window's scale.
void SetTextEntryFont() {
    // The window scale counts as at least 1. An empty game font name falls back to the cache's
    // default font. Text option 0 selects antialiased drawing.
    const ActiveGameState& game = runningGame().activeGameState;
    platform::SetDefaultFontSize(std::max(shellState().shell.WindowScale, 1) *
                                 game.message.TextSize);
    platform::SetDefaultFontFace(
        !game.fonts.FontText.empty() ? game.fonts.FontText : textState().fontCache.defaultFontName);
    platform::SetDefaultFontThickness(game.fonts.FontThickness);
    platform::SetDefaultFontType(gameData().basicSettings.TextOption() == 0
                                     ? platform::FontTypeAntialiased
                                     : platform::FontTypePlain);
}

// A request of 10 on older data gives 15; a request of 2 gives 3, which is then clamped up to 4.
int32_t TextEntryMaxLength(int32_t requested) {
    const GameBasicSettings& settings = gameData().basicSettings;
    int64_t length = requested;
    if (settings.DataFormatVersion() < kEntryUtf8Format || settings.TextIsUtf8 != 1) {
        length = static_cast<int64_t>(static_cast<double>(requested) * 1.5);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(length, kEntryShortest, kEntryLongest));
}

// Opens the field and leaves the operation an empty source and kept text, so that the final
// store empties the target. False while another entry runs: the command is tried again.
bool StartTextEntry(StringOperationRun& op, int32_t options) {
    // The interpreter's text-entry state marks a field in use; this sets it to 1 before the field
    // is created.
    InterpreterRun& run = interpreterState().interpreterRun;
    if (run.TextEntryState != 0) {
        return false;
    }
    run.TextEntryState = 1;
    interpreterState().interpreter.TextEntryResult = 1;
    SetTextEntryFont();

    platform::TextEntryKit& kit = TextEntryKitInUse();
    const bool mayCancel = (options & StringEntryMayCancel) != 0;
    const int handle = kit.CreateTextEntry(
        TextEntryMaxLength(ResolveOperand(op.context, ArgumentAt(op.command, 3))), mayCancel);
    EventInterpreter& context = op.context;
    context.TextEntry = handle;
    // The option is the inverse of the cancel flag: 0 when the player may cancel, 1 when not.
    context.TextEntryOption = mayCancel ? 0 : 1;
    kit.ActivateTextEntry(handle);
    if ((options & StringEntryStartsWithTarget) != 0) {
        // The field starts with the target's current text, with its literal-backslash blocks
        // turned back into backslashes.
        kit.SetTextEntryText(handle, BlocksToBackslashes(ResolveStringOperand(context, op.target)));
    }
    // The target and the old kept text are stored on the interpreter, where the run loop finds
    // them to make the final store.
    context.TextEntryTarget = op.target;
    context.TextEntryPrefix = op.kept;
    op.kept.clear();
    op.source.clear();
    return true;
}

} // namespace

// Returns false only when another text entry is running; the registration then asks for the
// command again. kept is read before the entry opens, so the typed text lands after the target's
// old text.
bool StringOperationCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    const int32_t options = ArgumentAt(command, 2);
    StringOperationRun op{.context = context, .command = command};
    op.sourceKind = options & 0xF;
    op.operation = (options >> 8) & 0xF;
    op.secondTable = (options & StringSecondTable) != 0;
    const int32_t targetOperand = ArgumentAt(command, 1);
    op.target = (options & StringIndirectTarget) != 0 ? ResolveOperand(context, targetOperand)
                                                      : targetOperand;
    if (OperationKeepsTargetText(op.operation)) {
        op.kept = ResolveStringOperand(context, op.target);
    }
    if (op.sourceKind == SourceTextEntry) {
        if (!StartTextEntry(op, options)) {
            return false;
        }
    } else {
        op.source = ReadOperationSource(op);
    }
    if (ApplyStringOperation(op)) {
        StoreOperationResult(op);
    }
    return true;
}

void RegisterStringOperationCommand() {
    RegisterCommand(
        CommandCode::StringOperationCommand,
        [](EventInterpreter& context, EventCommand&) {
            return FinishedOrAgain(StringOperationCommand(context));
        },
        4);
}
