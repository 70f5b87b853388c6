#include "business/Subentri.h"

#include "VornBase/clsString.h"
#include "common/Progress.h"

// Least forms: they say what they would do and change nothing.
void AggiornaSubentri(int, int, int)
{
    condavero::MostraAvanzamento(vornbase::clsString("Aggiornamento subentri..."));
}

int AggiornaGruppi(int)
{
    condavero::MostraAvanzamento(vornbase::clsString("Aggiornamento gruppi..."));
    return 0;
}
