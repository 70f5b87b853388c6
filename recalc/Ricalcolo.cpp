#include "recalc/Ricalcolo.h"

#include "app/context/Gestione.h"
#include "business/AggiornaPagamenti.h"

bool RicalcolaGestione(clsOpzioniRicalcolo&)
{
    return false;
}

void AggiornaPagamenti(int idMovimento, int idCapitolo)
{
    AggiornaPagamenti(Gestione, idMovimento, idCapitolo);
}

int VerificaGruppi(int)
{
    return 1;
}
