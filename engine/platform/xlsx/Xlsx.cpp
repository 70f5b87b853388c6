/*
 * Reads a workbook from the XML parts of its zip into sheets of cells, and writes such sheets back
 * through libxlsxwriter. Reading follows the workbook's sheet list through the relationship ids to
 * each sheet's part, with the shared texts loaded first because cells refer to them by index. Both
 * directions commit last: Leggi fills a local workbook and moves it out on success, Scrivi fills a
 * temporary file and renames it. In memory a sheet is a map of cells plus one block from A1, which
 * Scrivi merges row by row.
 */
#include "engine/platform/xlsx/Xlsx.h"

#include "engine/platform/zip/ZipReader.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include <charconv>
#include <clocale>
#include <filesystem>
#include <locale.h>
#include <system_error>
#include <unistd.h>

namespace xlsx {

namespace {

// The most one part may unpack to, 256 MiB. A larger workbook or sheet part makes the reading
// fail; larger shared texts count as absent, so a sheet that refers to them fails in LeggiFoglio.
constexpr std::uint64_t kLimiteParte = 256u * 1024u * 1024u;

// Compares names exactly, case included, and takes the first entry that matches.
bool LeggiParte(const zipfile::ZipReader& zip, const std::string& name, std::string& bytes)
{
    for (int i = 0; i < zip.Count(); ++i) {
        if (zip.Name(i) == name)
            return zip.Read(i, bytes, kLimiteParte);
    }
    return false;
}

// "B12" to (11, 1); false for a reference that is not one.
bool Riferimento(const QString& ref, int& row, int& column)
{
    int i = 0;
    column = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z')) {
        // Letters are digits from 1 to 26, without a zero: "AA" gives 1 * 26 + 1 = 27, which
        // becomes column 26 once counted from 0.
        column = column * 26 + (ref[i].unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    // The row must be all that follows the letters, so "12", "B" and "B0" are refused. On refusal
    // row and column hold leftovers and must not be used.
    if (!ok || i == 0 || row < 1 || column > 16384)
        return false;
    --row;
    --column;
    return true;
}

// One entry for each si element, even when it has no text, since cells find their text by
// position. Malformed XML ends the list early, and an index past its end is then refused by
// LeggiFoglio.
std::vector<std::string> TestiCondivisi(const std::string& xml)
{
    std::vector<std::string> testi;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    QString corrente;
    bool dentro = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            dentro = true;
            corrente.clear();
        } else if (r.isStartElement() && dentro && r.name() == QLatin1String("t")) {
            // A text with mixed formatting is split into several t elements; they are joined into
            // one.
            corrente += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            dentro = false;
            testi.push_back(corrente.toStdString());
        }
    }
    return testi;
}

// Adds the sheet's cells to foglio, gathering a cell's text between its start and end tags. On
// false, foglio may already hold some of them.
bool LeggiFoglio(const std::string& xml, const std::vector<std::string>& condivisi, Foglio& foglio)
{
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    int riga = 0;
    int colonna = 0;
    QString tipo;
    bool inCella = false;
    QString valore;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            // A cell whose reference does not parse is skipped, together with its value.
            inCella = Riferimento(r.attributes().value(QLatin1String("r")).toString(), riga, colonna);
            tipo = r.attributes().value(QLatin1String("t")).toString();
            valore.clear();
        } else if (r.isStartElement() && inCella && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            // Plain values and shared indexes come in v, inline texts in t. The f element is not
            // read, so a formula leaves only its stored result.
            valore += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("c") && inCella) {
            Cella cella;
            if (tipo == QLatin1String("s")) {
                // The shared text's place, read whole.
                bool letto = false;
                const int indice = valore.toInt(&letto);
                // With 3 shared texts the valid indexes are 0 to 2; anything else fails the whole
                // sheet rather than losing a text silently.
                if (!letto || indice < 0 || static_cast<std::size_t>(indice) >= condivisi.size())
                    return false;
                cella.Testo = condivisi[static_cast<std::size_t>(indice)];
            } else {
                cella.Testo = valore.toStdString();
                // A missing type means a number. Other types, such as booleans and errors, keep
                // their raw value as text.
                cella.Numero = tipo.isEmpty() || tipo == QLatin1String("n");
            }
            // Empty cells get no entry; a reference that appears twice keeps its later non-empty
            // text.
            if (!cella.Testo.empty())
                foglio.Celle[{riga, colonna}] = cella;
            inCella = false;
        }
    }
    return !r.hasError();
}

// A number in the file's form, a point before the decimals whatever the locale; false for anything else.
bool Numero(const std::string& text, double& number)
{
    const char* fine = text.data() + text.size();
    const auto [resto, errore] = std::from_chars(text.data(), fine, number);
    // The number must take up the whole text: "1.5" passes, while "1,5" stops at the comma and is
    // refused, as is an empty text.
    return errore == std::errc() && resto == fine;
}

