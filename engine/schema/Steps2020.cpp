// The second unit's steps from 2020.1053 to 2020.1099.
#include "engine/schema/LaterSteps.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/schema/SchemaOps.h"

namespace schema {

namespace {

using namespace passi;

// Each p.C takes the result of one counted change. Here four p.C calls plus p.Versione match the 5
// given for this step in AppendSteps2020, so adding or removing a p.C means changing that number
// too. A column added without a default holds null in existing rows, which is why Vincoli is set
// to 0 as a separate change right after it is added.
void Step20201053(clsPasso& p)
{
    p.C(AggiungiColonne("Defaults", "idFornitoreFlussiFiscali integer"));
    p.C(AggiungiColonne("Operatori", "Vincoli integer"));
    p.C(EseguiSql("update Operatori set Vincoli=0"));
    p.C(AggiungiColonne("Flussi", "Descrizione varchar(254)"));
    // These three updates stay outside p.C, so they are not part of the total of 5. A row whose
    // Tipo is not 1, 2 or 3 keeps a null Descrizione.
    EseguiNonContato("update Flussi set Descrizione='certificazione unica delle ritenute' where Tipo=1");
    EseguiNonContato("update Flussi set Descrizione='modello 770' where Tipo=2");
    EseguiNonContato("update Flussi set Descrizione='certificazione detrazioni' where Tipo=3");
    p.Versione();
}

// CapPath must exist before idxCapPath can be built on it, and before AggiornaPercorsiCapitoli is
// called. That call is not passed to p.C, so the total is four changes plus the version, 5.
void Step20201055(clsPasso& p)
{
    p.C(AggiungiColonne("Capitoli", "idSottocontoDi integer, CapPath varchar(254)"));
    // A decimal(7,2) holds at most 99999.99. Step20201095 later widens the three amounts added
    // here and on the next line to Decimal(19,2).
    p.C(AggiungiColonne("MAV", "SpeseIncasso decimal(7,2)"));
    p.C(AggiungiColonne("RigheMav", "SpeseIncasso decimal(7,2), Netto decimal(7,2)"));
    p.C(CreaIndice("idxCapPath", "Capitoli", "idEsercizio,CapPath,Ordine,idCapitolo"));
    Servizi().AggiornaPercorsiCapitoli(0);
    p.Versione();
}

void Step20201056(clsPasso& p)
{
    p.C(AggiungiColonne("CelleModulo", "Copia integer"));
    p.C(EseguiSql("update CelleModulo set Copia=0"));
    // The index is rebuilt under the same name, so the old one has to go first, and Copia has to
    // exist already because the new index includes it. Mind the argument order: EliminaIndice
    // takes the table and then the index, CreaIndice the index and then the table.
    p.C(EliminaIndice("CelleModulo", "idxCelModOrdine"));
    p.C(CreaIndice("idxCelModOrdine", "CelleModulo", "idModulo,Pagina,Ordine,Y,X,Copia,idCellaModulo"));
    // Vincoli, which Step20201053 added, goes without its values being copied. Tipo does not
    // derive from it and starts at 0 in every row.
    p.C(EliminaColonne("Operatori", "Vincoli"));
    p.C(AggiungiColonne("Operatori", "Tipo integer"));
    p.C(EseguiSql("update Operatori set Tipo=0"));
    p.C(CreaIndice("idxGru002", "Gruppi", "idCondominio,idBase,Ordine,Path"));
    // Only nulls become 0; a row that already holds a value keeps it.
    p.C(EseguiSql("update Capitoli set bImpostaNoRiparto=0 where bImpostaNoRiparto is null"));
    p.Versione();
}

// The column is short-lived: Step20201069 drops bNew again, so code that runs against a fully
// updated database cannot rely on it.
void Step20201057(clsPasso& p)
{
    p.C(AggiungiColonne("Esercizi", "bNew Bit"));
    p.C(EseguiSql("update Esercizi set bNew=0"));
    p.Versione();
}

void Step20201058(clsPasso& p)
{
    // The column is dropped only where it is found, and outside p.C, so the total stays 4 for
    // databases with and without it.
    if (EsisteColonna("Movimenti", "CU04_dummy"))
        EseguiNonContato("alter table Movimenti drop column CU04_dummy");
    // Step20201061 removes this column again and creates the table Assistenze.
    p.C(AggiungiColonne("Defaults", "Assistenza Text"));
    p.C(CreaTabella("Acquisizioni",
                    "idAcquisizione Integer Identity(1,1), idCondominio integer, FileName char(254), Data Date, "
                    "Source Text, Ferrolo Text",
                    "idxKeyImport"));
    p.C(CreaIndice("idxImport", "Acquisizioni", "idCondominio,Data,idAcquisizione"));
    p.Versione();
}

// Both tables and their indexes are made first, then Sezioni is filled. Contenuti refers to
// Sezioni through idSezione, and its index idxCont001 starts with that column. The seven p.C calls
// and the version give the total of 8.
void Step20201059(clsPasso& p)
{
    p.C(CreaTabella("Sezioni",
                    "idSezione Integer Identity(1,1), idBase integer, idCondominio integer, Sezione varchar(254), "
                    "Ordine integer, Icona integer, Path varchar(254)",
                    "idxSezWEB"));
    p.C(CreaIndice("idxSez001", "Sezioni", "idCondominio,idSezione,Path,Ordine"));
    p.C(CreaIndice("idxSez002", "Sezioni", "idCondominio,Path,Ordine,idSezione"));
    p.C(CreaIndice("idxSez003", "Sezioni", "idCondominio,idBase,Ordine,Path,idSezione"));
    p.C(CreaTabella("Contenuti",
                    "idContenuto Integer Identity(1,1), idPersona integer, idSezione integer, Titolo varchar(254), "
                    "NomeFile varchar(254), Documento Text, Pubblicato DateTime, Modificato Bit, Ordine integer",
                    "idxCont"));
    p.C(CreaIndice("idxCont001", "Contenuti", "idSezione,Ordine,idContenuto"));
    // One 'Documenti' section is created for each row of Condomini, and none if that table is
    // empty. The insert leaves Path, Ordine and idBase unset, so AggiornaPercorsiSezioni must run
    // after it to find these rows.
    p.C(EseguiSql("insert into Sezioni(idCondominio,Sezione) select idCondominio,'Documenti' from Condomini"));
    p.Versione();
    Servizi().AggiornaPercorsiSezioni(0);
}

void Step20201061(clsPasso& p)
{
    p.C(EliminaColonne("defaults", "Assistenza"));
    p.C(CreaTabella("Assistenze",
                    "idAssistenza Integer Identity(1,1), Data DateTime, Oggetto varchar(254), Testo Text, "
                    "email varchar(254)",
                    "idxAssist"));
    p.Versione();
}

// The new columns are filled in the same step, so existing MAV rows start with no minimum and with
// PrivacyCF off instead of null.
void Step20201062(clsPasso& p)
{
    p.C(AggiungiColonne("MAV", "MinimoRata decimal(7,2), PrivacyCF Bit"));
    p.C(EseguiSql("update MAV set MinimoRata=0,PrivacyCF=0"));
    p.Versione();
}

void Step20201064(clsPasso& p)
{
    p.C(AggiungiColonne("Condomini", "ImportPrg varchar(16), ImportId integer"));
    p.Versione();
}

void Step20201067(clsPasso& p)
{
    p.C(AggiungiColonne("FattureElettroniche", "CodiceTributo varchar(6)"));
    p.Versione();
}

void Step20201068(clsPasso& p)
{
    p.C(AggiungiColonne("Condomini", "PathCBI_Esiti varchar(254)"));
    p.C(AggiungiColonne("Condomini", "PathCBI_Disposizioni varchar(254)"));
    // Step20201055 added SpeseIncasso without filling it, so rows from before that step may still
    // hold null. Amounts already entered are left alone.
    p.C(EseguiSql("update MAV set SpeseIncasso=0 where SpeseIncasso is null"));
    p.Versione();
}

// One row of z_TipiVoce. The two flags are kept as the words "true" and "false", because the SQL
// literal is known only at run time, when Flag asks sqlEngine for it.
struct VoiceType {
    const char* Tipo;
    const char* Nome;
    int Segno;
    const char* Riporta;
    const char* StampaSuStato;
};

// Tipo is a single character and differs in every row, which fits the varchar(1) column that
// identifies a row of z_TipiVoce. Segno is 1 or -1. A new row needs an unused character and a Nome
// of at most 64 characters.
constexpr VoiceType kVoiceTypes[] = {
    {"E", "Debiti verso condomini", -1, "true", "true"},
    {"R", "Crediti verso condomini", 1, "true", "true"},
    {"-", "Debiti verso Fornitori", -1, "true", "true"},
    {"N", "Ritenute da Versare", -1, "true", "true"},
    {"+", "Crediti verso Fornitori (acconti)", 1, "true", "true"},
    {">", "Crediti verso terzi", 1, "true", "true"},
    {"<", "Debiti verso terzi", -1, "true", "true"},
    {"F", "Fondo di Riserva, TFR...", -1, "true", "true"},
    {"I", "Fondo Interessi di Mora", -1, "true", "true"},
    {"O", "C/C Deposito, Cassa, Libretto...", 1, "true", "true"},
    {"Z", "Versamenti per competenza", 1, "true", "true"},
    {"V", "Versamenti", -1, "true", "false"},
    {"P", "Pagamenti a Fornitori", -1, "false", "false"},
    {"S", "Saldi esercizio precedente", -1, "true", "false"},
    {"B", "Saldo Contabile", -1, "false", "false"},
    {"C", "Competenza altro Esercizio", -1, "true", "true"},
    {"T", "Arrotondamenti", -1, "true", "true"},
    {"A", "Altro", -1, "true", "true"},
};

// Only the exact lower-case word "true" gives the true literal; other text, such as "True" or "1",
// gives the false one.
std::string Flag(const std::string& word)
{
    return word == "true" ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse();
}

// Seven counted operations: five schema changes, the version, and ConvertiModuli, which is counted
// although it comes after p.Versione. It runs last, when all the columns of this step exist.
void Step20201069(clsPasso& p)
{
    p.C(AggiungiColonne("Movimenti", "idRigaMAV integer"));
    p.C(EliminaColonne("Esercizi", "bNew"));
    p.C(AggiungiColonne("Moduli", "ConfigurazioneOld Text"));
    p.C(AggiungiColonne("SubentriSaldi", "idCoProprietario integer, idCoAffittuario integer, "
                                         "idCoUsufruttuario integer"));
    // Unlike the other tables created in this file, this one has no Identity column, and Tipo is
    // passed as an additional last argument.
    p.C(CreaTabella("z_TipiVoce", "Tipo varchar(1), Nome varchar(64), Segno integer, Riporta Bit, StampaSuStato Bit",
                    "idxKeyTV", "Tipo"));
    // The inserts are not counted, so adding a row to kVoiceTypes does not change the step's
    // total. The first row becomes values('E','Debiti verso condomini',-1,...) followed by the two
    // flag literals. Text goes through Testo, while the number is written as it is.
    for (const VoiceType& row : kVoiceTypes)
        Esegui("insert into z_TipiVoce(Tipo,Nome,Segno,Riporta,StampaSuStato) values(" + Testo(row.Tipo) + "," +
               Testo(row.Nome) + "," + std::to_string(row.Segno) + "," + Flag(row.Riporta) + "," +
               Flag(row.StampaSuStato) + ")");
    p.Versione();
    p.C(Servizi().ConvertiModuli());
}

void Step20201080(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "bCreaGestione Bit"));
    p.C(AggiungiColonne("RigheMav", "TestoRiga varchar(250)"));
    // Only rows with Chiusa=0 are switched on here. Step20201085 later sets bCreaGestione to 1
    // wherever it is still null.
    p.C(EseguiSql("update Gestioni set bCreaGestione=1 where Chiusa=0"));
    p.Versione();
}

