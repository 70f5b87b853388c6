#pragma once
// The maintenance records of the current condominium on the page document: every record as a block of a list, or
// the selected record as a request for intervention to its supplier or as an insurance claim to the insurer.
#include "screen/print/preview/StampaBase.h"

#include <array>
#include <string>

class clsStampaGridManutenzioni : public clsStampaBaseCondavero {
public:
    clsStampaGridManutenzioni(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Manutenzione"); }
    void ImpostaStili() override;
    // The letters print the record of the caller's id, else the maintenance form's current record.
    void CreaRighe() override;

private:
    // Supplier, address, then postcode, town and province, one a line.
    static vornbase::clsString IndirizzoFornitore(db::TDataSet* righe);
    // The person in that column of the ownership period of the record's unit valid on the record's date, with
    // "Tel." and the phones; empty when no period or person is found.
    static vornbase::clsString PersonaUnita(db::TDataSet* righe, const std::string& colonna);
    // ", " and the name of the group of each element of the path.
    static vornbase::clsString NomiGruppi(const std::string& path);

    // The block of one record; `fondo` holds the previous block's lower ends of its two columns and receives its
    // own.
    void Elenco(db::TDataSet* righe, condavero::clsCell* area, std::array<condavero::clsCell*, 2>& fondo);
    // False when the claim has no insurer: the build stops.
    bool Lettera(db::TDataSet* righe, condavero::clsCell* area);
};

template <int N> class clsStampaGridManutenzioniVariante : public clsStampaGridManutenzioni {
public:
    using clsStampaGridManutenzioni::clsStampaGridManutenzioni;
    int Variante() override { return N; }
};

using clsStampaGridManutenzioniInterventi = clsStampaGridManutenzioniVariante<1>;
using clsStampaGridManutenzioniAssicurazione = clsStampaGridManutenzioniVariante<2>;
