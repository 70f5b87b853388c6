// The closing checks of a run: balances carried from the previous year, and allocation against entries.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// "Il Movimento n. 2/1 (consuntivo) di 12,50 € sul Capitolo "Pulizie" (Tabella "Generale", Gruppo "Tutti")", of
// the row's entry.
clsString Movimento(recalc::Righe& r, int tipo)
{
    clsString numero = clsString(std::to_string(r.GetInt("Numero")).c_str());
    if (r.GetInt("Derivato") != 0)
        numero += clsString("/") + r.GetInt("Derivato");
    clsString dove = clsString(" sul Capitolo \"") + r.GetString("Capitolo").Trim() + "\"";
    if (!r.GetString("Tabella").Trim().IsEmpty())
        dove += clsString(" (Tabella \"") + r.GetString("Tabella").Trim() + "\"" +
                (r.GetString("Gruppo").Trim().IsEmpty()
                     ? clsString()
                     : clsString(", Gruppo \"") + r.GetString("Gruppo").Trim() + "\"") +
                ")";
    return clsString("Il Movimento n. ") + numero + " (" + (tipo == 0 ? "preventivo" : "consuntivo") + ") di " +
           condavero::TestoImportoEuro(r.GetCurrency("Importo"), true) + dove;
}

// The query's text from its "from" on for the entries whose allocation the closing check follows: of the account
// and type, allocated, on a chapter that is allocated.
std::string Ripartiti(const clsGestione& g, int tipo)
{
    const std::string T = sqlEngine->SqlTrue();
    return " from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Tabelle on "
           "Capitoli.idTabella=Tabelle.idTabella left join Gruppi on Capitoli.idGruppo=Gruppi.idGruppo where "
           "Movimenti.idGestione=" + std::to_string(g.idGestione) + " and Movimenti.Tipo=" + std::to_string(tipo) +
           " and coalesce(Movimenti.bNonRipartire,0)<>" + T + " and coalesce(Movimenti.bIgnora,0)<>" + T +
           " and Capitoli.Tipo not in('V','P','B','D','M') and Movimenti.Importo<>0";
}

const char* kColonneMovimento =
    "select Movimenti.Numero,Movimenti.Derivato,Movimenti.Importo,Capitoli.Nome as Capitolo,Tabelle.Nome as "
    "Tabella,Gruppi.Nome as Gruppo";

// The entries of the type whose amount the allocation could not bring to anybody, each named with its cause: a
// chapter without a table, an entry without a unit where neither the chapter's group nor a unit can take it, a
// group with nothing to divide by in the chapter's table, a unit without owners.
std::vector<clsString> CauseNonRipartiti(const clsGestione& g, int tipo)
{
    const std::string G = std::to_string(g.idGestione);
    const std::string t = std::to_string(tipo);
    const std::string ripartiti = Ripartiti(g, tipo);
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
        recalc::Righe r(kColonneMovimento + ripartiti + c.condizione + " order by Movimenti.Numero,Movimenti.Derivato");
        for (; !r.Eof(); r.Next())
            righe.push_back(Movimento(r, tipo) + " non \xE8 ripartito: " + c.testo + ".");
    }
    return righe;
}

// An ownership period as the balances read it: whole days, and who holds each share.
struct Periodo {
    int id = 0;
    double Dal = 0;
    double Al = 0;
    bool Proprietario = false;
    bool Affittuario = false;
    bool Usufruttuario = false;
};

