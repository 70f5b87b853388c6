#pragma once
// The floor of the recalculation: what its allocation steps write, by set-based statements alone (insert-select,
// window functions for the cents), into the same tables; and the comparison of two states of those tables.
#include <string>
#include <vector>

namespace bench {

struct ContestoPavimento {
    int Condominio = 0;
    int Esercizio = 0;
    int Gestione = 0;
    bool Postgres = false;
    // The account's first and last day.
    double Inizio = 0;
    double Fine = 0;
};

// The sums of the readings by group (as the readings' step writes them), then the allocation to the rows of
// Importi of the kinds the filter on Movimenti and Capitoli leaves, then their division among the units into
// Totali for the kinds listed ("0,1"): a pass of the steps that allocate.
void PavimentoLetture(const ContestoPavimento& c);
void PavimentoImporti(const ContestoPavimento& c, const std::string& filtro);
void PavimentoTotali(const ContestoPavimento& c, const std::string& tipi);
// The balances of the kinds listed: each unit's totals by its ownership periods (the account's periods of
// competence, or the meters), the periods' shares squared with the unit's totals, the personal totals; then each
// share to the cent, the cents of each table and group divided among its units and each unit's among its shares;
// the final balances by person.
void PavimentoSaldi(const ContestoPavimento& c, const std::string& tipi);
// The reminders: each person's instalments and payments of the account by date, and the reminder instalment set
// to what each still owes.
void PavimentoSolleciti(const ContestoPavimento& c);

// The rows of one of the tables the floor writes (Importi, Totali, SubentriSaldi, SaldiTabelle,
// Solleciti), each as its keys,
// its amounts in cents and its exact shares in ten-thousandths, sorted: equal vectors are equal tables.
std::vector<std::string> RigheRiparto(const std::string& tabella);

}  // namespace bench
