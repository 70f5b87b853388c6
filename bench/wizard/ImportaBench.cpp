// The import of the previous program's exports, offscreen, one run each, on SQLite and, with CONDAVERO_PG, on
// PostgreSQL: an expenses export of 5,000 rows against an export alike read and cut at its columns, its names found
// among those read once, and the same entries and registrations written by plain statements (the numbers reserved
// once, prepared inserts of many entries and then of many registrations, the account's balance moved once, in one
// transaction), the rows of both sides compared; a units export of 2,000 owners against
// pasting the same person and unit lines. Prints processor and wall times and their ratios.
#include "bench/support/CasaBench.h"
#include "bench/support/EseguiBench.h"
#include "bench/support/AvvioBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/Conti.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"
#include "bench/support/TempoBench.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Tempo;

// With 5,000 rows the amounts run from 1234,56 to 1284,55, and the rows fill exactly 50 full
// insert blocks of kBlocco.
constexpr int kSpese = 5000;
constexpr int kUnita = 2000;

// The result of one database's run: `spese` and `unita` time the import, the two `Base` fields its
// floor. `ok` gathers the checks and `righe` the text of what both sides wrote, so that a failure
// can be read from the printout.
struct Esito {
    Tempo spese, speseBase, unita, unitaBase;
    bool ok = true;
    std::string righe;
};

// First cell of the first row as an integer. No row and a null both give 0, so a caller cannot
// tell them from a real zero.
long long Numero(const std::string& sql)
{
    const db::ResultSet r = sqlEngine->GetConnection()->Query(sql);
    return r.RowCount() == 0 || r.Cells[0].IsNull() ? 0 : r.Cells[0].ToInt64();
}

// What one side wrote, its note starting with `inizio`: every column of every entry and of its registration, row by
// row in the entries' order, the notes and documents without their side's prefix and the numbers from the side's
// first; how many entries and registrations, and their cents.
struct Scritte {
    std::vector<std::string> righe;
    long long movimenti = 0, registrazioni = 0, centesimi = 0;
};

// Joins the entries whose note starts with `inizio` to their registrations and flattens each
// joined row into a text that can be compared between the sides. An entry with two registrations
// would give two rows and count twice, which the comparison with kSpese then catches.
Scritte Leggi(const std::string& inizio)
{
    // substr counts from 1, so this start skips the prefix and the blank after it: "Base" gives 6
    // and "Import" gives 8, and "Base 17" and "Import 17" both become "17". The document's prefix
    // is one letter, hence the fixed 2 in the select.
    const std::string taglio = std::to_string(inizio.size() + 2);
    const db::ResultSet r = sqlEngine->GetConnection()->Query(
        "select Movimenti.Numero,MovCC.Progressivo,Movimenti.Derivato,Movimenti.Tipo,Movimenti.idGestione,"
        "Movimenti.idEsercizio,Movimenti.idLavoro,Movimenti.Data,Movimenti.bNonRipartire,Movimenti.bIgnora,"
        "Movimenti.bNoCC,Movimenti.bNoStato,Movimenti.bNoAC,Movimenti.bForzaCertificazione,Movimenti.Importo,"
        "Movimenti.idCapitolo,Movimenti.idUnita,Movimenti.idPersona,substr(Movimenti.Note," + taglio + "),"
        "Movimenti.idFornitore,substr(Movimenti.NumeroDocumento,2),Movimenti.DataDocumento,Movimenti.Acconti,"
        "Movimenti.Pagato,Movimenti.PagatoRit,Movimenti.AccontiEse,Movimenti.PagatoEse,Movimenti.PagatoRitEse,"
        "Movimenti.AccontiGes,Movimenti.PagatoGes,Movimenti.PagatoRitGes,Movimenti.DataPagamento,"
        "Movimenti.DataPagRit,Movimenti.AnnoF24,Movimenti.MeseF24,MovCC.idCondominio,MovCC.idEsercizio,"
        "MovCC.idEsercizioReg,MovCC.idConto,MovCC.idCausale,MovCC.Data,MovCC.Importo,MovCC.CodiceTributoF24,"
        "MovCC.Descrizione,MovCC.Verificato,MovCC.IgnoraMovCC,MovCC.idMovCC from Movimenti left join MovCC on "
        "MovCC.idMovimento=Movimenti.idMovimento where Movimenti.Note like '" + inizio + " %' order by "
        "Movimenti.Numero,MovCC.Progressivo");
    Scritte s;
    // Cells is one flat array, row after row, so the column count is the stride from one row to
    // the next.
    const std::size_t colonne = r.Columns.size();
    long long primoNumero = 0, primoProgressivo = 0;
    for (std::size_t i = 0; i < r.RowCount(); ++i) {
        const db::Value* cella = &r.Cells[i * colonne];
        // MovCC.idMovCC is selected last as the mark of the left join: null means the entry has no
        // registration. It stays out of the compared text, since the two sides' ids differ by
        // nature.
        const bool registrata = !cella[colonne - 1].IsNull();
        if (i == 0) {
            // The rows come ordered by number, so the first one holds the side's lowest.
            // Subtracting it makes the sides comparable: numbers 1 to 5000 and 5001 to 10000 both
            // become 0 to 4999.
            primoNumero = cella[0].ToInt64();
            primoProgressivo = cella[1].IsNull() ? 0 : cella[1].ToInt64();
        }
        std::string riga = std::to_string(cella[0].ToInt64() - primoNumero) + "|" +
                           (cella[1].IsNull() ? "-" : std::to_string(cella[1].ToInt64() - primoProgressivo));
        // Starts after the two numbers already written and stops before the last column, the
        // registration's id. A null becomes "-", so it differs from an empty text.
        for (std::size_t c = 2; c + 1 < colonne; ++c)
            riga += "|" + (cella[c].IsNull() ? std::string("-") : cella[c].ToString());
        s.righe.push_back(std::move(riga));
        ++s.movimenti;
        s.registrazioni += registrata ? 1 : 0;
        // Cell 14 is Movimenti.Importo. Rounding is needed because an amount such as 1234.56 has
        // no exact double, and cutting the product could lose a cent.
        s.centesimi += std::llround(cella[14].ToDouble() * 100);
    }
    return s;
}

