#pragma once
// The system values and texts that events read and write through the variable identifiers
// (9,000,000 + n and 9,900,000 + n). Each theme's values live in a file of their own
// (system_value_groups.h, system_strings.h); these route the variable store's asks to them.
//
// A store without a bound state reads 0 for every value and takes no write. Numbers outside
// 0..146 and the holes of the table read -1 and take no write; so do read-only values.

#include <cstdint>

struct VariableStore;

int32_t GameSystemValue(const VariableStore& store, int32_t n);
void SetGameSystemValue(VariableStore& store, int32_t n, int32_t value);
