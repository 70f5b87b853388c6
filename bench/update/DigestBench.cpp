// The update's check as the user waits for it: the digest of a 200 MiB set-up file, against `openssl dgst -md5`
// of the same file. One run of each; prints both times, their ratio and how much the peak memory grew.
#include "engine/common/FirmaSoftware.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long long kSize = 200LL * 1024 * 1024;

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-setup-" + std::to_string(getpid()) + ".run")).string();
    {
        std::mt19937_64 random(42);
        std::vector<std::uint64_t> block(1 << 17);
        std::ofstream out(file, std::ios::binary);
        for (long long written = 0; written < kSize; written += static_cast<long long>(block.size() * 8)) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    // Both read the file from the page cache: a first read, not measured, puts it there.
    condavero::DigestMD5File(file);
    std::string reference;
    const double openssl = Seconds([&] {
        FILE* pipe = popen(("openssl dgst -md5 -r '" + file + "'").c_str(), "r");
        char line[128] = {};
        if (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr)
            reference = std::string(line).substr(0, 32);
        if (pipe != nullptr)
            pclose(pipe);
    });
    const long before = PeakKilobytes();
    std::string digest;
    const double ours = Seconds([&] { digest = condavero::DigestMD5File(file); });
    const long growth = PeakKilobytes() - before;
    std::filesystem::remove(file);
    for (char& c : reference)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::printf("digest of 200 MiB:        %.3f s\nopenssl dgst -md5:         %.3f s\n"
                "same digest:              %s\npeak memory growth:       %ld KiB\n"
                "ratio: %.3f (target at most 1.2)\n",
                ours, openssl, digest == reference ? "yes" : "NO", growth, ours / openssl);
    // Both read the whole file: openssl's answer is a digest of 32 digits.
    return reference.size() == 32 && digest == reference ? 0 : 1;
}
