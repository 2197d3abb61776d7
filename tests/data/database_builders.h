#pragma once
// Databases built in code, for the tests and the benchmarks.

#include "data/database.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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
    size_t numbers = 0;
    size_t texts = 0;
    for (int32_t code : typeData.itemCodes) {
        numbers += IsNumberItemCode(code) ? 1 : 0;
        texts += IsTextItemCode(code) ? 1 : 0;
    }
    typeData.records = DatabaseRecords(static_cast<size_t>(recordCount), numbers, texts);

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

// The records of a type; throws std::out_of_range when the record does not exist.
inline const DatabaseRecords& RecordsHolding(const Database& database, size_t type, size_t data) {
    const DatabaseRecords& records = database.types.at(type).records;
    if (data >= records.size()) {
        throw std::out_of_range("no such record");
    }
    return records;
}
inline DatabaseRecords& RecordsHolding(Database& database, size_t type, size_t data) {
    return const_cast<DatabaseRecords&>(
        RecordsHolding(static_cast<const Database&>(database), type, data));
}

// Copies of a record's cells, for comparisons; const, so that no one assigns to a copy.
inline const std::vector<int32_t> NumbersOf(const Database& database, size_t type, size_t data) {
    const std::span<const int32_t> numbers = RecordsHolding(database, type, data).Numbers(data);
    return {numbers.begin(), numbers.end()};
}
inline const std::vector<std::string> TextsOf(const Database& database, size_t type, size_t data) {
    return RecordsHolding(database, type, data).Texts(data);
}

struct RecordCopy {
    std::vector<int32_t> numbers;
    std::vector<std::string> texts;
};
inline RecordCopy CopyOfRecord(const Database& database, size_t type, size_t data) {
    return {NumbersOf(database, type, data), TextsOf(database, type, data)};
}

// One cell of a record; throws std::out_of_range when it does not exist.
inline int32_t& NumberCell(Database& database, size_t type, size_t data, size_t number) {
    std::span<int32_t> numbers = RecordsHolding(database, type, data).Numbers(data);
    if (number >= numbers.size()) {
        throw std::out_of_range("no such number cell");
    }
    return numbers[number];
}
inline void SetTextCell(Database& database, size_t type, size_t data, size_t text,
                        std::string_view value) {
    DatabaseRecords& records = RecordsHolding(database, type, data);
    if (text >= records.TextsPerRecord()) {
        throw std::out_of_range("no such text cell");
    }
    records.SetText(data, text, value);
}

// Sets every cell of a record; the lists must have as many entries as the record has cells.
inline void SetRecord(Database& database, size_t type, size_t data,
                      const std::vector<int32_t>& numbers, const std::vector<std::string>& texts) {
    DatabaseRecords& records = RecordsHolding(database, type, data);
    if (numbers.size() != records.NumbersPerRecord() || texts.size() != records.TextsPerRecord()) {
        throw std::invalid_argument("record of another shape");
    }
    std::ranges::copy(numbers, records.Numbers(data).begin());
    for (size_t text = 0; text < texts.size(); ++text) {
        records.SetText(data, text, texts[text]);
    }
}
