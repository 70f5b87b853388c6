#pragma once
// The frame of the later upgrade steps: a step is a label, the number it stores, its expected count of counted
// statements and its actions. A step runs in one transaction: when its sum differs from the expected count,
// nothing it did stays (not even its number), the failure is reported and no later step runs.
#include "platform/db/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace schema {

class clsPasso;

struct PassoAggiornamento {
    const char* Etichetta;
    std::int64_t Numero;
    int Attesi;
    const char* EtichettaErrore;
    void (*Azioni)(clsPasso&);
    // Numbers besides the one stored by the step before that lead to this step.
    std::vector<std::int64_t> AltriIngressi = {};
};

// What the steps use of the subsystems above the schema; the program puts its own routines here. The defaults do
// the least a step relies on.
struct ServiziAggiornamento {
    std::function<void(const std::string&)> Stato;
    // Yes, No or Cancel question: true for Yes.
    std::function<bool(const std::string&)> Domanda;
    std::function<void(const std::string&)> Messaggio;
    std::function<db::TDateTime()> Oggi;
    std::function<void(const std::string& label, int sum)> Errore;
    std::function<int()> CorreggiEsercizioCollegati;
    std::function<int(int)> AggiornaPercorsiGruppi;
    std::function<int(int)> AggiornaPercorsiCapitoli;
    std::function<int(int)> AggiornaPercorsiSezioni;
    std::function<void(int, int)> AggiornaSaldiConti;
    std::function<void(int, int)> AggiornaMillesimiVoti;
    std::function<void()> NormalizzaCodiciMovCU;
    std::function<void()> ConvertiModuli;
    std::function<int()> AggiornaTipiIntervento;
    std::function<void()> RipristinaTipiCapitolo;
    std::function<void(int)> RiordinaRate;
};

ServiziAggiornamento& Servizi();

class clsPasso {
public:
    clsPasso(const PassoAggiornamento& step) : step_(step), expected_(step.Attesi) {}

    // A counted statement or operation: its result (1 or -1) goes into the sum.
    void C(int result) { sum_ += result; }
    // The statement that stores the step's number, counted.
    void Versione();
    void ImpostaAttesi(int expected) { expected_ = expected; }
    int Somma() const { return sum_; }
    int Attesi() const { return expected_; }

private:
    const PassoAggiornamento& step_;
    int sum_ = 0;
    int expected_;
};

// Runs the step that the number leads to and every later one; false after a failed step (its sum in lastSum).
// The first step is entered with firstEntry; a number no step knows runs nothing and gives true.
bool EseguiCatalogo(const std::vector<PassoAggiornamento>& catalogue, std::int64_t firstEntry,
                    std::int64_t number, int& lastSum);

// Advances the progress bar and runs the statement on its own.
int EseguiSql(const std::string& sql);

}  // namespace schema
