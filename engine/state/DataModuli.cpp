/*
 * Builds the three data modules with the program's tables and queries, opens them and ties their
 * cursors to the current context. TdamCondavero owns the connection and makes or converts the
 * archive, TdamCondominio holds the current condominium's years and accounts, TdamEsercizio the
 * current year's data; each uses the ones before it, so they are built in this order. Static lists
 * describe the data sets, and Dichiara turns them into components and attaches the handlers. A
 * scroll of condominium, year or account then leads to ImpostaContesto. The three share
 * bArchiviChiusi, which stops further opening after a failure.
 */
#include "engine/state/DataModuli.h"

#include "engine/state/Contesto.h"
#include "engine/state/Dichiarazioni.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/Scelte.h"
#include "engine/state/Shell.h"
#include "engine/state/Connessione.h"
#include "engine/state/Condominio.h"
#include "engine/state/Operatori.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DataModules.h"
#include "engine/data/DatabaseDump.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TextFold.h"
#include "engine/ports/Modal.h"
#include "engine/schema/Archive.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>

using vornbase::clsString;

// Raised when a step of the start fails; modules built afterwards are declared but not opened. It
// is not lowered again by the module code: TdamCondavero::DataModuleCreate returns before its
// assignment could clear it.
bool bArchiviChiusi = false;
// The text tblCondominiFilterRecord searches for. FiltraCondomini writes it before reopening the
// table, because the filter handler reads it again for the rows it tests.
clsString FiltroCondomini;
// Pairs of code and description parted by commas, so a description cannot hold a comma itself.
const vornbase::clsStrings TipiFlusso = vornbase::clsStrings::InitSplitText(
    "1=certificazione unica ritenute d'acconto,2=modello 770,3=certificazione detrazioni,"
    "5=F24 versamento ritenute DizadUZI,4=F24 versamento ritenute bancario",
    ',', 2);
const vornbase::clsStrings TipiInvioFascicolo = vornbase::clsStrings::InitSplitText(
    "P=Posta con MultiInvio,X=MultiBox,C=MultiCerta,M=email MultiInvio,E=PEC con MultiInvio,S=SMS con MultiInvio,"
    "U=Flusso fiscale,A=Archiviazione remota degli archivi,L=email smtps,D=PEC smtps",
    ',', 2);
// Set by RegistraModulo before a module's parts are made, emptied by RilasciaModulo or by a failed
// build. Handlers can run while one of them is still null, which is why they test before use.
TdamCondavero* damCondavero = nullptr;
TdamCondominio* damCondominio = nullptr;
TdamEsercizio* damEsercizio = nullptr;

