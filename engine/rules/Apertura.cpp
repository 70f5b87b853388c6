/*
 * Opens a new year from an old one, or updates the year already derived from it, carrying over
 * tables, readings, items, chapters, accounts, balances, estimates, installments and exceptions.
 * AperturaEsercizio drives it: it checks the dates, opens the data module, has the balances
 * recalculated, then runs the steps of clsApertura in one transaction and shows the outcome after
 * it. Copied tables, items and chapters keep the id of their original, and later steps follow
 * those columns to point links to the new rows, so the order of the steps matters. Gestione holds
 * the old side, GestioneNuova the account being filled.
 */
#include "engine/rules/Apertura.h"

#include "engine/VornBase/Traccia.h"
#include "engine/state/Condominio.h"
#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Dichiarazioni.h"
#include "engine/rules/EsercizioDerivato.h"
#include "engine/state/Fabbrica.h"
#include "engine/routines/CopiaMovimenti.h"
#include "engine/routines/Esercizio.h"
#include "engine/state/Shell.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/routines/RinumeraRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DataModules.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Modal.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using vornbase::clsString;

TdamApertura* damApertura = nullptr;

namespace {

std::string N(long long n)
{
    return std::to_string(n);
}

// A negative result raises with the engine's last error. Inside the opening the exception reaches
// the catch of AperturaEsercizio, which rolls everything back.
void Esegui(const std::string& sql)
{
    if (DbExecute(sql) < 0)
        throw std::runtime_error(sqlEngine->LastError());
}

// The caller owns the data set. A null from DbQuery raises, so callers use the result without
// testing it; an empty result shows as Eof at once.
std::unique_ptr<db::TDataSet> Righe(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    return righe;
}

// The id belongs to the latest insert on the connection, so it must be read before another insert
// runs.
int UltimoId()
{
    return static_cast<int>(sqlEngine->GetConnection()->LastInsertId());
}

void Stato(const clsString& testo)
{
    condavero::MostraAvanzamento(testo);
}

std::string Vero()
{
    return sqlEngine->SqlTrue();
}

std::string Falso()
{
    return sqlEngine->SqlFalse();
}

// Rows appended by multi-row statements of at most a hundred rows each. Each "?" of the row's text takes the next of
// the row's values, bound: the full statements share one text, which the database reads once.
void InserisciRighe(const std::string& intestazione, const std::string& riga,
                    const std::vector<std::vector<db::Value>>& righe)
{
    // 250 rows give three statements, of 100, 100 and 50 rows. Entries carried by Saldi and
    // Preventivo have 17 values each, so a full statement binds v0 to v1699. With no rows nothing
    // is executed.
    constexpr std::size_t kRighe = 100;
    for (std::size_t i = 0; i < righe.size(); i += kRighe) {
        std::string sql = intestazione + " values";
        db::Params valori;
        for (std::size_t j = i; j < righe.size() && j < i + kRighe; ++j) {
            sql += j == i ? "(" : ",(";
            std::size_t valore = 0;
            // Each question mark in the row's text is taken as a place for a value, even between
            // quotes, so the literals in it must hold none. A row with fewer values than marks
            // raises through at(); values in excess are ignored.
            for (const char c : riga) {
                if (c != '?') {
                    sql += c;
                    continue;
                }
                // The number is the count of values already bound in this statement. It starts
                // again from 0 in the next one, which is what makes the full statements equal in
                // text.
                std::string nome = "v";
                nome += std::to_string(valori.size());
                sql += ':';
                sql += nome;
                valori.emplace_back(nome, righe[j].at(valore++));
            }
            sql += ")";
        }
        try {
            // The statement runs on the connection itself, with its values bound, and not through
            // Esegui; so the failure text and the trace line are dealt with here.
            sqlEngine->GetConnection()->Execute(sql, valori);
        } catch (const std::exception& e) {
            throw std::runtime_error(condavero::TestoEccezione(e).ToStdString());
        }
        if (sqlEngine->GetTrace())
            sqlEngine->TraceSql(clsString("execute\t") + clsString(sql.c_str()));
    }
}

// A text of the program as the database keeps it (UTF-8), without the zero bytes no text column stores.
db::Value Testo(const clsString& testo)
{
    const clsString utf8 = testo.ToUtf8();
    // Built with an explicit length: from the pointer alone the text would stop at its first zero
    // byte instead of losing just the zero bytes.
    std::string valore(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
    std::erase(valore, '\0');
    return db::Value(std::move(valore));
}

// An id as the program writes it: null for 0.
db::Value Id(int id)
{
    return id == 0 ? db::Value() : db::Value(id);
}

// The id the query gives in the new year, as an SQL value (null for none).
std::string CopiaDi(const char* tabella, const char* chiave, const char* da, const std::string& valore,
                    const std::string& nuovo)
{
    // For Tabelle, idTabella, idFromTab, "Capitoli.idTabella" and year 8 this gives (select
    // n.idTabella from Tabelle n where n.idFromTab=Capitoli.idTabella and n.idEsercizio=8). The
    // alias n keeps the inner table apart when the outer statement works on the same one, as the
    // re-pointing of sub-chapters does.
    return std::string("(select n.") + chiave + " from " + tabella + " n where n." + da + "=" + valore +
           " and n.idEsercizio=" + nuovo + ")";
}

// The field of the new row takes the value of the same field of the old one, null included.
void Copia(db::TDataSet* nuova, db::TDataSet* vecchia, const char* campo)
{
    nuova->FieldByName(campo)->SetValue(vecchia->FieldByName(campo)->Value());
}

// Runs its work when it goes out of scope.
struct AllaFine {
    std::function<void()> Fai;
    // A destructor is noexcept by default, so work that let an exception out would end the
    // program.
    ~AllaFine() { Fai(); }
};

// One old management account as the carry-over reads it.
struct GestioneVecchia {
    int Id = 0;
    clsString Descrizione;
    // The account of the new year recorded by an earlier opening (idToGes), 0 for none. It is used
    // only after a check that it is still in that year.
    int Registrata = 0;
    bool Straordinaria = false;
    // Whether a new account is made when no recorded one can be used.
    bool Crea = false;
    bool RiportaSaldi = false;
    // True lets Preventivo also take the chapters whose Competenza is 'O'.
    bool PersonaliPre = false;
    // Filled by Destinazioni. An account that still has 0 afterwards is skipped by the carry-over
    // and named in a warning.
    int Destinazione = 0;
};

}  // namespace

// The chapter's increment is a percentage, while globale is returned untouched and so must already
// be a factor. An increment of 5 has Val 50000: 50000 * 10000 / 1000000 = 500, and 10500 scaled is
// 1.05. An increment of 0 gives the factor 1, not globale; only a null falls back to it. Steps
// finer than 0.01 percent are cut toward zero.
db::Currency MoltiplicatorePreventivo(const db::Currency* incremento, db::Currency globale)
{
    if (incremento == nullptr)
        return globale;
    return db::Currency::FromScaled(10000 + incremento->Val * 10000 / 1000000);
}

// 100.00 by 1.05 is 1000000 * 10500 / 10000 = 1050000, that is 105.00, cut toward zero. The
// product is held in 128 bits, so only a final result beyond 64 bits fails; then importo is left
// as it was.
bool ImportoPreventivo(db::Currency totale, db::Currency moltiplicatore, db::Currency& importo)
{
    const __int128 prodotto = static_cast<__int128>(totale.Val) * moltiplicatore.Val / 10000;
    if (prodotto > INT64_MAX || prodotto < INT64_MIN)
        return false;
    importo = db::Currency::FromScaled(static_cast<std::int64_t>(prodotto));
    return true;
}

// A year from 2024 to 2024 gives "Esercizio 2024", one from 2023 to 2024 "Esercizio 2023/2024".
std::string DescrizioneNuovoEsercizio(db::TDateTime inizio, db::TDateTime fine)
{
    const int da = condavero::AnnoData(inizio);
    const int a = condavero::AnnoData(fine);
    return "Esercizio " + std::to_string(da) + (a != da ? "/" + std::to_string(a) : std::string());
}

namespace {

// Every data set is opened by the opening, none at creation; the old year's are read only but its accounts.
constexpr Tabella kVecchio[] = {
    {"tblGestioni", "Gestioni", "datEsercizi", "idCondominio;idEsercizio", "idCondominio;idEsercizio;idGestione", 1},
    {"tblTabelle", "Tabelle", "datEsercizi", "idEsercizio", "idEsercizio;Ordine;Nome;idTabella", 1, true},
    {"tblCapitoli", "Capitoli", "datEsercizi", "IdEsercizio", "IdEsercizio", 1, true},
    {"tblVoci", "Voci", "datEsercizi", "idCondominio;idEsercizio", "idCondominio;idEsercizio", 1, true},
    {"tblVociCE", "VociCE", "datGestioni", "idCondominio;idEsercizio", "idCondominio;idEsercizio", 1, true},
    {"tblRate", "Rate", "datGestioni", "IdGestione", "IdGestione", 1, true},
};

// The third column is the master source: tables, chapters and items of the new year hang on
// datEserciziNew, installments and entries on datGestioniNew, periods on datTabelleNew.
// tblCapitoliDerivatiNew has no master.
constexpr Tabella kNuovo[] = {
    {"tblEserciziNew", "Esercizi", "datCondomini", "IdCondominio", "IdCondominio", 1},
    {"tblGestioniNew", "Gestioni", "datEserciziNew", "idCondominio;idEsercizio", "idCondominio;idEsercizio;idGestione",
     1},
    {"tblTabelleNew", "Tabelle", "datEserciziNew", "IdEsercizio", "idEsercizio;Ordine;Nome;idTabella", 1},
    {"tblCapitoliNew", "Capitoli", "datEserciziNew", "IdEsercizio", "IdEsercizio", 1},
    {"tblVociNew", "Voci", "datEserciziNew", "idCondominio;idEsercizio", "idCondominio;idEsercizio;Ordine;Nome", 1},
    {"tblVociCENew", "VociCE", "datEserciziNew", "idCondominio;idEsercizio", "idCondominio;idEsercizio;Ordine;Nome",
     1},
    {"tblCapitoliDerivatiNew", "CapitoliDerivati", "", "", "", 1},
    {"tblPeriodiNew", "Periodi", "datTabelleNew", "IdEsercizio;IdTabella", "IdEsercizio;IdTabella", 1},
    {"tblRateNew", "Rate", "datGestioniNew", "IdGestione", "IdGestione", 1},
    {"tblMovimentiNew", "Movimenti", "datGestioniNew", "IdEsercizio;Tipo;IdGestione",
     "idEsercizio;Tipo;IdGestione;Numero;Derivato;IdMovimento", 1},
};

}  // namespace

TdamApertura::TdamApertura() : db::TDataModule("damApertura")
{
    Dichiara();
    if (!bArchiviChiusi)
        condavero::MostraEsito(true);
}

// Declares the components, finds them again by name and attaches the rules for new records.
// damCondavero and damCondominio are read once, here: if one is missing, the connection or the
// year's data set is null from then on.
void TdamApertura::Dichiara()
{
    db::TADOConnection* connessione = damCondavero != nullptr ? damCondavero->dbCondavero : nullptr;
    Add<db::TDataSource>("datEsercizi")->SetDataSet(damCondominio != nullptr ? damCondominio->tblEsercizi : nullptr);
    // Comes after datEsercizi has been added, since rows of kVecchio name it as their master.
    DichiaraTabelle(*this, connessione, kVecchio, std::size(kVecchio), {}, CercaMaster::ModuloStesso);
    sqlCapitoliDerivati = Add<db::TADOQuery>("sqlCapitoliDerivati", 1);
    sqlCapitoliDerivati->SetConnection(connessione);
    sqlCapitoliDerivati->SetSQL("select CapitoliDerivati.idCapitolo,idDerivato,Valore,Importo,CapitoliDerivati.Script,"
                                "CapitoliDerivati.Ordine\nfrom CapitoliDerivati left join Capitoli\non "
                                "CapitoliDerivati.idCapitolo=Capitoli.idCapitolo\nwhere "
                                "Capitoli.idEsercizio=:idEsercizio");
    sqlCapitoliDerivati->ReadOnly = true;
    sqlCapitoliDerivati->SetDataSource(FindComponent<db::TDataSource>("datEsercizi"));
    Add<db::TDataSource>("datCapitoliDerivati");
    DichiaraTabelle(*this, connessione, kNuovo, std::size(kNuovo), {}, CercaMaster::ModuloStesso);

    // The names must match those in kVecchio and kNuovo to the letter: the lookup is by string,
    // and the compiler cannot tell when the two drift apart.
    const auto trova = [this](const char* nome) { return FindComponent<db::TADOTable>(nome); };
    tblGestioni = trova("tblGestioni");
    tblTabelle = trova("tblTabelle");
    tblCapitoli = trova("tblCapitoli");
    tblVoci = trova("tblVoci");
    tblVociCE = trova("tblVociCE");
    tblRate = trova("tblRate");
    tblEserciziNew = trova("tblEserciziNew");
    tblGestioniNew = trova("tblGestioniNew");
    tblTabelleNew = trova("tblTabelleNew");
    tblCapitoliNew = trova("tblCapitoliNew");
    tblVociNew = trova("tblVociNew");
    tblVociCENew = trova("tblVociCENew");
    tblCapitoliDerivatiNew = trova("tblCapitoliDerivatiNew");
    tblPeriodiNew = trova("tblPeriodiNew");
    tblRateNew = trova("tblRateNew");
    tblMovimentiNew = trova("tblMovimentiNew");

    // The accounts' type is calculated and left empty: the entries of the target account are only appended.
    for (db::TADOTable* gestioni : {tblGestioni, tblGestioniNew})
        gestioni->AddCalcField("Tipo", db::TFieldType::ftInteger);

    tblEserciziNew->OnNewRecord = [](db::TDataSet* ds) { InizializzaEsercizio(ds); };
    // The new year passes the year's own check: its interest end is not left before its start.
    tblEserciziNew->BeforePost = [](db::TDataSet* ds) { ControllaEsercizio(ds); };
    for (db::TADOTable* gestioni : {tblGestioni, tblGestioniNew})
        gestioni->OnNewRecord = [](db::TDataSet* ds) { InizializzaGestione(ds); };
    tblVociNew->OnNewRecord = [](db::TDataSet* ds) { InizializzaVoce(ds); };
    tblVociCENew->OnNewRecord = [](db::TDataSet* ds) { InizializzaVoceCE(ds); };
    // The handler holds the address of GestioneNuova and reads it when a record is added, so
    // GestioneNuova must already be on the target year and account by then. PredefinitiMovimento
    // depends on this.
    tblMovimentiNew->OnNewRecord = [this](db::TDataSet* ds) { InizializzaMovimento(ds, &GestioneNuova, 1, nullptr); };
    // From here on a move of this cursor also moves the main context Gestione. Destinazioni walks
    // the accounts this way, and RipristinaContesto undoes the effect.
    tblGestioni->AfterScroll = [this](db::TDataSet* ds) { tblGestioniAfterScroll(ds); };
}

void TdamApertura::tblGestioniAfterScroll(db::TDataSet* dataSet)
{
    // ImpostaContesto is reached only when both modules exist; with one missing the scroll does
    // nothing. The code below therefore runs just when the context was refused. Raised during the
    // walk of Destinazioni, the exception leaves the cursor move and rolls the opening back.
    if (damCondavero == nullptr || damCondominio == nullptr ||
        ImpostaContesto(Gestione, damCondavero->tblCondomini, damCondominio->tblEsercizi, dataSet))
        return;
    // The opening walks the old accounts: one whose context cannot be set stops it.
    if (damEsercizio != nullptr)
        throw std::runtime_error(kContestoNonImpostato);
    ContestoNonImpostato("TdamApertura::tblGestioniAfterScroll");
}

void TdamApertura::RipristinaContesto()
{
    // Acts only while the context still reads this module's accounts, so it can be called twice: a
    // successful opening calls it directly, and the scope guard calls it again with nothing left
    // to do.
    if (Gestione.DataSetGestioni != tblGestioni)
        return;
    Gestione.DataSetGestioni = damCondominio != nullptr ? damCondominio->tblGestioni : nullptr;
    if (damCondavero != nullptr && damCondominio != nullptr &&
        !ImpostaContesto(Gestione, damCondavero->tblCondomini, damCondominio->tblEsercizi, damCondominio->tblGestioni))
        ContestoNonImpostato("TdamApertura::RipristinaContesto");
}

// Adds to the new year an account modelled on the old one under the cursor, and returns its id.
// The description comes from tblGestioni and the other copied fields from the argument, so both
// must stand on the same row, as they do in Destinazioni, which passes tblGestioni itself.
int TdamApertura::NuovaGestione(db::TDataSet* gestioni)
{
    // Appending needs both tables open and an old account under the cursor; otherwise it raises
    // before any record is started.
    if (gestioni == nullptr || !tblGestioniNew->Active() || !tblGestioni->Active() || tblGestioni->Eof())
        throw std::runtime_error("Si \xE8 verificato un problema nella creazione della nuova Gestione.");
    db::TDataSet* g = tblGestioniNew;
    g->Append();
    Copia(g, tblGestioni, "Descrizione");
    SetFieldAsInt(g, "Stato", 1);
    SetFieldAsBool(g, "CalcolaInteressi", false);
    SetFieldAsBool(g, "bNoRendiconto", false);
    SetFieldAsBool(g, "bRiportaPersonaliPre", GetFieldAsBool(gestioni, "bRiportaPersonaliPre"));
    SetFieldAsInt(g, "Straordinaria", GetFieldAsInt(gestioni, "Straordinaria"));
    SetFieldAsBool(g, "Fatturare", true);
    SetFieldAsBool(g, "Fatturato", false);
    g->Post();
    // Read after Post, when the row has been stored with its key. The year is not set in this
    // method, which is why Destinazioni checks it on the stored row.
    return GetFieldAsInt(g, "idGestione");
}

namespace {

// The work of the opening inside its unit of work: every failure raises.
class clsApertura {
public:
    // Keeps references to the module and to its GestioneNuova, so the module must outlive this
    // object. The caller fills vecchio and descrizioneVecchio before running a step.
    clsApertura(TdamApertura& modulo, db::TDateTime inizio) : m_(modulo), nuova_(modulo.GestioneNuova), inizio_(inizio)
    {
    }

