// LIKE of the SQLite driver on patterns of many wildcards over long values, against SQLite's own LIKE
// (sqlite3_strlike, ASCII case folding only) on the same pattern and text; both find no match.
#include "engine/platform/db/TextFold.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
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

// Both sides give the same answer on the text (no match), and the driver's LIKE finds the pattern once the text
// holds it: a LIKE that answers without looking ends the bench with status 1.
void SameAnswer(const char* pattern, const std::string& text, const std::string& matching)
{
    if (db::LikeNoCase(pattern, text) == (sqlite3_strlike(pattern, text.c_str(), 0) == 0) &&
        db::LikeNoCase(pattern, matching))
        return;
    std::fprintf(stderr, "ERRORE: il LIKE del driver risponde diversamente su '%s'\n", pattern);
    std::exit(1);
}

void LikeManyWildcardsNoMatch(benchmark::State& state)
{
    const std::string text(200, 'a');
    SameAnswer(kManyWildcards, text, text + "b");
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
    SameAnswer(kAccented, text, text + "zz");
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
