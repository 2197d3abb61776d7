#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database.h"
#include "data/database_access.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/command_table.h"
#include "interpreter/compiled_forms.h"
#include "interpreter/compiled_operand_binding.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "platform/os/close_request.h"
#include "shell/error_reporter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

using namespace compiled_forms;

namespace {

// Writes t (assignment) (r1 (arithmetic) r2) of a fast code into target. False, with target
// untouched, for a divisor of 0: bound cells of a copy may hold other values than the literals
// the code was chosen for. Inlined, so that the stretch dispatches each operation with one jump.
[[gnu::always_inline]] inline bool ApplyFastOperation(int32_t code, int32_t& target, int32_t right1,
                                                      int32_t right2) {
    switch (static_cast<CompiledCode>(code)) {
    case CompiledCode::FastSetSum:
        target = Add(right1, right2);
        return true;
    case CompiledCode::FastSetDifference:
        target = Subtract(right1, right2);
        return true;
    case CompiledCode::FastSetProduct:
        target = Multiply(right1, right2);
        return true;
    case CompiledCode::FastAddSum:
        target = Add(target, Add(right1, right2));
        return true;
    case CompiledCode::FastAddDifference:
        target = Add(target, Subtract(right1, right2));
        return true;
    case CompiledCode::FastAddProduct:
        target = Add(target, Multiply(right1, right2));
        return true;
    case CompiledCode::FastSubtractSum:
        target = Subtract(target, Add(right1, right2));
        return true;
    case CompiledCode::FastSubtractDifference:
        target = Subtract(target, Subtract(right1, right2));
        return true;
    case CompiledCode::FastSubtractProduct:
        target = Subtract(target, Multiply(right1, right2));
        return true;
    case CompiledCode::FastMultiplySum:
        target = Multiply(target, Add(right1, right2));
        return true;
    case CompiledCode::FastMultiplyDifference:
        target = Multiply(target, Subtract(right1, right2));
        return true;
    case CompiledCode::FastMultiplyProduct:
        target = Multiply(target, Multiply(right1, right2));
        return true;
    case CompiledCode::FastDivideSum:
    case CompiledCode::FastDivideDifference: {
        const int32_t divisor = code == Compiled(CompiledCode::FastDivideSum)
                                    ? Add(right1, right2)
                                    : Subtract(right1, right2);
        if (divisor == 0) {
            return false;
        }
        target = Divide(target, divisor);
        return true;
    }
    default:
        return false;
    }
}

// The assignment kinds of the database forms, into cell. False, with the cell untouched, when
// the kind changes nothing.
bool AssignKind(int32_t& cell, int32_t kind, int32_t value) {
    switch (kind) {
    case 0:
        cell = value;
        return true;
    case 1:
        cell = Add(cell, value);
        return true;
    case 2:
        cell = Subtract(cell, value);
        return true;
    case 3:
        cell = Multiply(cell, value);
        return true;
    case 4:
        if (value == 0) {
            return false;
        }
        cell = Divide(cell, value);
        return true;
    case 5:
        cell = value == 0 ? 1 : Remainder(cell, value);
        return true;
    case 6:
        cell = std::max(cell, value);
        return true;
    case 7:
        cell = std::min(cell, value);
        return true;
    default:
        return false;
    }
}

// True when at least `count` bound cells can be used as they are: none has to be bound again.
bool CellsReady(const EventCommand& command, size_t count) {
    if (command.compiledOperands.size() < count) [[unlikely]] {
        return false;
    }
    // Cells outside the databases never move.
    const uint32_t generation = command.compiledCellGeneration;
    if (generation != 0) [[unlikely]] {
        return generation == DatabaseCellGeneration();
    }
    return true;
}

// A code that nobody routes does nothing; the end of the list is no such code.
bool DoesNothing(int32_t code) {
    return code != EndOfCommands && RouteOf(code).handler == nullptr;
}

// ---- Running the compiled forms from their compiled data.
//
// Each form moves `line`, the line of the command, to the line that the dispatcher advances from.
// Each returns false, having done nothing, when its compiled data cannot carry it alone (data
// lost by a copy made without it, cells to bind again): the source form runs instead.

bool PassesLeft(const EventInterpreter& context) {
    return !context.LoopCounts.empty() && context.LoopCounts.back() > 0;
}

bool JumpTo(const EventCommand& command, int32_t& line) {
    if (command.compiledNumbers.empty()) {
        return false;
    }
    line = command.compiledNumbers[0];
    return true;
}

bool BreakLoop(EventInterpreter& context, const EventCommand& command, int32_t& line) {
    if (!JumpTo(command, line)) {
        return false;
    }
    PopLoop(context);
    return true;
}

bool ContinueLoop(EventInterpreter& context, const EventCommand& command, int32_t& line) {
    const std::vector<int32_t>& jumps = command.compiledNumbers;
    if (jumps.size() < 2) {
        return false;
    }
    if (PassesLeft(context)) {
        --context.LoopCounts.back();
        line = jumps[0];
    } else {
        line = jumps[1];
        PopLoop(context);
    }
    return true;
}

bool EndCountedLoopPass(EventInterpreter& context, const EventCommand& command, int32_t& line) {
    if (command.compiledNumbers.empty()) {
        return false;
    }
    if (PassesLeft(context)) {
        --context.LoopCounts.back();
        line = command.compiledNumbers[0];
    } else {
        PopLoop(context);
    }
    return true;
}

bool EnterElseCase(EventInterpreter& context, const EventCommand& command, int32_t& line) {
    if (command.compiledNumbers.size() < 2) {
        return false;
    }
    int32_t& state = BranchStateAt(context, command.indent);
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
    } else {
        line = command.compiledNumbers[1] - 1;
    }
    return true;
}

