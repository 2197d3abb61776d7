#include "interpreter/event_compiler.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/operands.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t NoLine = -1;
constexpr int32_t LiteralLimit = 1000000;
constexpr int32_t DatabaseCellFirst = 1000000000;
// The variable operation's target that stands for a Variable-database cell given by operands.
constexpr int32_t DatabaseTargetOperand = 1100000000;
// A branch's left operand is bound only below the Variable-database cells.
constexpr int32_t BranchLeftLimit = 1100000000;
constexpr int32_t LiteralRightFlag = 0x10;
constexpr int32_t MaxCompiledConditions = 4;
constexpr size_t MaxBranchHeaders = 6;
constexpr size_t BranchDataSize = 12;
constexpr size_t OperationDataSize = 8;
constexpr int32_t BoundThreeOperands = 1;
constexpr int32_t BoundTwoOperands = 2;
// The database command's flags.
constexpr int32_t TypeByName = 1 << 16;
constexpr int32_t DataByName = 1 << 17;
constexpr int32_t ItemByName = 1 << 18;
constexpr int32_t AnyByName = 0xF << 16;
constexpr int32_t NameRead = -3;
constexpr int32_t VariableDatabaseSelector = 0;
constexpr int32_t SystemDatabaseSelector = 1;
constexpr int32_t UserDatabaseSelector = 2;
constexpr int32_t MaxNumberedOperand = 999999;
// The database forms bind no database cell as their value.
constexpr int32_t MaxValueOperand = 999999999;
// The fast branch codes cover the operators 0 to 6.
constexpr int32_t MaxFastOperator = 6;
constexpr size_t MessagePumpInterval = 40;
constexpr int ValWatchTitleMilliseconds = 400;

int32_t Compiled(CompiledCode code) {
    return static_cast<int32_t>(code);
}

int32_t CodeOf(const EventCommand& command) {
    return ArgumentAt(command, 0);
}

void SetCode(EventCommand& command, int32_t code) {
    command.arguments.front() = code;
}

void SetJump(EventCommand& command, int32_t code, std::vector<int32_t> numbers) {
    SetCode(command, code);
    command.compiledNumbers = std::move(numbers);
}

