// The import of the previous program's exports into the wizard: the driver and the readers of suppliers, units with
// their registry, allocation tables, unit movements and supplier movements.
#include "screen/forms/registry/WizardCondominioNew.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/LetturaTesto.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// The kinds of export, by the header of their fourth column.
enum Tipo { kFornitori = 0, kNonRiconosciuto = 1, kUnita = 3, kTabelle = 4, kMovimentiUnita = 7, kMovimentiFornitori = 8 };

// Letters without case, Windows-1252 accented ones included.
std::string Minuscolo(std::string testo)
{
    // Bytes are handled one at a time, so the text must be in the single-byte code page, not
    // UTF-8. In both ranges capital and small letter lie 0x20 apart: 'A' (0x41) becomes 'a' (0x61)
    // and 0xC0 becomes 0xE0. 0xD7 sits among the accented capitals but is the multiplication sign,
    // so it is left as it is.
    for (char& c : testo) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 0x20);
    }
    return testo;
}

// A failure tied to one column of the row being read.
class ErroreColonna : public std::runtime_error {
public:
    // The column counts from 1, as in Riga. It travels apart from the text so that the driver can
    // add it to the row it is on when it builds the message.
    ErroreColonna(int colonna, const std::string& testo) : std::runtime_error(testo), Colonna(colonna) {}
    int Colonna;
};

// The cells of one row, by column from 1: a cell beyond the end of the row is empty, a TAB inside a cell a blank.
class Riga {
public:
    explicit Riga(std::vector<std::string> celle) : celle_(std::move(celle))
    {
        // The readers join cells with TABs into lines for the wizard's pages. A TAB left inside a
        // cell would add a column there and shift the rest of the line.
        for (std::string& cella : celle_)
            std::replace(cella.begin(), cella.end(), '\t', ' ');
    }
    // Unlike the reading operator, this one does not check the range: the column must already
    // exist in the row. Unita meets that by testing that the cell is not empty first.
    void Imposta(int colonna, std::string testo) { celle_[static_cast<std::size_t>(colonna - 1)] = std::move(testo); }
    const std::string& operator[](int colonna) const
    {
        // A reference is returned, so the empty answer needs an object that outlives the call.
        // Because short rows answer with it, the readers can ask for any column without testing
        // the length of the row.
        static const std::string vuota;
        return colonna >= 1 && static_cast<std::size_t>(colonna) <= celle_.size()
                   ? celle_[static_cast<std::size_t>(colonna - 1)]
                   : vuota;
    }

private:
    std::vector<std::string> celle_;
};

