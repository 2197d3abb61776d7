/*
 * Rewrites each common event's command list into faster compiled forms before the game runs. For
 * each list, three passes first give comment runs, loop continues and loop ends their jump
 * targets. Then each command is compiled by kind: number branches, variable operations and
 * database commands are bound to their operands, and case headers and label jumps get precomputed
 * lines. Compiled forms live in the command itself, as a replaced code in arguments[0] plus
 * compiledNumbers and the related fields. In test play, a ValWatch debug text stops the
 * compilation and every list is restored from copies taken beforehand.
 */
#include "interpreter/event_compiler.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/compiled_forms.h"
#include "interpreter/compiled_operand_binding.h"
#include "interpreter/operands.h"
#include "platform/os/timers.h"
#include "platform/window/window.h"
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

using namespace compiled_forms;

namespace {

// Marks a line that was not found; it is also the permanent bottom entry of LineStack.
constexpr int32_t NoLine = -1;
// The variable operation's target that stands for a Variable-database cell given by operands.
constexpr int32_t DatabaseTargetOperand = 1100000000;
// FindBranchHeaders stops scanning after this many headers, and reaching the limit leaves the
// branch in its source form.
constexpr size_t MaxBranchHeaders = 6;
// A data or item argument with this value keeps the type or data name flag set in
// ResolveDatabaseNames.
constexpr int32_t NameRead = -3;
// The fast branch codes cover the operators 0 to 6.
constexpr int32_t MaxFastOperator = 6;
// Window messages are processed once for every this many common events compiled.
constexpr size_t MessagePumpInterval = 40;
// How long the ValWatch window title is left showing before AccelerateCommonEvents returns.
constexpr int ValWatchTitleMilliseconds = 400;

void SetCode(EventCommand& command, int32_t code) {
    // The command code is held in the first argument, so arguments must not be empty.
    command.arguments.front() = code;
}

void SetJump(EventCommand& command, int32_t code, std::vector<int32_t> numbers) {
    SetCode(command, code);
    command.compiledNumbers = std::move(numbers);
}

void ClearCompiledData(EventCommand& command) {
    // Resets every compiled field, so a command compiled earlier starts over from nothing but its
    // code and arguments.
    command.compiledNumbers.clear();
    command.compiledOperands.clear();
    command.compiledDatabase = nullptr;
    command.compiledCellGeneration = 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

bool IsLoopStart(int32_t code) {
    // The fast skip-empty loop still counts as a loop start, so passes run after MarkLoopEnds
    // still pair it with its end.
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

// The codes that the compiler turns back into the variable operation before compiling it again.
bool IsOperationSourceCode(int32_t code) {
    // For example, offsets 0 to 3, 10 to 13, 20 to 23, 30 to 33 and 40 to 43 qualify, while 4 or
    // 14 does not.
    const int32_t offset = OperationOffset(code);
    return offset >= 0 && offset <= 43 && offset % 10 <= 3;
}

// A stack of lines whose bottom entry, NoLine, stays: damaged lists pop more than they push.
struct LineStack {
    // Starting with NoLine means Top never reads an empty vector.
    std::vector<int32_t> lines{NoLine};

    int32_t Top() const { return lines.back(); }
    void Push(size_t line) { lines.push_back(static_cast<int32_t>(line)); }
    int32_t Pop() {
        // Popping the bottom entry returns NoLine and leaves it in place.
        if (lines.size() == 1) {
            return NoLine;
        }
        const int32_t top = lines.back();
        lines.pop_back();
        return top;
    }
};

// ---- Number branch.

struct BranchHeaders {
    std::vector<int32_t> caseLines;
    // Every condition and else header, in order.
    std::vector<int32_t> headerLines;
    int32_t end = NoLine;
};

// Scans forward for headers at the branch's own indent, skipping nested commands, until the branch
// end or the header limit is reached. For example, two cases and an else give two case lines and
// three header lines.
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
        // Each header's jump is cleared, and a fast else header is turned back into the source
        // else code.
        EventCommand& headerCommand = list[static_cast<size_t>(header)];
        headerCommand.compiledNumbers.clear();
        if (IsElseHeader(CodeOf(headerCommand))) {
            SetCode(headerCommand, Code(CommandCode::ElseCaseCommand));
        }
    }
}

// compiledNumbers layout: [0] is 1 once the branch is compiled, [1] is the condition count, the
// operators start at [2], the case lines start at [6], and [10] holds the first else header or the
// branch end.
void CompileNumberBranch(Binding& binding, std::vector<EventCommand>& list, size_t line) {
    EventCommand& branch = list[line];
    ClearCompiledData(branch);
    const BranchHeaders headers = FindBranchHeaders(list, line);
    ForgetHeaderJumps(list, headers);
    // The low four bits of argument 1 give the condition count. A count above
    // MaxCompiledConditions leaves the branch in source form, with its header jumps already
    // cleared.
    const int32_t conditions = ArgumentAt(branch, 1) & 0xF;
    if (conditions > MaxCompiledConditions) {
        return;
    }
    std::vector<int32_t> numbers(BranchDataSize, 0);
    numbers[1] = conditions;
    for (size_t k = 0; k < static_cast<size_t>(conditions); ++k) {
        // Each condition takes three arguments starting at argument 4, and its operator is the low
        // four bits of the first one; for example, condition 1 reads argument 7.
        numbers[2 + k] = ArgumentAt(branch, 4 + 3 * k) & 0xF;
    }
    const bool bound = BindBranchConditions(binding, branch, conditions);
    // Without its branch end the list is damaged: the branch stays in its source form.
    if (!bound || headers.headerLines.size() >= MaxBranchHeaders || headers.end == NoLine) {
        ClearCompiledData(branch);
        return;
    }
    // Case lines are copied only up to MaxCompiledConditions entries.
    for (size_t k = 0; k < headers.caseLines.size() && k < MaxCompiledConditions; ++k) {
        numbers[6 + k] = headers.caseLines[k];
    }
    // Entry 10 ends up as the earliest else header, or as the branch end when there is no else.
    numbers[10] = headers.end;
    for (int32_t header : headers.headerLines) {
        EventCommand& headerCommand = list[static_cast<size_t>(header)];
        if (IsElseHeader(CodeOf(headerCommand))) {
            numbers[10] = std::min(numbers[10], header);
        }
        // Every header gets a jump to the branch end. Because CompileCaseHeader skips headers that
        // already have numbers, the later visits to these lines leave them alone.
        headerCommand.compiledNumbers = {2, headers.end};
    }
    // The branch is marked compiled only after every check has passed.
    numbers[0] = 1;
    const int32_t op = numbers[2];
    // Operators above 6 never hold; the fast codes have none for them, the handler does.
    if (conditions == 1 && op <= MaxFastOperator) {
        // A single condition takes one of seven fast codes: FastIfGreater plus the operator.
        SetCode(branch, Compiled(CompiledCode::FastIfGreater) + op);
    }
    branch.compiledNumbers = std::move(numbers);
}

// ---- Variable operation.

bool IsBindableOperation(const EventCommand& command) {
    // A target on the database cell operand, any set option bit in 0x100FF, or a right operand
    // that is not a number variable id below the database cells keeps the operation in source
    // form.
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

// The fast code of a bound operation, 0 when it has none.
int32_t FastOperationCode(const EventCommand& command) {
    // Reads the assignment and arithmetic kinds that binding left in compiledNumbers.
    const int32_t assignment = command.compiledNumbers[1];
    const int32_t arithmetic = command.compiledNumbers[2];
    if (assignment < 4 && arithmetic < 3) {
        // For example, assignment 2 and arithmetic 1 give FastSetSum + 21. Twelve codes cover
        // assignments 0 to 3 with arithmetic 0 to 2.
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

// ---- Database command.

const int32_t* FindName(const std::unordered_map<std::string, int32_t>& names,
                        const std::string& name) {
    // Returns a pointer into the map, or nullptr when the name is absent.
    const auto found = names.find(name);
    return found != names.end() ? &found->second : nullptr;
}

// Names are looked up once and their numbers kept in the command; a flag stays where the
// command also reads the name itself.
void ResolveDatabaseNames(EventCommand& command) {
    if (command.arguments.size() < 5 || command.texts.size() < 2) {
        return;
    }
    int32_t& flags = command.arguments[4];
    const int32_t selector = DatabaseSelector(command);
    // Selectors above the User database have no name index, and those commands are left as they
    // are.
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
            // The type flag is cleared only when neither data nor item is NameRead; otherwise the
            // command still reads the type name when it runs.
            if (data != NameRead && item != NameRead) {
                flags &= ~TypeByName;
            }
        }
    }
    // Data and item names are looked up per type, so an unresolved or out-of-range type stops here
    // with the remaining flags still set.
    if (type < 0 || type > MaxNumberedOperand) {
        return;
    }
    // Variable-database records come and go while the game runs; their names are read each time.
    if ((flags & DataByName) != 0 && selector != VariableDatabaseSelector) {
        const auto* dataNames = EntryAt(names.dataNumbers, type);
        if (const int32_t* number =
                dataNames ? FindName(*dataNames, TextAt(command, 2)) : nullptr) {
            data = *number;
            // The data flag stays set when the item is NameRead.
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
            // The item flag stays set when the data is NameRead.
            if (data != NameRead) {
                flags &= ~ItemByName;
            }
        }
    }
}

void CompileDatabaseCommand(Binding& binding, EventCommand& command) {
    // Names are resolved before the compiled fields are cleared and the form is bound, so binding
    // sees the numbers. A failed binding is cleared again so no partial form remains.
    ResolveDatabaseNames(command);
    ClearCompiledData(command);
    if (!BindDatabaseForm(binding, command)) {
        ClearCompiledData(command);
        return;
    }
    // The fast code is FastDatabaseWrite offset by the kind that binding placed in
    // compiledNumbers[3].
    SetCode(command, Compiled(CompiledCode::FastDatabaseWrite) + command.compiledNumbers[3]);
}

// ---- Label jump.

// One open loop of the simulated loop stack.
struct OpenLoop {
    int32_t indent = 0;
    bool endless = false;
};

OpenLoop LoopOf(const EventCommand& command) {
    // Only the plain loop command counts as endless; counted loops and skip-empty loops do not.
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

// Walks the list from the top, keeping a simulated stack of open loops. A matching label before
// the jump wins and switches to Back, which records in reverse how to return from the jump's loop
// stack to the label's. With no label before the jump, After records the loops entered and left up
// to the first label that follows.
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
                // A loop opened between the label and the jump has to be left when jumping back,
                // so its pop goes to the front.
                target.changes.insert(target.changes.begin(), std::nullopt);
            } else if (IsLoopEnd(code) && !open.empty()) {
                // A loop closed between the label and the jump has to be entered again, so its
                // push goes to the front.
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
                // The pop is recorded even when the simulated stack is already empty.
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
    // Layout: 1, the label's line, the change count, then two numbers per change. A loop left is
    // -1, -1, and a loop entered is its indent with EndlessLoopPasses or 0. For example, one loop
    // left gives {1, line, 1, -1, -1}.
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

// The first line of each run of two or more comment-run commands becomes FastSkipComments,
// carrying the run's last line; a lone comment stays as it is.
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

// Forward pass: each loop continue gets a jump to the start of its innermost loop, with a 0 slot
// that MarkLoopEnds fills with that loop's end.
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
    // Backward pass, so each loop start meets the ends already pushed after it, with the innermost
    // end on top.
    for (size_t i = list.size(); i-- > 0;) {
        EventCommand& command = list[i];
        const int32_t code = CodeOf(command);
        const auto line = static_cast<int32_t>(i);
        if (IsLoopEnd(code)) {
            ends.Push(i);
        } else if (code == Code(CommandCode::LoopCommand)) {
            // The end of a plain loop gets a jump back to its start.
            if (const int32_t end = ends.Pop(); end != NoLine) {
                SetJump(list[static_cast<size_t>(end)], Compiled(CompiledCode::FastEndlessLoopEnd),
                        {line});
            }
        } else if (IsCountedLoopStart(code)) {
            // A loop without its end (a damaged list) keeps the source form, which finds none.
            if (ArgumentAt(command, 1) == 0 && ends.Top() != NoLine) {
                SetJump(command, Compiled(CompiledCode::FastSkipEmptyLoop), {ends.Top()});
            }
            // The end of a counted loop gets a jump back to its start, whether or not the start
            // became a skip-empty loop.
            if (const int32_t end = ends.Pop(); end != NoLine) {
                SetJump(list[static_cast<size_t>(end)], Compiled(CompiledCode::FastCountedLoopEnd),
                        {line});
            }
        } else if (code == Code(CommandCode::LoopBreakCommand) && ends.Top() != NoLine) {
            // A break jumps to the end of its innermost loop.
            SetJump(command, Compiled(CompiledCode::FastLoopBreak), {ends.Top()});
        } else if (code == Compiled(CompiledCode::FastLoopContinue)) {
            // A continue from MarkLoopContinues receives its loop's end as its second number; with
            // no end found, it goes back to the source form.
            if (ends.Top() == NoLine || command.compiledNumbers.size() < 2) {
                SetJump(command, Code(CommandCode::LoopContinueCommand), {});
            } else {
                command.compiledNumbers[1] = ends.Top();
            }
        }
    }
}

// Returns the next line at the same indent, which is the line after a header's block, or NoLine at
// the end of the list.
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
    // Headers that already have jumps from their number branch are left alone, as are headers with
    // nothing after them at their indent.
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
    // In test play every text except ValWatch: stays as it is, and a ValWatch text ends the whole
    // compilation.
    return !StartsWith(text, "ValWatch:");
}

bool CompileCommand(VariableStore& store, std::vector<EventCommand>& list, size_t line,
                    int32_t commonEventId, bool testPlay) {
    EventCommand& command = list[line];
    int32_t code = CodeOf(command);
    // A command already in a fast form is first returned to its source code, so compiling again
    // starts from the same form.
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
        // This is the only case that can return false.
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
    // The marking passes cover the whole list before any command is compiled, so FindLabel's loop
    // checks see the fast loop codes those passes set.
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
    // Does nothing when there is no main window.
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
    // The wait keeps the new title visible before start-up continues.
    platform::WaitMilliseconds(ValWatchTitleMilliseconds);
}

} // namespace

void AccelerateCommonEvents(VariableStore& store) {
    CommonEventList& events = gameData().commonEventList;
    const bool testPlay = shellState().shell.TestPlayMode;
    // Only the variable-watch rule of test play gives the source forms back.
    std::vector<std::vector<EventCommand>> sources;
    // Copies are taken only in test play, the only mode in which a list can be restored.
    if (testPlay) {
        for (const CommonEvent& event : events) {
            sources.push_back(event.commands);
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        // Messages are pumped at events 0, 40, 80 and so on.
        if (i % MessagePumpInterval == 0) {
            ProcessWindowMessages();
        }
        if (!CompileCommonEvent(store, events[i].commands, static_cast<int32_t>(i), testPlay)) {
            // Element-wise assignment: lists that a context runs stay where they are.
            for (size_t j = 0; j < sources.size() && j < events.size(); ++j) {
                events[j].commands = sources[j];
            }
            // No later event is compiled once the title has been shown.
            ShowValWatchTitle();
            return;
        }
    }
}