void Step20201083(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "idLavoro integer"));
    // Rows with no Tipo become type 1; the other types are not touched.
    p.C(EseguiSql("update Movimenti set Tipo=1 where Tipo is null"));
    p.Versione();
}

void Step20201085(clsPasso& p)
{
    p.C(AggiungiColonne("Contenuti", "Creato DateTime"));
    p.C(AggiungiColonne("Condomini", "CodiceWEB varchar(16)"));
    p.C(EseguiSql("update Gestioni set bCreaGestione=1 where bCreaGestione is null"));
    p.Versione();
}

// Replaces links in Esercizi and Gestioni that point to their own row, and fills idFromEse. The
// lookups only queue SQL text, and the updates run together at the end. An id of 0 means "none"
// throughout: such rows are skipped, and a lookup that yields 0 leaves the link as it was.
// Esercizi.idFromEse must already exist.
void RepairYearLinks()
{
    std::vector<std::string> statements;
    auto add = [&statements](const std::string& sql) { statements.push_back(sql); };
    for (int year : Interi("select idEsercizio from Esercizi where idEsercizio=idToEse")) {
        if (year == 0)
            continue;
        // The following year is found through the tables, since a table carried over keeps its
        // source in idFromTab. If year 7 points to itself, has table 40, and table 55 of year 8
        // has idFromTab=40, the query gives 8 and year 7 gets idToEse=8.
        const int next = PrimoIntero("select TabNew.idEsercizio from Tabelle as TabOld inner join Tabelle as TabNew "
                                   "on TabOld.idTabella=TabNew.idFromTab where TabOld.idEsercizio=" +
                                   std::to_string(year));
        if (next != 0)
            add("update Esercizi set idToEse=" + std::to_string(next) + " where idEsercizio=" + std::to_string(year));
    }
    for (int year : Interi("select idEsercizio from Esercizi")) {
        if (year == 0)
            continue;
        const int previous = PrimoIntero("select idEsercizio from Esercizi where idToEse=" + std::to_string(year));
        if (previous != 0)
            add("update Esercizi set idFromEse=" + std::to_string(previous) + " where idEsercizio=" +
                std::to_string(year));
    }
    for (int account : Interi("select idGestione from Gestioni where idGestione=idToGes")) {
        if (account == 0)
            continue;
        // Gestioni already has a backward link, so the successor is the row that names this one as
        // its source. If account 12 points to itself and account 15 has idFromGes=12, account 12
        // gets idToGes=15.
        const int next = PrimoIntero("select idGestione from Gestioni where idFromGes=" + std::to_string(account));
        if (next != 0)
            add("update Gestioni set idToGes=" + std::to_string(next) + " where idGestione=" +
                std::to_string(account));
    }
    // The updates run in the order they were queued, once the last lookup is done.
    for (const std::string& sql : statements)
        Esegui(sql);
}

