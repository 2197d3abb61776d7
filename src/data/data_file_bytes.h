#pragma once
// The bytes of a whole data file. Sizing the buffer leaves its bytes unset, as the read that
// follows fills them: zeroing first would write every byte of a large file twice. No byte is
// touched at all, so sizing costs no time in any build, however large the file.

#include <cstddef>
#include <cstdint>
#include <memory>

class DataFileBytes {
public:
    DataFileBytes() = default;
    explicit DataFileBytes(size_t size)
        : bytes_(std::make_unique_for_overwrite<uint8_t[]>(size)), size_(size) {}

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    uint8_t& operator[](size_t at) { return bytes_[at]; }
    uint8_t operator[](size_t at) const { return bytes_[at]; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};
