#include "smoke_run.h"

#include <cstdlib>
#include <string_view>

bool SmokeRun() {
    // Read once: rows register, and some size their fixtures, before main runs.
    static const bool smoke = [] {
        const char* value = std::getenv("ZEFT_BENCH_SMOKE");
        return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
    }();
    return smoke;
}