namespace {

enum : int { kAllAvvio = 1 };

// One query: name, text (its lines), tag.
struct Query {
    // Parametri holds the name of the data source whose current row feeds the named parameters of
    // the text, such as datCondomini for :idCondominio. An empty string means a query without a
    // master.
    const char* Nome;
    const char* Testo;
    const char* Parametri;
};

void ErroreDati(db::TDataSet*, db::EDatabaseError& errore, db::TDataAction& azione)
{
    condavero::MostraMessaggio(clsString("Verificare i dati inseriti\n\n") +
                                   condavero::clsVCLApplication::TranslateDatabaseError(errore),
                               true, false);
    // Ends the operation without a second message, since the user has just read this one.
    azione = db::TDataAction::daAbort;
}

void LegaErrori(db::TDataSet* dataSet)
{
    dataSet->OnPostError = ErroreDati;
    dataSet->OnEditError = ErroreDati;
    dataSet->OnDeleteError = ErroreDati;
}

// Makes a query together with its data source. The master is looked for in the global module, then
// in the condominium module, then in the module being built, and the first hit wins. A name found
// in none of them leaves the query without a master and raises no error, so a source has to be
// declared before the queries that use it.
db::TADOQuery* DichiaraQuery(db::TDataModule& modulo, db::TADOConnection* connessione, const Query& q,
                             const std::string& sorgente)
{
    auto* query = modulo.Add<db::TADOQuery>(q.Nome);
    query->SetConnection(connessione);
    query->SetSQL(q.Testo);
    // The default for these queries; one that is to be edited must lift it after this call, as
    // sqlImportaNote does.
    query->ReadOnly = true;
    if (q.Parametri[0] != 0)
        for (db::TDataModule* m : {static_cast<db::TDataModule*>(damCondavero),
                                   static_cast<db::TDataModule*>(damCondominio), &modulo})
            if (auto* master = m != nullptr ? m->FindComponent<db::TDataSource>(q.Parametri) : nullptr) {
                query->SetDataSource(master);
                break;
            }
    modulo.Add<db::TDataSource>(sorgente)->SetDataSet(query);
    return query;
}

// Null when the module has no component of that name and type. Several results are used without a
// test, so a name changed in the lists below has to change in the calls as well.
template <class T> T* Trova(const db::TDataModule& modulo, const char* nome)
{
    return modulo.FindComponent<T>(nome);
}

// The columns are component name, database table, master source, master fields, index fields and
// tag. Master and index fields pair up by position: tblAmministratore goes from IdAmministratore
// of the current condominium to IdFornitore in Fornitori. Index fields without a master field
// serve to sort.
constexpr Tabella kTabelleCondavero[] = {
    {"tblTipoFornitori", "TipoFornitori", "", "", "Tipo", kAllAvvio},
    {"tblFornitori", "Fornitori", "", "", "Ordine;Ditta;idFornitore", kAllAvvio},
    {"tblCondomini", "Condomini", "", "", "Ordine;Nome;idCondominio", kAllAvvio},
    {"tblDefaults", "Defaults", "", "", "", kAllAvvio},
    {"tblParametri", "Parametri", "", "", "idCondominio;idEsercizio;idGestione;Codice", kAllAvvio},
    {"tblTipoUnita", "TipoUnita", "", "", "Descrizione", kAllAvvio},
    {"tblTipiDocumento", "z_TipiDocumento", "", "", "", kAllAvvio},
    {"tblTipiPagamento", "z_TipiPagamento", "", "", "", kAllAvvio},
    {"tblAmministratore", "Fornitori", "datCondomini", "IdAmministratore", "IdFornitore", kAllAvvio},
    {"tblCausali", "Causali", "", "", "", kAllAvvio},
};

// A second group because sqlBanca is declared between the two. A row that names a master stands
// after the one that makes it, as tblCelleModulo after tblModuli; keep to that when adding rows.
// tblAggiornamento has no table name yet: ApriArchivi gives it one when it checks the archive.
constexpr Tabella kTabelleCondavero2[] = {
    {"tblTipoMovimenti", "TipoMovimenti", "", "", "", kAllAvvio},
    {"tblScadenze", "Scadenze", "", "", "Data;idCondominio", 0},
    {"tblTipoScadenze", "TipoScadenze", "", "", "", kAllAvvio},
    {"tblTipoDelibere", "TipoDelibere", "", "", "", kAllAvvio},
    {"tblTipoManutenzioni", "TipoManutenzioni", "", "", "", kAllAvvio},
    {"tblModuli", "Moduli", "", "", "Nome", kAllAvvio},
    {"tblCelleModulo", "CelleModulo", "datModuli", "idModulo", "idModulo;Pagina;Ordine;Y;X;Copia;idCellaModulo",
     kAllAvvio},
    {"tblTipoStoria", "TipoStoria", "", "", "Ordine", kAllAvvio},
    {"tblNotePredefinite", "NoteBrevi", "", "", "", 0},
    {"tblAggiornamento", "", "", "", "", 0},
    {"tblCausaliView", "Causali", "", "", "", kAllAvvio},
    {"tblFascicoli", "Fascicoli", "", "", "", kAllAvvio},
    {"tblContenutiFascicolo", "ContenutiFascicolo", "datFascicoli", "idFascicolo", "idFascicolo;Ordine", kAllAvvio},
    {"tblDestinatariComuniFascicolo", "DestinatariFascicolo", "datFascicoli", "idFascicolo",
     "idFascicolo;Ordine;idPersona", kAllAvvio},
    {"tblPersoneDestinatari", "Persone", "datFascicoli", "idCondominio", "IdCondominio;Ordine;Nominativo", 0},
    {"tblFornitoriDestinatari", "Fornitori", "", "", "Ditta", kAllAvvio},
    {"tblDestinatariAllegatiFascicolo", "DestinatariFascicolo", "datContenutiFascicolo",
     "idFascicolo;idContenutoFascicolo", "idFascicolo;idContenutoFascicolo", kAllAvvio},
    {"tblFornitoriView", "Fornitori", "", "", "Ditta", kAllAvvio},
    {"tblLog", "Log", "", "", "", kAllAvvio},
    {"tblAllegatiCondominio", "Allegati", "datCondomini", "IdCondominio", "idMaster", kAllAvvio},
    {"tblAllegatiFornitore", "Allegati", "datFornitori", "IdFornitore", "idMaster", kAllAvvio},
    {"tblFlussi", "Flussi", "", "", "", kAllAvvio},
    {"tblCondominiList", "Condomini", "", "", "Nome", kAllAvvio},
    {"tblDatiFlusso", "DatiFlusso", "datFlussi", "idFlusso", "idFlusso", kAllAvvio},
    {"tblGruppiTipologie", "z_GruppiTipologie", "", "", "", kAllAvvio},
    {"tblLavori", "Lavori", "", "", "", 0},
    {"tblLavoriFlusso", "LavoriFlusso", "datFlussi", "idFlusso", "idFlusso", 0},
    {"tblOperatori", "Operatori", "", "", "", kAllAvvio},
    {"tblTipiIntervento", "TipiIntervento", "", "", "", kAllAvvio},
    {"tblDetrazioni", "Detrazioni", "datFlussi", "idFlusso", "idFlusso", kAllAvvio},
    {"tblFattureElettroniche", "FattureElettroniche", "", "", "", kAllAvvio},
    {"tblRigheFattureElettroniche", "RigheFattureElettroniche", "datFattureElettroniche", "idFatturaElettronica",
     "idFatturaElettronica", kAllAvvio},
    {"tblTesti", "Testi", "", "", "", kAllAvvio},
    {"tblAcquisizioni", "Acquisizioni", "", "", "", kAllAvvio},
    {"tblAssistenze", "Assistenze", "", "", "", kAllAvvio},
    {"tblZTipiVoce", "z_TipiVoce", "", "", "", kAllAvvio},
    {"tblZTipiCapitolo", "z_TipiCapitolo", "", "", "OrdineTipo", kAllAvvio},
    {"tblAllegati", "Allegati", "", "", "", 0},
    {"tblZTipiPosta", "z_TipiPosta", "", "", "OrdineTipo", kAllAvvio},
    {"tblAliasMobile", "AliasMobile", "", "", "Ordine;Descrizione;idAliasMobile", kAllAvvio},
    {"tblIva", "iva", "", "", "Codice;Idiva", kAllAvvio},
};

// Data sets left without the shared error handler.
constexpr const char* kSenzaErrori[] = {"sqlBanca", "tblTipoStoria", "tblAggiornamento", "tblPersoneDestinatari",
                                        "tblAllegatiCondominio", "tblAllegatiFornitore", "tblCondominiList",
                                        "tblLavori", "tblLavoriFlusso", "tblTipiIntervento", "tblDetrazioni",
                                        "tblZTipiVoce", "tblZTipiCapitolo", "tblZTipiPosta", "tblAliasMobile"};

// This pair carries the context: the years follow the condominium, the accounts follow condominium
// and year. Moving the cursor of one reaches ImpostaContesto through the handlers set in Dichiara.
constexpr Tabella kTabelleCondominio[] = {
    {"tblEsercizi", "Esercizi", "datCondomini", "IdCondominio", "IdCondominio;Ordine;Inizio", 0},
    {"tblGestioni", "Gestioni", "datEsercizi", "IdCondominio;IdEsercizio", "idCondominio;idEsercizio;Ordine;idGestione",
     0},
};

// Several components read Persone with a cursor of their own, so that moving through a list of
// owners or tenants does not move tblPersone, on which tblCoPersone depends.
constexpr Tabella kTabelleCondominio2[] = {
    {"tblUnita", "Unita", "datCondomini", "IdCondominio", "idCondominio;Ordine;Interno;idUnita", 0},
    {"tblSubentri", "Subentri", "datUnita", "IdUnita", "idUnita;UniDal", 0},
    {"tblGruppi", "Gruppi", "datCondomini", "IdCondominio", "idCondominio;Path", 0},
    {"tblGruppiDerivati", "Gruppi", "datGruppi", "IdCondominio;IdGruppo", "idCondominio;idBase;Ordine;Path", 0},
    {"tblPersone", "Persone", "datCondomini", "IdCondominio", "idCondominio;Ordine;Nominativo", 0},
    {"tblProprietari", "Persone", "datCondomini", "IdCondominio", "idCondominio;Nominativo", 0},
    {"tblAffittuari", "Persone", "datCondomini", "IdCondominio", "idCondominio;Nominativo", 0},
    {"tblUsufruttuari", "Persone", "datCondomini", "IdCondominio", "idCondominio;Nominativo", 0},
    {"tblPersoneCoView", "Persone", "datCondomini", "IdCondominio", "idCondominio;Ordine;Nominativo", 0},
    {"tblCoPersone", "CoPersone", "datPersone", "IdCondominio;IdPersona", "idCondominio;idPersonaMaster", 0},
};

// Three components read Conti with separate cursors. The registrations in the next group follow
// datConti, so moving one of the two view cursors does not change which registrations are listed.
constexpr Tabella kTabelleCondominio3[] = {
    {"tblAssemblee", "Assemblee", "datCondomini", "IdCondominio", "idCondominio;Data", 0},
    {"tblPersoneAssemblea", "PersoneAssemblea", "datAssemblee", "idAssemblea", "idAssemblea;Ordine;Persona", 0},
    {"tblDelibereAssemblea", "DelibereAssemblea", "datAssemblee", "idAssemblea",
     "idAssemblea;Ordine;idDeliberaAssemblea", 0},
    {"tblVotiDelibera", "VotoDelibera", "datDelibereAssemblea", "idDeliberaAssemblea", "idDeliberaAssemblea", 0},
    {"tblConti", "Conti", "datCondomini", "IdCondominio", "idCondominio", 0},
    {"tblContiView", "Conti", "datCondomini", "IdCondominio", "idCondominio", 0},
    {"tblContiView2", "Conti", "datCondomini", "IdCondominio", "idCondominio", 0},
};

// The tables on Allegati differ in the master field paired with idMaster: the person, the meeting,
// the account or the maintenance. Their masters are made earlier, here or in the groups before.
constexpr Tabella kTabelleCondominio4[] = {
    {"tblMovCC", "MovCC", "datConti", "idCondominio;idConto", "idCondominio;idConto;Data;idMovCC", 0},
    {"tblMovBanca", "MovBanca", "datConti", "idConto", "idConto", 0},
    {"tblCodiciMAV", "CodiciMav", "datCondomini", "idCondominio", "idCondominio", 0},
    {"tblEstratti", "Estratti", "datCondomini", "idCondominio", "idCondominio", kAllAvvio},
    {"tblRigheEstratto", "RigheEstratto", "datEstratti", "idEstratto", "idEstratto", kAllAvvio},
    {"tblLavori", "Lavori", "datCondomini", "IdCondominio", "idCondominio", kAllAvvio},
    {"tblStoria", "Storia", "datCondomini", "IdCondominio", "idCondominio", kAllAvvio},
    {"tblManutenzioni", "Manutenzioni", "datCondomini", "IdCondominio", "idCondominio;Data", 0},
    {"tblPolizze", "Polizze", "datCondomini", "IdCondominio", "idCondominio", 0},
    {"tblAllegatiPersona", "Allegati", "datPersone", "IdCondominio;IdPersona", "idCondominio;idMaster", kAllAvvio},
    {"tblAllegatiAssemblea", "Allegati", "datAssemblee", "idCondominio;idAssemblea", "idCondominio;idMaster",
     kAllAvvio},
    {"tblAllegatiConto", "Allegati", "datConti", "idCondominio;idConto", "idCondominio;idMaster", kAllAvvio},
    {"tblAllegatiManutenzione", "Allegati", "datManutenzioni", "idCondominio;idManutenzione", "idCondominio;idMaster",
     kAllAvvio},
    {"tblSezioni", "Sezioni", "datCondomini", "idCondominio", "idCondominio;Path;Ordine;idSezione", kAllAvvio},
    {"tblSezioniSlave", "Sezioni", "datSezioni", "IdCondominio;idSezione", "idCondominio;idBase;Ordine;Path", 0},
    {"tblContenuti", "Contenuti", "datSezioni", "idCondominio;idSezione", "idCondominio;idSezione", kAllAvvio},
    {"tblTestiWEB", "TestiWEB", "datCondomini", "IdCondominio", "idCondominio", kAllAvvio},
    {"tblBachecaWEB", "TestiWEB", "datCondomini", "IdCondominio", "idCondominio", kAllAvvio},
};

// Tables that get the shared handler for post, edit and delete errors. tblPersoneAssemblea and
// tblPolizze are not listed, because Dichiara gives them one event each.
constexpr const char* kErroriCondominio[] = {
    "tblUnita",      "tblEsercizi",      "tblGestioni",     "tblSubentri",    "tblGruppi",       "tblGruppiDerivati",
    "tblPersone",    "tblProprietari",   "tblAffittuari",   "tblUsufruttuari", "tblPersoneCoView", "tblCoPersone",
    "tblMovCC",      "tblMovBanca",      "tblManutenzioni", "tblConti",       "tblContiView",    "tblContiView2"};

// tblLetture has no master in its row; Dichiara gives it a source and a filter. Of the three
// components on Capitoli, two follow the year and tblCapitoliTabella follows the current row of
// tblTabelle.
constexpr Tabella kTabelleEsercizio[] = {
    {"tblTabelle", "Tabelle", "datEsercizi", "IdEsercizio", "idEsercizio;Ordine;Nome;idTabella", 0},
    {"tblPeriodi", "Periodi", "datTabelle", "IdEsercizio;IdTabella", "idEsercizio;idTabella;Dal", 0},
    {"tblLetture", "Letture", "", "", "IdEsercizio;IdTabella;Ordine;idLettura", 0},
    {"tblCapitoli", "Capitoli", "datEsercizi", "IdEsercizio", "idEsercizio;Ordine;Nome;idCapitolo", 0},
    {"tblCapConti", "Capitoli", "datEsercizi", "IdEsercizio", "idEsercizio;Ordine;Nome;idCapitolo", 0},
    {"tblCapitoliTabella", "Capitoli", "datTabelle", "IdEsercizio;IdTabella", "idEsercizio;Ordine;Nome;idCapitolo",
     0},
    {"tblCapitoliDerivati", "CapitoliDerivati", "datCapitoli", "IdCapitolo", "IdCapitolo;Ordine;IdDerivato", 0},
};

// The groups are split where Dichiara puts a query between them: sqlCapitoliVoce needs datVoci
// from this group, sqlCapitoliVoceCE needs datVociCE from the next.
constexpr Tabella kTabelleEsercizio2[] = {
    {"tblVoci", "voci", "datEsercizi", "IdCondominio;IdEsercizio", "idCondominio;idEsercizio;Ordine;Nome", 0},
    {"tblVociView", "voci", "datEsercizi", "IdCondominio;IdEsercizio", "idCondominio;idEsercizio;Ordine;Nome", 0},
};

constexpr Tabella kTabelleEsercizio3[] = {
    {"tblVociCE", "VociCE", "datEsercizi", "IdCondominio;IdEsercizio", "idCondominio;idEsercizio;Ordine;Nome", 0},
};

constexpr Tabella kTabelleEsercizio4[] = {
    {"tblRettifiche", "Rettifiche", "datEsercizi", "IdEsercizio", "idEsercizio", 0},
    {"tblProgressiviGestione", "ContatoriGestione", "datGestioni", "IdCondominio;IdEsercizio;IdGestione",
     "IdCondominio;IdEsercizio;IdGestione", 0},
    {"tblRate", "Rate", "datGestioni", "IdGestione", "idGestione;Data", 0},
    {"tblRateTotali", "RateTotali", "datGestioni", "IdGestione", "IdGestione", 0},
    {"tblMAV", "Mav", "datGestioni", "IdGestione", "idGestione", 0},
    {"tblRigheMAV", "RigheMav", "datMAV", "idGestione;idMav", "idGestione;idMav", 0},
    {"tblEccezioni", "Eccezioni", "datEsercizi", "IdEsercizio", "idEsercizio", 0},
    {"tblEsenzioniRiparto", "EsenzioniRiparto", "datEsercizi", "IdEsercizio", "idEsercizio", 0},
};

// The movement tables hang on the two filter queries and not directly on datGestioni: the queries
// add a constant Tipo, 1 or 0, which takes part in the link and keeps final movements and
// estimates apart. tblRegistro pairs IdEsercizio with idEsercizioReg, so it lists by year of
// registration and not by the year of the entry.
constexpr Tabella kTabelleEsercizio5[] = {
    {"tblMovimentiConsuntivo", "Movimenti", "datSqlFiltroMovCons", "IdEsercizio;Tipo;IdGestione",
     "idEsercizio;Tipo;IdGestione;Numero;Derivato;IdMovimento", 0},
    {"tblMovimentiPreventivo", "Movimenti", "datSqlFiltroMovPre", "IdEsercizio;Tipo;IdGestione",
     "idEsercizio;Tipo;IdGestione;Numero;Derivato;IdMovimento", 0},
    {"tblMovCCMovCons", "MovCC", "datMovimentiConsuntivo", "idEsercizio;IdMovimento", "idEsercizio;idMovimento", 0},
    {"tblMovCU", "MovCU", "datMovimentiConsuntivo", "idEsercizio;IdMovimento", "idEsercizio;idMovimento", 0},
    {"tblScadenzeMov", "Scadenze", "datMovimentiConsuntivo", "IdMovimento", "idMovimento", 0},
    {"tblMovimentiTipi", "MovimentiTipi", "", "", "IdMovimento", 0},
    {"tblRegistro", "MovCC", "datEsercizi", "IdCondominio;IdEsercizio",
     "idCondominio;idEsercizioReg;Progressivo;Derivato;Data;idMovCC", 0},
};

void CampoCalcolato(db::TDataSet* dataSet, const char* nome)
{
    // A second call for the same name adds nothing, so a field may be named by more than one list.
    if (dataSet->FindField(nome) == nullptr)
        dataSet->AddCalcField(nome, db::TFieldType::ftString);
}

// Calculated display fields filled by the lookup cache: data set, field, table, column, key field, key column.
struct Lookup {
    // Chiave is the key in the data set shown, ColonnaChiave the column it is looked up in. A
    // tblCoPersone row with idPersonaSlave 12 shows in calPersona the Nominativo of the Persone
    // row whose idPersona is 12.
    const char* DataSet;
    const char* Campo;
    const char* Tavola;
    const char* Colonna;
    const char* Chiave;
    const char* ColonnaChiave;
};

void LegaLookup(db::TDataModule& modulo, const Lookup* voci, std::size_t n)
{
    // Grouped by data set because OnCalcFields holds one handler. tblCapitoli has three lookups;
    // three separate assignments would leave just the last in force.
    std::map<std::string, std::vector<const Lookup*>> perDataSet;
    for (std::size_t i = 0; i < n; ++i)
        perDataSet[voci[i].DataSet].push_back(&voci[i]);
    for (auto& [nome, elenco] : perDataSet) {
        db::TDataSet* dataSet = modulo.FindComponent<db::TADOTable>(nome);
        if (dataSet == nullptr)
            continue;
        for (const Lookup* l : elenco)
            CampoCalcolato(dataSet, l->Campo);
        // The handler copies the list of pointers, not the entries, so the array passed in has to
        // outlive the module; the two callers pass constexpr arrays, which do. The assignment
        // replaces a handler set before.
        dataSet->OnCalcFields = [voci = elenco](db::TDataSet* ds) {
            for (const Lookup* l : voci)
                CacheCondavero.CampoLookup(ds, l->Chiave, l->Campo, l->Tavola, l->Colonna, l->ColonnaChiave);
        };
    }
}

constexpr Lookup kLookupCondominio[] = {
    {"tblPersoneAssemblea", "calPersona", "Persone", "Nominativo", "idPersona", "idPersona"},
    {"tblCoPersone", "calPersona", "Persone", "Nominativo", "idPersonaSlave", "idPersona"},
    {"tblMovCC", "calCausale", "Causali", "Nome", "idCausale", "idCausale"},
    {"tblMovBanca", "calCausale", "Causali", "Nome", "idCausale", "idCausale"},
    {"tblContenuti", "calSezione", "Sezioni", "Sezione", "idSezione", "idSezione"},
    {"tblTestiWEB", "calPersona", "Persone", "Nominativo", "idPersona", "idPersona"},
};

constexpr Lookup kLookupEsercizio[] = {
    {"tblCapitoli", "calTabella", "Tabelle", "Nome", "idTabella", "idTabella"},
    {"tblCapitoli", "calGruppo", "Gruppi", "Nome", "idGruppo", "idGruppo"},
    {"tblCapitoli", "calVoce", "Voci", "Nome", "idVoce", "idVoce"},
    {"tblCapConti", "calTabella", "Tabelle", "Nome", "idTabella", "idTabella"},
    {"tblCapConti", "calGruppo", "Gruppi", "Nome", "idGruppo", "idGruppo"},
    {"tblCapConti", "calVoce", "Voci", "Nome", "idVoce", "idVoce"},
    {"tblCapitoliDerivati", "calCapitolo", "Capitoli", "Nome", "idDerivato", "idCapitolo"},
    {"tblMovimentiTipi", "calTipo", "TipoMovimenti", "Descrizione", "idTipoMovimento", "idTipoMovimento"},
    {"tblRateTotali", "calPersona", "Persone", "Nominativo", "idPersona", "idPersona"},
    {"tblRateTotali", "calUnita", "Unita", "Sigla", "idUnita", "idUnita"},
    {"tblRateTotali", "calRata", "Rate", "Data", "idRata", "idRata"},
    {"tblRegistro", "calCausale", "Causali", "Nome", "idCausale", "idCausale"},
    {"tblMovCCMovCons", "calCausale", "Causali", "Nome", "idCausale", "idCausale"},
    {"tblLetture", "calUnita", "Unita", "Sigla", "idUnita", "idUnita"},
    {"tblEsenzioniRiparto", "calPersona", "Persone", "Nominativo", "idPersona", "idPersona"},
    {"tblEsenzioniRiparto", "calUnita", "Unita", "Sigla", "idUnita", "idUnita"},
    {"tblEsenzioniRiparto", "calGestione", "Gestioni", "Descrizione", "idGestione", "idGestione"},
    {"tblEsenzioniRiparto", "calTabella", "Tabelle", "Nome", "idTabella", "idTabella"},
    {"tblEsenzioniRiparto", "calGruppo", "Gruppi", "Nome", "idGruppo", "idGruppo"},
};

// Columns held with four decimals.
constexpr const char* kCampiQuattroDecimali[] = {"Lettura", "SommaLetture", "Somma"};
// The amounts held as real numbers; the other real columns are shares and factors.
constexpr const char* kImportiReali[] = {
    "Importo", "ImportoIncasso", "Pagato", "Saldo", "Totale", "Dare", "Avere", "Entrate", "Uscite", "Costi", "Ricavi",
    "Rata", "Ritenuta", "Bollo", "ImportoPremio", "ImportoSpese", "Limite", "MinimoRate", "Prezzo", "Rendita",
    "SpeseSpedizione", "totEsente", "totNonImponibile", "ttDetraibile", "ttSaldoPrecedente", "ttVersamento"};

bool NomeIn(const std::string& nome, std::span<const char* const> nomi)
{
    // Upper and lower case do not count, because a database may return a column name in another
    // spelling: "importo" matches "Importo".
    return std::any_of(nomi.begin(), nomi.end(),
                       [&nome](const char* campo) { return db::CompareTextNoCase(nome, campo) == 0; });
}

// The module becomes the global before it is built, so that its parts reach it; a build that fails empties the
// global again.
template <class Modulo, class Costruzione>
void RegistraModulo(Modulo*& globale, Modulo* modulo, Costruzione costruisci)
{
    globale = modulo;
    try {
        costruisci();
    } catch (...) {
        globale = nullptr;
        throw;
    }
}

// The global is emptied when it is still this module.
template <class Modulo>
void RilasciaModulo(Modulo*& globale, const Modulo* modulo)
{
    if (globale == modulo)
        globale = nullptr;
}

clsRegoleModuli& RegoleModuli()
{
    // Made at the first call, so it does not depend on the order in which global objects are
    // built.
    static clsRegoleModuli regole;
    return regole;
}

db::TADOConnection* ConnessioneCondavero()
{
    // The condominium and year modules take their connection from here while they declare their
    // tables. Without damCondavero they would get null, which is one reason why it is built first.
    return damCondavero != nullptr ? damCondavero->dbCondavero : nullptr;
}

}  // namespace

