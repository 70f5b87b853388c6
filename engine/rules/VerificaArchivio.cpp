/*
 * Repairs a whole archive through SQL in a fixed run of steps, largely driven by a table of
 * child-to-parent checks. VerificaArchivio leaves a running row in Log, fills in missing years,
 * then hands each step's works from LavoriPasso to EseguiPasso, which runs them in one
 * transaction. A work reports failure by throwing, and EseguiPasso turns that into a line of
 * Gestione's log and a false result. Parents are cleaned before the children that point to them,
 * so the order of checks and steps matters. AnnotaVerificaInterrotta looks for a Log row that a
 * check never got to remove.
 */
#include "engine/rules/VerificaArchivio.h"
#include "engine/VornBase/FilePrivato.h"

#include "engine/state/Gestione.h"
#include "engine/state/Principale.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/rtf/Rtf.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// Bounds the loop in VerificaArchivio and is the total shown in its progress text, as in 4/13. A
// case added to LavoriPasso above this number would not run.
constexpr int kPassi = 13;
// Upper limit of keys in one in(...) list, so a statement's length does not grow with the number
// of orphans.
constexpr std::size_t kChiaviPerIstruzione = 50;

using Tipo = GenereControllo;
using Controllo = ControlloArchivio;

// LavoriPasso picks entries by position, counted from 1, so an entry put in the middle shifts the
// ranges after it. An Esercizi row whose condominium is gone goes with check 2, its Gestioni row
// with check 6 and that one's Movimenti rows with check 15: each finds the orphans the one before
// it made. The fifth field is filled where the parent's column has another name, as idProprietario
// is looked up in idPersona.
const std::vector<Controllo> kControlli = {
    {"Assemblee", "idAssemblea", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"Esercizi", "idEsercizio", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"FornitoriCondominio", "idFornitoriCondominio", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"FornitoriCondominio", "idFornitoriCondominio", "idFornitore", "Fornitori", nullptr, Tipo::D},
    {"Gestioni", "idGestione", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"Gestioni", "idGestione", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"Gruppi", "idGruppo", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"ContatoriGestione", "idContatoreGestione", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"ContatoriGestione", "idContatoreGestione", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"Capitoli", "idCapitolo", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"Letture", "idLettura", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"LettureSomma", "idLettureSomma", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"Tabelle", "idTabella", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"CapitoliDerivati", "idCapitoloDerivato", "idCapitolo", "Capitoli", nullptr, Tipo::D},
    {"Movimenti", "idMovimento", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"Rate", "idRata", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"RateTotali", "idTotaleRata", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"ContatoriGestione", "idContatoreGestione", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"Importi", "idImporto", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"Interessi", "idInteresse", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"SaldiTabelle", "idSaldiTabelle", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"SubentriSaldi", "idSubentroSaldo", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"GruppiUnita", "idGruppoUnita", "idGruppo", "Gruppi", nullptr, Tipo::D},
    {"Unita", "idUnita", "idCondominio", "Condomini", nullptr, Tipo::D},
    {"GruppiUnita", "idGruppoUnita", "idUnita", "Unita", nullptr, Tipo::D},
    {"Subentri", "idSubentro", "idUnita", "Unita", nullptr, Tipo::D},
    {"Letture", "idLettura", "idUnita", "Unita", nullptr, Tipo::D},
    {"Importi", "idImporto", "idUnita", "Unita", nullptr, Tipo::D},
    {"Interessi", "idInteresse", "idUnita", "Unita", nullptr, Tipo::D},
    {"SaldiTabelle", "idSaldiTabelle", "idUnita", "Unita", nullptr, Tipo::D},
    {"SubentriSaldi", "idSubentroSaldo", "idUnita", "Unita", nullptr, Tipo::D},
    {"CapitoliDerivati", "idCapitoloDerivato", "idCapitolo", "Capitoli", nullptr, Tipo::D},
    {"CelleModulo", "idCellaModulo", "idModulo", "Moduli", nullptr, Tipo::D},
    {"DelibereAssemblea", "idDeliberaAssemblea", "idAssemblea", "Assemblee", nullptr, Tipo::D},
    {"FornitoriCondominio", "idFornitoriCondominio", "idFornitore", "Fornitori", nullptr, Tipo::D},
    {"Periodi4", "idPeriodo4", "idGestione", "Gestioni", nullptr, Tipo::D},
    {"Periodi4", "idPeriodo4", "idTabella", "Tabelle", nullptr, Tipo::D},
    {"Periodi4", "idPeriodo4", "idGruppo", "Gruppi", nullptr, Tipo::D},
    {"Letture", "idLettura", "idTabella", "Tabelle", nullptr, Tipo::D},
    {"Voci", "idVoce", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"InfoLetture", "idInfoLettura", "idTabella", "Tabelle", nullptr, Tipo::D},
    {"InfoLetture", "idInfoLettura", "idEsercizio", "Esercizi", nullptr, Tipo::D},
    {"Contatori", "idContatore", "idUnita", "Unita", nullptr, Tipo::D},
    {"Contatori", "idContatore", "idSubentro", "Subentri", nullptr, Tipo::D},
    {"Capitoli", "idCapitolo", "idVoce", "Voci", nullptr, Tipo::C},
    {"Capitoli", "idCapitolo", "idVoceCE", "VociCE", nullptr, Tipo::C},
    {"Capitoli", "idCapitolo", "idSottocontoDi", "Capitoli", "idCapitolo", Tipo::C},
    {"Movimenti", "idMovimento", "idFornitore", "Fornitori", nullptr, Tipo::C},
    {"Movimenti", "idMovimento", "idPersona", "Persone", nullptr, Tipo::C},
    {"Voci", "idVoce", "idFromVoce", "Voci", "idVoce", Tipo::C},
    {"Subentri", "idSubentro", "idProprietario", "Persone", "idPersona", Tipo::C},
    {"Subentri", "idSubentro", "idAffittuario", "Persone", "idPersona", Tipo::C},
    {"Subentri", "idSubentro", "idUsufruttuario", "Persone", "idPersona", Tipo::C},
    {"Unita", "idUnita", "idProprietarioUni", "Persone", "idPersona", Tipo::C},
    {"Unita", "idUnita", "idAffittuarioUni", "Persone", "idPersona", Tipo::C},
    {"Unita", "idUnita", "idUsufruttuarioUni", "Persone", "idPersona", Tipo::C},
    {"Gestioni", "idGestione", "idContoGes", "Conti", "idConto", Tipo::C},
    {"Gestioni", "idGestione", "idCapSpeseMAV", "Capitoli", "idCapitolo", Tipo::C},
    {"RigheFattureElettroniche", "idRigaFatturaElettronica", "idMovimento", "Movimenti", nullptr, Tipo::C},
    {"RateTotali", "idTotaleRata", "idMovimento", "Movimenti", nullptr, Tipo::C},
    {"RigheMAV", "idRigaMAV", "idMovimento", "Movimenti", nullptr, Tipo::C},
    {"Bollettini", "idBollettino", "idMovimento", "Movimenti", nullptr, Tipo::C},
    {"Gestioni", "idGestione", "idToGes", "Gestioni", "idGestione", Tipo::C},
    {"Esercizi", "idEsercizio", "idToEse", "Esercizi", "idEsercizio", Tipo::C},
    {"Esercizi", "idEsercizio", "idFromEse", "Esercizi", "idEsercizio", Tipo::C},
    {"DestinatariFascicolo", "idDestinatarioFascicolo", "idContenutoFascicolo", "ContenutiFascicolo", nullptr, Tipo::N},
    {"MovCU", "idMovimento", "idMovimento", "Movimenti", nullptr, Tipo::D},
};