// The units whose readings of the table make up the group's sum (the group's and those below it) but that the
// group's list of the condominium's units leaves out, each named as the user finds it.
std::vector<clsString> FuoriDalGruppo(const clsGestione& g, int tipo, int tabella, int gruppo,
                                      const std::vector<int>& elencate)
{
    std::vector<clsString> unita;
    recalc::Righe r("select distinct GruppiUnita.idUnita,Unita.Sigla,Unita.idCondominio from Gruppi inner join "
                    "Gruppi as Gruppi2 on Gruppi2.idCondominio=Gruppi.idCondominio and (Gruppi2.Path=Gruppi.Path or "
                    "Gruppi2.Path like Gruppi.Path || '.%') inner join GruppiUnita on "
                    "Gruppi2.idGruppo=GruppiUnita.idGruppo inner join Letture on GruppiUnita.idUnita=Letture.idUnita "
                    "left join Unita on GruppiUnita.idUnita=Unita.idUnita where Gruppi.idGruppo=" +
                    std::to_string(gruppo) + " and Letture.idEsercizio=" + std::to_string(g.idEsercizio) +
                    " and Letture.idTabella=" + std::to_string(tabella) + " and Letture.Tipo=" +
                    std::to_string(tipo) + " and Letture.Lettura<>0 order by GruppiUnita.idUnita");
    for (; !r.Eof(); r.Next()) {
        const int id = r.GetInt("idUnita");
        if (std::find(elencate.begin(), elencate.end(), id) != elencate.end())
            continue;
        const clsString nome = clsString("l'Unit\xE0 Immobiliare ") +
                               (r.IsNull("idCondominio") ? clsString("n. ") + id
                                                         : clsString("\"") + r.GetString("Sigla").Trim() + "\"");
        const char* perche = r.IsNull("idCondominio")                     ? "non \xE8 pi\xF9 in archivio"
                             : r.GetInt("idCondominio") != g.idCondominio ? "\xE8 di un altro Condominio"
                                                                          : "non \xE8 tra le Unit\xE0 del Gruppo";
        unita.push_back(nome + " ha Millesimi o Letture nella Tabella per il Gruppo ma " + perche);
    }
    return unita;
}

