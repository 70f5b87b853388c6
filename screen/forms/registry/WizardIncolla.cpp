// Pastes from spreadsheets, the copy of the lists, the lookup dictionaries and the CSV imports of the wizard.
#include "screen/common/forms/EsportaGriglia.h"
#include "screen/common/forms/Mdi.h"
#include "screen/forms/registry/WizardCondominioNew.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/routines/Anagrafica.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCSV.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// Turns a UTF-8 literal into the program's own text form. The messages that may hold accented
// letters, such as "perché" in ImportaCSVGenerico, pass through here before they are shown.
clsString Utf8Wizard(const char* testo)
{
    return clsString(testo).FromUtf8();
}

// Copies by length and not up to a zero byte, so that the text crosses whole; an empty text gives
// an empty string without reading its buffer. Cls is the way back.
std::string Std(const clsString& testo)
{
    return testo.IsEmpty() ? std::string() : std::string(testo.Buffer(), static_cast<std::size_t>(testo.Length()));
}

// The inverse of Std: the bytes are taken by count, with no conversion, so whatever encoding the
// string has is kept.
clsString Cls(const std::string& testo)
{
    clsString risultato;
    risultato.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    return risultato;
}

// The lines of a pasted text: split at line feeds, carriage returns trimmed at both ends, empty lines dropped.
std::vector<std::string> RigheIncollate(const clsString& testo)
{
    // Dropping the empty lines breaks the link between a line's position and a grid row. The
    // pastes of records use this list; IncollaLetture and IncollaSaldi, which match lines to rows
    // by position, split the text themselves.
    std::vector<std::string> righe;
    std::string riga;
    const std::string tutto = Std(testo);
    // Closes the line built so far: trims its carriage returns, keeps it if something is left, and
    // empties the buffer for the next one. A line of only TABs is not empty here and is kept.
    const auto chiudi = [&] {
        while (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        std::size_t inizio = 0;
        while (inizio < riga.size() && riga[inizio] == '\r')
            ++inizio;
        riga.erase(0, inizio);
        if (!riga.empty())
            righe.push_back(riga);
        riga.clear();
    };
    for (char c : tutto) {
        if (c == '\n')
            chiudi();
        else
            riga += c;
    }
    // The last line may have no line feed after it. When the text does end with one, the buffer is
    // empty and this call adds nothing.
    chiudi();
    return righe;
}

// Trims spaces and TABs at both ends, not carriage returns: those are removed where the text is
// split into lines.
std::string Pulito(std::string testo)
{
    const auto spazio = [](char c) { return c == ' ' || c == '\t'; };
    while (!testo.empty() && spazio(testo.back()))
        testo.pop_back();
    std::size_t inizio = 0;
    while (inizio < testo.size() && spazio(testo[inizio]))
        ++inizio;
    return testo.substr(inizio);
}

// The TAB-separated fields of a line, trimmed; a missing field reads as empty.
class Campi {
public:
    // Every TAB closes a field, so two TABs in a row give an empty field and the columns after it
    // keep their number: "a", TAB, TAB, "b" reads as "a", "", "b".
    explicit Campi(const std::string& riga)
    {
        std::string campo;
        for (char c : riga) {
            if (c == '\t') {
                campi_.push_back(Pulito(campo));
                campo.clear();
            } else {
                campo += c;
            }
        }
        // The last field has no TAB after it, so it is added here. Even an empty line therefore
        // has one field, an empty one.
        campi_.push_back(Pulito(campo));
    }
    // From 1.
    std::string operator[](int n) const
    {
        // An index below 1 or past the last field gives an empty text, so the pastes can ask for
        // their last column on a line that stops earlier. The result is a copy and stays valid
        // when campi is reassigned.
        return n >= 1 && static_cast<std::size_t>(n) <= campi_.size() ? campi_[static_cast<std::size_t>(n - 1)]
                                                                      : std::string();
    }

private:
    std::vector<std::string> campi_;
};

// Links the suppliers to the current condominium where they are not linked yet, then shows them in its list.
void CollegaFornitoriCondominio(const std::vector<int>& fornitori)
{
    const std::string condominio = std::to_string(Gestione.idCondominio);
    for (const int fornitore : fornitori) {
        const std::string id = std::to_string(fornitore);
        // With no current condominium (id 0) nothing is linked. The query runs again for each id,
        // so a supplier listed twice is found linked the second time and is not inserted again.
        if (fornitore > 0 && Gestione.idCondominio != 0 &&
            SelectInt("select idFornitore from FornitoriCondominio where idCondominio=" + condominio +
                      " and idFornitore=" + id) == 0)
            if (!EsitoAvvisato(DbExecute("insert into FornitoriCondominio(idCondominio,idFornitore) values(" +
                                         condominio + "," + id + ")")))
                return;
    }
    // The list is read again only if its data module exists and the query is open; a closed query
    // is left closed.
    if (damCondominio != nullptr)
        if (auto* elenco = damCondominio->FindComponent<db::TADOQuery>("sqlFornitoriCondominio");
            elenco != nullptr && elenco->Active())
            RefreshDataSet(elenco);
}

// The sentence without its closing point, for a message that adds its own.
std::string SenzaPunto(std::string frase)
{
    if (!frase.empty() && frase.back() == '.')
        frase.pop_back();
    return frase;
}

// An empty cell is 0; any other text is an integer whole, or the paste is refused at its cell.
int InteroCampo(const std::string& testo, int riga, int colonna)
{
    if (testo.empty())
        return 0;
    // The limits passed are those of int, so the cast at the end cannot lose digits. A number out
    // of range is refused like a text that is not a number.
    const auto valore = vornbase::LeggiIntero(testo, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!valore)
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna), vornbase::InteroNonValido(testo));
    return static_cast<int>(*valore);
}

