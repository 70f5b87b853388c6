#include "engine/VornBase/clsString.h"

#include <benchmark/benchmark.h>

using vornbase::clsString;

// Reading and writing amounts as text happens for every value of a CSV table, an XML document or a setting.
static void ReadItalianDecimal(benchmark::State& state) {
    const clsString text("  -1.234.567,89");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.ToDouble(0, true));
    }
}
BENCHMARK(ReadItalianDecimal);

static void WriteGroupedDecimal(benchmark::State& state) {
    clsString text;
    for (auto _ : state) {
        text.AssignDouble(1234567.891, 2, true, true);
        benchmark::DoNotOptimize(text.Buffer());
    }
}
BENCHMARK(WriteGroupedDecimal);

static void ReplaceWithoutCase(benchmark::State& state) {
    const clsString source("via Roma 12, VIA Milano 3, via Napoli 7, Via Torino 9");
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.Replaced("via", "Viale", false, false, true));
    }
}
BENCHMARK(ReplaceWithoutCase);
