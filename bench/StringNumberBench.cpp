#include "engine/VornBase/clsString.h"
#include "bench/support/EsitiBench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using vornbase::clsString;

// What a benchmark produced against what it must: a fault noted when they differ.
static void Atteso(const std::string& name, const std::string& produced, const std::string& expected) {
    bench::Esito(name, produced);
    if (produced != expected)
        bench::Difetto(name, "\"" + produced + "\" instead of \"" + expected + "\"");
}

// Reading and writing amounts as text happens for every value of a CSV table, an XML document or a setting.
static void ReadItalianDecimal(benchmark::State& state) {
    const clsString text("  -1.234.567,89");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.ToDouble(0, true));
    }
    Atteso(__func__, std::to_string(std::llround(text.ToDouble(0, true) * 100)), "-123456789");
}
BENCHMARK(ReadItalianDecimal);

static void WriteGroupedDecimal(benchmark::State& state) {
    clsString text;
    for (auto _ : state) {
        text.AssignDouble(1234567.891, 2, true, true);
        benchmark::DoNotOptimize(text.Buffer());
    }
    text.AssignDouble(1234567.891, 2, true, true);
    Atteso(__func__, text.Buffer(), "1.234.567,89");
}
BENCHMARK(WriteGroupedDecimal);

static void ReplaceWithoutCase(benchmark::State& state) {
    const clsString source("via Roma 12, VIA Milano 3, via Napoli 7, Via Torino 9");
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.Replaced("via", "Viale", false, false, true));
    }
    Atteso(__func__, source.Replaced("via", "Viale", false, false, true).Buffer(),
           "Viale Roma 12, Viale Milano 3, Viale Napoli 7, Viale Torino 9");
}
BENCHMARK(ReplaceWithoutCase);
