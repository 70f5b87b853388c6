#pragma once
// The time of each step of the journey as it runs, for the program that measures it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace strada::test {

struct Cronometro {
    // A measured run makes no pictures for review.
    bool SenzaImmagini = false;
    // Called once the year is first recalculated, with the archive open.
    std::function<void()> DopoRicalcolo;
    // Called once the next year is opened, with the archive open; given the id of the year closed.
    std::function<void(int)> DopoApertura;
    // Set by the program that measures the journey: runs one part of a step, adding its time to the step's.
    std::function<void(const std::string&, const std::function<void()>&)> Misura;
    // Each step or print with its seconds, in the order they ran.
    std::vector<std::pair<std::string, double>> Passi;
};

inline Cronometro& CronometroStrada()
{
    static Cronometro cronometro;
    return cronometro;
}

// Runs a part of the named step, measured when a program measures the journey.
inline void EseguiPasso(const std::string& nome, const std::function<void()>& azione)
{
    if (CronometroStrada().Misura)
        CronometroStrada().Misura(nome, azione);
    else
        azione();
}

}  // namespace strada::test
