#pragma once
// Binding the operands of the compiled forms to the cells they use. Shared by the compiler, which
// binds them first, and the runner, which binds them again when database cells moved.

#include "data/database.h"
#include "data/event_records.h"
#include "variables/variable_store.h"

#include <cstdint>

namespace compiled_forms {

// Binds the operands of one command; remembers whether a cell lies inside a database.
struct Binding {
    VariableStore& store;
    int32_t commonEventId;
    bool databaseCell = false;
};

// Binds the left and right cells of every condition; false when one has no cell.
bool BindBranchConditions(Binding& binding, EventCommand& command, int32_t conditions);

// Fills the bound data of an operation: entry 0 stays 0 when an operand has no cell.
bool BindVariableOperation(Binding& binding, EventCommand& command);

// The database that a database command's selector names.
Database& DatabaseOf(int32_t selector);

// Checks that the command reads or writes one number cell of an existing item and binds it;
// false leaves the compiled data to the caller to clear.
bool BindDatabaseForm(Binding& binding, EventCommand& command);

} // namespace compiled_forms
