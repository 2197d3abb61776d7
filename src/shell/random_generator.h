#pragma once
// The one pseudo-random generator of the game. Every random decision draws from it, and its state
// is saved with the game.

#include <cstdint>

// The system tick count in milliseconds, as the generator seeds itself.
using TickCountSource = uint32_t (*)();
uint32_t SystemTickCount();

struct RandomGenerator {
    uint32_t state = 0;
    // The state is taken from the tick count on first use.
    bool seeded = false;
    TickCountSource tickCount = SystemTickCount;
};

// Works on ctx().randomGenerator. Mode 0 steps the generator (state = state * 16807 mod
// 2147483647, again while above 2,000,000,000) and returns the new state; mode 2 sets the state to
// seed and returns it; any other mode returns the state as it is. A result of 0 reseeds the
// generator from the tick count, which is then returned.
uint32_t StepRandom(int32_t mode, uint32_t seed);