std::string Testo(const Scritte& s)
{
    return std::to_string(s.movimenti) + " entries of " + std::to_string(s.centesimi) + " cents, " +
           std::to_string(s.registrazioni) + " registrations";
}

// The first row where the sides differ, empty when they wrote the same.
std::string Differenza(const Scritte& base, const Scritte& importate)
{
    // Runs to the longer side's end, so a row missing on one side shows up as "(none)" instead of
    // passing unnoticed.
    for (std::size_t i = 0; i < std::max(base.righe.size(), importate.righe.size()); ++i) {
        const std::string a = i < base.righe.size() ? base.righe[i] : "(none)";
        const std::string b = i < importate.righe.size() ? importate.righe[i] : "(none)";
        if (a != b)
            return "row " + std::to_string(i) + ": floor " + a + "; import " + b;
    }
    return {};
}

db::Currency SaldoConto(int conto)
{
    return SelectCurrency("select Saldo from Conti where idConto=" + std::to_string(conto));
}

bool DaRicalcolare()
{
    // Counts the current management account's row when its flag is set, so a row that is not there
    // also gives false.
    return Numero("select count(*) from Gestioni where bErroreRiparto=" + std::string(sqlEngine->SqlTrue()) +
                  " and idGestione=" + std::to_string(Gestione.idGestione)) == 1;
}

// Rows of `colonne` written `kBlocco` a statement, each statement's text the same for every full block so that it
// is prepared once; `risposta` gets each statement's returned rows.
constexpr int kBlocco = 100;

