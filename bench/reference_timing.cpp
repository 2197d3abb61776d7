#include "reference_timing.h"

#include "smoke_run.h"

#include <algorithm>
#include <ctime>

namespace {

// CPU time of this thread: other programs on a busy machine take wall time, not this.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

double SecondsPerCall(const std::function<void()>& call) {
    // A smoke run makes one call.
    const auto rounds = MeasuredOrSmoke(8, 1);
    const double minimum = MeasuredOrSmoke(0.02, 0.0);
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        int calls = 0;
        const double start = ThreadSeconds();
        double elapsed = 0;
        do {
            call();
            ++calls;
            elapsed = ThreadSeconds() - start;
        } while (elapsed < minimum);
        best = std::min(best, elapsed / calls);
    }
    return best;
}
