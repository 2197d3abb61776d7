#include "catalog/catalog.h"
#include "data/database.h"
#include "data/database_access.h"
#include "catalog/format_text.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/compiled_forms.h"
#include "interpreter/compiled_operand_binding.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

using namespace compiled_forms;

namespace {

// t (assignment) (r1 (arithmetic) r2) of a fast code; empty when it changes nothing.
std::optional<int32_t> FastOperationResult(int32_t code, int32_t target, int32_t right1,
                                           int32_t right2) {
    const int32_t assignment = OperationOffset(code) / 10;
    const int32_t arithmetic = OperationOffset(code) % 10;
    const int32_t r = arithmetic == 0   ? Add(right1, right2)
                      : arithmetic == 1 ? Subtract(right1, right2)
                                        : Multiply(right1, right2);
    switch (assignment) {
    case 0:
        return r;
    case 1:
        return Add(target, r);
    case 2:
        return Subtract(target, r);
    case 3:
        return Multiply(target, r);
    default:
        // Bound cells of a copy may hold other values than the literals the code was chosen for.
        if (r == 0) {
            return std::nullopt;
        }
        return Divide(target, r);
    }
}

// The assignment kinds of the database forms; empty when the kind changes nothing.
std::optional<int32_t> Assigned(int32_t current, int32_t kind, int32_t value) {
    switch (kind) {
    case 0:
        return value;
    case 1:
        return Add(current, value);
    case 2:
        return Subtract(current, value);
    case 3:
        return Multiply(current, value);
    case 4:
        if (value == 0) {
            return std::nullopt;
        }
        return Divide(current, value);
    case 5:
        return value == 0 ? 1 : Remainder(current, value);
    case 6:
        return std::max(current, value);
    case 7:
        return std::min(current, value);
    default:
        return std::nullopt;
    }
}

void AssignTo(int32_t& cell, int32_t kind, int32_t value) {
    if (const std::optional<int32_t> result = Assigned(cell, kind, value)) {
        cell = *result;
    }
}

// ---- Running the compiled forms.

bool PassesLeft(const EventInterpreter& context) {
    return !context.LoopCounts.empty() && context.LoopCounts.back() > 0;
}

// A compiled form whose compiled data was lost (a copy made without it) runs as its source form.

void RunLoopBreak(EventInterpreter& context, const EventCommand& command) {
    if (command.compiledNumbers.empty()) {
        LoopBreakCommand(context);
        return;
    }
    context.Line = command.compiledNumbers[0];
    PopLoop(context);
}

void RunLoopContinue(EventInterpreter& context, const EventCommand& command) {
    const std::vector<int32_t>& jumps = command.compiledNumbers;
    if (jumps.size() < 2) {
        LoopContinueCommand(context);
    } else if (PassesLeft(context)) {
        --context.LoopCounts.back();
        context.Line = jumps[0];
    } else {
        context.Line = jumps[1];
        PopLoop(context);
    }
}

void RunSkipEmptyLoop(EventInterpreter& context, const EventCommand& command) {
    if (command.compiledNumbers.empty()) {
        PushLoop(context, command.indent, -1);
        LoopBreakCommand(context);
        return;
    }
    context.Line = command.compiledNumbers[0];
}

void RunEndlessLoopEnd(EventInterpreter& context, const EventCommand& command) {
    if (command.compiledNumbers.empty()) {
        LoopEndCommand(context, command);
        return;
    }
    context.Line = command.compiledNumbers[0];
}

void RunCountedLoopEnd(EventInterpreter& context, const EventCommand& command) {
    if (command.compiledNumbers.empty()) {
        LoopEndCommand(context, command);
    } else if (PassesLeft(context)) {
        --context.LoopCounts.back();
        context.Line = command.compiledNumbers[0];
    } else {
        PopLoop(context);
    }
}

void RunElseCase(EventInterpreter& context, const EventCommand& command) {
    int32_t& state = BranchStateAt(context, command.indent);
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
    } else if (command.compiledNumbers.size() >= 2) {
        context.Line = command.compiledNumbers[1] - 1;
    } else if (context.CommandList != nullptr) {
        SkipToSameIndent(context);
    }
}

