// The import of 1,000 received documents of two invoices each through the e-invoice form (offscreen, SQLite),
// against libxml2 parsing the same files plus raw sqlite3 inserts of the same invoice and line rows, one
// transaction per document; one run each. Prints both times and the share of the reference's speed; fails when
// either side stored nothing or other invoices and lines than the other.
#include "engine/VornBase/clsCStrings.h"
#include "bench/support/CasaBench.h"
#include "bench/support/AvvioBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/platform/db/ADO.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <QDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Each document carries two invoices, so both sides are expected to store 2000.
constexpr int kDocumenti = 1000;

using bench::Secondi;

void Sostituisci(std::string& testo, const std::string& da, const std::string& a)
{
    // Only the first occurrence is replaced, and it must exist: with the text absent, find gives
    // npos and replace throws std::out_of_range.
    testo.replace(testo.find(da), da.size(), a);
}

// The direct children of that name, letter case as written.
xmlNode* Figlio(xmlNode* nodo, const char* nome)
{
    // A null node gives a null result, so calls can be nested without a check at each level. Where
    // several children share the name, the first one is returned.
    for (xmlNode* c = nodo != nullptr ? nodo->children : nullptr; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), nome) == 0)
            return c;
    return nullptr;
}

std::string Testo(xmlNode* nodo, const char* nome)
{
    xmlNode* figlio = Figlio(nodo, nome);
    // A missing element reads as an empty text, which atof and atoi turn into 0.
    if (figlio == nullptr)
        return std::string();
    // libxml2 allocates this content for the caller, so it is copied into the string and then
    // released with xmlFree.
    xmlChar* contenuto = xmlNodeGetContent(figlio);
    std::string testo(reinterpret_cast<const char*>(contenuto));
    xmlFree(contenuto);
    return testo;
}