    int vecchio = 0;
    clsString descrizioneVecchio;
    // Warnings that do not stop the opening. They are gathered while the transaction is open and
    // shown only after it is confirmed, so no message box holds it open; after a rollback they are
    // dropped.
    std::vector<clsString> avvisi;

    // The year row (create mode) or the derived year (update mode); the new year's id.
    int Esercizio(int derivato, const clsString& descrizione, db::TDateTime fine)
    {
        // In update mode the year's row is not rewritten: the description and the dates passed in
        // have no effect on it.
        if (derivato != 0)
            return derivato;
        auto origine = Righe("select * from Esercizi where idEsercizio=" + N(vecchio));
        if (origine->Eof())
            throw std::runtime_error("Si \xE8 verificato un problema nella creazione del nuovo Esercizio.");
        db::TDataSet* e = m_.tblEserciziNew;
        e->Append();
        SetFieldAsInt(e, "idFromEse", vecchio);
        // The description is cut to 50 characters. The fields listed below are copied from the old
        // year, null included.
        SetFieldAsString(e, "Descrizione", descrizione.Left(50).ToStdString());
        SetFieldAsDateTime(e, "Inizio", inizio_.Val);
        SetFieldAsDateTime(e, "Fine", fine.Val);
        for (const char* campo : {"NumeroTabelle", "FineInteressi", "ArrRate", "MinimoRate", "ImportoSolleciti",
                                  "ArrMassimo", "NoRateNegative", "RateSubentri", "Interessi", "FrancGiorni",
                                  "FrancImp", "SaldiPositivi", "SaldiNegativi", "TipoArrRate"})
            Copia(e, origine.get(), campo);
        // Post runs ControllaEsercizio through BeforePost; if the check raises, the whole opening
        // is undone.
        e->Post();
        return GetFieldAsInt(e, "idEsercizio");
    }