void RunFastBranch(EventInterpreter& context, EventCommand& command, int32_t op) {
    int32_t& state = BranchStateAt(context, command.indent);
    if (command.compiledNumbers.size() != BranchDataSize) {
        state = NumberConditionHolds(context, command, 0) ? 1 : 0;
        return;
    }
    state = CaseTaken;
    const bool bound =
        CompiledOperandsValid(context, command) && command.compiledOperands.size() >= 2;
    const bool holds =
        bound ? CompareNumbers(op, *command.compiledOperands[0], *command.compiledOperands[1])
              : NumberConditionHolds(context, command, 0);
    context.Line = holds ? command.compiledNumbers[6] : command.compiledNumbers[10];
}

void RunFastOperation(EventInterpreter& context, EventCommand& command, int32_t code) {
    if (CompiledOperandsValid(context, command)) {
        int32_t& target = *command.compiledOperands[0];
        if (const std::optional<int32_t> result = FastOperationResult(
                code, target, *command.compiledOperands[1], *command.compiledOperands[2])) {
            target = *result;
        }
        return;
    }
    const int32_t targetId = ArgumentAt(command, 1);
    const int32_t right1 = ResolveOperand(context, ArgumentAt(command, 2));
    const int32_t right2 = ResolveOperand(context, ArgumentAt(command, 3));
    // A set does not read the target, so a cell that is gone is not reported as read.
    const bool setsTarget = OperationOffset(code) / 10 == 0;
    const int32_t target = setsTarget ? 0 : ResolveOperand(context, targetId);
    if (const std::optional<int32_t> result = FastOperationResult(code, target, right1, right2)) {
        StoreVariable(context, targetId, *result);
    }
}

void ReportNegativeData(int32_t data) {
    ReportError(
        true, FormatText(GetCatalogText(u"DB操作：データ番号がマイナスです！ => データ %d"), data),
        FormatEventLocation(), "");
}

// The number cell k of record d; null when the record or number does not exist.
int32_t* NumberAt(Database& database, int32_t type, int32_t data, int32_t k) {
    if (!DatabaseTypeExists(database, type)) {
        return nullptr;
    }
    std::vector<DatabaseRecord>& records = database.types[static_cast<size_t>(type)].records;
    if (data < 0 || static_cast<size_t>(data) >= records.size()) {
        return nullptr;
    }
    std::vector<int32_t>& numbers = records[static_cast<size_t>(data)].numbers;
    return k >= 0 && static_cast<size_t>(k) < numbers.size() ? &numbers[static_cast<size_t>(k)]
                                                             : nullptr;
}

// Makes record `data` exist; a data number at the top of the range cannot be reached.
void GrowForRecord(Database& database, int32_t type, int32_t data) {
    if (GetDataCount(database, type) <= data && data < INT32_MAX) {
        SetDataCount(database, type, data + 1);
    }
}

int32_t ItemDefaultOf(const Database& database, int32_t type, int32_t item) {
    const DatabaseTypeDefinition* definition = EntryAt(database.definitions, type);
    const int32_t* value = definition ? EntryAt(definition->itemDefaults, item) : nullptr;
    return value ? *value : 0;
}

// Where both database forms read or write; empty after reporting a negative data number.
struct DatabaseFormAddress {
    bool bound = false;
    int32_t type = 0;
    int32_t data = 0;
    int32_t item = 0;
    int32_t kind = 0;
};

std::optional<DatabaseFormAddress> ReadDatabaseFormAddress(EventInterpreter& context,
                                                           EventCommand& command) {
    DatabaseFormAddress address;
    address.bound = CompiledOperandsValid(context, command);
    address.type = ArgumentAt(command, 1);
    address.item = ArgumentAt(command, 3);
    address.kind = (ArgumentAt(command, 4) >> 4) & 0xF;
    address.data = address.bound ? *command.compiledOperands[0]
                                 : ResolveOperand(context, ArgumentAt(command, 2));
    if (address.data < 0) {
        ReportNegativeData(address.data);
        return std::nullopt;
    }
    return address;
}

