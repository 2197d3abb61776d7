#include "reference_timing.h"

#include <algorithm>
#include <chrono>

double SecondsPerCall(const std::function<void()>& call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < 8; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        std::chrono::duration<double> elapsed{};
        do {
            call();
            ++calls;
            elapsed = Clock::now() - start;
        } while (elapsed.count() < 0.02);
        best = std::min(best, elapsed.count() / calls);
    }
    return best;
}
