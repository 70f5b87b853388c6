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

#include <string>
#include <vector>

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

// The entries of the type whose amount the allocation could not bring to anybody, each named with its cause: a
// chapter without a table, an entry without a unit where neither the chapter's group nor a unit can take it, a
// group with nothing to divide by in the chapter's table, a unit without owners.
std::vector<clsString> CauseNonRipartiti(const clsGestione& g, int tipo)
{
    const std::string G = std::to_string(g.idGestione);
    const std::string t = std::to_string(tipo);
    const std::string T = sqlEngine->SqlTrue();
    const std::string ripartiti = " from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
                                  "left join Tabelle on Capitoli.idTabella=Tabelle.idTabella left join Gruppi on "
                                  "Capitoli.idGruppo=Gruppi.idGruppo where Movimenti.idGestione=" + G +
                                  " and Movimenti.Tipo=" + t + " and coalesce(Movimenti.bNonRipartire,0)<>" + T +
                                  " and coalesce(Movimenti.bIgnora,0)<>" + T +
                                  " and Capitoli.Tipo not in('V','P','B','D','M') and Movimenti.Importo<>0";
    const std::string senzaUnita = " and Capitoli.idTabella is not null and Movimenti.idUnita is null";
    struct Causa {
        std::string condizione;
        const char* testo;
    };
    const Causa cause[] = {
        {" and Capitoli.idTabella is null", "il Capitolo non \xE8 associato ad una Tabella"},
        {senzaUnita + " and Capitoli.Competenza='O'",
         "il Capitolo ha competenza Personale e il Movimento non indica l'Unit\xE0 Immobiliare"},
        {senzaUnita + " and Capitoli.Competenza<>'O' and Capitoli.idGruppo is null",
         "il Movimento non indica l'Unit\xE0 Immobiliare e il Capitolo non ha un Gruppo"},
        {senzaUnita + " and Capitoli.idGruppo is not null and Movimenti.idPersona is null and not exists(select 1 "
                      "from Totali where Totali.idGestione=" + G + " and Totali.Tipo=" + t +
                      " and Totali.idTabella=Capitoli.idTabella and Totali.idGruppo=Capitoli.idGruppo)",
         "la Tabella non ha Millesimi o Letture per le Unit\xE0 del Gruppo"},
        {" and Movimenti.idUnita is not null and Movimenti.idUnita not in(select idUnita from Subentri where idUnita "
         "is not null)",
         "l'Unit\xE0 Immobiliare non ha Subentri (proprietari, affittuari) a cui addebitarlo"},
    };
    std::vector<clsString> righe;
    for (const Causa& c : cause) {
        recalc::Righe r("select Movimenti.Numero,Movimenti.Derivato,Movimenti.Importo,Capitoli.Nome as Capitolo,"
                        "Tabelle.Nome as Tabella,Gruppi.Nome as Gruppo" + ripartiti + c.condizione +
                        " order by Movimenti.Numero,Movimenti.Derivato");
        for (; !r.Eof(); r.Next()) {
            clsString numero = clsString(std::to_string(r.GetInt("Numero")).c_str());
            if (r.GetInt("Derivato") != 0)
                numero += clsString("/") + r.GetInt("Derivato");
            clsString dove = clsString(" sul Capitolo \"") + r.GetString("Capitolo").Trim() + "\"";
            if (!r.GetString("Tabella").Trim().IsEmpty())
                dove += clsString(" (Tabella \"") + r.GetString("Tabella").Trim() + "\"" +
                        (r.GetString("Gruppo").Trim().IsEmpty() ? clsString()
                                                                : clsString(", Gruppo \"") +
                                                                      r.GetString("Gruppo").Trim() + "\"") +
                        ")";
            righe.push_back(clsString("Il Movimento n. ") + numero + " (" + (tipo == 0 ? "preventivo" : "consuntivo") +
                            ") di " + condavero::TestoImportoEuro(r.GetCurrency("Importo"), true) + dove +
                            " non \xE8 ripartito: " + c.testo + ".");
        }
    }
    return righe;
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
        // An amount that reached nobody is named with its entry, within the tolerance too; the rounding is
        // spoken of only when no such entry explains the difference.
        const std::vector<clsString> cause = CauseNonRipartiti(g, tipo);
        for (const clsString& causa : cause)
            g.LogRicalcolo(recalc::kLivelloErrore, causa);
        if (!cause.empty())
            risultato = 0;
        else if (differenza > tolleranza.Val) {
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
