#pragma once
// One entry of the deductions calculation: a work (person and unit 0) or one person's share of it for one unit.
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsString.h"

class clsDetrazione {
public:
    clsDetrazione() = default;
    clsDetrazione(const clsDetrazione&) = delete;
    clsDetrazione& operator=(const clsDetrazione&) = delete;
    ~clsDetrazione() = default;

    // idLavoro, TAB, idPersona, TAB, idUnita in decimal.
    vornbase::clsString Chiave() const;
    // Zero with four decimals: every amount of an entry counts ten-thousandths of a euro.
    static vornbase::clsCurrency Zero();

    bool bIncludi = true;
    // On a person's entry, the entry of its work (not owned); null on a work's entry.
    clsDetrazione* DetrazioneLavoro = nullptr;
    int idLavoro = 0;
    int idPersona = 0;
    int idUnita = 0;
    int RigaFlusso = 0;
    vornbase::clsString Nominativo;
    vornbase::clsString CF;
    vornbase::clsString TipoBonus;
    vornbase::clsString TipoCessione;
    vornbase::clsCurrency Riparto = Zero();
    vornbase::clsCurrency Quota = Zero();
    vornbase::clsCurrency Pagato = Zero();
    vornbase::clsCurrency Versato = Zero();
};
