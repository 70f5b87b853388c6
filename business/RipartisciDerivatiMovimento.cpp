/*
 * Issues at most one delete through EseguiRegola, so a rejected statement reaches the caller as an
 * exception, not as a different return value.
 */
#include "business/RipartisciDerivatiMovimento.h"

#include "business/Regole.h"

#include <string>

int RipartisciDerivatiMovimento(clsGestione&, int idMovimento, int, bool cancellaVecchi, int& conta)
{
    conta = 0;
    if (cancellaVecchi && idMovimento != 0)
        EseguiRegola("delete from Movimenti where idMovimentoBase=" + std::to_string(idMovimento) +
                     " and Derivato<>0");
    return 1;
}