bool TakeFastBranch(EventInterpreter& context, const EventCommand& command, int32_t op,
                    int32_t& line) {
    if (command.compiledNumbers.size() != BranchDataSize || !CellsReady(command, 2)) {
        return false;
    }
    BranchStateAt(context, command.indent) = CaseTaken;
    const bool holds =
        CompareNumbers(op, *command.compiledOperands[0], *command.compiledOperands[1]);
    line = holds ? command.compiledNumbers[6] : command.compiledNumbers[10];
    return true;
}

[[gnu::always_inline]] inline bool OperateOnCells(const EventCommand& command, int32_t code) {
    if (!CellsReady(command, 3)) {
        return false;
    }
    int32_t* const* cells = command.compiledOperands.data();
    ApplyFastOperation(code, *cells[0], *cells[1], *cells[2]);
    return true;
}

// The forms that need nothing but their compiled data, the loop stacks and the branch states:
// they report nothing and read no location, so a stretch of them runs without the dispatcher.
// Codes from 103000 up that are no compiled form do nothing.
bool RunFromCompiledData(EventInterpreter& context, EventCommand& command, int32_t code,
                         int32_t& line) {
    // The codes between the operations that are no form do nothing once the cells are ready.
    if (IsOperationRange(code)) {
        return OperateOnCells(command, code);
    }
    switch (static_cast<CompiledCode>(code)) {
    case CompiledCode::FastCountedLoopEnd:
        return EndCountedLoopPass(context, command, line);
    case CompiledCode::FastEndlessLoopEnd:
    case CompiledCode::FastSkipEmptyLoop:
        return JumpTo(command, line);
    case CompiledCode::FastIfGreater:
    case CompiledCode::FastIfGreaterOrEqual:
    case CompiledCode::FastIfEqual:
    case CompiledCode::FastIfLessOrEqual:
    case CompiledCode::FastIfLess:
    case CompiledCode::FastIfNotEqual:
    case CompiledCode::FastIfBitsSet:
        return TakeFastBranch(context, command, code - Compiled(CompiledCode::FastIfGreater), line);
    case CompiledCode::FastSkipComments:
        JumpTo(command, line);
        return true;
    case CompiledCode::FastLoopBreak:
        return BreakLoop(context, command, line);
    case CompiledCode::FastLoopContinue:
        return ContinueLoop(context, command, line);
    case CompiledCode::FastElseCase:
        return EnterElseCase(context, command, line);
    case CompiledCode::FastDatabaseWrite:
    case CompiledCode::FastDatabaseRead:
        return false;
    default:
        return true;
    }
}

// ---- The source forms, for compiled forms whose data cannot carry them alone.