// "Alfa" with the type "Idraulico" gives "Alfa (Idraulico)"; without a type the name stands alone,
// with no empty brackets.
std::string TestoFornitore(const std::string& ditta, const std::string& tipo)
{
    return tipo.empty() ? ditta : ditta + " (" + tipo + ")";
}

// The connection calls it when it binds a field, so it reaches query results as well as tables.
// Real numbers, and decimals whose number of places is not known (negative), get two decimals when
// their name is among the amounts. Shares and factors keep their digits, and a format already set
// is not replaced.
void FormatoImporto(db::TField& field)
{
    const db::TFieldType tipo = field.DataType();
    const bool senzaDecimali = tipo == db::TFieldType::ftFloat || (tipo == db::TFieldType::ftBCD && field.Places() < 0);
    if (field.DisplayFormat.empty() && senzaDecimali && NomeIn(field.FieldName(), kImportiReali))
        field.DisplayFormat = "#,##0.00";
}

void FormatiNumeri(db::TDataSet* tabella)
{
    // The formats need the fields, so the work waits for AfterOpen. The handler found here is kept
    // and called last, so it can still change a format. A handler assigned after this call
    // replaces both, unless it keeps this one in turn.
    auto prima = tabella->AfterOpen;
    tabella->AfterOpen = [prima](db::TDataSet* ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            db::TField* field = ds->Fields(i);
            const db::TFieldType tipo = field->DataType();
            const std::string& nome = field->FieldName();
            const bool decimale = tipo == db::TFieldType::ftBCD || tipo == db::TFieldType::ftCurrency;
            const bool importo = tipo == db::TFieldType::ftFloat && NomeIn(nome, kImportiReali);
            // Decimal and currency columns are formatted whatever their name, real ones just when
            // they are listed as amounts. Calculated and lookup fields are passed over, as their
            // kind is not fkData.
            if (field->FieldKind() != db::TFieldKind::fkData || (!decimale && !importo))
                continue;
            // 1234.5 shows as 1,234.5000 in Lettura and as 1,234.50 in Importo. This replaces a
            // format that FormatoImporto gave when the field was bound.
            field->DisplayFormat = NomeIn(nome, kCampiQuattroDecimali) ? "#,##0.0000" : "#,##0.00";
        }
        if (prima)
            prima(ds);
    };
}