// Throws the engine's last error, or the statement itself when that text is empty, so the line
// logged by EseguiPasso still has a reason. Call it right after the failure, before other database
// work can replace the error.
[[noreturn]] void Fallito(const std::string& sql)
{
    const std::string errore = sqlEngine->LastError();
    throw std::runtime_error(errore.empty() ? sql : errore);
}

// Turns -1 into an exception, which makes EseguiPasso undo the step. Any other result passes, 0
// included, so a repair that finds nothing to change is no failure.
void Esegui(const std::string& sql)
{
    if (DbExecute(sql) == -1)
        Fallito(sql);
}

// The caller owns the data set. The inner blocks around its uses destroy it before the statements
// that write to the same tables are run.
std::unique_ptr<db::TDataSet> Apri(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> query(DbQuery(sql, true));
    if (query == nullptr)
        Fallito(sql);
    return query;
}

// Null and a stored 0 come out the same. EseguiControllo relies on this to see a child row without
// a reference as an orphan, as long as no parent has key 0.
int Intero(const db::TField* campo)
{
    return campo->IsNull() ? 0 : campo->AsInteger();
}

// The parent's keys read once and sorted; each child row looked up by binary search; the orphans deleted or their
// references cleared by key, 50 keys a statement.
void EseguiControllo(const Controllo& c)
{
    const std::string padre = c.ColonnaPadre != nullptr ? c.ColonnaPadre : c.Riferimento;
    std::vector<int> esistenti;
    {
        auto righe = Apri("select " + padre + " from " + c.Padre + " where " + padre + " is not null");
        const db::TField* campo = righe->Fields(0);
        for (; !righe->Eof(); righe->Next())
            esistenti.push_back(campo->AsInteger());
    }
    // The select has no order by, and binary_search gives right answers only on ascending keys.
    // Repeated keys do no harm.
    std::sort(esistenti.begin(), esistenti.end());
    std::vector<int> orfani;
    {
        const std::string tabella = c.Tabella;
        // Kind D reads null references too, which become 0 and are then not found; C and N leave
        // them out here. With parents 3, 5 and 9, children referring to 5, 7 and null give two
        // orphans under D and one under N or C.
        auto righe = Apri("select " + std::string(c.Chiave) + "," + c.Riferimento + " from " + tabella +
                          (c.Genere == Tipo::D ? std::string() : " where " + std::string(c.Riferimento) + " is not null"));
        const db::TField* chiave = righe->Fields(0);
        const db::TField* riferimento = righe->Fields(1);
        for (; !righe->Eof(); righe->Next())
            if (!std::binary_search(esistenti.begin(), esistenti.end(), Intero(riferimento)))
                orfani.push_back(Intero(chiave));
    }
    // N takes the delete branch like D; the two differ only in the rows read above. C keeps the
    // row and clears its reference.
    const std::string inizio =
        c.Genere == Tipo::C
            ? "update " + std::string(c.Tabella) + " set " + c.Riferimento + "=null where " + c.Riferimento +
                  " is not null and " + c.Chiave + " in("
            : "delete from " + std::string(c.Tabella) + " where " + c.Chiave + " in(";
    // With 120 orphans da takes 0, 50 and 100, and the last statement holds 20 keys. With none, no
    // statement is sent. A batch that fails throws, and the step's transaction takes back the
    // earlier ones as well.
    for (std::size_t da = 0; da < orfani.size(); da += kChiaviPerIstruzione) {
        std::string sql = inizio;
        const std::size_t a = std::min(orfani.size(), da + kChiaviPerIstruzione);
        for (std::size_t n = da; n < a; ++n)
            sql += (n == da ? "" : ",") + std::to_string(orfani[n]);
        Esegui(sql + ")");
    }
}

