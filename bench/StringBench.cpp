/*
 * Times the basic operations of clsString (append, assign, compare, find) against the same work
 * done with std::string. The benchmarks come in pairs with equal inputs, and many share one
 * generated text. After its timed loop each does the work once more and records the outcome as
 * plain text, which has to be identical within a pair. A change to an input or to the result's
 * format must therefore be made on both sides.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/VornBase/clsString.h"
#include "bench/support/EsitiBench.h"

namespace {

using vornbase::clsString;

constexpr int textLength = 1000;

// A line of the kind the readers build and search: words, blanks, separators.
std::string MakeText()
{
    static const char* const words[] = {"Condominio ", "via Roma 12;", "SCALA B, ", "Rossi Mario\t", "0123456789 "};
    std::string text;
    unsigned state = 12345;
    while (static_cast<int>(text.size()) < textLength) {
        // The bits above 16 choose the word, because the low bits of such a generator repeat after
        // very short periods.
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 5];
    }
    // The last word may overrun, so the text is cut to exactly 1000 characters. The compare
    // benchmarks rely on that length when they index near the end.
    text.resize(textLength);
    return text;
}

// The order a comparison gives, as one letter.
std::string Sign(int compared)
{
    // Two compare functions may return different magnitudes for the same order, so just the sign
    // can be compared between the sides.
    return compared < 0 ? "<" : compared > 0 ? ">" : "=";
}

const std::string& Text()
{
    // Built on the first call and then shared. The benchmarks first call it ahead of their loops,
    // so generating it is not timed.
    static const std::string text = MakeText();
    return text;
}

// Starts from an empty string on each call, so growing the buffer is part of the cost. The timed
// loop and the recorded result both use this function, so what is checked is what was timed.
clsString AppendChars(const std::string& text)
{
    clsString s;
    for (char c : text)
        s.AppendChar(static_cast<unsigned char>(c));
    return s;
}

void StringAppendChar(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        clsString s = AppendChars(text);
        // Makes the compiler treat the buffer as used; otherwise it could drop the work whose
        // result nobody reads.
        benchmark::DoNotOptimize(s.Buffer());
    }
    bench::Esito(__func__, AppendChars(text).Buffer());
}
BENCHMARK(StringAppendChar);

// Does not reserve room in advance, so growth is part of the reference's cost too.
std::string PushChars(const std::string& text)
{
    std::string s;
    for (char c : text)
        s.push_back(c);
    return s;
}

void StringAppendChar_Reference(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        std::string s = PushChars(text);
        benchmark::DoNotOptimize(s.data());
    }
    bench::Esito(__func__, PushChars(text));
}
BENCHMARK(StringAppendChar_Reference);

clsString AppendPieces(const clsString& piece)
{
    clsString s;
    // The piece has 13 characters, so the result has 1300.
    for (int i = 0; i < 100; ++i)
        s.Append(piece);
    return s;
}

void StringAppend(benchmark::State& state)
{
    const clsString piece("Rossi Mario, ");
    for (auto _ : state) {
        clsString s = AppendPieces(piece);
        benchmark::DoNotOptimize(s.Buffer());
    }
    bench::Esito(__func__, AppendPieces(piece).Buffer());
}
BENCHMARK(StringAppend);

// An overload of the function above, chosen by the argument's type. Passing a clsString here by
// mistake would time the wrong class.
std::string AppendPieces(const std::string& piece)
{
    std::string s;
    for (int i = 0; i < 100; ++i)
        s.append(piece);
    return s;
}

void StringAppend_Reference(benchmark::State& state)
{
    const std::string piece("Rossi Mario, ");
    for (auto _ : state) {
        std::string s = AppendPieces(piece);
        benchmark::DoNotOptimize(s.data());
    }
    bench::Esito(__func__, AppendPieces(piece));
}
BENCHMARK(StringAppend_Reference);

// Assignment into a string that is reused, as a reader loop does with its current field.
void StringAssign(benchmark::State& state)
{
    // The lengths are 22, 7 and 35 characters, so the reused target takes both longer and shorter
    // content than it held before.
    const clsString sources[] = {clsString("Condominio via Roma 12"), clsString("SCALA B"),
                                 clsString("Rossi Mario, interno 4, piano terzo")};
    clsString target;
    int i = 0;
    for (auto _ : state) {
        target.AssignString(sources[i]);
        // Cycles through 0, 1, 2 and back to 0.
        i = (i + 1) % 3;
        benchmark::DoNotOptimize(target.Buffer());
    }
    std::string assigned;
    for (const clsString& source : sources) {
        target.AssignString(source);
        // The separator shows where one value ends, so characters moved from one assignment to the
        // next cannot give the same text.
        assigned += std::string(target.Buffer()) + "|";
    }
    bench::Esito(__func__, assigned);
}
BENCHMARK(StringAssign);

void StringAssign_Reference(benchmark::State& state)
{
    const std::string sources[] = {"Condominio via Roma 12", "SCALA B", "Rossi Mario, interno 4, piano terzo"};
    std::string target;
    int i = 0;
    for (auto _ : state) {
        target = sources[i];
        i = (i + 1) % 3;
        benchmark::DoNotOptimize(target.data());
    }
    std::string assigned;
    for (const std::string& source : sources) {
        target = source;
        assigned += target + "|";
    }
    bench::Esito(__func__, assigned);
}
BENCHMARK(StringAssign_Reference);

// Two long texts that differ only near the end.
void StringCompare(benchmark::State& state)
{
    const clsString a(Text().c_str());
    clsString b(a);
    // Position 998 of 1000, and '#' occurs in none of the words, so a comparison has to pass 998
    // equal characters before it can decide.
    b.Buffer()[textLength - 2] = '#';
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Compare(b, true));
    // Checks the order both ways and a string against itself, so the result has three signs, the
    // last being "=" for equal texts.
    bench::Esito(__func__, Sign(a.Compare(b, true)) + Sign(b.Compare(a, true)) + Sign(a.Compare(a, true)));
}
BENCHMARK(StringCompare);

void StringCompare_Reference(benchmark::State& state)
{
    const std::string a = Text();
    std::string b = a;
    // Must be the same position and character as in StringCompare, or the recorded signs could
    // differ.
    b[textLength - 2] = '#';
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    bench::Esito(__func__, Sign(a.compare(b)) + Sign(b.compare(a)) + Sign(a.compare(a)));
}
BENCHMARK(StringCompare_Reference);

// Short keys, as the keyed collections compare them.
void StringCompareKey(benchmark::State& state)
{
    // The keys are 23 characters long and differ in the last one, '2' before '3', so the expected
    // signs are "<>=".
    const clsString a("Rossi Mario, interno 12");
    const clsString b("Rossi Mario, interno 13");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Compare(b, true));
    bench::Esito(__func__, Sign(a.Compare(b, true)) + Sign(b.Compare(a, true)) + Sign(a.Compare(a, true)));
}
BENCHMARK(StringCompareKey);

void StringCompareKey_Reference(benchmark::State& state)
{
    const std::string a("Rossi Mario, interno 12");
    const std::string b("Rossi Mario, interno 13");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    bench::Esito(__func__, Sign(a.compare(b)) + Sign(b.compare(a)) + Sign(a.compare(a)));
}
BENCHMARK(StringCompareKey_Reference);

void StringFind(benchmark::State& state)
{
    // None of the generated words contains "interno", so the search has to cross all 1000
    // characters before it matches.
    const clsString haystack = clsString(Text().c_str()) + "interno 4";
    const clsString needle("interno");
    for (auto _ : state)
        benchmark::DoNotOptimize(haystack.Find(needle));
    bench::Esito(__func__, "at " + std::to_string(haystack.Find(needle)));
}
BENCHMARK(StringFind);

void StringFind_Reference(benchmark::State& state)
{
    const std::string haystack = Text() + "interno 4";
    const std::string needle("interno");
    for (auto _ : state)
        benchmark::DoNotOptimize(haystack.find(needle));
    // find counts from zero and gives "at 1000" here. The pair agrees only if clsString::Find
    // reports the same position.
    bench::Esito(__func__, "at " + std::to_string(haystack.find(needle)));
}
BENCHMARK(StringFind_Reference);

} // namespace
