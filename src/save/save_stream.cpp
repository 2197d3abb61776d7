/*
 * Carries out the stream primitives and owner passes. Each write goes through Place, which gives a
 * pointer into the block or null (while measuring, or when the write would pass the block, which
 * sets `overflowed`), and always advances `position`, so the measuring pass ends on the total
 * length. Each read first asks Take, which sets `underrun` and leaves `position` untouched when
 * bytes are short. Texts are cut on write to what their length field can describe. SaveStreamHold
 * swaps the whole stream aside for a second owner.
 */
#include "save/save_stream.h"

#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The longest text a length field of the width can describe (its zero byte not counted).
int64_t LongestTextFor(int32_t lengthWidth) {
    // Each limit is the largest value the field can hold, less one for the zero byte. A 2-byte
    // field is read back as signed, so its limit is 32,767 − 1. Any width other than 1 or 2 is
    // treated as 4 bytes.
    switch (lengthWidth) {
    case 1:
        return 254;
    case 2:
        return 32766;
    default:
        return 2147483646;
    }
}

// Cuts a UTF-8 text to at most maxBytes without splitting a character.
std::string_view CutAtCharacter(std::string_view text, int64_t maxBytes) {
    if (static_cast<int64_t>(text.size()) <= maxBytes) {
        return text;
    }
    auto end = static_cast<size_t>(maxBytes);
    // Steps back over UTF-8 continuation bytes. For example, "abcé" (é is C3 A9) cut at 4 bytes
    // meets A9 at index 4, ends at 3 and keeps "abc".
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

void StoreI32(uint8_t* at, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Little-endian, lowest byte first, matching LoadI32.
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    at[2] = static_cast<uint8_t>(bits >> 16);
    at[3] = static_cast<uint8_t>(bits >> 24);
}

int32_t LoadI32(const uint8_t* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                (static_cast<uint32_t>(at[2]) << 16) |
                                (static_cast<uint32_t>(at[3]) << 24));
}

} // namespace

uint8_t* SaveStream::Place(int32_t count) {
    uint8_t* at = nullptr;
    if (!measuring) {
        // The sum is taken in 64 bits so it cannot overflow. For example, with a 10-byte block,
        // position 8 and count 4, the total is 12 > 10, so nothing is stored and `overflowed` is
        // set.
        if (position >= 0 &&
            static_cast<int64_t>(position) + count <= static_cast<int64_t>(buffer.size())) {
            at = buffer.data() + position;
        } else {
            overflowed = true;
        }
    }
    // Advancing even when nothing is stored keeps later writes past the block as well.
    position += count;
    return at;
}

void SaveStream::PutU8(uint8_t value) {
    if (uint8_t* at = Place(1)) {
        at[0] = value;
    }
}

void SaveStream::PutU16(uint16_t value) {
    if (uint8_t* at = Place(2)) {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
    }
}

void SaveStream::PutI32(int32_t value) {
    if (uint8_t* at = Place(4)) {
        StoreI32(at, value);
    }
}

void SaveStream::PutI32s(std::span<const int32_t> values) {
    // Large lists are the bulk of a save: one placement for all of them, one loop that the
    // compiler can widen.
    if (uint8_t* at = Place(static_cast<int32_t>(values.size() * 4))) {
        for (const int32_t value : values) {
            StoreI32(at, value);
            at += 4;
        }
    }
}

void SaveStream::PutBytes(std::span<const uint8_t> bytes) {
    if (uint8_t* at = Place(static_cast<int32_t>(bytes.size()))) {
        // memcpy is skipped for an empty span, whose data pointer may be null.
        if (!bytes.empty()) {
            std::memcpy(at, bytes.data(), bytes.size());
        }
    }
}

void SaveStream::PutText(std::string_view text, int32_t lengthWidth) {
    const std::string_view kept = CutAtCharacter(text, LongestTextFor(lengthWidth));
    // The length includes the terminating zero, so "abc" gives 4.
    const auto length = static_cast<int32_t>(kept.size() + 1);
    switch (lengthWidth) {
    case 1:
        PutU8(static_cast<uint8_t>(length));
        break;
    case 2:
        PutU16(static_cast<uint16_t>(length));
        break;
    default:
        PutI32(length);
        break;
    }
    PutBytes({reinterpret_cast<const uint8_t*>(kept.data()), kept.size()});
    PutU8(0);
}

bool SaveStream::Take(int32_t count) {
    // A negative position or count is refused like a short field.
    if (count < 0 || static_cast<int64_t>(position) + count > static_cast<int64_t>(size) ||
        position < 0) {
        underrun = true;
        return false;
    }
    return true;
}

bool SaveStream::GetU8(uint8_t& value) {
    if (!Take(1)) {
        return false;
    }
    value = buffer[static_cast<size_t>(position)];
    position += 1;
    return true;
}

bool SaveStream::GetU16(uint16_t& value) {
    if (!Take(2)) {
        return false;
    }
    const uint8_t* at = buffer.data() + position;
    value = static_cast<uint16_t>(at[0] | (at[1] << 8));
    position += 2;
    return true;
}

bool SaveStream::GetI32(int32_t& value) {
    if (!Take(4)) {
        return false;
    }
    value = LoadI32(buffer.data() + position);
    position += 4;
    return true;
}