struct Lavoro {
    std::string Nome;
    std::function<void()> Fai;
};

// The statement is its own name in the log. The lambda holds a copy because the work runs after
// this call has returned.
Lavoro Istruzione(const std::string& sql)
{
    return {sql, [sql] { Esegui(sql); }};
}

// Both ends are included and count from 1, so 10 to 14 takes elements 9 to 13 of kControlli. Each
// lambda refers to its element without copying it, which holds because that vector is constant and
// outlives the works.
void AggiungiControlli(std::vector<Lavoro>& lavori, int primo, int ultimo)
{
    for (int n = primo; n <= ultimo; ++n) {
        const Controllo& c = kControlli[static_cast<std::size_t>(n - 1)];
        lavori.push_back({"controllo " + std::to_string(n) + " (" + c.Tabella + "." + c.Riferimento + ")",
                          [&c] { EseguiControllo(c); }});
    }
}

// The note of an entry with the chapter's name added as its last paragraph (texts in UTF-8).
std::string NotaConCapitolo(const std::string& nota, const std::string& capitolo)
{
    if (nota.empty())
        return capitolo;
    QTextDocument documento;
    // Plain text gets the name on a new line: "Pagato" and "Pulizie" become "Pagato", CR LF,
    // "Pulizie". RTF that can be read is edited as a document, so the name becomes a paragraph
    // inside it.
    if (!rtf::IsRtf(nota) || !rtf::LeggiRtf(nota, documento))
        return nota + "\r\n" + capitolo;
    QTextCursor cursore(&documento);
    cursore.movePosition(QTextCursor::End);
    cursore.insertBlock();
    cursore.insertText(QString::fromStdString(capitolo));
    return rtf::ScriviRtf(documento);
}

