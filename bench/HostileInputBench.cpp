// Crafted inputs that once hung or exhausted the readers: each must be answered at once.
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "bench/support/EsitiBench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder is made on the first call and its path reused afterwards. The process id in the name
// keeps programs running at the same time apart.
fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("condavero-hostile-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// The temporary stream closes at the end of the statement, so the content is written out before a
// reader opens the file.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The answer a benchmark's input must get: a fault noted when it got another.
void Atteso(const std::string& name, long long answer, bool expected, const std::string& what)
{
    bench::Esito(name, std::to_string(answer));
    if (!expected)
        bench::Difetto(name, "answered " + std::to_string(answer) + ", not " + what);
}

// Each level holds two copies of the level before, forty class directives in all.
std::string DoublingClasses()
{
    // Level 0 holds one leaf, and each level refers to the one before it twice. Followed to the
    // end, level n would hold 2^n leaves, so level 20 alone would reach 1048576 from a text of a
    // few kilobytes.
    std::string text = "<r><s0 id=\"s0\"><leaf id=\"l\"/></s0>";
    for (int level = 1; level <= 20; ++level) {
        const std::string n = std::to_string(level);
        const std::string previous = "<?zx class=\"r:id=s" + std::to_string(level - 1) + "\"?>";
        text += "<s" + n + " id=\"s" + n + "\"><p id=\"p" + n + "\">" + previous + "</p><q id=\"q" + n + "\">" +
                previous + "</q></s" + n + ">";
    }
    return text + "</r>";
}

void XmlDoublingClasses(benchmark::State& state)
{
    const vornbase::clsString text(DoublingClasses().c_str());
    // A new document for each pass keeps one parse from building on the state of another. The
    // parse after the loop supplies the answer that is judged, outside the measured time.
    for (auto _ : state) {
        vornbase::clsXML doc;
        benchmark::DoNotOptimize(doc.Parse(text, nullptr, true, false, true));
    }
    vornbase::clsXML doc;
    const int answer = doc.Parse(text, nullptr, true, false, true);
    // Any negative answer counts as a refusal here; the exact code is not checked.
    Atteso(__func__, answer, answer < 0, "refused");
}

void XmlIncludesBranchingIntoThemselves(benchmark::State& state)
{
    const fs::path file = Folder() / "fork.xml";
    // The file includes itself at three places, so following the includes would triple the work at
    // each depth: 3^10 is already 59049 copies.
    Write(file, "<w><a><?zx include=\"fork.xml\"?></a><b><?zx include=\"fork.xml\"?></b><c><?zx include=\"fork.xml\"?>"
                "</c></w>");
    for (auto _ : state) {
        vornbase::clsXML doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(file.string().c_str(), false, nullptr, true));
    }
    vornbase::clsXML doc;
    const int answer = doc.LoadFromFile(file.string().c_str(), false, nullptr, true);
    Atteso(__func__, answer, answer < 0, "refused");
}

void FormFileNestedDeeply(benchmark::State& state)
{
    const fs::path file = Folder() / "deep.dfm";
    std::string text;
    // Each of the 40000 objects opened is closed again below, so the depth is what sets this input
    // apart, not a missing end.
    for (int i = 0; i < 40000; ++i)
        text += "object a: TA\n";
    for (int i = 0; i < 40000; ++i)
        text += "end\n";
    Write(file, text);
    for (auto _ : state) {
        vornbase::clsXML doc;
        benchmark::DoNotOptimize(doc.LoadFormFile(file.string().c_str()));
    }
    vornbase::clsXML doc;
    const int answer = doc.LoadFormFile(file.string().c_str());
    // Unlike the XML cases, one exact code is required, so a refusal for another reason, such as
    // an unreadable file, is noted as a fault.
    Atteso(__func__, answer, answer == -2, "refused as nested too deeply (-2)");
}

