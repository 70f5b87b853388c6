// The export of a condominium of 200 units and 5,000 entries into an engine archive file and its import back under
// new keys, against the same two directions through raw sqlite3: the rows read forward-only and inserted with
// prepared statements into a scratch database carrying the archive's indexes, then read back from it and inserted
// under new keys into the archive's own tables. The program started as it starts, with its ports and data modules; the
// rows each table gained from either import must be the same. SQLite; one run of each; prints each direction's times
// and the ratio (target at most 2).
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/AvvioBench.h"
#include "bench/support/TempoBench.h"
#include "tests/engine/recalc/ArchivioGenerato.h"

#include "engine/VornBase/clsString.h"
#include "engine/routines/Trasferimento.h"
#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "engine/rules/ModuliDati.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using vornbase::clsString;

// Replaces each occurrence of `nome`, which must not be empty, working on its own copy of the
// text; a text without the name comes back unchanged.
std::string Sostituisci(std::string testo, const std::string& nome, const std::string& valore)
{
    // The search resumes after the inserted value, so a value that itself contained the name would
    // not be replaced again and the loop ends.
    for (std::size_t at = testo.find(nome); at != std::string::npos; at = testo.find(nome, at + valore.size()))
        testo.replace(at, nome.size(), valore);
    return testo;
}

// A table of the copy script: its key, its export and import filters, the columns matched against rows already
// there, the references translated through the keys copied from another table and the columns left to the database.
struct Tabella {
    // The script's own spelling: Importa looks up its key maps by this exact text, so a
    // reference's table must be spelled the same way.
    std::string Nome;
    std::string Chiave;
    // True only for a key of type `autoinc`: Importa then leaves the key out of its insert and
    // reads the new one back from SQLite.
    bool Automatica = false;
    // SQL placed as it stands after `where`; empty means every row of the table.
    std::string Filtro;
    std::string FiltroImportazione;
    std::vector<std::string> Fusione;
    // The column in lower case, then the table whose key map translates it.
    std::vector<std::pair<std::string, std::string>> Riferimenti;
    std::vector<std::string> Nulle;
};

std::string Minuscolo(std::string testo)
{
    for (char& c : testo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return testo;
}

// The copy script's tables in its order, the filters written for condominium 1.
std::vector<Tabella> Tabelle()
{
    std::vector<Tabella> tabelle;
    std::istringstream righe(ScriptEsportazione());
    std::string riga;
    // True between a `table` line and its closing brace; lines outside a table are skipped, so the
    // branches below can rely on `tabelle.back()` existing.
    bool aperta = false;
    const auto macro = [](const std::string& filtro) {
        return Sostituisci(Sostituisci(Sostituisci(filtro, "#idCondominio", "1"), "#idEsercizi", "2"), "#idGestioni",
                           "3");
    };
    while (std::getline(righe, riga)) {
        // With Windows line ends getline leaves the carriage return, which would otherwise stay in
        // a filter read to the end of the line.
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        std::istringstream parole(riga);
        std::string comando;
        parole >> comando;
        if (comando == "table") {
            tabelle.emplace_back();
            parole >> tabelle.back().Nome;
            aperta = true;
        } else if (!aperta) {
            continue;
        } else if (comando == "}") {
            aperta = false;
        } else if (comando == "key") {
            std::string chiave;
            std::string tipo;
            parole >> chiave >> tipo;
            // A key written with a leading quote loses it: `'idX` becomes `idX`. The line must
            // carry a key name, since front() needs a non-empty string.
            tabelle.back().Chiave = chiave.front() == '\'' ? chiave.substr(1) : chiave;
            tabelle.back().Automatica = tipo == "autoinc";
        } else if (comando == "where" || comando == "where_imp") {
            std::string filtro;
            // Reads on from the command word to the end of the line, so a filter keeps its inner
            // spaces; the `#id` names are then replaced by the fixed values 1, 2 and 3.
            std::getline(parole, filtro);
            (comando == "where" ? tabelle.back().Filtro : tabelle.back().FiltroImportazione) = macro(filtro);
        } else if (comando == "merge") {
            for (std::string colonna; parole >> colonna;)
                tabelle.back().Fusione.push_back(colonna);
        } else if (comando == "set") {
            // Reads `set column [detail] null` or `set column [detail] from table.key`. A `set` of
            // another form is recorded nowhere, so Importa copies that column as it is.
            std::string colonna;
            std::string parola;
            parole >> colonna >> parola;
            if (parola == "detail")
                parole >> parola;
            if (parola == "null") {
                tabelle.back().Nulle.push_back(Minuscolo(colonna));
            } else if (parola == "from") {
                std::string sorgente;
                parole >> sorgente;
                // Only the part before the dot is kept: `set idX from Tab.idY` gives the pair
                // (`idx`, `Tab`). Without a dot, find returns npos and the whole word is taken.
                tabelle.back().Riferimenti.emplace_back(Minuscolo(colonna), sorgente.substr(0, sorgente.find('.')));
            }
        }
    }
    return tabelle;
}

bool Esegui(sqlite3* db, const std::string& sql)
{
    // SQLite allocates the message on failure, and it has to be released with sqlite3_free after
    // printing.
    char* errore = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &errore) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "sqlite: %s [%s]\n", errore, sql.c_str());
    sqlite3_free(errore);
    return false;
}