std::string Sql(const std::string& utf8)
{
    return DbString(clsString::FromStdString(utf8).FromUtf8());
}

// Entries whose chapter is of another year lose the chapter; the chapter's name is added to their note.
void SpostaMovimentiAltroEsercizio()
{
    // Statements are gathered while reading and run once the data set is gone, so the updates do
    // not disturb the rows being walked.
    std::vector<std::string> istruzioni;
    {
        // The comparison needs the years that CompletaEsercizioMovimenti fills in beforehand. An
        // entry given year 0 because its account is gone would differ from its chapter's year, but
        // check 15 deletes such entries in step 5, ahead of this work in step 11.
        auto righe = Apri("select Movimenti.idMovimento,Capitoli.Nome,Movimenti.Note from Movimenti inner join "
                          "Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idEsercizio is not "
                          "null and Capitoli.idEsercizio is not null and Movimenti.idEsercizio<>Capitoli.idEsercizio");
        for (; !righe->Eof(); righe->Next()) {
            const int id = Intero(righe->Fields(0));
            if (id == 0)
                continue;
            const std::string nome = clsString::FromStdString(righe->Fields(1)->AsString()).Trim().ToStdString();
            const std::string nota = righe->Fields(2)->IsNull() ? std::string() : righe->Fields(2)->AsString();
            // Clearing idCapitolo takes the entry out of the join above, so a second run does not
            // add the name to the note again.
            istruzioni.push_back("update Movimenti set idCapitolo=NULL,Note=" + Sql(NotaConCapitolo(nota, nome)) +
                                 " where idMovimento=" + std::to_string(id));
        }
    }
    for (const std::string& sql : istruzioni)
        Esegui(sql);
}

// Entries without a year take their management account's (0 when it is gone); an entry given its year has the
// withholding its rows add up to.
void CompletaEsercizioMovimenti()
{
    std::vector<std::string> istruzioni;
    std::vector<std::string> gestioni;
    {
        // The left join keeps entries whose account does not exist; their null year becomes 0,
        // which is no longer null at the next run.
        auto righe = Apri("select distinct Movimenti.idGestione,Gestioni.idEsercizio from Movimenti left join "
                          "Gestioni on Movimenti.idGestione=Gestioni.idGestione where Movimenti.idEsercizio is null");
        for (; !righe->Eof(); righe->Next()) {
            // In SQL an equality with null matches no row, so entries without an account need a
            // condition of their own.
            gestioni.push_back(righe->Fields(0)->IsNull() ? std::string("idGestione is null")
                                                          : "idGestione=" + std::to_string(Intero(righe->Fields(0))));
            // For account 7 of year 3 this gives "update Movimenti set idEsercizio=3 where
            // idGestione=7 and idEsercizio is null". Entries that already have a year keep it.
            istruzioni.push_back("update Movimenti set idEsercizio=" + std::to_string(Intero(righe->Fields(1))) +
                                 " where " + gestioni.back() + " and idEsercizio is null");
        }
    }
    for (const std::string& sql : istruzioni)
        Esegui(sql);
    // Once the updates are done, a test for a null year would no longer find the entries just
    // completed. The condition therefore names the whole account, including entries that had their
    // year before.
    for (const std::string& gestione : gestioni)
        RicalcolaRitenuteMovimenti("Movimenti." + gestione);
}

// One unit of work: on a failure it is undone, the failing work is logged and false returned.
bool EseguiPasso(const std::string& passo, const std::vector<Lavoro>& lavori)
{
    // Declared outside the try so that the log line can still name the work that was running when
    // the exception came. A failed commit is logged under the name of the last work.
    std::string nome;
    std::string errore;
    try {
        clsTransaction scope(*sqlEngine);
        for (const Lavoro& lavoro : lavori) {
            nome = lavoro.Nome;
            lavoro.Fai();
        }
        if (scope.Commit())
            return true;
        errore = scope.Error();
    } catch (const std::exception& e) {
        errore = condavero::TestoEccezione(e).ToStdString();
    }
    // The transaction object ends with the try block, so the step's transaction is over before
    // this line is logged and before the next step opens its own.
    Gestione.LogRicalcolo(
        2, clsString::FromStdString("Verifica archivio, " + passo + ", " + nome + " non riuscito: " + errore)
               .FromUtf8());
    return false;
}

