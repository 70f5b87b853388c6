// A benchmark runs in a home of its own under the temporary folder, so the program's settings and folders never
// touch the user's: the settings file is fixed when the program's objects are built, before main, so the first call
// makes the home and starts the program again in it.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline constexpr const char* kCasa = "CONDAVERO_BENCH_HOME";

// Removes the home at the end of the run.
class CasaTemporanea {
public:
    explicit CasaTemporanea(std::string casa) : casa_(std::move(casa)) {}
    ~CasaTemporanea()
    {
        std::error_code ignorato;
        std::filesystem::remove_all(casa_, ignorato);
    }
    CasaTemporanea(const CasaTemporanea&) = delete;
    CasaTemporanea& operator=(const CasaTemporanea&) = delete;
    const std::string& Percorso() const { return casa_; }

private:
    std::string casa_;
};

// The run's home, removed at the end of the run; without one yet, makes it and starts the program again in it
// (null only when that fails).
inline std::unique_ptr<CasaTemporanea> CasaPropria(char** argv, const char* nome)
{
    if (const char* casa = std::getenv(kCasa))
        return std::make_unique<CasaTemporanea>(casa);
    const std::string casa =
        (std::filesystem::temp_directory_path() / (std::string(nome) + "-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(casa);
    setenv(kCasa, casa.c_str(), 1);
    setenv("HOME", casa.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (casa + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (casa + "/data").c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv("/proc/self/exe", argv);
    std::perror("execv");
    return nullptr;
}

}  // namespace bench
