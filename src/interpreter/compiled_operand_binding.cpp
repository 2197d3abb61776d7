/*
 * Binds the operands of the compiled branch, variable-operation and database forms to pointers at
 * the cells they read and write. The pointers go into the command's compiledOperands, and the
 * bound numbers go into compiledNumbers. When any bound cell lies in a database, the command also
 * records a cell generation. BindCompiledOperandsAgain finds the form from the code, either a fast
 * code or the source code with bound data, and reruns the matching binder. If that fails, it
 * clears the cells and marks them stale. CopyCommandList copies a command list and moves pointers
 * that aimed at a source command's own arguments onto the copy's arguments.
 */
#include "interpreter/compiled_operand_binding.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/compiled_forms.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace compiled_forms {

namespace {

// A branch's left operand is bound only below the Variable-database cells.
constexpr int32_t BranchLeftLimit = 1100000000;
// Bit in a condition's options argument that makes the right operand literal whatever its value.
constexpr int32_t LiteralRightFlag = 0x10;
constexpr size_t OperationDataSize = 8;
// BindVariableOperation stores one of these two values in entry 0 of the bound numbers; entry 0
// stays 0 when binding failed.
constexpr int32_t BoundThreeOperands = 1;
constexpr int32_t BoundTwoOperands = 2;
// The database forms bind no database cell as their value.
constexpr int32_t MaxValueOperand = 999999999;

// The database flag is set only when the lookup yields a cell whose id is at least 1000000000; a
// null cell leaves the flag as it was.
int32_t* BindVariable(Binding& binding, int32_t id) {
    int32_t* cell = GetVariableAddress(binding.store, id, binding.commonEventId);
    if (cell != nullptr && id >= DatabaseCellFirst) {
        binding.databaseCell = true;
    }
    return cell;
}

// A literal is bound to its own argument cell, anything else to its variable.
int32_t* BindOperand(Binding& binding, EventCommand& command, size_t argument) {
    // An argument past the list binds to null, which AllBound then refuses.
    if (argument >= command.arguments.size()) {
        return nullptr;
    }
    // A literal is read in place, so its pointer aims into this command's own arguments.
    int32_t& own = command.arguments[argument];
    return IsLiteral(own) ? &own : BindVariable(binding, own);
}

// The generation matters only for database cells; without one, 0 is stored.
uint32_t GenerationOf(const Binding& binding) {
    return binding.databaseCell ? DatabaseCellGeneration() : 0;
}

bool AllBound(const std::vector<int32_t*>& cells) {
    return std::find(cells.begin(), cells.end(), nullptr) == cells.end();
}

// Condition k uses arguments 2+3k (left), 3+3k (right) and 4+3k (options); for k = 1 these are 5,
// 6 and 7.
bool BranchRightIsLiteral(const EventCommand& command, size_t k) {
    return (ArgumentAt(command, 4 + 3 * k) & LiteralRightFlag) != 0 ||
           IsLiteral(ArgumentAt(command, 3 + 3 * k));
}

} // namespace

bool BindBranchConditions(Binding& binding, EventCommand& command, int32_t conditions) {
    command.compiledOperands.clear();
    const auto count = static_cast<size_t>(conditions);
    // For example, two conditions need 8 arguments, because the last options argument is at index
    // 7.
    if (command.arguments.size() < 2 + 3 * count) {
        return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const int32_t left = command.arguments[2 + 3 * k];
        // A left operand at or above 1100000000 gets no cell, so the whole bind fails.
        int32_t* leftCell = left < BranchLeftLimit ? BindVariable(binding, left) : nullptr;
        int32_t* rightCell = BranchRightIsLiteral(command, k)
                                 ? &command.arguments[3 + 3 * k]
                                 : BindVariable(binding, command.arguments[3 + 3 * k]);
        // Everything pushed so far is cleared, so compiledOperands never holds a partial list of
        // pairs.
        if (leftCell == nullptr || rightCell == nullptr) {
            command.compiledOperands.clear();
            return false;
        }
        // Condition k's cells sit at 2k and 2k+1.
        command.compiledOperands.push_back(leftCell);
        command.compiledOperands.push_back(rightCell);
    }
    command.compiledCellGeneration = GenerationOf(binding);
    return true;
}