void ClearCompiledData(EventCommand& command) {
    command.compiledNumbers.clear();
    command.compiledOperands.clear();
    command.compiledDatabase = nullptr;
    command.compiledCellGeneration = 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

bool IsLiteral(int32_t operand) {
    return operand < LiteralLimit;
}

bool IsLoopStart(int32_t code) {
    return code == Code(CommandCode::LoopCommand) ||
           code == Code(CommandCode::CountedLoopCommand) ||
           code == Compiled(CompiledCode::FastSkipEmptyLoop);
}

bool IsCountedLoopStart(int32_t code) {
    return code == Code(CommandCode::CountedLoopCommand) ||
           code == Compiled(CompiledCode::FastSkipEmptyLoop);
}

bool IsLoopEnd(int32_t code) {
    return code == Code(CommandCode::LoopEndCommand) ||
           code == Compiled(CompiledCode::FastEndlessLoopEnd) ||
           code == Compiled(CompiledCode::FastCountedLoopEnd);
}

bool IsElseHeader(int32_t code) {
    return code == Code(CommandCode::ElseCaseCommand) ||
           code == Compiled(CompiledCode::FastElseCase);
}

bool IsFastBranchCode(int32_t code) {
    return code >= Compiled(CompiledCode::FastIfGreater) &&
           code <= Compiled(CompiledCode::FastIfBitsSet);
}

// 210000 + 10 x assignment + arithmetic.
int32_t OperationOffset(int32_t code) {
    return code - Compiled(CompiledCode::FastSetSum);
}

bool IsFastOperationCode(int32_t code) {
    const int32_t offset = OperationOffset(code);
    if (offset < 0 || offset > 41) {
        return false;
    }
    return offset / 10 == 4 ? offset % 10 <= 1 : offset % 10 <= 2;
}

// The codes that the compiler turns back into the variable operation before compiling it again.
bool IsOperationSourceCode(int32_t code) {
    const int32_t offset = OperationOffset(code);
    return offset >= 0 && offset <= 43 && offset % 10 <= 3;
}

// 250100 + the direction.
bool IsDatabaseFormCode(int32_t code) {
    const int32_t direction = code - Compiled(CompiledCode::FastDatabaseWrite);
    return direction >= 0 && direction <= 15;
}

// A stack of lines whose bottom entry, NoLine, stays: damaged lists pop more than they push.
struct LineStack {
    std::vector<int32_t> lines{NoLine};

    int32_t Top() const { return lines.back(); }
    void Push(size_t line) { lines.push_back(static_cast<int32_t>(line)); }
    int32_t Pop() {
        if (lines.size() == 1) {
            return NoLine;
        }
        const int32_t top = lines.back();
        lines.pop_back();
        return top;
    }
};

// ---- Wrapping arithmetic of the fast forms.

int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Subtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Multiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// b is not 0; INT_MIN / -1 wraps instead of trapping.
int32_t Divide(int32_t a, int32_t b) {
    return b == -1 ? Subtract(0, a) : a / b;
}

int32_t Remainder(int32_t a, int32_t b) {
    return b == -1 ? 0 : a % b;
}

// ---- Binding operands to cells.

// Binds the operands of one command; remembers whether a cell lies inside a database.
struct Binding {
    VariableStore& store;
    int32_t commonEventId;
    bool databaseCell = false;
};

int32_t* BindVariable(Binding& binding, int32_t id) {
    int32_t* cell = GetVariableAddress(binding.store, id, binding.commonEventId);
    if (cell != nullptr && id >= DatabaseCellFirst) {
        binding.databaseCell = true;
    }
    return cell;
}

// A literal is bound to its own argument cell, anything else to its variable.
int32_t* BindOperand(Binding& binding, EventCommand& command, size_t argument) {
    if (argument >= command.arguments.size()) {
        return nullptr;
    }
    int32_t& own = command.arguments[argument];
    return IsLiteral(own) ? &own : BindVariable(binding, own);
}

uint32_t GenerationOf(const Binding& binding) {
    return binding.databaseCell ? DatabaseCellGeneration() : 0;
}

bool AllBound(const std::vector<int32_t*>& cells) {
    return std::find(cells.begin(), cells.end(), nullptr) == cells.end();
}

// ---- Number branch.

bool BranchRightIsLiteral(const EventCommand& command, size_t k) {
    return (ArgumentAt(command, 4 + 3 * k) & LiteralRightFlag) != 0 ||
           IsLiteral(ArgumentAt(command, 3 + 3 * k));
}

// Binds the left and right cells of every condition; false when one has no cell.
bool BindBranchConditions(Binding& binding, EventCommand& command, int32_t conditions) {
    command.compiledOperands.clear();
    const auto count = static_cast<size_t>(conditions);
    if (command.arguments.size() < 2 + 3 * count) {
        return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const int32_t left = command.arguments[2 + 3 * k];
        int32_t* leftCell = left < BranchLeftLimit ? BindVariable(binding, left) : nullptr;
        int32_t* rightCell = BranchRightIsLiteral(command, k)
                                 ? &command.arguments[3 + 3 * k]
                                 : BindVariable(binding, command.arguments[3 + 3 * k]);
        if (leftCell == nullptr || rightCell == nullptr) {
            command.compiledOperands.clear();
            return false;
        }
        command.compiledOperands.push_back(leftCell);
        command.compiledOperands.push_back(rightCell);
    }
    command.compiledCellGeneration = GenerationOf(binding);
    return true;
}

struct BranchHeaders {
    std::vector<int32_t> caseLines;
    // Every condition and else header, in order.
    std::vector<int32_t> headerLines;
    int32_t end = NoLine;
};

BranchHeaders FindBranchHeaders(const std::vector<EventCommand>& list, size_t line) {
    BranchHeaders headers;
    const int8_t indent = list[line].indent;
    for (size_t j = line + 1; j < list.size() && headers.headerLines.size() < MaxBranchHeaders;
         ++j) {
        if (list[j].indent != indent) {
            continue;
        }
        const int32_t code = CodeOf(list[j]);
        const auto at = static_cast<int32_t>(j);
        if (code == Code(CommandCode::BranchEndCommand)) {
            headers.end = at;
            break;
        }
        if (code == Code(CommandCode::ConditionCaseCommand)) {
            headers.caseLines.push_back(at);
            headers.headerLines.push_back(at);
        } else if (IsElseHeader(code)) {
            headers.headerLines.push_back(at);
        }
    }
    return headers;
}

// A later compilation may leave the branch in its source form: its headers then lose the jumps
// to the branch end and get plain ones further on in the pass.
void ForgetHeaderJumps(std::vector<EventCommand>& list, const BranchHeaders& headers) {
    for (int32_t header : headers.headerLines) {
        EventCommand& headerCommand = list[static_cast<size_t>(header)];
        headerCommand.compiledNumbers.clear();
        if (IsElseHeader(CodeOf(headerCommand))) {
            SetCode(headerCommand, Code(CommandCode::ElseCaseCommand));
        }
    }
}

void CompileNumberBranch(Binding& binding, std::vector<EventCommand>& list, size_t line) {
    EventCommand& branch = list[line];
    ClearCompiledData(branch);
    const BranchHeaders headers = FindBranchHeaders(list, line);
    ForgetHeaderJumps(list, headers);
    const int32_t conditions = ArgumentAt(branch, 1) & 0xF;
    if (conditions > MaxCompiledConditions) {
        return;
    }
    std::vector<int32_t> numbers(BranchDataSize, 0);
    numbers[1] = conditions;
    for (size_t k = 0; k < static_cast<size_t>(conditions); ++k) {
        numbers[2 + k] = ArgumentAt(branch, 4 + 3 * k) & 0xF;
    }
    const bool bound = BindBranchConditions(binding, branch, conditions);
    // Without its branch end the list is damaged: the branch stays in its source form.
    if (!bound || headers.headerLines.size() >= MaxBranchHeaders || headers.end == NoLine) {
        ClearCompiledData(branch);
        return;
    }
    for (size_t k = 0; k < headers.caseLines.size() && k < MaxCompiledConditions; ++k) {
        numbers[6 + k] = headers.caseLines[k];
    }
    numbers[10] = headers.end;
    for (int32_t header : headers.headerLines) {
        EventCommand& headerCommand = list[static_cast<size_t>(header)];
        if (IsElseHeader(CodeOf(headerCommand))) {
            numbers[10] = std::min(numbers[10], header);
        }
        headerCommand.compiledNumbers = {2, headers.end};
    }
    numbers[0] = 1;
    const int32_t op = numbers[2];
    // Operators above 6 never hold; the fast codes have none for them, the handler does.
    if (conditions == 1 && op <= MaxFastOperator) {
        SetCode(branch, Compiled(CompiledCode::FastIfGreater) + op);
    }
    branch.compiledNumbers = std::move(numbers);
}

// ---- Variable operation.

bool IsBindableOperation(const EventCommand& command) {
    if (command.arguments.size() < 5) {
        return false;
    }
    const int32_t options = command.arguments[4];
    const int32_t right1 = command.arguments[2];
    const int32_t right2 = command.arguments[3];
    return command.arguments[1] != DatabaseTargetOperand && (options & 0x100FF) == 0 &&
           IsNumberVariableId(right1) && IsNumberVariableId(right2) && right1 < DatabaseCellFirst &&
           right2 < DatabaseCellFirst;
}

// Fills the bound data of an operation: entry 0 stays 0 when an operand has no cell.
bool BindVariableOperation(Binding& binding, EventCommand& command) {
    command.compiledNumbers.assign(OperationDataSize, 0);
    command.compiledOperands.clear();
    command.compiledCellGeneration = 0;
    if (command.arguments.size() < 5) {
        return false;
    }
    command.compiledOperands = {BindVariable(binding, command.arguments[1]),
                                BindOperand(binding, command, 2), BindOperand(binding, command, 3)};
    if (!AllBound(command.compiledOperands)) {
        return false;
    }
    const int32_t options = command.arguments[4];
    const int32_t arithmetic = (options >> 12) & 0xF;
    std::vector<int32_t>& numbers = command.compiledNumbers;
    numbers[1] = (options >> 8) & 0xF;
    numbers[2] = arithmetic;
    numbers[0] =
        arithmetic <= 1 && command.arguments[3] == 0 ? BoundTwoOperands : BoundThreeOperands;
    command.compiledCellGeneration = GenerationOf(binding);
    return true;
}

// The fast code of a bound operation, 0 when it has none.
int32_t FastOperationCode(const EventCommand& command) {
    const int32_t assignment = command.compiledNumbers[1];
    const int32_t arithmetic = command.compiledNumbers[2];
    if (assignment < 4 && arithmetic < 3) {
        return Compiled(CompiledCode::FastSetSum) + 10 * assignment + arithmetic;
    }
    const int32_t right1 = command.arguments[2];
    const int32_t right2 = command.arguments[3];
    if (assignment != 4 || !IsLiteral(right1) || !IsLiteral(right2)) {
        return 0;
    }
    // The divisor is known now: only a divisor that is never 0 gets the fast code.
    if ((arithmetic == 0 && Add(right1, right2) != 0) || (arithmetic == 1 && right1 != right2)) {
        return Compiled(CompiledCode::FastDivideSum) + arithmetic;
    }
    return 0;
}

void CompileVariableOperation(Binding& binding, EventCommand& command) {
    ClearCompiledData(command);
    if (!IsBindableOperation(command) || !BindVariableOperation(binding, command)) {
        return;
    }
    if (const int32_t code = FastOperationCode(command); code != 0) {
        SetCode(command, code);
    }
}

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

// ---- Database command.

Database& DatabaseOf(int32_t selector) {
    GameData& c = gameData();
    switch (selector) {
    case SystemDatabaseSelector:
        return c.SystemDatabase;
    case UserDatabaseSelector:
        return c.UserDatabase;
    default:
        return c.VariableDatabase;
    }
}

int32_t DatabaseSelector(const EventCommand& command) {
    return (ArgumentAt(command, 4) >> 8) & 0xF;
}

const int32_t* FindName(const std::unordered_map<std::string, int32_t>& names,
                        const std::string& name) {
    const auto found = names.find(name);
    return found != names.end() ? &found->second : nullptr;
}

// Entry `index` of a list, null outside it; const when the list is.
template <typename List> auto EntryAt(List& list, int32_t index) -> decltype(&list[0]) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

// Names are looked up once and their numbers kept in the command; a flag stays where the
// command also reads the name itself.
void ResolveDatabaseNames(EventCommand& command) {
    if (command.arguments.size() < 5 || command.texts.size() < 2) {
        return;
    }
    int32_t& flags = command.arguments[4];
    const int32_t selector = DatabaseSelector(command);
    if ((flags & AnyByName) == 0 || selector > UserDatabaseSelector) {
        return;
    }
    const DatabaseNameIndex& names = gameData().databaseNameIndex[static_cast<size_t>(selector)];
    int32_t& type = command.arguments[1];
    int32_t& data = command.arguments[2];
    int32_t& item = command.arguments[3];
    if ((flags & TypeByName) != 0) {
        if (const int32_t* number = FindName(names.typeNumbers, TextAt(command, 1))) {
            type = *number;
            if (data != NameRead && item != NameRead) {
                flags &= ~TypeByName;
            }
        }
    }
    if (type < 0 || type > MaxNumberedOperand) {
        return;
    }
    // Variable-database records come and go while the game runs; their names are read each time.
    if ((flags & DataByName) != 0 && selector != VariableDatabaseSelector) {
        const auto* dataNames = EntryAt(names.dataNumbers, type);
        if (const int32_t* number =
                dataNames ? FindName(*dataNames, TextAt(command, 2)) : nullptr) {
            data = *number;
            if (item != NameRead) {
                flags &= ~DataByName;
            }
        }
    }
    if ((flags & ItemByName) != 0) {
        const auto* itemNames = EntryAt(names.itemNumbers, type);
        if (const int32_t* number =
                itemNames ? FindName(*itemNames, TextAt(command, 3)) : nullptr) {
            item = *number;
            if (data != NameRead) {
                flags &= ~ItemByName;
            }
        }
    }
}

// Checks that the command reads or writes one number cell of an existing item and binds it;
// false leaves the compiled data to the caller to clear.
bool BindDatabaseForm(Binding& binding, EventCommand& command) {
    if (command.arguments.size() < 6) {
        return false;
    }
    const int32_t selector = DatabaseSelector(command);
    const int32_t type = command.arguments[1];
    const int32_t data = command.arguments[2];
    const int32_t item = command.arguments[3];
    const int32_t flags = command.arguments[4];
    const int32_t value = command.arguments[5];
    if (selector > UserDatabaseSelector || !IsNumberVariableId(value) || value > MaxValueOperand ||
        type < 0 || type > MaxNumberedOperand || item < 0 || item > MaxNumberedOperand ||
        data < 0 || (flags & 0xF) != 0 || (flags & DataByName) != 0) {
        return false;
    }
    Database& database = DatabaseOf(selector);
    if (!DatabaseTypeExists(database, type)) {
        return false;
    }
    const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    const int32_t* itemCode = EntryAt(typeData.itemCodes, item);
    if (itemCode == nullptr || !IsNumberItemCode(*itemCode)) {
        return false;
    }
    DatabaseTypeDefinition* definition = EntryAt(database.definitions, type);
    int32_t* defaultCell =
        definition != nullptr ? EntryAt(definition->itemDefaults, item) : nullptr;
    command.compiledOperands = {BindOperand(binding, command, 2), BindOperand(binding, command, 5),
                                defaultCell};
    if (!AllBound(command.compiledOperands)) {
        command.compiledOperands.clear();
        return false;
    }
    const bool knownCell =
        data < GetDataCount(database, type) && selector != VariableDatabaseSelector;
    command.compiledNumbers = {1, *itemCode - 1000, (flags >> 4) & 0xF, (flags >> 12) & 0xF,
                               knownCell ? 1 : 0};
    command.compiledDatabase = &database;
    // The default cell lies in the database's definitions.
    command.compiledCellGeneration = DatabaseCellGeneration();
    return true;
}

void CompileDatabaseCommand(Binding& binding, EventCommand& command) {
    ResolveDatabaseNames(command);
    ClearCompiledData(command);
    if (!BindDatabaseForm(binding, command)) {
        ClearCompiledData(command);
        return;
    }
    SetCode(command, Compiled(CompiledCode::FastDatabaseWrite) + command.compiledNumbers[3]);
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

// ---- Label jump.

// One open loop of the simulated loop stack.
struct OpenLoop {
    int32_t indent = 0;
    bool endless = false;
};

OpenLoop LoopOf(const EventCommand& command) {
    return {command.indent, CodeOf(command) == Code(CommandCode::LoopCommand)};
}

bool IsLabelNamed(const EventCommand& command, const std::string& name) {
    return CodeOf(command) == Code(CommandCode::LabelCommand) && TextAt(command, 0) == name;
}

// The loop-stack changes of the jump, in order: a loop entered, or nothing for a loop left.
struct LabelTarget {
    int32_t line = NoLine;
    std::vector<std::optional<OpenLoop>> changes;
};

LabelTarget FindLabel(const std::vector<EventCommand>& list, size_t jumpLine,
                      const std::string& name) {
    enum class Walk { Before, Back, After };
    LabelTarget target;
    std::vector<OpenLoop> open;
    Walk walk = Walk::Before;
    for (size_t line = 0; line < list.size(); ++line) {
        const EventCommand& command = list[line];
        const int32_t code = CodeOf(command);
        if (walk == Walk::Before) {
            if (line == jumpLine) {
                walk = Walk::After;
            } else if (IsLoopStart(code)) {
                open.push_back(LoopOf(command));
            } else if (IsLoopEnd(code)) {
                if (!open.empty()) {
                    open.pop_back();
                }
            } else if (IsLabelNamed(command, name)) {
                target.line = static_cast<int32_t>(line);
                walk = Walk::Back;
            }
        } else if (walk == Walk::Back) {
            // Walking from the label to the jump: the changes undo this stretch, last first.
            if (line == jumpLine) {
                break;
            }
            if (IsLoopStart(code)) {
                open.push_back(LoopOf(command));
                target.changes.insert(target.changes.begin(), std::nullopt);
            } else if (IsLoopEnd(code) && !open.empty()) {
                target.changes.insert(target.changes.begin(), open.back());
                open.pop_back();
            }
        } else {
            if (IsLoopStart(code)) {
                open.push_back(LoopOf(command));
                target.changes.push_back(open.back());
            } else if (IsLoopEnd(code)) {
                if (!open.empty()) {
                    open.pop_back();
                }
                target.changes.push_back(std::nullopt);
            } else if (IsLabelNamed(command, name)) {
                target.line = static_cast<int32_t>(line);
                break;
            }
        }
    }
    return target;
}

void CompileLabelJump(std::vector<EventCommand>& list, size_t line) {
    EventCommand& jump = list[line];
    jump.compiledNumbers.clear();
    const std::string& name = TextAt(jump, 0);
    // A name with variable codes is only known when the jump runs.
    if (name.find('\\') != std::string::npos) {
        return;
    }
    const LabelTarget target = FindLabel(list, line, name);
    if (target.line == NoLine) {
        return;
    }
    std::vector<int32_t> numbers = {1, target.line, static_cast<int32_t>(target.changes.size())};
    for (const std::optional<OpenLoop>& change : target.changes) {
        if (!change) {
            numbers.insert(numbers.end(), {-1, -1});
        } else {
            numbers.insert(numbers.end(),
                           {change->indent, change->endless ? EndlessLoopPasses : 0});
        }
    }
    jump.compiledNumbers = std::move(numbers);
}

// ---- The passes.

bool IsCommentRunCode(int32_t code, bool testPlay) {
    if (code == Code(CommandCode::CommentCommand) ||
        code == Compiled(CompiledCode::FastSkipComments)) {
        return true;
    }
    // Outside test play the debug-text commands are skipped with the comments around them.
    return !testPlay && (code == Code(CommandCode::DebugTextCommand) ||
                         code == Code(CommandCode::ClearDebugTextCommand));
}

void MarkCommentRuns(std::vector<EventCommand>& list, bool testPlay) {
    size_t line = 0;
    while (line < list.size()) {
        if (!IsCommentRunCode(CodeOf(list[line]), testPlay)) {
            ++line;
            continue;
        }
        size_t last = line;
        while (last + 1 < list.size() && IsCommentRunCode(CodeOf(list[last + 1]), testPlay)) {
            ++last;
        }
        if (last > line) {
            SetJump(list[line], Compiled(CompiledCode::FastSkipComments),
                    {static_cast<int32_t>(last)});
        }
        line = last + 1;
    }
}

void MarkLoopContinues(std::vector<EventCommand>& list) {
    LineStack starts;
    for (size_t line = 0; line < list.size(); ++line) {
        const int32_t code = CodeOf(list[line]);
        if (IsLoopStart(code)) {
            starts.Push(line);
        } else if (IsLoopEnd(code)) {
            starts.Pop();
        } else if (code == Code(CommandCode::LoopContinueCommand) && starts.Top() != NoLine) {
            SetJump(list[line], Compiled(CompiledCode::FastLoopContinue), {starts.Top(), 0});
        }
    }
}

void MarkLoopEnds(std::vector<EventCommand>& list) {
    LineStack ends;
    for (size_t i = list.size(); i-- > 0;) {
        EventCommand& command = list[i];
        const int32_t code = CodeOf(command);
        const auto line = static_cast<int32_t>(i);
        if (IsLoopEnd(code)) {
            ends.Push(i);
        } else if (code == Code(CommandCode::LoopCommand)) {
            if (const int32_t end = ends.Pop(); end != NoLine) {
                SetJump(list[static_cast<size_t>(end)], Compiled(CompiledCode::FastEndlessLoopEnd),
                        {line});
            }
        } else if (IsCountedLoopStart(code)) {
            // A loop without its end (a damaged list) keeps the source form, which finds none.
            if (ArgumentAt(command, 1) == 0 && ends.Top() != NoLine) {
                SetJump(command, Compiled(CompiledCode::FastSkipEmptyLoop), {ends.Top()});
            }
            if (const int32_t end = ends.Pop(); end != NoLine) {
                SetJump(list[static_cast<size_t>(end)], Compiled(CompiledCode::FastCountedLoopEnd),
                        {line});
            }
        } else if (code == Code(CommandCode::LoopBreakCommand) && ends.Top() != NoLine) {
            SetJump(command, Compiled(CompiledCode::FastLoopBreak), {ends.Top()});
        } else if (code == Compiled(CompiledCode::FastLoopContinue)) {
            if (ends.Top() == NoLine || command.compiledNumbers.size() < 2) {
                SetJump(command, Code(CommandCode::LoopContinueCommand), {});
            } else {
                command.compiledNumbers[1] = ends.Top();
            }
        }
    }
}

int32_t NextLineAtIndent(const std::vector<EventCommand>& list, size_t line) {
    for (size_t next = line + 1; next < list.size(); ++next) {
        if (list[next].indent == list[line].indent) {
            return static_cast<int32_t>(next);
        }
    }
    return NoLine;
}

void CompileCaseHeader(std::vector<EventCommand>& list, size_t line, bool elseHeader) {
    EventCommand& header = list[line];
    const int32_t next = NextLineAtIndent(list, line);
    if (!header.compiledNumbers.empty() || next == NoLine) {
        return;
    }
    header.compiledNumbers = {1, next};
    if (elseHeader) {
        SetCode(header, Compiled(CompiledCode::FastElseCase));
    }
}

// False when a variable watch asks for the source forms.
bool CompileDebugText(EventCommand& command, bool testPlay) {
    if (command.texts.empty()) {
        return true;
    }
    const std::string& text = command.texts.front();
    if (!testPlay) {
        // Outside test play only the message box shows anything.
        if (!StartsWith(text, "MessageBox:")) {
            SetCode(command, Code(CommandCode::CommentCommand));
        }
        return true;
    }
    return !StartsWith(text, "ValWatch:");
}

bool CompileCommand(VariableStore& store, std::vector<EventCommand>& list, size_t line,
                    int32_t commonEventId, bool testPlay) {
    EventCommand& command = list[line];
    int32_t code = CodeOf(command);
    if (IsFastBranchCode(code)) {
        code = Code(CommandCode::NumberBranchCommand);
        SetCode(command, code);
    } else if (IsOperationSourceCode(code)) {
        code = Code(CommandCode::VariableOperationCommand);
        SetCode(command, code);
    }
    Binding binding{store, commonEventId, false};
    switch (static_cast<CommandCode>(code)) {
    case CommandCode::DebugTextCommand:
        return CompileDebugText(command, testPlay);
    case CommandCode::JumpToLabelCommand:
        CompileLabelJump(list, line);
        break;
    case CommandCode::DatabaseCommand:
        CompileDatabaseCommand(binding, command);
        break;
    case CommandCode::ConditionCaseCommand:
        CompileCaseHeader(list, line, false);
        break;
    case CommandCode::ElseCaseCommand:
        CompileCaseHeader(list, line, true);
        break;
    case CommandCode::NumberBranchCommand:
        CompileNumberBranch(binding, list, line);
        break;
    case CommandCode::VariableOperationCommand:
        CompileVariableOperation(binding, command);
        break;
    default:
        break;
    }
    return true;
}

// False when a variable watch ended the compilation.
bool CompileCommonEvent(VariableStore& store, std::vector<EventCommand>& list,
                        int32_t commonEventId, bool testPlay) {
    MarkCommentRuns(list, testPlay);
    MarkLoopContinues(list);
    MarkLoopEnds(list);
    for (size_t line = 0; line < list.size(); ++line) {
        if (!CompileCommand(store, list, line, commonEventId, testPlay)) {
            return false;
        }
    }
    return true;
}

// A close request stays set in the window, so the game loop still sees it afterwards.
void ProcessWindowMessages() {
    if (platform::Window* window = MainWindow()) {
        window->ProcessWindowMessages();
    }
}

void ShowValWatchTitle() {
    const std::string title = GetCatalogText(
        u"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。");
    shellState().windowTitle = title;
    if (platform::Window* window = MainWindow()) {
        window->SetWindowTitle(title);
    }
    ProcessWindowMessages();
    platform::WaitMilliseconds(ValWatchTitleMilliseconds);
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

void RunFastDatabaseWrite(EventInterpreter& context, EventCommand& command) {
    const bool bound = CompiledOperandsValid(context, command);
    const int32_t type = ArgumentAt(command, 1);
    const int32_t item = ArgumentAt(command, 3);
    const int32_t kind = (ArgumentAt(command, 4) >> 4) & 0xF;
    const int32_t data =
        bound ? *command.compiledOperands[0] : ResolveOperand(context, ArgumentAt(command, 2));
    if (data < 0) {
        ReportNegativeData(data);
        return;
    }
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
    const bool bound = CompiledOperandsValid(context, command);
    const int32_t type = ArgumentAt(command, 1);
    const int32_t item = ArgumentAt(command, 3);
    const int32_t kind = (ArgumentAt(command, 4) >> 4) & 0xF;
    const int32_t data =
        bound ? *command.compiledOperands[0] : ResolveOperand(context, ArgumentAt(command, 2));
    if (data < 0) {
        ReportNegativeData(data);
        return;
    }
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

// ---- Validity of bound cells.

enum class BoundForm { None, Branch, Operation, Database };

BoundForm BoundFormOf(const EventCommand& command) {
    const int32_t code = CodeOf(command);
    const bool hasData = !command.compiledNumbers.empty();
    if (IsFastBranchCode(code) || (code == Code(CommandCode::NumberBranchCommand) && hasData)) {
        return BoundForm::Branch;
    }
    if (IsFastOperationCode(code) ||
        (code == Code(CommandCode::VariableOperationCommand) && hasData)) {
        return BoundForm::Operation;
    }
    return IsDatabaseFormCode(code) ? BoundForm::Database : BoundForm::None;
}

bool BindAgain(EventInterpreter& context, EventCommand& command, BoundForm form) {
    Binding binding{variablesState().variableStore, context.CommonEventId, false};
    switch (form) {
    case BoundForm::Branch:
        return command.compiledNumbers.size() == BranchDataSize &&
               command.compiledNumbers[1] >= 0 &&
               command.compiledNumbers[1] <= MaxCompiledConditions &&
               BindBranchConditions(binding, command, command.compiledNumbers[1]);
    case BoundForm::Operation:
        return BindVariableOperation(binding, command);
    case BoundForm::Database:
        return BindDatabaseForm(binding, command);
    case BoundForm::None:
        break;
    }
    return true;
}

} // namespace

void AccelerateCommonEvents(VariableStore& store) {
    CommonEventList& events = gameData().commonEventList;
    const bool testPlay = shellState().shell.TestPlayMode;
    // Only the variable-watch rule of test play gives the source forms back.
    std::vector<std::vector<EventCommand>> sources;
    if (testPlay) {
        for (const CommonEvent& event : events) {
            sources.push_back(event.commands);
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (i % MessagePumpInterval == 0) {
            ProcessWindowMessages();
        }
        if (!CompileCommonEvent(store, events[i].commands, static_cast<int32_t>(i), testPlay)) {
            // Element-wise assignment: lists that a context runs stay where they are.
            for (size_t j = 0; j < sources.size() && j < events.size(); ++j) {
                events[j].commands = sources[j];
            }
            ShowValWatchTitle();
            return;
        }
    }
}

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

bool BindCompiledOperandsAgain(EventInterpreter& context, EventCommand& command) {
    const BoundForm form = BoundFormOf(command);
    if (form == BoundForm::None) {
        return true;
    }
    if (BindAgain(context, command, form)) {
        return true;
    }
    // Without cells the next call tries again; the caller works from the source meanwhile.
    command.compiledOperands.clear();
    command.compiledCellGeneration = StaleCellGeneration;
    return false;
}

std::vector<EventCommand> CopyCommandList(const std::vector<EventCommand>& source) {
    std::vector<EventCommand> copy = source;
    for (size_t i = 0; i < copy.size(); ++i) {
        const std::vector<int32_t>& from = source[i].arguments;
        std::vector<int32_t>& to = copy[i].arguments;
        const auto first = reinterpret_cast<uintptr_t>(from.data());
        const uintptr_t end = first + from.size() * sizeof(int32_t);
        for (int32_t*& cell : copy[i].compiledOperands) {
            const auto at = reinterpret_cast<uintptr_t>(cell);
            if (at >= first && at < end) {
                cell = to.data() + (at - first) / sizeof(int32_t);
            }
        }
    }
    return copy;
}
