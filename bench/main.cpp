// zeft-bench's entry: Google Benchmark's own, with a smoke run's minimum time put before the
// command line's flags (so that a flag given still holds).

#include "smoke_run.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string smokeMinTime = SmokeMinTimeFlag;
    std::vector<char*> arguments(argv, argv + argc);
    if (SmokeRun()) {
        arguments.insert(arguments.begin() + 1, smokeMinTime.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
