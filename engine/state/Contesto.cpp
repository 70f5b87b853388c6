/*
 * Moves the application object from one condominium, year and account to another. ImpostaContesto
 * reads the current rows of the three data sets, copies their options and texts into the object,
 * sets the context on the engine and re-points the views. Scroll and post handlers call it often,
 * so file-level variables remember the ids last seen, the ids last spoken, the views still to
 * reopen and whether a failure was told. clsTieniContesto raises a flag that turns those calls
 * into no-ops while shared cursors move. Speaking the change is a separate step, AnnunciaContesto.
 */
#include "engine/state/Contesto.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/Principale.h"
#include "engine/state/Shell.h"
#include "engine/state/Condominio.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/BloccoScritture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/common/Messaggio.h"

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

using vornbase::clsString;

namespace {

// Condominium, year and account seen by the last switch, in that order. The start value -1 differs
// from the 0 that stands for no id, so the first switch counts as a change even on empty tables.
int ultimiId[3] = {-1, -1, -1};
// While set, the context's cursors may move without switching the context.
bool contestoTenuto = false;
// The ids at the last announcement, kept apart from ultimiId because several switches may pass
// before AnnunciaContesto runs.
int annunciati[3] = {-1, -1, -1};
// The context's tables, by their place among the views, that a switch closed and could not open again: the next
// switch opens them, so that it fails as long as they cannot be shown.
unsigned vistePendenti = 0;
// Whether the user was told of the switches failing since the last that succeeded: once is enough.
bool nonImpostatoDetto = false;

// Points the table at the view, open again when it was open or when asked.
void RipuntaVista(db::TDataSet* dataSet, const char* testo, bool apri)
{
    // Null and data sets of another kind fail the cast and are left alone.
    auto* ado = dynamic_cast<db::TCustomADODataSet*>(dataSet);
    if (ado == nullptr)
        return;
    // Active is read before Close, which turns it false. If Open throws, the table itself no
    // longer shows that it was open; ImpostaContesto keeps that in vistePendenti.
    const bool aperto = ado->Active() || apri;
    ado->Close();
    ado->SetCommandText(testo);
    if (aperto)
        ado->Open();
}

clsString Testo(db::TDataSet* dataSet, const char* campo)
{
    return GetFieldAsString(dataSet, campo);
}

// The day as the data layer and the recalculation count it (db::TDateTime); 0 for none.
double Data(db::TDataSet* dataSet, const char* campo)
{
    db::TField* field = dataSet != nullptr ? dataSet->FindField(campo) : nullptr;
    if (field == nullptr || field->IsNull())
        return 0;
    // Drops the time of day: 45000.25 and 45000.75 both give day 45000 and compare equal.
    return std::floor(field->AsDateTime().Val);
}

// For columns that hold a one-letter code. An empty value gives the character with code 0, not the
// digit '0'.
char PrimaLettera(db::TDataSet* dataSet, const char* campo)
{
    const clsString valore = GetFieldAsString(dataSet, campo);
    return valore.IsEmpty() ? 0 : valore.Text()[0];
}

clsString Numero(int n)
{
    return clsString(std::to_string(n).c_str());
}

clsString TestoSql(const std::string& sql)
{
    return clsString(SelectString(sql).c_str());
}

// The heading when the defaults row has none.
constexpr const char* kIntestazione = "#condominio_ind#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#";

void Amministratore(clsGestione& app)
{
    // Quoted entries are SQL literals, the others columns of Fornitori. The order of the list is
    // the order of the text: Ditta, a comma, Indirizzo and so on.
    vornbase::clsCStrings voci;
    for (const char* voce : {"Ditta", "', '", "Indirizzo", "', '", "CAP", "' '", "Comune", "' ('", "Provincia", "')'",
                             "'Tel:'", "Telefono", "' '", "EMail", "' '", "WEB", "', PIVA:'", "PIVA"})
        voci.AddCopies(clsString(voce), 1);
    std::unique_ptr<db::TDataSet> riga(DbQuery("select CF," + sqlEngine->SqlConcat(voci) +
                                                   " as Amministratore from Fornitori where idFornitore=" +
                                                   std::to_string(app.idAmministratore),
                                               false));
    // Emptied before the row is looked at, so that a condominium without a known administrator
    // does not keep the texts of the one before.
    app.TestoAmministratore = clsString();
    app.CFAmministratore = clsString();
    if (riga != nullptr && !riga->IsEmpty()) {
        app.TestoAmministratore = GetFieldAsString(riga.get(), "Amministratore");
        app.CFAmministratore = GetFieldAsString(riga.get(), "CF");
    }
}

}  // namespace