// `valori(i)` must return one value per name in `colonne`, in the same order, because values and
// names are paired by position alone. `risposta` is called once per block, also when `coda` asks
// for no rows back.
template <class Valori, class Risposta>
void InserisciABlocchi(int quante, const std::vector<std::string>& colonne, const std::string& tabella,
                       const std::string& coda, Valori&& valori, Risposta&& risposta)
{
    db::TADOConnection& connessione = *sqlEngine->GetConnection();
    db::Params params;
    for (int inizio = 0; inizio < quante; inizio += kBlocco) {
        // The last block is shorter when `quante` is no multiple of kBlocco, and its statement
        // then has a text of its own.
        const int fine = std::min(quante, inizio + kBlocco);
        std::string sql = "insert into " + tabella + "(";
        for (std::size_t c = 0; c < colonne.size(); ++c)
            sql += (c == 0 ? "" : ",") + colonne[c];
        sql += ") values";
        params.clear();
        for (int i = inizio; i < fine; ++i) {
            std::vector<db::Value> riga = valori(i);
            for (std::size_t c = 0; c < colonne.size(); ++c) {
                // Numbered from the block's start, not from the first row of all, or the text
                // would change with every block. With 27 columns the fourth row of any block
                // starts at p81.
                std::string nome = "p" + std::to_string((i - inizio) * colonne.size() + c);
                // Opens the first row with "(:", later rows with ",(:" and further values with
                // ",:", giving "(:p0,:p1),(:p2,:p3)" for two rows of two columns.
                sql += (c == 0 ? (i == inizio ? "(:" : ",(:") : ",:") + nome;
                params.emplace_back(std::move(nome), std::move(riga[c]));
            }
            sql += ")";
        }
        risposta(connessione.Query(sql + coda, params));
    }
}

// The export's lines after its titles, each cut at its semicolons.
std::vector<std::vector<std::string>> Righe(const std::string& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    std::vector<std::vector<std::string>> righe;
    std::string linea;
    // Reads the titles and drops them; columns are found by position from here on.
    std::getline(file, linea);
    while (std::getline(file, linea)) {
        // The file is opened in binary and its lines end in "\r\n", so getline leaves the "\r",
        // which would otherwise stick to the last field.
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        std::vector<std::string>& campi = righe.emplace_back();
        std::size_t inizio = 0;
        for (std::size_t fine = linea.find(';'); fine != std::string::npos; fine = linea.find(';', inizio)) {
            campi.push_back(linea.substr(inizio, fine - inizio));
            inizio = fine + 1;
        }
        // What follows the last semicolon is a field too, even when empty: "a;b;" gives three
        // fields and an empty line gives one.
        campi.push_back(linea.substr(inizio));
    }
    return righe;
}

// "08/01/2024" as the archive holds it.
db::Value Giorno(const std::string& data)
{
    // "08/01/2024" becomes "2024-01-08": day first in the export, year first in the archive. A
    // text of any other length gives an empty string, not a null.
    return db::Value(data.size() == 10 ? data.substr(6, 4) + "-" + data.substr(3, 2) + "-" + data.substr(0, 2)
                                       : std::string());
}

// "1234,56" as an amount.
db::Currency Euro(const std::string& testo)
{
    // Expects two digits after the comma, as FileSpese writes them; without a comma the whole text
    // is read as whole units.
    const std::size_t virgola = testo.find(',');
    const long long interi = std::atoll(testo.substr(0, virgola).c_str());
    const long long centesimi = virgola == std::string::npos ? 0 : std::atoll(testo.substr(virgola + 1, 2).c_str());
    // The scaled value has four decimals, so the cents are multiplied by 100: "1234,56" gives
    // 123456 cents and then 12345600. Working in integers keeps the amount exact.
    return db::Currency::FromScaled((interi * 100 + centesimi) * 100);
}

// The ids of a statement's rows (id, name) by their names.
std::map<std::string, int> PerNome(const std::string& sql)
{
    const db::ResultSet r = sqlEngine->GetConnection()->Query(sql);
    std::map<std::string, int> ids;
    // The statement must select exactly two columns, the id and then the name, as the stride of 2
    // assumes. When a name occurs twice, emplace keeps the first id.
    for (std::size_t i = 0; i < r.RowCount(); ++i)
        ids.emplace(r.Cells[i * 2 + 1].ToString(), static_cast<int>(r.Cells[i * 2].ToInt64()));
    return ids;
}

