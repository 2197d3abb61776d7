#pragma once
// The one byte stream through which every part of a save is written and read: flat fields without
// names or alignment, integers little-endian, texts as a length (counting the terminating zero)
// followed by the bytes and a zero.
//
// Ownership: only the save writer and the loader (the owners) set up and release the stream, with
// the owner operations below; the serializers of the records only call the primitives, which move
// `position` forward. Writing runs the same writers twice: a measuring pass that only counts
// bytes, then a writing pass into a zeroed block of the counted size plus 100 bytes. Main thread
// only.
//
// Failure: a read primitive that lacks bytes sets `underrun`, leaves `position` at the start of
// the failing field and returns false; its reader then returns false at once. Write primitives
// cannot fail; a writer that stores past the block (it took another path than in the measuring
// pass) stores nothing there, and the owner sees it from `overflowed`.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The format version this runtime writes and the newest it reads.
inline constexpr int16_t CurrentSaveFormatVersion = 142;
// The spare bytes of the writing pass's block beyond the measured length.
inline constexpr int32_t SaveBlockSpareBytes = 100;

// An allocator whose elements are left uninitialised when a list grows: the stream's block is
// filled by the file read or by the writers, so clearing its megabytes first would be wasted.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using SaveBlock = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

struct SaveStream {
    SaveBlock buffer;
    int32_t position = 0;
    // Valid bytes of `buffer` while reading; writing does not use it.
    int32_t size = 0;
    bool underrun = false;
    bool measuring = false;
    // 142 while writing, the file's version while reading; readers branch on it.
    int16_t formatVersion = CurrentSaveFormatVersion;
    // When clear, read texts are in the game's legacy code page and are converted to UTF-8.
    bool textsAreUtf8 = true;
    // While set, the database serializers use this stream instead of the data-file cursor.
    bool databaseTarget = false;
    // Set by a write primitive that would have stored past the end of `buffer`.
    bool overflowed = false;

    // Write primitives: each stores its bytes at `position` unless `measuring`, and in both cases
    // advances `position` by exactly the bytes it stands for.
    void PutU8(uint8_t value);
    void PutU16(uint16_t value);
    void PutI32(int32_t value);
    void PutBytes(std::span<const uint8_t> bytes);
    // The values one after the other, each as PutI32 stores it.
    void PutI32s(std::span<const int32_t> values);
    // A length of `lengthWidth` (1, 2 or 4) bytes, then the text's bytes and a zero. A text longer
    // than the width can hold (254, 32,766 or 2,147,483,646 bytes) is cut at a character boundary.
    void PutText(std::string_view text, int32_t lengthWidth);

    // Read primitives: false (with `underrun` set) when fewer bytes remain than the field needs.
    bool GetU8(uint8_t& value);
    bool GetU16(uint16_t& value);
    bool GetI32(int32_t& value);
    bool GetBytes(std::span<uint8_t> bytes);
    // Fills the values one after the other as GetI32 reads them: when the bytes run out, the
    // values before the missing one are read, `underrun` is set and `position` stays at the start
    // of the missing one.
    bool GetI32s(std::span<int32_t> values);
    // A text with a length of `lengthWidth` bytes (1 unsigned, 2 and 4 signed): the bytes before
    // the first zero among the L that follow, converted from the game's legacy code page (blocks of
    // compiled text unchanged) unless `textsAreUtf8`. A length below 1 is refused like a missing
    // field, with `position` just after the length. When only the L bytes are missing, `position`
    // also stays just after the length field.
    bool GetText(int32_t lengthWidth, std::string& text);
    // GetText without conversion, for fields that hold no display text.
    bool GetPlainText(int32_t lengthWidth, std::string& text);

    // Bytes between `position` and `size`.
    int32_t Remaining() const;
    // True when `count` elements of at least `elementBytes` bytes each could still follow; readers
    // test a count with it before they allocate for it.
    bool CountFits(int64_t count, int64_t elementBytes) const;

    // Owner operations.
    // Measuring pass: nothing is stored; `buffer` is left alone.
    void BeginMeasuring();
    // Writing pass into a block of measuredLength + 100 bytes. Only the 100 spare bytes are
    // cleared: the writers store every byte up to the measured length, and a pass that stores
    // fewer is refused by the save writer, so no byte of the block is used unwritten.
    void BeginWriting(int32_t measuredLength);
    // Reading: the whole file becomes `buffer`, `size` its length, `position` 0.
    void BeginReading(std::span<const uint8_t> file);
    // Reading a file of `length` bytes: the block to read it into, uninitialised; `size` is its
    // length and `position` 0. A shorter read is followed by KeepRead.
    std::span<uint8_t> BeginReadingInto(int32_t length);
    // The file read gave only `length` bytes: the block and `size` shrink to them.
    void KeepRead(int32_t length);
    // Releases the block and sets `position` to 0.
    void Release();

private:
    bool Take(int32_t count);
    // Where a write of count bytes goes; null while measuring or past the block.
    uint8_t* Place(int32_t count);
    bool ReadText(int32_t lengthWidth, std::string& text, bool convert);
};

// Keeps the fields of a stream while a second owner uses it (a flush that a report asks for while
// a file is being read) and puts them back when it goes.
class SaveStreamHold {
public:
    explicit SaveStreamHold(SaveStream& stream);
    ~SaveStreamHold();
    SaveStreamHold(const SaveStreamHold&) = delete;
    SaveStreamHold& operator=(const SaveStreamHold&) = delete;

private:
    SaveStream& stream_;
    SaveStream held_;
};