// RepairYearLinks writes idFromEse, so the column has to be added first. The repair is not
// counted: the total of 2 covers the column and the version.
void Step20201088(clsPasso& p)
{
    p.C(AggiungiColonne("Esercizi", "idFromEse integer"));
    p.Versione();
    RepairYearLinks();
}

void Step20201089(clsPasso& p)
{
    p.C(AggiungiColonne("Condomini", "ImportStatus integer"));
    p.Versione();
}

void Step20201090(clsPasso& p)
{
    Servizi().Stato("Pulizia archivi obsoleti: ATTENDI!!!");
    // The count is taken before the delete, as afterwards it would be 0. Exactly 100 orphan rows
    // give no message; 101 do.
    if (PrimoIntero("select count(*) from Bollettini where idCondominio is null") > 100)
        Servizi().Messaggio("ATTENZIONE!\n\nLa pulizia dell'archivio potrebbe richiedere molto tempo, devi "
                            "confermare ed attendere fino alla fine, anche se il programma dovesse sembrare "
                            "bloccato.");
    Servizi().Stato("Verifica Bollettini: ATTENDI!!!");
    // The two deletes and the two drops are not passed to p.C, so the total of 7 is made of the
    // six changes further down and the version.
    EseguiNonContato("delete from Bollettini where idCondominio is null");
    Servizi().Stato("Verifica Detrazioni: ATTENDI!!!");
    EseguiNonContato("delete from Detrazioni where idLavoro is null");
    Servizi().Stato("Rimozione tabelle obsolete...");
    EseguiNonContato("drop table MovImp");
    EseguiNonContato("drop table ScaMovImp");
    Servizi().Stato("Aggiornamento archivi...");
    p.C(AggiungiColonne("Conti", "Saldo Float"));
    p.C(AggiungiColonne("Condomini", "idModuloRicevute integer"));
    p.C(AggiungiColonne("Esercizi", "Ordine integer"));
    p.C(AggiungiColonne("Gestioni", "Ordine integer"));
    // Both indexes contain Ordine, so they can only be built after the column has been added to
    // the two tables.
    p.C(CreaIndice("idxEseCondOrdId", "Esercizi", "idCondominio,Ordine,Inizio,idEsercizio"));
    p.C(CreaIndice("idxGesEseOrdId", "Gestioni", "idCondominio,idEsercizio,Ordine,idGestione"));
    p.Versione();
}

