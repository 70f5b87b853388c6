// The verification and repair of the archives of a management account (or of the whole archive), the deletion of
// orphaned rows and the closing clean-up.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/routines/CodiciMovCU.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/routines/Passo.h"

#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// 1 January 1992 and 1 January 2100, the bounds of an ownership period.
constexpr double kPrimoGiorno = 33604;
constexpr double kUltimoGiorno = 73051;

void Avanza()
{
    condavero::AvanzaProgresso();
}

void Progresso(const char* testo)
{
    ScriviLogRicalcolo(clsString(testo));
}

// The null and zero columns of the table (within the filter) set by the rules: "N0" a zero id to null, "0N" a null
// number to 0, "F0" a null flag to false. One statement for the ids and one for the numbers and flags, each touching
// only the rows that change, each once: a statement that sets a column rewrites, in every row it touches, the entries
// of the indexes that hold the column, and ids are indexed far more than numbers and flags.
void NormalizzaCampiNull(const std::string& tabella, const std::string& filtro,
                         const std::vector<std::pair<std::string, std::string>>& regole)
{
    // The first pass takes the ids, the second the numbers and flags. A rule that does not belong
    // to the current pass is skipped, and a code that is none of the three is skipped in both.
    for (const bool id : {true, false}) {
        std::string valori;
        std::string righe;
        for (const auto& [colonna, codice] : regole) {
            std::string valore;
            std::string condizione;
            // The case expression is needed because a row can be picked for another column's sake:
            // with idConto=0 and idVoce=5, the first becomes null and the second must keep its 5.
            if (codice == "N0" && id) {
                valore = "case when " + colonna + "=0 then null else " + colonna + " end";
                condizione = colonna + "=0";
            } else if (codice == "0N" && !id) {
                // The coalesce does the same job here: a column that already has a value is
                // written back unchanged when another column of the row is null.
                valore = "coalesce(" + colonna + ",0.0)";
                condizione = colonna + " is null";
            } else if (codice == "F0" && !id) {
                valore = "coalesce(" + colonna + "," + sqlEngine->SqlFalse() + ")";
                condizione = colonna + " is null";
            } else {
                continue;
            }
            valori += valori.empty() ? "" : ",";
            valori += colonna + "=" + valore;
            righe += righe.empty() ? "" : " or ";
            righe += condizione;
        }
        // A pass without rules sends no statement. The conditions are joined by "or", so they need
        // the brackets to stay within the filter.
        if (!valori.empty())
            recalc::Esegui("update " + tabella + " set " + valori + " where " +
                           (filtro.empty() ? "" : filtro + " and ") + "(" + righe + ")");
    }
}

// Pairs each column with the same code, for tables where many columns follow one rule.
std::vector<std::pair<std::string, std::string>> Regole(std::initializer_list<const char*> colonne,
                                                         const char* codice)
{
    std::vector<std::pair<std::string, std::string>> regole;
    for (const char* c : colonne)
        regole.emplace_back(c, codice);
    return regole;
}

}  // namespace

// Runs a check whose query returns the offending rows. Each row is logged as one line made of the
// listed columns; the result is 1 when there are none and 0 otherwise. The column names are
// separated by commas without spaces, as they are used exactly as cut.
int VerificaDaQuery(clsGestione& g, const std::string& sql, const std::string& colonne, const std::string& titolo)
{
    ScriviLogRicalcolo(clsString(("Verifica archivi (" + titolo.substr(0, 15) + "...)").c_str()));
    Avanza();
    std::vector<std::string> campi;
    // Cuts the list at the commas. For the last name virgola is npos and the length is far too
    // large, which substr trims to the end of the text.
    for (std::size_t inizio = 0;;) {
        const std::size_t virgola = colonne.find(',', inizio);
        campi.push_back(colonne.substr(inizio, virgola - inizio));
        if (virgola == std::string::npos)
            break;
        inizio = virgola + 1;
    }
    // A query that cannot be read raises: an unread check is not a passed one.
    recalc::Righe r(sql);
    bool trovato = false;
    for (; !r.Eof(); r.Next()) {
        // The title is logged once, ahead of the first row, so a check that finds nothing leaves
        // no trace in the log.
        if (!trovato)
            g.LogRicalcolo(recalc::kLivelloErrore, clsString(titolo.c_str()));
        trovato = true;
        clsString riga;
        for (const std::string& campo : campi) {
            clsString valore = r.GetString(campo);
            // Two columns are made readable: TipoMovimento 0 becomes Preventivo and any other
            // value Consuntivo, while Numero gets a prefix. Queries use these names as aliases to
            // get this treatment. A line can read "Preventivo - N.12 - Pulizie".
            if (clsString(campo.c_str()).CompareText("TipoMovimento", false) == 0)
                valore = clsString(valore.ToStdString() == "0" ? "Preventivo" : "Consuntivo");
            else if (clsString(campo.c_str()).CompareText("Numero", false) == 0)
                valore = clsString("N.") + valore;
            // The separator depends on the line having text, so empty leading values do not leave
            // a dash at the start.
            if (!riga.IsEmpty())
                riga += clsString(" - ");
            riga += valore;
        }
        g.LogRicalcolo(recalc::kLivelloErrore, riga);
    }
    Avanza();
    return trovato ? 0 : 1;
}

