// The checks of the balance sheet of the year: unlinked account registrations and the sheet's balance.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <string>

using vornbase::clsString;

// Segno gives each item its side, so a balanced sheet sums to zero: 500 with sign 1 and 500 with
// sign -1 cancel out. Only the items printed on the sheet take part.
db::Currency SbilancioStatoPatrimoniale(clsGestione& g)
{
    return recalc::SelezionaValuta("select sum(Finale*Segno) from Voci where idEsercizio=" +
                                   std::to_string(g.idEsercizio) + " and StampaSuStato=" + sqlEngine->SqlTrue());
}

// Adds up the year's account registrations that have no movement behind them. A transfer between
// two accounts of the condominium appears once with each sign and cancels out, so a remainder
// hints at a transfer with one side missing or different. The finding is a warning and changes no
// data.
void VerificaGiroConti(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Verifica giro-conti c/c..."));
    // The inner join on Causali leaves out registrations without a reason, since there is no sign
    // to give them. Reasons flagged bSaldo are excluded by the condition.
    const db::Currency differenza = recalc::SelezionaValuta(
        "select sum(MovCC.Importo*Causali.Segno) as DeltaMov from Conti inner join MovCC on "
        "Conti.idConto=MovCC.idConto inner join Causali on MovCC.idCausale=Causali.idCausale where "
        "Conti.idCondominio=" + std::to_string(g.idCondominio) + " and MovCC.idMovimento is null and " +
        DbNotTrue("Causali.bSaldo") + " and MovCC.Data " +
        DbDateBetween(db::TDateTime{g.Inizio}, db::TDateTime{g.Fine}, false));
    if (differenza.Val != 0)
        g.LogRicalcolo(recalc::kLivelloAvviso,
                       clsString("C'\xE8 una differenza di ") + condavero::TestoImportoEuro(differenza, true) +
                           " nelle registrazioni di c/c non legate a Movimenti, forse dovuta a giro-conti sbilanciati");
}

// Leaves its result in g.bErroreSP, which is false only when the sum was read and is exactly zero.
// The list of possible causes is looked up only for a sheet that does not balance.
void VerificaStatoPatrimoniale(clsGestione& g)
{
    // Until the sum is read the sheet counts as not square: a failure leaves the flag set.
    g.bErroreSP = true;
    const db::Currency sbilancio = SbilancioStatoPatrimoniale(g);
    g.bErroreSP = sbilancio.Val != 0;
    if (!g.bErroreSP)
        return;
    g.LogRicalcolo(recalc::kLivelloAvviso,
                   clsString("Lo Stato Patrimoniale non quadra per ") + condavero::TestoImportoEuro(sbilancio, true));
    // Instalment receipts paid before the year began are offered as a likely cause. A payment on
    // the first day itself is not listed, because the comparison is strict. The condition on
    // Capitoli.Tipo also drops movements without a chapter, despite the left join.
    recalc::Righe r("select Movimenti.Numero,Movimenti.Importo,Movimenti.DataPagamento from Movimenti left join "
                    "Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idEsercizio=" +
                    std::to_string(g.idEsercizio) +
                    " and Movimenti.Tipo=1 and Movimenti.Derivato=0 and Capitoli.Tipo in('V','R') and "
                    "Movimenti.DataPagamento<" + DbDate(db::TDateTime{g.Inizio}, false) +
                    " order by Movimenti.Numero");
    for (; !r.Eof(); r.Next())
        g.LogRicalcolo(recalc::kLivelloAvviso,
                       clsString(("Il Versamento Rate al movimento N." + std::to_string(r.GetInt("Numero")) +
                                  " di euro " + condavero::FormattaImporto(r.GetCurrency("Importo"), 2, true) +
                                  " \xE8 stato incassato prima dell'inizio Esercizio, il " +
                                  condavero::TestoData(db::TDateTime{r.GetDate("DataPagamento", 0)}) + ".")
                                     .c_str()));
}