void UltimiIdContesto(int& idCondominio, int& idEsercizio, int& idGestione)
{
    idCondominio = ultimiId[0];
    idEsercizio = ultimiId[1];
    idGestione = ultimiId[2];
}

void AzzeraUltimiIdContesto()
{
    // The hold flag is not reset here: it belongs to the clsTieniContesto objects that are alive.
    for (int i = 0; i < 3; ++i)
        ultimiId[i] = annunciati[i] = -1;
    vistePendenti = 0;
    nonImpostatoDetto = false;
}

// Takes the ids from the application object, not from the cursors, and remembers whether a hold
// was already in force. With two nested holds the inner one finds true and gives true back; the
// repositioning is left to the outer one.
clsTieniContesto::clsTieniContesto(clsGestione& app)
    : app_(app), ids_{app.idCondominio, app.idEsercizio, app.idGestione}, precedente_(contestoTenuto)
{
    contestoTenuto = true;
}

clsTieniContesto::~clsTieniContesto()
{
    // Back on the context's rows, still held: the context is the one it was.
    // Stopped at the first row not found: a year is not moved under another condominium.
    if (!precedente_ && !((ids_[0] == 0 || LocateId(app_.DataSetCondomini, "idCondominio", ids_[0])) &&
                          (ids_[1] == 0 || LocateId(app_.DataSetEsercizi, "idEsercizio", ids_[1])) &&
                          (ids_[2] == 0 || LocateId(app_.DataSetGestioni, "idGestione", ids_[2]))))
        vornbase::TracciaErrore("clsTieniContesto", "contesto non ripristinato");
    // Given back after the moves above: their scroll events can call ImpostaContesto, which must
    // still find the hold and do nothing.
    contestoTenuto = precedente_;
}

bool ContestoTenuto()
{
    return contestoTenuto;
}

