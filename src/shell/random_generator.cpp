/*
 * Keeps one generator state in the shell state. StepRandom seeds it from tickCount on first use,
 * then steps it, sets it or reads it, and reseeds it whenever it would be 0.
 */
#include "shell/random_generator.h"

#include "shell/shell_state.h"

#include <chrono>

uint32_t SystemTickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps like a 32-bit millisecond counter.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

namespace {

constexpr uint64_t kModulus = 2147483647;
constexpr uint64_t kMultiplier = 16807;
constexpr uint32_t kLargestKept = 2000000000;

uint32_t NextState(uint32_t state) {
    do {
        // The 64-bit product cannot overflow, since any 32-bit state times 16807 fits. Example:
        // state 1 steps to 16807.
        state = static_cast<uint32_t>(uint64_t{state} * kMultiplier % kModulus);
    } while (state > kLargestKept);
    return state;
}

} // namespace

uint32_t StepRandom(int32_t mode, uint32_t seed) {
    RandomGenerator& generator = shellState().randomGenerator;
    if (!generator.seeded) {
        generator.state = generator.tickCount();
        generator.seeded = true;
    }
    if (mode == 0) {
        generator.state = NextState(generator.state);
    } else if (mode == 2) {
        generator.state = seed;
    }
    // Also reached when mode 2 passes a seed of 0.
    if (generator.state == 0) {
        // 0 is a fixed point of the step.
        generator.state = generator.tickCount();
    }
    return generator.state;
}