// A package of one entry whose packed size would take the walk back onto itself.
void PackageWalkThatWouldWrap(benchmark::State& state)
{
    const fs::path source = Folder() / "source.txt";
    Write(source, "Rendiconto condominiale 2024\n");
    const fs::path package = Folder() / "wrap.pkg";
    vornbase::PackEntries(package.string(), {{"a.txt", source.string()}}, 2, {}, nullptr, nullptr, nullptr);
    std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
    // The header lies at 8 + 4 + 5; the packed size 2^64 - 9 leads back to offset 8.
    const std::uint32_t low = 0xFFFFFFF7u;
    // The two 32-bit halves form 0xFFFFFFFFFFFFFFF7, which is 2^64 - 9. They sit apart in the
    // header, the low one at file offset 29 and the high one at 45. Added to 17, the value wraps
    // round to 8.
    const std::uint32_t high = 0xFFFFFFFFu;
    file.seekp(17 + 12);
    file.write(reinterpret_cast<const char*>(&low), 4);
    file.seekp(17 + 28);
    file.write(reinterpret_cast<const char*>(&high), 4);
    // Closing writes the changed bytes out before UnpackEntries opens the package.
    file.close();
    const fs::path out = Folder() / "out";
    fs::create_directories(out);
    const auto into = [&](const std::string& name) -> std::optional<std::string> { return (out / name).string(); };
    for (auto _ : state) {
        vornbase::PackageReport report;
        benchmark::DoNotOptimize(vornbase::UnpackEntries(package.string(), {}, into, &report));
    }
    // Anything the timed passes left is removed, so the existence test below speaks of the judged
    // run alone. Removing a file that is not there is no error.
    fs::remove(out / "a.txt");
    vornbase::PackageReport report;
    const std::int64_t answer = vornbase::UnpackEntries(package.string(), {}, into, &report);
    // Three things must hold: no error code, an answer short of the file's length, and no output
    // file for the damaged entry.
    Atteso(__func__, answer, answer >= 0 && answer < std::int64_t(fs::file_size(package)) && !fs::exists(out / "a.txt"),
           "the walk stopped before the damaged entry, nothing written");
}

// Unpacking a megabyte of stored blocks, byte sum and CRC checked.
void PackageUnpackStoredMegabyte(benchmark::State& state)
{
    const fs::path source = Folder() / "random.bin";
    std::string bytes(1 << 20, '\0');
    // Random bytes do not shrink under compression, which is what leads to stored blocks. The
    // fixed seed repeats the same megabyte in each run.
    std::mt19937 generator(7);
    for (char& c : bytes)
        c = char(generator());
    Write(source, bytes);
    const fs::path package = Folder() / "random.pkg";
    vornbase::PackEntries(package.string(), {{"random.bin", source.string()}}, 2, {1, 2, 3}, nullptr, nullptr,
                          nullptr);
    const fs::path out = Folder() / "out";
    fs::create_directories(out);
    const auto into = [&](const std::string& name) -> std::optional<std::string> { return (out / name).string(); };
    for (auto _ : state) {
        vornbase::PackageReport report;
        // The bytes {1, 2, 3} are the same as those given when packing. Each pass writes the
        // output file anew, so the time includes that write.
        benchmark::DoNotOptimize(vornbase::UnpackEntries(package.string(), {1, 2, 3}, into, &report));
    }
    // Lets the library report a rate: 10 iterations count as 10485760 bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * (1 << 20));
    // Without this, a file left by a timed pass could satisfy the comparison below even if the
    // judged run wrote nothing.
    fs::remove(out / "random.bin");
    vornbase::PackageReport report;
    const std::int64_t answer = vornbase::UnpackEntries(package.string(), {1, 2, 3}, into, &report);
    Atteso(__func__, answer, answer > 0 && Read(out / "random.bin") == bytes, "the megabyte given back as it was");
}

// None of these has a "_Reference" companion, so they run alone and are judged by the recorded
// answers and faults. The unit changes just how times are shown.
BENCHMARK(XmlDoublingClasses)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlIncludesBranchingIntoThemselves)->Unit(benchmark::kMillisecond);
BENCHMARK(FormFileNestedDeeply)->Unit(benchmark::kMillisecond);
BENCHMARK(PackageWalkThatWouldWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(PackageUnpackStoredMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