// A prepared statement, finalized at the end of its scope.
struct Comando {
    sqlite3_stmt* s = nullptr;
    Comando(sqlite3* db, const std::string& sql)
    {
        // When preparing fails `s` stays null: stepping it returns neither a row nor SQLITE_DONE,
        // so the callers' loops end and their inserts count as failed, and finalizing null does
        // nothing.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "sqlite: %s [%s]\n", sqlite3_errmsg(db), sql.c_str());
    }
    // A copy would finalize the same statement twice.
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;
    ~Comando() { sqlite3_finalize(s); }
};

// The table's columns as the archive declares them.
std::vector<std::string> Colonne(sqlite3* db, const std::string& tabella)
{
    std::vector<std::string> colonne;
    // The names come in the table's column order. Importa uses a name's position here as the
    // column index in `select *` from the scratch table, so the two orders must agree; they do
    // because Esporta creates that table from `select *`.
    Comando info(db, "select name from main.pragma_table_info('" + tabella + "')");
    while (sqlite3_step(info.s) == SQLITE_ROW)
        colonne.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.s, 0)));
    return colonne;
}

// The export: the condominium's rows of every table read forward-only and inserted through one prepared statement
// per table into the scratch database, whose tables carry the archive's indexes, in one transaction; the rows copied.
long long Esporta(sqlite3* db, const std::vector<Tabella>& tabelle)
{
    long long righe = 0;
    // One transaction spans the tables, indexes and rows. Without it each insert would commit by
    // itself, and the disk writes would swamp the time being measured.
    bool ok = Esegui(db, "begin");
    for (const Tabella& t : tabelle) {
        // `where 0` selects no row, so the table gets the columns but neither rows nor keys and
        // constraints.
        ok = ok && Esegui(db, "create table copia." + t.Nome + " as select * from main." + t.Nome + " where 0");
        // Indexes that SQLite makes by itself for primary key and unique constraints have a null
        // `sql` and cannot be created by statement, so they are left out.
        Comando indici(db, "select sql from main.sqlite_master where type='index' and sql is not null and "
                           "tbl_name='" + t.Nome + "'");
        while (ok && sqlite3_step(indici.s) == SQLITE_ROW) {
            std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(indici.s, 0));
            // Puts the schema before the index name: in `CREATE INDEX iX ON T(c)` the word is
            // found at 7, so `copia.` goes in at 13, giving `CREATE INDEX copia.iX ON T(c)`.
            // Lowering the case keeps the length, so the position holds in the original text.
            sql.insert(Minuscolo(sql).find("index ") + 6, "copia.");
            ok = Esegui(db, sql);
        }
    }
    // Rows are copied only after all tables and indexes exist, so the cost of keeping the indexes
    // up to date falls inside the inserts, as it does in the import.
    for (const Tabella& t : tabelle) {
        if (!ok)
            break;
        Comando select(db, "select * from main." + t.Nome + (t.Filtro.empty() ? "" : " where " + t.Filtro));
        const int colonne = sqlite3_column_count(select.s);
        std::string insert = "insert into copia." + t.Nome + " values (";
        // One placeholder for each column selected: three columns give `values (?,?,?)`.
        for (int c = 0; c < colonne; ++c)
            insert += c > 0 ? ",?" : "?";
        Comando scrivi(db, insert + ")");
        while (ok && sqlite3_step(select.s) == SQLITE_ROW) {
            // Parameters count from 1 and result columns from 0, hence the `c + 1`.
            for (int c = 0; c < colonne; ++c)
                sqlite3_bind_value(scrivi.s, c + 1, sqlite3_column_value(select.s, c));
            ok = sqlite3_step(scrivi.s) == SQLITE_DONE;
            // The statement must be reset before it can take the next row's values.
            sqlite3_reset(scrivi.s);
            ++righe;
        }
    }
    ok = ok && Esegui(db, "commit");
    // -1 marks a failure, apart from 0 for an export without rows; main runs the import only from
    // 0 up.
    return ok ? righe : -1;
}

