/*
 * Takes the reading digits from Gestione and flips printed amounts when InvertiSegno is set.
 */
#include "screen/reports/statements/clsDatiTabella.h"

#include "engine/state/Gestione.h"

clsDatiTabella::clsDatiTabella() : CifreLetture(Gestione.CifreLetture) {}

db::Currency clsDatiTabella::Stampato(db::Currency importo) const
{
    return InvertiSegno ? db::Currency::FromScaled(-importo.Val) : importo;
}