// ---------------------------------------------------------------------------------------------------------------
// TdamCondavero

TdamCondavero::TdamCondavero() : db::TDataModule("damCondavero")
{
    // Dichiara makes the connection and the tables, DataModuleCreate opens them; the second finds
    // nothing to open without the first.
    RegistraModulo(damCondavero, this, [this] {
        Dichiara();
        DataModuleCreate();
    });
    // With this flag up, a scroll of the condominiums may reopen the years and switch the context,
    // as soon as damCondominio exists too.
    bAttivo = true;
}

TdamCondavero::~TdamCondavero()
{
    RilasciaModulo(damCondavero, this);
}

void TdamCondavero::Dichiara()
{
    dbCondavero = Add<db::TADOConnection>("dbCondavero", kAllAvvio);
    // Set before the tables are declared, so that their fields pass through it from the first
    // opening.
    dbCondavero->OnFieldBound = FormatoImporto;
    PostInTransazione(*dbCondavero);
    DichiaraTabelle(*this, dbCondavero, kTabelleCondavero, std::size(kTabelleCondavero));
    DichiaraQuery(*this, dbCondavero,
                  {"sqlBanca",
                   "select idFornitore,Ditta from Fornitori\nleft join TipoFornitori on "
                   "Fornitori.idTipo=TipoFornitori.idTipoFornitore\nwhere Banca=1 order by Ditta",
                   ""},
                  "datBanca");
    // The last argument names the data sources that do not follow the name of their table:
    // tblAcquisizioni gets datImportazione.
    DichiaraTabelle(*this, dbCondavero, kTabelleCondavero2, std::size(kTabelleCondavero2),
                    {{"tblAggiornamento", ""},
                     {"tblAllegatiCondominio", "datAllegatiCondomini"},
                     {"tblAcquisizioni", "datImportazione"}});
    // Here the shared error handler is the default: a table added to the lists above gets it
    // unless kSenzaErrori names it. The other two modules work the other way round and name the
    // tables that get it.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* dataSet = Component<db::TADOTable>(i)) {
            bool senza = false;
            for (const char* nome : kSenzaErrori)
                senza = senza || ComponentName(i) == nome;
            if (!senza)
                LegaErrori(dataSet);
        }
    tblFornitori = Trova<db::TADOTable>(*this, "tblFornitori");
    tblCondomini = Trova<db::TADOTable>(*this, "tblCondomini");
    datCondomini = Trova<db::TDataSource>(*this, "datCondomini");
    tblDefaults = Trova<db::TADOTable>(*this, "tblDefaults");
    tblParametri = Trova<db::TADOTable>(*this, "tblParametri");
    tblAggiornamento = Trova<db::TADOTable>(*this, "tblAggiornamento");
    tblOperatori = Trova<db::TADOTable>(*this, "tblOperatori");
    tblAliasMobile = Trova<db::TADOTable>(*this, "tblAliasMobile");
    tblAllegatiCondominio = Trova<db::TADOTable>(*this, "tblAllegatiCondominio");
    Trova<db::TADOTable>(*this, "tblDestinatariComuniFascicolo")->SetFiltered(true);
    // The supplier type by name, chosen from the list of types where a grid shows it.
    db::TADOTable* tipoFornitori = Trova<db::TADOTable>(*this, "tblTipoFornitori");
    for (const char* nome : {"tblFornitori", "tblFornitoriView"})
        Trova<db::TADOTable>(*this, nome)->AddLookupField("lkTipo", db::TFieldType::ftString, "IdTipo", tipoFornitori,
                                                          "IdTipoFornitore", "Tipo");
    Trova<db::TADOTable>(*this, "tblTipoManutenzioni")
        ->AddLookupField("calTipofornitore", db::TFieldType::ftString, "idTipoFornitore", tipoFornitori,
                         "IdTipoFornitore", "Tipo");

    tblCondomini->OnNewRecord = [this](db::TDataSet* ds) { tblCondominiNewRecord(ds); };
    tblCondomini->BeforePost = [this](db::TDataSet* ds) { tblCondominiBeforePost(ds); };
    tblCondomini->BeforeScroll = [this](db::TDataSet* ds) { tblCondominiBeforeScroll(ds); };
    tblCondomini->AfterScroll = [this](db::TDataSet* ds) { tblCondominiAfterScroll(ds); };
    tblCondomini->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) { tblCondominiFilterRecord(ds, accetta); };
    tblDefaults->BeforePost = [this](db::TDataSet* ds) { tblDefaultsBeforePost(ds); };
    tblDefaults->AfterPost = [this](db::TDataSet* ds) { tblDefaultsAfterPost(ds); };
    tblParametri->OnNewRecord = [this](db::TDataSet* ds) { tblParametriNewRecord(ds); };
    tblParametri->BeforePost = [this](db::TDataSet* ds) { tblParametriBeforePost(ds); };
    tblAllegatiCondominio->OnNewRecord = [](db::TDataSet* ds) { SetFieldAsInt(ds, "Tipo", 2); };
    // With the filter on, a new alias belongs to the current condominium. With the filter off it
    // is left without one, and the filter below then accepts it whatever condominium is current.
    tblAliasMobile->OnNewRecord = [](db::TDataSet* ds) {
        if (ds->Filtered())
            SetFieldAsInt(ds, "idCondominio", Gestione.idCondominio);
    };
    tblAliasMobile->OnFilterRecord = [](db::TDataSet* ds, bool& accetta) {
        accetta = IsFieldNull(ds, "idCondominio") || GetFieldAsInt(ds, "idCondominio") == Gestione.idCondominio;
    };
    // The rules run after the module has set its own handlers, so they can wrap or replace them,
    // and before FormatiNumeri, which keeps an AfterOpen they may have set.
    if (RegoleModuli().Condavero)
        RegoleModuli().Condavero(*this);
    // The received invoices' money columns and their lines' totals show as amounts.
    FormatiNumeri(Trova<db::TADOTable>(*this, "tblFattureElettroniche"));
    FormatiNumeri(Trova<db::TADOTable>(*this, "tblRigheFattureElettroniche"));
}

namespace {

// The minus sign of the settings, in force from now on.
void ApplicaSegnoMeno(db::TDataSet* defaults)
{
    const clsString segno = GetFieldAsString(defaults, "SegnoMeno");
    // An empty sign keeps the one in force: a minus of nothing would print negative amounts as positive ones.
    if (!segno.IsEmpty())
        condavero::ImpostaSegnoMeno(segno.Text()[0]);
}

}  // namespace

void TdamCondavero::DataModuleCreate()
{
    condavero::MostraAvanzamento(clsString("Collegamento archivi Condavero..."));
    if (bArchiviChiusi)
        return;
    bArchiviChiusi = !ApriArchivi();
    if (bArchiviChiusi)
        return;
    // The settings can be read from here on, as ApriArchivi has opened their table. The start rule
    // comes last and finds the minus sign already in force.
    ApplicaSegnoMeno(tblDefaults);
    if (RegoleModuli().AvvioCondavero)
        RegoleModuli().AvvioCondavero();
}

namespace {

// The first start's archive. On PostgreSQL it is made in one transaction (its DDL is transactional): a creation that
// fails or is killed half-way leaves the database empty, and the next start makes it again.
bool CreaArchivioIntero()
{
    // Left empty on other databases, where the steps below run without a transaction around them.
    std::optional<clsTransaction> creazione;
    if (SchemaIsPostgres(*sqlEngine))
        creazione.emplace(*sqlEngine);
    // The base rows need the tables, and the context views are made when both steps have
    // succeeded; a failure skips what follows it.
    bool fatto = schema::CreaArchivio() && schema::InserisciRigheBase();
    if (fatto)
        CreaVisteContesto();
    if (!creazione)
        return fatto;
    // The result of the commit counts like that of a step: if it fails, the creation is reported
    // as failed with the same message.
    if (fatto)
        fatto = creazione->Commit();
    else
        creazione->Rollback();
    if (!fatto)
        condavero::MostraMessaggio(clsString("La creazione dell'archivio non \xE8 terminata: il database \xE8 rimasto "
                                             "vuoto e l'archivio sar\xE0 creato di nuovo al prossimo avvio."),
                                   true, false);
    return fatto;
}

// Why the open database cannot be the archive: a damaged SQLite file, or a database holding only tables of another
// program; empty when it can be opened, or made when it is empty.
clsString ArchivioNonUtilizzabile(db::TADOConnection& connessione)
{
    const bool postgres = connessione.ProviderName() == "PostgreSQL";
    const std::string archivio = postgres ? std::string() : data::SqliteArchivePath(connessione.ConnectionString);
    std::vector<std::string> tabelle;
    try {
        if (!postgres) {
            // quick_check answers "ok" for a sound file and describes the problems of another. A
            // different answer, or none, is thrown to the handler below, so that a damaged file
            // and one that cannot be read at all end in the same message.
            const db::ResultSet verifica = connessione.Query("pragma quick_check");
            const std::string esito = verifica.RowCount() > 0 ? verifica.Cells[0].ToString() : std::string();
            if (esito != "ok")
                throw std::runtime_error(esito);
        }
        connessione.GetTableNames(tabelle);
    } catch (const std::exception& errore) {
        if (postgres)
            return clsString("Non posso leggere le tabelle del database.\n\n(") + condavero::TestoEccezione(errore) + ")";
        return clsString("L'archivio \"") + clsString::FromStdString(archivio).FromUtf8() +
               "\" \xE8 danneggiato: Condavero non pu\xF2 aprirlo.\n\nRipristina l'ultimo backup con il programma di "
               "configurazione (\"Ripristino archivi\").\n\n(" + condavero::TestoEccezione(errore) + ")";
    }
    // The making of an archive begins with its table of versions: without it, tables are another program's.
    const bool versioni = std::any_of(tabelle.begin(), tabelle.end(),
                                      [](const std::string& tabella) { return db::FoldText(tabella) == "versioni"; });
    // An empty database passes too: ApriArchivi then makes the archive in it.
    if (versioni || tabelle.empty())
        return clsString();
    const std::string nome = postgres ? std::string() : archivio;
    return clsString(postgres ? "Il database" : "Il file") +
           (nome.empty() ? clsString() : clsString(" \"") + clsString::FromStdString(nome).FromUtf8() + "\"") +
           " non \xE8 un archivio di Condavero: contiene le tabelle di un altro programma.\n\nCondavero non lo "
           "modifica: scegli l'archivio giusto con il programma di configurazione.";
}

}  // namespace