// Repairs first, then checks, so that the checks read ids and flags already normalised. With tutto
// true most statements lose their limit to the current condominium, year or account, though some
// keep it in both modes. The result is 1 only if the step completed and no check found anything.
int VerificaArchiviGestione(clsGestione& g, bool tutto)
{
    // Kept apart from the result of the step: the step reports whether the work ran, esito whether
    // the data passed the checks.
    int esito = 1;
    const int passo = recalc::EseguiPasso(g, "Errore nella verifica archivi", [&] {
        const std::string C = std::to_string(g.idCondominio);
        const std::string E = std::to_string(g.idEsercizio);
        const std::string G = std::to_string(g.idGestione);
        const std::string T = sqlEngine->SqlTrue();
        const std::string F = sqlEngine->SqlFalse();
        // Scopes left out in whole-archive mode.
        const auto modo = [tutto](const std::string& testo) { return tutto ? std::string(" ") : testo; };
        // Each scope ends with "and", so it can be put before a condition; in whole-archive mode
        // just a blank remains and the condition stands alone.
        const std::string condominio = modo(" idCondominio=" + C + " and ");
        const std::string anno = modo(" idEsercizio=" + E + " and ");
        Avanza();

        Progresso("1/9: Verifica derivati");
        recalc::Esegui("delete from ImportiDerivati where idCapitolo is null");

        Progresso("2/9: Verifica campi null");
        // Parametri is limited to this condominium in both modes, so this scope does not go
        // through modo.
        const std::string sempre = " idCondominio=" + C + " and ";
        recalc::Esegui("update Parametri set idCondominio=null where" + sempre + "idCondominio=0");
        recalc::Esegui("update Parametri set idEsercizio=null where" + sempre + "idEsercizio=0");
        recalc::Esegui("update Parametri set idGestione=null where" + sempre + "idGestione=0");
        Avanza();
        recalc::Esegui("update Gruppi set idBase=null where" + condominio + "idBase=0");
        recalc::Esegui("update Persone set bEscludiSituazione=" + F + " where" + condominio +
                       "bEscludiSituazione is null");
        recalc::Esegui("update MovCC set IgnoraMovCC=" + F + " where" + condominio + "IgnoraMovCC is null");
        Avanza();
        recalc::Esegui("update Tabelle set RipartoSubentri=0.0 where" + anno + "RipartoSubentri is null");
        recalc::Esegui("update Esercizi set TipoArrRate=0.0 where" + anno + "TipoArrRate is null");
        // Differs from modo in giving a truly empty text: NormalizzaCampiNull tests for an empty
        // filter, and a blank would leave a stray "and" in the statement.
        const auto filtro = [tutto](const std::string& testo) { return tutto ? std::string() : testo; };
        NormalizzaCampiNull("Capitoli", filtro("idEsercizio=" + E),
                            Regole({"idTabella", "idEsercizio", "idGruppo", "idFornitore", "idFromCap", "idVoce",
                                    "idVoceCE", "idSottocontoDi", "idConto"},
                                   "N0"));
        NormalizzaCampiNull("Voci", filtro("idEsercizio=" + E),
                            {{"idConto", "N0"}, {"Iniziale", "0N"}, {"Finale", "0N"}});
        NormalizzaCampiNull("Gestioni", filtro("idGestione=" + G), {{"Stato", "N0"}, {"bNoRendiconto", "F0"}});
        Avanza();
        // The three groups of rules go into one list, so Movimenti is updated by at most two
        // statements instead of one for each column.
        auto movimenti = Regole({"idMovimentoBase", "idCapitolo", "idUnita", "idPersona", "idTipoDoc", "idFornitore",
                                 "idFromGes", "idRata"},
                                "N0");
        for (const auto& r : Regole({"Importo", "Pagato", "PagatoRit", "Derivato", "Ritenuta"}, "0N"))
            movimenti.push_back(r);
        for (const auto& r : Regole({"bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC"}, "F0"))
            movimenti.push_back(r);
        NormalizzaCampiNull("Movimenti", filtro("idEsercizio=" + E), movimenti);
        Avanza();
        recalc::Esegui("update LettureSomma set idGruppoBase=null where" + anno + "idGruppoBase=0");
        // Has no scope in either mode: every period without a value gets 1.
        recalc::Esegui("update Periodi4 set Valore=1.0 where Valore is null");
        NormalizzaCodiciMovCU();
        Avanza();

        Progresso("3/9 Verifica campi null Gestione");
        // A link to the following year is cleared when it points to the year itself or to one that
        // no longer exists. The links between management accounts get the same treatment below.
        recalc::Esegui("update Esercizi set idToEse=NULL where idToEse=idEsercizio or (idToEse not in(select "
                       "idEsercizio from Esercizi))");
        recalc::Esegui("update Gestioni set idToGes=NULL where idToGes=idGestione or (idToGes not in(select "
                       "idGestione from Gestioni))");
        Avanza();
        recalc::Esegui("update Causali set bRitenuta=" + F + " where bRitenuta is null");
        Avanza();
        // Movements on chapters of kinds V, P and B must not carry a unit. Their ids are read for
        // the current year only, in whole-archive mode too.
        std::string capitoli;
        {
            recalc::Righe r("select idCapitolo from Capitoli where Tipo in('V','P','B') and idEsercizio=" + E);
            for (; !r.Eof(); r.Next()) {
                if (!capitoli.empty())
                    capitoli += ',';
                capitoli += std::to_string(r.GetInt("idCapitolo"));
            }
        }
        // An empty list would produce "in()", which is not valid SQL in common databases, so the
        // update is skipped.
        if (!capitoli.empty())
            recalc::Esegui("update Movimenti set idUnita=null where idEsercizio=" + E + " and idCapitolo in(" +
                           capitoli + ") and idUnita is not null");
        // An end that is not after the start is cleared, including one that falls on the same day.
        recalc::Esegui("update Movimenti set MovDataAl=NULL where " +
                       (tutto ? std::string() : "idEsercizio=" + E + " and ") + "MovDataAl<=MovDataDal");

        Progresso("4/9: Verifica campi null Tipi Documento");
        Progresso("Verifica integrit\xE0 Gruppi");
        // Rows whose key is null belong to nothing either.
        recalc::Esegui("delete from GruppiUnita where idGruppo is null or idGruppo not in (select idGruppo from "
                       "Gruppi)");
        // The null test is needed beside "not in": in SQL a null compared with a list gives
        // unknown, not true, and the row would stay.
        recalc::Esegui("delete from GruppiUnita where idUnita is null or idUnita not in (select idUnita from Unita)");
        Progresso("Verifica registrazioni c/c");
        // Only registrations lacking both the account and the amount are removed; a row with
        // either of them is kept.
        recalc::Esegui("delete from MovCC where idConto is NULL and Importo is NULL");
        Avanza();

        Progresso("5/9: Verifica integrit\xE0 Unit\xE0/Subentri");
        AggiornaSubentri(g.idCondominio, 0, 0);
        const std::string dal = DbDate(db::TDateTime{kPrimoGiorno}, false);
        const std::string al = DbDate(db::TDateTime{kUltimoGiorno}, false);
        // Missing starts, and those before the lower bound, are brought to 1 January 1992; the
        // next statement brings missing or later ends to 1 January 2100. Afterwards each period
        // has two real dates that can be compared without testing for null. Both statements cover
        // the whole table.
        recalc::Esegui("update Subentri set UniDal=" + dal + " where UniDal is null or UniDal<" + dal);
        recalc::Esegui("update Subentri set UniAl=" + al + " where UniAl is null or UniAl>" + al);
        // The &= keeps a 0 once a check has failed. The call is evaluated each time, so later
        // checks still run and the log lists every problem, not just the first.
        const auto controlla = [&](const std::string& sql, const char* colonne, const char* titolo) {
            esito &= VerificaDaQuery(g, sql, colonne, titolo);
        };
        // The left join keeps units without a match, and the null test picks exactly those. The
        // check on groups below works the same way.
        controlla("select Sigla from Unita left join Subentri on Unita.idUnita=Subentri.idUnita where " +
                      modo("idCondominio=" + C + " and ") + "(idSubentro is null)",
                  "Sigla", "Mancano i subentri per queste Unit\xE0 Immobiliari:");
        controlla("select Sigla from Unita left join GruppiUnita on Unita.idUnita=GruppiUnita.idUnita where " +
                      modo("idCondominio=" + C + " and ") + "(idGruppo is null)",
                  "Sigla", "Le seguenti Unit\xE0 Immobiliari non appartengono ad alcun Gruppo:");
        // A group without a base has a null idBase, which must not hide every group from the check.
        controlla("select Nome from Gruppi where idCondominio=" + C +
                      " and idGruppo not in (select idGruppo from GruppiUnita where idGruppo is not null) and idGruppo "
                      "not in (select idBase from Gruppi where idBase is not null" +
                      (tutto ? std::string() : " and idCondominio=" + C) + ")",
                  "Nome", "I seguenti Gruppi non hanno Unit\xE0 Immobiliari:");
        Avanza();

        Progresso("6/9: Verifica integrit\xE0 Movimenti/Tabelle/Capitoli");
        // Chapters of kinds D, M and C may do without a table; all the others need one to be
        // shared out by.
        controlla("select distinct Nome from Capitoli where " + modo("idEsercizio=" + E + " and ") +
                      "Tipo not in('D','M','C') and idTabella is NULL",
                  "Nome", "I seguenti Capitoli devono essere associati ad una Tabella:");
        controlla("select distinct Movimenti.Numero,Movimenti.Tipo as TipoMovimento from Movimenti where " +
                      modo("idGestione=" + G + " and ") + "idCapitolo is NULL",
                  "TipoMovimento,Numero", "I seguenti Movimenti devono essere associati ad un Capitolo:");
        // A group belonging to another condominium counts as missing. A null bNoPersona is read as
        // false, so such chapters are checked too.
        controlla("select distinct Nome from Capitoli where " + modo("idEsercizio=" + E + " and ") +
                      "(idGruppo is null or idGruppo not in (select idGruppo from Gruppi where idCondominio=" + C +
                      ")) and Competenza in('P','A','U','E') and coalesce(bNoPersona," + F + ")<>" + T,
                  "Nome", "I seguenti Capitoli devono essere associati ad un Gruppo:");
        // Finds chapters that are listed as derived from themselves, which would mean dividing an
        // amount into its own source.
        controlla("select distinct Capitoli.Nome from CapitoliDerivati  left join Capitoli on "
                  "CapitoliDerivati.idCapitolo=Capitoli.idCapitolo where "
                  "CapitoliDerivati.idCapitolo=CapitoliDerivati.idDerivato" +
                      modo(" and Capitoli.idEsercizio=" + E),
                  "Nome", "Capitolo diviso su se stesso:");
        // Competence O charges a single person, so the movement must name the unit, and the person
        // as well unless the chapter is flagged bNoPersona. Chapters of kinds V, P and B are
        // exempt.
        controlla("select Movimenti.Numero,Movimenti.idGestione,Movimenti.idPersona,Movimenti.idUnita,Movimenti.Tipo "
                  "as TipoMovimento,Capitoli.Tipo,Capitoli.Competenza,Capitoli.idGruppo,Capitoli.Nome from Movimenti "
                  "inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo and Capitoli.Competenza='O' and "
                  "Capitoli.Tipo not in('V','P','B') where Capitoli.idCapitolo is not null and " +
                      modo("idGestione=" + G + " and ") +
                      "Capitoli.Competenza='O' and Capitoli.Tipo not in('V','P','B') and (idUnita is null or "
                      "(idPersona is null and coalesce(Capitoli.bNoPersona," + F + ")=" + F + "))",
                  "TipoMovimento,Numero,Nome",
                  "I seguenti Movimenti devono essere associati ad una Persona e ad un'Unit\xE0 Immobiliare perch\xE9 "
                  "il relativo Capitolo ha competenza Personale:");
        Avanza();
        // The reverse of the check before: with a shared competence the amount is divided by
        // group, so a person is out of place. A unit is out of place too, except on chapters
        // flagged bNoPersona, where it is accepted.
        controlla("select distinct Movimenti.Numero,Movimenti.Tipo as TipoMovimento,Capitoli.Nome from Movimenti "
                  "inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where " +
                      modo("Movimenti.idGestione=" + G + " and ") +
                      "Capitoli.Competenza in ('A','P','U','E') and ((idPersona is not null) or (idUnita is not null "
                      "and coalesce(Capitoli.bNoPersona," + F + ")=" + F + ")) and idGruppo is not null",
                  "TipoMovimento,Numero,Nome",
                  "I seguenti Movimenti sono erroneamente associati ad una Persona e/o ad un'Unit\xE0 Immobiliare "
                  "perch\xE9 il relativo Capitolo non ha competenza personale:");
        Avanza();
        // Opening balances of kind S should have no bank registration. The final null test turns
        // the left join on MovCC into a search for those that do, and distinct lists a movement
        // once per number and chapter even if it has several registrations.
        controlla("select distinct Movimenti.Numero,Capitoli.Nome from Movimenti left join Capitoli on "
                  "Movimenti.idCapitolo=Capitoli.idCapitolo left join MovCC on Movimenti.idMovimento=MovCC.idMovimento "
                  "where " + modo("Movimenti.idGestione=" + G + " and ") +
                      " Capitoli.Tipo='S' and MovCC.idMovCC is not null",
                  "Numero,Nome",
                  "Non si devono effettuare registrazioni sul c/c legate ai Saldi Esercizio Precedente (usa "
                  "eventualmente il versamento o l'acconto rate), per i seguenti Movimenti:");
        // Stays on the current year in both modes. A reason that is set but no longer exists is
        // treated like a missing one.
        controlla("select distinct Data,Importo from MovCC where idEsercizio=" + E +
                      " and (idCausale is null or idCausale not in(select idCausale from Causali))",
                  "Data,Importo", "Ci sono registrazioni di c/c senza causale:");

        Progresso("7/9: Verifica Tabelle");
        // The sum is taken separately for each kind of reading, and only where the matching
        // recalculation setting is 0. The having clause keeps sums of exactly zero. A table with
        // no readings at all has a null Letture.Tipo after the join and drops out in the where, so
        // it is not reported here.
        controlla("select Tabelle.Nome,Tabelle.idTabella,sum(Lettura) as Somma,Letture.Tipo from Tabelle left join "
                  "Letture on Tabelle.idTabella=Letture.idTabella where Tabelle.Tipo in ('M','L') and "
                  "((Letture.Tipo=1 and Tabelle.RicalcoloLettura=0) or (Letture.Tipo=0 and "
                  "Tabelle.RicalcoloLetturaPrev=0))" +
                      modo(" and Tabelle.idEsercizio=" + E) +
                      " group by Tabelle.Nome,Tabelle.idTabella,Letture.Tipo having sum(Lettura)=0",
                  "Nome", "Le seguenti Tabelle hanno il totale Millesimi o Letture a zero:");

        Progresso("8/9: Verifica Persone/Unit\xE0 su Movimenti...");
        Progresso("9/9: verifica registrazioni c/c e ritenute");
        CorreggiEsercizioCollegati();
        Avanza();
        // Limited to the current year, whatever the mode.
        AggiornaPercorsiCapitoli(g.idEsercizio);
        Progresso("ok...");
        Avanza();
        // The repairs stay whatever the checks found.
        return 1;
    });
    // A step that did not return 1 gives 0 regardless of the checks; otherwise the checks decide.
    return passo == 1 ? esito : 0;
}