// The expenses export: a line an entry, its amount growing by a cent, its description and document starting with
// `nota` and `documento`.
std::string FileSpese(const std::string& nota, const std::string& documento)
{
    std::string spese = "Protoc.;Dt.compet.;Dt.pagam.;Dt.fattur.;Descrizione;Importo;Fornitore;Conto;Documento;"
                        "Risorsa;Rif.pag.;Imprevisto;Ripartizione;Scadenza;Note interne;Riconciliato\r\n";
    for (int i = 0; i < kSpese; ++i) {
        char importo[32];
        // Formatted from whole cents, so neither rounding nor the locale's decimal sign comes into
        // it: row 0 gives "1234,56" and row 44 gives "1235,00".
        std::snprintf(importo, sizeof importo, "%d,%02d", (123456 + i) / 100, (123456 + i) % 100);
        // The order must follow the titles, because ScriviBase picks its fields by index: 4 is the
        // description, 5 the amount, 6 the supplier, 7 the chapter, 8 the document, 9 the bank
        // account.
        spese += std::to_string(i) + ";08/01/2024;08/01/2024;08/01/2024;" + nota + " " + std::to_string(i) + ";" +
                 std::string(importo) + ";Idraulica Blu;Manutenzioni;" + documento + std::to_string(i) +
                 ";Banca Uno;bonifico;;;;;\r\n";
    }
    return spese;
}

