// The income-statement items of the year from the actual entries, and the final amount of a balance-sheet item.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <string>

using vornbase::clsString;

namespace {

db::Currency Assoluto(db::Currency c)
{
    return db::Currency::FromScaled(c.Val < 0 ? -c.Val : c.Val);
}

}  // namespace

int RicalcolaVociCE(clsGestione& g)
{
    if (!g.Opzioni.bContoEconomico && !g.Opzioni.bUltima)
        return 1;
    ScriviLogRicalcolo(clsString("Ricalcolo Voci Conti Economico..."));
    return recalc::EseguiPasso(g, "Errore nel ricalcolo Voci del Conto Economico/Riepilogo finanziario", [&g] {
        const std::string E = std::to_string(g.idEsercizio);
        const std::string T = sqlEngine->SqlTrue();
        // The reset has to come first: the loop below writes just one column of each pair, and
        // only for items with matching entries. Without it an item that moved from revenue to cost
        // would show both, and one whose entries are gone would keep its old figures.
        recalc::Esegui("update VociCE set Ricavi=0,Costi=0,Entrate=0,Uscite=0 where TipoVoceCE<>'M' and idEsercizio=" +
                       E);
        // A null PagatoEse or PagatoRitEse counts as zero; otherwise their sum would be null and
        // the other payment of that entry would drop out of TotaleRF.
        recalc::Righe r(
            "select sum(Movimenti.Importo*Capitoli.Segno) as TotaleCE,"
            "sum((coalesce(Movimenti.PagatoEse,0)+coalesce(Movimenti.PagatoRitEse,0))*Capitoli.Segno) as TotaleRF,"
            "VociCE.idVoceCE from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
            "left join VociCE on Capitoli.idVoceCE=VociCE.idVoceCE "
            "left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
            "where Movimenti.Tipo=1 and Movimenti.idEsercizio=" + E +
            " and Capitoli.Tipo not in('V','P','B','D','M','S') and (VociCE.idVoceCE is not null) and "
            "(coalesce(Movimenti.bNonRipartire,0)<>" + T + " and coalesce(Movimenti.bIgnora,0)<>" + T +
            ") and " + DbNotTrue("Gestioni.bNoRendiconto") + " and VociCE.TipoVoceCE<>'M' "
            "group by VociCE.idVoceCE");
        for (; !r.Eof(); r.Next()) {
            const int id = r.GetInt("idVoceCE");
            if (id == 0)
                continue;
            const db::Currency ce = r.GetCurrency("TotaleCE");
            const db::Currency rf = r.GetCurrency("TotaleRF");
            // The sign picks the column and the amount is stored positive: ce -300 with rf 120
            // gives Costi=300 and Entrate=120. Zero goes to Ricavi or Entrate.
            recalc::Esegui(std::string("update VociCE set ") + (ce.Val < 0 ? "Costi=" : "Ricavi=") +
                           DbCurrency(Assoluto(ce)) + "," + (rf.Val < 0 ? "Uscite=" : "Entrate=") +
                           DbCurrency(Assoluto(rf)) + " where idVoceCE=" + std::to_string(id));
        }
        return 1;
    });
}

// Posts importo to the item's Finale and adds it to the caller's running totale. With Finale at
// 100 and importo 20, assegna stores 20, otherwise 120; totale grows by 20 either way. Returns 1
// when an update was issued, 0 when the item or the amount is zero, and then neither Finale nor
// totale changes.
int AggiornaFinaleVoce(int idVoce, db::Currency importo, db::Currency& totale, bool assegna)
{
    if (idVoce == 0 || importo.Val == 0)
        return 0;
    totale = db::Currency::FromScaled(totale.Val + importo.Val);
    const std::string valore = assegna ? DbCurrency(importo) : DbNumeric("Finale+" + DbCurrency(importo), false);
    recalc::Esegui("update Voci set Finale=" + valore + " where idVoce=" + std::to_string(idVoce));
    return 1;
}