    // Replaces the new year's tables and readings with copies of the old year's. It must come
    // before Capitoli, which finds its tables through idFromTab.
    void Tabelle(int nuovo, bool letture)
    {
        Stato(clsString("Creazione Tabelle"));
        const std::string n = N(nuovo);
        Esegui("delete from Tabelle where idEsercizio=" + n);
        Esegui("delete from Letture where idEsercizio=" + n);
        Esegui("delete from Periodi4 where idGestione=0");
        // The list is complete before the first copy, because the loop below inserts into the same
        // table that this cursor reads.
        std::vector<std::pair<int, clsString>> elenco;
        for (m_.tblTabelle->First(); !m_.tblTabelle->Eof(); m_.tblTabelle->Next())
            elenco.emplace_back(GetFieldAsInt(m_.tblTabelle, "idTabella"), GetFieldAsString(m_.tblTabelle, "Nome"));
        for (const auto& [id, nome] : elenco) {
            condavero::AvanzaProgresso();
            Stato(nome);
            // The pairs replace columns of the copied row with SQL text. idFromTab takes the old
            // id: table 12 copied as 40 has idFromTab 12, and a chapter on 12 is later led to 40.
            if (!CopiaRighe("Tabelle", "idTabella=" + N(id),
                            {{"idEsercizio", n}, {"idFromTab", N(id)}}, {}))
                throw std::runtime_error(sqlEngine->LastError());
            // Read at once: the inserts of readings below would change the last id.
            const std::string copia = N(UltimoId());
            // Without readings the new tables stay empty of them, as those of the year were
            // deleted above.
            if (!letture)
                continue;
            Stato(nome + " letture consuntivo e seguenti");
            Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select distinct " + n +
                   "," + copia + ",idUnita,Tipo,Lettura,Ordine from Letture where idTabella=" + N(id) +
                   " and Tipo>=1");
            Stato(nome + " copia letture preventivo");
            // The copy's own readings of type 1 are doubled as type 0. It reads rows written by
            // the insert above, so the two cannot change places. A reading of 350 of type 1 ends
            // in the new year as 350 of type 1 and 350 of type 0.
            Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select distinct "
                   "idEsercizio,idTabella,idUnita,0,Lettura,Ordine from Letture where idTabella=" +
                   copia + " and Tipo=1");
        }
    }

