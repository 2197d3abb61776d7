#pragma once
// The variables of the running game and the decoding of the one identifier space (VariableId)
// through which every event command reads and writes numbers and texts: literals, self variables,
// normal, spare and string variables, random numbers, system values and texts, database cells.

#include "data/database.h"
#include "variables/system_value_home.h"

#include <cstdint>
#include <string>
#include <vector>

struct VariableStore;

using VariableId = int32_t;

// System value n of the store, as identifier 9,000,000 + n reads and writes it. Where system
// values and texts live, and the characters whose properties identifiers 9,100,000 - 9,189,999
// reach, is not the store's business: it asks the floors above (variables/upcalls.h).
void SetSystemValue(VariableStore& store, int32_t n, int32_t value);

struct VariableStore {
    SystemValueHome* state = nullptr;
    // The map whose event self variables the next access reaches; -1 for the current map.
    int32_t MapOverride = -1;
    // [map][event][slot 0-9]; grown by writes only.
    std::vector<std::vector<std::vector<int32_t>>> mapEventSelfVariables;
    // Exactly 10: group 0 the normal variables, 1-9 the spare groups.
    std::vector<std::vector<int32_t>> variableGroups = std::vector<std::vector<int32_t>>(10);
    std::vector<std::string> stringVariables;
    // [common event][slot 0-99]; slots 5-9 are never addressed here.
    std::vector<std::vector<int32_t>> commonSelfNumbers;
    // [common event][slot 5-9 as 0-4].
    std::vector<std::vector<std::string>> commonSelfTexts;
};

void ConstructVariableStore(VariableStore& store, SystemValueHome* state);
// Sizes the store from ctx().commonEventList and ctx().SystemDatabase.
void SizeVariableStore(VariableStore& store);
void DestroyVariableStore(VariableStore& store);

// Normal and spare variables (2,000,000 - 2,999,999): the identifiers that most commands read
// and write. Their decoding is inline below; every other identifier goes through the full chain.
inline bool IsGroupVariableId(VariableId id) {
    return static_cast<uint32_t>(id) - 2000000u < 1000000u;
}

namespace variable_store_detail {
// The cell of a normal or spare variable, null past its group's end. A store loaded from a save
// may hold fewer groups than the game has: a missing group has no cells.
inline int32_t* GroupCell(VariableStore& store, VariableId id) {
    const uint32_t offset = static_cast<uint32_t>(id) - 2000000u;
    const uint32_t group = offset / 100000u;
    if (group >= store.variableGroups.size()) {
        return nullptr;
    }
    std::vector<int32_t>& cells = store.variableGroups[group];
    const uint32_t n = offset % 100000u;
    return n < cells.size() ? &cells[n] : nullptr;
}
// The full decoding, for every identifier that is no normal or spare variable.
int32_t GetOtherVariable(VariableStore& store, VariableId id, Database* variableDatabase);
void SetOtherVariable(VariableStore& store, VariableId id, int32_t value,
                      Database* variableDatabase);
bool IsOtherNumberVariableId(VariableId id);
// Reports the size a group needs to hold the normal or spare variable id.
void ReportGroupTooSmall(VariableId id);
} // namespace variable_store_detail

// variableDatabase, when given, stands in for the Variable DB (a save's copy).
inline int32_t GetVariable(VariableStore& store, VariableId id, int32_t /*ignored*/ = 0,
                           Database* variableDatabase = nullptr) {
    if (IsGroupVariableId(id)) {
        store.MapOverride = -1;
        const int32_t* cell = variable_store_detail::GroupCell(store, id);
        return cell != nullptr ? *cell : 0;
    }
    return variable_store_detail::GetOtherVariable(store, id, variableDatabase);
}
inline void SetVariable(VariableStore& store, VariableId id, int32_t value,
                        Database* variableDatabase = nullptr) {
    if (IsGroupVariableId(id)) {
        store.MapOverride = -1;
        if (int32_t* cell = variable_store_detail::GroupCell(store, id)) {
            *cell = value;
        } else {
            variable_store_detail::ReportGroupTooSmall(id);
        }
        return;
    }
    variable_store_detail::SetOtherVariable(store, id, value, variableDatabase);
}
std::string GetStringVariable(VariableStore& store, VariableId id, int32_t ignored = 0,
                              Database* variableDatabase = nullptr);
void SetStringVariable(VariableStore& store, VariableId id, const std::string& value,
                       Database* variableDatabase = nullptr);
// True when the identifier addresses a number, false for a text.
inline bool IsNumberVariableId(VariableId id) {
    // Literals, self variables of map events and the first slots of this common event lie below
    // its first text slot.
    return id < 1600005 || IsGroupVariableId(id) ||
           variable_store_detail::IsOtherNumberVariableId(id);
}
// The int cell behind a number identifier for binding compiled operands, null when it has none.
// Valid until the store or the database type is resized.
int32_t* GetVariableAddress(VariableStore& store, VariableId id, int32_t commonEventId,
                            int32_t ignored = 0);

// The text read of anything that holds no text.
inline constexpr const char* VariableErrorText = "<<ERROR>>";
