#pragma once
// The numbers events give the first normal variables, shared by the tests that name them.

#include <cstdint>

inline constexpr int32_t V0 = 2000000;
inline constexpr int32_t V1 = 2000001;
inline constexpr int32_t V2 = 2000002;
inline constexpr int32_t V3 = 2000003;
