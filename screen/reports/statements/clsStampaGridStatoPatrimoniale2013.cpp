/*
 * Leaves the layout to the shared statement base, handing it the row method and the title, and
 * adds this statement's styles to the common ones.
 */
#include "screen/reports/statements/clsStampaGridStatoPatrimoniale2013.h"

using vornbase::clsString;

clsString clsStampaGridStatoPatrimoniale2013::NomeModulo()
{
    return clsString("StatoPatrimoniale2013");
}

void clsStampaGridStatoPatrimoniale2013::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    StiliStatoPatrimoniale2013(Dispositivo);
}

void clsStampaGridStatoPatrimoniale2013::CreaRighe()
{
    CreaProspetto(&clsStampaBaseProspetti::RigheStatoPatrimoniale2013, "Stato Patrimoniale");
}