bool ImpostaContesto(clsGestione& app, db::TDataSet* condomini, db::TDataSet* esercizi, db::TDataSet* gestioni)
{
    // Success without any work: during a hold even the data sets passed in are not stored.
    if (contestoTenuto)
        return true;
    try {
        if (condomini != nullptr)
            app.DataSetCondomini = condomini;
        if (esercizi != nullptr)
            app.DataSetEsercizi = esercizi;
        if (gestioni != nullptr)
            app.DataSetGestioni = gestioni;
        DimenticaUltimaUnita();
        ChiudiFormMovimenti();
        db::TDataSet* cond = app.DataSetCondomini;
        db::TDataSet* ese = app.DataSetEsercizi;
        db::TDataSet* ges = app.DataSetGestioni;
        // The ids come from the rows the cursors stand on, so a caller places the three cursors
        // before it calls.
        const int ids[3] = {GetFieldAsInt(cond, "idCondominio"), GetFieldAsInt(ese, "idEsercizio"),
                            GetFieldAsInt(ges, "idGestione")};
        const bool cambiato = ids[0] != ultimiId[0] || ids[1] != ultimiId[1] || ids[2] != ultimiId[2];
        if (cambiato) {
            // Left before ultimiId is written, so that the call made once the module exists still
            // sees a change.
            if (damEsercizio == nullptr)
                return false;
            // A new context starts from the plain list for estimates (0) and final movements (1):
            // not split by chapter, no table chosen, derived rows hidden. Tables that are open
            // stay open.
            damEsercizio->FiltraMovimenti(0, false, 0, true, false);
            damEsercizio->FiltraMovimenti(1, false, 0, true, false);
            for (int i = 0; i < 3; ++i)
                ultimiId[i] = ids[i];
        }
        db::TDataSet* defaults = damCondavero != nullptr ? damCondavero->tblDefaults : nullptr;
        app.CifreLetture = GetFieldAsInt(cond, "CifreLetture");
        app.idAmministratore = GetFieldAsInt(cond, "idAmministratore");
        app.TestoHeader = Testo(defaults, "TestoHeader");
        if (app.TestoHeader.IsEmpty())
            app.TestoHeader = clsString(kIntestazione);
        // Needs idAmministratore from above and must come before the footer, which falls back on
        // the text built here.
        Amministratore(app);
        app.TestoFooter = Testo(defaults, "TestoFooter");
        if (app.TestoFooter.IsEmpty())
            app.TestoFooter = app.TestoAmministratore;
        app.SfondoHeader = Testo(defaults, "SfondoHeader");
        app.SfondoPanel = GetFieldAsInt(defaults, "SfondoPanel");
        app.SfondoDmm = GetFieldAsInt(defaults, "SfondoDmm");
        app.SfondoMargineDmm = GetFieldAsInt(defaults, "SfondoMargineDmm");
        app.SfondoPos = GetFieldAsInt(defaults, "SfondoPos");
        app.FirmaLogo = Testo(defaults, "FirmaLogo");
        app.FirmaDmm = GetFieldAsInt(defaults, "FirmaDmm");
        app.FirmaMargineDmm = GetFieldAsInt(defaults, "FirmaMargineDmm");
        app.FirmaPos = GetFieldAsInt(defaults, "FirmaPos");

        app.ArrRate = GetFieldAsCurrency(ese, "ArrRate");
        // Zero counts as not set and gets a fixed default.
        if (app.ArrRate.Val == 0)
            app.ArrRate = db::Currency::FromScaled(100);
        app.TipoArrRate = GetFieldAsInt(ese, "TipoArrRate");
        app.MinimoRate = GetFieldAsCurrency(ese, "MinimoRate");
        app.SaldiNegativi = PrimaLettera(ese, "SaldiNegativi");
        app.SaldiPositivi = PrimaLettera(ese, "SaldiPositivi");
        app.FrancImp = GetFieldAsCurrency(ese, "FrancImp");
        app.FrancGiorni = GetFieldAsCurrency(ese, "FrancGiorni");
        app.Interessi = GetFieldAsCurrency(ese, "Interessi");
        app.Inizio = Data(ese, "Inizio");
        app.Fine = Data(ese, "Fine");
        app.FineInteressi = Data(ese, "FineInteressi");
        app.NoRateNegative = GetFieldAsBool(ese, "NoRateNegative");

        app.CalcolaInteressi = GetFieldAsBool(ges, "CalcolaInteressi");
        app.bRateConsuntivo = GetFieldAsBool(ges, "bRateConsuntivo");
        // An account without its own dates takes those of the year, so Inizio and Fine have to be
        // read first. The two ends fall back separately: an account with just a start date keeps
        // it and ends with the year.
        app.InizioGes = IsFieldNull(ges, "InizioGes") ? app.Inizio : Data(ges, "InizioGes");
        app.FineGes = IsFieldNull(ges, "FineGes") ? app.Fine : Data(ges, "FineGes");

        app.TestoIdCondominio = Numero(ids[0]);
        app.TestoIdEsercizio = Numero(ids[1]);
        app.TestoIdGestione = Numero(ids[2]);
        app.NomeCondominio = Testo(cond, "Nome");
        app.InternoCondominio = Testo(cond, "Interno");
        // The trailing blank belongs to the value, so that text can follow it directly; an empty
        // value stays empty and adds no stray blank.
        if (!app.InternoCondominio.IsEmpty())
            app.InternoCondominio += clsString(" ");
        app.CFCondominio = Testo(cond, "CF");
        app.DescrizioneEsercizio = Testo(ese, "Descrizione");
        app.DescrizioneGestione = Testo(ges, "Descrizione");
        const auto campo = [cond](const char* nome) { return Testo(cond, nome).ToStdString(); };
        app.IndirizzoCondominio = clsString::FromStdString(
            UnisciParti({campo("Indirizzo"), campo("Indirizzo2"),
                         LuogoPostale(campo("CAP"), campo("Comune"), campo("Provincia"), " ")},
                        " "));

        app.bErroreRiparto = GetFieldAsBool(ges, "bErroreRiparto");
        app.bErroreSP = GetFieldAsBool(ese, "bErroreSP");
        app.bSeparaAccontiRate = GetFieldAsBool(ges, "bSeparaAccontiRate");

        // Set before SetContext below, which takes the ids from the global Gestione.
        app.idCondominio = ids[0];
        app.idEsercizio = ids[1];
        app.idGestione = ids[2];
        if (sqlEngine != nullptr && sqlEngine->GetConnection() != nullptr)
            ScrittureCondominio(*sqlEngine->GetConnection(), app.idCondominio);

        app.idToEse = GetFieldAsInt(ese, "idToEse");
        app.idToGes = GetFieldAsInt(ges, "idToGes");
        app.idLavoro = GetFieldAsInt(ges, "idLavoro");
        app.Stato = GetFieldAsInt(ges, "Stato");
        app.DescrizioneEsercizioCollegato =
            app.idToEse == 0 ? clsString()
                             : TestoSql("select Descrizione from Esercizi where idEsercizio=" + std::to_string(app.idToEse));

        app.idCapitoloRate = app.CapitoloRateAcconti(false, true);
        app.idCapitoloAcconti = app.CapitoloRateAcconti(false, false);

        if (damEsercizio != nullptr) {
            // Views left on the context before would show and take the rows of other accounts.
            if (!sqlEngine->SetContext(Gestione.idCondominio, Gestione.idEsercizio, Gestione.idGestione))
                throw std::runtime_error(sqlEngine->LastError());
            const bool condominio = damCondominio != nullptr;
            // The register of the year holds registrations of the year's days, whatever year their entry is of.
            const std::pair<db::TDataSet*, const char*> viste[] = {
                {damEsercizio->tblMovimentiConsuntivo, "ViewMovimentiGestioneCons"},
                {damEsercizio->tblMovimentiPreventivo, "ViewMovimentiGestionePrev"},
                {damEsercizio->tblLetture, "ViewLettureEsercizio"},
                {damEsercizio->tblCapitoli, "ViewCapitoliEsercizio"},
                {damEsercizio->tblTabelle, "ViewTabelleEsercizio"},
                {condominio ? damCondominio->tblPersone : nullptr, "ViewPersoneCondominio"},
                {condominio ? damCondominio->tblMovCC : nullptr, "ViewMovCCCondominio"},
                {damEsercizio->tblRegistro, "ViewMovCCCondominio"},
            };
            // The index is also the table's bit in vistePendenti, so null entries are skipped but
            // still count. tblCapitoli, at index 3, has bit 8.
            for (std::size_t i = 0; i < std::size(viste); ++i) {
                const unsigned posto = 1u << i;
                if (viste[i].first == nullptr)
                    continue;
                // The bit is set before the table is closed and cleared after it has opened again.
                // If Open throws, the bit remains and the tables after this one are not touched;
                // the next switch then opens the table although Active says it is closed.
                if (viste[i].first->Active())
                    vistePendenti |= posto;
                RipuntaVista(viste[i].first, viste[i].second, (vistePendenti & posto) != 0);
                vistePendenti &= ~posto;
            }
        }
        // Comes after the fields are filled, because the placeholders are rebuilt from the
        // application object.
        EspandiMacro(app);
        if (cambiato)
            CacheCondavero.Aggiorna(false);
        CaricaTipiCapitolo(app);
        AggiornaTitoloPrincipale();
        nonImpostatoDetto = false;
        return true;
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("ImpostaContesto");
        return false;
    }
}