// libxlsxwriter writes numbers with printf: while it runs, this thread formats them with a point.
class NumeriConPunto {
public:
    // Only the numeric category becomes "C"; the others stay those of the global locale.
    NumeriConPunto() : c_(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
    {
        if (c_ != nullptr)
            prima_ = uselocale(c_);
    }
    ~NumeriConPunto()
    {
        if (c_ != nullptr) {
            // The previous locale goes back first, since a locale still in use by the thread must
            // not be freed.
            uselocale(prima_);
            freelocale(c_);
        }
    }
    NumeriConPunto(const NumeriConPunto&) = delete;
    NumeriConPunto& operator=(const NumeriConPunto&) = delete;

private:
    locale_t c_;
    locale_t prima_ = nullptr;
};

// Row after row: with 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7. Nothing is checked here,
// so Celle must hold Righe * Colonne entries.
std::size_t Posto(const Blocco& blocco, int row, int column)
{
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(blocco.Colonne) + static_cast<std::size_t>(column);
}

bool ScriviCella(lxw_worksheet* ws, int row, int column, const Cella& cella)
{
    const auto riga = static_cast<lxw_row_t>(row);
    const auto colonna = static_cast<lxw_col_t>(column);
    double numero = 0;
    // A cell marked as a number whose text is not one in the file's form, such as "1,5", is
    // written as text instead of failing.
    const lxw_error esito = cella.Numero && Numero(cella.Testo, numero)
                                ? worksheet_write_number(ws, riga, colonna, numero, nullptr)
                                : worksheet_write_string(ws, riga, colonna, cella.Testo.c_str(), nullptr);
    return esito == LXW_NO_ERROR;
}

// "worksheets/sheet1.xml" or "/xl/worksheets/sheet1.xml" to the part's name in the zip.
std::string Parte(const QString& target)
{
    return target.startsWith(QLatin1Char('/')) ? target.mid(1).toStdString() : "xl/" + target.toStdString();
}

}  // namespace

// Keeps the map free of cells inside the block's rectangle. If a 3 by 2 block is followed by a 2
// by 2 one, the old third row moves into the map and stays on the sheet, while the first two rows
// are replaced.
void Foglio::PonBlocco(Blocco blocco)
{
    // The old block goes into the map before the new rectangle is cleared; the other way round,
    // its overlapping cells would survive under the new block.
    for (int r = 0; r < DaA1.Righe; ++r) {
        for (int c = 0; c < DaA1.Colonne; ++c) {
            Cella& cella = DaA1.Celle[Posto(DaA1, r, c)];
            if (!cella.Testo.empty())
                Celle.insert_or_assign({r, c}, std::move(cella));
        }
    }
    // Each erase covers columns 0 to Colonne - 1 of one row; cells further right stay.
    for (int r = 0; r < blocco.Righe; ++r)
        Celle.erase(Celle.lower_bound({r, 0}), Celle.lower_bound({r, blocco.Colonne}));
    DaA1 = std::move(blocco);
}

Cartella Cartella::Vuota()
{
    Cartella c;
    c.Fogli.push_back(Foglio{"Foglio1", {}, {}});
    return c;
}

std::string LettereColonna(int column)
{
    std::string lettere;
    // Taking 1 off first makes up for the missing zero digit: 28 gives 27 % 26 = 1, "B", then 27 /
    // 26 = 1, "A", hence "AB". 26 gives "Z" and stops at 0.
    for (; column > 0; column = (column - 1) / 26)
        lettere.insert(lettere.begin(), static_cast<char>('A' + (column - 1) % 26));
    return lettere;
}

