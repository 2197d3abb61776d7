#pragma once
// A growing little-endian byte buffer in the encodings the data files use.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace writer {

class ByteWriter {
public:
    void Byte(uint8_t value);
    void Int16(int16_t value);
    void UInt16(uint16_t value);
    void Int32(int32_t value);
    void Bytes(std::span<const uint8_t> bytes);
    // A text as the data files hold it: int32 length counting the terminating zero, the bytes,
    // the zero. The bytes are written as given (already in the file's encoding).
    void Text(std::string_view bytes);

    // Overwrites four bytes already written, for offsets known only later.
    void PatchInt32(size_t offset, int32_t value);

    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace writer