// Deletes from the top down, because each statement creates the orphans that the next ones look
// for. When a condominium is gone its years go first, then the chapters, tables and accounts of
// those years, and finally the movements of those accounts. In another order, rows orphaned by a
// later statement would remain until the next run.
int EliminaSchedeCancellate()
{
    try {
        Avanza();
        recalc::Esegui("delete from Esercizi where idCondominio not in(select idCondominio from Condomini)");
        recalc::Esegui("delete from Capitoli where idEsercizio not in(select idEsercizio from Esercizi)");
        recalc::Esegui("delete from Tabelle where idEsercizio not in(select idEsercizio from Esercizi)");
        recalc::Esegui("delete from Gestioni where idEsercizio not in(select idEsercizio from Esercizi)");
        Avanza();
        // Movements go through CancellaMovimenti instead of a plain delete, and come last because
        // the condition looks at the accounts still present.
        if (!CancellaMovimenti("idGestione not in(select idGestione from Gestioni)"))
            return 0;
        return 1;
    } catch (const std::exception&) {
        // An exception ends the chain at the statement that failed and is reported only as 0;
        // nothing is logged here.
        return 0;
    }
}

// Removes balances and instalment totals that belong to no management account. A recalculation
// that deletes by idGestione, as the reminders do, never matches such rows, so they would
// otherwise pile up.
int PuliziaArchivi(clsGestione& g)
{
    Progresso("Pulizia archivi");
    return recalc::EseguiPasso(g, "Errore nella chiusura archivi", [] {
        recalc::Esegui("delete from SaldiTabelle where idGestione is null");
        recalc::Esegui("delete from RateTotali where idGestione is null");
        return 1;
    });
}
