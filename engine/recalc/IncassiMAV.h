#pragma once
// MAV collections registered as actual receipt entries of the person, with their current-account registrations
// on the flow's account and, when the notice carried collection expenses, the split into receipt and expenses.
#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsCStrings.h"

#include <set>

namespace db {
class TDataSet;
}

// One collection as the registration reads it: the receipt line with what a MAV row adds to it.
class clsIncassoMAV : public cbi::clsRigaIncassi {
public:
    // Cents.
    int spese = 0;
    int idGestione = 0;
    int idUnita = 0;
    // Written: the entry made, 0 before.
    int idMovimento = 0;
};

// What a run needs of the current management account, and the outcome of each row.
class clsImpostazioniMAV {
public:
    db::TDataSet* Movimenti = nullptr;
    int idConto = 0;
    int idCapMAV = 0;
    int idCapSpeseMAV = 0;
    bool Riseleziona = true;
    std::set<int> Persone;
    std::set<int> RigheRegistrate;
    // The instalment chapter, then the first chapter of type 'V'.
    int CapitoloRate = 0;
    int CapitoloVersamenti = 0;
    vornbase::clsCStrings Report;
    int Registrate = 0;
    int Rifiutate = 0;
};

// Loads the chapters, the persons of the condominium and the rows already registered, for the current context.
void CaricaImpostazioniMAV(clsImpostazioniMAV& impostazioni);
// Registers one collection (any causal code with `qualsiasiCausale`); always true. The entry, its registrations
// and the row's link are written together or not at all; a failure raises.
bool RegistraIncassiMAV(clsIncassoMAV& incasso, clsImpostazioniMAV& impostazioni, bool qualsiasiCausale);
// The collected, unregistered rows of an outcome flow registered; 0 when declined or nothing was registered.
int RegistraEsitiConsuntivo(int idEsitoMAV);