    // Replaces the balance-sheet and income-statement items of the new year. The argument capitoli
    // tells whether the chapters will be copied again afterwards: if not, the existing ones must
    // be led from the deleted items to the new copies here.
    void Voci(int nuovo, bool capitoli)
    {
        const std::string n = N(nuovo);
        const std::string v = N(vecchio);
        Esegui("delete from Voci where idEsercizio=" + n);
        // Only items marked Riporta are carried, and the old closing value becomes the opening
        // one: an item closing at 1500 starts at 1500 with a Finale of 0. idFromVoce keeps the old
        // id for Capitoli.
        Esegui("insert into Voci(idCondominio,idEsercizio,idFromVoce,idConto,Nome,Tipo,Segno,Manuale,Iniziale,Finale,"
               "Ordine,AttPass,StampaSuStato,Riporta) select idCondominio," +
               n + ",idVoce,case when idConto=0 then null else idConto end,Nome,Tipo,Segno," + Falso() +
               ",Finale,0.0,Ordine,AttPass,coalesce(StampaSuStato," + Falso() + ")," + Vero() +
               " from Voci where idEsercizio=" + v + " and Riporta=" + Vero() + " and idVoce<>0 order by idVoce");
        RiassegnaVociCapitoli(nuovo, true);
        // Chapters that stay point, for now, to the old item their income-statement item was copied from.
        if (!capitoli)
            Esegui("update Capitoli set idVoceCE=(select VociCE.idFromVoceCE from VociCE where "
                   "VociCE.idVoceCE=Capitoli.idVoceCE) where idEsercizio=" +
                   n + " and idVoceCE is not null");
        // The deletion must stay between the two updates of the chapters. Before it, a chapter on
        // item 40, copied from 12, is set to 12; after the copy, 12 is turned into its new copy,
        // say 55. Deleting first would lose the way from 40 to 12.
        Esegui("delete from VociCE where idEsercizio=" + n);
        Stato(clsString("Copia delle voci del conto economico"));
        if (!CopiaRighe("VociCE", "idEsercizio=" + v + " order by idVoceCE",
                        {{"idEsercizio", n}, {"idFromVoceCE", "idVoceCE"}}, {}))
            throw std::runtime_error(sqlEngine->LastError());
        // Second half of the re-pointing: the chapters hold old ids now and get the id of the new
        // copy, or null when there is none.
        if (!capitoli)
            Esegui("update Capitoli set idVoceCE=" + CopiaDi("VociCE", "idVoceCE", "idFromVoceCE",
                                                             "Capitoli.idVoceCE", n) +
                   " where idEsercizio=" + n + " and idVoceCE is not null");
    }

    // Replaces the new year's chapters. Tables and items must already have their copies, because
    // the links are found through idFromTab, idFromVoce and idFromVoceCE.
    void Capitoli(int nuovo)
    {
        const std::string n = N(nuovo);
        // The links go before the chapters: the subqueries find them through the chapters of the
        // year, and after the next statement they would find none.
        Esegui("delete from CapitoliDerivati where idCapitolo in(select idCapitolo from Capitoli where idEsercizio=" +
               n + ") or idDerivato in(select idCapitolo from Capitoli where idEsercizio=" + n + ")");
        Esegui("delete from Capitoli where idEsercizio=" + n);
        Stato(clsString("Copia dei Capitoli"));
        // A link whose target has no copy in the new year becomes null, as for a balance-sheet
        // item not marked Riporta. The other columns are not replaced, so idSottocontoDi still
        // holds an id of the old year after this.
        if (!CopiaRighe("Capitoli", "idEsercizio=" + N(vecchio) + " order by idCapitolo",
                        {{"idEsercizio", n},
                         {"idFromCap", "Capitoli.idCapitolo"},
                         {"idTabella", CopiaDi("Tabelle", "idTabella", "idFromTab", "Capitoli.idTabella", n)},
                         {"idVoce", CopiaDi("Voci", "idVoce", "idFromVoce", "Capitoli.idVoce", n)},
                         {"idVoceCE", CopiaDi("VociCE", "idVoceCE", "idFromVoceCE", "Capitoli.idVoceCE", n)}},
                        {}))
            throw std::runtime_error(sqlEngine->LastError());
        // A sub-chapter may come before its parent: re-pointed once every copy exists.
        Esegui("update Capitoli set idSottocontoDi=" +
               CopiaDi("Capitoli", "idCapitolo", "idFromCap", "Capitoli.idSottocontoDi", n) + " where idEsercizio=" +
               n + " and idSottocontoDi<>0");
        Stato(clsString("Collegamento Capitoli Derivati"));
        // A derived link is copied only if both its ends have a copy in the new year, since the
        // joins to a and b are inner ones.
        Esegui("insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Importo,Script,Ordine) select a.idCapitolo,"
               "b.idCapitolo,d.Valore,d.Importo,d.Script,d.Ordine from CapitoliDerivati d inner join Capitoli o on "
               "d.idCapitolo=o.idCapitolo inner join Capitoli a on a.idFromCap=d.idCapitolo and a.idEsercizio=" +
               n + " inner join Capitoli b on b.idFromCap=d.idDerivato and b.idEsercizio=" + n +
               " where o.idEsercizio=" + N(vecchio) + " order by d.idCapitoloDerivato");
    }