// Builds the works without running them; they run in the order they are added. A number without a
// case gives an empty list, which VerificaArchivio passes over. The ranges of steps 3 to 11 cover
// checks 1 to 67 without a gap, so an entry added at the end of kControlli needs a range here too.
std::vector<Lavoro> LavoriPasso(int passo)
{
    std::vector<Lavoro> lavori;
    switch (passo) {
    case 2:
        lavori.push_back({"CorreggiEsercizioCollegati", [] { CorreggiEsercizioCollegati(); }});
        break;
    case 3:
        AggiungiControlli(lavori, 1, 9);
        break;
    case 4:
        // Must come before check 11, which deletes readings without a year: a reading that still
        // has its table takes the table's year and survives.
        lavori.push_back(Istruzione("update Letture set idEsercizio=(select idEsercizio from Tabelle where "
                                    "idTabella=Letture.idTabella) where idEsercizio is null"));
        AggiungiControlli(lavori, 10, 14);
        break;
    case 5:
        AggiungiControlli(lavori, 15, 22);
        break;
    case 6:
        // A group based on a missing group keeps its row and loses only the link. Check 7 in step
        // 3 can delete groups that others are based on, so this runs after it.
        lavori.push_back(Istruzione("update Gruppi set idBase=null where idBase is not null and idBase not "
                                    "in(select idGruppo from Gruppi)"));
        AggiungiControlli(lavori, 23, 31);
        break;
    case 7:
        AggiungiControlli(lavori, 32, 35);
        break;
    case 8:
        AggiungiControlli(lavori, 36, 44);
        break;
    case 9:
        AggiungiControlli(lavori, 45, 62);
        break;
    case 10:
        // A row that points to itself would pass checks 63 and 64, since the row it refers to
        // exists. These links are therefore cleared on their own.
        lavori.push_back(Istruzione("update Gestioni set idToGes=NULL where idGestione=idToGes"));
        lavori.push_back(Istruzione("update Esercizi set idToEse=NULL where idEsercizio=idToEse"));
        AggiungiControlli(lavori, 63, 66);
        lavori.push_back(Istruzione("update Condomini set bProva=" + sqlEngine->SqlFalse() + " where bProva is null"));
        lavori.push_back(Istruzione("delete from SubentriSaldi where datadal is null"));
        break;
    case 11:
        lavori.push_back({"movimenti su capitoli di altri esercizi", SpostaMovimentiAltroEsercizio});
        lavori.push_back(
            Istruzione("delete from CoPersone where idPersonaMaster is null or idPersonaSlave is null"));
        AggiungiControlli(lavori, 67, 67);
        lavori.push_back({"AggiornaGruppi", [] {
                              // A negative result is turned into an exception, the sign of failure
                              // EseguiPasso acts on; otherwise the step would go on to its commit.
                              if (AggiornaGruppi(0) < 0)
                                  throw std::runtime_error("i gruppi non si possono aggiornare");
                          }});
        lavori.push_back({"AggiornaSubentri", [] { AggiornaSubentri(0, 0, 0); }});
        break;
    default:
        break;
    }
    return lavori;
}

// The log's lines, each ended by CR LF, into a new file; the log emptied. Empty when nothing was written.
clsString ScriviFileErrori()
{
    if (Gestione.RigheLog.Count() == 0)
        return clsString();
    const clsString nome = condavero::NomeFileTemporaneo("CndvErr_", "txt", false);
    // The log names the archive's people and figures: the file is its owner's alone from its first byte.
    if (!vornbase::CreaFilePrivato(nome.SystemPath()))
        return clsString();
    // Opens the file just created, so trunc empties it without making a new one. Binary mode keeps
    // Windows from writing each CR LF as CR CR LF.
    std::ofstream file(nome.SystemPath(), std::ios::binary | std::ios::trunc);
    for (int n = 0; n < Gestione.RigheLog.Count(); ++n) {
        const clsString* riga = Gestione.RigheLog.GetItem(n);
        if (riga != nullptr)
            file.write(riga->Text(), riga->Length());
        file.write("\r\n", 2);
    }
    // Closing flushes what is still buffered, so a full disk may show only here. On failure the
    // lines stay in RigheLog and the name comes back empty.
    file.close();
    if (!file)
        return clsString();
    Gestione.RigheLog.Clear();
    return nome;
}