// A time of day after the date: "h:mm", "hh:mm" or "hh:mm:ss", within the day.
bool Orario(std::string_view testo)
{
    // Counts the parts already passed: 0 for the hours, 1 for the minutes, 2 for the seconds.
    // "9:05" gives "9" at part 0, checked against 23, then "05" at part 1, checked against 59, and
    // ends with true.
    int parte = 0;
    for (std::size_t inizio = 0;; ++parte) {
        const std::size_t fine = std::min(testo.find(':', inizio), testo.size());
        const std::string_view cifre = testo.substr(inizio, fine - inizio);
        // The hours may have one digit, the later parts must have two, so "9:5" is refused. A
        // fourth part is refused as well, and so is an empty one, as in "9:" or ":30".
        if (parte > 2 || cifre.empty() || cifre.size() > 2 || (parte > 0 && cifre.size() != 2) ||
            !std::all_of(cifre.begin(), cifre.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            !vornbase::LeggiIntero(cifre, 0, parte == 0 ? 23 : 59))
            return false;
        // The text ended with this part. A lone number such as "12" ends at part 0 and is not a
        // time, since at least the minutes are required.
        if (fine == testo.size())
            return parte > 0;
        // Skips the colon. If the text ends right after it, the next turn finds an empty part and
        // refuses it.
        inizio = fine + 1;
    }
}

// A date of the exports: day first whatever the system's settings ("dd/mm/yyyy", "dd/mm/yy" as every reader takes it,
// '/', '-' or '.' between), a time of day after a blank; anything else after it, or an unreadable cell, stops
// the file at its column.
db::TDateTime LeggiData(const Riga& riga, int colonna)
{
    // The outer blanks go first, so that the first blank found afterwards is the one between date
    // and time. With no blank, `spazio` is npos and the substr calls below take the whole text as
    // the date.
    const std::string_view testo = vornbase::SenzaSpaziAttorno(riga[colonna]);
    const std::size_t spazio = testo.find(' ');
    const std::string_view dopo =
        spazio == std::string_view::npos ? std::string_view() : vornbase::SenzaSpaziAttorno(testo.substr(spazio));
    const auto data = vornbase::LeggiData(testo.substr(0, spazio));
    // The time is checked but not kept: "05/03/2024 14:30" gives 5 March 2024 with no time, while
    // "05/03/2024 abc" stops the file. The message differs by which of the two parts was at fault.
    if (!data || (!dopo.empty() && !Orario(dopo))) {
        const std::string motivo = data ? "dopo la data c'\xE8 '" + std::string(dopo) + "', che non \xE8 un'ora"
                                        : vornbase::MotivoDataNonValida(testo.substr(0, spazio));
        throw ErroreColonna(colonna, vornbase::DataNonValida(riga[colonna]) + " (giorno/mese/anno): " + motivo);
    }
    // Filled from the three numbers already read, not from text, so the system's date settings
    // have no part in it.
    db::DateParts parti;
    parti.Year = data->anno;
    parti.Month = data->mese;
    parti.Day = data->giorno;
    return db::EncodeDateTime(parti);
}

// An amount of the exports in the forms people write ("1.234,56", "1234,56", "1,234.56", "12,50 \x80"), with
// `decimali` at most; anything else, an empty cell too, stops the file at its column.
db::Currency LeggiImporto(const Riga& riga, int colonna, int decimali = 2, bool arrotonda = false)
{
    // The result is a whole number of ten-thousandths, the scale FromScaled takes: 12,50 arrives
    // as 125000. `arrotonda` decides about digits beyond `decimali`; callers that leave it false
    // want amounts with two decimals at most.
    const auto importo = vornbase::LeggiImporto(riga[colonna], decimali, vornbase::FormaNumero::Persone, arrotonda);
    if (!importo)
        throw ErroreColonna(colonna, vornbase::ImportoNonValido(riga[colonna]));
    // SQLite keeps an amount as a double: no more digits than one keeps exactly, on every database.
    if (!vornbase::EsattoInReale(*importo))
        throw ErroreColonna(colonna, vornbase::OltreCifreEsatte(riga[colonna]));
    return db::Currency::FromScaled(*importo);
}

// The amount as the wizard's pages read it back: no thousands mark, a comma before four decimals.
std::string TestoSaldo(db::Currency importo)
{
    // Works on the absolute value and puts the sign back by hand at the end. Between 0 and -1 the
    // whole part is 0 and would lose the sign: -0.5 is -5000 ten-thousandths and gives "-0,5000".
    const std::int64_t valore = importo.Val < 0 ? -importo.Val : importo.Val;
    std::string decimali = std::to_string(valore % 10000);
    // Pads the decimals on the left to four digits. For 0.05 the remainder is 500, which becomes
    // "0500"; without the zero the text would read "0,500", ten times as much.
    decimali.insert(0, 4 - decimali.size(), '0');
    return (importo.Val < 0 ? "-" : "") + std::to_string(valore / 10000) + "," + decimali;
}

// The id found by one parameter of text (the statement names it ":nome"); 0 when none. Each name is asked once.
int IdPerNome(std::map<std::string, int>& trovati, const std::string& sql, const std::string& nome)
{
    // A name that was not found is kept too, with 0, so a name missing from the archive costs one
    // query however many rows carry it. The key is the name alone, so each map must serve one
    // statement: people and suppliers have their own.
    if (const auto trovato = trovati.find(nome); trovato != trovati.end())
        return trovato->second;
    // The cells are in the single-byte code page while the database text is UTF-8. Without the
    // conversion a name with an accented letter would not match.
    const clsString utf8 = clsString::FromStdString(nome).ToUtf8();
    const db::ResultSet righe = sqlEngine->GetConnection()->Query(sql, {{"nome", db::Value(utf8.ToStdString())}});
    // With several rows of the same name the first one returned is taken.
    const int id = righe.RowCount() == 0 || righe.Cells[0].IsNull() ? 0 : static_cast<int>(righe.Cells[0].ToInt64());
    trovati.emplace(nome, id);
    return id;
}

// How a header is tested: the whole text, a part of it or its start, without regard to case.
enum class Prova { Nessuna, Uguale, Contiene, Inizia };
// Two ways to accept one header cell, either of which is enough. The second is for exports that
// name the same column differently, such as "CodFisc" and "CF".
struct Atteso {
    Prova prova;
    const char* testo;
    Prova prova2 = Prova::Nessuna;
    const char* testo2 = nullptr;
};

// Prova::Nessuna answers false here. That is what keeps an entry without a second alternative from
// being accepted through it; the caller lets entries without a first test pass by itself.
bool Passa(const std::string& cella, Prova prova, const char* testo)
{
    const std::string a = Minuscolo(cella);
    const std::string b = Minuscolo(testo != nullptr ? testo : "");
    switch (prova) {
    case Prova::Uguale:
        return a == b;
    case Prova::Contiene:
        return a.find(b) != std::string::npos;
    case Prova::Inizia:
        // Searching backwards from position 0 can match at the start alone, so this is a "starts
        // with" test that does not scan the rest of the text.
        return a.rfind(b, 0) == 0;
    case Prova::Nessuna:
        break;
    }
    return false;
}

// Column n + 1 of the header against attese[n]; an entry with no test passes.
bool IntestazioneAttesa(const Riga& riga, std::span<const Atteso> attese)
{
    // Only the listed columns are looked at. A header that is too short reads as empty cells and
    // fails at the first missing name, while extra columns at the end are accepted.
    for (std::size_t i = 0; i < attese.size(); ++i) {
        const Atteso& a = attese[i];
        const std::string& cella = riga[static_cast<int>(i) + 1];
        if (a.prova != Prova::Nessuna && !Passa(cella, a.prova, a.testo) && !Passa(cella, a.prova2, a.testo2))
            return false;
    }
    return true;
}

// Short names for the two commonest tests, so that the tables below stay readable. In those tables
// the position is the rule: entry n describes column n + 1, and an entry added or removed shifts
// all those after it.
constexpr Prova U = Prova::Uguale;
constexpr Prova C = Prova::Contiene;

// Thirty-one columns, in the order the reader takes them by number. Their fourth one, "CAP", is
// also what makes TipoDaIntestazione choose this kind of file.
const Atteso kIntestazioneFornitori[] = {
    {U, "Denominazione", U, "Ditta"}, {U, "Titolo"}, {U, "Indirizzo"}, {U, "CAP"}, {U, "Comune", U, "Citt\xE0"},
    {C, "Prov"}, {U, "Nazione"}, {U, "CodFisc", U, "CF"}, {U, "PartIva", U, "PIVA"}, {U, "Tel1", U, "Telefono"},
    {U, "Tel2", U, "Cellulare"}, {U, "Tel3", U, "Telefono2"}, {U, "Fax"}, {U, "Email"}, {U, "Pec"},
    {U, "Spedizioni: nome", U, "SpedNome"}, {U, "Spedizioni: indirizzo", U, "SpedIndirizzo"}, {C, "CAP"},
    {U, "Spedizioni: citt\xE0", U, "SpedComune"}, {U, "Spedizioni: Prov", U, "SpedProvincia"},
    {U, "Spedizioni: Nazione", U, "SpedNazione"}, {U, "Note"}, {U, "Attivit\xE0", U, "Tipologia"}, {U, "Pagamento"},
    {U, "Banca"}, {C, "Tributaria"}, {U, "Cognome"}, {U, "Nome"}, {U, "Comune di Nascita", U, "NascitaComune"},
    {U, "Provincia di Nascita", U, "NascitaProvincia"}, {U, "Data di Nascita", U, "NascitaData"}};
// The columns that make a supplier line, in the order of the wizard's suppliers page.
constexpr int kColonneFornitore[] = {1,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 27, 28, 29, 30, 31};

// Unita uses these positions as plain numbers: 8 is the role, 9 the balance, 10 the name, 23 the
// tax code, 32 the notes. Postal headings are tested by "contains", since the delivery columns 17
// to 22 repeat the words of the address columns.
const Atteso kIntestazioneUnita[] = {
    {U, "Palazzina"}, {C, "Gruppo"}, {U, "Progressivo"}, {U, "Piano"}, {U, "Interno"}, {U, "Codice"}, {U, "Tipo"},
    {U, "Ruolo"}, {C, "Saldo"}, {U, "Denominazione"}, {U, "Titolo"}, {U, "Indirizzo"}, {U, "CAP"},
    {C, "Citt", U, "Comune"}, {C, "Prov"}, {U, "Nazione"}, {C, "Denominazione", U, "SpedDestinatario"},
    {C, "Indirizzo", U, "SpedIndirizzo"}, {C, "CAP", U, "SpedCAP"}, {C, "Citt", U, "SpedComune"},
    {C, "Prov", U, "SpedProvincia"}, {C, "Nazione", U, "SpedNazione"}, {U, "CodFisc", U, "CF"}, {C, "IVA"},
    {U, "Tel1", U, "Telefono"}, {U, "Tel2", U, "Cellulare"}, {U, "Tel3", U, "Telefono2"}, {U, "Fax"}, {U, "Email"},
    {U, "Pec"}, {C, "Sub"}, {U, "Note"}};

// Here the fourth heading is tested by its start alone, but TipoDaIntestazione has already
// required the whole word before this table is used.
const Atteso kIntestazioneMovimentiUnita[] = {
    {U, "Protoc."}, {U, "Dt.compet."}, {U, "Dt.pagam."}, {Prova::Inizia, "Unit"}, {U, "Anagrafica"},
    {U, "Descrizione"}, {U, "Importo"}, {U, "Risorsa"}, {U, "Documento"}, {U, "Rif.pag."}, {U, "Riconciliato"}};

// The fourth column, the document's date, tells this export from the one of the units, whose first
// three headings are the same.
const Atteso kIntestazioneMovimentiFornitori[] = {
    {U, "Protoc."}, {U, "Dt.compet."}, {U, "Dt.pagam."}, {U, "Dt.fattur."}, {U, "Descrizione"}, {U, "Importo"},
    {U, "Fornitore"}, {U, "Conto"}, {U, "Documento"}, {U, "Risorsa"}, {U, "Rif.pag."}, {U, "Imprevisto"},
    {U, "Ripartizione"}, {U, "Scadenza"}, {U, "Note interne"}, {U, "Riconciliato"}};

Tipo TipoDaIntestazione(const std::string& quarta)
{
    // Each text must be the whole cell, without regard to case. The fourth column was enough to
    // separate the five layouts; a new kind of export needs a fourth heading different from these.
    const std::pair<const char*, Tipo> tipi[] = {{"Piano", kUnita},
                                                 {"Proprietario", kTabelle},
                                                 {"CAP", kFornitori},
                                                 {"Unit\xE0", kMovimentiUnita},
                                                 {"Dt.fattur.", kMovimentiFornitori}};
    for (const auto& [intestazione, tipo] : tipi)
        if (Passa(quarta, Prova::Uguale, intestazione))
            return tipo;
    // Not an error for the reader: Leggi then passes over each row, nothing is written and the
    // import goes on with the next file.
    return kNonRiconosciuto;
}

std::string Unisci(const std::vector<std::string>& righe)
{
    // The line break goes between the lines, not after the last, so the pasted text does not end
    // with an empty row. No lines at all give an empty text.
    std::string testo;
    for (std::size_t i = 0; i < righe.size(); ++i)
        testo += (i == 0 ? "" : "\r\n") + righe[i];
    return testo;
}

// Sets the year module's switch for one table creation; cleared however it ends.
class CreazioneTabella {
public:
    // The switch is set for as long as the object lives, so it is cleared even when the creation
    // throws. It is put to false rather than back to its earlier value, so these objects must not
    // be nested.
    CreazioneTabella() { Imposta(true); }
    ~CreazioneTabella() { Imposta(false); }
    // A copy would clear the switch at its own end while the first object still needs it.
    CreazioneTabella(const CreazioneTabella&) = delete;
    CreazioneTabella& operator=(const CreazioneTabella&) = delete;

private:
    static void Imposta(bool valore)
    {
        // Without the year module there is no switch to set, and the creation goes on without it.
        if (damEsercizio != nullptr)
            damEsercizio->bCreazioneTabelle = valore;
    }
};

// One file's working set and its readers.
class Lettura {
public:
    // One object serves one file: the caches, counters and pending lines start empty and must not
    // carry over to the next. The dataset of units is borrowed; the driver opens and closes it.
    Lettura(TfrmWizardCondominioNew& form, db::TDataSet* unita) : form_(form), unita_(unita) {}

    Tipo tipo = kNonRiconosciuto;
    // Set by the header check and tested by the driver before each row. When false the reading
    // ends, but the file does not count as failed.
    bool prosegui = true;

    void Leggi(int indice, const Riga& riga)
    {
        // The kind is fixed by row 0 and kept for all the others, so rows must come in order
        // starting from the header. Each reader handles its own row 0 as the header too.
        if (indice == 0)
            tipo = TipoDaIntestazione(riga[4]);
        switch (tipo) {
        case kFornitori:
            Fornitori(indice, riga);
            break;
        case kUnita:
            Unita(indice, riga);
            break;
        case kTabelle:
            Tabelle(indice, riga);
            break;
        case kMovimentiUnita:
            MovimentiUnita(indice, riga);
            break;
        case kMovimentiFornitori:
            MovimentiFornitori(indice, riga);
            break;
        case kNonRiconosciuto:
            break;
        }
    }

    // What reaches the wizard's pages after the rows.
    void Concludi()
    {
        // Suppliers and units are gathered as text and handed to the pages here. The other kinds
        // need nothing more: tables write as they are read and movements are written by
        // ScriviMovimenti.
        if (tipo == kFornitori) {
            form_.IncollaDati(0, clsString::FromStdString(Unisci(fornitori_)));
        } else if (tipo == kUnita) {
            // Each page is opened before its text is pasted. The people go in first and the units
            // after them, since a unit line refers to its people by name.
            form_.VaiAPagina(2);
            form_.IncollaDati(2, clsString::FromStdString(Unisci(persone_)));
            form_.VaiAPagina(3);
            std::string unita = Unisci(righeUnita_);
            // Units without a tenant or a usufructuary still hold the marks that Unita put in the
            // owner's line. They are removed, which leaves those cells empty and the column count
            // unchanged.
            for (const char* segnaposto : {"[_AFF_]", "[_USU_]", "[_AFFS_]", "[_USUF_]"})
                unita = condavero::SostituisciTesto(unita, segnaposto, "");
            form_.IncollaDati(3, clsString::FromStdString(unita));
        }
    }

private:
    void Intestazione(const Riga& riga, std::span<const Atteso> attese)
    {
        if (IntestazioneAttesa(riga, attese)) {
            prosegui = true;
            return;
        }
        const std::string domanda = "L'intestazione delle colonne non sembra coincidere con quella attesa.\n\nSe "
                                    "prosegui, i dati acquisiti potrebbero non essere corretti.\n\nVuoi interrompere "
                                    "l'acquisizione?";
        // The question is whether to stop, so going on takes an explicit No; both Yes and Cancel
        // stop. Swapping the test to Yes would turn the answer around.
        prosegui = condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                               std::string()) == vcl::IDNO;
    }

    void Fornitori(int indice, const Riga& riga)
    {
        if (indice == 0) {
            form_.VaiAPagina(0);
            Intestazione(riga, kIntestazioneFornitori);
            return;
        }
        // One line for the suppliers page, its cells in the order of kColonneFornitore. Cells the
        // row does not have become empty ones, so each line has the same number of columns.
        std::string linea;
        for (const int colonna : kColonneFornitore)
            linea += (colonna == 1 ? "" : "\t") + riga[colonna];
        fornitori_.push_back(linea);
    }

    void Unita(int indice, const Riga& rigaLetta)
    {
        if (indice == 0) {
            // The page is shown before the question about the header, so the user answers it with
            // the page in view.
            form_.VaiAPagina(3);
            Intestazione(rigaLetta, kIntestazioneUnita);
            return;
        }
        // The balance reaches the units page as an amount it reads back exactly; four decimals, halves to even.
        Riga riga = rigaLetta;
        // An empty balance stays empty; LeggiImporto would refuse it and stop the file. A filled
        // one is rewritten in a fixed form: "1.234,5" becomes "1234,5000".
        if (!riga[9].empty())
            riga.Imposta(9, TestoSaldo(LeggiImporto(riga, 9, 4, true)));
        // Column 6 wins over column 5 when it is filled, so the unit is named by its code and,
        // lacking that, by its interior number.
        const std::string interno = riga[6].empty() ? riga[5] : riga[6];
        const std::string ruolo = Minuscolo(riga[8]);
        const char* parola = "Proprietario";
        std::string testoUnita;
        // An owner's row opens a new unit line. The marks keep the places of the tenant's and
        // usufructuary's names and balances, which come in later rows. The cells end with a TAB
        // each, the last one too.
        if (ruolo.rfind("pr", 0) == 0) {
            ++contaUnita_;
            for (const std::string& campo :
                 {riga[4], interno, riga[2], riga[7], riga[10], std::string("[_AFF_]"), std::string("[_USU_]"), riga[32],
                  std::to_string(contaUnita_), riga[9], std::string("[_AFFS_]"), std::string("[_USUF_]")})
                testoUnita += campo + "\t";
        } else if (ruolo.rfind("co", 0) == 0 || ruolo.rfind("aff", 0) == 0 || ruolo.rfind("us", 0) == 0) {
            // An occupant's row belongs to the last unit opened, so it must follow that owner's
            // row. The line is taken off the list, its marks are filled, and it goes back below.
            // An owner followed by a usufructuary gives one unit line and two people.
            const bool affittuario = ruolo.rfind("us", 0) != 0;
            if (!righeUnita_.empty()) {
                testoUnita = righeUnita_.back();
                righeUnita_.pop_back();
            }
            testoUnita = condavero::SostituisciTesto(testoUnita, affittuario ? "[_AFF_]" : "[_USU_]", riga[10]);
            testoUnita = condavero::SostituisciTesto(testoUnita, affittuario ? "[_AFFS_]" : "[_USUF_]", riga[9]);
            parola = affittuario ? "Affittuario" : "Usufruttuario";
        }
        // Reached by both branches: a new line for an owner, the same line put back for an
        // occupant. Without it the unit taken off above would be lost.
        righeUnita_.push_back(testoUnita);
        ++contaPersone_;
        // The title has no cell of its own on the people page, so it opens the notes: title
        // "Dott." and note "scala B" give "Dott. | scala B". Column 33 follows when the row has
        // one.
        std::string note = riga[11].empty() ? std::string() : riga[11] + " | ";
        note += riga[32];
        if (!riga[33].empty())
            note += " | " + riga[33];
        // The order is that of the columns on the people page. The empty texts hold the places of
        // columns the export does not fill; dropping one would move the cells after it. The number
        // near the middle counts the people from 1 over the whole file.
        const std::string campi[] = {riga[10], riga[12], "",       riga[13], riga[14], riga[15], riga[25],
                                     riga[26], riga[29], riga[30], riga[23], "",       note,     std::to_string(contaPersone_),
                                     riga[27], "",       riga[28], riga[17], riga[18], "",       riga[19],
                                     riga[20], riga[21], riga[22], "",       parola};
        std::string linea;
        for (std::size_t i = 0; i < std::size(campi); ++i)
            linea += (i == 0 ? "" : "\t") + campi[i];
        persone_.push_back(linea);
    }

    void Tabelle(int indice, const Riga& riga)
    {
        // Rows and units are matched by position: the first row after the header goes to the first
        // unit of the driver's query, and so on. Rows beyond the last unit are ignored, and with
        // no units at all not even the tables are created.
        if (unita_->Eof())
            return;
        const int idUnita = GetFieldAsInt(unita_, "idUnita");
        if (idUnita == 0)
            return;
        // One table per column from the fifth on, up to the first empty cell. A row with an empty
        // reading therefore ends there, and the columns after it are not read for that unit.
        for (int colonna = 5; !riga[colonna].empty(); ++colonna) {
            if (indice == 0) {
                // The switch is on just for this one creation, and the object ends with the turn
                // of the loop. The id goes to the place the readings look up: column 5 is entry 0,
                // column 6 entry 1.
                const CreazioneTabella creazione;
                tabelle_.push_back(form_.CreaTabella(clsString::FromStdString(riga[colonna])));
                continue;
            }
            const std::size_t j = static_cast<std::size_t>(colonna - 5);
            // A column with no table, either beyond the header or with an id of 0, is skipped
            // without stopping the file.
            const int idTabella = j < tabelle_.size() ? tabelle_[j] : 0;
            if (idTabella == 0)
                continue;
            // Readings keep four decimals, halves to even.
            const db::Currency lettura = LeggiImporto(riga, colonna, 4, true);
            // Each reading is stored twice with the same value, once for each of the two types.
            // Both inserts belong to the file's transaction, so a failure on the second leaves no
            // half pair.
            for (const int tipoLettura : {1, 0})
                Esegui(colonna, "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(" +
                                    DbInt(Gestione.idEsercizio) + "," + DbInt(idTabella) + "," + DbInt(idUnita) +
                                    "," + DbInt(tipoLettura) + "," + DbCurrency(lettura) + ")");
        }
        // The cursor moves once per data row. The header must not move it, or the first row would
        // be given to the second unit.
        if (indice != 0)
            unita_->Next();
    }

    void MovimentiUnita(int indice, const Riga& riga)
    {
        if (indice == 0) {
            form_.VaiAPagina(1);
            capitolo_ = 0;
            causale_ = 0;
            Intestazione(riga, kIntestazioneMovimentiUnita);
            // The dictionaries and ids are prepared only when the reading goes on, and once for
            // all rows. The rows below rely on them: the unit and account look-ups use these
            // dictionaries.
            if (prosegui) {
                form_.CaricaDizionarioSubentri();
                form_.CaricaDizionarioConti();
                capitolo_ = Gestione.CapitoloRateAcconti(false, true);
                causale_ = Gestione.CausaleVersamentoCondomini();
            }
            return;
        }
        // The entry is only gathered here; ScriviMovimenti writes it after the last row. A bad
        // amount or date further down thus stops the file before any entry has been written.
        Voce voce;
        voce.linea = indice + 1;
        voce.persona = IdPerNome(persone_per_nome_,
                                 "select idPersona from Persone where idCondominio=" +
                                     std::to_string(Gestione.idCondominio) + " and Nominativo=:nome",
                                 riga[5]);
        // The unit is sought among those of this person, so without a person there is none to look
        // for and it stays 0.
        voce.unita = voce.persona != 0 ? form_.UnitaDiPersona(voce.persona, clsString::FromStdString(riga[4])) : 0;
        voce.capitolo = capitolo_;
        voce.importo = LeggiImporto(riga, 7);
        voce.data = LeggiData(riga, 2);
        voce.note = riga[6];
        // In this export each row is a payment received, so each entry gets a registration and its
        // payment date in column 3 must be readable.
        voce.registra = true;
        voce.conto = form_.TrovaOCreaConto(clsString::FromStdString(riga[8]));
        voce.causale = causale_;
        voce.dataPagamento = LeggiData(riga, 3);
        voce.descrizione = riga[10];
        voci_.push_back(std::move(voce));
    }

    void MovimentiFornitori(int indice, const Riga& riga)
    {
        if (indice == 0) {
            form_.VaiAPagina(1);
            causale_ = SelectInt("select idCausale from Causali where lower(Nome)='dare'");
            Intestazione(riga, kIntestazioneMovimentiFornitori);
            if (prosegui) {
                form_.CaricaDizionarioConti();
                form_.CaricaDizionarioCapitoli();
            }
            return;
        }
        // A row without an accrual date is not an entry and is passed over. This comes before the
        // look-ups, so such a row creates no chapter.
        if (riga[2].empty())
            return;
        Voce voce;
        voce.linea = indice + 1;
        voce.fornitori = true;
        // Suppliers are looked up in the whole archive, while people are looked up within the
        // current condominium.
        voce.fornitore = IdPerNome(fornitori_per_nome_, "select idFornitore from Fornitori where Ditta=:nome", riga[7]);
        // This may create the chapter at once, in the file's transaction: if a later row fails, it
        // goes away with everything else.
        voce.capitolo = form_.TrovaOCreaCapitolo(clsString::FromStdString(riga[8]));
        voce.importo = LeggiImporto(riga, 6);
        voce.data = LeggiData(riga, 2);
        voce.dataDocumento = LeggiData(riga, 4);
        voce.note = riga[5];
        voce.documento = riga[9];
        // The payment date decides whether the entry is paid. When it is empty, no account is
        // looked up or created, and `registra` stays false, so the entry is written without a
        // registration.
        if (!riga[3].empty()) {
            voce.registra = true;
            voce.conto = form_.TrovaOCreaConto(clsString::FromStdString(riga[10]));
            voce.causale = causale_;
            voce.dataPagamento = LeggiData(riga, 3);
            voce.descrizione = riga[11];
        }
        voci_.push_back(std::move(voce));
    }

public:
    // The entries read, written once the whole file has been read: at once when none asks anything of the year
    // module's rules, else one by one through them. `linea` names the row being written.
    void ScriviMovimenti(int& linea)
    {
        if (voci_.empty())
            return;
        // Opened if needed, for both ways: one by one the entries are appended to it, all together
        // its field types decide how dates are written and it is refreshed at the end.
        db::TDataSet* movimenti = form_.tblMovimentiConsuntivo;
        if (!movimenti->Active())
            movimenti->Open();
        // Automatic registration is a rule of the year module, so it rules out the direct way for
        // the whole file.
        const bool automatica = damEsercizio != nullptr && damEsercizio->bRegistrazioneAutomatica;
        // All or nothing: a single entry that needs the rules sends the whole file through them,
        // in file order. The numbers thus follow the rows either way.
        if (!automatica && std::all_of(voci_.begin(), voci_.end(), [this](const Voce& v) { return Semplice(v); })) {
            ScriviInsieme();
            // The direct way writes past the dataset, which would otherwise go on showing the rows
            // it had before.
            RefreshDataSet(movimenti);
            return;
        }
        for (const Voce& voce : voci_) {
            linea = voce.linea;
            const int movimento = NuovoMovimento(voce);
            // The registration needs the id of the entry it pays, so the entry is posted first.
            if (movimento != 0 && voce.registra)
                Registra(movimento, voce.conto, voce.causale, voce.dataPagamento, voce.importo, voce.descrizione);
        }
        // Cleared so that an error after the last entry, such as a commit that fails, is not
        // blamed on that entry's row.
        linea = 0;
    }

private:
    // One entry of a movements export with its names resolved; with a registration when it was paid.
    struct Voce {
        // Zero in an id means not found or not given; the writers turn it into a null. The
        // account, causal code, payment date and description have a meaning only when `registra`
        // is true.
        int linea = 0;
        bool fornitori = false;
        db::TDateTime data;
        db::Currency importo;
        int capitolo = 0;
        int fornitore = 0;
        int persona = 0;
        int unita = 0;
        std::string note;
        std::string documento;
        db::TDateTime dataDocumento;
        bool registra = false;
        int conto = 0;
        int causale = 0;
        db::TDateTime dataPagamento;
        std::string descrizione;
    };

    // What the rules after posting read of a chapter.
    struct Capitolo {
        clsFlagsCapitolo flags;
        bool autoPagato = false;
        bool spese = false;
    };

    const Capitolo& DatiCapitolo(int id)
    {
        // Kept for the whole file, since both the choice of the way and the writing ask again for
        // the same chapters. Adding to a std::map does not move its elements, so the references
        // returned stay good.
        auto trovato = capitoli_.find(id);
        if (trovato != capitoli_.end())
            return trovato->second;
        Capitolo capitolo;
        capitolo.flags.Carica(id);
        const db::ResultSet riga = sqlEngine->GetConnection()->Query(
            "select bAutoPagato,TipoSpese,idCapitoloSpese from Capitoli where idCapitolo=" + std::to_string(id));
        if (riga.RowCount() == 1) {
            capitolo.autoPagato = riga.Cells[0].ToBool();
            // Expenses count only when the chapter names another chapter for them: a type other
            // than zero together with a target that is neither empty nor the chapter itself.
            const std::int64_t spese = riga.Cells[2].IsNull() ? 0 : riga.Cells[2].ToInt64();
            capitolo.spese = !riga.Cells[1].IsNull() && riga.Cells[1].ToInt64() != 0 && spese != 0 && spese != id;
        }
        return capitoli_.emplace(id, capitolo).first->second;
    }

    // An entry the year module would post without asking, splitting, paying or charging anything.
    bool Semplice(const Voce& v)
    {
        // Without a chapter there are no rules to consult here, so the entry is left to the year
        // module.
        if (v.capitolo == 0)
            return false;
        const Capitolo& c = DatiCapitolo(v.capitolo);
        const char tipo = c.flags.Tipo;
        // The test for zero is needed because strchr also finds the text's closing zero: an empty
        // type would otherwise count as one of the letters.
        if (tipo != 0 && std::strchr("CBPVDM", tipo) != nullptr)
            return false;
        // Without a person, the entry is simple unless the chapter asks for one. With a person but
        // no unit, it is simple unless the chapter asks for the unit. With both there is nothing
        // to ask.
        if (v.persona == 0 ? c.flags.bChiediPersona : v.unita == 0 && c.flags.bChiediUnita)
            return false;
        return !c.autoPagato && !c.spese;
    }

    // The entries by prepared statements of many rows, numbered from one reservation of the counter; their
    // registrations the same way, with the accounts' balances moved once per account and causal code.
    void ScriviInsieme()
    {
        (void)Gestione.ControllaGestioneChiusa(true);
        TieniDataLavoroNelPeriodo(Gestione);
        const int quante = static_cast<int>(voci_.size());
        // The counter moves by the whole quantity at once and returns the last number reserved. If
        // it returns 120 for 20 entries, the first is 120 - 20 + 1 = 101, and entry i takes 101 +
        // i.
        const int primo = Gestione.ProssimoContatore(clsString("M1"), 0, 0, 0, quante) - quante + 1;
        // The first entry speaks for all: a file has a single kind, so its entries come from one
        // reader.
        const bool fornitori = voci_.front().fornitori;
        db::TDataSet* movimenti = form_.tblMovimentiConsuntivo;
        // Dates are written as text, so they must have the form of their column: with the time
        // where the field holds one, the date alone otherwise or where the field is missing.
        const auto conOra = [movimenti](const char* campo) {
            const db::TField* field = movimenti->FindField(campo);
            return field != nullptr && field->DataType() == db::TFieldType::ftDateTime;
        };
        const bool dataConOra = conOra("Data");
        const bool documentoConOra = conOra("DataDocumento");
        // The names and the values built below are paired by position. A column added here needs
        // its value at the same place in the list further down.
        std::vector<std::string> colonne = {"Derivato",  "Tipo",      "idGestione", "idEsercizio", "idLavoro",
                                            "Data",      "bNonRipartire", "bIgnora", "bNoCC",      "bNoStato",
                                            "bNoAC",     "bForzaCertificazione", "Importo", "idCapitolo", "idUnita",
                                            "Note",      "Numero"};
        if (fornitori)
            colonne.insert(colonne.end(), {"idFornitore", "NumeroDocumento", "DataDocumento"});
        else
            colonne.emplace_back("idPersona");
        // The payments as the rules after posting compute them for an entry without registrations.
        for (const char* colonna : {"Acconti", "Pagato", "PagatoRit", "AccontiEse", "PagatoEse", "PagatoRitEse",
                                    "AccontiGes", "PagatoGes", "PagatoRitGes", "DataPagamento", "DataPagRit",
                                    "AnnoF24", "MeseF24"})
            colonne.emplace_back(colonna);
        // Zero stands for no id in the entries but would be a reference to a missing row in the
        // database, so it is written as null.
        const auto id = [](int valore) { return valore == 0 ? db::Value() : db::Value(valore); };
        const auto testo = [](const std::string& t) {
            return db::Value(clsString::FromStdString(t).ToUtf8().ToStdString());
        };
        // The database does not promise to return the new rows in the order they were given, so
        // the ids are collected by number, which is unique within the reserved range.
        std::map<int, int> perNumero;
        Blocchi(quante, colonne, "Movimenti", " returning idMovimento,Numero", [&](int i) {
            const Voce& v = voci_[static_cast<std::size_t>(i)];
            const clsFlagsCapitolo& flags = DatiCapitolo(v.capitolo).flags;
            std::vector<db::Value> valori = {0,
                                             1,
                                             Gestione.idGestione,
                                             Gestione.idEsercizio,
                                             id(Gestione.idLavoro),
                                             db::FormatIsoDateTime(v.data, dataConOra),
                                             flags.bImpostaNoRiparto,
                                             false,
                                             false,
                                             false,
                                             false,
                                             false,
                                             v.importo,
                                             id(v.capitolo),
                                             v.persona == 0 ? db::Value() : id(v.unita),
                                             testo(v.note),
                                             primo + i};
            if (fornitori) {
                valori.insert(valori.end(), {id(v.fornitore), testo(v.documento),
                                             db::FormatIsoDateTime(v.dataDocumento, documentoConOra)});
            } else {
                valori.push_back(id(v.persona));
            }
            // Nine zeros for the amounts from Acconti to PagatoRitGes, then four nulls for the two
            // dates and the year and month. The counts must follow the list of names above.
            valori.insert(valori.end(), 9, db::Value(0.0));
            valori.insert(valori.end(), 4, db::Value());
            return valori;
        }, [&](const db::ResultSet& righe) {
            // The cells come in one flat list, two per row: the id at r * 2 and the number at r *
            // 2 + 1.
            for (std::size_t r = 0; r < righe.RowCount(); ++r)
                perNumero[static_cast<int>(righe.Cells[r * 2 + 1].ToInt64())] = static_cast<int>(righe.Cells[r * 2].ToInt64());
        });
        // Puts the ids back in the order of the entries, which the registrations and the duplicate
        // check rely on. A number without its id throws, and the whole file is undone.
        std::vector<int> ids(voci_.size());
        for (int i = 0; i < quante; ++i) {
            const auto trovato = perNumero.find(primo + i);
            if (trovato == perNumero.end())
                throw std::runtime_error("il movimento N." + std::to_string(primo + i) + " non \xE8 stato scritto");
            ids[static_cast<std::size_t>(i)] = trovato->second;
        }
        SegnaDaRicalcolare(Gestione.idGestione);
        if (fornitori)
            AvvisaDocumentiDuplicati(ids);
        ScriviRegistrazioni(ids);
    }

    // The registrations of the paid entries, numbered in their register year after its last.
    void ScriviRegistrazioni(const std::vector<int>& ids)
    {
        // Positions in voci_, not copies, so that the same index also finds the entry's id in
        // `ids`.
        std::vector<std::size_t> pagate;
        for (std::size_t i = 0; i < voci_.size(); ++i)
            if (voci_[i].registra)
                pagate.push_back(i);
        if (pagate.empty())
            return;
        const std::string condominio = std::to_string(Gestione.idCondominio);
        // Three memories for the whole run: the year each day falls in, the last number used in
        // each year, and the total to move for each account and causal code.
        std::map<std::string, int> annoPerGiorno;
        std::map<int, int> ultimoPerAnno;
        std::map<std::pair<int, int>, std::int64_t> saldi;
        const std::vector<std::string> colonne = {"idCondominio", "idEsercizio", "idEsercizioReg", "Progressivo",
                                                  "idMovimento",  "idConto",     "idCausale",      "Data",
                                                  "Importo",      "CodiceTributoF24", "Descrizione", "Verificato",
                                                  "IgnoraMovCC"};
        const auto id = [](int valore) { return valore == 0 ? db::Value() : db::Value(valore); };
        Blocchi(static_cast<int>(pagate.size()), colonne, "MovCC", "", [&](int k) {
            const std::size_t i = pagate[static_cast<std::size_t>(k)];
            const Voce& v = voci_[i];
            // Taken without the time, so that a payment on the last day of a year still falls
            // within it and equal days share one query.
            const db::TDateTime giorno = SoloData(v.dataPagamento);
            const std::string testoGiorno = DbDate(giorno, false);
            auto anno = annoPerGiorno.find(testoGiorno);
            if (anno == annoPerGiorno.end())
                anno = annoPerGiorno
                           .emplace(testoGiorno, SelectInt("select idEsercizio from Esercizi where idCondominio=" +
                                                           condominio + " and Inizio<=" + testoGiorno +
                                                           " and Fine>=" + testoGiorno))
                           .first;
            int progressivo = 0;
            // A payment date outside every year of the condominium gives 0: the registration is
            // written with no register year and no number.
            if (anno->second != 0) {
                auto ultimo = ultimoPerAnno.find(anno->second);
                // The archive is asked for the last number once per year, then counting goes on in
                // memory. Rows of the current block are not written yet, so asking again would
                // give the same number twice. With 41 as the last, the next two get 42 and 43.
                if (ultimo == ultimoPerAnno.end())
                    ultimo = ultimoPerAnno
                                 .emplace(anno->second,
                                          SelectInt("select max(Progressivo) from MovCC where idCondominio=" +
                                                    condominio + " and idEsercizioReg=" + std::to_string(anno->second)))
                                 .first;
                progressivo = ++ultimo->second;
            }
            // Added up as whole ten-thousandths, so the total has no rounding however many entries
            // there are.
            saldi[{v.conto, v.causale}] += v.importo.Val;
            return std::vector<db::Value>{Gestione.idCondominio,
                                        id(Gestione.idEsercizio),
                                        id(anno->second),
                                        id(progressivo),
                                        id(ids[i]),
                                        id(v.conto),
                                        id(v.causale),
                                        db::FormatIsoDateTime(giorno, false),
                                        v.importo,
                                        db::Value(),
                                        db::Value(clsString::FromStdString(v.descrizione).ToUtf8().ToStdString()),
                                        false,
                                        false};
        }, [](const db::ResultSet&) {});
        // The balances move after all the rows are in, one call per pair: thirty payments on one
        // account with one causal code make a single update.
        for (const auto& [chiave, totale] : saldi)
            RegistraSuSaldo(chiave.first, chiave.second, db::Currency::FromScaled(totale));
    }

    // The warning of a supplier's document already registered, for each entry whose document an earlier entry has.
    void AvvisaDocumentiDuplicati(const std::vector<int>& ids)
    {
        // The warning is optional. Without the settings table, or with it closed, it counts as
        // turned off.
        const bool avviso = damCondavero != nullptr && damCondavero->tblDefaults != nullptr &&
                            damCondavero->tblDefaults->Active() &&
                            GetFieldAsBool(damCondavero->tblDefaults, "bAvvisoDocDuplicati");
        if (!avviso)
            return;
        // Joins the new entries to earlier ones with the same supplier, number and date of
        // document. Requiring a smaller id leaves out the entry itself and keeps a pair from being
        // reported twice, but still finds a duplicate inside this same file.
        std::unique_ptr<db::TDataSet> altri(DbQuery(
            "select Nuovo.idMovimento as idNuovo,Movimenti.idMovimento,Movimenti.Numero,Movimenti.Data,"
            "Esercizi.Descrizione as Esercizio,Gestioni.Descrizione as Gestione,Condomini.Nome as Condominio from "
            "Movimenti Nuovo inner join Movimenti on Movimenti.Tipo=1 and Movimenti.Derivato=0 and "
            "Movimenti.idFornitore=Nuovo.idFornitore and Movimenti.NumeroDocumento=Nuovo.NumeroDocumento and "
            "Movimenti.DataDocumento=Nuovo.DataDocumento and Movimenti.idMovimento<Nuovo.idMovimento left join "
            "Gestioni on Movimenti.idGestione=Gestioni.idGestione left join Esercizi on "
            "Gestioni.idEsercizio=Esercizi.idEsercizio left join Condomini on "
            "Esercizi.idCondominio=Condomini.idCondominio where Nuovo.idMovimento between " +
                std::to_string(ids.front()) + " and " + std::to_string(ids.back()) + " and Nuovo.idGestione=" +
                std::to_string(Gestione.idGestione) +
                " and Nuovo.Tipo=1 and Nuovo.Derivato=0 order by Nuovo.idMovimento,Movimenti.idMovimento",
            false));
        if (altri == nullptr)
            throw std::runtime_error(sqlEngine->LastError());
        // The query takes a range of ids, so the rows are matched back to the file's entries here;
        // ids that are not ours are passed over below.
        std::map<int, std::size_t> voce;
        for (std::size_t i = 0; i < ids.size(); ++i)
            voce[ids[i]] = i;
        int ultimo = 0;
        for (altri->First(); !altri->Eof(); altri->Next()) {
            const int nuovo = GetFieldAsInt(altri.get(), "idNuovo");
            const auto trovata = voce.find(nuovo);
            // The rows are ordered by new entry, so several earlier matches of one entry come
            // together. The first gives the warning and the others are skipped.
            if (nuovo == ultimo || trovata == voce.end())
                continue;
            ultimo = nuovo;
            const Voce& v = voci_[trovata->second];
            // An entry with no supplier, no document number or no document date has nothing to
            // compare, so it gives no warning.
            if (v.fornitore == 0 || v.documento.empty() || v.dataDocumento.Val <= 0)
                continue;
            condavero::MostraMessaggio(
                clsString(TestoDocumentoDuplicato(clsString::FromStdString(v.documento), v.dataDocumento, altri.get())
                              .c_str()),
                false, false);
        }
    }

    // Rows written `kRighe` a statement: one text for every full block, so that it is prepared once.
    template <class Valori, class Risposta>
    static void Blocchi(int quante, const std::vector<std::string>& colonne, const std::string& tabella,
                        const std::string& coda, Valori&& valori, Risposta&& risposta)
    {
        // The rows per statement. 250 rows make blocks of 100, 100 and 50: the first two share one
        // text, the last has its own.
        constexpr int kRighe = 100;
        db::TADOConnection& connessione = *sqlEngine->GetConnection();
        db::Params params;
        for (int inizio = 0; inizio < quante; inizio += kRighe) {
            const int fine = std::min(quante, inizio + kRighe);
            std::string sql = "insert into " + tabella + "(";
            for (std::size_t c = 0; c < colonne.size(); ++c)
                sql += (c == 0 ? "" : ",") + colonne[c];
            sql += ") values";
            params.clear();
            for (int i = inizio; i < fine; ++i) {
                sql += i == inizio ? "(" : ",(";
                // Called once per row in rising order, which the caller's numbering of
                // registrations relies on. It must return at least one value per column, since
                // they are taken by position without a check.
                std::vector<db::Value> riga = valori(i);
                for (std::size_t c = 0; c < colonne.size(); ++c) {
                    // The number counts from the start of the block, not of the file: the first
                    // row of each block uses Importo0, the second Importo1. That is what makes the
                    // text of full blocks identical.
                    std::string nome = colonne[c] + std::to_string(i - inizio);
                    sql += (c == 0 ? ":" : ",:") + nome;
                    params.emplace_back(std::move(nome), std::move(riga[c]));
                }
                sql += ")";
            }
            sql += coda;
            // The answer is handed over block by block. With no closing clause there are no rows
            // to read, and the caller passes a function that does nothing.
            risposta(connessione.Query(sql, params));
        }
    }

    // An actual entry through the year module, with its posting rules; its id.
    int NuovoMovimento(const Voce& v)
    {
        // The entry goes through the form's own dataset, so its posting rules run as they do for
        // an entry typed by hand.
        db::TDataSet* movimenti = form_.tblMovimentiConsuntivo;
        movimenti->Append();
        try {
            SetFieldAsDateTime(movimenti, "Data", v.data.Val);
            SetFieldAsCurrency(movimenti, "Importo", v.importo);
            SetFieldAsId(movimenti, "idCapitolo", v.capitolo);
            if (v.fornitori) {
                SetFieldAsId(movimenti, "idFornitore", v.fornitore);
            } else {
                SetFieldAsId(movimenti, "idPersona", v.persona);
                SetFieldAsId(movimenti, "idUnita", v.unita);
            }
            SetFieldAsClsString(movimenti, "Note", clsString::FromStdString(v.note));
            if (v.fornitori) {
                SetFieldAsClsString(movimenti, "NumeroDocumento", clsString::FromStdString(v.documento));
                SetFieldAsDateTime(movimenti, "DataDocumento", v.dataDocumento.Val);
            }
            movimenti->Post();
        } catch (...) {
            // A refused Post can leave the new row pending in the dataset. It is cancelled so that
            // the dataset is usable again, and the error then goes on to undo the file.
            if (movimenti->State() == db::TDataSetState::dsInsert)
                movimenti->Cancel();
            throw;
        }
        // After the Post the dataset stands on the row just written, so its id can be read from
        // there.
        return GetFieldAsInt(movimenti, "idMovimento");
    }

    static void Registra(int movimento, int conto, int causale, db::TDateTime data, db::Currency importo,
                         const std::string& descrizione)
    {
        // A refusal comes back as false, not as an exception. It is turned into one because an
        // entry without its registration must not be confirmed with the rest.
        if (!InserisciMovCC(Gestione.idEsercizio, movimento, conto, causale, data, importo, clsString(),
                            clsString::FromStdString(descrizione), false))
            throw std::runtime_error("la registrazione del movimento non \xE8 stata accettata dall'archivio");
    }

    static void Esegui(int colonna, const std::string& sql)
    {
        // The database error does not know the cell that caused it; catching it here adds the
        // column for the message.
        try {
            sqlEngine->GetConnection()->Execute(sql);
        } catch (const std::exception& e) {
            throw ErroreColonna(colonna, e.what());
        }
    }

    TfrmWizardCondominioNew& form_;
    // Its cursor is state shared by the rows of a tables file: each data row moves it on by one
    // unit.
    db::TDataSet* unita_;
    std::vector<std::string> fornitori_;
    std::vector<std::string> persone_;
    std::vector<std::string> righeUnita_;
    std::vector<int> tabelle_;
    std::vector<Voce> voci_;
    std::map<int, Capitolo> capitoli_;
    std::map<std::string, int> persone_per_nome_;
    std::map<std::string, int> fornitori_per_nome_;
    int contaUnita_ = 0;
    int contaPersone_ = 0;
    int capitolo_ = 0;
    int causale_ = 0;
};

}  // namespace