void Step20201094(clsPasso& p)
{
    p.C(AggiungiColonne("Causali", "idCausaleGiro integer"));
    p.C(AggiungiColonne("MovCC", "idMovCCGiro integer"));
    p.Versione();
    // This change still counts although it follows p.Versione: three p.C calls and the version
    // make 4.
    p.C(AggiungiColonne("Defaults", "SfondoMargineDmm integer, FirmaMargineDmm integer"));
    Servizi().AggiornaSaldiConti(0, 0);
}

// The eleven type changes are not counted; only the new column, the index and the version make up
// the total of 3. The list can therefore grow without touching AppendSteps2020.
void Step20201095(clsPasso& p)
{
    const char* columns[] = {"MAV.SpeseIncasso",         "MAV.MinimoRata",        "Movimenti.ImportoBase",
                             "Movimenti.PagatoGes",      "Movimenti.PagatoRitGes", "Movimenti.AccontiEse",
                             "Movimenti.AccontiGes",     "RigheMAV.SpeseIncasso", "RigheMAV.Netto",
                             "MovCU.ContributoCassa",    "RigheFattureElettroniche.Totale"};
    for (const char* item : columns) {
        const std::string text = item;
        // "MAV.SpeseIncasso" splits into table "MAV" and column "SpeseIncasso". Each entry needs
        // its dot: without one, find returns npos, npos + 1 wraps to 0, and the whole text would
        // be passed both as table and as column.
        const std::size_t point = text.find('.');
        Servizi().Stato("Aggiorno " + text + "... ATTENDI!");
        CambiaTipoColonna(text.substr(0, point), text.substr(point + 1), "Decimal(19,2)");
    }
    p.C(AggiungiColonne("FattureElettroniche", "Acquisita DateTime"));
    p.C(CreaIndice("idxEFatt3", "FattureElettroniche", "Progressivo,idFatturaElettronica"));
    p.Versione();
}

