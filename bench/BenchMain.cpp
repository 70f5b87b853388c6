/*
 * Drives the benchmarks linked into the program and judges both their speed and their results. The
 * program starts itself as a child to learn the selected names, puts a benchmark and its companion
 * in one group, and then calls the library once per name with a filter matching that name alone.
 * Times reach main through a reporter that keeps them across those calls. Results take another
 * path: the benchmarks record them in the store behind bench::TuttiGliEsiti, so the final check
 * must come after the rounds.
 */
#include "bench/support/EsitiBench.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps each benchmark's times per iteration, processor and wall, without printing.
class Collector : public benchmark::BenchmarkReporter {
public:
    // Cpu and Wall grow together, so equal indexes belong to the same run.
    struct Tempi {
        std::vector<double> Cpu;
        std::vector<double> Wall;
        std::string Unit;
    };

    // Returning false here would make the library run nothing.
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregate rows such as a mean, which appear when repetitions are asked for, are not
            // measurements and would distort the minimum.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            // A failed run leaves no time. If all runs of a name fail, the name is absent from the
            // map, and main skips it when printing.
            if (run.error_occurred) {
                std::printf("%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            Tempi& t = times[run.benchmark_name()];
            // These are times per iteration in the run's own unit: 2 s over 1000 iterations of a
            // millisecond benchmark is stored as 2. That is why the unit is kept beside them.
            t.Cpu.push_back(run.GetAdjustedCPUTime());
            t.Wall.push_back(run.GetAdjustedRealTime());
            t.Unit = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    std::map<std::string, Tempi> times;
};

// The names the filter selects, in their registration order: listed by this same program.
std::vector<std::string> Nomi(const std::string& filter)
{
    std::vector<std::string> names;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return names;
    // readlink writes no terminating null, so the string is built from the returned length.
    const std::string command = "'" + std::string(self, static_cast<std::size_t>(length)) +
                                "' --benchmark_list_tests=true '--benchmark_filter=" + filter + "'";
    // The deleter calls pclose on each way out, which also waits for the child to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string name(line);
        // fgets keeps the line end. Left in place, it would spoil the suffix test and the exact
        // filter.
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// Builds an anchored pattern with special characters escaped: "A.B" becomes "^A\.B$". Without the
// anchors, "StringAppend" would also run StringAppendChar and both references.
std::string Esatto(const std::string& name)
{
    std::string out = "^";
    for (char c : name) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out + "$";
}

// Gives 0 for an empty list, where min_element would return an end iterator that must not be
// dereferenced.
double Minimo(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

bool Riferimento(const std::string& name)
{
    const std::string suffix = "_Reference";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A benchmark's name without the run's settings ("/iterations:1").
std::string Base(const std::string& name)
{
    // Without a slash, find gives npos and the whole name is kept.
    // "BM_PackageAgainstZlib/iterations:1" gives the name under which that benchmark records its
    // result.
    return name.substr(0, name.find('/'));
}

// Every benchmark run produced something, a pair the same thing, and none found its work wrong.
bool Confronta(const std::vector<std::vector<std::string>>& groups)
{
    const bench::Esiti& esiti = bench::TuttiGliEsiti();
    bool ok = esiti.difetti.empty();
    for (const std::string& difetto : esiti.difetti)
        std::printf("ERRORE: %s\n", difetto.c_str());
    for (const std::vector<std::string>& group : groups) {
        for (const std::string& name : group) {
            const auto found = esiti.risultati.find(Base(name));
            if (found == esiti.risultati.end() || found->second.empty()) {
                std::printf("ERRORE: %s produced nothing\n", name.c_str());
                ok = false;
            }
        }
        // A lone benchmark has nothing to be compared with, and a missing side was already
        // reported above. The test also keeps the at() calls below from throwing.
        if (group.size() != 2 || !esiti.risultati.contains(Base(group[0])) ||
            !esiti.risultati.contains(Base(group[1])))
            continue;
        const std::string& own = esiti.risultati.at(Base(group[0]));
        const std::string& ref = esiti.risultati.at(Base(group[1]));
        // The texts must match exactly, so both sides of a pair have to format their result alike.
        // The message shows 200 characters of each, so a later difference fails without being
        // visible there.
        if (own != ref) {
            std::printf("ERRORE: %s and %s differ: %.200s / %.200s\n", group[0].c_str(), group[1].c_str(),
                        own.c_str(), ref.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Each benchmark "Name" with a companion "Name_Reference" is run beside it: the two alternate, their order swapped
// each round, after a round that only warms them; the least processor and wall time of the measured rounds are
// printed, and the ratio on processor time with the one on wall time beside. Status 1 when a benchmark produced
// nothing, found its own work wrong, or differs from its reference.
int main(int argc, char** argv)
{
    bool list = false;
    // This must precede Initialize, which removes the flags it recognises from argv.
    for (int i = 1; i < argc; ++i)
        list = list || std::string(argv[i]).rfind("--benchmark_list_tests", 0) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The child started by Nomi ends here. Without this exit it would reach Nomi itself and start
    // another child.
    if (list) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    const std::string filter = benchmark::GetBenchmarkFilter().empty() ? "." : benchmark::GetBenchmarkFilter();
    const std::vector<std::string> names = Nomi(filter);
    if (names.empty()) {
        std::printf("nessun benchmark\n");
        return 1;
    }
    // The benchmarks as they are run: a pair side by side, one alone otherwise.
    std::vector<std::vector<std::string>> groups;
    for (const std::string& name : names) {
        if (Riferimento(name))
            continue;
        std::vector<std::string> group{name};
        if (std::find(names.begin(), names.end(), name + "_Reference") != names.end())
            group.push_back(name + "_Reference");
        groups.push_back(group);
    }
    // A reference whose plain benchmark was not selected runs alone, as with the filter
    // "_Reference$". The 10 is the length of "_Reference" and must follow any change of that
    // suffix.
    for (const std::string& name : names)
        if (Riferimento(name) &&
            std::find(names.begin(), names.end(), name.substr(0, name.size() - 10)) == names.end())
            groups.push_back({name});

    constexpr int kGiri = 3;
    Collector warm;
    Collector measured;
    for (const std::vector<std::string>& group : groups) {
        for (const std::string& name : group)
            benchmark::RunSpecifiedBenchmarks(&warm, Esatto(name));
        // A pair runs as 0 1, then 1 0, then 0 1, so neither side always benefits from following
        // the other.
        for (int round = 0; round < kGiri; ++round)
            for (std::size_t i = 0; i < group.size(); ++i)
                benchmark::RunSpecifiedBenchmarks(&measured,
                                                  Esatto(group[round % 2 == 0 ? i : group.size() - 1 - i]));
    }
    std::printf("%-60s %14s %14s\n", "benchmark (least of 3, warm)", "cpu", "wall");
    for (const std::vector<std::string>& group : groups)
        for (const std::string& name : group) {
            const auto t = measured.times.find(name);
            if (t == measured.times.end())
                continue;
            std::printf("%-60s %11.1f %-2s %11.1f %-2s\n", name.c_str(), Minimo(t->second.Cpu),
                        t->second.Unit.c_str(), Minimo(t->second.Wall), t->second.Unit.c_str());
        }
    for (const std::vector<std::string>& group : groups) {
        if (group.size() != 2)
            continue;
        const auto own = measured.times.find(group[0]);
        const auto ref = measured.times.find(group[1]);
        if (own == measured.times.end() || ref == measured.times.end())
            continue;
        const double cpu = Minimo(ref->second.Cpu);
        const double wall = Minimo(ref->second.Wall);
        // Below 1 the benchmark beats its reference: 50 ns against 100 ns prints 0.50. Zero times
        // are left out because they would be divisors.
        if (cpu > 0 && wall > 0)
            std::printf("ratio %s / %s: %.2f processor (%.2f wall)\n", group[0].c_str(), group[1].c_str(),
                        Minimo(own->second.Cpu) / cpu, Minimo(own->second.Wall) / wall);
    }
    benchmark::Shutdown();
    // The ratios have no influence on the exit status.
    return Confronta(groups) ? 0 : 1;
}
