#include "app/system_values/system_value_access.h"

#include "app/system_values/system_strings.h"
#include "app/system_values/system_value_groups.h"
#include "app/system_values/system_values_input.h"
#include "app/system_values/system_values_sound.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kLastSystemValue = 146;

using ReadGroup = bool (*)(const VariableStore&, int32_t, int32_t&);
using WriteGroup = bool (*)(VariableStore&, int32_t, int32_t);

// Every theme's handlers, asked in turn.
constexpr std::array<ReadGroup, 7> kReadGroups{
    &ReadWindowSystemValue, &ReadTimeSystemValue,  &ReadMapSystemValue,     &ReadPointerSystemValue,
    &ReadSoundSystemValue,  &ReadInputSystemValue, &ReadTransferSystemValue};
constexpr std::array<WriteGroup, 6> kWriteGroups{
    &WriteWindowSystemValue,  &WriteTimeSystemValue,  &WriteMapSystemValue,
    &WritePointerSystemValue, &WriteSoundSystemValue, &WriteTransferSystemValue};

// Numbers of 0..146 that name no value; the table has a hole at each.
constexpr std::array<int32_t, 23> kUnlistedNumbers{34,  38,  58,  86,  92,  93,  94,  99,
                                                   103, 106, 107, 109, 124, 126, 128, 133,
                                                   136, 139, 140, 141, 142, 144, 145};

// What a number no group answers reads: -1 outside the table and for its holes; 0 for the three
// holes that read 0, and for the listed values whose owner does not exist yet.
int32_t UnansweredValue(int32_t n) {
    if (n < 0 || n > kLastSystemValue) {
        return -1;
    }
    return std::ranges::find(kUnlistedNumbers, n) != kUnlistedNumbers.end() ? -1 : 0;
}

} // namespace

int32_t GameSystemValue(const VariableStore& store, int32_t n) {
    if (store.state == nullptr) {
        return 0;
    }
    if (n >= 0 && n <= kLastSystemValue) {
        for (ReadGroup read : kReadGroups) {
            if (int32_t value = 0; read(store, n, value)) {
                return value;
            }
        }
    }
    return UnansweredValue(n);
}

void SetGameSystemValue(VariableStore& store, int32_t n, int32_t value) {
    if (n < 0 || n > kLastSystemValue) {
        return;
    }
    // The input values also take a write through a store without a state: the live ones change.
    if (WriteInputSystemValue(store, n, value) || store.state == nullptr) {
        return;
    }
    for (WriteGroup write : kWriteGroups) {
        if (write(store, n, value)) {
            return;
        }
    }
}
