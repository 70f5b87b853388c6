#pragma once
// The later upgrade steps are written as routines: each runs its actions in catalogue order, adds the results of
// the counted ones and stores its number. As steps of a unit (ComeStep) they run through the upgrade frame, one
// transaction each.
#include "engine/platform/db/DateTime.h"
#include "engine/schema/UpgradeStep.h"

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

// What the later steps use of the subsystems above the schema; the program puts its own routines here. The
// defaults do the least a step relies on.
struct ServiziAggiornamento {
    std::function<void(const std::string&)> Stato;
    // The Yes, No and Cancel question: true for Yes.
    std::function<bool(const std::string&)> Domanda;
    // An information message without a cancel button.
    std::function<void(const std::string&)> Messaggio;
    std::function<db::TDateTime()> Oggi;
    std::function<int()> CorreggiEsercizioCollegati;
    std::function<int(int)> AggiornaPercorsiGruppi;
    std::function<int(int)> AggiornaPercorsiCapitoli;
    std::function<int(int)> AggiornaPercorsiSezioni;
    std::function<void(int, int)> AggiornaSaldiConti;
    std::function<void(int, int)> AggiornaMillesimiVoti;
    std::function<void()> NormalizzaCodiciMovCU;
    // 1 when the print modules were converted, -1 when they were left as they were.
    std::function<int()> ConvertiModuli;
    std::function<int()> AggiornaTipiIntervento;
    std::function<void()> RipristinaTipiCapitolo;
    std::function<void(int)> RiordinaRate;
};

ServiziAggiornamento& Servizi();

class clsPasso {
public:
    explicit clsPasso(const PassoAggiornamento& step) : step_(step), expected_(step.Attesi) {}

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

Step ComeStep(const PassoAggiornamento& step);
std::vector<Step> ComeSteps(const std::vector<PassoAggiornamento>& steps);

// Advances the progress bar and runs the statement on its own.
[[nodiscard]] int EseguiSql(const std::string& sql);
// An uncounted statement of a step: a failure is undone alone, left in the trace, and the step goes on.
void EseguiNonContato(const std::string& sql);

}  // namespace schema
