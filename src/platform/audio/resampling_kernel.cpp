#include "platform/audio/resampling_kernel.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEFT_WIDE_RESAMPLING 1
#endif

namespace platform {

namespace {

constexpr int KernelFractionBits = 32;
constexpr uint64_t KernelFractionMask = (uint64_t{1} << KernelFractionBits) - 1;

// The filter's fields, read once per run: stores to the output could otherwise alias them.
struct FilterShape {
    const float* weights;
    uint64_t phases;
    size_t taps;
};

FilterShape ShapeOf(const ResamplingFilter& filter) {
    return {filter.weights.data(), static_cast<uint64_t>(filter.phases),
            static_cast<size_t>(filter.taps)};
}

// The filter row for an output at position. The base filter's row count is a power of two, so
// that its row is the top bits of the fraction.
template <int32_t Taps> const float* RowAt(const FilterShape& shape, uint64_t position) {
    const uint64_t fraction = position & KernelFractionMask;
    if constexpr (Taps == BaseResamplingTaps) {
        constexpr int RowBits = std::countr_zero(static_cast<uint32_t>(BaseResamplingPhases));
        return shape.weights + (fraction >> (KernelFractionBits - RowBits)) * Taps;
    } else {
        const auto phase = static_cast<size_t>((fraction * shape.phases) >> KernelFractionBits);
        return shape.weights + phase * shape.taps;
    }
}

bool IsBaseFilter(const ResamplingFilter& filter) {
    return filter.taps == BaseResamplingTaps && filter.phases == BaseResamplingPhases;
}

// The first input frame the filter weighs for an output at position.
size_t FirstFrameAt(uint64_t position, size_t taps) {
    return static_cast<size_t>(position >> KernelFractionBits) + 1 - taps / 2;
}

// Four lanes at a time; the vector type is the compilers' own (GCC and Clang), so it
// needs no instruction set of its own.
using PlainLanes = float __attribute__((vector_size(16)));

PlainLanes LoadPlainLanes(const float* at) {
    PlainLanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

// Count is a multiple of 4. Known at compile time, the loop unrolls whole.
template <int32_t Count = 0>
float PlainDot(const float* weights, const float* frames, int32_t count) {
    if constexpr (Count > 0) {
        count = Count;
    }
    // Two sums, so that each addition need not wait for the one before.
    PlainLanes even = {0.0f, 0.0f, 0.0f, 0.0f};
    PlainLanes odd = even;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        even += LoadPlainLanes(weights + i) * LoadPlainLanes(frames + i);
        odd += LoadPlainLanes(weights + i + 4) * LoadPlainLanes(frames + i + 4);
    }
    if (i < count) {
        even += LoadPlainLanes(weights + i) * LoadPlainLanes(frames + i);
    }
    const PlainLanes sum = even + odd;
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

template <int32_t Taps, bool Adding> void ResampleRunPlainWith(const ResamplingRun& run) {
    const FilterShape shape = ShapeOf(*run.filter);
    const auto count = static_cast<int32_t>(shape.taps);
    const auto width = static_cast<size_t>(run.channels);
    const uint64_t step = run.step;
    uint64_t position = run.position;
    for (size_t i = 0; i < run.frames; ++i) {
        const float* weights = RowAt<Taps>(shape, position);
        const size_t first = FirstFrameAt(position, shape.taps);
        if constexpr (Adding) {
            const float left = PlainDot<Taps>(weights, run.rows[0] + first, count);
            const float right =
                width > 1 ? PlainDot<Taps>(weights, run.rows[1] + first, count) : left;
            run.out[2 * i] += left * run.leftGain;
            run.out[2 * i + 1] += right * run.rightGain;
        } else {
            for (size_t c = 0; c < width; ++c) {
                run.out[i * width + c] = PlainDot<Taps>(weights, run.rows[c] + first, count);
            }
        }
        position += step;
    }
}

template <bool Adding> void ResampleRunPlainAs(const ResamplingRun& run) {
    if (IsBaseFilter(*run.filter)) {
        ResampleRunPlainWith<BaseResamplingTaps, Adding>(run);
    } else {
        ResampleRunPlainWith<0, Adding>(run);
    }
}

#ifdef ZEFT_WIDE_RESAMPLING

#define ZEFT_WIDE __attribute__((target("avx2,fma")))

// The four partial sums of one output's dot product; Taps 0 takes the count at run time.
template <int32_t Taps>
ZEFT_WIDE inline __m128 WidePartials(const float* weights, const float* frames, int32_t count) {
    if constexpr (Taps > 0) {
        count = Taps;
    }
    __m256 sum = _mm256_setzero_ps();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        sum = _mm256_fmadd_ps(_mm256_loadu_ps(weights + i), _mm256_loadu_ps(frames + i), sum);
    }
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1));
    if (i < count) {
        half = _mm_fmadd_ps(_mm_loadu_ps(weights + i), _mm_loadu_ps(frames + i), half);
    }
    return half;
}

