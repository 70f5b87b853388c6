// LIKE of the SQLite driver on patterns of many wildcards over long values.
#include "platform/db/TextFold.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void LikeManyWildcardsNoMatch(benchmark::State& state)
{
    const std::string text(200, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikeNoCase("%a%a%a%a%ab", text));
}

void LikeAccentedWords(benchmark::State& state)
{
    std::string text;
    while (text.size() < 2000)
        text += "Società Condominio Via Università è già ";
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikeNoCase("%UNIVERSITÀ%GIÀ%zz%", text));
}

BENCHMARK(LikeManyWildcardsNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(LikeAccentedWords)->Unit(benchmark::kMicrosecond);

}  // namespace