// The import back: each table of the scratch database read forward-only in the script's order and inserted through
// one prepared statement into the archive's own tables, indexes in place, under new keys; a row whose merge columns
// match a row already there takes that row's key; references translated through the keys copied before them, those
// to a table copied later set by one prepared update each at the end; in one transaction. The rows added.
long long Importa(sqlite3* db, const std::vector<Tabella>& tabelle)
{
    using Chiavi = std::unordered_map<long long, long long>;
    // For each table, old key to new key. It is filled while the table is copied and read when
    // later tables, or the deferred updates, refer to it.
    std::unordered_map<std::string, Chiavi> chiavi;
    // A reference that could not be translated when its row was written: `Riga` is the row's key
    // in the archive, `Valore` the old key it still holds.
    struct Rinvio {
        std::string Tabella;
        std::string Chiave;
        std::string Colonna;
        std::string Sorgente;
        long long Riga;
        long long Valore;
    };
    std::vector<Rinvio> rinvii;
    // Tables whose rows are all in, so that their key map is complete.
    std::unordered_map<std::string, bool> copiate;
    long long righe = 0;
    bool ok = Esegui(db, "begin");
    for (const Tabella& t : tabelle) {
        if (!ok)
            break;
        const std::vector<std::string> tutte = Colonne(db, t.Nome);
        const std::string chiave = Minuscolo(t.Chiave);
        std::vector<int> scritte;
        std::string nomi;
        std::string valori;
        // Stays -1 when no column carries the key's name; the table then gets no merge search and
        // records no keys.
        int posizioneChiave = -1;
        for (std::size_t c = 0; c < tutte.size(); ++c) {
            const std::string nome = Minuscolo(tutte[c]);
            if (nome == chiave)
                posizioneChiave = static_cast<int>(c);
            // A column left out here is missing from the insert, so SQLite assigns the automatic
            // key and gives the others their default, null unless declared otherwise.
            if ((nome == chiave && t.Automatica) || std::find(t.Nulle.begin(), t.Nulle.end(), nome) != t.Nulle.end())
                continue;
            // Parameter i + 1 takes column `scritte[i]`. With columns id (automatic), a, b (set to
            // null) and c, `scritte` is {1, 3} and the insert is `(a,c) values (?,?)`.
            scritte.push_back(static_cast<int>(c));
            nomi += (nomi.empty() ? "" : ",") + tutte[c];
            valori += valori.empty() ? "?" : ",?";
        }
        // Where each written column's value comes from: kept, or translated through a table's keys.
        std::vector<const std::string*> sorgenti(tutte.size(), nullptr);
        // The pointers aim into `t.Riferimenti`, which stays unchanged for the whole import; a
        // column with a null pointer is copied as it is.
        for (const auto& [colonna, sorgente] : t.Riferimenti)
            for (std::size_t c = 0; c < tutte.size(); ++c)
                if (Minuscolo(tutte[c]) == colonna)
                    sorgenti[c] = &sorgente;
        std::string confronto;
        std::vector<int> fuse;
        for (const std::string& colonna : t.Fusione)
            for (std::size_t c = 0; c < tutte.size(); ++c)
                if (Minuscolo(tutte[c]) == Minuscolo(colonna)) {
                    // `is` rather than `=`, so that a null merge column matches a null; with `=`
                    // the comparison would never be true. `fuse` records the columns in the same
                    // order as the question marks.
                    confronto += (confronto.empty() ? "" : " and ") + tutte[c] + " is ?";
                    fuse.push_back(static_cast<int>(c));
                }
        Comando leggi(db, "select * from copia." + t.Nome +
                              (t.FiltroImportazione.empty() ? "" : " where " + t.FiltroImportazione));
        Comando scrivi(db, "insert into main." + t.Nome + "(" + nomi + ") values (" + valori + ")");
        std::unique_ptr<Comando> cerca;
        if (!confronto.empty() && posizioneChiave >= 0)
            cerca = std::make_unique<Comando>(db, "select " + t.Chiave + " from main." + t.Nome + " where " +
                                                      confronto + " limit 1");
        // This reference survives the later lookups that may add other tables to `chiavi`: an
        // unordered_map keeps its elements in place when it rehashes.
        Chiavi& proprie = chiavi[t.Nome];
        while (ok && sqlite3_step(leggi.s) == SQLITE_ROW) {
            const long long vecchia = posizioneChiave >= 0 ? sqlite3_column_int64(leggi.s, posizioneChiave) : 0;
            if (cerca) {
                for (std::size_t i = 0; i < fuse.size(); ++i)
                    sqlite3_bind_value(cerca->s, static_cast<int>(i) + 1, sqlite3_column_value(leggi.s, fuse[i]));
                const bool trovata = sqlite3_step(cerca->s) == SQLITE_ROW;
                // The key is read before the reset, which ends access to the row's values.
                const long long esistente = trovata ? sqlite3_column_int64(cerca->s, 0) : 0;
                sqlite3_reset(cerca->s);
                if (trovata) {
                    // The row is neither inserted nor counted, but its old key now leads to the
                    // existing row, so references to it from other tables still resolve.
                    proprie[vecchia] = esistente;
                    continue;
                }
            }
            // The references to defer are held here until the insert has run, because an automatic
            // key is not known before it.
            std::vector<std::pair<std::size_t, long long>> dopo;
            for (std::size_t i = 0; i < scritte.size(); ++i) {
                const int c = scritte[i];
                const int posto = static_cast<int>(i) + 1;
                if (sorgenti[c] == nullptr || sqlite3_column_type(leggi.s, c) == SQLITE_NULL) {
                    // Each path of this loop binds its parameter. That matters because a reset
                    // keeps the old bindings, and a skipped one would carry the previous row's
                    // value.
                    sqlite3_bind_value(scrivi.s, posto, sqlite3_column_value(leggi.s, c));
                    continue;
                }
                const long long valore = sqlite3_column_int64(leggi.s, c);
                // A table not met yet reads as false. So does the table being copied, which is
                // marked only after its last row, so references between its own rows are deferred
                // too. The old value is written for now.
                if (!copiate[*sorgenti[c]]) {
                    dopo.emplace_back(static_cast<std::size_t>(c), valore);
                    sqlite3_bind_int64(scrivi.s, posto, valore);
                    continue;
                }
                const Chiavi& tradotte = chiavi[*sorgenti[c]];
                const auto trovata = tradotte.find(valore);
                // A key missing from the map is kept: with {7 to 107}, 7 becomes 107 and 9 stays
                // 9.
                sqlite3_bind_int64(scrivi.s, posto, trovata != tradotte.end() ? trovata->second : valore);
            }
            ok = sqlite3_step(scrivi.s) == SQLITE_DONE;
            sqlite3_reset(scrivi.s);
            // Has to be read right after the insert, before another one on this connection changes
            // it.
            const long long nuova = sqlite3_last_insert_rowid(db);
            if (posizioneChiave >= 0)
                proprie[vecchia] = t.Automatica ? nuova : vecchia;
            for (const auto& [c, valore] : dopo)
                rinvii.push_back({t.Nome, t.Chiave, tutte[c], *sorgenti[c], t.Automatica ? nuova : vecchia, valore});
            ++righe;
        }
        copiate[t.Nome] = true;
    }
    // By now every table's keys are complete, so references forwards and within a table can be
    // resolved.
    for (const Rinvio& r : rinvii) {
        if (!ok)
            break;
        const Chiavi& tradotte = chiavi[r.Sorgente];
        const auto trovata = tradotte.find(r.Valore);
        // The row keeps the old value it was inserted with, the same rule as for references
        // translated at once.
        if (trovata == tradotte.end())
            continue;
        // Prepared anew for each reference, since the table and column names are part of the
        // statement and cannot be bound.
        Comando aggiorna(db, "update main." + r.Tabella + " set " + r.Colonna + "=? where " + r.Chiave + "=?");
        sqlite3_bind_int64(aggiorna.s, 1, trovata->second);
        sqlite3_bind_int64(aggiorna.s, 2, r.Riga);
        ok = sqlite3_step(aggiorna.s) == SQLITE_DONE;
    }
    ok = ok && Esegui(db, "commit");
    return ok ? righe : -1;
}

