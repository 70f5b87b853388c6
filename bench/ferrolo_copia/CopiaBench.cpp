// A whole export of 100,000 persons by the copier against raw sqlite3 reads written with the archive's row calls,
// and the import of that archive back against prepared inserts in one transaction. One run of each; the ratios.
#include "bench/support/TempoBench.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/UtilDate.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsToFerrolo.h"
#include "engine/platform/db/ADO.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

constexpr int kPersone = 100000;
// The order gives each field the column number used in the row calls, idPersona 0 to Nato 5. It
// has to match the create table in Riempi, because select * is copied by position.
const char* const kCampi = "idPersona,idCondominio,Nome,Indirizzo,Ordine,Nato";

// A failure prints sqlite's message and ends the whole process with status 1, so callers have no
// result to check.
void Esegui(sqlite3* db, const char* sql)
{
    char* errore = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &errore) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", errore);
        std::exit(1);
    }
}

// Every value is computed from i, so each run measures the same data. All rows go in one
// transaction: without it sqlite would commit, and sync the file, once a row.
void Riempi(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Esegui(db, "create table Persone (idPersona integer primary key, idCondominio integer, Nome text collate "
               "nocase, Indirizzo varchar(80), Ordine integer, Nato date)");
    Esegui(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into Persone values (?,?,?,?,?,?)", -1, &insert, nullptr);
    for (int i = 1; i <= kPersone; ++i) {
        const std::string nome = "Persona " + std::to_string(i) + " \xC3\xA8";
        const std::string via = "Via Roma " + std::to_string(i % 300);
        // The month stays within 1 to 9 and the day within 10 to 19, so the fixed "-0" and "-1"
        // complete a valid ISO date: i = 125 gives 1945-09-15.
        const std::string data = "19" + std::to_string(40 + i % 60) + "-0" + std::to_string(1 + i % 9) + "-1" +
                                 std::to_string(i % 10);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_int(insert, 2, 1 + i % 50);
        sqlite3_bind_text(insert, 3, nome.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, via.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, i % 1000);
        sqlite3_bind_text(insert, 6, data.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Esegui(db, "commit");
    sqlite3_close(db);
}

// The same rows read through raw sqlite3 and written with the archive's row calls, then saved.
void EsportaDiretto(const std::string& database, const std::string& archivio)
{
    ferrolo::clsArchivio archive;
    archive.CreateTable(ferrolo::clsTableInfo(nullptr, clsString("Persone"), clsString(kCampi), clsString("LLTTLD"),
                                              clsString(), clsString(), clsString(), false, nullptr, 3, 0, 0, false,
                                              clsString(), false, clsString(), clsString(), clsString(), clsString()));
    const int query = archive.SqlQuery(clsString("select * from Persone"), false, clsString());
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select * from Persone order by idPersona", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        archive.SqlNewDataRow(query, false);
        archive.SqlSetIntFieldByColumn(query, 0, sqlite3_column_int(select, 0), -1);
        archive.SqlSetIntFieldByColumn(query, 1, sqlite3_column_int(select, 1), -1);
        for (int c : {2, 3}) {
            const std::string testo(reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
            archive.SqlSetTextFieldByColumn(query, c, clsString::FromStdString(testo).FromUtf8(), -1);
        }
        archive.SqlSetIntFieldByColumn(query, 4, sqlite3_column_int(select, 4), -1);
        const std::string data(reinterpret_cast<const char*>(sqlite3_column_text(select, 5)));
        archive.SqlSetDateFieldByColumn(query, 5, condavero::ValoreData(condavero::TestoInDataAuto(data), true), -1);
    }
    // The statement goes first: sqlite3_close refuses a connection that still has unfinalized
    // statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
    archive.SqlClose(query);
    // A result of 0 means the save failed. The run ends there, as the time measured would be that
    // of an incomplete export.
    if (archive.Save(clsString::FromStdString(archivio), 0, ferrolo::keys::DefaultArchiveKey(), false, false, false,
                     clsString()) == 0) {
        std::fprintf(stderr, "FAILED: the archive cannot be saved\n");
        std::exit(1);
    }
}

// The archive's rows read with the row calls and inserted through one prepared statement in one transaction.
void ImportaDiretto(const std::string& database, const std::string& archivio)
{
    ferrolo::clsArchivio archive;
    ferrolo::clsArchivio::clsLoadArchive opzioni;
    opzioni.key = ferrolo::keys::DefaultArchiveKey();
    archive.LoadArchive(clsString::FromStdString(archivio), opzioni);
    const int query = archive.SqlQuery(clsString("select * from Persone order by idPersona"), false, clsString());
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    Esegui(db, "begin");
    sqlite3_stmt* insert = nullptr;
    // idPersona is left out, so sqlite assigns the keys. This also lines up the numbers: archive
    // columns count from 0 and parameters from 1, so without the key column c goes to parameter c
    // (Nome is 2 in both, Ordine 4).
    sqlite3_prepare_v2(db, "insert into Persone (idCondominio,Nome,Indirizzo,Ordine,Nato) values (?,?,?,?,?)", -1,
                       &insert, nullptr);
    for (archive.SqlFirst(query); !archive.SqlEof(query); archive.SqlNext(query)) {
        sqlite3_bind_int(insert, 1, archive.SqlGetIntFieldByColumn(query, 1, -1));
        for (int c : {2, 3}) {
            const std::string testo = archive.SqlGetTextFieldByColumn(query, c, -1).ToUtf8().ToStdString();
            // SQLITE_TRANSIENT makes sqlite copy the text: testo is gone at the end of this inner
            // loop, before the step that reads it.
            sqlite3_bind_text(insert, c, testo.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(insert, 4, archive.SqlGetIntFieldByColumn(query, 4, -1));
        // Dates are stored as the program stores them on SQLite: ISO text.
        const std::string data = condavero::DataSql(
            condavero::TestoInDataAuto(archive.SqlGetTextFieldByColumn(query, 5, -1).ToStdString()), false, "T",
            false);
        sqlite3_bind_text(insert, 5, data.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Esegui(db, "commit");
    sqlite3_close(db);
    archive.SqlClose(query);
}

// What the persons of the database hold, their keys aside (the import gives new ones): their count and a hash of
// every other column, in their order.
std::string Impronta(const std::string& database)
{
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* righe = nullptr;
    // With the keys left aside, Ordine and Nome fix the order: 100 persons share each Ordine (i %
    // 1000) and Nome, which holds i, separates them. date() brings a date stored with or without a
    // time to the same text, and gives null for one it cannot read.
    sqlite3_prepare_v2(db,
                       "select idCondominio, Nome, Indirizzo, Ordine, date(Nato) from Persone order by Ordine, Nome",
                       -1, &righe, nullptr);
    std::size_t contate = 0;
    std::size_t hash = 0;
    while (sqlite3_step(righe) == SQLITE_ROW) {
        ++contate;
        for (int c = 0; c < 5; ++c) {
            const unsigned char* testo = sqlite3_column_text(righe, c);
            // Multiplying before each addition makes the result depend on the order of the cells.
            // A null counts as "\x01", which keeps it apart from an empty text. std::hash is only
            // sure to repeat within one execution, so these results can be compared within a run
            // but not with a stored one.
            hash = hash * 1099511628211u +
                   std::hash<std::string_view>{}(testo != nullptr ? reinterpret_cast<const char*>(testo) : "\x01");
        }
    }
    sqlite3_finalize(righe);
    sqlite3_close(db);
    return std::to_string(contate) + " persons, " + std::to_string(hash);
}

// Readies the table for the second import, which would otherwise add its rows to those of the
// first. main calls it outside the timed part.
void Svuota(const std::string& database)
{
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    Esegui(db, "delete from Persone");
    sqlite3_close(db);
}

}  // namespace

// Times the two exports, then the two imports, each into an emptied table. The exit status rests
// on the copies being complete and equal; a poor ratio does not fail the run.
int main()
{
    const fs::path cartella = fs::temp_directory_path() / ("copia-bench-" + std::to_string(::getpid()));
    fs::create_directories(cartella);
    const std::string database = (cartella / "archivio.db").string();
    const std::string archivio = (cartella / "persone.fer").string();
    Riempi(database);

    db::TADOConnection connessione("Provider=SQLite;Data Source=" + database);
    connessione.Open();
    std::unique_ptr<clsEngineADO> motore = NewEngineADO(connessione.ConnectionString);
    motore->SetConnection(&connessione);
    // motore keeps the ownership; sqlEngine only points to it and is set back to null before
    // motore is destroyed at the end of main.
    sqlEngine = motore.get();
    // The same script serves both directions: the two CopyTables calls differ only in the flag
    // after opzioni and in the last one.
    const std::vector<std::string> script = {"file modello.fer to " + archivio, "table Persone",
                                             "key idPersona autoinc", "}"};
    std::vector<std::pair<std::string, std::string>> opzioni;
    bool esportato = false;
    const bench::Tempo copiatore = bench::Misura([&] {
        clsToFerrolo copia;
        esportato = copia.CopyTables(motore.get(), script, {}, opzioni, false, false, "", "", &connessione, true);
    });
    // Saved under another name, so that the copier's archive stays as it is for the imports below.
    const bench::Tempo diretto = bench::Misura([&] { EsportaDiretto(database, archivio + ".diretto"); });

    // Taken before the delete, as the reference for both imports. Impronta opens a connection of
    // its own, so it sees only what has been committed to the file.
    const std::string scritte = Impronta(database);
    connessione.Execute("delete from Persone");
    bool importato = false;
    const bench::Tempo importa = bench::Misura([&] {
        clsToFerrolo copia;
        importato = copia.CopyTables(motore.get(), script, {}, opzioni, true, false, "", "", &connessione, false);
    });
    const std::int64_t righe = connessione.Query("select count(*) from Persone").Cells[0].ToInt64();
    const std::string copiate = Impronta(database);
    connessione.Close();
    Svuota(database);
    // Reads the archive the copier's import read too, not the ".diretto" one, so both imports
    // start from the same data.
    const bench::Tempo inserisci = bench::Misura([&] { ImportaDiretto(database, archivio); });
    const std::string inserite = Impronta(database);

    // The final ratio compares processor times, not elapsed ones: 1.5 s of cpu for the copier
    // against 1.0 s gives 1.50x, and above 1 the copier costs more.
    std::printf("export of %d persons: copier %.2f s (cpu %.2f), raw reads with row calls %.2f s (cpu %.2f): "
                "%.2fx\n",
                kPersone, copiatore.Muro, copiatore.Cpu, diretto.Muro, diretto.Cpu, copiatore.Cpu / diretto.Cpu);
    std::printf("import back: copier %.2f s (cpu %.2f), prepared inserts %.2f s (cpu %.2f): %.2fx\n", importa.Muro,
                importa.Cpu, inserisci.Muro, inserisci.Cpu, importa.Cpu / inserisci.Cpu);
    sqlEngine = nullptr;
    // Removed before the checks, so that the failure returns below leave no files behind either.
    fs::remove_all(cartella);
    if (!esportato || !importato || righe != kPersone) {
        std::fprintf(stderr, "copy failed: export %d, import %d, %lld rows\n", esportato, importato,
                     static_cast<long long>(righe));
        return 1;
    }
    // Both imports gave back the persons written, field by field.
    if (copiate != scritte || inserite != scritte) {
        std::fprintf(stderr, "ERRORE: persons written %s, imported by the copier %s, by the prepared inserts %s\n",
                     scritte.c_str(), copiate.c_str(), inserite.c_str());
        return 1;
    }
    return 0;
}
