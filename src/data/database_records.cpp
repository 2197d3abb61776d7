/*
 * Implements the flat record store. Every operation scales a record index by the per-record cell
 * counts to find its cells in numbers_ and texts_, keeps both arrays in step, and adjusts count_
 * last. Reshape rebuilds the store with new widths, and Append is built on AppendNumbersOnly.
 */
#include "data/database_records.h"

#include <algorithm>

DatabaseRecords::DatabaseRecords(size_t count, size_t numbersPerRecord, size_t textsPerRecord)
    : count_(count), numbersPerRecord_(numbersPerRecord), textsPerRecord_(textsPerRecord),
      numbers_(count * numbersPerRecord), texts_(count * textsPerRecord) {}

std::vector<std::string> DatabaseRecords::Texts(size_t record) const {
    std::vector<std::string> texts;
    texts.reserve(textsPerRecord_);
    for (size_t i = 0; i < textsPerRecord_; ++i) {
        texts.emplace_back(Text(record, i));
    }
    return texts;
}

void DatabaseRecords::Resize(size_t count) {
    numbers_.resize(count * numbersPerRecord_);
    texts_.Resize(count * textsPerRecord_);
    count_ = count;
}

void DatabaseRecords::Reshape(size_t numbersPerRecord, size_t textsPerRecord) {
    if (numbersPerRecord == numbersPerRecord_ && textsPerRecord == textsPerRecord_) {
        return;
    }
    // Changing a width moves every record's offset, so a new store is filled and moved in. For
    // example, with 3 records going from 2 to 4 numbers, record 1 starts at cell 4 instead of 2.
    DatabaseRecords reshaped(0, numbersPerRecord, textsPerRecord);
    reshaped.numbers_.resize(count_ * numbersPerRecord);
    // Texts are appended in record order, so only their count is reserved here, with no bytes.
    reshaped.texts_.Reserve(count_ * textsPerRecord, 0);
    const size_t keptNumbers = std::min(numbersPerRecord, numbersPerRecord_);
    const size_t keptTexts = std::min(textsPerRecord, textsPerRecord_);
    for (size_t record = 0; record < count_; ++record) {
        // Only the first keptNumbers cells are copied; cells added by a wider shape keep the 0
        // from resize.
        std::copy_n(Numbers(record).begin(), keptNumbers,
                    reshaped.numbers_.begin() +
                        static_cast<std::ptrdiff_t>(record * numbersPerRecord));
        for (size_t text = 0; text < textsPerRecord; ++text) {
            reshaped.texts_.Append(text < keptTexts ? Text(record, text) : std::string_view());
        }
    }
    // count_ is set by hand because the store was constructed with 0 records and its arrays were
    // sized directly.
    reshaped.count_ = count_;
    *this = std::move(reshaped);
}

void DatabaseRecords::InsertEmpty(size_t at, size_t count) {
    numbers_.insert(numbers_.begin() + static_cast<std::ptrdiff_t>(at * numbersPerRecord_),
                    count * numbersPerRecord_, 0);
    texts_.InsertEmpty(at * textsPerRecord_, count * textsPerRecord_);
    count_ += count;
}

void DatabaseRecords::Erase(size_t at, size_t count) {
    const auto first = numbers_.begin() + static_cast<std::ptrdiff_t>(at * numbersPerRecord_);
    numbers_.erase(first, first + static_cast<std::ptrdiff_t>(count * numbersPerRecord_));
    texts_.Erase(at * textsPerRecord_, count * textsPerRecord_);
    count_ -= count;
}

void DatabaseRecords::CopyRecord(size_t target, size_t source) {
    // Copying a record onto itself would change nothing, so it returns early.
    if (target == source) {
        return;
    }
    std::ranges::copy(Numbers(source), Numbers(target).begin());
    for (size_t text = 0; text < textsPerRecord_; ++text) {
        SetText(target, text, Text(source, text));
    }
}

void DatabaseRecords::Append(std::span<const int32_t> numbers, std::span<const std::string> texts) {
    std::span<int32_t> cells = AppendNumbersOnly();
    // Surplus numbers are dropped; missing ones stay 0 because resize in AppendNumbersOnly
    // zero-fills.
    std::copy_n(numbers.begin(), std::min(numbers.size(), cells.size()), cells.begin());
    for (size_t i = 0; i < textsPerRecord_; ++i) {
        texts_.Append(i < texts.size() ? std::string_view(texts[i]) : std::string_view());
    }
}

std::span<int32_t> DatabaseRecords::AppendNumbersOnly() {
    numbers_.resize(numbers_.size() + numbersPerRecord_);
    // count_ grows first so that count_ - 1 names the new record.
    ++count_;
    return Numbers(count_ - 1);
}

void DatabaseRecords::Reserve(size_t count, size_t textBytes) {
    // The reservation counts on top of the numbers already held.
    numbers_.reserve(numbers_.size() + count * numbersPerRecord_);
    texts_.Reserve(count * textsPerRecord_, textBytes);
}

void DatabaseRecords::ShrinkToFit() {
    numbers_.shrink_to_fit();
    texts_.ShrinkToFit();
}
