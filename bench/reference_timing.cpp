#include "reference_timing.h"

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
    double best = 1e30;
    for (int round = 0; round < 8; ++round) {
        int calls = 0;
        const double start = ThreadSeconds();
        double elapsed = 0;
        do {
            call();
            ++calls;
            elapsed = ThreadSeconds() - start;
        } while (elapsed < 0.02);
        best = std::min(best, elapsed / calls);
    }
    return best;
}
