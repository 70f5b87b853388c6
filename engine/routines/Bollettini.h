#pragma once
// The register of printed payment slips and the codes printed on them: the slip code with its check character and
// the 14-character bar code that packs the slip's id, amount and due date.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

// One slip to register: the ids, the amount and the due date; idBollettino receives the register's id.
struct clsBollettino {
    int idBollettino = 0;
    int idCondominio = 0;
    int idGestione = 0;
    int idPersona = 0;
    int idUnita = 0;
    db::Currency Importo;
    db::TDateTime Scadenza;
};

// Finds the register row of the same ids, amount and due date, or adds it, in one transaction that serialises the
// workstations writing at once; the id (0 when an id is 0 or the register cannot be written).
int RegistraBollettino(clsBollettino& bollettino);
// The id in at least five base-36 digits followed by one check character.
vornbase::clsString CodiceBollettino(int idBollettino);
// "M", the id, the amount in whole cents (fractions dropped) and the due-date code, each in base 36 padded to
// 5, 5 and 3 digits.
vornbase::clsString CodiceBarreBollettino(int idBollettino, db::Currency importo, db::TDateTime scadenza);
// Reads a bar code back; a text that does not begin with "M" leaves the outputs as they are and answers false.
bool LeggiCodiceBarreBollettino(const vornbase::clsString& codice, int& idBollettino, db::Currency& importo,
                                db::TDateTime& scadenza);