int TfrmWizardCondominioNew::UnitaDiPersona(int idPersona, const clsString& interno) const
{
    // The key is the person's id and the interior joined by a TAB, for example "12", TAB, "3". The
    // dictionary is filled by CaricaDizionarioSubentri, which must have run before.
    return dizSubentri_.Id(clsString(std::to_string(idPersona).c_str()) + "\t" + interno);
}

bool TfrmWizardCondominioNew::ImportaGestionalePrecedente()
{
    condavero::MostraMessaggio(
        clsString("Partendo dal vecchio gestionale, salva questi file:\n\n1) esportazione delle unit\xE0 immobiliari "
                  "complete di anagrafiche\n2) esportazione delle tabelle standard (non quelle personali)\n3) "
                  "esportazione dei fornitori\n4) esportazione dei movimenti\n\nCaricali nell'ordine indicato sopra."),
        false, false);
    std::vector<QString> percorsi;
    // Up to four choices; cancelling ends the choosing, and the files picked so far are still
    // imported. Picking the same file again uses up a turn but does not import it twice.
    for (int i = 0; i < 4 && dlgLoad->Execute(this); ++i)
        if (std::find(percorsi.begin(), percorsi.end(), dlgLoad->FileName) == percorsi.end())
            percorsi.push_back(dlgLoad->FileName);
    // Created after the last dialog, so the wait cursor covers the import alone, and goes away at
    // any return.
    const condavero::clsMouseWait attesa;
    // The order of choice matters: the tables are matched to the units in the archive, and the
    // movements look up people and suppliers by name. The first file that fails stops the ones
    // after it.
    for (const QString& percorso : percorsi)
        if (!ImportaFileGestionale(percorso))
            return false;
    return true;
}