void ContestoNonImpostato(const char* dove)
{
    if (damEsercizio == nullptr)
        vornbase::TracciaErrore(dove, "contesto in attesa del modulo dell'esercizio");
    else if (nonImpostatoDetto)
        vornbase::TracciaErrore(dove, "contesto ancora non impostato");
    else {
        // Raised before the message is shown, so that another failure while the message is open
        // goes to the trace and not to a second message.
        nonImpostatoDetto = true;
        condavero::MostraMessaggio(clsString(kContestoNonImpostato), true, false);
    }
}

bool ImpostaEsercizioGestione(clsGestione& app, int idEsercizio, int idGestione)
{
    // A light switch: ids, their texts, chapter types and title change, while the views, the
    // engine's context and ultimiId stay as they are. The next ImpostaContesto therefore compares
    // with the last full switch and not with these ids.
    const bool cambiato = idEsercizio != app.idEsercizio || idGestione != app.idGestione;
    app.idEsercizio = idEsercizio;
    app.idGestione = idGestione;
    app.TestoIdEsercizio = Numero(idEsercizio);
    app.TestoIdGestione = Numero(idGestione);
    CaricaTipiCapitolo(app);
    AggiornaTitoloPrincipale();
    return cambiato;
}

void CaricaTipiCapitolo(clsGestione& app)
{
    // Emptied first, so that a query without a result leaves no types of the year before. The year
    // is read from TestoIdEsercizio, which has to be set before the call. A chapter without a type
    // is stored with the character of code 0.
    app.TipiCapitolo.clear();
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idCapitolo,Tipo from Capitoli where idEsercizio=" + app.TestoIdEsercizio.ToStdString(), false));
    if (righe == nullptr)
        return;
    for (righe->First(); !righe->Eof(); righe->Next())
        app.TipiCapitolo[GetFieldAsInt(righe.get(), "idCapitolo")] = PrimaLettera(righe.get(), "Tipo");
}