// The whole sums of four outputs' partials, in order.
ZEFT_WIDE inline __m128 WideSums(__m128 a, __m128 b, __m128 c, __m128 d) {
    return _mm_hadd_ps(_mm_hadd_ps(a, b), _mm_hadd_ps(c, d));
}

ZEFT_WIDE inline float WideSum(__m128 partials) {
    const __m128 pairs = _mm_hadd_ps(partials, partials);
    return _mm_cvtss_f32(_mm_hadd_ps(pairs, pairs));
}

// The eight partial sums of one output's dot product at the base length.
ZEFT_WIDE inline __m256 WideBasePartials(const float* weights, const float* frames) {
    const __m256 low = _mm256_mul_ps(_mm256_loadu_ps(weights), _mm256_loadu_ps(frames));
    return _mm256_fmadd_ps(_mm256_loadu_ps(weights + 8), _mm256_loadu_ps(frames + 8), low);
}

// The whole sums of eight outputs' partials, in order: each pairwise sum serves two outputs.
ZEFT_WIDE inline __m256 WideEightSums(const __m256* parts) {
    const __m256 first =
        _mm256_hadd_ps(_mm256_hadd_ps(parts[0], parts[1]), _mm256_hadd_ps(parts[2], parts[3]));
    const __m256 second =
        _mm256_hadd_ps(_mm256_hadd_ps(parts[4], parts[5]), _mm256_hadd_ps(parts[6], parts[7]));
    // Each half of first and second holds half of each of its four outputs' sums.
    return _mm256_add_ps(_mm256_permute2f128_ps(first, second, 0x20),
                         _mm256_permute2f128_ps(first, second, 0x31));
}

// Adds eight stereo frames of one channel, weighed by the two gains, to out.
ZEFT_WIDE inline void WideAddEight(float* out, __m256 sums, __m256 leftGain, __m256 rightGain) {
    const __m256 left = _mm256_mul_ps(sums, leftGain);
    const __m256 right = _mm256_mul_ps(sums, rightGain);
    // Frames 0, 1, 4, 5 and 2, 3, 6, 7: the unpacks work within each half.
    const __m256 low = _mm256_unpacklo_ps(left, right);
    const __m256 high = _mm256_unpackhi_ps(left, right);
    _mm256_storeu_ps(out,
                     _mm256_add_ps(_mm256_loadu_ps(out), _mm256_permute2f128_ps(low, high, 0x20)));
    _mm256_storeu_ps(
        out + 8, _mm256_add_ps(_mm256_loadu_ps(out + 8), _mm256_permute2f128_ps(low, high, 0x31)));
}

// Adds four stereo frames, the left and right sums weighed by their gains, to out.
ZEFT_WIDE inline void WideAdd(float* out, __m128 left, __m128 right, __m128 leftGain,
                              __m128 rightGain) {
    const __m128 weighedLeft = _mm_mul_ps(left, leftGain);
    const __m128 weighedRight = _mm_mul_ps(right, rightGain);
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_unpacklo_ps(weighedLeft, weighedRight)));
    _mm_storeu_ps(out + 4,
                  _mm_add_ps(_mm_loadu_ps(out + 4), _mm_unpackhi_ps(weighedLeft, weighedRight)));
}