// The order protects the data: the connection is configured, opened and checked first, then the
// archive is made or converted, and the tables open last, when their structure is up to date. On
// false DataModuleCreate raises bArchiviChiusi, also for the ways out that do not raise it here.
bool TdamCondavero::ApriArchivi()
{
    condavero::clsMouseWait attesa;
    if (bArchiviChiusi || sqlEngine == nullptr)
        return false;
    condavero::MostraAvanzamento(clsString("Verifica aggiornamento archivi..."));
    // A missing or unreadable setting gives 0, the way with checks, creation and conversion.
    // Another value skips these and just opens the connection; an exception from that Open is not
    // caught here and ends the building of the module.
    const int client = static_cast<int>(vornbase::InteroOPredefinito(
        Gestione.ReadSetting(clsString("Client"), clsString()).ToStdString(), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max(), 0, "TdamCondavero::ApriArchivi"));
    const bool creato = ConfiguraConnessioneSql(*dbCondavero);
    // The engine pointer is read after the configuration and not kept from before, because the
    // configuration may have replaced the engine.
    sqlEngine->SetConnection(dbCondavero);
    schema::RegistraGrafieArchivio();
    if (!creato) {
        // The cause has been told: the archive that was not made is not opened.
        bArchiviChiusi = true;
        AvviaStrumentoConfigurazione(clsString());
        return false;
    }
    if (client != 0) {
        dbCondavero->Open();
    } else {
        bool connesso = false;
        try {
            dbCondavero->Open();
            connesso = true;
        } catch (const std::exception& e) {
            bArchiviChiusi = true;
            condavero::MostraMessaggio(
                clsString("Errore nell'apertura dell'archivio. Verifica la configurazione degli archivi.\n\n(") +
                    condavero::TestoEccezione(e) + ")",
                true, false);
            AvviaStrumentoConfigurazione(clsString());
            return false;
        }
        // Asked right after opening and before the first write, since the steps that follow create
        // or convert tables.
        const clsString rifiuto = connesso ? ArchivioNonUtilizzabile(*dbCondavero) : clsString();
        if (!rifiuto.IsEmpty()) {
            // Neither converted nor touched: the user is told what the file or database is.
            bArchiviChiusi = true;
            dbCondavero->Close();
            condavero::MostraMessaggio(rifiuto, true, false);
            AvviaStrumentoConfigurazione(clsString());
            return false;
        }
        if (connesso) {
            try {
                bool aperta = false;
                tblAggiornamento->SetTableName("Versioni");
                // An empty database is made without first asking it for a table it does not hold.
                std::vector<std::string> tabelle;
                dbCondavero->GetTableNames(tabelle);
                const bool versioni = std::any_of(tabelle.begin(), tabelle.end(), [](const std::string& tabella) {
                    return db::FoldText(tabella) == "versioni";
                });
                for (int tentativo = 0; tentativo < 2 && !aperta && versioni; ++tentativo) {
                    try {
                        tblAggiornamento->Open();
                        aperta = true;
                    } catch (const db::EDatabaseError&) {
                        // Tried once more; then the archive is made.
                        vornbase::TracciaEccezione("TdamCondavero::ApriArchivi");
                    }
                }
                bool riuscito = true;
                if (!aperta) {
                    // After the creation the table of versions is opened, and its number goes
                    // through the same conversion step as that of an existing archive.
                    riuscito = CreaArchivioIntero();
                    tblAggiornamento->Open();
                }
                tblAggiornamento->First();
                // riuscito keeps the first failure: a creation that failed is not followed by a
                // conversion.
                if (riuscito)
                    riuscito = EseguiAggiornamento(GetFieldAsInt(tblAggiornamento, "Numero"));
                // A newer archive has said all there is to say.
                if (!riuscito && !bArchiviPiuRecenti)
                    condavero::MostraMessaggio(clsString("Conversione automatica archivio non terminata correttamente"),
                                               true, false);
            } catch (const std::exception&) {
                condavero::MostraMessaggio(clsString("Conversione automatica archivio non terminata correttamente"),
                                           true, false);
            }
        }
    }
    condavero::MostraAvanzamento(clsString("Apertura archivi..."));
    std::string errore;
    // The callback shows the progress of the opening, and errore receives the reason used in the
    // message below.
    if (!DbOpenDataModule(this, true, &errore, MostraAvanzamentoTabelle)) {
        // A global table that cannot be opened stops the start: the program would run on half its tables.
        condavero::MostraMessaggio(clsString("Errore nell'apertura delle tabelle dati. \n(") +
                                       clsString(errore.c_str()) + ")",
                                   true, false);
        bArchiviChiusi = true;
        dbCondavero->Close();
        AvviaStrumentoConfigurazione(clsString());
        return false;
    }
    condavero::MostraEsito(true);
    return dbCondavero->Connected();
}

// Filters the list of condominiums and goes back to the one that was current, whose id is read
// before the table closes. A call with the text already in force reopens nothing.
void TdamCondavero::FiltraCondomini(const clsString& testo)
{
    tblCondomini->DisableControls();
    const int id = GetFieldAsInt(tblCondomini, "idCondominio");
    const bool prima = tblCondomini->Filtered();
    const clsString testoPrima = FiltroCondomini;
    FiltroCondomini = testo;
    const bool filtra = !testo.IsEmpty();
    if (filtra != prima || testoPrima.Compare(testo) != 0) {
        // While bAttivo is false, the scrolls caused by the reopening do not open the years or
        // switch the context to whatever row happens to be first in the new list.
        bAttivo = false;
        tblCondomini->SetFiltered(filtra);
        tblCondomini->Close();
        tblCondomini->Open();
        bAttivo = true;
        TornaSuId(tblCondomini, "idCondominio", id, "TdamCondavero::FiltraCondomini");
        // Called by hand because the scroll of the reopening was ignored, and going back to a row
        // on which the cursor already stands may cause no other.
        tblCondominiAfterScroll(tblCondomini);
    }
    tblCondomini->EnableControls();
}

void TdamCondavero::tblCondominiNewRecord(db::TDataSet* ds)
{
    SetFieldAsInt(ds, "idAmministratore", GetFieldAsInt(tblDefaults, "idAmministratore"));
    // The number is the count plus one: with three condominiums the proposal is "Condominio 4". It
    // is a proposed name that the user can change, not a key.
    SetFieldAsString(ds, "Nome", "Condominio " + std::to_string(SelectInt("select count(*) from Condomini") + 1));
    SetFieldAsString(ds, "Interno", "Interno");
    for (const char* campo : {"Riscaldamento", "Ascensore", "bProva", "bCessato", "bAddebitoDirettoMD"})
        SetFieldAsBool(ds, campo, false);
    SetFieldAsInt(ds, "TipoPagamento", 0);
    SetFieldAsInt(ds, "CifreLetture", 3);
    SetFieldAsInt(ds, "NumeroUnita", 0);
    SetFieldAsString(ds, "CodiceAttivit", "97.00.01");
    SetFieldAsString(ds, "CodNat", "51");
    SetFieldAsInt(ds, "Stato770", 1);
    // Sorted by falling id, so the first row is the condominium with the highest id; its three
    // form ids are carried over to the new one. The very first condominium finds no row here and
    // leaves them empty.
    std::unique_ptr<db::TDataSet> ultimo(DbQuery(
        "select idCondominio,idModulo,idModuloAvvisi,idModuloRicevute from Condomini order by idCondominio desc", false));
    if (ultimo != nullptr && !ultimo->IsEmpty())
        for (const char* campo : {"idModulo", "idModuloAvvisi", "idModuloRicevute"})
            CopyField(ultimo.get(), campo, ds);
}

// Brings the tax code to upper case and checks it, but does not stop the post: a wrong code, or
// one that another condominium has, is stored after a warning.
void TdamCondavero::tblCondominiBeforePost(db::TDataSet* ds)
{
    clsString cf = GetFieldAsString(ds, "CF").Upper();
    // The shorter of the two Italian forms has 11 digits, so a shorter text cannot be a tax code.
    // The field is emptied and the check skipped, so that no half-typed code is stored.
    if (cf.Length() < 11) {
        ClearField(ds, "CF");
        return;
    }
    SetFieldAsClsString(ds, "CF", cf);
    char atteso = 0;
    clsString avviso;
    // For a wrong code atteso receives the last character that would have been right, used in the
    // warning.
    if (cf.CheckTaxCode(&atteso)) {
        // The row being posted is not yet counted when it is new.
        const int altri = SelectInt("select count(idCondominio) from Condomini where CF=" +
                                    condavero::StringaSql(cf.ToStdString()) + " and idCondominio<>" +
                                    std::to_string(GetFieldAsInt(ds, "idCondominio")));
        if (altri > 0)
            avviso = clsString("Esistono altri Condom\xECni con questo codice fiscale!\n\n");
    } else {
        const bool numerico = cf.Text()[0] >= '0' && cf.Text()[0] <= '9';
        // For a code of digits the expected character can come as a number from 0 to 9. The number
        // 7 has to be turned into the text "7", because the character with code 7 cannot be shown.
        // Otherwise the character is used as it is.
        const std::string carattere =
            numerico && atteso >= 0 && atteso < 10 ? std::to_string(static_cast<int>(atteso)) : std::string(1, atteso);
        avviso = clsString("Il Codice Fiscale \"") + cf + "\" \xE8" + " errato!\n\n(dovrebbe finire con " +
                 carattere.c_str() + ")";
    }
    if (!avviso.IsEmpty())
        condavero::MostraMessaggio(avviso, true, false);
}

