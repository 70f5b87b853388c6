#pragma once
// Co-person sums and table balance sums.
#include "engine/platform/db/Currency.h"

#include <map>
#include <string>
#include <vector>

// Writes each master's Somma (the sum of its members' Valore) where a member's row holds another or none, and
// lists the master once per CoPersone row of the condominium; the number of items listed.
int RicalcolaSommeCoPersone(int idCondominio, std::vector<int>& masters);

// A person's balances (by unit when asked): other tables, previous-year balances "S", instalment advances "A",
// advance on the previous-year balance "O".
struct clsSaldoAcc {
    db::Currency Totale[4];
};

// Totals SaldiTabelle of the management accounts in the list by person (key "12", or "12,7" by unit); the counters
// count the rows added to each of the four totals. The number of accumulators.
int CaricaSaldiTabelle(const std::string& gestioni, int tipo, std::map<std::string, clsSaldoAcc>& saldi,
                      bool perUnita, int contatori[4]);