bool TfrmWizardCondominioNew::ImportaFileGestionale(const QString& percorso)
{
    const std::string nome = condavero::FromQtString(QFileInfo(percorso).fileName()).ToStdString();
    // This order is what the tables reader matches its rows against. Units with no order come
    // first on every database, because the test gives 0 for them and 1 for the others.
    db::TDataSet* unita = DbQuery("select idUnita,Ordine from Unita where idCondominio=" +
                                      std::to_string(Gestione.idCondominio) + " order by (Ordine is not null),Ordine",
                                  true);
    if (unita == nullptr)
        return true;
    // Closes the units on every way out, errors included. It is declared before the transaction,
    // so it acts after that one has ended.
    struct Chiudi {
        db::TDataSet*& righe;
        ~Chiudi() { DbCloseTollerato(righe, "ImportaFileGestionale"); }
    } chiudi{unita};
    // An empty file reads as no rows.
    if (!QFileInfo(percorso).isReadable()) {
        condavero::MostraMessaggio(clsString("Non riesco a leggere il file \"") + clsString::FromStdString(nome) + "\".", true, false);
        return false;
    }
    clsString contenuto;
    contenuto.LoadFromFile(condavero::FromQtString(percorso));
    vornbase::RigheCSV csv;
    std::vector<int> lineeFile;
    try {
        // Also gives the file's line for each row, which the messages use. The text is passed by
        // length, not up to a closing zero.
        csv = vornbase::LeggiCSV(std::string_view(contenuto.Buffer(), static_cast<std::size_t>(contenuto.Length())), 0,
                                 &lineeFile);
    } catch (const vornbase::ErroreLettura& e) {
        const std::string testo =
            "Il file \"" + nome + "\" non \xE8 stato acquisito (" + e.Luogo() + "):\n\n" + e.Motivo();
        condavero::MostraMessaggio(clsString::FromStdString(testo), true, false);
        return false;
    }
    const int righe = static_cast<int>(csv.size());
    Lettura lettura(*this, unita);
    bar->SetMin(0);
    bar->SetMax(righe);
    bar->SetPosition(0);
    // The file's line of the row being read (the header is line 1); 0 once the rows are done.
    int linea = 0;
    const auto fallito = [&](int colonna, const std::string& testo) {
        // The transaction has already ended when a handler runs, because leaving the try block
        // destroys it. The tables are then opened again, so that the pages do not show rows that
        // were undone.
        ApriTabelle();
        std::string dove;
        if (linea > 0)
            dove = " (riga " + std::to_string(linea) + (colonna > 0 ? ", colonna " + std::to_string(colonna) : "") + ")";
        condavero::MostraMessaggio(clsString::FromStdString("Il file \"" + nome + "\" non \xE8 stato acquisito" + dove + ":\n\n" + testo +
                                       "\n\nI file precedenti restano acquisiti."),
                                   true, false);
        return false;
    };
    // The file's writes are one unit of work: an error undoes all of them and names where it happened.
    try {
        clsTransaction scope(*sqlEngine);
        // The bar repaints at each move: five moves a second are enough to show the reading go on.
        auto mossa = std::chrono::steady_clock::now();
        for (int indice = 0; indice < righe && lettura.prosegui; ++indice) {
            linea = lineeFile[static_cast<std::size_t>(indice)];
            // The clock is asked only every hundred rows. The last row moves the bar without
            // waiting, so it ends full.
            if (indice + 1 == righe || ((indice + 1) % 100 == 0 &&
                                        std::chrono::steady_clock::now() - mossa >= std::chrono::milliseconds(200))) {
                bar->SetPosition(indice + 1);
                mossa = std::chrono::steady_clock::now();
            }
            // The cells are moved out, not copied: each row is used once and its place in csv is
            // left empty.
            lettura.Leggi(indice, Riga(std::move(csv[static_cast<std::size_t>(indice)])));
        }
        linea = 0;
        // Still inside the transaction: the entries, their registrations and whatever the reading
        // created are confirmed together or not at all.
        lettura.ScriviMovimenti(linea);
        // A commit that fails is thrown like any other error, so it reaches the same message; with
        // `linea` at 0 no row is named.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error().empty() ? "transazione non confermata" : scope.Error());
    } catch (const ErroreColonna& e) {
        // This handler must come before the general one, which would also catch this type and lose
        // the column.
        return fallito(e.Colonna, e.what());
    } catch (const std::exception& e) {
        return fallito(0, e.what());
    }
    try {
        // The pages are filled after the commit and outside the transaction, so an error here is
        // reported by itself and does not undo what was confirmed.
        lettura.Concludi();
    } catch (const std::exception& e) {
        condavero::MostraMessaggio(clsString::FromStdString("Il file \"" + nome + "\" non \xE8 stato acquisito:\n\n" + e.what()), true,
                                   false);
        return false;
    }
    return true;
}
