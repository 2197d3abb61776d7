#pragma once
// The resampler's low-pass filter: a Kaiser-windowed sinc tabulated at many fractional positions
// between two input frames, so that one output sample costs one short dot product. A table
// depends only on the cutoff, so every voice resampled at a similar ratio shares one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace platform {

// Storage that starts on a cache line, so that a row of BaseResamplingTaps weights is one line.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t Alignment{64};

    CacheLineAllocator() = default;
    template <class U> explicit CacheLineAllocator(const CacheLineAllocator<U>& /*other*/) {}
    T* allocate(size_t count) {
        return static_cast<T*>(::operator new(count * sizeof(T), Alignment));
    }
    void deallocate(T* at, size_t /*count*/) { ::operator delete(at, Alignment); }
    bool operator==(const CacheLineAllocator& /*other*/) const { return true; }
};

// Input frames one output sample weighs when the cutoff is not lowered (the output rate is at
// least the input's): the most common length.
constexpr int32_t BaseResamplingTaps = 16;
// Rows of the table at that length.
constexpr int32_t BaseResamplingPhases = 4096;

struct ResamplingFilter {
    // Input frames one output sample weighs; a multiple of 4.
    int32_t taps = 0;
    // Rows of the table: row p is for an output p / phases of the way from input frame n to
    // frame n + 1, and its tap k weighs frame n - taps / 2 + 1 + k.
    int32_t phases = 0;
    // phases x taps weights; each row sums to 1.
    std::vector<float, CacheLineAllocator<float>> weights;
};

// The filter for converting inRate to outRate (both positive). Made on first use, which takes a
// few milliseconds; kept while some voice uses it.
std::shared_ptr<const ResamplingFilter> ResamplingFilterFor(int32_t inRate, int32_t outRate);

// Makes the filter that every voice played at most at the output rate uses, whatever the rates
// (the most common one), and keeps it for the rest of the process, so that the first such sound
// need not wait for it.
void KeepUpsamplingFilter();

} // namespace platform
