#pragma once
// The record of one allocation table kept by the allocation spreadsheet: its column, look and options, and the
// sums of its amounts and thousandths while the rows are written.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"

#include <cstdint>

class clsDatiTabella {
public:
    clsDatiTabella();

    char Tipo = 0;
    int idTabella = 0;
    int Ordine = 0;
    // The grid column of the table's first cell; -1 until placed.
    int Colonna = -1;
    int Larghezza = 0;
    int StileColonna = 0;
    bool Personale = false;
    bool StampaMillesimi = false;
    bool InvertiSegno = false;
    bool Calcolata = false;
    bool IgnoraNelSaldo = false;
    vornbase::clsString Nome;
    vornbase::clsString UM;
    vornbase::clsString NomeStile;
    // Every non-zero amount printed in the column.
    db::Currency TotaleRighe;
    // The table's total for the management accounts.
    db::Currency TotaleTabella;
    db::Currency Differenza;
    db::Currency LettureTotale;
    db::Currency LetturaRiga;
    db::Currency LettureGruppo;
    db::Currency TotaleGruppo;
    db::Currency TotaleSottogruppo;
    int CifreLetture;

    // The stored amount as printed: its sign changed when the table asks for it.
    db::Currency Stampato(db::Currency importo) const;
    // Columns the table takes: the thousandths column, when shown, and the amount column.
    int Colonne(bool rigaInterni) const { return StampaMillesimi && !rigaInterni ? 2 : 1; }
};
