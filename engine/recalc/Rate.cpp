/*
 * Holds instalment amounts in a grid and derives both levels of totals from it, so the totals are
 * rebuilt from the cells rather than adjusted by differences. Person records are found or made on
 * demand.
 */
#include "engine/recalc/Rate.h"

void clsRata::Ricalcola()
{
    Totale = 0;
    for (int v = 0; v < Voci; ++v) {
        // Starting from 0 makes a row of negative zeros total plain zero; 10, 5 and -3 give 12.
        TotaleVoce[v] = 0 + ImportoVoce[v][0] + ImportoVoce[v][1] + ImportoVoce[v][2];
        Totale += TotaleVoce[v];
    }
}

void clsRata::Azzera()
{
    for (auto& voce : ImportoVoce)
        for (double& importo : voce)
            importo = 0;
    Ricalcola();
}

void clsRata::Somma(const clsRata& other)
{
    for (int v = 0; v < Voci; ++v)
        for (int t = 0; t < 3; ++t)
            ImportoVoce[v][t] += other.ImportoVoce[v][t];
    Ricalcola();
}

void clsRata::Sottrai(const clsRata& other)
{
    for (int v = 0; v < Voci; ++v)
        for (int t = 0; t < 3; ++t)
            ImportoVoce[v][t] -= other.ImportoVoce[v][t];
    Ricalcola();
}

void clsRata::Copia(const clsRata& other)
{
    for (int v = 0; v < Voci; ++v)
        for (int t = 0; t < 3; ++t)
            ImportoVoce[v][t] = other.ImportoVoce[v][t];
    Ricalcola();
}

void clsRata::Aggiungi(int voce, double pro, double aff, double usu)
{
    // An index outside the grid adds nothing.
    if (voce >= 0 && voce < Voci) {
        ImportoVoce[voce][0] += pro;
        ImportoVoce[voce][1] += aff;
        ImportoVoce[voce][2] += usu;
    }
    Ricalcola();
}

clsRatePersona& clsRateUnita::Persona(int idPersona, int scadenze)
{
    // For a person already present, scadenze is ignored.
    for (const auto& p : RatePersone)
        if (p->idPersona == idPersona)
            return *p;
    // Held by pointer, records keep their address when the vector grows, so references returned
    // earlier stay valid.
    RatePersone.push_back(std::make_unique<clsRatePersona>(scadenze));
    RatePersone.back()->idPersona = idPersona;
    return *RatePersone.back();
}
