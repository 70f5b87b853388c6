/*
 * Prints the income statement by adding its own styles to the common ones and handing
 * CreaProspetto the member that builds the rows and the title.
 */
#include "screen/reports/statements/clsStampaGridContoEconomico.h"

using vornbase::clsString;

clsString clsStampaGridContoEconomico::NomeModulo()
{
    return clsString("ContoEconomico");
}

void clsStampaGridContoEconomico::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    StiliContoEconomico(Dispositivo);
}

void clsStampaGridContoEconomico::CreaRighe()
{
    CreaProspetto(&clsStampaBaseProspetti::RigheContoEconomico, "Conto Economico");
}