// One unreadable sheet fails the whole reading; workbook is assigned only at the end, so on
// failure it keeps what it held.
bool Leggi(const std::string& path, Cartella& workbook, std::string& error)
{
    const zipfile::ZipReader zip(path);
    std::string libro;
    std::string legami;
    if (!zip.IsOpen() || !LeggiParte(zip, "xl/workbook.xml", libro) ||
        !LeggiParte(zip, "xl/_rels/workbook.xml.rels", legami)) {
        error = "Il file " + path + " non è una cartella di lavoro leggibile.";
        return false;
    }
    std::map<QString, QString> destinazioni;
    QXmlStreamReader rl(QByteArray::fromStdString(legami));
    while (!rl.atEnd()) {
        if (rl.readNext() == QXmlStreamReader::StartElement && rl.name() == QLatin1String("Relationship"))
            destinazioni[rl.attributes().value(QLatin1String("Id")).toString()] =
                rl.attributes().value(QLatin1String("Target")).toString();
    }
    std::string condivisiXml;
    const std::vector<std::string> condivisi =
        LeggiParte(zip, "xl/sharedStrings.xml", condivisiXml) ? TestiCondivisi(condivisiXml) : std::vector<std::string>();

    Cartella letta;
    QXmlStreamReader rb(QByteArray::fromStdString(libro));
    while (!rb.atEnd()) {
        if (rb.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (rb.name() == QLatin1String("workbookView")) {
            // An active sheet that is no number is the first.
            bool letto = false;
            letta.Attivo = rb.attributes().value(QLatin1String("activeTab")).toInt(&letto);
            letta.Attivo = letto ? letta.Attivo : 0;
        } else if (rb.name() == QLatin1String("sheet")) {
            Foglio foglio{rb.attributes().value(QLatin1String("name")).toString().toStdString(), {}, {}};
            QString id;
            for (const QXmlStreamAttribute& a : rb.attributes()) {
                // The name is compared without its prefix, so r:id matches whatever prefix the
                // file uses; sheetId is a different name and does not.
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            }
            std::string xml;
            const auto d = destinazioni.find(id);
            if (d == destinazioni.end() || !LeggiParte(zip, Parte(d->second), xml) ||
                !LeggiFoglio(xml, condivisi, foglio)) {
                error = "Il foglio \"" + foglio.Nome + "\" di " + path + " non è leggibile.";
                return false;
            }
            letta.Fogli.push_back(std::move(foglio));
        }
    }
    if (rb.hasError() || letta.Fogli.empty()) {
        error = "Il file " + path + " non è una cartella di lavoro leggibile.";
        return false;
    }
    // Checked only now because the sheets must all be counted first.
    if (letta.Attivo < 0 || letta.Attivo >= static_cast<int>(letta.Fogli.size()))
        letta.Attivo = 0;
    workbook = std::move(letta);
    return true;
}

bool Scrivi(const std::string& path, const Cartella& workbook, std::string& error)
{
    namespace fs = std::filesystem;
    // Declared first so that it outlives workbook_close, which still writes numbers.
    const NumeriConPunto numeri;
    const fs::path finale(path);
    // In the same folder, so the rename stays within one file system; the process id keeps two
    // processes apart. Process 42 writes "a.xlsx" as ".a.xlsx.42.tmp".
    const fs::path provvisorio = finale.parent_path() / ("." + finale.filename().string() + "." +
                                                         std::to_string(::getpid()) + ".tmp");
    // The cells go out in row order: each row goes to disk as it ends, with its texts inline, instead of all of them
    // waiting in memory behind a table of shared texts.
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(provvisorio.c_str(), &opzioni);
    if (libro == nullptr) {
        error = "Impossibile creare " + path + ".";
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < workbook.Fogli.size() && ok; ++i) {
        const Foglio& foglio = workbook.Fogli[i];
        // Without a name the library gives its own. It returns null for a name it refuses, such as
        // a duplicate.
        lxw_worksheet* ws = workbook_add_worksheet(libro, foglio.Nome.empty() ? nullptr : foglio.Nome.c_str());
        if (ws == nullptr) {
            ok = false;
            break;
        }
        if (static_cast<int>(i) == workbook.Attivo)
            worksheet_activate(ws);
        // Row by row, the sheet's cells of a row with those of the block.
        const Blocco& blocco = foglio.DaA1;
        auto cella = foglio.Celle.begin();
        for (int r = 0; r < blocco.Righe && ok; ++r) {
            // Takes the map's cells up to row r before the block's cells of that row. Columns may
            // go out of order within a row, but a row must never follow a later one, as finished
            // rows have already left memory.
            for (; cella != foglio.Celle.end() && cella->first.first <= r && ok; ++cella)
                ok = ScriviCella(ws, cella->first.first, cella->first.second, cella->second);
            for (int c = 0; c < blocco.Colonne && ok; ++c) {
                const Cella& daA1 = blocco.Celle[Posto(blocco, r, c)];
                ok = daA1.Testo.empty() || ScriviCella(ws, r, c, daA1);
            }
        }
        // What is left lies below the block, or is the whole sheet when there is no block.
        for (; cella != foglio.Celle.end() && ok; ++cella)
            ok = ScriviCella(ws, cella->first.first, cella->first.second, cella->second);
    }
    // Called after a failure too, because it also frees the workbook; the temporary file is
    // removed afterwards.
    const lxw_error chiusura = workbook_close(libro);
    std::error_code ec;
    if (!ok || chiusura != LXW_NO_ERROR) {
        fs::remove(provvisorio, ec);
        error = "Impossibile scrivere " + path + ".";
        return false;
    }
    fs::rename(provvisorio, finale, ec);
    if (ec) {
        fs::remove(provvisorio, ec);
        error = "Impossibile salvare " + path + ".";
        return false;
    }
    return true;
}

}  // namespace xlsx