// The plain writing of the export's entries and their registrations, as the import writes them: the file read and
// cut at its columns, the supplier, chapter and bank account found by name among those read once, the numbers
// reserved once, the entries and then their registrations by prepared inserts of many rows, the account's balance
// moved once.
void ScriviBase(const std::string& percorso, int causale)
{
    // Reading and cutting the file belongs to the measured floor, since the import has to do the
    // same.
    const std::vector<std::vector<std::string>> righe = Righe(percorso);
    const int quante = static_cast<int>(righe.size());
    const std::string condominio = std::to_string(Gestione.idCondominio);
    const std::map<std::string, int> fornitori = PerNome("select idFornitore,Ditta from Fornitori");
    const std::map<std::string, int> capitoli =
        PerNome("select idCapitolo,Nome from Capitoli where idEsercizio=" + std::to_string(Gestione.idEsercizio));
    const std::map<std::string, int> conti = PerNome("select idConto,Nome from Conti where idCondominio=" + condominio);
    // An id of 0 stands for "none" and is written as null.
    const auto id = [](int valore) { return valore == 0 ? db::Value() : db::Value(valore); };
    const auto trovato = [&id](const std::map<std::string, int>& ids, const std::string& nome) {
        const auto trovato = ids.find(nome);
        return id(trovato == ids.end() ? 0 : trovato->second);
    };
    // Returns a reference, hence the static empty string for a line that is too short. Just the
    // column is checked: `i` must be a row that exists.
    const auto campo = [&righe](int i, std::size_t colonna) -> const std::string& {
        static const std::string vuoto;
        const std::vector<std::string>& riga = righe[static_cast<std::size_t>(i)];
        return colonna < riga.size() ? riga[colonna] : vuoto;
    };
    // The counter is moved by `quante` in one call and its result taken as the last number
    // reserved. A result of 5000 for 5000 entries makes the first one 1.
    const int primo = Gestione.ProssimoContatore(vornbase::clsString("M1"), 0, 0, 0, quante) - quante + 1;
    // The financial year of this condominium whose span holds the given day, 0 when there is none.
    // The registrations are numbered within that year; without it both the year and the
    // progressive number are written as null.
    const int anno = SelectInt("select idEsercizio from Esercizi where idCondominio=" + condominio + " and Inizio<=" +
                               DbDate(db::TDateTime{45300}, false) + " and Fine>=" + DbDate(db::TDateTime{45300}, false));
    const int ultimo = anno == 0 ? 0
                                 : SelectInt("select max(Progressivo) from MovCC where idCondominio=" + condominio +
                                             " and idEsercizioReg=" + std::to_string(anno));
    // The new entries' ids by their line in the file, filled by the first insert and needed by the
    // second to tie each registration to its entry.
    std::vector<db::Value> ids(static_cast<std::size_t>(quante));
    InserisciABlocchi(
        quante,
        {"Derivato", "Tipo", "idGestione", "idEsercizio", "Data", "bNonRipartire", "bIgnora", "bNoCC", "bNoStato",
         "bNoAC", "bForzaCertificazione", "Importo", "idCapitolo", "Note", "Numero", "idFornitore", "NumeroDocumento",
         "DataDocumento", "Acconti", "Pagato", "PagatoRit", "AccontiEse", "PagatoEse", "PagatoRitEse", "AccontiGes",
         "PagatoGes", "PagatoRitGes"},
        "Movimenti", " returning idMovimento,Numero",
        [&](int i) {
            // These 27 values must stay in step with the column names above. A value added or
            // moved here alone would land in another column.
            return std::vector<db::Value>{0, 1, Gestione.idGestione, Gestione.idEsercizio, Giorno(campo(i, 1)), false,
                                          false, false, false, false, false, Euro(campo(i, 5)),
                                          trovato(capitoli, campo(i, 7)), db::Value(campo(i, 4)), primo + i,
                                          trovato(fornitori, campo(i, 6)), db::Value(campo(i, 8)),
                                          Giorno(campo(i, 3)), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        },
        [&](const db::ResultSet& scritte) {
            for (std::size_t r = 0; r < scritte.RowCount(); ++r) {
                const long long n = scritte.Cells[r * 2 + 1].ToInt64() - primo;
                if (n >= 0 && n < quante)
                    ids[static_cast<std::size_t>(n)] = scritte.Cells[r * 2];
            }
        });
    // Comes after the entries because it needs their ids.
    InserisciABlocchi(
        quante,
        {"idCondominio", "idEsercizio", "idEsercizioReg", "Progressivo", "idMovimento", "idConto", "idCausale", "Data",
         "Importo", "CodiceTributoF24", "Descrizione", "Verificato", "IgnoraMovCC"},
        "MovCC", "",
        [&](int i) {
            return std::vector<db::Value>{Gestione.idCondominio, Gestione.idEsercizio, id(anno),
                                          id(anno == 0 ? 0 : ultimo + 1 + i), ids[static_cast<std::size_t>(i)],
                                          trovato(conti, campo(i, 9)), causale, Giorno(campo(i, 2)),
                                          Euro(campo(i, 5)), db::Value(), db::Value(campo(i, 10)), false, false};
        },
        [](const db::ResultSet&) {});
    // The sum is in ten-thousandths: 5,000 rows come to 629,777,500 cents, or 62,977,750,000 here,
    // which is more than 32 bits can hold.
    std::int64_t totale = 0;
    for (int i = 0; i < quante; ++i)
        totale += Euro(campo(i, 5)).Val;
    // The first line's account stands for the whole file. That holds because FileSpese names the
    // same account on each line, so one movement of the total equals one per line.
    const auto conto = conti.find(campo(0, 9));
    RegistraSuSaldo(conto == conti.end() ? 0 : conto->second, causale, db::Currency::FromScaled(totale));
    // The import is expected to leave this flag set as well, and DaRicalcolare reads it after each
    // side.
    EseguiBench("update Gestioni set bErroreRiparto=" + std::string(sqlEngine->SqlTrue()) +
                " where idGestione=" + std::to_string(Gestione.idGestione));
}

// The condominium's units and persons as `prefisso` names them: how many, and how many units have as owner the
// person of their number with that person's address.
std::string Anagrafe(const std::string& prefisso)
{
    const std::string condominio = std::to_string(Gestione.idCondominio);
    const long long unita = Numero("select count(*) from Unita where idCondominio=" + condominio);
    const long long persone = Numero("select count(*) from Persone where idCondominio=" + condominio);
    // The plain counts would not notice owners swapped between units. This one does: unit 7 counts
    // when its owner is "<prefix> persona 7", living at "Via Po 7".
    const long long proprietari = Numero(
        "select count(*) from Unita inner join Persone on Persone.idPersona=Unita.idProprietarioUni where "
        "Unita.idCondominio=" + condominio + " and Persone.Nominativo='" + prefisso +
        " persona '||trim(Unita.Interno) and Persone.Indirizzo='Via Po '||trim(Unita.Interno) and "
        "Persone.CAP='10100' and Persone.Comune='Torino'");
    return std::to_string(unita) + " units, " + std::to_string(persone) + " persons, " +
           std::to_string(proprietari) + " units with their owner";
}

double Rapporto(double a, double b)
{
    // A floor too short to be measured gives 0 instead of a division by zero.
    return b > 0 ? a / b : 0.0;
}

void NuovoCondominio(const std::string& nome)
{
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "Nome", nome);
    condomini->Post();
}

