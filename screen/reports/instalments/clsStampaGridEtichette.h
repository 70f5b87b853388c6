#pragma once
// Address labels on sheets of labels: one grid cell per person of the registry (or per supplier), so many across
// and so many down each page; the variants choose the recipients.
#include "screen/print/preview/StampaBase.h"

class clsStampaGridEtichette : public clsStampaBaseCondavero {
public:
    clsStampaGridEtichette(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Etichette"); }
    void ImpostaStili() override;
    void CreaRighe() override;
};

// The variants: the same labels for other recipients.
template <int N> class clsStampaGridEtichetteVariante : public clsStampaGridEtichette {
public:
    using clsStampaGridEtichette::clsStampaGridEtichette;
    int Variante() override { return N; }
};

using clsStampaGridEtichetteProprietari = clsStampaGridEtichetteVariante<0>;
using clsStampaGridEtichetteAffittuari = clsStampaGridEtichetteVariante<1>;
using clsStampaGridEtichetteEntrambi = clsStampaGridEtichetteVariante<2>;
using clsStampaGridEtichetteResidenti = clsStampaGridEtichetteVariante<3>;
using clsStampaGridEtichetteCessati = clsStampaGridEtichetteVariante<4>;
using clsStampaGridEtichetteSingola = clsStampaGridEtichetteVariante<5>;
using clsStampaGridEtichetteNonResidenti = clsStampaGridEtichetteVariante<6>;
using clsStampaGridEtichetteScegli = clsStampaGridEtichetteVariante<7>;
using clsStampaGridEtichetteFornitori = clsStampaGridEtichetteVariante<8>;