// An empty cell is 0; any other text is an amount whole, rounded to four decimals, or the paste is refused at its
// cell.
db::Currency ImportoIncollato(const std::string& testo, int riga, int colonna)
{
    if (testo.empty())
        return db::Currency();
    // The amount comes back as an integer scaled by ten thousand, the form FromScaled takes: 12,5
    // is read as 125000. No floating point enters the conversion.
    const auto importo = vornbase::LeggiImporto(testo, 4, vornbase::FormaNumero::Persone, true);
    if (!importo)
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna), vornbase::ImportoNonValido(testo));
    // SQLite keeps it as a double: no more digits than one keeps exactly, on every database.
    if (!vornbase::EsattoInReale(*importo))
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna), vornbase::OltreCifreEsatte(testo));
    return db::Currency::FromScaled(*importo);
}

// An empty cell is no date; any other text is a date whole, or the paste is refused at its cell with the reason.
std::optional<db::TDateTime> DataIncollata(const std::string& testo, int riga, int colonna)
{
    if (testo.empty())
        return std::nullopt;
    const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(testo);
    if (!letta)
        throw vornbase::ErroreLettura(vornbase::LuogoRiga(riga, colonna), vornbase::DataNonValidaPerche(testo));
    // Only year, month and day go on: a time written in the cell is read as part of a valid text
    // but is not kept.
    return db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno});
}

// A list of addresses written as a JSON array of texts becomes "<a><b>"; any other text stays as it is.
std::string IndirizziEmail(const std::string& testo)
{
    // The trimmed copy serves to recognise and read the list. A text that is not between square
    // brackets goes back as it was received, outer spaces included.
    const std::string pulito = Pulito(testo);
    if (pulito.size() < 2 || pulito.front() != '[' || pulito.back() != ']')
        return testo;
    std::string risultato;
    std::string corrente;
    bool dentro = false;
    // The scan leaves out the two brackets. With ["a", "b"] the first quote opens a text, the
    // second closes it and adds <a>; the comma and the space lie outside quotes and are ignored;
    // then <b> is added. An empty list gives an empty text.
    for (std::size_t i = 1; i + 1 < pulito.size(); ++i) {
        const char c = pulito[i];
        // Inside quotes a backslash makes the next character plain text, so an escaped quote does
        // not close the address. The bound keeps the closing bracket from being taken as the
        // escaped character.
        if (dentro && c == '\\' && i + 2 < pulito.size()) {
            corrente += pulito[++i];
        } else if (c == '"') {
            // On a closing quote the collected text becomes an address, unless it is blank. The
            // buffer is cleared on opening quotes too, so each address starts from nothing.
            if (dentro && !Pulito(corrente).empty())
                risultato += "<" + Pulito(corrente) + ">";
            corrente.clear();
            dentro = !dentro;
        } else if (dentro) {
            corrente += c;
        }
    }
    return risultato;
}

// Fields that carry the "Ditta ... Note" order of the supplier paste.
constexpr std::array<const char*, 20> kCampiFornitore = {
    "Ditta",    "Indirizzo",      "CAP",            "Comune",  "Provincia",  "CF",        "PIVA",
    "Telefono", "Cellulare",      "Telefono2",      "FAX",     "EMail",      "PEC",       "SpedDestinatario",
    "SpedIndirizzo1", "SpedCAP",  "SpedComune",     "SpedProvincia", "SpedNazione", "Note"};

// The position in this array is the pasted column less one. IncollaPersone treats positions 8
// (EMail), 13 (Ordine) and 24 (IBAN) by number, and ImportaCSVGenerico builds its lines in the
// same order, so a field added or moved here must be followed in both.
constexpr std::array<const char*, 25> kCampiPersona = {
    "Nominativo", "Indirizzo", "Indirizzo2", "CAP", "Comune", "Provincia", "Telefono", "Cellulare", "EMail",
    "PEC", "CF", "Titolo", "Note", "Ordine", "Telefono2", "Telefono3", "FAX", "SpedDestinatario",
    "SpedIndirizzo1", "SpedIndirizzo2", "SpedCAP", "SpedComune", "SpedProvincia", "SpedNazione", "IBAN"};
// Position of IBAN in kCampiPersona, counted from 0; in the pasted line it is column 25.
constexpr int kColonnaIban = 24;

// Disables the data set's controls for a scope; they come back however the scope ends.
class ControlliSpenti {
public:
    // Accepts a null data set, for which both ends of the scope do nothing. The data set is not
    // owned and must outlive the guard.
    explicit ControlliSpenti(db::TDataSet* dataSet) : dataSet_(dataSet)
    {
        if (dataSet_ != nullptr)
            dataSet_->DisableControls();
    }
    ~ControlliSpenti()
    {
        if (dataSet_ == nullptr)
            return;
        // A paste refused halfway through a line leaves a row in insert or edit. It is cancelled
        // before the controls come back, so that the half-filled row is not kept. The exception is
        // traced and stopped here because a destructor that throws while another exception unwinds
        // ends the program.
        try {
            if (dataSet_->State() == db::TDataSetState::dsInsert || dataSet_->State() == db::TDataSetState::dsEdit)
                dataSet_->Cancel();
        } catch (const std::exception&) {
            vornbase::TracciaEccezione("ControlliSpenti::~ControlliSpenti");
        }
        // Outside the try blocks, so that it matches DisableControls even when Cancel failed. The
        // refresh comes afterwards, with its own guard, and a failure there cannot leave the grid
        // disabled.
        dataSet_->EnableControls();
        try {
            RefreshDataSet(dataSet_);
        } catch (const std::exception&) {
            vornbase::TracciaEccezione("ControlliSpenti::~ControlliSpenti");
        }
    }
    // A copy would enable the controls a second time for a single disable.
    ControlliSpenti(const ControlliSpenti&) = delete;
    ControlliSpenti& operator=(const ControlliSpenti&) = delete;

private:
    db::TDataSet* dataSet_;
};