    // Every old account with the account of the new year that receives it; those left without one are named.
    std::vector<GestioneVecchia> Destinazioni(int nuovo)
    {
        // Each old account under the cursor becomes the main context's account.
        std::vector<GestioneVecchia> gestioni;
        // The first account created in this run from an old one that is not extraordinary; it
        // receives the old accounts that have no target of their own. It stays 0 when this run
        // creates none.
        int predefinita = 0;
        // Read again: the recalculation before the opening writes the accounts.
        db::TDataSet* r = m_.tblGestioni;
        RefreshDataSet(r);
        for (r->First(); !r->Eof(); r->Next()) {
            GestioneVecchia g;
            g.Id = GetFieldAsInt(r, "idGestione");
            g.Descrizione = GetFieldAsString(r, "Descrizione").Trim();
            g.Registrata = GetFieldAsInt(r, "idToGes");
            g.Straordinaria = GetFieldAsInt(r, "Straordinaria") != 0;
            g.Crea = GetFieldAsBool(r, "bCreaGestione");
            g.RiportaSaldi = GetFieldAsBool(r, "RiportaSaldi");
            g.PersonaliPre = GetFieldAsBool(r, "bRiportaPersonaliPre");
            if (g.Id == 0)
                continue;
            condavero::AvanzaProgresso();
            Stato(clsString("Apertura Nuova Gestione"));
            // A recorded target counts only if it still exists and lies in the new year, so a
            // repeated opening fills the same accounts again instead of adding others. A stale id
            // falls through to the creation or to the default account.
            if (g.Registrata != 0 && SelectInt("select idGestione from Gestioni where idGestione=" + N(g.Registrata) +
                                               " and idEsercizio=" + N(nuovo)) == g.Registrata) {
                g.Destinazione = g.Registrata;
            } else if (g.Crea) {
                // Copies from the row under the cursor, so the cursor must not move between
                // reading g and this call.
                g.Destinazione = m_.NuovaGestione(r);
                // The stored row is read back: an account that ended in another year would take
                // the carried entries with it, so it stops the opening.
                if (g.Destinazione == 0 ||
                    SelectInt("select idEsercizio from Gestioni where idGestione=" + N(g.Destinazione)) != nuovo)
                    throw std::runtime_error("Si \xE8 verificato un problema nella creazione della nuova Gestione.");
                if (predefinita == 0 && !g.Straordinaria)
                    predefinita = g.Destinazione;
            }
            gestioni.push_back(g);
        }
        // A second pass, because the default account may come from a row later in the walk than
        // the one that needs it.
        for (GestioneVecchia& g : gestioni) {
            if (g.Destinazione == 0)
                g.Destinazione = predefinita;
            if (g.Destinazione == 0)
                avvisi.push_back(clsString("La Gestione ") + g.Descrizione +
                                 " non ha una Gestione di destinazione: saldi, preventivo e rate non sono stati "
                                 "riportati.");
        }
        return gestioni;
    }

    // Carries the closing balances of one old account as entries of type 1 on the target's balance
    // chapter, one per unit and person. Entries left by an earlier run get the new amount; the
    // others are added together at the end.
    void Saldi(const GestioneVecchia& g)
    {
        Stato(clsString("Riporto Saldi da ") + g.Descrizione);
        // One row per unit and person, summed over the tables and rounded to four decimals. Tables
        // of type 'C' count only when their TipoCalcolo is 'S'.
        auto saldi = Righe("select SaldiTabelle.idUnita,SaldiTabelle.idPersona," +
                           sqlEngine->SqlRound("sum(SaldiTabelle.Saldo)", 4) +
                           " as Saldo from SaldiTabelle inner join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella "
                           "and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') where SaldiTabelle.idGestione=" +
                           N(g.Id) +
                           " and SaldiTabelle.Tipo=1 group by SaldiTabelle.idUnita,SaldiTabelle.idPersona order by "
                           "SaldiTabelle.idUnita,SaldiTabelle.idPersona");
        if (saldi->Eof())
            return;
        const int capitolo = nuova_.CapitoloSaldi();
        // Without the chapter there is nowhere to post, so this account's balances are left out
        // with a warning and the rest of the opening goes on.
        if (capitolo == 0) {
            avvisi.push_back(clsString("Manca il capitolo per i saldi dell'esercizio precedente! I saldi non possono "
                                       "essere riportati nel nuovo esercizio."));
            return;
        }
        const std::string destinazione = N(nuova_.idGestione);
        // Entries already carried from this same old account, by unit and person. The old account
        // is part of the search, so two old accounts sharing a target do not overwrite each
        // other's entries.
        std::map<std::pair<int, int>, int> esistenti;
        {
            auto righe = Righe("select idMovimento,idUnita,idPersona from Movimenti where idGestione=" + destinazione +
                               " and idFromGes=" + N(g.Id) + " and idCapitolo=" + N(capitolo) +
                               " and Movimenti.Tipo=1");
            for (; !righe->Eof(); righe->Next())
                esistenti[{GetFieldAsInt(righe.get(), "idUnita"), GetFieldAsInt(righe.get(), "idPersona")}] =
                    GetFieldAsInt(righe.get(), "idMovimento");
        }
        const clsString note = clsString("Saldo ") + g.Descrizione + " " + descrizioneVecchio;
        const db::Value nota = Testo(note.Left(250));
        const Predefiniti& predefiniti = PredefinitiMovimento();
        // The new entries, their numbers taken together from the target's counter once they are known.
        std::vector<std::vector<db::Value>> nuove;
        for (; !saldi->Eof(); saldi->Next()) {
            condavero::AvanzaProgresso();
            const int unita = GetFieldAsInt(saldi.get(), "idUnita");
            const int persona = GetFieldAsInt(saldi.get(), "idPersona");
            const db::Currency saldo = GetFieldAsCurrency(saldi.get(), "Saldo");
            const auto trovato = esistenti.find({unita, persona});
            // On a second run a balance that went from 120.00 to 135.50 changes the amount of the
            // same entry, which keeps its number and note.
            if (trovato != esistenti.end()) {
                if (trovato->second != 0)
                    Esegui("update Movimenti set Importo=" + DbCurrency(saldo) +
                           " where idMovimento=" + N(trovato->second));
            } else if (unita != 0 && persona != 0) {
                // The order is that of the question marks in the row's text below. The 0 in second
                // place holds the entry number until the counter has been asked. Balances without
                // a unit or a person are not posted.
                nuove.push_back({db::Value(nuova_.idGestione), 0, db::Value(saldo), db::Value(g.Id), db::Value(unita),
                                 db::Value(persona), nota});
            }
        }
        if (nuove.empty())
            return;
        // The counter moves on by the whole block at once and gives its last number: for 3 entries
        // a result of 57 means 55, 56 and 57, so the loop starts from 54 and adds one before each
        // use.
        const int ultimo = nuova_.ProssimoContatore(clsString("M1"), 0, 0, 0, static_cast<int>(nuove.size()));
        int numero = ultimo - static_cast<int>(nuove.size());
        for (std::vector<db::Value>& riga : nuove)
            riga[1] = db::Value(++numero);
        for (std::vector<db::Value>& riga : nuove)
            riga.insert(riga.end(), predefiniti.Valori.begin(), predefiniti.Valori.end());
        // Columns, row text and values must stay in step: seven values per entry, then those of
        // PredefinitiMovimento, whose columns and marks are joined on at the end of both strings.
        InserisciRighe("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Importo,Data,idFromGes,"
                       "idUnita,idPersona,NoteBrevi" + predefiniti.Colonne + ")",
                       N(nuova_.idEsercizio) + ",?,1," + N(capitolo) + ",?,?," + DbDateOrNull(inizio_, false) +
                           ",?,?,?,?" + predefiniti.Segnaposti,
                       nuove);
    }

