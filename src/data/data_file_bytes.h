#pragma once
// The bytes of a whole data file. Sizing the buffer leaves its bytes unset, as the read that
// follows fills them: zeroing first would write every byte of a large file twice.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T> class UnsetOnSizingAllocator : public std::allocator<T> {
public:
    using value_type = T;
    template <typename U> struct rebind { using other = UnsetOnSizingAllocator<U>; };

    UnsetOnSizingAllocator() = default;
    template <typename U> UnsetOnSizingAllocator(const UnsetOnSizingAllocator<U>&) noexcept {}

    // Default-initialises: leaves a byte unset.
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using DataFileBytes = std::vector<uint8_t, UnsetOnSizingAllocator<uint8_t>>;
