/*
 * Packs and unpacks about 200 MiB of generated text with clsPackage and with bare zlib calls, and
 * reports throughput and the ratio between the two. The source folder is generated once, before
 * timing. Each pass then runs four separately clocked phases, in which an unpack depends on the
 * archive its own pack left on disk. Finally the files from both sides are compared with their
 * sources, and the outcome is recorded for the program's exit status.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"
#include "bench/support/EsitiBench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A threshold of 209715200 bytes, not an exact total: generation stops after the first file that
// reaches it.
constexpr std::size_t FolderBytes = 200u << 20;
// zlib's highest compression level, used by the reference side.
constexpr int Level = 9;

// One read of the whole file, so that the reference pays nothing beyond the system call and zlib.
std::vector<char> ReadFile(const fs::path& path)
{
    std::vector<char> data(fs::file_size(path));
    std::ifstream(path, std::ios::binary).read(data.data(), std::streamsize(data.size()));
    return data;
}

// Text-like content: words of an office's documents with numbers, so that zlib has realistic work to do.
void MakeFolder(const fs::path& root, std::vector<vornbase::PackageSource>& sources)
{
    const char* words[] = {"condominio", "rata", "spese", "scala", "millesimi", "verbale", "assemblea", "Roma",
                           "importo", "riscaldamento", "acqua", "bilancio", "preventivo", "fornitore", "IBAN"};
    // The fixed seed makes the folder's content the same in each run, so times can be compared.
    std::mt19937 generator(42);
    std::size_t total = 0;
    for (int index = 0; total < FolderBytes; ++index) {
        const fs::path folder = root / ("dir" + std::to_string(index % 8));
        fs::create_directories(folder);
        const std::string name = "file" + std::to_string(index) + ".txt";
        std::string text;
        // Gives 512 KiB up to just under 3.5 MiB. The text then runs past this size by at most
        // part of its last piece.
        const std::size_t size = 512 * 1024 + generator() % (3u << 20);
        while (text.size() < size) {
            text += words[generator() % std::size(words)];
            text += ' ';
            text += std::to_string(generator() % 100000);
            text += generator() % 9 == 0 ? "\r\n" : ";";
        }
        std::ofstream(folder / name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        // The name uses a backslash between folder and file, while the path is the real one on
        // disk: index 9 gives "dir1\file9.txt".
        sources.push_back({"dir" + std::to_string(index % 8) + "\\" + name, (folder / name).string()});
        total += text.size();
    }
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using Sizes = std::vector<std::pair<uLong, uLong>>;

// Dirty pages of one phase must not slow the writes of the next one.
Clock::time_point Start()
{
    // The clock is read after sync, so the flushing itself is not charged to the phase about to
    // start.
    sync();
    return Clock::now();
}

// Compresses each file on its own and writes the results one after another with no header. The
// lengths put into sizes are therefore what allows the archive to be split again, and sizes must
// be empty on entry.
double RawZlibPack(const std::vector<vornbase::PackageSource>& sources, const fs::path& work, Sizes& sizes)
{
    const fs::path archive = work / "raw.z";
    const auto start = Start();
    {
        // The inner block closes the stream before the time is taken, so the last buffered bytes
        // are counted too.
        std::ofstream out(archive, std::ios::binary);
        std::vector<Bytef> packed;
        for (const auto& source : sources) {
            const std::vector<char> data = ReadFile(source.Path);
            // compressBound gives the worst case, so the buffer suffices even for data that does
            // not shrink. compress2 then replaces length with the size really used, which is what
            // gets written and stored.
            uLongf length = compressBound(uLong(data.size()));
            packed.resize(length);
            compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), Level);
            out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(length));
            sizes.emplace_back(length, uLong(data.size()));
        }
    }
    return Seconds(start);
}

// Must get the sources in the same order as the packing did, since entry i is found just by
// reading on from the entry before it.
double RawZlibUnpack(const std::vector<vornbase::PackageSource>& sources, const fs::path& work, const Sizes& sizes)
{
    const fs::path archive = work / "raw.z";
    const auto start = Start();
    {
        std::ifstream in(archive, std::ios::binary);
        std::vector<Bytef> packed;
        std::vector<Bytef> data;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            packed.resize(sizes[i].first);
            in.read(reinterpret_cast<char*>(packed.data()), std::streamsize(packed.size()));
            // On entry this is the room available in the buffer, taken from the recorded original
            // size; uncompress sets it to the bytes produced.
            uLongf length = sizes[i].second;
            data.resize(length);
            uncompress(data.data(), &length, packed.data(), uLong(packed.size()));
            std::ofstream(work / ("raw" + std::to_string(i)), std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), std::streamsize(length));
        }
    }
    return Seconds(start);
}

// The files each side unpacked, against their sources byte by byte: the program's under out/, zlib's as raw<i>.
void Confronta(const std::vector<vornbase::PackageSource>& sources, const fs::path& root)
{
    std::size_t same = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::vector<char> source = ReadFile(sources[i].Path);
        std::string name = sources[i].Name;
        // Turns the package's separator into the one this file system uses, so that
        // "dir1\file9.txt" is looked for in the folder dir1.
        std::replace(name.begin(), name.end(), '\\', '/');
        const fs::path own = root / "out" / name;
        const fs::path raw = root / "raw" / ("raw" + std::to_string(i));
        // The first difference ends the comparison without recording a result, so the benchmark is
        // then reported both for the fault and for having produced nothing.
        if (!fs::exists(own) || ReadFile(own) != source) {
            bench::Difetto("BM_PackageAgainstZlib", "the package gave back " + name + " other than it was");
            return;
        }
        if (!fs::exists(raw) || ReadFile(raw) != source) {
            bench::Difetto("BM_PackageAgainstZlib", "zlib gave back " + name + " other than it was");
            return;
        }
        ++same;
        bytes += source.size();
    }
    bench::Esito("BM_PackageAgainstZlib", std::to_string(same) + " files of " + std::to_string(bytes) +
                                              " bytes given back by both");
}

void BM_PackageAgainstZlib(benchmark::State& state)
{
    const fs::path root = fs::temp_directory_path() / ("condavero-bench-" + std::to_string(std::random_device{}()));
    std::vector<vornbase::PackageSource> sources;
    MakeFolder(root / "in", sources);
    fs::create_directories(root / "raw");
    // The eight folders match the index % 8 in MakeFolder and have to change with it. They are
    // made before any clock starts.
    for (int i = 0; i < 8; ++i)
        fs::create_directories(root / "out" / ("dir" + std::to_string(i)));
    // The rates use the nominal 200 MiB, not the slightly larger real total. The ratios further
    // down divide times and do not depend on it.
    const double megabytes = double(FolderBytes) / (1u << 20);

    for (auto _ : state) {
        // A new list for each pass, because RawZlibPack appends to it and entry i must belong to
        // source i.
        Sizes sizes;
        const double rawPack = RawZlibPack(sources, root / "raw", sizes);
        const vornbase::clsString package((root / "p.pkg").string().c_str());
        auto start = Start();
        const std::int64_t length = vornbase::clsPackage::PackFileList(
            package, vornbase::clsString((root / "in").string().c_str()), vornbase::clsString("*.*"), 2,
            vornbase::clsString("bench"), vornbase::clsCStrings(), nullptr, nullptr);
        const double pack = Seconds(start);
        const double rawUnpack = RawZlibUnpack(sources, root / "raw", sizes);
        start = Start();
        vornbase::clsPackage::Unpack(package, vornbase::clsString((root / "out").string().c_str()),
                                     vornbase::clsString("bench"), nullptr);
        const double unpack = Seconds(start);

        state.counters["raw_pack_MBps"] = megabytes / rawPack;
        state.counters["raw_unpack_MBps"] = megabytes / rawUnpack;
        state.counters["pack_MBps"] = megabytes / pack;
        state.counters["unpack_MBps"] = megabytes / unpack;
        // Above 1 the package is faster: 10 s for zlib against 8 s for the package gives 1.25.
        state.counters["pack_ratio"] = rawPack / pack;
        state.counters["unpack_ratio"] = rawUnpack / unpack;
        state.counters["package_MB"] = double(length) / (1u << 20);
        std::printf("package/zlib throughput: pack %.3f, unpack %.3f\n", rawPack / pack, rawUnpack / unpack);
        // This lies inside the benchmark loop, so the library's own time for the benchmark
        // includes it. The counters above do not.
        Confronta(sources, root);
    }
    fs::remove_all(root);
}

// One pass is enough for so much data. The setting becomes part of the listed name,
// "BM_PackageAgainstZlib/iterations:1", while the results are recorded without it.
BENCHMARK(BM_PackageAgainstZlib)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