// A share of a unit that the balances can give nobody: of an entry of the account charged to the unit or to its
// group, the days its ownership periods give no holder of a share of the chapter (a gap, a period without owner,
// days of the account outside them), a unit with no meter readings in a table divided by them or with the meter
// of a period it does not have or that has no holder, a unit whose thousandths or readings make up the group's
// sum but that the group does not list among the units of the condominium. The entry, the unit and the cause are
// named.
std::vector<clsString> QuoteNonRipartite(const clsGestione& g, int tipo)
{
    const std::string C = std::to_string(g.idCondominio);
    const std::string E = std::to_string(g.idEsercizio);
    const std::string t = std::to_string(tipo);
    const double inizio = std::floor(g.InizioGes != 0 ? g.InizioGes : g.Inizio);
    const double fine = std::floor(g.FineGes != 0 ? g.FineGes : g.Fine);
    std::map<int, std::vector<Periodo>> periodi;
    {
        recalc::Righe r("select Subentri.idSubentro,Subentri.idUnita,Subentri.UniDal,Subentri.UniAl,"
                        "Subentri.idProprietario,"
                        "Subentri.idAffittuario,Subentri.idUsufruttuario from Subentri inner join Unita on "
                        "Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" + C);
        for (; !r.Eof(); r.Next()) {
            // A period without its start or end meets no day.
            const bool date = !r.IsNull("UniDal") && !r.IsNull("UniAl");
            periodi[r.GetInt("idUnita")].push_back(
                {r.GetInt("idSubentro"), date ? std::floor(r.GetDate("UniDal", 0)) : 1,
                 date ? std::floor(r.GetDate("UniAl", 0)) : 0, r.GetInt("idProprietario") != 0,
                 r.GetInt("idAffittuario") != 0, r.GetInt("idUsufruttuario") != 0});
        }
        for (auto& [u, elenco] : periodi)
            std::sort(elenco.begin(), elenco.end(), [](const Periodo& a, const Periodo& b) { return a.Dal < b.Dal; });
    }
    std::map<int, clsString> sigle;
    {
        recalc::Righe r("select idUnita,Sigla from Unita where idCondominio=" + C);
        for (; !r.Eof(); r.Next())
            sigle[r.GetInt("idUnita")] = r.GetString("Sigla").Trim();
    }
    const auto unita = [&sigle](int id) {
        const auto s = sigle.find(id);
        return s != sigle.end() && !s->second.IsEmpty() ? clsString("l'Unit\xE0 Immobiliare \"") + s->second + "\""
                                                        : clsString("l'Unit\xE0 Immobiliare n. ") + id;
    };
    // Each unit's reading of each table, and the units of each group of the condominium.
    std::map<std::pair<int, int>, double> letture;
    {
        recalc::Righe r("select idTabella,idUnita,Lettura from Letture where idEsercizio=" + E + " and Tipo=" + t);
        for (; !r.Eof(); r.Next())
            letture[{r.GetInt("idTabella"), r.GetInt("idUnita")}] += r.GetFloat("Lettura");
    }
    std::map<int, std::vector<int>> gruppi;
    {
        recalc::Righe r("select idGruppoExp,idUnita from GruppiUnitaExp where idCondominio=" + C +
                        " order by idGruppoExp,idUnita");
        for (; !r.Eof(); r.Next())
            gruppi[r.GetInt("idGruppoExp")].push_back(r.GetInt("idUnita"));
    }
    std::map<std::pair<int, int>, double> somme;
    {
        recalc::Righe r("select idTabella,idGruppo,X from LettureSomma where idEsercizio=" + E + " and Tipo=" + t);
        for (; !r.Eof(); r.Next())
            somme[{r.GetInt("idTabella"), r.GetInt("idGruppo")}] += r.GetFloat("X");
    }
    // The meters of each unit by its periods, and their sums, read at the first table divided by them.
    struct Contatori {
        double Somma = 0;
        // The periods with a meter.
        std::vector<int> Periodi;
    };
    std::optional<std::map<std::pair<int, int>, Contatori>> contatori;
    const auto contatoriDi = [&](int tabella, int u) -> const Contatori& {
        if (!contatori) {
            contatori.emplace();
            recalc::Righe somme("select idTabella,idUnita,SommaContatore from SommaContatori where idEsercizio=" + E +
                                " and Tipo=" + t);
            for (; !somme.Eof(); somme.Next())
                (*contatori)[{somme.GetInt("idTabella"), somme.GetInt("idUnita")}].Somma +=
                    somme.GetFloat("SommaContatore");
            recalc::Righe r("select idTabella,idUnita,idSubentro from Contatori where idEsercizio=" + E +
                            " and Tipo=" + t + " and Contatore<>0");
            for (; !r.Eof(); r.Next())
                (*contatori)[{r.GetInt("idTabella"), r.GetInt("idUnita")}].Periodi.push_back(r.GetInt("idSubentro"));
        }
        return (*contatori)[{tabella, u}];
    };
    const auto data = [](double giorno) { return clsString(condavero::TestoData(db::TDateTime{giorno}).c_str()); };
    std::vector<clsString> righe;
    recalc::Righe r(std::string(kColonneMovimento) +
                    ",Movimenti.idUnita,Capitoli.idTabella,Capitoli.idGruppo,Movimenti.MovDataDal,Movimenti.MovDataAl,"
                    "Tabelle.RipartoSubentri,Capitoli.ValPro,Capitoli.ValAff,Capitoli.ValUsu" + Ripartiti(g, tipo) +
                    " and Capitoli.idTabella is not null and Movimenti.idPersona is null and (Movimenti.idUnita is not "
                    "null or Capitoli.idGruppo is not null) order by Movimenti.Numero,Movimenti.Derivato");
    for (; !r.Eof(); r.Next()) {
        const int tabella = r.GetInt("idTabella");
        const int diretta = r.GetInt("idUnita");
        std::vector<int> quote;
        if (diretta != 0) {
            // A unit without periods is named by the causes above.
            if (periodi.count(diretta) != 0)
                quote.push_back(diretta);
        } else {
            const int gruppo = r.GetInt("idGruppo");
            double elencate = 0;
            for (const int u : gruppi[gruppo])
                if (letture[{tabella, u}] != 0) {
                    quote.push_back(u);
                    elencate += letture[{tabella, u}];
                }
            // The group's sum holds the readings of units it does not list: their part goes to nobody.
            if (const auto somma = somme.find({tabella, gruppo});
                somma != somme.end() && std::llround(somma->second * 10000) != std::llround(elencate * 10000))
                for (const clsString& fuori : FuoriDalGruppo(g, tipo, tabella, gruppo, gruppi[gruppo]))
                    righe.push_back(Movimento(r, tipo) + " non \xE8 ripartito per intero: " + fuori + ".");
        }
        // The days the entry's share is spread over: a group's entry its own, clamped to the account.
        double dal = inizio;
        double al = fine;
        if (diretta == 0) {
            const double d = std::floor(r.GetDate("MovDataDal", 0));
            const double a = std::floor(r.GetDate("MovDataAl", 0));
            dal = d == 0 || d < inizio || d > fine ? inizio : d;
            al = a == 0 || a < dal || a > fine ? fine : a;
        }
        const bool perLetture = r.GetInt("RipartoSubentri") == 1;
        // Who the chapter's shares end with: the tenant's the usufructuary's, then the owner's, where the period has
        // none; shares all nought go to the owner.
        const bool pro = r.GetFloat("ValPro") != 0 ||
                         (r.GetFloat("ValAff") == 0 && r.GetFloat("ValUsu") == 0);
        const bool aff = r.GetFloat("ValAff") != 0;
        const bool usu = r.GetFloat("ValUsu") != 0;
        const auto serve = [&](const Periodo& p) {
            return (!pro || p.Proprietario) && (!aff || p.Affittuario || p.Usufruttuario || p.Proprietario) &&
                   (!usu || p.Usufruttuario || p.Proprietario);
        };
        for (const int u : quote) {
            clsString causa;
            if (perLetture) {
                const Contatori& c = contatoriDi(tabella, u);
                if (c.Somma == 0)
                    causa = unita(u) + " non ha Letture dei Contatori nella Tabella";
                // A meter of a period the unit no longer has, or of one without a holder, takes its part of the sum.
                const std::vector<Periodo>& elenco = periodi[u];
                for (std::size_t i = 0; i < c.Periodi.size() && causa.IsEmpty(); ++i) {
                    const int subentro = c.Periodi[i];
                    const auto p = std::find_if(elenco.begin(), elenco.end(),
                                                [subentro](const Periodo& x) { return x.id == subentro; });
                    if (p == elenco.end())
                        causa = unita(u) + " ha Letture dei Contatori di un Subentro che non \xE8 suo";
                    else if (!serve(*p))
                        causa = unita(u) + " ha Letture dei Contatori del Subentro dal " + data(p->Dal) + " al " +
                                data(p->Al) + ", che non indica a chi addebitarlo";
                }
            } else {
                clsString giorni;
                double giorno = dal;
                const auto scopre = [&](double primo, double ultimo) {
                    giorni += clsString(giorni.IsEmpty() ? "" : ", ") + "dal " + data(primo) + " al " + data(ultimo);
                };
                // The periods by their start: the days from `giorno` on are not yet covered.
                for (const Periodo& p : periodi[u]) {
                    if (p.Dal > al || giorno > al)
                        break;
                    if (!serve(p) || p.Al < p.Dal)
                        continue;
                    if (p.Dal > giorno)
                        scopre(giorno, p.Dal - 1);
                    giorno = std::max(giorno, p.Al + 1);
                }
                if (giorno <= al)
                    scopre(giorno, al);
                if (!giorni.IsEmpty())
                    causa = unita(u) + " non ha Subentri che indichino a chi addebitarlo " + giorni;
            }
            if (!causa.IsEmpty())
                righe.push_back(Movimento(r, tipo) + " non \xE8 ripartito per intero: " + causa + ".");
        }
    }
    return righe;
}