// While a paste writes its rows the grid is off: the calculated and looked-up texts of the data set are worked out
// once, when its rows are read again after the paste, not at every field set.
class CalcoliSospesi {
public:
    explicit CalcoliSospesi(db::TDataSet* dataSet) : dataSet_(dataSet)
    {
        if (dataSet_ == nullptr)
            return;
        // The old value is saved together with the change, and the destructor puts back that value
        // and not a fixed true.
        calcoli_ = std::exchange(dataSet_->AutoCalcFields, false);
        // Each lookup field is detached from its source data set, and the pair is remembered.
        // Fields that already had no source are not listed and stay as they were.
        for (int i = 0; i < dataSet_->FieldCount(); ++i)
            if (db::TField* campo = dataSet_->Fields(i);
                campo->FieldKind() == db::TFieldKind::fkLookup && campo->LookupDataSet != nullptr)
                ricerche_.emplace_back(campo, std::exchange(campo->LookupDataSet, nullptr));
    }
    ~CalcoliSospesi()
    {
        // Has to happen before the rows are read again, or the looked-up texts would be missing.
        // In IncollaUnita this holds because the guard is declared after ControlliSpenti and so is
        // destroyed before it.
        for (const auto& [campo, ricerca] : ricerche_)
            campo->LookupDataSet = ricerca;
        if (dataSet_ != nullptr)
            dataSet_->AutoCalcFields = calcoli_;
    }
    CalcoliSospesi(const CalcoliSospesi&) = delete;
    CalcoliSospesi& operator=(const CalcoliSospesi&) = delete;

private:
    db::TDataSet* dataSet_;
    bool calcoli_ = true;
    std::vector<std::pair<db::TField*, db::TDataSet*>> ricerche_;
};

// The heading that ImportaCSVGenerico requires, in this exact order from the first column. The
// same names are then used to fetch the cells, so a name changed here must be changed there too.
const char* const kColonneCSV[] = {
    "Unita'", "Gruppo unita'", "Tipo unita'", "Subalterno unita'", "Estensione subalterno unita'",
    "Tipologia immobile", "Parte immobile", "Sezione urbana/comune catastale", "Foglio", "Particella",
    "Tipo particella", "Estensione particella", "Subalterno", "Denominazione soggetto", "Tipo rapporto",
    "Data inizio rapporto", "Data fine rapporto", "Percentuale rapporto", "Codice fiscale soggetto",
    "Saldo soggetto", "Indirizzo soggetto", "Cap soggetto", "Citta' soggetto", "Sigla provincia soggetto",
    "Telefono soggetto", "Cellulare soggetto", "EmailJson soggetto"};

}  // namespace

// Rebuilds the dictionary from the rows of a data set, text to id. Entries from an earlier paste
// are dropped first, among them the -1 marks left by the supplier and person pastes. A closed data
// set is opened and left open, and its cursor ends past the last row. Returns how many entries are
// held, 0 with no data set.
int TfrmWizardCondominioNew::CaricaDizionario(Dizionario& dizionario, db::TDataSet* dataSet, const char* chiave,
                                              const char* id)
{
    dizionario.Voci.clear();
    if (dataSet == nullptr)
        return 0;
    if (!dataSet->Active())
        dataSet->Open();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        dizionario.Aggiungi(GetFieldAsString(dataSet, chiave), GetFieldAsInt(dataSet, id));
    return static_cast<int>(dizionario.Voci.size());
}

int TfrmWizardCondominioNew::CaricaDizionarioFornitori()
{
    return CaricaDizionario(dizFornitori_, tblFornitori, "Ditta", "idFornitore");
}

int TfrmWizardCondominioNew::CaricaDizionarioTipiFornitore()
{
    return CaricaDizionario(dizTipiFornitore_, tblTipoFornitori, "Tipo", "idTipoFornitore");
}

int TfrmWizardCondominioNew::CaricaDizionarioPersone()
{
    return CaricaDizionario(dizPersone_, tblPersone, "Nominativo", "idPersona");
}

int TfrmWizardCondominioNew::CaricaDizionarioGruppi()
{
    return CaricaDizionario(dizGruppi_, tblGruppi, "Nome", "idGruppo");
}

int TfrmWizardCondominioNew::CaricaDizionarioTipiUnita()
{
    return CaricaDizionario(dizTipiUnita_, tblTipoUnita, "Descrizione", "idTipologia");
}

int TfrmWizardCondominioNew::CaricaDizionarioConti()
{
    return CaricaDizionario(dizConti_, tblConti, "Nome", "idConto");
}

int TfrmWizardCondominioNew::CaricaDizionarioCapitoli()
{
    return CaricaDizionario(dizCapitoli_, tblCapitoli.get(), "Nome", "idCapitolo");
}

