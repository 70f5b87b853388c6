#include "engine/state/clsOpzioniRicalcolo.h"

clsOpzioniRicalcolo::clsOpzioniRicalcolo(const clsOpzioniRicalcolo& other)
{
    ImpostaStato(other.Stato);
    bIntestazione = other.bIntestazione;
    ForzaRate = other.ForzaRate;
    bPrima = other.bPrima;
    bUltima = other.bUltima;
    bSoloSaldiPersonali = other.bSoloSaldiPersonali;
}

void clsOpzioniRicalcolo::ImpostaStato(int stato)
{
    Stato = stato;
    bPreventivo = bRateazione = stato < 2;
    bConsuntivo = bContoEconomico = bRinumeraRegistro = stato < 5;
}
