#pragma once
// A smoke run (ZEFT_BENCH_SMOKE=1 in the environment) runs every row once, on a small size of its
// own work, through the same code as a measuring run: it shows that each row still runs to its
// end and measures nothing. Rows give their sizes, fixed iteration counts and minimum times
// through MeasuredOrSmoke, so that a measuring run keeps its own.

bool SmokeRun();

// `measured` in a measuring run, `smoke` in a smoke run.
template <typename T> T MeasuredOrSmoke(T measured, T smoke) {
    return SmokeRun() ? smoke : measured;
}

// The minimum time of a smoke run's rows: any one iteration passes it, so each row runs once.
constexpr double SmokeMinTime = 1e-9;
constexpr const char* SmokeMinTimeFlag = "--benchmark_min_time=0.000000001";