void RunFastDatabaseWrite(EventInterpreter& context, EventCommand& command) {
    const std::optional<DatabaseFormAddress> address = ReadDatabaseFormAddress(context, command);
    if (!address) {
        return;
    }
    const auto [bound, type, data, item, kind] = *address;
    const int32_t value =
        bound ? *command.compiledOperands[1] : ResolveOperand(context, ArgumentAt(command, 5));
    Database& database = DatabaseOf(DatabaseSelector(command));
    if (!bound) {
        GrowForRecord(database, type, data);
        if (int32_t* cell = GetNumberItemAddress(database, type, data, item)) {
            AssignTo(*cell, kind, value);
        }
        return;
    }
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    if (numbers[4] != 1) {
        // Growing moves cells: nothing bound is read after this.
        GrowForRecord(database, type, data);
    }
    if (int32_t* cell = NumberAt(database, type, data, numbers[1])) {
        AssignTo(*cell, kind, value);
    }
}

void RunFastDatabaseRead(EventInterpreter& context, EventCommand& command) {
    const std::optional<DatabaseFormAddress> address = ReadDatabaseFormAddress(context, command);
    if (!address) {
        return;
    }
    const auto [bound, type, data, item, kind] = *address;
    Database& database = DatabaseOf(DatabaseSelector(command));
    const bool inType = DatabaseTypeExists(database, type) && data < GetDataCount(database, type);
    if (!bound) {
        const int32_t source = inType ? GetDatabaseNumber(database, type, data, item)
                                      : ItemDefaultOf(database, type, item);
        const int32_t target = ArgumentAt(command, 5);
        if (const std::optional<int32_t> result =
                Assigned(ResolveOperand(context, target), kind, source)) {
            StoreVariable(context, target, *result);
        }
        return;
    }
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    const int32_t* cell =
        numbers[4] == 1 || inType ? NumberAt(database, type, data, numbers[1]) : nullptr;
    const int32_t source = cell != nullptr ? *cell : *command.compiledOperands[2];
    AssignTo(*command.compiledOperands[1], kind, source);
}

} // namespace

void RunCompiledCommand(EventInterpreter& context, EventCommand& command) {
    const int32_t code = CodeOf(command);
    switch (static_cast<CompiledCode>(code)) {
    case CompiledCode::FastSkipComments:
        if (!command.compiledNumbers.empty()) {
            context.Line = command.compiledNumbers[0];
        }
        return;
    case CompiledCode::FastIfGreater:
    case CompiledCode::FastIfGreaterOrEqual:
    case CompiledCode::FastIfEqual:
    case CompiledCode::FastIfLessOrEqual:
    case CompiledCode::FastIfLess:
    case CompiledCode::FastIfNotEqual:
    case CompiledCode::FastIfBitsSet:
        RunFastBranch(context, command, code - Compiled(CompiledCode::FastIfGreater));
        return;
    case CompiledCode::FastLoopBreak:
        RunLoopBreak(context, command);
        return;
    case CompiledCode::FastLoopContinue:
        RunLoopContinue(context, command);
        return;
    case CompiledCode::FastSkipEmptyLoop:
        RunSkipEmptyLoop(context, command);
        return;
    case CompiledCode::FastEndlessLoopEnd:
        RunEndlessLoopEnd(context, command);
        return;
    case CompiledCode::FastCountedLoopEnd:
        RunCountedLoopEnd(context, command);
        return;
    case CompiledCode::FastElseCase:
        RunElseCase(context, command);
        return;
    case CompiledCode::FastSetSum:
    case CompiledCode::FastSetDifference:
    case CompiledCode::FastSetProduct:
    case CompiledCode::FastAddSum:
    case CompiledCode::FastAddDifference:
    case CompiledCode::FastAddProduct:
    case CompiledCode::FastSubtractSum:
    case CompiledCode::FastSubtractDifference:
    case CompiledCode::FastSubtractProduct:
    case CompiledCode::FastMultiplySum:
    case CompiledCode::FastMultiplyDifference:
    case CompiledCode::FastMultiplyProduct:
    case CompiledCode::FastDivideSum:
    case CompiledCode::FastDivideDifference:
        RunFastOperation(context, command, code);
        return;
    case CompiledCode::FastDatabaseWrite:
        RunFastDatabaseWrite(context, command);
        return;
    case CompiledCode::FastDatabaseRead:
        RunFastDatabaseRead(context, command);
        return;
    }
    // Codes from 103000 up that are no compiled form do nothing.
}
