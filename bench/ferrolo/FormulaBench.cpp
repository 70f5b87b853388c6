// Parses and evaluates the same mixed formulas with the engine's parser and with muparser, one run each, and prints
// both throughputs and their ratio. Every evaluation starts from the formula text.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <muParser.h>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsOperando.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace {

// Times two loops over one list of formula pairs, feeding the same five values to both parsers.
// Each loop adds up its results. main compares the two sums at the end, so the printed rates come
// with a check that both sides computed the same thing. The formulas run in the same order on both
// sides, which keeps the floating-point accumulation comparable.
struct Formula {
    const char* engine;
    const char* reference;
};

// The same computations in both languages: arithmetic over five variables, a condition and a rounding.
const Formula formulas[] = {
    {"a*b+c-d/e", "a*b+c-d/e"},
    {"(a+b)*(c-d)/e+a*2", "(a+b)*(c-d)/e+a*2"},
    {"IF(a>b,a-b,b-a)*c", "(a>b ? a-b : b-a)*c"},
    {"ROUND(a*1.22+b/3,2)", "ROUND(a*1.22+b/3,2)"},
    {"IF(c>=d,ROUND(e*a/7,2),c-d)+b", "(c>=d ? ROUND(e*a/7,2) : c-d)+b"},
    {"a^2+b^2-c*d*e/100", "a^2+b^2-c*d*e/100"},
};

// ROUND as the engine computes it: halves away from zero at the given decimals.
double Round(double x, double decimals)
{
    // For x = 16.33333 and two decimals, p is 100, x * p is 1633.333, std::round gives 1633 and
    // the result is 16.33. The decimals arrive as a double because muparser passes all numeric
    // arguments that way.
    const double p = std::pow(10.0, decimals);
    return std::round(x * p) / p;
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 100000;
    // With these values a>b and c>=d both hold. The third formula gives (12.5-3.25)*40 = 370 and
    // the fifth gives ROUND(75/7,2)+3.25 = 13.96.
    const double values[] = {12.5, 3.25, 40, 17.75, 6};
    const char* names[] = {"a", "b", "c", "d", "e"};
    const int count = static_cast<int>(std::size(formulas));

    ferrolo::clsArchivio archive;
    ferrolo::clsParser& engine = *archive.GetParser();
    for (int i = 0; i < 5; ++i) {
        engine.SetVariable(vornbase::clsString(names[i]), ferrolo::clsOperando(values[i]));
    }
    // The engine's strings are built before the clock starts, so their construction stays out of
    // the measured time.
    std::vector<vornbase::clsString> texts;
    for (const Formula& formula : formulas) {
        texts.emplace_back(formula.engine);
    }
    vornbase::clsString result;
    double engineCheck = 0;
    const auto engineStart = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const vornbase::clsString& text : texts) {
            if (engine.Solve(text, result, false, false) != 0) {
                std::fprintf(stderr, "engine failed on %s\n", text.Text());
                return 1;
            }
            engineCheck += result.ToDouble(0, false);
        }
    }
    const double engineSeconds = Seconds(std::chrono::steady_clock::now() - engineStart);

    mu::Parser reference;
    double variables[5];
    for (int i = 0; i < 5; ++i) {
        variables[i] = values[i];
        // muparser keeps the address and reads the variable at each evaluation, so the array must
        // outlive the parser's use.
        reference.DefineVar(names[i], &variables[i]);
    }
    reference.DefineFun("ROUND", Round);
    double referenceCheck = 0;
    const auto referenceStart = std::chrono::steady_clock::now();
    try {
        for (int round = 0; round < rounds; ++round) {
            for (const Formula& formula : formulas) {
                // SetExpr drops the parsed form of the previous expression, so the following Eval
                // parses again instead of reusing bytecode.
                reference.SetExpr(formula.reference);
                referenceCheck += reference.Eval();
            }
        }
    } catch (const mu::Parser::exception_type& error) {
        std::fprintf(stderr, "muparser failed: %s\n", error.GetMsg().c_str());
        return 1;
    }
    const double referenceSeconds = Seconds(std::chrono::steady_clock::now() - referenceStart);

    // The conversion to double comes before the multiplication, so a large round count cannot
    // overflow int.
    const double evaluations = static_cast<double>(rounds) * count;
    const double engineRate = evaluations / engineSeconds;
    const double referenceRate = evaluations / referenceSeconds;
    std::printf("formulas parsed and evaluated: %.0f each\n", evaluations);
    std::printf("engine parser:  %12.0f per second (sum of results %.4f)\n", engineRate, engineCheck);
    std::printf("muparser:       %12.0f per second (sum of results %.4f)\n", referenceRate, referenceCheck);
    std::printf("ratio engine/muparser: %.2f\n", engineRate / referenceRate);
    // Both computed every formula to the same results.
    if (referenceCheck == 0 || std::abs(engineCheck - referenceCheck) > 1e-9 * std::abs(referenceCheck)) {
        // The tolerance is relative to the reference sum. A zero sum also ends here, which is what
        // happens with zero rounds.
        std::printf("ERRORE: the sums of the results differ\n");
        return 1;
    }
    return 0;
}
