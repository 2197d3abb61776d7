#pragma once
// Expected save bytes spelled out field by field, independent of the writers under test, and a
// stream helper that runs a writer through both passes or reads from given bytes.

#include "save/save_stream.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct SaveBytes {
    std::vector<uint8_t> bytes;

    SaveBytes& U8(uint32_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    SaveBytes& I16(int32_t value) {
        return U8(static_cast<uint32_t>(value) & 0xFF)
            .U8((static_cast<uint32_t>(value) >> 8) & 0xFF);
    }
    SaveBytes& I32(int64_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            U8((bits >> shift) & 0xFF);
        }
        return *this;
    }
    SaveBytes& F32(float value) {
        uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        return I32(bits);
    }
    // A length of `width` bytes counting the terminating zero, the bytes and the zero.
    SaveBytes& Text(const std::string& text, int width) {
        const int64_t length = static_cast<int64_t>(text.size()) + 1;
        if (width == 1) {
            U8(static_cast<uint32_t>(length));
        } else if (width == 2) {
            I16(static_cast<int32_t>(length));
        } else {
            I32(length);
        }
        for (char c : text) {
            U8(static_cast<uint8_t>(c));
        }
        return U8(0);
    }
    SaveBytes& Repeat(int count, const std::function<void(SaveBytes&)>& field) {
        for (int i = 0; i < count; ++i) {
            field(*this);
        }
        return *this;
    }
    SaveBytes& Append(const SaveBytes& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
};

// Runs the writer through the measuring and the writing pass; the bytes it stored. The two passes
// must agree on the length, or the test fails.
inline std::vector<uint8_t> WrittenBytes(const std::function<void(SaveStream&)>& write) {
    SaveStream stream;
    stream.BeginMeasuring();
    write(stream);
    const int32_t measured = stream.position;
    stream.BeginWriting(measured);
    write(stream);
    EXPECT_EQ(stream.position, measured) << "the passes disagree on the length";
    EXPECT_FALSE(stream.overflowed);
    return std::vector<uint8_t>(stream.buffer.begin(), stream.buffer.begin() + stream.position);
}

// A stream reading the bytes as a file of the given format version with UTF-8 texts.
inline SaveStream ReadingStream(const std::vector<uint8_t>& bytes, int16_t version = 142) {
    SaveStream stream;
    stream.BeginReading(bytes);
    stream.formatVersion = version;
    stream.textsAreUtf8 = true;
    return stream;
}