void RunElseCase(EventInterpreter& context, const EventCommand& command) {
    int32_t& state = BranchStateAt(context, command.indent);
    if (state == ArgumentAt(command, 1)) {
        state = CaseTaken;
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
    if (CompiledOperandsValid(context, command) && OperateOnCells(command, code)) {
        return;
    }
    const int32_t targetId = ArgumentAt(command, 1);
    const int32_t right1 = ResolveOperand(context, ArgumentAt(command, 2));
    const int32_t right2 = ResolveOperand(context, ArgumentAt(command, 3));
    // A set does not read the target, so a cell that is gone is not reported as read.
    const bool setsTarget = OperationOffset(code) / 10 == 0;
    int32_t value = setsTarget ? 0 : ResolveOperand(context, targetId);
    if (ApplyFastOperation(code, value, right1, right2)) {
        StoreVariable(context, targetId, value);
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
    DatabaseRecords& records = database.types[static_cast<size_t>(type)].records;
    if (data < 0 || static_cast<size_t>(data) >= records.size()) {
        return nullptr;
    }
    const std::span<int32_t> numbers = records.Numbers(static_cast<size_t>(data));
    return k >= 0 && static_cast<size_t>(k) < numbers.size() ? &numbers[static_cast<size_t>(k)]
                                                             : nullptr;
}

// Makes record `data` exist; false, after reporting the record as missing, for a number past the
// records that a write may make.
bool GrowForRecord(Database& database, int32_t type, int32_t data) {
    const int32_t count = GetDataCount(database, type);
    if (count > data) {
        return true;
    }
    if (count >= 0 && data > MaxWrittenRecordNumber) {
        ReportMissingRecord(database, type, data);
        return false;
    }
    // A type that does not exist is reported here.
    SetDataCount(database, type, std::min(data, MaxWrittenRecordNumber) + 1);
    return count >= 0;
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
        if (GrowForRecord(database, type, data)) {
            if (int32_t* cell = GetNumberItemAddress(database, type, data, item)) {
                AssignKind(*cell, kind, value);
            }
        }
        return;
    }
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    // Growing moves cells: nothing bound is read after this.
    if (numbers[4] != 1 && !GrowForRecord(database, type, data)) {
        return;
    }
    if (int32_t* cell = NumberAt(database, type, data, numbers[1])) {
        AssignKind(*cell, kind, value);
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
        int32_t value = ResolveOperand(context, target);
        if (AssignKind(value, kind, source)) {
            StoreVariable(context, target, value);
        }
        return;
    }
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    const int32_t* cell =
        numbers[4] == 1 || inType ? NumberAt(database, type, data, numbers[1]) : nullptr;
    const int32_t source = cell != nullptr ? *cell : *command.compiledOperands[2];
    AssignKind(*command.compiledOperands[1], kind, source);
}

} // namespace

void RunCompiledCommand(EventInterpreter& context, EventCommand& command) {
    const int32_t code = CodeOf(command);
    if (RunFromCompiledData(context, command, code, context.Line)) {
        return;
    }
    switch (static_cast<CompiledCode>(code)) {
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
        LoopBreakCommand(context);
        return;
    case CompiledCode::FastLoopContinue:
        LoopContinueCommand(context);
        return;
    case CompiledCode::FastSkipEmptyLoop:
        PushLoop(context, command.indent, -1);
        LoopBreakCommand(context);
        return;
    case CompiledCode::FastEndlessLoopEnd:
    case CompiledCode::FastCountedLoopEnd:
        LoopEndCommand(context, command);
        return;
    case CompiledCode::FastElseCase:
        RunElseCase(context, command);
        return;
    case CompiledCode::FastDatabaseWrite:
        RunFastDatabaseWrite(context, command);
        return;
    case CompiledCode::FastDatabaseRead:
        RunFastDatabaseRead(context, command);
        return;
    default:
        if (IsFastOperationCode(code)) {
            RunFastOperation(context, command, code);
        }
        return;
    }
}

bool RunDatabaseFormOfSourceCommand(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    if (numbers.size() != 5 || numbers[0] != 1 || command.compiledOperands.size() < 3) {
        return false;
    }
    if (numbers[3] == 0) {
        RunFastDatabaseWrite(context, command);
    } else if (numbers[3] == 1) {
        RunFastDatabaseRead(context, command);
    }
    return true;
}

