#pragma once
// The data records of one database type, stored flat: every record has the same number of number
// cells and text cells, the numbers of all records lie in one array and their texts in one packed
// list. A pointer to a number cell stays valid until the records are resized, reshaped or
// inserted into (the cell generation says when).

#include "data/packed_texts.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DatabaseRecords {
public:
    DatabaseRecords() = default;
    DatabaseRecords(size_t count, size_t numbersPerRecord, size_t textsPerRecord);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t NumbersPerRecord() const { return numbersPerRecord_; }
    size_t TextsPerRecord() const { return textsPerRecord_; }

    std::span<int32_t> Numbers(size_t record) {
        return {numbers_.data() + record * numbersPerRecord_, numbersPerRecord_};
    }
    std::span<const int32_t> Numbers(size_t record) const {
        return {numbers_.data() + record * numbersPerRecord_, numbersPerRecord_};
    }
    std::string_view Text(size_t record, size_t text) const {
        return texts_[record * textsPerRecord_ + text];
    }
    void SetText(size_t record, size_t text, std::string_view value) {
        texts_.Set(record * textsPerRecord_ + text, value);
    }
    std::vector<std::string> Texts(size_t record) const;

    // Records added at the end have numbers 0 and empty texts.
    void Resize(size_t count);
    // Gives every record this many cells of each kind: cells past the new counts go, cells added
    // are 0 and empty.
    void Reshape(size_t numbersPerRecord, size_t textsPerRecord);
    // count records of numbers 0 and empty texts before record at.
    void InsertEmpty(size_t at, size_t count);
    // Removes records at .. at + count - 1; the later records move down.
    void Erase(size_t at, size_t count);
    // Record target gets the numbers and texts of record source.
    void CopyRecord(size_t target, size_t source);
    // Adds a record; numbers and texts beyond the record's cells are dropped, missing ones are 0
    // and empty.
    void Append(std::span<const int32_t> numbers, std::span<const std::string> texts);
    // Adds a record whose numbers the caller fills and whose texts it appends, one per text cell,
    // with AppendText.
    std::span<int32_t> AppendNumbersOnly();
    void AppendText(std::string_view text) { texts_.Append(text); }
    // Room for count more records holding textBytes bytes of text in all.
    void Reserve(size_t count, size_t textBytes);
    void ShrinkToFit();

    friend bool operator==(const DatabaseRecords& a, const DatabaseRecords& b) = default;

private:
    size_t count_ = 0;
    size_t numbersPerRecord_ = 0;
    size_t textsPerRecord_ = 0;
    std::vector<int32_t> numbers_;
    PackedTexts texts_;
};
