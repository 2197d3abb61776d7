/*
 * Appends values to one growing byte vector, lowest byte first; every multi-byte writer goes
 * through Byte, and PatchInt32 later rewrites four bytes in place.
 */
#include "writer/byte_writer.h"

namespace writer {

void ByteWriter::Byte(uint8_t value) {
    bytes_.push_back(value);
}

void ByteWriter::UInt16(uint16_t value) {
    Byte(static_cast<uint8_t>(value));
    Byte(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::Int16(int16_t value) {
    UInt16(static_cast<uint16_t>(value));
}

void ByteWriter::Int32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Four bytes, lowest first, so -2 is written as FE FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) {
        Byte(static_cast<uint8_t>(bits >> shift));
    }
}

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Text(std::string_view bytes) {
    // The length counts the closing zero, so "ab" becomes 03 00 00 00 'a' 'b' 00.
    Int32(static_cast<int32_t>(bytes.size() + 1));
    for (char c : bytes) {
        Byte(static_cast<uint8_t>(c));
    }
    Byte(0);
}

void ByteWriter::PatchInt32(size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        // at() throws std::out_of_range unless all four bytes were written before.
        bytes_.at(offset + i) = static_cast<uint8_t>(bits >> (8 * i));
    }
}

} // namespace writer