// Finds a unit from a person and the unit's Interno. The key is the person's id, a TAB and the
// Interno: person 12 in unit 3A is stored as 12, TAB, 3A with that unit's id. The id comes first
// because the same person can hold several units, and the same Interno can have several holders.
int TfrmWizardCondominioNew::CaricaDizionarioSubentri()
{
    dizSubentri_.Voci.clear();
    // The holders of every period, then those written on the unit itself: the wizard's units get their periods
    // only when it closes.
    const std::string condominio = std::to_string(Gestione.idCondominio);
    // The second query renames its columns to those of the first, so one loop reads both.
    for (const std::string& sql :
         {"select Unita.idUnita,Unita.Interno,Subentri.idProprietario,Subentri.idAffittuario,Subentri.idUsufruttuario "
          "from Unita inner join Subentri on Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" + condominio,
          "select idUnita,Interno,idProprietarioUni as idProprietario,idAffittuarioUni as idAffittuario,"
          "idUsufruttuarioUni as idUsufruttuario from Unita where idCondominio=" + condominio}) {
        db::TDataSet* righe = DbQuery(sql, true);
        // A query that gives no data set is skipped, and the other one still fills the dictionary.
        if (righe == nullptr)
            continue;
        for (; !righe->Eof(); righe->Next()) {
            const int idUnita = GetFieldAsInt(righe, "idUnita");
            const clsString interno = GetFieldAsString(righe, "Interno");
            // A unit gives up to three entries, one for each role that is filled; an id of 0 means
            // nobody holds the role.
            for (const char* ruolo : {"idProprietario", "idAffittuario", "idUsufruttuario"})
                if (const int persona = GetFieldAsInt(righe, ruolo); persona != 0)
                    dizSubentri_.Aggiungi(clsString(std::to_string(persona).c_str()) + "\t" + interno, idUnita);
        }
        DbCloseTollerato(righe, "TfrmWizardCondominioNew::CaricaDizionarioSubentri");
    }
    return static_cast<int>(dizSubentri_.Voci.size());
}

// Relies on CaricaDizionarioConti having been run: it opens the table and fills the names. Without
// it an existing name would not be found and would be appended again.
int TfrmWizardCondominioNew::TrovaOCreaConto(const clsString& nome)
{
    if (const int id = dizConti_.Id(nome); id != 0)
        return id;
    tblConti->Append();
    SetFieldAsClsString(tblConti, "Nome", nome);
    tblConti->Post();
    // Read after Post, when the row has its id. Adding it to the dictionary makes the next request
    // for the same name return this row and not create another.
    const int id = GetFieldAsInt(tblConti, "idConto");
    dizConti_.Aggiungi(nome, id);
    return id;
}

// Works as TrovaOCreaConto does, on the chapters, and needs CaricaDizionarioCapitoli to have run
// first.
int TfrmWizardCondominioNew::TrovaOCreaCapitolo(const clsString& nome)
{
    if (const int id = dizCapitoli_.Id(nome); id != 0)
        return id;
    tblCapitoli->Append();
    SetFieldAsClsString(tblCapitoli.get(), "Nome", nome);
    tblCapitoli->Post();
    const int id = GetFieldAsInt(tblCapitoli.get(), "idCapitolo");
    dizCapitoli_.Aggiungi(nome, id);
    return id;
}

// Pastes the clipboard into the page that is showing. Permission, confirmation and a non-empty
// clipboard are checked in this order before anything is written.
void TfrmWizardCondominioNew::actIncollaExecute()
{
    if (!condavero::ScritturaConsentita(this))
        return;
    const std::string domanda =
        Std(Utf8Wizard("Hai verificato attentamente che i dati copiati negli appunti siano esattamente nello stesso "
                       "ordine delle colonne riportate nella griglia?\r\n\r\nAd eventuali dati non disponibili devono "
                       "corrispondere colonne vuote, nel foglio di calcolo, altrimenti i dati finiranno nella colonna "
                       "sbagliata.\r\n\r\nProseguo?"));
    if (condavero::MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) !=
        vcl::IDYES)
        return;
    const clsString testo = condavero::TestoDagliAppunti();
    if (testo.IsEmpty()) {
        condavero::MostraMessaggio(clsString("Devi prima copiare i dati dal foglio di calcolo!"), true, false);
        return;
    }
    try {
        // The index of the active page is also the kind of paste, as IncollaRighe reads it.
        IncollaDati(pagWizard->ActivePageIndex(), testo);
    } catch (const vornbase::ErroreLettura& e) {
        condavero::MostraMessaggio(
            Cls("Non ho incollato nulla (" + e.Luogo() + "):\r\n\r\n" + e.Motivo() + "."), true, false);
    }
}

// The way in for every paste, from the clipboard or from a CSV file. The kind is the index of a
// wizard page: ImportaCSVGenerico passes 2, the page of the persons, whatever page is showing.
void TfrmWizardCondominioNew::IncollaDati(int tipo, const clsString& testo)
{
    // A paste is written whole or not at all, in one transaction: one wait for the disk, not one per row. When it
    // fails the tables show again what the archive holds.
    try {
        clsTransaction scope(*sqlEngine);
        // Declared after the transaction, so it is destroyed first and its work stays inside it.
        clsUnitaInSerie serie;
        IncollaRighe(tipo, testo);
        // Has to come before Commit, so that what it writes belongs to the same transaction. A
        // failure becomes an exception and takes the same road as a refused cell.
        if (!serie.Scrivi())
            throw std::runtime_error(sqlEngine->LastError());
        if (!scope.Commit())
            throw std::runtime_error(scope.Error().empty() ? "transazione non confermata" : scope.Error());
    } catch (...) {
        // When this handler runs, the transaction and the series have already been destroyed by
        // the unwinding, so the tables are reopened on what the archive holds after it. The
        // exception is then passed on unchanged.
        ApriTabelle();
        throw;
    }
}

void TfrmWizardCondominioNew::IncollaRighe(int tipo, const clsString& testo)
{
    // The cases are the page indexes of the wizard. Page 1 only shows a message, and page 5, like
    // an unknown index, does nothing.
    switch (tipo) {
    case 0:
        IncollaFornitori(testo);
        break;
    case 1:
        condavero::MostraMessaggio(clsString("Tipo di file non riconosciuto."), true, false);
        break;
    case 2:
        IncollaPersone(testo);
        break;
    case 3:
        IncollaUnita(testo);
        break;
    case 4:
        IncollaLetture(testo);
        break;
    case 6:
        IncollaSaldi(testo);
        break;
    default:
        break;
    }
}

