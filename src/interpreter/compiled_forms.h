#pragma once
// The codes, data layouts and arithmetic that the compiler, the runner of the compiled forms and
// the binding of their operands share. Only those three include this.

#include "data/event_records.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_compiler.h"
#include "shell/wrapping_arithmetic.h"

#include <cstddef>
#include <cstdint>

namespace compiled_forms {

constexpr int32_t LiteralLimit = 1000000;
constexpr int32_t DatabaseCellFirst = 1000000000;
constexpr int32_t MaxCompiledConditions = 4;
constexpr size_t BranchDataSize = 12;
// The database command's flags.
constexpr int32_t TypeByName = 1 << 16;
constexpr int32_t DataByName = 1 << 17;
constexpr int32_t ItemByName = 1 << 18;
constexpr int32_t AnyByName = 0xF << 16;
constexpr int32_t VariableDatabaseSelector = 0;
constexpr int32_t SystemDatabaseSelector = 1;
constexpr int32_t UserDatabaseSelector = 2;
constexpr int32_t MaxNumberedOperand = 999999;

inline int32_t Compiled(CompiledCode code) {
    return static_cast<int32_t>(code);
}

inline int32_t CodeOf(const EventCommand& command) {
    return ArgumentAt(command, 0);
}

inline bool IsLiteral(int32_t operand) {
    return operand < LiteralLimit;
}

inline bool IsFastBranchCode(int32_t code) {
    return code >= Compiled(CompiledCode::FastIfGreater) &&
           code <= Compiled(CompiledCode::FastIfBitsSet);
}

// 210000 + 10 x assignment + arithmetic.
inline int32_t OperationOffset(int32_t code) {
    return code - Compiled(CompiledCode::FastSetSum);
}

// 210000 to 210041, where the fast operations lie.
inline bool IsOperationRange(int32_t code) {
    return static_cast<uint32_t>(OperationOffset(code)) <= 41;
}

inline bool IsFastOperationCode(int32_t code) {
    // Offsets 0-2, 10-12, 20-22, 30-32, 40 and 41.
    constexpr uint64_t FastOffsets =
        0x7ULL | 0x7ULL << 10 | 0x7ULL << 20 | 0x7ULL << 30 | 0x3ULL << 40;
    return IsOperationRange(code) && ((FastOffsets >> OperationOffset(code)) & 1) != 0;
}

// 250100 + the direction.
inline bool IsDatabaseFormCode(int32_t code) {
    const int32_t direction = code - Compiled(CompiledCode::FastDatabaseWrite);
    return direction >= 0 && direction <= 15;
}

// ---- Wrapping arithmetic of the fast forms.

inline int32_t Add(int32_t a, int32_t b) {
    return wrapping::Sum(a, b);
}

inline int32_t Subtract(int32_t a, int32_t b) {
    return wrapping::Difference(a, b);
}

inline int32_t Multiply(int32_t a, int32_t b) {
    return wrapping::Product(a, b);
}

// b is not 0; INT_MIN / -1 wraps instead of trapping.
inline int32_t Divide(int32_t a, int32_t b) {
    return wrapping::Quotient(a, b);
}

inline int32_t Remainder(int32_t a, int32_t b) {
    return b == -1 ? 0 : a % b;
}

inline int32_t DatabaseSelector(const EventCommand& command) {
    return (ArgumentAt(command, 4) >> 8) & 0xF;
}

// Entry `index` of a list, null outside it; const when the list is.
template <typename List> auto EntryAt(List& list, int32_t index) -> decltype(&list[0]) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

} // namespace compiled_forms
