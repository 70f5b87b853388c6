#include "recalc/Ricalcolo.h"

bool RicalcolaGestione(clsOpzioniRicalcolo&)
{
    return false;
}

void AggiornaPagamenti(int, int) {}

int VerificaGruppi(int)
{
    return 1;
}
