/*
 * Prints the liquidity statement by adding its own styles to the common ones and passing
 * CreaProspetto its row builder and title.
 */
#include "screen/reports/statements/clsStampaGridLiquidita.h"

using vornbase::clsString;

clsString clsStampaGridLiquidita::NomeModulo()
{
    return clsString("Liquidit\xE0");
}

void clsStampaGridLiquidita::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    StiliLiquidita(Dispositivo);
}

void clsStampaGridLiquidita::CreaRighe()
{
    CreaProspetto(&clsStampaBaseProspetti::RigheLiquidita, "Liquidit\xE0");
}
