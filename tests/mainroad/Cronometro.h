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
    // Each step or print with its seconds, in the order they ran.
    std::vector<std::pair<std::string, double>> Passi;
};

inline Cronometro& CronometroStrada()
{
    static Cronometro cronometro;
    return cronometro;
}

}  // namespace strada::test
