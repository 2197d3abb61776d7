#pragma once
// Databases built in code, for the tests and the benchmarks.

#include "data/database.h"

#include <string>
#include <vector>

// Item codes from item kinds (1 number, 2 text; anything else gets the code 0).
inline std::vector<int32_t> ItemCodesOf(const std::vector<int32_t>& kinds) {
    std::vector<int32_t> codes;
    int32_t number = 1000;
    int32_t text = 2000;
    for (int32_t kind : kinds) {
        codes.push_back(kind == 1 ? number++ : kind == 2 ? text++ : 0);
    }
    return codes;
}

// Appends a type of the given item kinds with recordCount records (numbers 0, texts empty),
// item names "item0", "item1", ... and data names "data0", "data1", ...
inline void AddType(Database& database, const std::vector<int32_t>& kinds, int32_t recordCount,
                    const std::vector<int32_t>& defaults = {}, int32_t dataIdMode = 0) {
    DatabaseTypeData& typeData = database.types.emplace_back();
    typeData.itemCodes = ItemCodesOf(kinds);
    typeData.dataIdMode = dataIdMode;
    DatabaseRecord record;
    record.texts.clear();
    for (int32_t code : typeData.itemCodes) {
        if (IsNumberItemCode(code)) {
            record.numbers.push_back(0);
        } else if (IsTextItemCode(code)) {
            record.texts.emplace_back();
        }
    }
    typeData.records.assign(static_cast<size_t>(recordCount), record);

    DatabaseTypeDefinition& definition = database.definitions.emplace_back();
    definition.typeName = "type" + std::to_string(database.types.size() - 1);
    definition.itemNames.clear();
    for (size_t i = 0; i < kinds.size(); ++i) {
        definition.itemNames.push_back("item" + std::to_string(i));
    }
    definition.dataNames.clear();
    for (int32_t d = 0; d < recordCount; ++d) {
        definition.dataNames.push_back("data" + std::to_string(d));
    }
    definition.itemSettingTexts.assign(kinds.size(), std::string());
    definition.itemTextLists.assign(kinds.size(), {});
    definition.itemNumberLists.assign(kinds.size(), {});
    definition.itemDefaults = defaults;
    definition.itemDefaults.resize(kinds.size());
}

inline DatabaseRecord& RecordOf(Database& database, size_t type, size_t data) {
    return database.types.at(type).records.at(data);
}