// The masters of co-persons whose weights add up to nought: their share, split among them, reaches nobody.
std::vector<clsString> CoobbligatiSenzaQuote(const clsGestione& g, int tipo)
{
    const std::string G = std::to_string(g.idGestione);
    const std::string t = std::to_string(tipo);
    recalc::Righe r("select Nominativo from Persone where idPersona in(select idPersonaMaster from CoPersone where "
                    "idCondominio=" + std::to_string(g.idCondominio) + " group by idPersonaMaster having "
                    "sum(coalesce(Valore,0))=0) and (idPersona in(select idPersona from Totali where idGestione=" + G +
                    " and Tipo=" + t + ") or exists(select 1 from Subentri inner join Totali on "
                    "Totali.idUnita=Subentri.idUnita and Totali.idGestione=" + G + " and Totali.Tipo=" + t +
                    " and Totali.idPersona is null where Persone.idPersona in(Subentri.idProprietario,"
                    "Subentri.idAffittuario,Subentri.idUsufruttuario))) order by Nominativo");
    std::vector<clsString> righe;
    for (; !r.Eof(); r.Next())
        righe.push_back(clsString("La parte di \"") + r.GetString("Nominativo").Trim() + "\" nel " +
                        (tipo == 0 ? "Preventivo" : "Consuntivo") +
                        " non \xE8 ripartita: le quote dei suoi Coobbligati sommano a zero.");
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
        std::vector<clsString> cause = CauseNonRipartiti(g, tipo);
        for (std::vector<clsString> altre : {QuoteNonRipartite(g, tipo), CoobbligatiSenzaQuote(g, tipo)})
            for (clsString& quota : altre)
                cause.push_back(std::move(quota));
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