// One or two channels; the channels of an output share its filter row. Outputs go four at a
// time, so that their sums finish together and the loads of one overlap the others' sums.
template <int32_t Taps, int32_t Channels, bool Adding>
ZEFT_WIDE void ResampleRunWideWith(const ResamplingRun& run) {
    const FilterShape shape = ShapeOf(*run.filter);
    const size_t taps = shape.taps;
    const auto count = static_cast<int32_t>(taps);
    const float* left = run.rows[0];
    const float* right = run.rows[Channels - 1];
    const uint64_t step = run.step;
    const __m128 leftGain = _mm_set1_ps(run.leftGain);
    const __m128 rightGain = _mm_set1_ps(run.rightGain);
    uint64_t position = run.position;
    float* out = run.out;
    size_t i = 0;
    // One channel at the base length, the most common case, goes eight outputs at a time.
    if constexpr (Channels == 1 && Taps == BaseResamplingTaps) {
        const __m256 wideLeftGain = _mm256_set1_ps(run.leftGain);
        const __m256 wideRightGain = _mm256_set1_ps(run.rightGain);
        for (; i + 8 <= run.frames; i += 8) {
            __m256 parts[8];
            for (__m256& part : parts) {
                part = WideBasePartials(RowAt<Taps>(shape, position),
                                        left + FirstFrameAt(position, taps));
                position += step;
            }
            const __m256 sums = WideEightSums(parts);
            if constexpr (Adding) {
                WideAddEight(out + 2 * i, sums, wideLeftGain, wideRightGain);
            } else {
                _mm256_storeu_ps(out + i, sums);
            }
        }
    }
    for (; i + 4 <= run.frames; i += 4) {
        __m128 leftParts[4];
        __m128 rightParts[4];
        for (size_t k = 0; k < 4; ++k) {
            const float* weights = RowAt<Taps>(shape, position);
            const size_t first = FirstFrameAt(position, taps);
            leftParts[k] = WidePartials<Taps>(weights, left + first, count);
            if constexpr (Channels == 2) {
                rightParts[k] = WidePartials<Taps>(weights, right + first, count);
            }
            position += step;
        }
        const __m128 leftSums = WideSums(leftParts[0], leftParts[1], leftParts[2], leftParts[3]);
        __m128 rightSums = leftSums;
        if constexpr (Channels == 2) {
            rightSums = WideSums(rightParts[0], rightParts[1], rightParts[2], rightParts[3]);
        }
        if constexpr (Adding) {
            WideAdd(out + 2 * i, leftSums, rightSums, leftGain, rightGain);
        } else if constexpr (Channels == 1) {
            _mm_storeu_ps(out + i, leftSums);
        } else {
            _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(leftSums, rightSums));
            _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(leftSums, rightSums));
        }
    }
    for (; i < run.frames; ++i) {
        const float* weights = RowAt<Taps>(shape, position);
        const size_t first = FirstFrameAt(position, taps);
        const float leftSum = WideSum(WidePartials<Taps>(weights, left + first, count));
        float rightSum = leftSum;
        if constexpr (Channels == 2) {
            rightSum = WideSum(WidePartials<Taps>(weights, right + first, count));
        }
        if constexpr (Adding) {
            out[2 * i] += leftSum * run.leftGain;
            out[2 * i + 1] += rightSum * run.rightGain;
        } else {
            out[i * Channels] = leftSum;
            if constexpr (Channels == 2) {
                out[i * 2 + 1] = rightSum;
            }
        }
        position += step;
    }
}

template <int32_t Channels, bool Adding> void ResampleRunWideAs(const ResamplingRun& run) {
    if (IsBaseFilter(*run.filter)) {
        ResampleRunWideWith<BaseResamplingTaps, Channels, Adding>(run);
    } else {
        ResampleRunWideWith<0, Channels, Adding>(run);
    }
}

void ResampleRunWide(const ResamplingRun& run) {
    if (run.channels == 1) {
        run.adding ? ResampleRunWideAs<1, true>(run) : ResampleRunWideAs<1, false>(run);
    } else if (run.channels == 2) {
        run.adding ? ResampleRunWideAs<2, true>(run) : ResampleRunWideAs<2, false>(run);
    } else {
        ResampleRunPlain(run);
    }
}

#endif

} // namespace

void ResampleRunPlain(const ResamplingRun& run) {
    run.adding ? ResampleRunPlainAs<true>(run) : ResampleRunPlainAs<false>(run);
}

ResamplingKernel WideResamplingKernel() {
#ifdef ZEFT_WIDE_RESAMPLING
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return ResampleRunWide;
    }
#endif
    return nullptr;
}

ResamplingKernel BestResamplingKernel() {
    static const ResamplingKernel best = [] {
        const ResamplingKernel wide = WideResamplingKernel();
        return wide != nullptr ? wide : ResampleRunPlain;
    }();
    return best;
}

} // namespace platform