    // Writes the target's estimate entries (type 0) from the old account's totals by chapter,
    // person and unit, each multiplied by the chapter's increment or the global factor.
    // daConsuntivo takes the totals from the entries of type 1 instead of type 0.
    void Preventivo(const GestioneVecchia& g, bool daConsuntivo, db::Currency globale)
    {
        Stato(clsString("Riporto Preventivo da ") + g.Descrizione);
        // Old chapter to new chapter, read once for all the accounts, as they share the new year.
        // The chapters must have been copied before the first call.
        if (capitoliNuovi_.empty()) {
            auto righe = Righe("select idCapitolo,idFromCap from Capitoli where idEsercizio=" +
                               N(nuova_.idEsercizio) + " and idFromCap is not null");
            for (; !righe->Eof(); righe->Next())
                capitoliNuovi_[GetFieldAsInt(righe.get(), "idFromCap")] = GetFieldAsInt(righe.get(), "idCapitolo");
            // Besides mapping no chapter to no chapter, this entry keeps the map from being empty,
            // so a year without copied chapters is not queried again for each account.
            capitoliNuovi_[0] = 0;
        }
        // The order decides the entry numbers. Sorting first on whether Ordine is null puts the
        // chapters without one at the start, whichever way the database sorts nulls.
        auto righe = Righe(
            "select " + sqlEngine->SqlRound("sum(Importo)", 4) +
            " as Totale,Movimenti.idCapitolo,Movimenti.idPersona,Movimenti.idUnita,Movimenti.Derivato,Capitoli.Ordine,"
            "Capitoli.Nome,Capitoli.Incremento from Movimenti left join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=" +
            (daConsuntivo ? std::string("1") : std::string("0")) + " and Movimenti.idGestione=" + N(g.Id) +
            " and Movimenti.Derivato=0 and Capitoli.Tipo in('U','E','D','F','Z','M')" +
            (g.PersonaliPre ? std::string() : std::string(" and Capitoli.Competenza<>'O'")) +
            " group by Movimenti.idCapitolo,Movimenti.idPersona,Movimenti.idUnita,Movimenti.Derivato,Capitoli.Ordine,"
            "Capitoli.Nome,Capitoli.Incremento order by Movimenti.Derivato,(Capitoli.Ordine is not null),Capitoli.Ordine,Movimenti.idCapitolo,"
            "Movimenti.idUnita,Movimenti.idPersona");
        std::vector<std::vector<db::Value>> nuove;
        // The status names each chapter once.
        int capitoloMostrato = 0;
        // The number is a member and runs on from one account to the next. It also grows on the
        // rows skipped by continue: with three rows and the second skipped, the entries are
        // numbered 1 and 3.
        for (; !righe->Eof(); righe->Next(), ++numeroPreventivo_) {
            condavero::AvanzaProgresso();
            db::TDataSet* r = righe.get();
            const int vecchio = GetFieldAsInt(r, "idCapitolo");
            if (vecchio == 0)
                continue;
            if (vecchio != capitoloMostrato) {
                Stato(clsString("Preventivo ") + GetFieldAsString(r, "Nome"));
                capitoloMostrato = vecchio;
            }
            // A null increment and an increment of 0 are different cases for the multiplier, so
            // the null is passed on as a null pointer.
            db::Currency incremento;
            const bool nullo = IsFieldNull(r, "Incremento");
            if (!nullo)
                incremento = GetFieldAsCurrency(r, "Incremento");
            const db::Currency moltiplicatore = MoltiplicatorePreventivo(nullo ? nullptr : &incremento, globale);
            // A chapter without a copy in the new year has no place for its estimate, and the row
            // is passed over without a warning.
            const auto nuovo = capitoliNuovi_.find(vecchio);
            if (nuovo == capitoliNuovi_.end() || nuovo->second == 0)
                continue;
            db::Currency importo;
            // An amount beyond the currency's range stops and undoes the whole opening instead of
            // being left out.
            if (!ImportoPreventivo(GetFieldAsCurrency(r, "Totale"), moltiplicatore, importo))
                throw std::runtime_error("L'importo del preventivo del capitolo " +
                                         GetFieldAsString(r, "Nome").ToStdString() + " \xE8 fuori dai limiti.");
            // Person and unit may be missing in an estimate: 0 is written as null, unlike in
            // Saldi, where such rows are not posted.
            nuove.push_back({db::Value(nuova_.idGestione), db::Value(nuovo->second), db::Value(numeroPreventivo_),
                             db::Value(importo), db::Value(g.Id), Id(GetFieldAsInt(r, "idPersona")),
                             Id(GetFieldAsInt(r, "idUnita"))});
        }
        // The query is released before the inserts into Movimenti, the table it reads.
        righe.reset();
        const Predefiniti& predefiniti = PredefinitiMovimento();
        for (std::vector<db::Value>& riga : nuove)
            riga.insert(riga.end(), predefiniti.Valori.begin(), predefiniti.Valori.end());
        InserisciRighe("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Importo,Data,idFromGes,"
                       "idPersona,idUnita" + predefiniti.Colonne + ")",
                       N(nuova_.idEsercizio) + ",?,0,?,?,?," + DbDateOrNull(inizio_, false) + ",?,?,?" +
                           predefiniti.Segnaposti,
                       nuove);
    }

    void Rate(const GestioneVecchia& g)
    {
        Stato(clsString("Riporto scadenza Rate da ") + g.Descrizione);
        const std::string destinazione = N(nuova_.idGestione);
        // A target that already has installments is left alone. So a repeated run adds none, and
        // when several old accounts share a target only the first that brings installments fills
        // it.
        if (SelectInt("select count(*) from Rate where idGestione=" + destinazione) != 0)
            return;
        std::vector<std::pair<int, db::TDateTime>> rate;
        {
            auto righe = Righe("select idRata,Data from Rate where idGestione=" + N(g.Id) + " order by idRata");
            for (; !righe->Eof(); righe->Next()) {
                const db::TField* campo = righe->FieldByName("Data");
                // The time of day is cut off, and a missing date is held as 0, which the case
                // below writes as null.
                const db::TDateTime data{campo->IsNull() ? 0.0 : std::floor(campo->AsDateTime().Val)};
                rate.emplace_back(GetFieldAsInt(righe.get(), "idRata"), data);
            }
        }
        // Also needed by the statement: a case without a single "when" is not valid SQL.
        if (rate.empty())
            return;
        // One copy of them all: each row's day, a year on, chosen by its key.
        std::string giorni = "case idRata";
        // Installments 5, dated, and 6, undated, give "case idRata when 5 then <date one year on>
        // when 6 then null end". The copy below selects the same rows of the old account, so each
        // has its branch.
        for (const auto& [id, data] : rate) {
            condavero::AvanzaProgresso();
            giorni += " when " + N(id) + " then " +
                      (data.Val == 0 ? std::string("null") : DbDate(condavero::AggiungiUnAnno(data), false));
        }
        giorni += " end";
        if (!CopiaRighe("Rate", "idGestione=" + N(g.Id) + " order by idRata",
                        {{"idGestione", destinazione}, {"Data", giorni}}, {}))
            throw std::runtime_error(sqlEngine->LastError());
    }