bool BindVariableOperation(Binding& binding, EventCommand& command) {
    // The data is reset to 8 zeros first, so an early false leaves entry 0 at 0.
    command.compiledNumbers.assign(OperationDataSize, 0);
    command.compiledOperands.clear();
    command.compiledCellGeneration = 0;
    if (command.arguments.size() < 5) {
        return false;
    }
    // Argument 1 is the target; it is always bound as a variable, never as a literal.
    command.compiledOperands = {BindVariable(binding, command.arguments[1]),
                                BindOperand(binding, command, 2), BindOperand(binding, command, 3)};
    if (!AllBound(command.compiledOperands)) {
        return false;
    }
    const int32_t options = command.arguments[4];
    // Bits 12-15 of the options give the arithmetic and bits 8-11 go to entry 1; for example,
    // options 0x1200 give arithmetic 1 and entry 1 = 2.
    const int32_t arithmetic = (options >> 12) & 0xF;
    std::vector<int32_t>& numbers = command.compiledNumbers;
    numbers[1] = (options >> 8) & 0xF;
    numbers[2] = arithmetic;
    // The two-operand form is chosen only when the arithmetic is 0 or 1 and argument 3 is 0.
    numbers[0] =
        arithmetic <= 1 && command.arguments[3] == 0 ? BoundTwoOperands : BoundThreeOperands;
    command.compiledCellGeneration = GenerationOf(binding);
    return true;
}

// Every selector other than 1 and 2 maps to the Variable database.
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
    // This refuses selectors above 2, a value that is not a number operand or is a database cell,
    // type or item outside 0 to 999999, negative data, a nonzero form, and data given by name.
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
    // Past the item list EntryAt gives null; the item code must also be a number code.
    const int32_t* itemCode = EntryAt(typeData.itemCodes, item);
    if (itemCode == nullptr || !IsNumberItemCode(*itemCode)) {
        return false;
    }
    DatabaseTypeDefinition* definition = EntryAt(database.definitions, type);
    // With no definition or no default for the item, this stays null and AllBound fails.
    int32_t* defaultCell =
        definition != nullptr ? EntryAt(definition->itemDefaults, item) : nullptr;
    // The bound cells are the data argument, the value operand and the item's default cell.
    command.compiledOperands = {BindOperand(binding, command, 2), BindOperand(binding, command, 5),
                                defaultCell};
    if (!AllBound(command.compiledOperands)) {
        command.compiledOperands.clear();
        return false;
    }
    // This is true only for the System or User database with data below the present record count.
    const bool knownCell =
        data < GetDataCount(database, type) && selector != VariableDatabaseSelector;
    // The entries are 1, the item code less 1000, the kind from bits 4-7, the direction from bits
    // 12-15, and the known-cell flag.
    command.compiledNumbers = {1, *itemCode - 1000, (flags >> 4) & 0xF, (flags >> 12) & 0xF,
                               knownCell ? 1 : 0};
    command.compiledDatabase = &database;
    // The default cell lies in the database's definitions.
    command.compiledCellGeneration = DatabaseCellGeneration();
    return true;
}

} // namespace compiled_forms

using namespace compiled_forms;

namespace {

// ---- Validity of bound cells.

enum class BoundForm { None, Branch, Operation, Database };

// The source codes count as bound forms only while compiledNumbers is not empty.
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
    if (IsDatabaseFormCode(code) || (code == Code(CommandCode::DatabaseCommand) && hasData)) {
        return BoundForm::Database;
    }
    return BoundForm::None;
}

bool BindAgain(EventInterpreter& context, EventCommand& command, BoundForm form) {
    // Each rebinding starts with the database flag false, so the generation reflects only the
    // cells bound now.
    Binding binding{variablesState().variableStore, context.CommonEventId, false};
    switch (form) {
    case BoundForm::Branch:
        // A branch is rebound only with the 12-entry data and a condition count in entry 1 of 0 to
        // 4.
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
        // Only pointers inside this byte range of the source's arguments moved; pointers into the
        // variable store or database defaults keep their target.
        const auto first = reinterpret_cast<uintptr_t>(from.data());
        const uintptr_t end = first + from.size() * sizeof(int32_t);
        for (int32_t*& cell : copy[i].compiledOperands) {
            const auto at = reinterpret_cast<uintptr_t>(cell);
            if (at >= first && at < end) {
                // A pointer 12 bytes past the source's first argument, for example, becomes
                // to.data() + 3.
                cell = to.data() + (at - first) / sizeof(int32_t);
            }
        }
    }
    return copy;
}