// The row of the archive's log that a running check leaves, and what it says once the check was found interrupted.
constexpr const char* kComandoVerifica = "Verifica archivio";
// RigheVerifica finds the row by this exact text: with other wording, a row left by an earlier run
// would not be recognised.
constexpr const char* kVerificaInCorso = "in corso";
constexpr const char* kVerificaInterrotta = "interrotta: non terminata, da eseguire di nuovo";

// Gives a statement from its "from" on, for the caller to put a select or delete in front. The
// test for a null idFascicolo matches the row as VerificaArchivio inserts it.
std::string RigheVerifica(const char* esito)
{
    return "from Log where idFascicolo is null and Comandi=" + DbString(clsString(kComandoVerifica)) +
           " and Esito=" + DbString(clsString(esito));
}

}  // namespace

const std::vector<ControlloArchivio>& ControlliArchivio()
{
    return kControlli;
}

bool VerificaArchivio(clsString* fileErrori)
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    // Left in the log by a run that never ends: the next start tells of it.
    if (DbExecute("insert into Log(idFascicolo,Data,Comandi,Esito) values(null," + DbDate(db::Now(), true) + "," +
                  DbString(clsString(kComandoVerifica)) + "," + DbString(clsString(kVerificaInCorso)) + ")") != 1)
        vornbase::TracciaErrore("VerificaArchivio", "riga del registro della verifica non scritta");
    // What it finds, or its failure, goes into the log that the errors' file below holds.
    (void)VerificaArchiviGestione(Gestione, true);
    // A failure here lowers the final result but does not keep the steps from running.
    bool riuscita = EseguiPasso("preparazione", {{"anno dei movimenti", CompletaEsercizioMovimenti}});
    for (int passo = 1; passo <= kPassi; ++passo) {
        const std::string testo = std::to_string(passo) + "/" + std::to_string(kPassi);
        condavero::MostraAvanzamento(clsString(testo.c_str()));
        const std::vector<Lavoro> lavori = LavoriPasso(passo);
        if (!lavori.empty() && !EseguiPasso("passo " + testo, lavori))
            riuscita = false;
    }
    // Taken after the last step, so the file has the failures of all of them.
    const clsString file = ScriviFileErrori();
    if (fileErrori != nullptr)
        *fileErrori = file;
    // Removed whether the check succeeded or not, because the row only says that it is running.
    // Removing 0 rows is accepted, as the insert at the start may have failed.
    if (DbExecute("delete " + RigheVerifica(kVerificaInCorso)) < 0)
        vornbase::TracciaErrore("VerificaArchivio", "riga del registro della verifica non tolta");
    condavero::MostraEsito(riuscita);
    return riuscita;
}

bool AnnotaVerificaInterrotta()
{
    if (sqlEngine == nullptr || SelectInt("select count(*) " + RigheVerifica(kVerificaInCorso)) <= 0)
        return false;
    // Read before the update, after which the rows no longer carry the text searched for. If
    // several were left behind, the earliest date is the one told.
    const db::TDateTime inizio{SelectDateTime("select min(Data) " + RigheVerifica(kVerificaInCorso))};
    if (DbExecute("update Log set Esito=" + DbString(clsString(kVerificaInterrotta)) + " where idLog in(select idLog " +
                  RigheVerifica(kVerificaInCorso) + ")") < 1) {
        // Said at every start until the row can be written: better than never.
        vornbase::TracciaErrore("AnnotaVerificaInterrotta", "il registro non ha preso la verifica interrotta");
    }
    condavero::MostraMessaggio(
        clsString::FromStdString("La \"Verifica archivio\" iniziata il " + db::formats::FormatDateTime("dd/mm/yyyy hh:nn", inizio) +
                                 " non \xE8 terminata: alcune tabelle possono essere rimaste a met\xE0 tra un passo e "
                                 "l'altro. Esegui di nuovo la verifica dell'archivio."),
        true, false);
    return true;
}
