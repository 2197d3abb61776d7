#pragma once
// The bytes of a whole data file. Sizing the buffer leaves its bytes unset, as the read that
// follows fills them: zeroing first would write every byte of a large file twice. No byte is
// touched at all, so sizing costs no time in any build, however large the file.
//
// A large buffer is made of pages taken straight from the system and handed straight back, so
// that dropping it costs nothing in any build either: the thread checker's allocator walks its
// records of every page of a heap block it frees, seconds for the largest file, which a close
// during the read would wait for. A smaller one comes from the heap, where the address checker
// guards its edges.

#include "platform/os/fresh_pages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Gives the bytes of a DataFileBytes back where they came from.
struct DataFileBytesRelease {
    // The size of the pages taken; 0 for bytes from the heap.
    size_t pagesSize = 0;
    void operator()(uint8_t* bytes) const {
        if (pagesSize != 0) {
            platform::UnmapPages(bytes, pagesSize);
        } else {
            delete[] bytes;
        }
    }
};

class DataFileBytes {
public:
    DataFileBytes() = default;
    explicit DataFileBytes(size_t size) : bytes_(Take(size)), size_(size) {}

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
    // Buffers of this size and larger are made of pages of their own; freeing a smaller one from
    // the heap costs the thread checker a hundredth of what the largest file would.
    static constexpr size_t OwnPagesFrom = size_t{16} << 20;

    using Bytes = std::unique_ptr<uint8_t[], DataFileBytesRelease>;

    static Bytes Take(size_t size) {
        if (size < OwnPagesFrom) {
            return Bytes(new uint8_t[size], DataFileBytesRelease{});
        }
        uint8_t* pages = platform::MapFreshPages(size);
        if (pages == nullptr) {
            throw std::bad_alloc();
        }
        return Bytes(pages, DataFileBytesRelease{size});
    }

    Bytes bytes_;
    size_t size_ = 0;
};