TfrmWizardCondominioNew* Wizard()
{
    // The caller owns the form and deletes it, as UnaMisura does before it starts on the next
    // condominium.
    auto* form = static_cast<TfrmWizardCondominioNew*>(NuovoWizardCondominioNew());
    form->AfterConstruction();
    form->show();
    return form;
}

std::string Scrivi(const std::string& cartella, const std::string& nome, const std::string& testo)
{
    const std::string percorso = cartella + "/" + nome;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone gets its path.
    std::ofstream(percorso, std::ios::binary | std::ios::trunc) << testo;
    return percorso;
}

// The instructions, the file, and the closing of the file dialog.
bool Importa(TfrmWizardCondominioNew* form, const std::string& percorso)
{
    // The answers have to be queued before the import starts, in the order its dialogs come up,
    // since nobody is there to close them.
    vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); });
    vcl::QueueAnswer([percorso](vcl::TModalCall& call) {
        call.Value = QString::fromStdString(percorso);
        return static_cast<int>(vcl::IDOK);
    });
    vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDCANCEL); });
    // Any dialog beyond the three expected counts as a failure. When the import itself returns
    // false the second half is not evaluated, so the unanswered dialogs stay to be taken later.
    return form->ImportaGestionalePrecedente() && vcl::TakeUnanswered().empty();
}

std::string RigaUnita(int n, const std::string& prefisso)
{
    // One cell for each of the 33 titles of the units export, and the filled indices follow those
    // titles: 4 is Interno, 9 Denominazione, 11 Indirizzo. Cells left empty still get their
    // semicolon, which keeps the later columns in place.
    std::vector<std::string> celle(33);
    celle[3] = "1";
    celle[4] = std::to_string(n);
    celle[6] = "Appartamento";
    celle[7] = "Proprietario";
    celle[9] = prefisso + " persona " + std::to_string(n);
    celle[11] = "Via Po " + std::to_string(n);
    celle[12] = "10100";
    celle[13] = "Torino";
    std::string riga;
    for (std::size_t i = 0; i < celle.size(); ++i)
        riga += (i == 0 ? "" : ";") + celle[i];
    return riga + "\r\n";
}

