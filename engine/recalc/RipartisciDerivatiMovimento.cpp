/*
 * Hands its arguments unchanged to DividiMovimento, whose result and entry count it returns.
 */
#include "engine/recalc/RipartisciDerivatiMovimento.h"

#include "engine/recalc/Ricalcolo.h"

int RipartisciDerivatiMovimento(clsGestione& app, int idMovimento, int idCapitolo, bool cancellaVecchi, int& conta)
{
    return DividiMovimento(app, idMovimento, idCapitolo, cancellaVecchi, conta);
}