// Each line is one supplier: columns 1 to 20 follow kCampiFornitore, 21 is the type, 22 to 25 are
// surname, name and place of birth, 26 is the date of birth. A supplier already in the registry is
// linked to the condominium but its data are not changed.
void TfrmWizardCondominioNew::IncollaFornitori(const clsString& testo)
{
    const std::vector<std::string> righe = RigheIncollate(testo);
    bar->SetMin(0);
    bar->SetMax(static_cast<int>(righe.size()));
    int passo = 0;
    ControlliSpenti spenti(tblFornitori);
    CaricaDizionarioFornitori();
    CaricaDizionarioTipiFornitore();
    // Every supplier of the paste, new or already in the registry, becomes one of the condominium's.
    std::vector<int> delCondominio;
    for (const std::string& riga : righe) {
        bar->SetPosition(++passo);
        const Campi campi(riga);
        const clsString ditta = Cls(campi[1]);
        if (ditta.IsEmpty())
            continue;
        // A positive id is a supplier that was there before the paste. Names added by this paste
        // are marked -1 and do not enter here, as they are put in the list after their Post.
        if (const int esistente = dizFornitori_.Id(ditta); esistente > 0)
            delCondominio.push_back(esistente);
        // Leaves out names already known, the ones from earlier lines of the same paste included.
        // The search by key also catches a name present with id 0, which the id alone would report
        // as not found.
        if (dizFornitori_.Id(ditta) != 0 || dizFornitori_.Voci.count(Std(ditta.Upper())) != 0)
            continue;
        tblFornitori->Append();
        // The real id does not exist until Post; -1 only marks the name as taken, so that a second
        // line with the same Ditta is skipped.
        dizFornitori_.Aggiungi(ditta, -1);
        for (int i = 0; i < static_cast<int>(kCampiFornitore.size()); ++i)
            SetFieldAsClsString(tblFornitori, kCampiFornitore[static_cast<std::size_t>(i)], Cls(campi[i + 1]));
        if (const clsString tipo = Cls(campi[21]); !tipo.IsEmpty()) {
            int idTipo = dizTipiFornitore_.Id(tipo);
            // A type not seen before is created at once, in its own table, while the supplier's
            // row is still being filled. Its id goes into the dictionary, so ten lines with the
            // same new type create it once.
            if (idTipo == 0) {
                tblTipoFornitori->Append();
                SetFieldAsClsString(tblTipoFornitori, "Tipo", tipo);
                tblTipoFornitori->Post();
                idTipo = GetFieldAsInt(tblTipoFornitori, "idTipoFornitore");
                dizTipiFornitore_.Aggiungi(tipo, idTipo);
            }
            if (idTipo != 0)
                SetFieldAsInt(tblFornitori, "idTipo", idTipo);
        }
        SetFieldAsClsString(tblFornitori, "Cognome", Cls(campi[22]));
        SetFieldAsClsString(tblFornitori, "Nome", Cls(campi[23]));
        SetFieldAsClsString(tblFornitori, "NascitaComune", Cls(campi[24]));
        SetFieldAsClsString(tblFornitori, "NascitaProvincia", Cls(campi[25]));
        // A date that cannot be read throws with the supplier's row still in insert; the
        // destructor of ControlliSpenti cancels that row.
        if (const std::optional<db::TDateTime> nascita = DataIncollata(campi[26], passo, 26))
            SetFieldAsDateTime(tblFornitori, "NascitaData", nascita->Val);
        tblFornitori->Post();
        delCondominio.push_back(GetFieldAsInt(tblFornitori, "idFornitore"));
    }
    // Done once, after the loop, when all the suppliers have been posted and have an id.
    CollegaFornitoriCondominio(delCondominio);
}

// Each line is one person, in the order of kCampiPersona. Lines without a name are skipped, and so
// are names already in the registry, whose data stay as they are.
void TfrmWizardCondominioNew::IncollaPersone(const clsString& testo)
{
    const std::vector<std::string> righe = RigheIncollate(testo);
    bar->SetMin(0);
    bar->SetMax(static_cast<int>(righe.size()));
    int passo = 0;
    ControlliSpenti spenti(tblPersone);
    const clsRinvioListePersone rinvio;
    CaricaDizionarioPersone();
    // The line is taken by copy because an address written in a single cell makes it be rebuilt
    // below.
    for (std::string riga : righe) {
        bar->SetPosition(++passo);
        Campi campi(riga);
        if (campi[1].empty())
            continue;
        const std::string indirizzo = campi[2];
        // An address with a dash and both parentheses is taken as street, postcode, town and
        // province in one cell. "Via Roma 1 - 20100 Milano (MI)" becomes "Via Roma 1", "20100",
        // "Milano" and "MI".
        const std::size_t trattino = indirizzo.find('-');
        if (trattino != std::string::npos && indirizzo.find('(') != std::string::npos &&
            indirizzo.find(')') != std::string::npos) {
            const std::string via = Pulito(indirizzo.substr(0, trattino));
            // Skips the dash and the character after it. In the example the dash is at 11 and
            // reading goes on from 13, where the postcode starts.
            std::size_t at = trattino + 2;
            // Reads up to the given character and moves past it, so the three calls must stay in
            // this order: postcode, town, province. If the character is not found it takes the
            // rest, and further calls give empty texts.
            const auto fino = [&](char fine) {
                if (at > indirizzo.size())
                    return std::string();
                std::size_t fermo = indirizzo.find(fine, at);
                if (fermo == std::string::npos)
                    fermo = indirizzo.size();
                std::string parte = Pulito(indirizzo.substr(at, fermo - at));
                at = fermo + 1;
                return parte;
            };
            const std::string cap = fino(' ');
            const std::string comune = fino('(');
            const std::string provincia = fino(')');
            // The empty field between street and postcode is the column of Indirizzo2; without it
            // the postcode and what follows would each land one column too early.
            riga = campi[1] + "\t" + via + "\t\t" + cap + "\t" + comune + "\t" + provincia;
            campi = Campi(riga);
        }
        const clsString nome = Cls(campi[1]);
        if (dizPersone_.Voci.count(Std(nome.Upper())) != 0)
            continue;
        tblPersone->Append();
        // As with the suppliers, -1 only marks the name as taken within this paste. IncollaUnita
        // loads the dictionary again before it looks for owners, and so finds the real ids.
        dizPersone_.Aggiungi(nome, -1);
        for (int i = 0; i < static_cast<int>(kCampiPersona.size()); ++i) {
            const char* campo = kCampiPersona[static_cast<std::size_t>(i)];
            if (i == 13)
                SetFieldAsInt(tblPersone, campo, InteroCampo(campi[i + 1], passo, i + 1));
            else if (i == 8)
                SetFieldAsClsString(tblPersone, campo, Cls(IndirizziEmail(campi[i + 1])));
            else if (i == kColonnaIban && !campi[i + 1].empty() && !vornbase::IbanValido(campi[i + 1]))
                throw vornbase::ErroreLettura(vornbase::LuogoRiga(passo, i + 1), campi[1] + ": " + SenzaPunto(vornbase::IbanNonValido(campi[i + 1])));
            else
                SetFieldAsClsString(tblPersone, campo, Cls(campi[i + 1]));
        }
        tblPersone->Post();
    }
}