void ImpostaTestoComando(clsGestione&, db::TDataSet* dataSet, const char* testo)
{
    RipuntaVista(dataSet, testo, false);
}

void AnnunciaContesto(clsGestione& app)
{
    clsString testo;
    // Skips empty names, so that no comma stands alone in the spoken text.
    auto aggiungi = [&testo](const clsString& voce) {
        if (voce.IsEmpty())
            return;
        if (!testo.IsEmpty())
            testo += clsString(", ");
        testo += voce;
    };
    if (app.idCondominio != annunciati[0])
        aggiungi(app.NomeCondominio);
    if (app.idEsercizio != annunciati[1])
        aggiungi(app.DescrizioneEsercizio);
    if (app.idGestione != annunciati[2])
        aggiungi(app.DescrizioneGestione);
    if (!testo.IsEmpty()) {
        if (condavero::clsVCLApplication* registrata = condavero::clsVCLApplication::Application()) {
            registrata->Speak(clsString(), true);
            // Blanks around slash and hyphen keep the parts separate for the speech: "2023/2024"
            // is passed on as "2023 / 2024".
            registrata->Speak(testo.Replaced(clsString("/"), clsString(" / ")).Replaced(clsString("-"), clsString(" - ")),
                              false);
        }
    }
    // Recorded even when nothing was spoken, so that an old change is not announced at a later
    // call.
    annunciati[0] = app.idCondominio;
    annunciati[1] = app.idEsercizio;
    annunciati[2] = app.idGestione;
}