// Runs while the years and accounts of the row being left are still open, the last moment at which
// the current choice can be read from them.
void TdamCondavero::tblCondominiBeforeScroll(db::TDataSet* ds)
{
    ChiudiFormGruppi();
    // Cleared first, so that the mark of an earlier move is not taken for this one.
    condominioLasciato_ = 0;
    if (damCondominio == nullptr)
        return;
    // The year the program stands on is the one a return to this condominium finds, and the one a move that stays
    // here keeps.
    const int id = GetFieldAsInt(ds, "idCondominio");
    // The choice is saved when the row, UltimoCondominio, the application object and the cursor of
    // the years agree. In the middle of a switch they differ, and saving then would store a year
    // the user did not choose.
    if (id != 0 && id == UltimoCondominio && id == Gestione.idCondominio && !UltimaSceltaSospesa() &&
        GetFieldAsInt(damCondominio->tblEsercizi, "idEsercizio") == Gestione.idEsercizio) {
        condominioLasciato_ = id;
        SalvaUltimaScelta();
    }
    // The accounts hang on the years, so they close first; tblCondominiAfterScroll opens them in
    // the opposite order.
    damCondominio->tblGestioni->Close();
    damCondominio->tblEsercizi->Close();
}

// If the row is the condominium just left, its years and accounts are reopened under a hold and
// the context stays. If it is another one, they are reopened, the year last used there is
// restored, and the context is switched and announced. While bAttivo is false or damCondominio is
// missing, neither happens.
void TdamCondavero::tblCondominiAfterScroll(db::TDataSet* ds)
{
    try {
        const bool riaperti = damCondominio != nullptr && bAttivo;
        const int id = GetFieldAsInt(ds, "idCondominio");
        if (riaperti) {
            // A move that stays on the condominium keeps the context while its years reopen on their first row,
            // then puts them back on its year and account.
            std::optional<clsTieniContesto> tieni;
            // condominioLasciato_ is set just when the context really stood on that row. The hold
            // ends with this block, after both tables are open, and its destructor then puts the
            // cursors back.
            if (id != 0 && id == condominioLasciato_)
                tieni.emplace(Gestione);
            damCondominio->tblEsercizi->Open();
            damCondominio->tblGestioni->Open();
        }
        if (id != 0 && id != UltimoCondominio && riaperti) {
            // Set before the restoring below, so that another scroll event on the same row does
            // not start the switch a second time.
            UltimoCondominio = id;
            RipristinaUltimaScelta("CE", ds, "idCondominio", damCondominio->tblEsercizi, "idEsercizio");
            if (!ImpostaContesto(Gestione, ds, damCondominio->tblEsercizi, damCondominio->tblGestioni))
                ContestoNonImpostato("TdamCondavero::tblCondominiAfterScroll");
            // Spoken once, at the end, with the year and account finally chosen and not those the
            // cursors passed on the way.
            AnnunciaContesto(Gestione);
        }
    } catch (const std::exception&) {
        // The context stays as it was.
        vornbase::TracciaEccezione("TdamCondavero::tblCondominiAfterScroll");
    }
    condominioLasciato_ = 0;
    condavero::MostraEsito(true);
}

void TdamCondavero::tblCondominiFilterRecord(db::TDataSet* ds, bool& accetta)
{
    // Case does not count and a hit at any place is enough: "roma" finds "Via Roma 3". One of the
    // three fields below has to contain the text.
    const auto contiene = [](const clsString& testo) {
        return testo.Upper().Find(FiltroCondomini.Upper()) >= 0;
    };
    accetta = contiene(GetFieldAsString(ds, "Nome")) || contiene(GetFieldAsString(ds, "CF")) ||
              contiene(GetFieldAsString(ds, "Indirizzo"));
}

void TdamCondavero::tblDefaultsBeforePost(db::TDataSet* ds)
{
    try {
        // Whole days are compared, so two times on the same day bring no warning. The dates are
        // stored as entered in either case.
        if (std::floor(GetFieldAsDateTime(ds, "InizioAnno", 0).ToDouble()) >
            std::floor(GetFieldAsDateTime(ds, "FineAnno", 0).ToDouble()))
            condavero::MostraMessaggio(clsString("Controlla le date di inizio e fine periodo fiscale"), true, false);
        // A value above 0 has to be confirmed. No is the preselected button, and any answer but
        // Yes, cancel included, puts the setting back to 0 before it is stored.
        if (GetFieldAsInt(ds, "TipoMovDataDal") > 0 &&
            condavero::MostraMessageBox(
                "Questa modalit\xE0 non \xE8 consigliata ma sei sicuro/a di voler assegnare la data di competenza "
                "predefinita uguale alla data dei Movimenti in cui essa manca?\n\nLa data verr\xE0 assegnata durante il "
                "ricalcolo.",
                true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2, std::string()) != vcl::IDYES)
            SetFieldAsInt(ds, "TipoMovDataDal", 0);
        if (GetFieldAsBool(ds, "bAutoBackup"))
            condavero::MostraMessaggio(
                clsString("Il backup automatico non \xE8 disponibile per gli archivi su SQL-Server della versione VESKO "
                          "di Condavero ma si pu\xF2 effettuare manualmente da File->Manutenzione archivi->Backup "
                          "archivi."),
                true, false);
    } catch (const std::exception&) {
        // The checks only warn.
        vornbase::TracciaEccezione("TdamCondavero::tblDefaultsBeforePost");
    }
}

// The settings also feed the heading, footer, background and signature that ImpostaContesto copies
// into the application object, so it runs again to refresh the copies. When the ids are the ones
// it last saw, the movement filters and the lookup cache are left as they are.
void TdamCondavero::tblDefaultsAfterPost(db::TDataSet* ds)
{
    ApplicaSegnoMeno(ds);
    if (damCondominio != nullptr &&
        !ImpostaContesto(Gestione, tblCondomini, damCondominio->tblEsercizi, damCondominio->tblGestioni))
        ContestoNonImpostato("TdamCondavero::tblDefaultsAfterPost");
}

void TdamCondavero::tblParametriNewRecord(db::TDataSet* ds)
{
    // The position chosen among the descriptions is used as an index into ValoriParametri, so the
    // two lists must keep the same order.
    vornbase::clsStrings elenco(Gestione.DescrizioniParametri);
    bool scelto = false;
    const int scelta = ScegliDaElenco(nullptr, clsString(), elenco, false, clsString("Scegli il Parametro predefinito"),
                                      nullptr, true, -1, &scelto);
    // A cancel, or a position beyond the end of the values, leaves the new row without code and
    // value.
    if (!scelto || scelta >= Gestione.ValoriParametri.Count())
        return;
    SetFieldAsClsString(ds, "Codice", Gestione.ValoriParametri.GetKeyAt(scelta, clsString()));
    SetFieldAsClsString(ds, "Valore", Gestione.ValoriParametri.GetValueAt(scelta));
}

void TdamCondavero::tblParametriBeforePost(db::TDataSet* ds)
{
    // An empty value is replaced by what LeggiParametro gives for the code, so the row stores a
    // value in force and not a blank.
    if (GetFieldAsString(ds, "Valore").IsEmpty())
        SetFieldAsClsString(ds, "Valore", Gestione.LeggiParametro(GetFieldAsString(ds, "Codice")));
}

// ---------------------------------------------------------------------------------------------------------------
// TdamCondominio

TdamCondominio::TdamCondominio() : db::TDataModule("damCondominio")
{
    // damCondavero has to exist before, for the connection and for datCondomini. Opening the
    // tables can already fire the scroll of the accounts while damEsercizio is null;
    // ImpostaContesto then returns false for a new context, and ContestoNonImpostato just writes
    // to the trace that the switch waits.
    RegistraModulo(damCondominio, this, [this] { Dichiara(); });
    condavero::MostraAvanzamento(clsString("Collegamento archivi Condominio..."));
    // A failure is not thrown: the flag notes it, and TdamEsercizio, built next, then leaves its
    // tables closed.
    if (!bArchiviChiusi && !DbOpenDataModule(this, true, nullptr, MostraAvanzamentoTabelle))
        bArchiviChiusi = true;
}

TdamCondominio::~TdamCondominio()
{
    RilasciaModulo(damCondominio, this);
}