void Step20201096(clsPasso& p)
{
    p.C(AggiungiColonne("MAV", "Descrizione varchar(254)"));
    // A blank type becomes 'M' in MAV and in its rows alike, so that the two tables keep agreeing.
    // Nulls are not matched by the comparison and stay.
    p.C(EseguiSql("update MAV set TipoBollettino='M' where TipoBollettino=' '"));
    p.C(EseguiSql("update RigheMAV set TipoBollettino='M' where TipoBollettino=' '"));
    // Concat receives SQL expressions, not plain text, which is why the first argument carries its
    // own single quotes. The result is worked out by the database for each row, and the update has
    // no condition, so every MAV row gets a description built from its own Data.
    const std::string joined = Concat("'Flusso del '", sqlEngine->SqlDateToText("Data", true));
    p.C(EseguiSql("update MAV set Descrizione=" + joined));
    p.Versione();
}

void Step20201099(clsPasso& p)
{
    // This column is added outside p.C, so the total of 2 stands for the dropped column and the
    // version. Step20221157 later turns its nulls into 0.
    AggiungiColonne("MAV", "UsaNomePrivacy Bit");
    p.C(EliminaColonne("Gestioni", "idLavoroDefault"));
    p.Versione();
}

}  // namespace

// Adds this file's steps after those already in the list and leaves the earlier entries untouched.
// Calling it twice on the same list would enter every step twice.
void AppendSteps2020(std::vector<PassoAggiornamento>& steps)
{
    // The number joins the year, its last two digits and the step, so 2020.1053 becomes 2020 20
    // 1053. The third value equals the p.C calls of the step plus one for p.Versione: Step20201056
    // has nine, hence 10. Uncounted calls such as Esegui and EseguiNonContato are left out.
    // Entries are in ascending order, and later steps rely on columns that earlier ones create.
    const std::vector<PassoAggiornamento> more = {
        {"Aggiornamento 2020.1053", 2020201053, 5, "2020.1053", Step20201053},
        {"Aggiornamento 2020.1055", 2020201055, 5, "2020.1055", Step20201055},
        {"Aggiornamento 2020.1056", 2020201056, 10, "2020.1056", Step20201056},
        {"Aggiornamento 2020.1057", 2020201057, 3, "2020.1057", Step20201057},
        {"Aggiornamento 2020.1058", 2020201058, 4, "2020.1058", Step20201058},
        {"Aggiornamento 2020.1059", 2020201059, 8, "2020.1059", Step20201059},
        {"Aggiornamento 2020.1061", 2020201061, 3, "2020.1061", Step20201061},
        {"Aggiornamento 2020.1062", 2020201062, 3, "2020.1062", Step20201062},
        {"Aggiornamento 2020.1064", 2020201064, 2, "2020.1064", Step20201064},
        {"Aggiornamento 2020.1067", 2020201067, 2, "2020.1067", Step20201067},
        {"Aggiornamento 2020.1068", 2020201068, 4, "2020.1068", Step20201068},
        {"Aggiornamento 2020.1069", 2020201069, 7, "2020.1069", Step20201069},
        {"Aggiornamento 2020.1080", 2020201080, 4, "2020.1080", Step20201080},
        {"Aggiornamento 2020.1083", 2020201083, 3, "2020.1083", Step20201083},
        {"Aggiornamento 2020.1085", 2020201085, 4, "2020.1084", Step20201085, {2020201082, 2020201084}},
        {"Aggiornamento 2020.1088", 2020201088, 2, "2020.1088", Step20201088},
        {"Aggiornamento 2020.1089", 2020201089, 2, "2020.1089", Step20201089},
        {"Aggiornamento 2020.1090", 2020201090, 7, "2020.1090", Step20201090},
        {"Aggiornamento 2020.1094", 2020201094, 4, "2020.1094", Step20201094},
        {"Aggiornamento 2020.1095", 2020201095, 3, "2020.1095", Step20201095},
        {"Aggiornamento 2020.1096", 2020201096, 5, "2020.1096", Step20201096},
        {"Aggiornamento 2020.1099", 2020201099, 2, "2020.1099", Step20201099},
    };
    steps.insert(steps.end(), more.begin(), more.end());
}

}  // namespace schema
