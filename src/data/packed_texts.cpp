/*
 * Keeps all texts of a PackedTexts in one buffer addressed by 32-bit spans. A change writes a text
 * in place when it fits and otherwise appends it. Every change adds the bytes it abandons to
 * unused_, and Compact rewrites the buffer in list order once that room grows large. A text
 * pointing into the buffer itself is copied first, because storing may move the buffer.
 */
#include "data/packed_texts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// Below this much unused room a rewrite of the buffer costs more than the room it gives back.
constexpr size_t kSmallestCompaction = 4096;
// Spans hold 32-bit offsets and lengths, so the buffer never grows past this.
constexpr size_t kMaxBufferBytes = std::numeric_limits<uint32_t>::max();

} // namespace

bool PackedTexts::Holds(std::string_view text) const {
    // std::less gives a total order even for unrelated pointers, which plain < does not promise.
    // An empty text is never taken as held.
    const std::less<const char*> before;
    return !text.empty() && !before(text.data(), bytes_.data()) &&
           before(text.data(), bytes_.data() + bytes_.size());
}

PackedTexts::Span PackedTexts::Store(std::string_view text) {
    // Compacting may free enough room; only if the live texts plus the new one still pass the cap
    // does the store fail.
    if (text.size() > kMaxBufferBytes - bytes_.size()) {
        Compact();
        if (text.size() > kMaxBufferBytes - bytes_.size()) {
            throw std::length_error("texts of one list exceed 4 GiB");
        }
    }
    const Span span{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(text.size())};
    bytes_.append(text);
    return span;
}

void PackedTexts::Set(size_t index, std::string_view text) {
    if (Holds(text)) {
        // Storing may move the buffer the text lies in.
        const std::string copy(text);
        Set(index, copy);
        return;
    }
    Span& span = spans_[index];
    // Example: a 10-byte slot given 4 bytes keeps its offset and adds 6 to unused_.
    if (text.size() <= span.length) {
        if (!text.empty()) {
            std::memcpy(bytes_.data() + span.offset, text.data(), text.size());
        }
        unused_ += span.length - text.size();
        span.length = static_cast<uint32_t>(text.size());
        return;
    }
    unused_ += span.length;
    // Emptied before Store, because a Compact inside Store walks every span and would otherwise
    // copy the old text too.
    span = Span{};
    span = Store(text);
    // Example: 6000 unused bytes in a 10000-byte buffer trigger a rewrite; 3000 would not.
    if (unused_ > kSmallestCompaction && unused_ > bytes_.size() / 2) {
        Compact();
    }
}

void PackedTexts::Append(std::string_view text) {
    if (Holds(text)) {
        const std::string copy(text);
        Append(copy);
        return;
    }
    spans_.push_back(Store(text));
}

void PackedTexts::Resize(size_t count) {
    for (size_t i = count; i < spans_.size(); ++i) {
        unused_ += spans_[i].length;
    }
    spans_.resize(count);
}

void PackedTexts::InsertEmpty(size_t at, size_t count) {
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(at), count, Span{});
}

void PackedTexts::Erase(size_t at, size_t count) {
    const auto first = spans_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    for (auto span = first; span != last; ++span) {
        unused_ += span->length;
    }
    spans_.erase(first, last);
}

void PackedTexts::Reserve(size_t count, size_t bytes) {
    spans_.reserve(spans_.size() + count);
    bytes_.reserve(std::min(bytes_.size() + bytes, kMaxBufferBytes));
}

void PackedTexts::ShrinkToFit() {
    if (unused_ > 0) {
        Compact();
    }
    bytes_.shrink_to_fit();
    spans_.shrink_to_fit();
}

void PackedTexts::Compact() {
    std::string packed;
    packed.reserve(bytes_.size() - unused_);
    for (Span& span : spans_) {
        const auto offset = static_cast<uint32_t>(packed.size());
        packed.append(bytes_, span.offset, span.length);
        // Empty texts point at 0, so no offset lies past the new, shorter buffer.
        span.offset = span.length == 0 ? 0 : offset;
    }
    bytes_ = std::move(packed);
    unused_ = 0;
}

std::vector<std::string> PackedTexts::ToVector() const {
    std::vector<std::string> texts;
    texts.reserve(size());
    for (size_t i = 0; i < size(); ++i) {
        texts.emplace_back((*this)[i]);
    }
    return texts;
}

bool operator==(const PackedTexts& a, const PackedTexts& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}