// Measures both imports against their floors on one database. Preparation, file writing and checks
// stay outside the timed parts, and each floor runs before its import, on data that the name
// prefixes keep apart.
Esito UnaMisura(const std::string& connessione, const std::string& cartella)
{
    Esito esito;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    // The global pointer does not own the engine: `engine` does, and the pointer is cleared before
    // this function returns.
    sqlEngine = engine.get();
    esito.ok = bench::CreaArchivioSu(*engine, connessione, [] { return true; });
    bench::AvviaSenzaDomande(connessione);
    clsModuliDati moduli;
    NuovoCondominio("Spese");
    EseguiBench("insert into Causali(Nome) values('Dare')");
    EseguiBench("insert into Fornitori(Ditta) values('Idraulica Blu')");
    TfrmWizardCondominioNew* form = Wizard();
    // The chapter and the account the expenses name, made beforehand on both sides.
    form->CaricaDizionarioCapitoli();
    form->CaricaDizionarioConti();
    // Answers a choice window by taking its first item and confirming; a modal window of any other
    // class is cancelled.
    vcl::QueueAnswer([](vcl::TModalCall& call) {
        auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (scelta == nullptr)
            return static_cast<int>(vcl::mrCancel);
        scelta->Seleziona(0);
        scelta->cmdTlbConfermaClick();
        return scelta->ModalResult();
    });
    const int capitolo = form->TrovaOCreaCapitolo(vornbase::clsString("Manutenzioni"));
    const int conto = form->TrovaOCreaConto(vornbase::clsString("Banca Uno"));
    esito.ok = capitolo > 0 && conto > 0 && esito.ok;
    const int causale = SelectInt("select idCausale from Causali where Nome='Dare'");

    // The balance is read before the floor, between the sides and after the import, so the
    // differences give what each side moved.
    const db::Currency saldoIniziale = SaldoConto(conto);
    const std::string fileBase = Scrivi(cartella, "base.csv", FileSpese("Base", "B"));
    // The commit is inside the measure, so the floor pays for making its rows durable too.
    esito.speseBase = bench::Misura([&] {
        clsTransaction scope(*sqlEngine);
        ScriviBase(fileBase, causale);
        esito.ok = scope.Commit() && esito.ok;
    });
    const db::Currency saldoBase = SaldoConto(conto);
    // Read and then reset, or the flag left by the floor would make the import look as if it had
    // set its own.
    const bool segnataBase = DaRicalcolare();
    EseguiBench("update Gestioni set bErroreRiparto=" + std::string(sqlEngine->SqlFalse()) +
                " where idGestione=" + std::to_string(Gestione.idGestione));
    const std::string fileSpese = Scrivi(cartella, "spese.csv", FileSpese("Import", "I"));
    esito.spese = bench::Misura([&] { esito.ok = Importa(form, fileSpese) && esito.ok; });
    // Both sides wrote every row, the same columns, moved the account's balance by as much and flagged the account.
    const Scritte base = Leggi("Base");
    const Scritte importate = Leggi("Import");
    // Val is in ten-thousandths, so the division by 100 below prints cents.
    const std::int64_t mossoBase = saldoBase.Val - saldoIniziale.Val;
    const std::int64_t mossoImport = SaldoConto(conto).Val - saldoBase.Val;
    const std::string differenza = Differenza(base, importate);
    esito.righe = "floor " + Testo(base) + "; import " + Testo(importate) + "; balance moved by " +
                  std::to_string(mossoBase / 100) + " and " + std::to_string(mossoImport / 100) + " cents" +
                  (segnataBase ? "" : "; the floor left the account unflagged") +
                  (DaRicalcolare() ? "" : "; the import left the account unflagged") +
                  (differenza.empty() ? "" : "\n  FAILED: " + differenza);
    // The import's own counts are not tested here because an empty `differenza` already proves its
    // rows equal the floor's in number and content. The tests on the floor's side keep two empty
    // results from passing as equal.
    esito.ok = esito.ok && differenza.empty() && base.movimenti == kSpese && base.registrazioni == kSpese &&
               base.centesimi > 0 && mossoBase != 0 && mossoBase == mossoImport && segnataBase && DaRicalcolare();
    delete form;

    // Units: the same owners pasted as the import writes them, on a condominium of their own.
    NuovoCondominio("Incollate");
    form = Wizard();
    std::string persone;
    std::string unita;
    for (int n = 1; n <= kUnita; ++n) {
        const std::string nome = "Incollate persona " + std::to_string(n);
        persone += nome + "\tVia Po " + std::to_string(n) + "\t\t10100\tTorino\t\t\t\t\t\t\t\t\t" + std::to_string(n) +
                   "\t\t\t\t\t\t\t\t\t\t\t\tProprietario\r\n";
        unita += "1\t" + std::to_string(n) + "\t\tAppartamento\t" + nome + "\t\t\t\t" + std::to_string(n) + "\t\t\t\t\r\n";
    }
    // The persons go in before the units, whose lines carry the persons' names as owners.
    esito.unitaBase = bench::Misura([&] {
        form->IncollaDati(2, vornbase::clsString(persone.c_str()));
        form->IncollaDati(3, vornbase::clsString(unita.c_str()));
    });
    const std::string incollate = Anagrafe("Incollate");
    delete form;
    NuovoCondominio("Importate");
    form = Wizard();
    // The titles hold "\xE0", the single Latin-1 byte of an accented a, so this text is not UTF-8.
    // The trailing underscore is there because `export` is a C++ keyword.
    std::string export_ = "Palazzina;Gruppo;Progressivo;Piano;Interno;Codice;Tipo;Ruolo;Saldo;Denominazione;Titolo;"
                          "Indirizzo;CAP;Citt\xE0;Prov;Nazione;Sped. Denominazione;Sped. Indirizzo;Sped. CAP;"
                          "Sped. Citt\xE0;Sped. Prov;Sped. Nazione;CodFisc;P.IVA;Tel1;Tel2;Tel3;Fax;Email;Pec;Sub;Note;"
                          "Altro\r\n";
    for (int n = 1; n <= kUnita; ++n)
        export_ += RigaUnita(n, "Importate");
    const std::string fileUnita = Scrivi(cartella, "unita.csv", export_);
    esito.unita = bench::Misura([&] { esito.ok = Importa(form, fileUnita) && esito.ok; });
    // Both sides wrote every unit with its owner, the same rows.
    const std::string importateUnita = Anagrafe("Importate");
    // Compared as text with what Anagrafe returns, so the wording here must match it word for
    // word.
    const std::string tutte = std::to_string(kUnita) + " units, " + std::to_string(kUnita) + " persons, " +
                              std::to_string(kUnita) + " units with their owner";
    esito.righe += "\n  pasted " + incollate + "; imported " + importateUnita;
    esito.ok = esito.ok && incollate == tutte && importateUnita == tutte;
    delete form;
    // Cleared while the engine still exists, because `engine` is destroyed on return and the
    // global would be left dangling.
    sqlEngine = nullptr;
    return esito;
}

