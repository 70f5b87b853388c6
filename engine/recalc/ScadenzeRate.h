#pragma once
// The instalment due dates of some management accounts with their captions, the templates of the instalments
// expanded with each due date's data.
#include "engine/recalc/Rate.h"

#include <vector>

class clsGestione;

namespace vornbase {
class clsCInts;
}

// The due dates in schedule order (date, id, account order, account id), kind 3 left out.
using ScadenzeRate = std::vector<clsScadenzaRata>;

// Fills the list with the due dates of the listed instalments, else of the listed management accounts, else of
// every account of the current financial year; the number of due dates. QuotaVoce holds the shares: 0 Valore,
// 1 ValoreSaldiPositivi, 2 ValoreSaldiNegativi, 3 QuotaAcconti, 4 QuotaAccontiSaldi.
int TestoScadenzeRate(clsGestione& app, ScadenzeRate& scadenze, const vornbase::clsCInts& gestioni,
                      const vornbase::clsCInts* rate);
int TestoScadenzeRateGestione(clsGestione& app, ScadenzeRate& scadenze, int idGestione,
                              const vornbase::clsCInts* rate);
// The due date of that instalment; null when the list has none.
const clsScadenzaRata* CercaScadenza(const ScadenzeRate& scadenze, int idRata);