// Each line is one unit: floor, Interno, group, type, owner, tenant, usufructuary, notes, order,
// then the opening balances of the three holders in columns 10 to 12. Holders are searched by name
// among the persons, so these must be in the registry beforehand.
void TfrmWizardCondominioNew::IncollaUnita(const clsString& testo)
{
    const std::vector<std::string> righe = RigheIncollate(testo);
    bar->SetMin(0);
    bar->SetMax(static_cast<int>(righe.size()));
    int passo = 0;
    // The order of the guards matters, since they are destroyed from the last to the first: the
    // unit types are read again, then the lookups are attached, and at the end the units are read
    // again with both in place.
    ControlliSpenti spenti(tblUnita.get());
    const CalcoliSospesi calcoli(tblUnita.get());
    // The unit types written by this paste show in the list once it is reopened (before the units).
    struct TipiRiletti {
        db::TDataSet* Tipi;
        ~TipiRiletti()
        {
            try {
                RefreshDataSet(Tipi);
            } catch (const std::exception&) {
                vornbase::TracciaEccezione("TfrmWizardCondominioNew::IncollaUnita");
            }
        }
    } tipiRiletti{tblTipoUnita};
    CaricaDizionarioPersone();
    CaricaDizionarioGruppi();
    CaricaDizionarioTipiUnita();
    const int capitolo = Gestione.CapitoloSaldi();
    // The main group of the condominium, which becomes the IdBase of each group created by this
    // paste.
    const int principale = SelectInt("select idGruppo from Gruppi where idCondominio=" +
                                     std::to_string(Gestione.idCondominio) + " and bPrincipale=1");
    if (!tblUnita->Active())
        tblUnita->Open();
    // A unit without its order takes the next one, so that the list keeps the order of the lines.
    int ultimoOrdine = SelectInt("select max(Ordine) from Unita where idCondominio=" +
                                 std::to_string(Gestione.idCondominio));
    for (const std::string& riga : righe) {
        bar->SetPosition(++passo);
        const Campi campi(riga);
        std::string interno = campi[2];
        // A line needs at least an Interno or an owner. With only the owner the unit is still
        // created, and its Interno becomes "?" below.
        if (interno.empty() && campi[5].empty())
            continue;
        const int persone[3] = {dizPersone_.Id(Cls(campi[5])), dizPersone_.Id(Cls(campi[6])),
                                dizPersone_.Id(Cls(campi[7]))};
        int idTipo = 0;
        if (const clsString tipo = Cls(campi[4]); !tipo.IsEmpty()) {
            idTipo = dizTipiUnita_.Id(tipo);
            if (idTipo == 0) {
                const std::string letterale = Std(tipo.ToSqlLiteral());
                // Written by SQL and not through tblTipoUnita, so the id is found by reading the
                // description back with the same literal. The open list shows the new type only
                // after the refresh made by TipiRiletti.
                if (!EsitoAvvisato(DbExecute("insert into TipoUnita(Descrizione) values(" + letterale + ")")))
                    return;
                idTipo = SelectInt("select idTipologia from TipoUnita where Descrizione=" + letterale);
                dizTipiUnita_.Aggiungi(tipo, idTipo);
            }
        }
        int idGruppo = 0;
        if (const clsString gruppo = Cls(campi[3]); !gruppo.IsEmpty()) {
            idGruppo = dizGruppi_.Id(gruppo);
            // An unknown group is created on the spot and remembered, so the following lines with
            // the same name share it.
            if (idGruppo == 0) {
                tblGruppi->Append();
                SetFieldAsClsString(tblGruppi, "Nome", gruppo);
                SetFieldAsId(tblGruppi, "IdBase", principale);
                tblGruppi->Post();
                idGruppo = GetFieldAsInt(tblGruppi, "idGruppo");
                dizGruppi_.Aggiungi(gruppo, idGruppo);
            }
        }
        if (interno.empty())
            interno = "?";
        tblUnita->Append();
        SetFieldAsClsString(tblUnita.get(), "Piano", Cls(campi[1]));
        SetFieldAsId(tblUnita.get(), "idGruppoUni", idGruppo);
        SetFieldAsId(tblUnita.get(), "idTipoUnita", idTipo);
        SetFieldAsClsString(tblUnita.get(), "Interno", Cls(interno));
        SetFieldAsId(tblUnita.get(), "idProprietarioUni", persone[0]);
        SetFieldAsId(tblUnita.get(), "idAffittuarioUni", persone[1]);
        SetFieldAsId(tblUnita.get(), "idUsufruttuarioUni", persone[2]);
        SetFieldAsClsString(tblUnita.get(), "Note", Cls(campi[8]));
        int ordine = InteroCampo(campi[9], passo, 9);
        if (ordine == 0)
            ordine = ultimoOrdine + 1;
        // Keeps the highest order seen, not the last. Starting from 5, lines with an empty order,
        // 10, 3 and an empty order get 6, 10, 3 and 11.
        ultimoOrdine = std::max(ultimoOrdine, ordine);
        SetFieldAsInt(tblUnita.get(), "Ordine", ordine);
        tblUnita->Post();
        const int idUnita = GetFieldAsInt(tblUnita.get(), "idUnita");
        // Balances need both a unit id and the chapter from CapitoloSaldi; without one of them the
        // unit stays and its balance columns are not read.
        if (idUnita == 0 || capitolo == 0)
            continue;
        // The role number ties column and holder: 0 is the owner with column 10, 1 the tenant with
        // 11, 2 the usufructuary with 12. An empty or zero balance writes no movement.
        for (int ruolo = 0; ruolo < 3; ++ruolo) {
            const db::Currency saldo = ImportoIncollato(campi[10 + ruolo], passo, 10 + ruolo);
            if (saldo.Val == 0)
                continue;
            db::TDataSet* movimenti = tblMovimentiConsuntivo;
            if (!movimenti->Active())
                movimenti->Open();
            movimenti->Append();
            SetFieldAsInt(movimenti, "idCapitolo", capitolo);
            SetFieldAsId(movimenti, "idPersona", persone[ruolo]);
            SetFieldAsInt(movimenti, "idUnita", idUnita);
            // The sign is turned round: a pasted balance of 150,50 is written as a movement of
            // -150,50.
            SetFieldAsCurrency(movimenti, "Importo", db::Currency::FromScaled(-saldo.Val));
            try {
                movimenti->Post();
            } catch (...) {
                // ControlliSpenti looks after the units only, so the movement left in insert by a
                // failed Post is cancelled here before the exception goes on.
                if (movimenti->State() == db::TDataSetState::dsInsert)
                    movimenti->Cancel();
                throw;
            }
        }
    }
}