// True when no message box came up unanswered on the way: one would be a failure the user saw.
bool NessunaDomanda()
{
    // Taking the calls also empties the list, so boxes from the SQLite run are not counted again
    // after the PostgreSQL one.
    const std::vector<vcl::TModalCall> domande = vcl::TakeUnanswered();
    for (const vcl::TModalCall& domanda : domande)
        std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
    return domande.empty();
}

void Stampa(const char* nome, const Esito& e)
{
    // The targets are printed for the reader and do not touch `ok`: a slow run still passes, a run
    // with wrong rows does not.
    std::printf("%s expenses: written by plain statements %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f "
                "wall (%.2f on processor time; target at most 3, under 10 s)\n  %s\n",
                nome, e.speseBase.Muro, e.speseBase.Cpu, e.spese.Muro, e.spese.Cpu, Rapporto(e.spese.Muro, e.speseBase.Muro),
                Rapporto(e.spese.Cpu, e.speseBase.Cpu), e.righe.c_str());
    // Here the processor ratio comes first and carries the target, while for the expenses it is
    // the wall ratio.
    std::printf("%s units: the same lines pasted %.3f s (cpu %.3f s), imported %.3f s (cpu %.3f s), ratio %.2f on "
                "processor time (%.2f wall; target at most 1.2)\n",
                nome, e.unitaBase.Muro, e.unitaBase.Cpu, e.unita.Muro, e.unita.Cpu, Rapporto(e.unita.Cpu, e.unitaBase.Cpu),
                Rapporto(e.unita.Muro, e.unitaBase.Muro));
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-importa");
    if (!casa)
        return 1;
    const std::string cartella = bench::CartellaPropria("importa");
    QDir().mkpath(QString::fromStdString(cartella));
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = cartella + "/archivio.db";
    // Leaves an empty file, which SQLite opens as a new, empty database.
    std::fclose(std::fopen(file.c_str(), "wb"));
    bool ok = true;
    const Esito lite = UnaMisura("Provider=SQLite;Data Source=" + file, cartella);
    Stampa("SQLite", lite);
    ok = ok && lite.ok;
    // The call stands before `ok` so that it runs, and prints its boxes, even when a check has
    // already failed.
    ok = NessunaDomanda() && ok;
    // Both an unset and an empty variable skip PostgreSQL.
    if (const char* pg = std::getenv("CONDAVERO_PG"); pg != nullptr && *pg != 0) {
        // The process id in the name keeps runs going on at the same time out of each other's
        // tables.
        const std::string schema = "bench_importa_" + std::to_string(getpid());
        {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create schema " + schema);
        }
        // With the bench's schema first in the search path, unqualified tables are created and
        // found there, while objects in public can still be resolved.
        const Esito post = UnaMisura(std::string(pg) + ";options=-c search_path=" + schema + ",public", cartella);
        Stampa("PostgreSQL", post);
        ok = ok && post.ok;
        ok = NessunaDomanda() && ok;
        db::TADOConnection admin(pg);
        admin.Open();
        // Cascade is needed because the schema still holds the archive's tables.
        admin.Execute("drop schema " + schema + " cascade");
    }
    // Removes the SQLite archive and the generated exports, whether the run passed or failed.
    QDir(QString::fromStdString(cartella)).removeRecursively();
    if (!ok)
        std::fprintf(stderr, "FAILED: a side wrote nothing, or not the same rows\n");
    return ok ? 0 : 1;
}