    // Copies the exceptions with their links turned to the new year. The account comes from
    // Gestioni.idToGes, so this step must follow the update of that column. Exceptions without an
    // account are kept, those whose account has no target are left out, and a table without a copy
    // gives null.
    void Eccezioni(int nuovo)
    {
        Stato(clsString("Riporto le eccezioni..."));
        Esegui("insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,ProAff,ProUsu,AffPro,AffAff,"
               "AffUsu,UsuPro,UsuAff,UsuUsu,Note) select " +
               N(nuovo) +
               ",Gestioni.idToGes,Eccezioni.idSubentro,Tabelle.idTabella,Eccezioni.ProPro,Eccezioni.ProAff,"
               "Eccezioni.ProUsu,Eccezioni.AffPro,Eccezioni.AffAff,Eccezioni.AffUsu,Eccezioni.UsuPro,Eccezioni.UsuAff,"
               "Eccezioni.UsuUsu,Eccezioni.Note from Eccezioni left join Tabelle on Eccezioni.idTabella=Tabelle."
               "idFromTab and Tabelle.idEsercizio=" +
               N(nuovo) + " left join Gestioni on Eccezioni.idGestione=Gestioni.idGestione where Eccezioni.idEsercizio=" +
               N(vecchio) + " and ((Eccezioni.idGestione is null) or (Gestioni.idToGes is not null)) order by "
                            "Eccezioni.idEccezione");
    }

private:
    // The columns of a carried entry that the carry-over leaves to the rule of an entry made by hand, with the values
    // that rule gives them: ", name" and ",?" for each, and the values in their order.
    struct Predefiniti {
        std::string Colonne;
        std::string Segnaposti;
        std::vector<db::Value> Valori;
    };

    // Starts a record in tblMovimentiNew so that its new-record rule fills the defaults, reads
    // them and cancels the record, so nothing is written. The ten values are kept from the first
    // call and serve all the accounts; GestioneNuova must be on a target account before it.
    const Predefiniti& PredefinitiMovimento()
    {
        if (!predefiniti_.Valori.empty())
            return predefiniti_;
        db::TDataSet* riga = m_.tblMovimentiNew;
        riga->Append();
        // Names, marks and values grow together, one of each per column: their order is what ties
        // a value to its column.
        predefiniti_.Colonne = ",Derivato";
        predefiniti_.Segnaposti = ",?";
        predefiniti_.Valori.emplace_back(GetFieldAsInt(riga, "Derivato"));
        for (const char* campo : {"bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC", "bForzaCertificazione"}) {
            predefiniti_.Colonne += std::string(",") + campo;
            predefiniti_.Segnaposti += ",?";
            // Flags are bound as 1 or 0, as numbers.
            predefiniti_.Valori.emplace_back(GetFieldAsBool(riga, campo) ? 1 : 0);
        }
        // Nothing paid nor withheld yet: written as the archive's repair would make them.
        for (const char* campo : {"Pagato", "PagatoRit", "Ritenuta"}) {
            predefiniti_.Colonne += std::string(",") + campo;
            predefiniti_.Segnaposti += ",?";
            predefiniti_.Valori.emplace_back(0);
        }
        riga->Cancel();
        return predefiniti_;
    }

    TdamApertura& m_;
    // A reference, not a copy: when AperturaEsercizio moves GestioneNuova to the next target, the
    // steps here see it at once.
    clsGestione& nuova_;
    db::TDateTime inizio_;
    Predefiniti predefiniti_;
    // Number of the next estimate entry, shared by all the accounts of one opening.
    int numeroPreventivo_ = 1;
    // Old chapter id to its copy in the new year; empty until the first call of Preventivo.
    std::map<int, int> capitoliNuovi_;
};

}  // namespace