// Writes one pasted value per unit into the table of the grid's current column. Any answer other
// than yes leaves everything as it was.
void TfrmWizardCondominioNew::IncollaLetture(const clsString& testo)
{
    if (testo.IsEmpty())
        return;
    const int colonna = grdTabelle->Col();
    const QString nome = grdTabelle->Cell(colonna, 0);
    const std::string domanda = Std(condavero::FromQtString(
        QStringLiteral("Incollo i millesimi cancellando tutti quelli eventualmente già inseriti nella tabella '%1'?")
            .arg(nome)));
    if (condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) !=
        vcl::IDYES)
        return;
    // Every piece between line ends (CR LF, CR or LF), the empty one after a final line end included.
    std::vector<std::string> pezzi(1);
    const std::string tutto = Std(testo);
    for (std::size_t i = 0; i < tutto.size(); ++i) {
        const char c = tutto[i];
        if (c == '\r' || c == '\n') {
            // CR followed by LF is a single line end; without this skip it would count as two, and
            // the values after it would slip down by one unit.
            if (c == '\r' && i + 1 < tutto.size() && tutto[i + 1] == '\n')
                ++i;
            pezzi.emplace_back();
        } else {
            pezzi.back() += c;
        }
    }
    // Stops at the shorter of the two lists: pieces beyond the last unit are ignored, and units
    // beyond the last piece are not written.
    for (std::size_t n = 0; n < pezzi.size() && n < IdUnitaRighe.size(); ++n) {
        const db::Currency valore = ImportoIncollato(Pulito(pezzi[n]), static_cast<int>(n) + 1, 1);
        // The value is turned into text with integers only: 12,5 is 125000, which gives 12 and a
        // remainder of 5000, so "12,5000". A whole number is written without decimals.
        clsString numero(std::to_string(valore.Val / 10000).c_str());
        if (const std::int64_t resto = valore.Val % 10000; resto != 0) {
            char decimali[8];
            std::snprintf(decimali, sizeof decimali, "%04lld", static_cast<long long>(resto < 0 ? -resto : resto));
            // Between -1 and 0 the integer part is 0 and has lost its sign, so the minus is added:
            // -2500 becomes "-0,2500". From -1 down the integer part already carries it.
            numero = Cls((valore.Val < 0 && valore.Val > -10000 ? "-" : "") + Std(numero) + "," + decimali);
        }
        // The row counts from 0 among the units, and the column is made to count from 0 among the
        // tables by taking away the fixed columns of the grid.
        ScriviLettura(static_cast<int>(n), colonna - grdTabelle->FixedCols(), numero);
    }
    CaricaGrigliaTabelle();
}

// Each line belongs to the row in the same position, so blank lines are kept while splitting: with
// 10, a blank line and 20, rows 0 and 2 are set and row 1 is left alone.
void TfrmWizardCondominioNew::IncollaSaldi(const clsString& testo)
{
    std::vector<std::string> righe;
    std::string riga;
    // The line feed added at the end closes the last line inside the loop. If the text already
    // ended with one, an empty line more comes out, and it is removed after the loop.
    for (char c : Std(testo) + "\n") {
        if (c == '\n') {
            while (!riga.empty() && riga.back() == '\r')
                riga.pop_back();
            righe.push_back(riga);
            riga.clear();
        } else {
            riga += c;
        }
    }
    if (!righe.empty() && righe.back().empty())
        righe.pop_back();
    for (std::size_t n = 0; n < righe.size(); ++n)
        if (!Pulito(righe[n]).empty())
            ImpostaSaldo(static_cast<int>(n), Cls(Pulito(righe[n])));
    // The balances are first all set, then saved together, and only then is the grid loaded again.
    SalvaSaldi();
    CaricaGrigliaSaldi();
}