// The reference: every file parsed by libxml2, its invoices and lines inserted with prepared statements.
bool Riferimento(const std::string& cartella, const std::string& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK)
        return false;
    // The tables must exist before the two inserts below are prepared, because SQLite resolves
    // table and column names while preparing.
    sqlite3_exec(db,
                 "create table Fatture(id integer primary key autoincrement,Numero text,Data text,Importo numeric,"
                 "IVA numeric,Imponibile numeric,NomeFile text,xml text);create table Righe(id integer primary key "
                 "autoincrement,idFattura integer,Descrizione text,Qta real,Prezzo real,Totale numeric,Ordine integer)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* fattura = nullptr;
    sqlite3_stmt* riga = nullptr;
    sqlite3_prepare_v2(db, "insert into Fatture(Numero,Data,Importo,IVA,Imponibile,NomeFile,xml) values(?,?,?,?,?,?,?)",
                       -1, &fattura, nullptr);
    sqlite3_prepare_v2(db, "insert into Righe(idFattura,Descrizione,Qta,Prezzo,Totale,Ordine) values(?,?,?,?,?,?)", -1,
                       &riga, nullptr);
    bool ok = true;
    for (int n = 0; n < kDocumenti; ++n) {
        const std::string file = cartella + "/doc" + std::to_string(n) + ".xml";
        std::ifstream in(file, std::ios::binary);
        // The whole file is kept in memory because it is used twice: parsed here and stored in the
        // xml column of each of its invoices.
        const std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        xmlDoc* doc = xmlReadMemory(testo.data(), static_cast<int>(testo.size()), file.c_str(), nullptr, XML_PARSE_NONET);
        if (doc == nullptr) {
            // A document that does not parse makes the final result false, but the remaining ones
            // are still loaded.
            ok = false;
            continue;
        }
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        // Each FatturaElettronicaBody under the root is one invoice; the header and the whitespace
        // nodes between elements are skipped.
        for (xmlNode* body = xmlDocGetRootElement(doc)->children; body != nullptr; body = body->next) {
            if (body->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(body->name), "FatturaElettronicaBody") != 0)
                continue;
            xmlNode* dati = Figlio(Figlio(body, "DatiGenerali"), "DatiGeneraliDocumento");
            xmlNode* beni = Figlio(body, "DatiBeniServizi");
            // An invoice may have several summaries, one for each rate, and the totals are their
            // sums: 100 with 22 of tax and 50 with 5 give 150 taxable, 27 tax and an amount of
            // 177.
            double imponibile = 0;
            double imposta = 0;
            for (xmlNode* r = beni->children; r != nullptr; r = r->next)
                if (r->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(r->name), "DatiRiepilogo") == 0) {
                    imponibile += std::atof(Testo(r, "ImponibileImporto").c_str());
                    imposta += std::atof(Testo(r, "Imposta").c_str());
                }
            const std::string numero = Testo(dati, "Numero");
            const std::string data = Testo(dati, "Data");
            // A statement that has been stepped must be reset before new values can be bound to
            // it. On the first invoice the reset has no effect.
            sqlite3_reset(fattura);
            sqlite3_bind_text(fattura, 1, numero.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(fattura, 2, data.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(fattura, 3, imponibile + imposta);
            sqlite3_bind_double(fattura, 4, imposta);
            sqlite3_bind_double(fattura, 5, imponibile);
            sqlite3_bind_text(fattura, 6, file.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(fattura, 7, testo.c_str(), -1, SQLITE_TRANSIENT);
            // The step stands to the left of && so that the insert runs even when an earlier one
            // has already failed.
            ok = sqlite3_step(fattura) == SQLITE_DONE && ok;
            // The key is read before the lines are inserted, since each insert into Righe changes
            // the last rowid of the connection.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
            for (xmlNode* r = beni->children; r != nullptr; r = r->next)
                if (r->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(r->name), "DettaglioLinee") == 0) {
                    sqlite3_reset(riga);
                    sqlite3_bind_int64(riga, 1, id);
                    const std::string descrizione = Testo(r, "Descrizione");
                    sqlite3_bind_text(riga, 2, descrizione.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_double(riga, 3, std::atof(Testo(r, "Quantita").c_str()));
                    sqlite3_bind_double(riga, 4, std::atof(Testo(r, "PrezzoUnitario").c_str()));
                    sqlite3_bind_double(riga, 5, std::atof(Testo(r, "PrezzoTotale").c_str()));
                    // The line number of the document becomes Ordine, by which Fatture sorts the
                    // lines of an invoice.
                    sqlite3_bind_int(riga, 6, std::atoi(Testo(r, "NumeroLinea").c_str()));
                    ok = sqlite3_step(riga) == SQLITE_DONE && ok;
                }
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        // This frees the whole tree, so no node of the document may be used afterwards; the texts
        // bound above were copied by SQLITE_TRANSIENT.
        xmlFreeDoc(doc);
    }
    // Both statements are finalised before the close, because sqlite3_close answers SQLITE_BUSY
    // while one is still open.
    sqlite3_finalize(fattura);
    sqlite3_finalize(riga);
    ok = ok && sqlite3_close(db) == SQLITE_OK;
    return ok;
}

// The invoices and their lines in an archive file, one line each in the invoices' order: `fatture` and `righe` name
// the tables, `id` the invoice's key.
std::string Fatture(const std::string& database, const std::string& fatture, const std::string& righe,
                    const std::string& id)
{
    // The fixed decimals and date() bring values stored in different forms to the same text. The
    // left join keeps an invoice without lines, shown with '-' in their place; the same '-'
    // appears when the order or description of a line is null, as || with a null gives null. The
    // joining column is idFattura for the reference and idFatturaElettronica for the form's
    // archive.
    const std::string sql = "select f.Numero||' '||coalesce(date(f.Data),'-')||' '||printf('%.2f',f.Importo)||' '||"
                            "coalesce(r.Ordine||' '||r.Descrizione||' '||printf('%.4f %.4f %.2f',r.Qta,r.Prezzo,"
                            "r.Totale),'-') from " + fatture + " f left join " + righe + " r on r.idFattura" +
                            (id == "id" ? "" : "Elettronica") + "=f." + id + " order by f.Numero,r.Ordine";
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // It stays empty when the file does not open or the query does not prepare, so two failures
    // would compare as equal; main also checks the number of rows for this reason.
    std::string testo;
    if (sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(st, 0))
                testo += reinterpret_cast<const char*>(t) + std::string("\n");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return testo;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-einvoice");
    if (!casa)
        return 1;
    const std::string cartella = bench::CartellaPropria("einvoice");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string documenti = cartella + "/documenti";
    std::filesystem::create_directories(documenti);
    std::ifstream campione(std::string(CONDAVERO_SAMPLES) + "/IT01234567890_FPR03.xml", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string modello((std::istreambuf_iterator<char>(campione)), std::istreambuf_iterator<char>());
    if (modello.empty()) {
        std::fprintf(stderr, "sample missing\n");
        return 1;
    }
    for (int n = 0; n < kDocumenti; ++n) {
        std::string testo = modello;
        // Document 7 gets the invoices 7-A and 7-B. With no number used twice, the order by number
        // in Fatture is the same on both sides.
        Sostituisci(testo, "<Numero>123</Numero>", "<Numero>" + std::to_string(n) + "-A</Numero>");
        Sostituisci(testo, "<Numero>456</Numero>", "<Numero>" + std::to_string(n) + "-B</Numero>");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the import reads it.
        std::ofstream(documenti + "/doc" + std::to_string(n) + ".xml", std::ios::binary) << testo;
    }

    const std::string file = cartella + "/archivio.db";
    // A file of zero bytes is an empty database for SQLite.
    std::fclose(std::fopen(file.c_str(), "wb"));
    const std::string stringa = "Provider=SQLite;Data Source=" + file;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(stringa);
    // The global only borrows the pointer: engine remains the owner and lives until the end of
    // main.
    sqlEngine = engine.get();
    bool ok = bench::CreaArchivioSu(*engine, stringa, [] {
        return DbExecute("insert into Condomini(Nome,CF) values('Condominio Beta','09876543210')") == 1;
    });
    bench::AvviaSenzaDomande(stringa);
    double programma = 0;
    int importate = 0;
    {
        // Declared before the form, which is deleted by hand at the end of the block, so the form
        // goes first and moduli after it.
        clsModuliDati moduli;
        auto* form = static_cast<TfrmFattureElettroniche*>(NuovoFattureElettroniche());
        form->AfterConstruction();
        // Only the import of the folder is timed; building the form stays outside the measure.
        programma = Secondi([&] { form->ImportaCartella(vornbase::clsString(documenti.c_str())); });
        importate = SelectInt("select count(*) from FattureElettroniche");
        delete form;
    }
    const std::string riferimento = cartella + "/riferimento.db";
    bool fatto = false;
    // The reference reads the same folder but writes to a database of its own, so the two results
    // can be compared afterwards.
    const double tRiferimento = Secondi([&] { fatto = Riferimento(documenti, riferimento); });
    // The share is the reference's time over the form's: 1.2 s against 2 s gives 0.6, and above 1
    // the form is the faster. The target is only printed and does not change the exit status.
    std::printf("import through the form %.3f s, libxml2 + sqlite3 %.3f s, speed share %.3f (target >= 0.5)\n",
                programma, tRiferimento, programma > 0 ? tRiferimento / programma : 0.0);
    const std::string nostre = Fatture(file, "FattureElettroniche", "RigheFattureElettroniche", "idFatturaElettronica");
    const std::string loro = Fatture(riferimento, "Fatture", "Righe", "id");
    // Each row of the listing ends with a newline, and an invoice without lines still has one row,
    // so a full listing has at least as many rows as there are invoices.
    const int righe = static_cast<int>(std::count(nostre.begin(), nostre.end(), '\n'));
    std::printf("fatture %d importate, righe %d\n", importate, righe);
    // Both sides stored every invoice with the same lines.
    if (!ok)
        std::printf("FAILED: the archive was not made\n");
    else if (importate != 2 * kDocumenti || righe < importate)
        std::printf("FAILED: the form imported %d invoices, not %d\n", importate, 2 * kDocumenti);
    else if (!fatto)
        std::printf("FAILED: the reference did not store every document\n");
    else if (nostre != loro)
        std::printf("FAILED: other invoices or lines than the reference's, first \"%s\" and \"%s\"\n",
                    nostre.substr(0, nostre.find('\n')).c_str(), loro.substr(0, loro.find('\n')).c_str());
    // The same conditions as the messages above, of which only the first that applies is printed.
    // The row count also rejects two empty listings, which would otherwise be equal.
    ok = ok && importate == 2 * kDocumenti && righe >= importate && fatto && nostre == loro;
    QDir(QString::fromStdString(cartella)).removeRecursively();
    return ok ? 0 : 1;
}
