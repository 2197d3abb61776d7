#pragma once
// The quick road to the normal and spare variables, the most frequent operands of the interpreter.

#include "variables/variable_store.h"

#include <cstdint>
#include <vector>

// The cell of a normal or spare variable (2,000,000 to 2,999,999) that exists, null for any other
// identifier. A caller reading or writing through it takes the map override back itself
// (MapOverride = -1), as every access below the database cells does.
inline int32_t* NormalVariableCell(VariableStore& store, VariableId id) {
    if (id < 2000000 || id > 2999999) {
        return nullptr;
    }
    const auto group = static_cast<size_t>((id - 2000000) / 100000);
    if (group >= store.variableGroups.size()) {
        return nullptr;
    }
    std::vector<int32_t>& cells = store.variableGroups[group];
    const auto n = static_cast<size_t>(id % 100000);
    return n < cells.size() ? &cells[n] : nullptr;
}
