// The closing checks of a run: balances carried from the previous year, and allocation against entries.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/UtilText.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

using vornbase::clsString;

namespace {

db::Currency Somma(const std::string& sql)
{
    return recalc::SelezionaValuta(sql);
}

// The sum of an amount of cents over the rows of `da`, each row taken to its cent before it is added: exact
// on every database, where SQLite adds real numbers that lose the cents of a sum beyond a few billions.
db::Currency SommaCentesimi(const std::string& importo, const std::string& da)
{
    recalc::Righe righe("select cast(sum(round((" + importo + ")*100)) as bigint) " + da);
    if (righe.Eof())
        return {};
    const db::TField* campo = righe.GetDataSet()->Fields(0);
    return campo->IsNull() ? db::Currency() : db::Currency::FromScaled(campo->AsLargeInt() * 100);
}

db::Currency SaldiEsercizio(int idEsercizio, const std::string& tabelle)
{
    return SommaCentesimi("SaldiTabelle.Saldo", "from Gestioni left join SaldiTabelle on "
           "SaldiTabelle.idGestione=Gestioni.idGestione left join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella "
           "where Gestioni.idEsercizio=" + std::to_string(idEsercizio) + " and SaldiTabelle.Tipo=1 and " + tabelle);
}

std::string Importo(db::Currency c)
{
    return condavero::ImportoConValuta(c, false, "\x80");
}

}  // namespace

int VerificaRiportoSaldi(clsGestione& g)
{
    const int precedente =
        recalc::SelezionaIntero("select idFromEse from Esercizi where idEsercizio=" + std::to_string(g.idEsercizio));
    if (precedente == 0)
        return 1;
    const db::Currency prima = SaldiEsercizio(precedente, "(Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S')");
    const db::Currency ora = SaldiEsercizio(g.idEsercizio, "Tabelle.Tipo='S'");
    if (prima.Val != ora.Val)
        g.SegnalaRicalcolo(recalc::kLivelloAvviso,
                           clsString(("Verifica il riporto dei saldi dall'Esercizio Precedente: attuali = " +
                                      Importo(ora) + "  precedenti = " + Importo(prima) + "  differenza = " +
                                      Importo(db::Currency::FromScaled(ora.Val - prima.Val)) + " \x80")
                                         .c_str()));
    return 1;
}

int VerificaTotali(clsGestione& g)
{
    const std::string G = std::to_string(g.idGestione);
    const std::string T = sqlEngine->SqlTrue();
    const db::Currency tolleranza =
        Somma("select ArrMassimo from Esercizi where idEsercizio=" + std::to_string(g.idEsercizio));
    int risultato = 1;
    for (int tipo = 0; tipo < 2; ++tipo) {
        const std::string t = std::to_string(tipo);
        ScriviLogRicalcolo(clsString("Verifica Totali..."));
        const db::Currency totale = SommaCentesimi(
            "Importo*segno",
            "from Movimenti inner join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo and Movimenti.idGestione=" + G + " and Movimenti.Tipo=" + t +
            " and ( coalesce(Movimenti.bNonRipartire,0)<>" + T + " and coalesce(Movimenti.bIgnora,0)<>" + T +
            ") where Capitoli.Tipo not in ('V','P','B','D','M')");
        ScriviLogRicalcolo(clsString("Verifica Saldi..."));
        const db::Currency ripartito =
            SommaCentesimi("SaldoPro+SaldoAff+SaldoUsu",
                           "from SubentriSaldi where Tipo=" + t + " and SubentriSaldi.idGestione=" + G);
        ScriviLogRicalcolo(clsString("Verifica Arrotondamenti..."));
        std::int64_t differenza = ripartito.Val - totale.Val;
        if (differenza < 0)
            differenza = -differenza;
        if (differenza > tolleranza.Val) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Arrotondamento eccessivo nel ") + (tipo == 0 ? "Preventivo" : "Consuntivo") +
                               ": " + condavero::TestoImportoEuro(db::Currency::FromScaled(differenza), true) +
                               " (movimenti da ripartire " + condavero::TestoImportoEuro(totale, true) +
                               ", ripartiti " + condavero::TestoImportoEuro(ripartito, true) + ")");
            risultato = 0;
        }
    }
    return risultato;
}
