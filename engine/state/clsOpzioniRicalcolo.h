#pragma once
// The options of one recalculation of one management account: the entry types and groups of steps in scope.
#include "engine/VornBase/clsString.h"

class clsOpzioniRicalcolo {
public:
    clsOpzioniRicalcolo() = default;
    // The scope flags are derived again from the source's state, not copied; the three texts start empty.
    clsOpzioniRicalcolo(const clsOpzioniRicalcolo& other);
    clsOpzioniRicalcolo& operator=(const clsOpzioniRicalcolo& other) = default;

    // Budget and instalments below 2, actual, income statement and register renumbering below 5.
    void ImpostaStato(int stato);

    int Stato = 0;
    bool bPreventivo = false;
    bool bRateazione = false;
    bool bConsuntivo = false;
    bool bContoEconomico = false;
    bool bRinumeraRegistro = false;
    bool bIntestazione = false;
    bool bPrima = true;
    bool bUltima = true;
    bool bSoloSaldiPersonali = false;
    int ForzaRate = 0;
    vornbase::clsString ListaTipi;
    vornbase::clsString FiltroMovimenti;
    vornbase::clsString FiltroImporti;
};
