/*
 * Clears or unlinks the rows that refer to one entry, statement by statement through EseguiRegola,
 * without opening a transaction of its own. The true at the end does not reflect any statement's
 * result.
 */
#include "engine/routines/CancellaDipendentiMovimento.h"

#include "engine/routines/Regole.h"
#include "engine/common/Progress.h"

#include "engine/VornBase/clsString.h"

#include <string>

bool CancellaDipendentiMovimento(int idMovimento)
{
    const std::string id = std::to_string(idMovimento);
    condavero::AvanzaProgresso();
    condavero::MostraAvanzamento(vornbase::clsString(("Cancellazione Mov#" + id).c_str()));
    EseguiRegola("delete from Movimenti where (idMovimentoBase=" + id + " and Derivato<>0) or idMovimentoBaseSpese=" +
                 id);
    EseguiRegola("delete from MovimentiTipi where idMovimento=" + id);
    EseguiRegola("delete from MovCC where idMovimento=" + id);
    // These rows outlive the entry and lose only their link to it.
    for (const char* tabella :
         {"FattureElettroniche", "RigheFattureElettroniche", "RateTotali", "RigheMAV", "Bollettini", "RigheEstratto"})
        EseguiRegola(std::string("update ") + tabella + " set idMovimento=NULL where idMovimento=" + id);
    EseguiRegola("delete from Allegati where Tipo=8 and idMaster=" + id);
    return true;
}
