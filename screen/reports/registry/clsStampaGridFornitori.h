#pragma once
// The ledger entries booked to suppliers with what is paid and still due, grouped by month or by supplier inside
// each condominium, with group, condominium and grand totals; the variants choose the title, the rows and whether
// the report spans several condominiums.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridFornitori : public clsStampaBaseCondavero {
public:
    clsStampaGridFornitori(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Fornitori"); }
    void ImpostaStili() override;
    void CreaRighe() override;
    // A row of one text spanning every column, then the next row.
    void AggiungiRigaTitolo(const vornbase::clsString& testo, int stile);

    int NumeroColonne = 0;
};

template <int N> class clsStampaGridFornitoriVariante : public clsStampaGridFornitori {
public:
    using clsStampaGridFornitori::clsStampaGridFornitori;
    int Variante() override { return N; }
};

using clsStampaGridFornitoriData = clsStampaGridFornitoriVariante<0>;
using clsStampaGridFornitoriPersona = clsStampaGridFornitoriVariante<1>;
using clsStampaGridFornitoriDaPagare = clsStampaGridFornitoriVariante<2>;
using clsStampaGridFornitoriTutti = clsStampaGridFornitoriVariante<3>;
using clsStampaGridFornitoriTuttiDaPagare = clsStampaGridFornitoriVariante<4>;
using clsStampaGridFornitoriSituazione = clsStampaGridFornitoriVariante<5>;
