#pragma once
// Times a call outside Google Benchmark's loop, so that a figure and its reference are timed the
// same way in the same run and can be given as a ratio.

#include <functional>

// CPU seconds per call: the fastest of eight rounds of at least 20 ms each.
double SecondsPerCall(const std::function<void()>& call);