namespace {

constexpr int32_t StretchLength = 1 << 16;
// A signal's close request is looked at every so many commands of a stretch: often enough to be
// seen at once, rarely enough to cost nothing per command.
constexpr int32_t CloseCheckInterval = 256;

// Where a stretch stands: the line of the next command to run, the last one that ran, and the
// line the dispatcher advances from when a jump left the list.
struct StretchCursor {
    size_t next = 0;
    EventCommand* last = nullptr;
    int32_t count = 0;
    bool jumpedOut = false;
    int32_t jumpedOutLine = 0;
};

// How a run of commands that follow each other ended.
enum class RunEnd { Limit, Stopped, Jumped };

// Runs commands one after the other from `command` up to `limit`, until one cannot run here or a
// form jumps; `command` is then the command after the last one that ran. Needs no bounds check
// and counts nothing per command: the limit stands for both the end of the list and the count
// left. `line` is where a jump moved to.
[[gnu::always_inline]] inline RunEnd RunFollowing(EventInterpreter& context,
                                                  EventCommand* const commands,
                                                  EventCommand*& command, EventCommand* const limit,
                                                  int32_t& line) {
    while (command != limit) {
        const int32_t code = command->arguments.front();
        // The operations are the most frequent forms: they run right here.
        if (IsOperationRange(code)) [[likely]] {
            if (!OperateOnCells(*command, code)) [[unlikely]] {
                return RunEnd::Stopped;
            }
        } else if (code < FirstCompiledCode) {
            if (!DoesNothing(code)) {
                return RunEnd::Stopped;
            }
        } else {
            const auto own = static_cast<int32_t>(command - commands);
            line = own;
            // The end of a counted loop closes every pass: it runs here without the call.
            const bool ran = code == Compiled(CompiledCode::FastCountedLoopEnd)
                                 ? EndCountedLoopPass(context, *command, line)
                                 : RunFromCompiledData(context, *command, code, line);
            if (!ran) {
                return RunEnd::Stopped;
            }
            if (line != own) {
                ++command;
                return RunEnd::Jumped;
            }
        }
        ++command;
    }
    return RunEnd::Limit;
}

// Runs commands until `stop` is counted or one cannot run here; false when one could not. A
// jump is checked where it lands.
[[gnu::always_inline]] inline bool RunStretchPart(EventInterpreter& context,
                                                  EventCommand* const commands, size_t size,
                                                  StretchCursor& cursor, int32_t stop) {
    for (;;) {
        EventCommand* const first = commands + cursor.next;
        EventCommand* command = first;
        const size_t left = static_cast<size_t>(stop - cursor.count);
        EventCommand* const limit = commands + std::min(size, cursor.next + left);
        int32_t line = 0;
        const RunEnd end = RunFollowing(context, commands, command, limit, line);
        const auto ran = static_cast<int32_t>(command - first);
        cursor.count += ran;
        cursor.next += static_cast<size_t>(ran);
        if (ran > 0) {
            cursor.last = command - 1;
        }
        if (end == RunEnd::Limit) {
            return cursor.next < size;
        }
        if (end == RunEnd::Stopped) {
            return false;
        }
        // A negative line converts to a size beyond every list.
        const auto nextLine = static_cast<size_t>(static_cast<int64_t>(line) + 1);
        if (nextLine >= size) [[unlikely]] {
            cursor.jumpedOut = true;
            cursor.jumpedOutLine = line;
            return false;
        }
        cursor.next = nextLine;
        if (cursor.count >= stop) {
            return true;
        }
    }
}

} // namespace

CompiledStretch RunCompiledStretch(EventInterpreter& context, int32_t& commandCount) {
    std::vector<EventCommand>& list = *context.CommandList;
    EventCommand* const commands = list.data();
    const size_t size = list.size();
    const int32_t first = context.Line;
    if (first < 0 || static_cast<size_t>(first) >= size) {
        return {};
    }
    // The cursor stays in locals: the forms write through int pointers, which could be any int of
    // the context or the application state as far as the compiler knows.
    StretchCursor cursor{static_cast<size_t>(first), nullptr, commandCount};
    // A stretch hands back now and then, so that the run loop asks the window system for a quit
    // event.
    const int32_t stop = std::min(CommandsPerFrameLimit, commandCount + StretchLength);
    while (cursor.count < stop && !platform::IsCloseRequested()) {
        const int32_t partStop = std::min(stop, cursor.count + CloseCheckInterval);
        if (!RunStretchPart(context, commands, size, cursor, partStop)) {
            break;
        }
    }
    if (cursor.last == nullptr) {
        return {};
    }
    const auto lastLine = static_cast<int32_t>(cursor.last - commands);
    context.Line = cursor.jumpedOut ? cursor.jumpedOutLine : static_cast<int32_t>(cursor.next) - 1;
    context.CurrentCommand = cursor.last;
    const CompiledStretch stretch{cursor.count - commandCount, lastLine};
    commandCount = cursor.count;
    return stretch;
}
