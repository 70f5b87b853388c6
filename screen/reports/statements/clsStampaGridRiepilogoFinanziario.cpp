/*
 * Supplies the module name and the styles, and leaves the rows to the inherited CreaProspetto,
 * which receives the row-building member function and the title.
 */
#include "screen/reports/statements/clsStampaGridRiepilogoFinanziario.h"

using vornbase::clsString;

clsString clsStampaGridRiepilogoFinanziario::NomeModulo()
{
    return clsString("RiepilogoFinanziario");
}

void clsStampaGridRiepilogoFinanziario::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    StiliRiepilogoFinanziario(Dispositivo);
}

void clsStampaGridRiepilogoFinanziario::CreaRighe()
{
    CreaProspetto(&clsStampaBaseProspetti::RigheRiepilogoFinanziario, "Riepilogo Finanziario");
}