void TdamCondominio::Dichiara()
{
    db::TADOConnection* connessione = ConnessioneCondavero();
    DichiaraTabelle(*this, connessione, kTabelleCondominio, std::size(kTabelleCondominio));
    DichiaraQuery(*this, connessione,
                  {"sqlGestioniCondominio",
                   "select (Gestioni.Descrizione || ' ' || Esercizi.Descrizione) as NomeGestione,idGestione,Inizio "
                   "from Gestioni\nleft join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio\nwhere "
                   "Gestioni.idCondominio=:idCondominio\norder by Inizio desc,NomeGestione",
                   "datCondomini"},
                  "datGestioniCondominio");
    DichiaraTabelle(*this, connessione, kTabelleCondominio2, std::size(kTabelleCondominio2),
                    {{"tblUsufruttuari", "datusufruttuari"}});
    // Stands after the second group because its master datPersone is made there. The parameter
    // :idCondominio is therefore taken from the current row of the persons.
    DichiaraQuery(*this, connessione,
                  {"sqlUltimiProprietari",
                   "select distinct idProprietarioUni,Nominativo\nfrom Unita left join Persone on "
                   "Unita.idProprietarioUni=Persone.idPersona\nwhere idCondominio=:idCondominio\norder by Nominativo",
                   "datPersone"},
                  "datSqlUltimiProprietari");
    DichiaraTabelle(*this, connessione, kTabelleCondominio3, std::size(kTabelleCondominio3));
    DichiaraQuery(*this, connessione,
                  {"sqlConti", "select * from Conti where idCondominio=:idCondominio", "datCondomini"}, "datsqlConti");
    DichiaraTabelle(*this, connessione, kTabelleCondominio4, std::size(kTabelleCondominio4));
    // "is not null" is false for rows without a number, and false sorts before true, so suppliers
    // without an order come before the numbered ones. The order given in the condominium counts
    // before the supplier's own, and Ditta decides between equals.
    auto* fornitori = DichiaraQuery(
        *this, connessione,
        {"sqlFornitoriCondominio",
         "select idCondominio,Fornitori.Ditta,TipoFornitori.Tipo,TipoFornitori.CausaleCU01,\nFornitori.Ordine,"
         "FornitoriCondominio.Ordine as Ordine2,FornitoriCondominio.idFornitore,idTipoDocumento\nfrom "
         "FornitoriCondominio\nleft join Fornitori on FornitoriCondominio.idFornitore=Fornitori.idFornitore\nleft "
         "join TipoFornitori on Fornitori.idTipo=TipoFornitori.idTipoFornitore\nwhere "
         "FornitoriCondominio.idCondominio=:idCondominio\norder by "
         "(FornitoriCondominio.Ordine is not null),FornitoriCondominio.Ordine,(Fornitori.Ordine is not null),Fornitori.Ordine,Fornitori.Ditta",
         "datCondomini"},
        "datsqlFornitoriCondominio");
    CampoCalcolato(fornitori, "Fornitore");
    fornitori->OnCalcFields = [](db::TDataSet* ds) {
        // Goes through TestoFornitore, so a supplier whose type is missing shows the name alone.
        ds->FieldByName("Fornitore")
            ->SetAsString(TestoFornitore(GetFieldAsString(ds, "Ditta").ToStdString(),
                                         GetFieldAsString(ds, "Tipo").ToStdString()));
    };
    auto* note = DichiaraQuery(*this, connessione, {"sqlImportaNote", "select * from note", ""}, "datImportaNote");
    // DichiaraQuery makes its queries read-only; this one has to accept changes.
    note->ReadOnly = false;
    LegaLookup(*this, kLookupCondominio, std::size(kLookupCondominio));
    for (const char* nome : kErroriCondominio)
        LegaErrori(Trova<db::TADOTable>(*this, nome));
    // These two tables take the shared handler for one event each, the delete here and the post
    // below.
    Trova<db::TADOTable>(*this, "tblPersoneAssemblea")->OnDeleteError = ErroreDati;
    Trova<db::TADOTable>(*this, "tblPolizze")->OnPostError = ErroreDati;

    tblEsercizi = Trova<db::TADOTable>(*this, "tblEsercizi");
    datEsercizi = Trova<db::TDataSource>(*this, "datEsercizi");
    tblGestioni = Trova<db::TADOTable>(*this, "tblGestioni");
    datGestioni = Trova<db::TDataSource>(*this, "datGestioni");
    tblGruppi = Trova<db::TADOTable>(*this, "tblGruppi");
    tblPersone = Trova<db::TADOTable>(*this, "tblPersone");
    tblConti = Trova<db::TADOTable>(*this, "tblConti");
    tblMovCC = Trova<db::TADOTable>(*this, "tblMovCC");
    tblLavori = Trova<db::TADOTable>(*this, "tblLavori");

    tblEsercizi->AfterScroll = [this](db::TDataSet* ds) { tblEserciziAfterScroll(ds); };
    // A post may have changed dates, interest or other options of the year that the application
    // object holds as copies; the switch reads them again.
    tblEsercizi->AfterPost = [this](db::TDataSet*) {
        if (damCondavero != nullptr && !ImpostaContesto(Gestione, damCondavero->tblCondomini, tblEsercizi, tblGestioni))
            ContestoNonImpostato("TdamCondominio::tblEserciziAfterPost");
    };
    tblGestioni->BeforePost = [this](db::TDataSet* ds) { tblGestioniBeforePost(ds); };
    // One handler for scroll and post of the accounts: a move chooses another account, a post may
    // change the options of the current one. Exceptions are traced and not passed on, because the
    // move or post has already happened and can no longer be refused.
    const auto cambiaGestione = [this](db::TDataSet*) {
        try {
            if (damCondavero != nullptr &&
                !ImpostaContesto(Gestione, damCondavero->tblCondomini, tblEsercizi, tblGestioni))
                ContestoNonImpostato("TdamCondominio::tblGestioniAfterScroll");
        } catch (const std::exception&) {
            // The context stays as it was.
            vornbase::TracciaEccezione("TdamCondominio::Dichiara");
        }
    };
    tblGestioni->AfterScroll = cambiaGestione;
    tblGestioni->AfterPost = cambiaGestione;
    // Declared before the handler that fills them, so that they are there when the first row is
    // calculated.
    for (const char* campo : {"calStato", "calRicalcolo", "calToGes", "calTipoPreventivo", "calTipoConsuntivo"})
        CampoCalcolato(tblGestioni, campo);
    tblGestioni->OnCalcFields = [](db::TDataSet* ds) { CalcolaCampiGestione(ds); };
    if (RegoleModuli().Condominio)
        RegoleModuli().Condominio(*this);
    // The accounts' balances and their registrations' amounts as amounts.
    for (const char* nome : {"tblConti", "tblContiView", "tblContiView2", "tblMovCC"})
        if (db::TADOTable* tabella = Trova<db::TADOTable>(*this, nome))
            FormatiNumeri(tabella);
    // The financial year's amounts with two decimals and thousands marks.
    auto primaEsercizi = tblEsercizi->AfterOpen;
    // Names its four amounts instead of using FormatiNumeri, which would give a format to the
    // other decimal columns of the year as well. A name the table does not have is skipped, and a
    // handler found before, such as one of the rules, still runs afterwards.
    tblEsercizi->AfterOpen = [primaEsercizi](db::TDataSet* ds) {
        for (const char* campo : {"ArrRate", "Interessi", "FrancImp", "ImportoSolleciti"})
            if (db::TField* field = ds->FindField(campo))
                field->DisplayFormat = "#,##0.00";
        if (primaEsercizi)
            primaEsercizi(ds);
    };
}

void TdamCondominio::tblEserciziAfterScroll(db::TDataSet* ds)
{
    // Puts the accounts on the one last used in this year. The scroll of tblGestioni that follows
    // then switches the context, so the path is year, account, ImpostaContesto.
    RipristinaUltimaScelta("EG", ds, "idEsercizio", tblGestioni, "idGestione");
}

