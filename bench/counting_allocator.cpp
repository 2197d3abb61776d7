/*
 * Replaces the global plain, array, nothrow and aligned forms of operator new and delete with ones
 * that go to malloc, aligned_alloc and free and keep three shared counters: bytes held, the most
 * bytes held, and allocations made. Counted adds each block that it is given, and Release
 * subtracts it before freeing. Both use the block's usable size, so held bytes come back to where
 * they were once every counted block is released. ReadHeapCounts and ResetHeapPeak give these
 * counters to the benchmarks.
 */
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Plain loads and stores, not read-modify-write operations: a locked add on every allocation
// would slow the loads being measured. Counts are exact while one thread allocates, as in the
// benchmarks that read them.
std::atomic<size_t> heldBytes{0};
std::atomic<size_t> peakBytes{0};
std::atomic<size_t> allocationCount{0};

void Add(std::atomic<size_t>& counter, size_t amount) {
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

void* Counted(void* block) {
    if (block == nullptr) {
        return nullptr;
    }
    // The usable size is counted, not the size asked for, because Release has only the block and
    // must subtract the same figure.
    Add(heldBytes, malloc_usable_size(block));
    const size_t held = heldBytes.load(std::memory_order_relaxed);
    // The peak only rises here; ResetHeapPeak is the one place that lowers it.
    if (held > peakBytes.load(std::memory_order_relaxed)) {
        peakBytes.store(held, std::memory_order_relaxed);
    }
    Add(allocationCount, 1);
    return block;
}

void Release(void* block) {
    if (block != nullptr) {
        heldBytes.store(heldBytes.load(std::memory_order_relaxed) - malloc_usable_size(block),
                        std::memory_order_relaxed);
        std::free(block);
    }
}

void* Allocate(size_t size) {
    // A zero-byte request asks for one byte, since malloc may return null for zero and that null
    // would be thrown as bad_alloc.
    void* block = Counted(std::malloc(size == 0 ? 1 : size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    const auto align = static_cast<size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: with size 100 and alignment
    // 64, (100 + 63) / 64 * 64 = 128. A zero size becomes one alignment.
    const size_t rounded = (size + align - 1) / align * align;
    void* block = Counted(std::aligned_alloc(align, rounded == 0 ? align : rounded));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

HeapCounts ReadHeapCounts() {
    return {heldBytes.load(), peakBytes.load(), allocationCount.load()};
}

void ResetHeapPeak() {
    peakBytes.store(heldBytes.load());
}

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
// Failure returns null instead of throwing; Counted passes null on without counting it.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
// The size and alignment arguments are ignored because Release needs only the block.
void operator delete(void* block, size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, size_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    Release(block);
}