// The rows of each table of the script in the database file, by table.
std::map<std::string, long long> Conteggi(const std::string& file, const std::vector<Tabella>& tabelle)
{
    std::map<std::string, long long> righe;
    sqlite3* db = nullptr;
    // A separate read-only connection, so it counts what has been committed. If the file does not
    // open the map stays empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        for (const Tabella& t : tabelle) {
            // Finalized at the end of each turn, because sqlite3_close refuses a connection that
            // still has statements.
            const Comando conta(db, "select count(*) from " + t.Nome);
            righe[t.Nome] = sqlite3_step(conta.s) == SQLITE_ROW ? sqlite3_column_int64(conta.s, 0) : -1;
        }
    sqlite3_close(db);
    return righe;
}

// The rows each table gained from `prima` to `dopo`.
std::map<std::string, long long> Aggiunte(const std::map<std::string, long long>& prima,
                                          const std::map<std::string, long long>& dopo)
{
    std::map<std::string, long long> aggiunte;
    // Both maps must come from the same list of tables: at() throws for a table missing from
    // `prima`.
    for (const auto& [tabella, righe] : dopo)
        aggiunte[tabella] = righe - prima.at(tabella);
    return aggiunte;
}

// The first table where the program and the floor added different rows, or empty.
std::string Differenza(const std::map<std::string, long long>& programma, const std::map<std::string, long long>& piana)
{
    // The map is sorted, so the table reported is the first by name, not by the script's order.
    for (const auto& [tabella, righe] : programma)
        if (righe != piana.at(tabella))
            return tabella + ": " + std::to_string(righe) + " righe importate dal programma, " +
                   std::to_string(piana.at(tabella)) + " dalla copia diretta";
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-trasferimento", [](bench::ArchivioBench& archiviato) {
        const std::string database = archiviato.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
        const std::string cartella = archiviato.Cartella.path().toStdString();
        const std::string archivio = cartella + "/Condominio.qfa";
        db::TADOConnection& connessione = archiviato.Connessione;
        clsEngineADO* motore = archiviato.Engine.get();
        bool ok = archiviato.Creato;
        if (ok)
            CreaVisteContesto();
        try {
            clsTransaction scope(*motore);
            recalc::test::DimensioniArchivio d;
            d.Unita = 200;
            // The check at the end expects the program to add exactly this number of `Movimenti`,
            // so the two must change together.
            d.Movimenti = 5000;
            recalc::test::GeneraArchivio(d);
            ok = ok && scope.Commit();
        } catch (const std::exception& errore) {
            std::fprintf(stderr, "%s\n", errore.what());
            ok = false;
        }
        if (!ok)
            return 1;
        bench::AvviaSenzaDomande(connessione.ConnectionString);
        clsModuliDati moduli;
        const std::vector<Tabella> tabelle = Tabelle();
        const std::map<std::string, long long> iniziali = Conteggi(database, tabelle);

        const clsString file = clsString::FromStdString(archivio);
        bool esportato = false;
        bool importato = false;
        const bench::Tempo esportazione =
            bench::Misura([&] { esportato = EsportaCondominio(file, 1, false, false, clsString()); });
        const bench::Tempo importazione = bench::Misura([&] { importato = esportato && ImportaCondominio(file); });
        // Both the end of the program's import and the starting point of the direct copy, which
        // goes into the same database; each import is judged by its own gain.
        const std::map<std::string, long long> dopoProgramma = Conteggi(database, tabelle);
        const std::map<std::string, long long> programma = Aggiunte(iniziali, dopoProgramma);

        sqlite3* db = nullptr;
        sqlite3_open(database.c_str(), &db);
        long long esportate = -1;
        long long importate = -1;
        // Gives the scratch file the schema name `copia` used in the statements of Esporta and
        // Importa.
        const bool copia = Esegui(db, "attach database '" + cartella + "/copia.db' as copia");
        const bench::Tempo lettura = bench::Misura([&] { esportate = copia ? Esporta(db, tabelle) : -1; });
        const bench::Tempo scrittura = bench::Misura([&] { importate = esportate >= 0 ? Importa(db, tabelle) : -1; });
        // Closed before the rows are counted again through a new connection.
        sqlite3_close(db);
        const std::map<std::string, long long> piana = Aggiunte(dopoProgramma, Conteggi(database, tabelle));
        // The ratio compares processor time over both directions; the wall times are only printed.
        const double cpuProgramma = esportazione.Cpu + importazione.Cpu;
        const double cpuDiretta = lettura.Cpu + scrittura.Cpu;
        std::printf("condominio di 200 unita e 5000 movimenti (%lld righe esportate, %lld importate dalla copia "
                    "diretta)\n"
                    "  esportazione %.2f s (cpu %.2f), lettura e insert preparate nella copia con i suoi indici %.2f s "
                    "(cpu %.2f)\n"
                    "  importazione %.2f s (cpu %.2f), lettura della copia e insert preparate sotto chiavi nuove negli "
                    "indici dell'archivio %.2f s (cpu %.2f)\n"
                    "  le due direzioni: rapporto %.2f sul processore (obiettivo al massimo 2)\n",
                    esportate, importate, esportazione.Muro, esportazione.Cpu, lettura.Muro, lettura.Cpu,
                    importazione.Muro, importazione.Cpu, scrittura.Muro, scrittura.Cpu,
                    cpuDiretta > 0 ? cpuProgramma / cpuDiretta : 0.0);
        const long long movimenti = programma.at("Movimenti");
        const std::string differenza = Differenza(programma, piana);
        // The ratio plays no part here: a slow run still succeeds. What fails is a step that did
        // not complete, a wrong count or a table where the two gains differ; `<= 0` covers both -1
        // and an empty copy.
        if (!esportato || !importato || movimenti != 5000 || esportate <= 0 || importate <= 0 || !differenza.empty()) {
            std::fprintf(stderr, "FAILED: copia fallita: esportazione %d, importazione %d, %lld movimenti copiati dal "
                         "programma, %lld righe esportate e %lld importate dalla copia diretta; %s\n",
                         esportato, importato, movimenti, esportate, importate, differenza.c_str());
            return 1;
        }
        // A question the program raised and nobody answered fails the run even when the copies
        // agree.
        const std::vector<vcl::TModalCall> domande = vcl::TakeUnanswered();
        for (const vcl::TModalCall& domanda : domande)
            std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
        return domande.empty() ? 0 : 1;
    });
}