// References that do not hold are emptied and the post goes on; the user gets no message. A row
// whose id is still 0 is stored without these checks.
void TdamCondominio::tblGestioniBeforePost(db::TDataSet* ds)
{
    const int id = GetFieldAsInt(ds, "idGestione");
    if (id == 0)
        return;
    const auto tipoCapitolo = [](int capitolo) {
        return SelectChar("select Tipo from Capitoli where idCapitolo=" + std::to_string(capitolo));
    };
    // idCapRate must point to a chapter of type R, and idCapInteressi below to one of type I. An
    // idCapRate that points to a chapter of type C is cleared.
    if (const int rate = GetFieldAsInt(ds, "idCapRate"); rate != 0 && tipoCapitolo(rate) != 'R')
        ClearField(ds, "idCapRate");
    if (const int interessi = GetFieldAsInt(ds, "idCapInteressi"); interessi != 0 && tipoCapitolo(interessi) != 'I')
        ClearField(ds, "idCapInteressi");
    // The linked account must exist and be another one. The query selects the id itself, so an
    // account that is not in the table gives a result different from verso, and the link is
    // cleared.
    if (const int verso = GetFieldAsInt(ds, "idToGes"); verso != 0) {
        if (verso == id ||
            SelectInt("select idGestione from Gestioni where idGestione=" + std::to_string(verso)) != verso)
            ClearField(ds, "idToGes");
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TdamEsercizio

TdamEsercizio::TdamEsercizio() : db::TDataModule("damEsercizio")
{
    // The global is set before DataModuleCreate runs, because restoring the last condominium leads
    // to ImpostaContesto, which gives up on a new context while damEsercizio is null.
    RegistraModulo(damEsercizio, this, [this] {
        Dichiara();
        DataModuleCreate();
    });
}

TdamEsercizio::~TdamEsercizio()
{
    RilasciaModulo(damEsercizio, this);
}

void TdamEsercizio::Dichiara()
{
    // The order follows the masters: datCapitoli is made before sqlStrutturaCapitoli, datVoci
    // before sqlCapitoliVoce, and the two filter queries before the movement tables of the last
    // group.
    db::TADOConnection* connessione = ConnessioneCondavero();
    DichiaraTabelle(*this, connessione, kTabelleEsercizio, std::size(kTabelleEsercizio));
    DichiaraQuery(*this, connessione,
                  {"sqlStrutturaCapitoli",
                   "select CapitoliDerivati.idCapitolo,idDerivato,Nome,Icona,CapitoliDerivati.Ordine\nfrom "
                   "CapitoliDerivati\nleft join Capitoli on CapitoliDerivati.idDerivato=Capitoli.idCapitolo\nwhere "
                   "CapitoliDerivati.idCapitolo=:idCapitolo\norder by (CapitoliDerivati.Ordine is not null),CapitoliDerivati.Ordine,Nome",
                   "datCapitoli"},
                  "datStrutturaCapitoli");
    DichiaraTabelle(*this, connessione, kTabelleEsercizio2, std::size(kTabelleEsercizio2));
    DichiaraQuery(*this, connessione,
                  {"sqlCapitoliVoce",
                   "select Capitoli.idCapitolo,Capitoli.idVoce,Capitoli.Nome from Capitoli where idVoce=:idVoce order "
                   "by Capitoli.Nome",
                   "datVoci"},
                  "datCapitoliVoce");
    DichiaraTabelle(*this, connessione, kTabelleEsercizio3, std::size(kTabelleEsercizio3));
    DichiaraQuery(*this, connessione,
                  {"sqlCapitoliVoceCE",
                   "select Capitoli.idCapitolo,Capitoli.idVoceCE,Capitoli.Nome from Capitoli where idVoceCE=:idVoceCE "
                   "order by Capitoli.Nome",
                   "datVociCE"},
                  "datCapitoliVoceCE");
    DichiaraTabelle(*this, connessione, kTabelleEsercizio4, std::size(kTabelleEsercizio4),
                    {{"tblEsenzioniRiparto", "datEsenzioni"}});
    // Returns the current account as one row with Tipo 1. The movements linked to it by year, Tipo
    // and account are thus the final ones; the twin below gives 0 for the estimates.
    // FiltraMovimenti may later put another text in either query.
    sqlFiltroMovCons = DichiaraQuery(*this, connessione,
                                     {"sqlFiltroMovCons",
                                      "select Gestioni.idEsercizio,Gestioni.idGestione,1 as Tipo from Gestioni where "
                                      "idGestione=:idGestione",
                                      "datGestioni"},
                                     "datSqlFiltroMovCons");
    sqlFiltroMovPrev = DichiaraQuery(*this, connessione,
                                     {"sqlFiltroMovPrev",
                                      "select Gestioni.idEsercizio,Gestioni.idGestione,0 as Tipo from Gestioni where "
                                      "idGestione=:idGestione",
                                      "datGestioni"},
                                     "datSqlFiltroMovPre");
    DichiaraTabelle(*this, connessione, kTabelleEsercizio5, std::size(kTabelleEsercizio5));
    LegaLookup(*this, kLookupEsercizio, std::size(kLookupEsercizio));

    tblTabelle = Trova<db::TADOTable>(*this, "tblTabelle");
    datTabelle = Trova<db::TDataSource>(*this, "datTabelle");
    tblLetture = Trova<db::TADOTable>(*this, "tblLetture");
    tblCapitoli = Trova<db::TADOTable>(*this, "tblCapitoli");
    tblCapConti = Trova<db::TADOTable>(*this, "tblCapConti");
    tblMovimentiConsuntivo = Trova<db::TADOTable>(*this, "tblMovimentiConsuntivo");
    tblMovimentiPreventivo = Trova<db::TADOTable>(*this, "tblMovimentiPreventivo");
    tblRegistro = Trova<db::TADOTable>(*this, "tblRegistro");

    // The row of tblLetture names no link fields, so the filter decides which readings show. It
    // starts on idTabella=0 and Tipo=0.
    tblLetture->SetMasterSource(datTabelle);
    tblLetture->SetFilter("idTabella=0 and Tipo=0");
    tblLetture->SetFiltered(true);
    // Switched on before the tables open; the condition is the OnFilterRecord given to both
    // further down.
    tblMovimentiConsuntivo->SetFiltered(true);
    tblMovimentiPreventivo->SetFiltered(true);
    for (const char* nome : {"tblTabelle", "tblEccezioni", "tblEsenzioniRiparto"})
        LegaErrori(Trova<db::TADOTable>(*this, nome));
    for (const char* nome : {"tblRate", "tblRateTotali", "tblMovCU"})
        Trova<db::TADOTable>(*this, nome)->OnPostError = ErroreDati;

    tblCapitoli->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        const clsString tipo = GetFieldAsString(ds, "Tipo");
        accetta = (idFiltroTabella == 0 || idFiltroTabella == GetFieldAsInt(ds, "idTabella")) &&
                  (sFiltroTipiCapitolo.IsEmpty() || (!tipo.IsEmpty() && sFiltroTipiCapitolo.FindChar(tipo.Text()[0]) >= 0));
    };
    // Leaves the chapters of type C. DataModuleCreate switches this filter on before it opens the
    // tables.
    tblCapConti->OnFilterRecord = [](db::TDataSet* ds, bool& accetta) {
        accetta = GetFieldAsString(ds, "Tipo").Compare(clsString("C")) == 0;
    };
    // The two flags take rows out independently: bDaVerificare the entries already verified,
    // bDaAltriEsercizi those of the current year. With both on, the unverified entries of other
    // years remain; with both off, nothing is taken out.
    tblRegistro->OnFilterRecord = [this](db::TDataSet* ds, bool& accetta) {
        accetta = !((bDaVerificare && GetFieldAsBool(ds, "Verificato")) ||
                    (bDaAltriEsercizi && GetFieldAsInt(ds, "idEsercizio") == Gestione.idEsercizio));
    };
    const auto campiMovimento = [](db::TDataSet* ds) { CalcolaCampiMovimento(ds); };
    for (db::TADOTable* movimenti : {tblMovimentiConsuntivo, tblMovimentiPreventivo}) {
        for (const char* campo : {"calNumero", "calCapitolo", "calPersona", "calUnita", "calFornitore", "calTabella"})
            CampoCalcolato(movimenti, campo);
        movimenti->OnCalcFields = campiMovimento;
        // These amounts are declared for the final movements alone, and as currency, while
        // CampoCalcolato makes text fields. The estimates share the handler but lack these fields.
        if (movimenti == tblMovimentiConsuntivo)
            for (const char* campo : {"calRitenuta", "calDaPagareNetto", "calDaPagare", "calPagatoTot",
                                      "calDaPagareRit", "calDaPagareEse", "calDaPagareRitEse", "calDaPagareGes",
                                      "calDaPagareRitGes", "calDifferenza"})
                if (movimenti->FindField(campo) == nullptr)
                    movimenti->AddCalcField(campo, db::TFieldType::ftCurrency);
        // The whole condition is that Derivato is 0. To show derived rows FiltraMovimenti switches
        // Filtered off; the handler itself stays the same.
        movimenti->OnFilterRecord = [](db::TDataSet* ds, bool& accetta) { accetta = GetFieldAsInt(ds, "Derivato") == 0; };
    }
    if (RegoleModuli().Esercizio)
        RegoleModuli().Esercizio(*this);
    // Comes after the rules, because FormatiNumeri keeps the AfterOpen it finds, while an
    // assignment made later would drop the formats.
    for (int i = 0; i < ComponentCount(); ++i)
        if (db::TADOTable* tabella = Component<db::TADOTable>(i))
            FormatiNumeri(tabella);
}

void TdamEsercizio::DataModuleCreate()
{
    condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString("Collegamento archivi Esercizio..."));
    if (bArchiviChiusi)
        return;
    // Set before the opening, so that the first rows read are already the filtered ones.
    tblCapConti->SetFiltered(true);
    if (!DbOpenDataModule(this, true, nullptr, MostraAvanzamentoTabelle)) {
        bArchiviChiusi = true;
        return;
    }
    bool accesso = false;
    try {
        accesso = Gestione.AccessoOperatore();
    } catch (const std::exception&) {
        // A database that cannot say who may enter lets nobody in.
        accesso = false;
    }
    // The operator is checked after the tables have opened and before the main window is enabled.
    // A refusal raises the flag and ends the application, so that no condominium is restored and
    // no start rule runs.
    if (!accesso) {
        bArchiviChiusi = true;
        condavero::MostraMessaggio(
            clsString("Operatore non valido.\n\nVerifica il nome e la password o chiedi al tuo amministratore."), true,
            false);
        TerminaApplicazione();
        return;
    }
    // Access has been granted, so an error in these steps does not end the program: it is traced,
    // and the window is enabled again in case the error came before that was done. The last
    // condominium is restored before the news and the start rule, which then find a context.
    try {
        AbilitaFinestraPrincipale();
        RipristinaUltimoCondominio();
        MostraNotizieAvvio();
        if (RegoleModuli().AvvioEsercizio)
            RegoleModuli().AvvioEsercizio();
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TdamEsercizio::DataModuleCreate");
        AbilitaFinestraPrincipale();
    }
}

// Decides which movements a table shows: the final ones for tipo 1, the estimates for another
// value. Master query, index and link fields are changed together, because the link works just
// when the three agree; then the table goes back to the movement that was current.
void TdamEsercizio::FiltraMovimenti(int tipo, bool perCapitolo, int tabella, bool mantieniAperto, bool mostraDerivati)
{
    db::TADOTable* cursore = tipo == 1 ? tblMovimentiConsuntivo : tblMovimentiPreventivo;
    db::TADOQuery* master = tipo == 1 ? sqlFiltroMovCons : sqlFiltroMovPrev;
    // State and current id are read before something closes. A table that was closed stays closed
    // even when mantieniAperto is true.
    const bool aperto = mantieniAperto && cursore->Active();
    const int corrente = GetFieldAsInt(cursore, "idMovimento");
    const std::string tipoSql = std::to_string(tipo == 1 ? 1 : 0);
    std::string testo;
    std::string indice;
    std::string campi;
    if (perCapitolo) {
        // The master now gives one row per chapter of the account's year, and the movements shown
        // are those of the chapter its cursor stands on. Tipo is added as a constant, so that it
        // can take part in the link.
        testo = "select Capitoli.Nome,Capitoli.idCapitolo,Capitoli.Ordine,Gestioni.idGestione,Gestioni.idEsercizio," +
                tipoSql +
                " as Tipo from Gestioni left join Capitoli on Capitoli.idEsercizio=Gestioni.idEsercizio where "
                "Gestioni.idGestione=:idGestione";
        // A positive number chooses the chapters of that table, a negative one the chapters
        // without a table, and 0 sets no condition. With 5 the text gets " and idTabella=5".
        if (tabella > 0)
            testo += " and idTabella=" + std::to_string(tabella);
        else if (tabella < 0)
            testo += " and idTabella is null";
        testo += " order by (Capitoli.Ordine is not null),Capitoli.Ordine,Capitoli.Nome";
        // The first four index fields are the link fields in the same order; the last three sort
        // the movements within the link. A change in one list has to be made in the other.
        indice = "idCapitolo;idEsercizio;Tipo;idGestione;Numero;Derivato;idMovimento";
        campi = "idCapitolo;idEsercizio;Tipo;idGestione";
    } else {
        testo = "select Gestioni.idEsercizio,Gestioni.idGestione," + tipoSql +
                " as Tipo from Gestioni where idGestione=:idGestione";
        indice = "idEsercizio;Tipo;idGestione;Numero;Derivato;idMovimento";
        campi = "idEsercizio;Tipo;idGestione";
    }
    // The text held by the query may have line ends where testo has blanks. They are made equal,
    // so that the layout alone does not count as a difference.
    std::string attuale = master->SQL();
    std::replace(attuale.begin(), attuale.end(), '\n', ' ');
    // Rebuilds just when something differs, which spares a reload when the same filter is asked
    // for again. The detail closes before its master, and both are closed before text, index and
    // link change.
    if (attuale != testo || cursore->IndexFieldNames() != indice || cursore->MasterFields != campi ||
        cursore->Filtered() != !mostraDerivati) {
        cursore->Close();
        master->Close();
        master->SetSQL(testo);
        cursore->SetFiltered(!mostraDerivati);
        cursore->SetIndexFieldNames(indice);
        cursore->MasterFields = campi;
        if (aperto)
            master->Open();
    }
    // The master opens first, because its current row gives the values of the link. With nothing
    // changed the tables were not closed above, and the cursor just returns to its movement.
    if (aperto) {
        if (!master->Active())
            master->Open();
        cursore->Open();
        TornaSuId(cursore, "idMovimento", corrente, "TdamEsercizio::FiltraMovimenti");
    } else {
        cursore->Close();
    }
}

// ---------------------------------------------------------------------------------------------------------------

void InstallaRegoleModuli(clsRegoleModuli regole)
{
    // The modules read the rules while they are being built, so this has to be called before the
    // first module is made. The new set replaces the old one as a whole: a rule left empty in it
    // is empty afterwards.
    RegoleModuli() = std::move(regole);
}