// Copies the grid of the page that is showing. Pages 2 and 3 export the whole grid of persons or
// units; page 4 copies a single column.
void TfrmWizardCondominioNew::actCopiaExecute()
{
    switch (pagWizard->ActivePageIndex()) {
    case 1:
    case 5:
    case 6:
        condavero::MostraMessaggio(clsString("Esportazione non disponibile!"), true, false);
        break;
    case 2:
    case 3: {
        const std::string messaggio = Std(Utf8Wizard(
            "Ho copiato i dati negli appunti. Puoi ora incollarli nel tuo foglio elettronico o in altri programmi "
            "con 'Modifica->Incolla speciale' o funzioni simili."));
        EsportaGrigliaTesto(pagWizard->ActivePageIndex() == 2 ? grdPersone : grdUnita, messaggio, true);
        break;
    }
    case 4: {
        const int colonna = grdTabelle->Col();
        std::string testo;
        // Starts from row 1 because row 0 holds the name of the table, used in the message below.
        // One value per line is the form that IncollaLetture reads back.
        for (int r = 1; r < grdTabelle->rowCount(); ++r)
            testo += Std(condavero::FromQtString(grdTabelle->Cell(colonna, r))) + "\r\n";
        condavero::CopiaNegliAppunti(Cls(testo));
        condavero::MostraInformazione(Std(condavero::FromQtString(
            QStringLiteral("I millesimi della Tabella %1 sono stati copiati negli appunti di Windows")
                .arg(grdTabelle->Cell(colonna, 0)))));
        break;
    }
    default:
        break;
    }
}

void TfrmWizardCondominioNew::actCaricaCSVExecute()
{
    if (!condavero::ScritturaConsentita(this))
        return;
    const condavero::clsMouseWait attesa;
    vornbase::clsStrings tipi;
    tipi.AddString(clsString("CSV tipo \"D\""));
    tipi.AddString(clsString("CSV generico"));
    bool scelto = false;
    // The position follows the order in which the kinds were added above: 0 is type "D", 1 is the
    // generic one. A negative position ends the method without a further message.
    const int posizione = ScegliDaElenco(nullptr, clsString(), tipi, false, clsString("Seleziona il tipo di file CSV"),
                                         nullptr, true, -1, &scelto);
    // A list that failed has been told already.
    if (posizione < 0)
        return;
    bool riuscito = false;
    if (scelto && posizione == 0)
        riuscito = ImportaGestionalePrecedente();
    else if (scelto && posizione == 1)
        riuscito = ImportaCSVGenerico();
    if (riuscito)
        condavero::MostraInformazione("Ok");
    else
        condavero::MostraMessaggio(clsString("Errore nell'importazione!"), true, false);
}

// Does not write the persons itself: it turns each row of the file into a line like those copied
// from a spreadsheet and hands the text to IncollaDati, so the rules of the paste on duplicates,
// addresses and the single transaction hold here too.
bool TfrmWizardCondominioNew::ImportaCSVGenerico()
{
    const condavero::clsMouseWait attesa;
    if (!dlgLoad->Execute(this))
        return false;
    vornbase::clsCSV csv(0);
    if (!csv.LoadFromFile(condavero::FromQtString(dlgLoad->FileName)) || csv.Count() == 0)
        return false;
    bool riconosciuto = true;
    // The whole heading must match, column by column, without regard to case or outer spaces; the
    // search stops at the first difference. Further columns after the known ones do not prevent
    // the import.
    for (int i = 0; i < static_cast<int>(std::size(kColonneCSV)) && riconosciuto; ++i) {
        clsString cella = csv.GetCell(0, i);
        cella.Trim(' ');
        riconosciuto = cella.Upper() == clsString(kColonneCSV[i]).Upper();
    }
    if (!riconosciuto) {
        condavero::MostraMessaggio(
            Utf8Wizard("Non posso importare questo file perché non riesco a riconoscerne il formato."), true, false);
        return false;
    }
    condavero::MostraInformazione("File di tipo \"generico\"");
    const auto colonna = [&](int riga, const char* nome) { return Std(csv.GetCellByName(riga, clsString(nome))); };
    std::string testo;
    // Starts from 1, as row 0 is the heading.
    for (int riga = 1; riga < csv.Count(); ++riga) {
        if (csv.IsRowEmpty(riga))
            continue;
        // The positions are those of kCampiPersona, so the empty texts are needed to hold the
        // place of fields the file does not have, such as Indirizzo2, PEC, Titolo and Note.
        const std::string campi[26] = {colonna(riga, "Denominazione soggetto"),
                                       colonna(riga, "Indirizzo soggetto"),
                                       std::string(),
                                       colonna(riga, "Cap soggetto"),
                                       colonna(riga, "Citta' soggetto"),
                                       colonna(riga, "Sigla provincia soggetto"),
                                       colonna(riga, "Telefono soggetto"),
                                       colonna(riga, "Cellulare soggetto"),
                                       colonna(riga, "EmailJson soggetto"),
                                       std::string(),
                                       colonna(riga, "Codice fiscale soggetto"),
                                       std::string(),
                                       std::string(),
                                       std::to_string(riga * 2 + 1),
                                       {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                       colonna(riga, "Tipo rapporto")};
        std::string linea;
        for (int i = 0; i < 26; ++i)
            linea += (i > 0 ? "\t" : "") + campi[i];
        testo += linea + "\r\n";
    }
    IncollaDati(2, Cls(testo));
    return true;
}
