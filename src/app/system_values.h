#pragma once
// The rows of the system values (identifiers 9,000,000 + n) that are built so far: the message and
// choice window layout, 1 to 4, kept in the store's bound ActiveGameState. A store without a bound
// state reads 0 and takes no write; so do the numbers whose rows are not built yet.

#include <cstdint>

struct VariableStore;

int32_t ReadSystemValue(const VariableStore& store, int32_t n);
void WriteSystemValue(VariableStore& store, int32_t n, int32_t value);

// Makes the variable store read and write system values through the two functions above.
void InstallSystemValues();
