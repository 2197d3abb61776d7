// CompileText on a long message text full of codes (variables, a database name that brings a
// second pass, formatting codes of every shape), against a plain copy of the same bytes timed in
// the same run. Bytes processed are the source's.

#include "app/context.h"
#include "data/database_builders.h"
#include "reference_timing.h"
#include "variables/compiled_text.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// One paragraph as games write them; repeated to the length asked for.
const char* const Paragraph =
    R"(<L>\c[2]\s[0]\c[0] has \v[3] gold and \v1[2] gems.\f[24] \E\udb[0:1]\N\f[18])"
    "\r\n"
    R"(\i[12]\mx[-4]\sp[2]"Welcome to \s[1]!"\.\! \-[2]\r[漢字,かんじ]\img[face.png]\\)"
    "\r\n";

std::string LongText(size_t length) {
    std::string text;
    while (text.size() < length) {
        text += Paragraph;
    }
    return text;
}

void SetUpGame() {
    ResetContext();
    AddType(ctx().UserDatabase, {1, 2}, 4);
    ctx().variableStore.variableGroups[0].assign(100, 1234);
    ctx().variableStore.variableGroups[1].assign(10, 56);
    ctx().variableStore.stringVariables = {"Alex", "the Town of Rain"};
}

void BM_CompileText(benchmark::State& state) {
    SetUpGame();
    const std::string source = LongText(static_cast<size_t>(state.range(0)));
    const CompileTextOptions options;
    std::string compiled;
    for (auto _ : state) {
        CompileText(compiled, options, source);
        benchmark::DoNotOptimize(compiled.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    const double ours = SecondsPerCall([&] { CompileText(compiled, options, source); });
    const double copy = SecondsPerCall([&] {
        std::string copied = source;
        benchmark::DoNotOptimize(copied.data());
    });
    state.counters["copy_over_compile"] = copy / ours;
    state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_CompileText)->Arg(200)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

} // namespace
