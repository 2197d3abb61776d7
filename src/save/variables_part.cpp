#include "save/variables_part.h"

#include "data/game_data.h"
#include "shell/random_generator.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <climits>
#include <span>
#include <string_view>
#include <utility>

namespace {

// Mode of StepRandom that neither steps nor sets the state.
constexpr int32_t RandomReadMode = 1;
constexpr int32_t RandomSetMode = 2;
// Entries that a save made before the game gained common events gets for each of them.
constexpr size_t CommonNumbersPerEntry = 100;
constexpr size_t CommonTextsPerEntry = 5;
// Texts before this version have 16-bit lengths.
constexpr int16_t FirstVersionWithWideTexts = 111;
// Texts before this version carry the older two-byte formatting blocks.
constexpr int16_t FirstVersionWithCurrentBlocks = 125;

std::string_view SavedText(const std::string& text) {
    return std::string_view(text).substr(
        0, std::min(text.size(), static_cast<size_t>(LongestSavedVariableText)));
}

void PutValues(SaveStream& stream, const std::vector<int32_t>& values) {
    stream.PutI32s(values);
}

// k numbers into a list already sized k.
bool GetValues(SaveStream& stream, std::vector<int32_t>& values, size_t count) {
    return stream.GetI32s(std::span<int32_t>(values.data(), count));
}

bool GetVariableText(SaveStream& stream, std::string& text) {
    if (!stream.GetText(stream.formatVersion < FirstVersionWithWideTexts ? 2 : 4, text)) {
        return false;
    }
    if (stream.formatVersion < FirstVersionWithCurrentBlocks) {
        text = UpgradeLegacyTextBlocks(std::move(text));
    }
    return true;
}

// The smallest bytes one entry of a list may take: a text is at least its length field and zero.
int32_t SmallestTextBytes(const SaveStream& stream) {
    return stream.formatVersion < FirstVersionWithWideTexts ? 3 : 5;
}

// Reads a count: a negative one, or one above `most`, is refused as the format refuses it; one
// whose entries (each at least elementBytes long) cannot fit in what remains would run out of
// bytes, so it counts as underrun before anything is allocated for it.
bool GetCount(SaveStream& stream, int32_t& count, int32_t elementBytes, int32_t most = INT32_MAX) {
    if (!stream.GetI32(count)) {
        return false;
    }
    if (count < 0 || count > most) {
        return false;
    }
    if (!stream.CountFits(count, elementBytes)) {
        stream.underrun = true;
        return false;
    }
    return true;
}

bool ReadMapSelfVariables(SaveStream& stream, VariableStore& store) {
    int32_t maps = 0;
    // Each map takes at least its 4-byte event count.
    if (!GetCount(stream, maps, 4)) {
        return false;
    }
    store.mapEventSelfVariables.resize(static_cast<size_t>(maps));
    for (auto& events : store.mapEventSelfVariables) {
        int32_t eventCount = 0;
        if (!GetCount(stream, eventCount, 1)) {
            return false;
        }
        events.resize(static_cast<size_t>(eventCount));
        for (auto& values : events) {
            uint8_t k = 0;
            if (!stream.GetU8(k)) {
                return false;
            }
            values.resize(k);
            if (!GetValues(stream, values, k)) {
                return false;
            }
        }
    }
    return true;
}

bool ReadVariableGroups(SaveStream& stream, VariableStore& store) {
    int32_t groups = 0;
    if (!GetCount(stream, groups, 4, MostSavedVariableGroups)) {
        return false;
    }
    store.variableGroups.resize(static_cast<size_t>(groups));
    for (auto& group : store.variableGroups) {
        int32_t k = 0;
        if (!GetCount(stream, k, 4)) {
            return false;
        }
        const auto count = static_cast<size_t>(k);
        if (group.size() < count) {
            group.resize(count);
        }
        std::fill(group.begin() + static_cast<std::ptrdiff_t>(count), group.end(), 0);
        if (!GetValues(stream, group, count)) {
            return false;
        }
    }
    return true;
}

bool ReadStringVariables(SaveStream& stream, VariableStore& store) {
    int32_t count = 0;
    if (!GetCount(stream, count, SmallestTextBytes(stream))) {
        return false;
    }
    auto& strings = store.stringVariables;
    if (strings.size() < static_cast<size_t>(count)) {
        strings.resize(static_cast<size_t>(count));
    }
    for (size_t i = static_cast<size_t>(count); i < strings.size(); ++i) {
        strings[i].clear();
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!GetVariableText(stream, strings[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

// Sizes a common table for P saved entries in a game with n common events: entries the save does
// not cover get their fresh size.
template <typename Entry>
void SizeCommonTable(std::vector<std::vector<Entry>>& table, size_t saved, size_t commonEvents,
                     size_t freshEntrySize) {
    if (saved < commonEvents) {
        table.resize(commonEvents);
        for (size_t i = saved; i < commonEvents; ++i) {
            table[i].resize(freshEntrySize);
        }
    } else {
        table.resize(saved);
    }
}

bool ReadCommonSelfNumbers(SaveStream& stream, VariableStore& store, size_t commonEvents) {
    int32_t entries = 0;
    if (!GetCount(stream, entries, 1, MostSavedCommonEntries)) {
        return false;
    }
    SizeCommonTable(store.commonSelfNumbers, static_cast<size_t>(entries), commonEvents,
                    CommonNumbersPerEntry);
    for (size_t e = 0; e < static_cast<size_t>(entries); ++e) {
        uint8_t k = 0;
        if (!stream.GetU8(k)) {
            return false;
        }
        store.commonSelfNumbers[e].resize(k);
        if (!GetValues(stream, store.commonSelfNumbers[e], k)) {
            return false;
        }
    }
    return true;
}

bool ReadCommonSelfTexts(SaveStream& stream, VariableStore& store, size_t commonEvents) {
    int32_t entries = 0;
    if (!GetCount(stream, entries, 1, MostSavedCommonEntries)) {
        return false;
    }
    SizeCommonTable(store.commonSelfTexts, static_cast<size_t>(entries), commonEvents,
                    CommonTextsPerEntry);
    for (size_t e = 0; e < static_cast<size_t>(entries); ++e) {
        uint8_t k = 0;
        if (!stream.GetU8(k)) {
            return false;
        }
        auto& texts = store.commonSelfTexts[e];
        texts.resize(k);
        for (auto& text : texts) {
            if (!GetVariableText(stream, text)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool WriteVariablesToSave(SaveStream& stream, const VariableStore& store) {
    stream.PutI32(static_cast<int32_t>(StepRandom(RandomReadMode, 0)));

    stream.PutI32(static_cast<int32_t>(store.mapEventSelfVariables.size()));
    for (const auto& events : store.mapEventSelfVariables) {
        stream.PutI32(static_cast<int32_t>(events.size()));
        for (const auto& values : events) {
            stream.PutU8(static_cast<uint8_t>(values.size()));
            PutValues(stream, values);
        }
    }

    stream.PutI32(static_cast<int32_t>(store.variableGroups.size()));
    for (const auto& group : store.variableGroups) {
        stream.PutI32(static_cast<int32_t>(group.size()));
        PutValues(stream, group);
    }

    stream.PutI32(static_cast<int32_t>(store.stringVariables.size()));
    for (const auto& text : store.stringVariables) {
        stream.PutText(SavedText(text), 4);
    }

    stream.PutI32(static_cast<int32_t>(store.commonSelfNumbers.size()));
    for (const auto& values : store.commonSelfNumbers) {
        stream.PutU8(static_cast<uint8_t>(values.size()));
        PutValues(stream, values);
    }

    stream.PutI32(static_cast<int32_t>(store.commonSelfTexts.size()));
    for (const auto& texts : store.commonSelfTexts) {
        stream.PutU8(static_cast<uint8_t>(texts.size()));
        for (const auto& text : texts) {
            stream.PutText(SavedText(text), 4);
        }
    }
    return true;
}

bool ReadVariablesFromSave(SaveStream& stream, VariableStore& store, bool restoreRandom) {
    int32_t randomState = 0;
    if (!stream.GetI32(randomState)) {
        return false;
    }
    if (restoreRandom) {
        StepRandom(RandomSetMode, static_cast<uint32_t>(randomState));
    }
    const size_t commonEvents = gameData().commonEventList.size();
    return ReadMapSelfVariables(stream, store) && ReadVariableGroups(stream, store) &&
           ReadStringVariables(stream, store) &&
           ReadCommonSelfNumbers(stream, store, commonEvents) &&
           ReadCommonSelfTexts(stream, store, commonEvents);
}
