#pragma once
// The variables of the running game and the decoding of the one identifier space (VariableId)
// through which every event command reads and writes numbers and texts: literals, self variables,
// normal, spare and string variables, random numbers, system values and texts, database cells.

#include "data/database.h"

#include <cstdint>
#include <string>
#include <vector>

struct ActiveGameState;
struct VariableStore;

using VariableId = int32_t;

// Where system values and texts live is not the store's business; it asks these. Unset entries
// behave as a store without a bound state: numbers 0, texts empty, writes dropped.
struct SystemValueAccess {
    int32_t (*getValue)(const VariableStore& store, int32_t n) = nullptr;
    void (*setValue)(VariableStore& store, int32_t n, int32_t value) = nullptr;
    std::string (*getString)(int32_t n) = nullptr;
    void (*setString)(int32_t n, const std::string& text) = nullptr;
};
void SetSystemValueAccess(SystemValueAccess access);
// System value n of the store, as identifier 9,000,000 + n reads and writes it.
void SetSystemValue(VariableStore& store, int32_t n, int32_t value);

// The number of the current map, whose event self variables an access reaches. The map floor
// installs where its live map keeps the number; until then there is no map (-1).
void SetCurrentMapNumber(const int32_t* number);
int32_t CurrentMapId();

struct VariableStore {
    ActiveGameState* state = nullptr;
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

void ConstructVariableStore(VariableStore& store, ActiveGameState* state);
// Sizes the store from ctx().commonEventList and ctx().SystemDatabase.
void SizeVariableStore(VariableStore& store);
void DestroyVariableStore(VariableStore& store);

// variableDatabase, when given, stands in for the Variable DB (a save's copy).
int32_t GetVariable(VariableStore& store, VariableId id, int32_t ignored = 0,
                    Database* variableDatabase = nullptr);
void SetVariable(VariableStore& store, VariableId id, int32_t value,
                 Database* variableDatabase = nullptr);
std::string GetStringVariable(VariableStore& store, VariableId id, int32_t ignored = 0,
                              Database* variableDatabase = nullptr);
void SetStringVariable(VariableStore& store, VariableId id, const std::string& value,
                       Database* variableDatabase = nullptr);
// True when the identifier addresses a number, false for a text.
bool IsNumberVariableId(VariableId id);
// The int cell behind a number identifier for binding compiled operands, null when it has none.
// Valid until the store or the database type is resized.
int32_t* GetVariableAddress(VariableStore& store, VariableId id, int32_t commonEventId,
                            int32_t ignored = 0);

// The text read of anything that holds no text.
inline constexpr const char* VariableErrorText = "<<ERROR>>";
