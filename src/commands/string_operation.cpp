#include "commands/string_operation.h"

#include "catalog/catalog.h"
#include "commands/commands.h"
#include "commands/string_editing.h"
#include "commands/string_file_access.h"
#include "commands/string_queries.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"

#include <optional>
#include <string>

// String operation (code 122): a source text, one of the text operations, and the store of the
// kept text + the result into a text slot, or as the number it starts with into a number slot.
//
// The text entry (source 3) is not built yet: such a command finishes without a store.

namespace {

constexpr int32_t IndirectTarget = 0x10;
constexpr int32_t SecondOperationTable = 0x40000;

enum SourceKind : int32_t { CommandText = 0, TextSlot = 1, SlotOfNumber = 2, TextEntry = 3 };

enum Operation : int32_t {
    Assign = 0,
    Append = 1,
    FirstLine = 2,
    TakeFirstLine = 3,
    TakeFirstCharacter = 4,
    ReadFileOrQuery = 5,
    WriteFile = 6,
    ListFolder = 7,
    DeleteAll = 8,
    ReplaceAll = 9,
    BeforeMatch = 10,
    AfterMatch = 11,
    Base64 = 14,
    AppendToo = 15,
};

bool KeepsTargetText(int32_t operation) {
    switch (operation) {
    case Append:
    case WriteFile:
    case DeleteAll:
    case ReplaceAll:
    case BeforeMatch:
    case AfterMatch:
    case AppendToo:
        return true;
    default:
        return false;
    }
}

struct StringOperation {
    EventInterpreter& context;
    const EventCommand& command;
    int32_t options = 0;
    int32_t sourceKind = 0;
    int32_t operation = 0;
    bool secondTable = false;
    VariableId target = 0;
    std::string kept;
    std::string source;
    std::string result;
};

std::string ReadSource(StringOperation& op) {
    const int32_t operand = ArgumentAt(op.command, 3);
    switch (op.sourceKind) {
    case CommandText:
        return CompileForContext(op.context, TextAt(op.command, 0));
    case TextSlot:
        return ResolveStringOperand(op.context, operand);
    case SlotOfNumber:
        return ResolveStringOperand(op.context, IsNumberVariableId(operand)
                                                    ? ResolveOperand(op.context, operand)
                                                    : operand);
    default:
        return {};
    }
}

// The rest of a split source goes back to the slot it was read from.
void WriteBackRest(StringOperation& op, const std::string& rest, bool followNumber) {
    const int32_t operand = ArgumentAt(op.command, 3);
    if (op.sourceKind == TextSlot) {
        StoreStringVariable(op.context, operand, rest);
    } else if (op.sourceKind == SlotOfNumber) {
        StoreStringVariable(op.context,
                            followNumber ? ResolveOperand(op.context, operand) : operand, rest);
    }
}

// Source 2 names the slot that a number holds when its operand addresses a number; the split of
// one character tells that by the operand's text reading as the error text.
bool OperandHoldsSlotNumber(StringOperation& op) {
    return ResolveStringOperand(op.context, ArgumentAt(op.command, 3)) == VariableErrorText;
}

void TakeFirstCharacterOf(StringOperation& op) {
    bool invalid = false;
    TextSplit split = SplitFirstCharacter(op.source, invalid);
    if (invalid) {
        ReportError(
            true,
            GetCatalogText(u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが"
                           u"違う可能性があります(内部処理はUTF-8)"),
            op.source, FormatEventLocation());
    }
    op.result = std::move(split.taken);
    WriteBackRest(op, split.rest, OperandHoldsSlotNumber(op));
}

int32_t EncodingOption(const EventCommand& command) {
    return command.arguments.size() >= 5 ? command.arguments[4] : NoEncodingOption;
}

// Applies the operation; false when it ends the command without a store.
bool Apply(StringOperation& op) {
    if (op.secondTable && op.operation == Assign) {
        CompiledTextToPlainText(op.result, op.source);
        op.kept.clear();
        return true;
    }
    if (op.secondTable && op.operation == Append) {
        TextSplit split = SplitLastCharacter(op.source);
        op.result = std::move(split.taken);
        WriteBackRest(op, split.rest, OperandHoldsSlotNumber(op));
        return true;
    }
    switch (op.operation) {
    case FirstLine:
        op.result = SplitFirstLine(op.source).taken;
        return true;
    case TakeFirstLine: {
        TextSplit split = SplitFirstLine(op.source);
        op.result = std::move(split.taken);
        WriteBackRest(op, split.rest, IsNumberVariableId(ArgumentAt(op.command, 3)));
        return true;
    }
    case TakeFirstCharacter:
        TakeFirstCharacterOf(op);
        return true;
    case ReadFileOrQuery: {
        std::optional<std::string> text;
        if (op.source.starts_with("<<")) {
            text = AnswerStringQuery(op.context, op.source);
        }
        if (!text) {
            text = ReadTextFileForEvent(op.source, EncodingOption(op.command));
        }
        op.result = text.value_or(std::string());
        return text.has_value();
    }
    case WriteFile:
        WriteTextFileForEvent(op.source, op.kept, EncodingOption(op.command) == 1);
        return false;
    case ListFolder:
        op.result = ListFolderForEvent(op.source);
        return true;
    case DeleteAll:
        op.kept = DeleteEveryOccurrence(BackslashesToBlocks(op.kept), op.source);
        return true;
    case ReplaceAll:
        op.kept = ReplaceEveryOccurrence(BackslashesToBlocks(op.kept), op.source,
                                         CompileForContext(op.context, TextAt(op.command, 1)));
        return true;
    case BeforeMatch:
    case AfterMatch: {
        std::string pattern = op.source;
        std::erase(pattern, '\r');
        const std::string kept = BackslashesToBlocks(op.kept);
        op.kept = op.operation == BeforeMatch ? TextBeforeFirst(kept, pattern)
                                              : TextAfterFirst(kept, pattern);
        return true;
    }
    case Base64: {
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

void StoreResult(StringOperation& op) {
    const std::string value = op.kept + CompileForContext(op.context, op.result);
    if (IsNumberVariableId(op.target)) {
        StoreVariable(op.context, op.target, LeadingNumber(value));
    } else {
        StoreStringVariable(op.context, op.target, value);
    }
}

} // namespace

bool StringOperationCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    const int32_t options = ArgumentAt(command, 2);
    StringOperation op{.context = context, .command = command, .options = options};
    op.sourceKind = options & 0xF;
    op.operation = (options >> 8) & 0xF;
    op.secondTable = (options & SecondOperationTable) != 0;
    if (op.sourceKind == TextEntry) {
        return true;
    }
    const int32_t targetOperand = ArgumentAt(command, 1);
    op.target =
        (options & IndirectTarget) != 0 ? ResolveOperand(context, targetOperand) : targetOperand;
    if (KeepsTargetText(op.operation)) {
        op.kept = ResolveStringOperand(context, op.target);
    }
    op.source = ReadSource(op);
    if (Apply(op)) {
        StoreResult(op);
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
