// The check of the registry that the allocation needs: ownership periods that follow each other over the whole
// year.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <map>

using vornbase::clsString;

namespace {

// Stretches the last period of a unit to the end of the year when it stops earlier. An id of 0
// means that no unit has been read yet, so there is nothing to close. The update is only queued
// here.
void ChiudiUltimoSubentro(const clsGestione& g, vornbase::clsCStrings& istruzioni, double al, int idSubentro)
{
    if (idSubentro != 0 && al < g.Fine)
        istruzioni.AddCopies(clsString(("update Subentri set UniAl=" + DbDateOrMax(db::TDateTime{g.Fine}, false) +
                                        " where idSubentro=" + std::to_string(idSubentro))
                                           .c_str()),
                             1);
}

}  // namespace

// Walks the ownership periods in unit and date order, comparing each with the one before, and
// queues the corrections that make them join up and cover the year.
int VerificaSubentri(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Verifica Subentri"));
    const int esito = recalc::EseguiPasso(g, "Errore durante la Verifica dei Subentri", [&g] {
        // Runs before the periods are read, so that an open start already has a date to sort by
        // and compare. Day 2 is 1 January 1900, early enough to come before any year in use. The
        // statement covers the whole table, not just this condominium.
        recalc::Esegui("update Subentri set UniDal=" + DbDate(db::TDateTime{2}, false) + " where UniDal is null");
        // The corrections are collected and run after the inner block has released the reader, so
        // the rows being walked are not changed under it.
        vornbase::clsCStrings istruzioni;
        int unitaPrima = 0;
        int subentroPrima = 0;
        double alPrima = 0;
        {
            recalc::Righe r("select Subentri.idSubentro,Subentri.idUnita,Subentri.idProprietario,Subentri.UniDal,"
                            "Subentri.UniAl,Unita.idCondominio,Unita.Interno from Subentri left join Unita on "
                            "Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" +
                            std::to_string(g.idCondominio) + " order by Subentri.idUnita,UniDal,idSubentro");
            bool primaRiga = true;
            for (; !r.Eof(); r.Next()) {
                const int unita = r.GetInt("idUnita");
                const int subentro = r.GetInt("idSubentro");
                const double dal = r.GetDate("UniDal", 0);
                if (!primaRiga && unita == unitaPrima) {
                    // The earlier period must end the day before this one starts. If this one
                    // starts on day 45100 and the earlier ends on 45090, its end moves to 45099;
                    // an overlap is shortened by the same rule.
                    if (dal - 1 != alPrima && subentroPrima != 0)
                        istruzioni.AddCopies(clsString(("update Subentri set UniAl=" +
                                                        DbDateOrMax(db::TDateTime{dal - 1}, false) +
                                                        " where idSubentro=" + std::to_string(subentroPrima))
                                                           .c_str()),
                                             1);
                } else {
                    // Reached on the first period of each unit, so the owner is checked only
                    // there. A missing owner is logged and does not stop the step.
                    if (r.GetInt("idProprietario") == 0)
                        g.LogRicalcolo(recalc::kLivelloErrore, clsString("L'interno ") + r.GetString("Interno") +
                                                                   " (#" + unita + ") non ha il Proprietario!");
                    // The first period has to reach back to the start of the year; one that starts
                    // earlier is left as it is.
                    if (dal > g.Inizio)
                        istruzioni.AddCopies(clsString(("update Subentri set UniDal=" +
                                                        DbDateOrNull(db::TDateTime{g.Inizio}, false) +
                                                        " where idSubentro=" + std::to_string(subentro))
                                                           .c_str()),
                                             1);
                    // A new unit has begun, so the one before it is complete. On the first row the
                    // stored id is still 0 and the call does nothing.
                    ChiudiUltimoSubentro(g, istruzioni, alPrima, subentroPrima);
                }
                primaRiga = false;
                unitaPrima = unita;
                subentroPrima = subentro;
                alPrima = r.GetDate("UniAl", 0);
            }
        }
        // The last unit has no following row to close it, so it is closed here.
        ChiudiUltimoSubentro(g, istruzioni, alPrima, subentroPrima);
        recalc::EseguiLista(istruzioni);
        return 1;
    });
    if (esito == 1)
        ScriviLogRicalcolo(clsString("Subentri ok"));
    return esito;
}
