// Wall and processor time of a benchmark's work.
#pragma once
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The process's processor seconds so far (every thread): on a machine shared with other work they vary far less than
// the clock's.
inline double Processore()
{
    timespec adesso{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &adesso);
    return static_cast<double>(adesso.tv_sec) + static_cast<double>(adesso.tv_nsec) * 1e-9;
}

// Wall seconds since `inizio`.
inline double Secondi(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// Wall seconds of one run of the work.
inline double Secondi(const std::function<void()>& lavoro)
{
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return Secondi(inizio);
}

struct Tempo {
    double Muro = 0;
    double Cpu = 0;
};

// Wall and processor seconds of one run of the work.
template <class Lavoro> Tempo Misura(Lavoro&& lavoro)
{
    const double cpu = Processore();
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count(), Processore() - cpu};
}

// The best wall and processor seconds of the runs measured into it.
struct Migliore {
    double Muro = 1e9;
    double Cpu = 1e9;

    template <class Lavoro> void Misura(Lavoro&& lavoro)
    {
        const Tempo tempo = bench::Misura(lavoro);
        Muro = std::min(Muro, tempo.Muro);
        Cpu = std::min(Cpu, tempo.Cpu);
    }

    // Runs the work, which gives what it made and the wall seconds it measured itself: keeps those seconds and the
    // processor seconds of the whole run; what it made.
    template <class Lavoro> auto MisuraDentro(Lavoro&& lavoro)
    {
        const double cpu = Processore();
        const auto [fatto, secondi] = lavoro();
        Muro = std::min(Muro, secondi);
        Cpu = std::min(Cpu, Processore() - cpu);
        return fatto;
    }
};

// A measurer of named steps: runs a part of a step and adds its wall seconds to the step's, the steps in the order
// they first ran.
inline auto MisuraPassi(std::vector<std::pair<std::string, double>>& passi)
{
    return [&passi](const std::string& nome, const std::function<void()>& parte) {
        const double secondi = Misura(parte).Muro;
        if (passi.empty() || passi.back().first != nome)
            passi.emplace_back(nome, 0.0);
        passi.back().second += secondi;
    };
}

}  // namespace bench
