// What the benchmarks of one program produced, kept by name: a benchmark and its "_Reference" are compared once
// they have run, and a benchmark that found its own work wrong says so.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Esiti {
    std::map<std::string, std::string> risultati;
    std::vector<std::string> difetti;
};

inline Esiti& TuttiGliEsiti()
{
    static Esiti esiti;
    return esiti;
}

// The text a benchmark built from what it produced; both sides of a pair build it the same way.
inline void Esito(const std::string& nome, std::string risultato)
{
    TuttiGliEsiti().risultati[nome] = std::move(risultato);
}

// A benchmark whose work is wrong: the program ends with status 1 and the message.
inline void Difetto(const std::string& nome, const std::string& messaggio)
{
    TuttiGliEsiti().difetti.push_back(nome + ": " + messaggio);
}

} // namespace bench
