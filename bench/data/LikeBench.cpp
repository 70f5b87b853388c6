// LIKE of the SQLite driver on patterns of many wildcards over long values, against SQLite's own LIKE
// (sqlite3_strlike, ASCII case folding only) on the same pattern and text; both find no match.
#include "engine/platform/db/TextFold.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr const char* kManyWildcards = "%a%a%a%a%ab";
constexpr const char* kAccented = "%UNIVERSITÀ%GIÀ%zz%";

std::string AccentedText()
{
    std::string text;
    while (text.size() < 2000)
        text += "Società Condominio Via Università è già ";
    return text;
}

void LikeManyWildcardsNoMatch(benchmark::State& state)
{
    const std::string text(200, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikeNoCase(kManyWildcards, text));
}

void RawManyWildcardsNoMatch(benchmark::State& state)
{
    const std::string text(200, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(sqlite3_strlike(kManyWildcards, text.c_str(), 0));
}

void LikeAccentedWords(benchmark::State& state)
{
    const std::string text = AccentedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::LikeNoCase(kAccented, text));
}

void RawAccentedWords(benchmark::State& state)
{
    const std::string text = AccentedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(sqlite3_strlike(kAccented, text.c_str(), 0));
}

BENCHMARK(RawManyWildcardsNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(LikeManyWildcardsNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawAccentedWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(LikeAccentedWords)->Unit(benchmark::kMicrosecond);

}  // namespace
