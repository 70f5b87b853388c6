// Reminders: a dated statement of dues and instalment payments per unit and person, and the reminder instalment
// set to what is still owed.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <stdexcept>

using vornbase::clsString;

namespace {

// The TipoRata of the reminder instalment: left out when the dues are summed, then looked up as
// the row to fill.
constexpr int kSollecito = 3;

}  // namespace

// Copies the working column X into the named column, for the current management account or, with
// gestione false, for the whole table. A database error is logged and turned into 0 instead of
// being raised, so the caller decides whether to go on.
int ArrotondaColonna(clsGestione& g, const std::string& tabella, const std::string& colonna, bool gestione)
{
    try {
        recalc::Esegui("update " + tabella + " set " + colonna + "=X" +
                       (gestione ? " where idGestione=" + std::to_string(g.idGestione) : std::string()));
        return 1;
    } catch (const std::exception& e) {
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Errore di arrotondamento"));
        g.LogRicalcolo(recalc::kLivelloErrore, clsGestione::TestoErrore(e.what()));
        return 0;
    }
}

int RicalcolaSolleciti(clsGestione& g)
{
    // With neither the estimate nor the final account requested there is nothing to do, which
    // counts as success.
    if (!g.Opzioni.bPreventivo && !g.Opzioni.bConsuntivo)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Solleciti"));
    return recalc::EseguiPasso(g, "Errore durante il ricalcolo dei solleciti", [&g] {
        const std::string G = std::to_string(g.idGestione);
        const std::string tipo = sqlEngine->SqlInt(kSollecito);
        // The statement is rebuilt from nothing; without this a second run would count each due
        // and payment twice.
        recalc::Esegui("delete from Solleciti where idGestione=" + G);
        // Dues go in with Tipo 0 and a positive sign. The reminder instalment is kept out, or its
        // old amount would be owed again on top of the dues it was made from. The coalesce lets
        // instalments without a kind count as ordinary ones.
        recalc::Esegui("insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,X) select Rate.idGestione,"
                       "RateTotali.idUnita,RateTotali.idPersona," + sqlEngine->SqlInt(0) + ",Rate.Data,"
                       "sum(RateTotali.Rata) from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                       "Rate.idGestione=" + G + " and coalesce(Rate.TipoRata,0)<>" + tipo +
                       " group by Rate.idGestione,RateTotali.idUnita,RateTotali.idPersona,Rate.Data");
        // Payments go in with Tipo 1 and the sign turned, so that a plain sum gives the balance:
        // dues of 300 and a payment of 200 leave 300 - 200 = 100.
        recalc::Esegui("insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,X)\tselect "
                       "Movimenti.idGestione,Movimenti.idUnita,Movimenti.idPersona," + sqlEngine->SqlInt(1) +
                       ",Movimenti.Data,sum(0-Movimenti.Importo) from Movimenti inner join Capitoli on "
                       "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=" + G +
                       " and Capitoli.Tipo='R' group by Movimenti.idGestione,Movimenti.idUnita,Movimenti.idPersona,"
                       "Movimenti.Data");
        // Must come before the reminder is filled: the inserts above write only X, while the sum
        // below reads Importo. A failure here becomes the result of the step, yet the lines below
        // still run.
        const int risultato = ArrotondaColonna(g, "Solleciti", "Importo", true);
        // A 0 means that the account has no reminder instalment; the statement is then kept and no
        // totals are written.
        if (const int rata = recalc::SelezionaIntero("select idRata from Rate where idGestione=" + G +
                                                     " and TipoRata=" + tipo);
            rata != 0) {
            const std::string R = std::to_string(rata);
            recalc::Esegui("delete from RateTotali where idRata=" + R);
            // One row per person and unit with the sum of dues and payments. Somebody who paid 350
            // against 300 gets -50, as credits are not filtered out.
            recalc::Esegui("insert into RateTotali(idGestione,idRata,idPersona,idUnita,X) select idGestione," +
                           sqlEngine->SqlInt(rata) + ",idPersona,idUnita,sum(Importo) from Solleciti where "
                           "idGestione=" + G + " group by idGestione,idPersona,idUnita");
            // The insert filled only X, so the amount reaches Rata with this copy.
            recalc::Esegui("update RateTotali set Rata=X where idRata=" + R);
        }
        return risultato;
    });
}