bool SaveStream::GetI32s(std::span<int32_t> values) {
    // Reads as many whole values as remain. For example, with 10 bytes left and 3 values, 2 are
    // read, `position` moves 8, and the third is left as it was.
    const size_t fitting = position < 0 ? 0 : static_cast<size_t>(Remaining() / 4);
    const size_t whole = std::min(values.size(), fitting);
    if (whole > 0) {
        const uint8_t* at = buffer.data() + position;
        for (size_t i = 0; i < whole; ++i) {
            values[i] = LoadI32(at + 4 * i);
        }
        position += static_cast<int32_t>(whole * 4);
    }
    if (whole < values.size()) {
        underrun = true;
        return false;
    }
    return true;
}

bool SaveStream::GetBytes(std::span<uint8_t> bytes) {
    // A span too large for the int32 count is refused before the cast.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !Take(static_cast<int32_t>(bytes.size()))) {
        underrun = true;
        return false;
    }
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), buffer.data() + position, bytes.size());
    }
    position += static_cast<int32_t>(bytes.size());
    return true;
}

bool SaveStream::ReadText(int32_t lengthWidth, std::string& text, bool convert) {
    int32_t length = 0;
    switch (lengthWidth) {
    case 1: {
        uint8_t narrow = 0;
        if (!GetU8(narrow)) {
            return false;
        }
        length = narrow;
        break;
    }
    case 2: {
        uint16_t narrow = 0;
        if (!GetU16(narrow)) {
            return false;
        }
        // Read as signed, so a value of 0x8000 or above becomes negative and is refused below.
        length = static_cast<int16_t>(narrow);
        break;
    }
    default:
        if (!GetI32(length)) {
            return false;
        }
        break;
    }
    // A damaged length of 0 or below names no text at all: refused like missing bytes.
    if (length < 1 || !Take(length)) {
        underrun = true;
        return false;
    }
    const char* at = reinterpret_cast<const char*>(buffer.data() + position);
    // The text ends at the first zero, but `position` still skips all L bytes. For example, L = 5
    // over "ab\0cd" gives "ab" and moves 5.
    const void* zero = std::memchr(at, 0, static_cast<size_t>(length));
    const std::string_view raw(at, zero != nullptr ? static_cast<const char*>(zero) - at : length);
    position += length;
    if (convert && !textsAreUtf8) {
        text = CompiledTextToUtf8(raw, LocaleNameOfTextCode(shellState().TextCodeIndex));
    } else {
        text.assign(raw);
    }
    return true;
}

bool SaveStream::GetText(int32_t lengthWidth, std::string& text) {
    return ReadText(lengthWidth, text, true);
}

bool SaveStream::GetPlainText(int32_t lengthWidth, std::string& text) {
    return ReadText(lengthWidth, text, false);
}

int32_t SaveStream::Remaining() const {
    // A position at or past `size` gives 0, never a negative count.
    return position < size ? size - position : 0;
}

bool SaveStream::CountFits(int64_t count, int64_t elementBytes) const {
    if (count < 0 || elementBytes < 0) {
        return false;
    }
    // Divided rather than multiplied, so that no count and size overflow the product.
    return elementBytes == 0 || count <= static_cast<int64_t>(Remaining()) / elementBytes;
}

void SaveStream::BeginMeasuring() {
    underrun = false;
    overflowed = false;
    position = 0;
    measuring = true;
}

void SaveStream::BeginWriting(int32_t measuredLength) {
    underrun = false;
    overflowed = false;
    position = 0;
    measuring = false;
    // The block holds the measured bytes plus spare room, so a pass that runs a little longer sets
    // `overflowed` only past the spare.
    buffer = SaveBlock(static_cast<size_t>(measuredLength) + SaveBlockSpareBytes);
    std::fill(buffer.end() - SaveBlockSpareBytes, buffer.end(), 0);
}

void SaveStream::BeginReading(std::span<const uint8_t> file) {
    const std::span<uint8_t> block = BeginReadingInto(static_cast<int32_t>(file.size()));
    std::copy(file.begin(), file.end(), block.begin());
}

std::span<uint8_t> SaveStream::BeginReadingInto(int32_t length) {
    underrun = false;
    overflowed = false;
    measuring = false;
    position = 0;
    // A negative length gives an empty block with nothing to read.
    size = std::max(length, 0);
    buffer = SaveBlock(static_cast<size_t>(size));
    return buffer;
}

void SaveStream::KeepRead(int32_t length) {
    // The clamp means a call can only shrink the block, never grow it past the length it was begun
    // with.
    size = std::clamp(length, 0, size);
    buffer.resize(static_cast<size_t>(size));
}

void SaveStream::Release() {
    buffer = {};
    position = 0;
}

// `held_` takes the owner's fields by move, and the shared stream is reset so the second owner
// starts from defaults. The destructor puts the held fields back, and whatever the second owner
// left is dropped.
SaveStreamHold::SaveStreamHold(SaveStream& stream) : stream_(stream), held_(std::move(stream)) {
    stream_ = SaveStream{};
}

SaveStreamHold::~SaveStreamHold() {
    stream_ = std::move(held_);
}
