#pragma once
// A list of texts kept in one buffer: each entry is an offset and a length into it, so a list of
// many short texts costs one allocation and eight bytes per entry. A text replaced by a longer
// one moves to the end of the buffer; the space it leaves is reclaimed when it outgrows the texts
// still in use. Views returned by operator[] stay valid until the next change of the list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PackedTexts {
public:
    PackedTexts() = default;
    // count empty texts.
    explicit PackedTexts(size_t count) : spans_(count) {}

    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](size_t index) const {
        const Span span = spans_[index];
        return {bytes_.data() + span.offset, span.length};
    }

    // The text may be a view into this list.
    void Set(size_t index, std::string_view text);
    void Append(std::string_view text);
    // Texts appended past the old size are empty.
    void Resize(size_t count);
    // count empty texts before position at.
    void InsertEmpty(size_t at, size_t count);
    // Removes texts at .. at + count - 1; their bytes become unused room.
    void Erase(size_t at, size_t count);
    // Room for count more texts of bytes bytes in all.
    void Reserve(size_t count, size_t bytes);
    // Gives back the room that no text uses.
    void ShrinkToFit();

    std::vector<std::string> ToVector() const;
    friend bool operator==(const PackedTexts& a, const PackedTexts& b);

private:
    struct Span {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    // Adds the text at the end of the buffer and returns where it lies.
    Span Store(std::string_view text);
    void Compact();
    bool Holds(std::string_view text) const;

    std::string bytes_;
    std::vector<Span> spans_;
    // Bytes of the buffer no entry points at.
    size_t unused_ = 0;
};