// Returns true only when the transaction was confirmed. A refusal of dates, a missing
// recalculation, a user who does not answer Yes or a failed step gives false, in this last case
// after a rollback.
bool TdamApertura::AperturaEsercizio(const clsString& sDescrizione, db::TDateTime dInizio, db::TDateTime dFine,
                                     bool bCopiaTabelle, bool bCopiaCapitoli, bool bCopiaLetture, bool bSaldiGestioni,
                                     bool bCopiaEccezioni, bool bCopiaVoci, bool bRiportoPreventivo,
                                     db::Currency cIncrementoPreventivo, bool bPreventivoDaConsuntivo)
{
    const condavero::clsMouseWait attesa;
    // Taken at the start, since the walk over the old accounts later moves the main context.
    const int vecchio = Gestione.idEsercizio;
    if (sqlEngine == nullptr)
        return false;
    if (vecchio == 0) {
        condavero::MostraMessaggio(clsString(kNessunEsercizio), true, false);
        return false;
    }
    const std::string v = std::to_string(vecchio);
    // A new year's dates are refused before anything is recalculated or written.
    const std::string seguente = std::to_string(SelectInt("select idToEse from Esercizi where idEsercizio=" + v));
    // The recorded next year counts only if it belongs to this condominium. Otherwise a new one
    // will be created, and only then are the description and the dates checked; an update keeps
    // the dates it has.
    if (SelectInt("select count(*) from Esercizi where idEsercizio=" + seguente + " and idCondominio=" +
                  std::to_string(Gestione.idCondominio)) == 0) {
        const std::string errore = ControllaPeriodoEsercizio(Gestione.idCondominio, 0,
                                                             clsString(sDescrizione).Trim().ToStdString(), dInizio.Val,
                                                             dFine.Val);
        if (!errore.empty()) {
            condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
            return false;
        }
    }
    clsApertura apertura(*this, dInizio);
    apertura.vecchio = vecchio;
    apertura.descrizioneVecchio =
        clsString(SelectString("select Descrizione from Esercizi where idEsercizio=" + v).c_str()).Trim();
    // Clears whatever a former opening left, so that no step can work on an earlier target.
    GestioneNuova.idCondominio = Gestione.idCondominio;
    ImpostaEsercizioGestione(GestioneNuova, 0, 0);

    // The module's data sets are open from here to the end of the call, whatever way it ends.
    const AllaFine chiusura{[this] {
        // The opening's own tables closed or not, nothing is lost: a failure goes to the trace.
        if (!DbOpenDataModule(this, false))
            vornbase::TracciaErrore("TdamApertura::AperturaEsercizio", "tabelle dell'apertura non chiuse");
        RipristinaContesto();
    }};
    Stato(clsString("Collegamento archivi Apertura"));
    std::string erroreArchivi;
    // damCondominio is tested first because the old year's tables hang on its list of years;
    // without it the open is not even tried.
    if (damCondominio == nullptr || !DbOpenDataModule(this, true, &erroreArchivi, MostraAvanzamentoTabelle)) {
        condavero::MostraMessaggio(clsString("Errore nella creazione/aggiornamento dell'Esercizio.\n\n") +
                                       clsString(erroreArchivi.c_str()),
                                   true, false);
        return false;
    }

    Stato(clsString("Ricalcolo Gestioni"));
    // A year without accounts has nothing to recalculate, so both the question and the
    // recalculation are skipped.
    if (SelectInt("select count(*) from Gestioni where idEsercizio=" + v) > 0) {
        if (SelectInt("select count(*) from Gestioni where idEsercizio=" + v + " and RiportaSaldi=" + Vero()) == 0 &&
            condavero::MostraMessageBox(
                "Non hai selezionato 'Calcola e riporta i saldi' su nessuna Gestione. Devi selezionare questa "
                "opzione, sulle Gestioni per le quali vuoi riportare i saldi. Vuoi veramente aprire un nuovo "
                "Esercizio, senza riportare i Saldi di quello attuale?",
                false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return false;
        // Balances older than the year's last entries are never carried: no complete run, no opening.
        if (Ricalcolo && !Ricalcolo()) {
            condavero::MostraMessaggio(clsString(kRicalcoloMancato), true, false);
            return false;
        }
    }

    Stato(clsString("Apertura Nuovo Esercizio"));
    condavero::AvanzaProgresso();
    TempiPassi.clear();
    auto segnato = std::chrono::steady_clock::now();
    // Stores the milliseconds since the previous mark, so it is called after the work it names. A
    // step switched off by its option still gets an entry, close to 0.
    const auto passo = [this, &segnato](const char* nome) {
        const auto ora = std::chrono::steady_clock::now();
        TempiPassi.emplace_back(nome, std::chrono::duration<double, std::milli>(ora - segnato).count());
        segnato = ora;
    };
    // The derived year is looked for among the condominium's years.
    int derivato = SelectInt("select idToEse from Esercizi where idEsercizio=" + v);
    // The recorded year must also be found in tblEserciziNew; if it is not, the opening creates a
    // year instead of updating one.
    if (derivato != 0 && !LocateId(tblEserciziNew, "idEsercizio", derivato))
        derivato = 0;
    const bool creazione = derivato == 0;
    int ultimaDestinazione = 0;
    // Kept outside the block so that the message box opens after the transaction has ended.
    std::string errore;
    {
        clsTransaction transazione(*sqlEngine);
        try {
            const int nuovo = apertura.Esercizio(derivato, sDescrizione, dFine);
            // The steps below delete the rows of this year before copying into it: with the old
            // year's id they would wipe the source.
            if (nuovo == 0 || nuovo == vecchio)
                throw std::runtime_error("Si \xE8 verificato un problema nella creazione del nuovo Esercizio.");
            // Must precede the steps, which read the year and the defaults of new records from
            // GestioneNuova.
            ImpostaEsercizioGestione(GestioneNuova, nuovo, 0);
            // Payments posted before the year existed, dated in it, go into its register now.
            RegistraSenzaRegistro(nuovo);
            passo("esercizio");
            // Tables, then items, then chapters: the copied chapters look up the copies of the
            // first two. A kind not copied now keeps what an earlier run left in the new year.
            if (bCopiaTabelle)
                apertura.Tabelle(nuovo, bCopiaLetture);
            passo("tabelle e letture");
            if (bCopiaVoci)
                apertura.Voci(nuovo, bCopiaCapitoli);
            passo("voci");
            if (bCopiaCapitoli)
                apertura.Capitoli(nuovo);
            passo("capitoli");
            // Finds or creates the targets after the chapters exist and before anything is posted,
            // as the three carry-overs below all write into a target account.
            std::vector<GestioneVecchia> gestioni = apertura.Destinazioni(nuovo);
            passo("gestioni di destinazione");
            for (const GestioneVecchia& g : gestioni) {
                if (g.Destinazione == 0)
                    continue;
                condavero::AvanzaProgresso();
                // The carry-overs take the target from GestioneNuova, so it moves before each old
                // account. Several old accounts may lead to the same target.
                ImpostaEsercizioGestione(GestioneNuova, nuovo, g.Destinazione);
                ultimaDestinazione = g.Destinazione;
                if (bSaldiGestioni && g.RiportaSaldi)
                    apertura.Saldi(g);
                if (bRiportoPreventivo)
                    apertura.Preventivo(g, bPreventivoDaConsuntivo, cIncrementoPreventivo);
                apertura.Rate(g);
            }
            passo("saldi, preventivo e rate");
            Stato(clsString("Aggiornamento indici chiusura..."));
            Esegui("update Esercizi set idToEse=" + std::to_string(nuovo) + " where idEsercizio=" + v);
            // Records the targets for the next run, the default account included, and writes only
            // those that changed. Eccezioni reads this column right after.
            for (const GestioneVecchia& g : gestioni)
                if (g.Destinazione != 0 && g.Destinazione != g.Registrata)
                    Esegui("update Gestioni set idToGes=" + std::to_string(g.Destinazione) +
                           " where idGestione=" + std::to_string(g.Id));
            if (bCopiaEccezioni)
                apertura.Eccezioni(nuovo);
            passo("collegamenti ed eccezioni");
            if (!transazione.Commit())
                throw std::runtime_error(transazione.Error());
            passo("conferma");
        } catch (const std::exception& e) {
            // Rolled back here, before the transaction object goes out of scope, so that nothing
            // of the new year is left when the error is shown.
            transazione.Rollback();
            errore = condavero::TestoEccezione(e).ToStdString();
            if (errore.empty())
                errore = sqlEngine->LastError();
        }
    }
    if (!errore.empty()) {
        // GestioneNuova may name a year or an account that the rollback has just removed.
        ImpostaEsercizioGestione(GestioneNuova, 0, 0);
        condavero::MostraEsito(false);
        condavero::EmettiBeep();
        condavero::MostraMessaggio(clsString("Errore nella creazione/aggiornamento dell'Esercizio.\n\n") +
                                       clsString(errore.c_str()),
                                   true, false);
        return false;
    }
    // Closed now and not left to the guard, because the refreshes and the forms below need the
    // main context back on the condominium's own accounts.
    if (!DbOpenDataModule(this, false))
        vornbase::TracciaErrore("TdamApertura::AperturaEsercizio", "tabelle dell'apertura non chiuse");
    RipristinaContesto();
    EsercizioDerivatoAggiornato(vecchio);
    for (const clsString& avviso : apertura.avvisi)
        condavero::MostraMessaggio(avviso, true, false);
    condavero::MostraEsito(true);
    // Still holds the new year, as only the failure path clears it.
    const int nuovo = GestioneNuova.idEsercizio;
    if (damCondavero != nullptr)
        RefreshDataSet(damCondavero->tblCondomini);
    if (damCondominio != nullptr) {
        RefreshDataSet(damCondominio->tblEsercizi);
        RefreshDataSet(damCondominio->tblGestioni);
    }
    condavero::EmettiBeep();
    condavero::MostraMessaggio(clsString(creazione ? "Creazione dell'Esercizio completata."
                                                   : "Aggiornamento dell'Esercizio completato."),
                               false, false);
    // Moves the main lists to the new year and to the last target filled. If the year is not found
    // there, the selection and the form are skipped, but the result is still true, since the data
    // is already confirmed.
    if (damCondominio != nullptr && LocateId(damCondominio->tblEsercizi, "idEsercizio", nuovo)) {
        if (ultimaDestinazione != 0)
            TornaSuId(damCondominio->tblGestioni, "idGestione", ultimaDestinazione, "TdamApertura::AperturaEsercizio");
        // The new year is the one the next start returns to.
        SalvaUltimaScelta();
        ApriForm(clsString("frmEsercizi"));
        condavero::MostraMessaggio(clsString("Ho selezionato: \n") +
                                       GetFieldAsString(damCondominio->tblEsercizi, "Descrizione") + "\n" +
                                       GetFieldAsString(damCondominio->tblGestioni, "Descrizione"),
                                   false, false);
    }
    return true;
}
