/*
 * Keeps statements to reading, by a different means for each database. One class is a guard whose
 * lifetime bounds the restriction: built, it puts the connection under read-only rules, and
 * destroyed, it lifts them. The other checks the text of a statement first, by folding it, cutting
 * it into words and matching these against lists. It then runs the caller's work under a guard on
 * the shared connection for PostgreSQL, or on a second connection opened for reading for SQLite.
 */
#include "engine/data/SolaLettura.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <vector>

clsSolaLettura::clsSolaLettura(db::TADOConnection* connessione) : connessione_(connessione)
{
    if (connessione_ == nullptr)
        throw std::runtime_error("Nessun archivio aperto.");
    postgres_ = connessione_->ProviderName() == "PostgreSQL";
    if (!postgres_) {
        connessione_->Execute("PRAGMA query_only = ON");
        return;
    }
    // The guard ends with a rollback, which would also throw away the earlier work of a
    // transaction it shared.
    if (connessione_->InTransaction())
        throw std::runtime_error("La query non pu\xF2 essere eseguita dentro un'altra transazione.");
    connessione_->BeginTrans(false);
    try {
        connessione_->Execute("SET TRANSACTION READ ONLY");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the transaction
        // just begun has to be closed here.
        connessione_->RollbackTrans();
        throw;
    }
}

clsSolaLettura::~clsSolaLettura()
{
    // An exception that left a destructor would end the program, so failures are only traced.
    try {
        if (!postgres_)
            connessione_->Execute("PRAGMA query_only = OFF");
        else if (connessione_->InTransaction())
            connessione_->RollbackTrans();
    } catch (...) {
        // The connection is gone: nothing is left to undo.
        vornbase::TracciaEccezione("clsSolaLettura::~clsSolaLettura");
    }
}

namespace {

// The text in small letters, its comments blanked and its double quotes taken off (a quoted name is a name).
std::string Piegato(const std::string& sql)
{
    std::string testo;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql.compare(i, 2, "--") == 0) {
            i = std::min(sql.find('\n', i), sql.size());
            testo += ' ';
        } else if (sql.compare(i, 2, "/*") == 0) {
            // For an unclosed comment find gives npos, the minimum falls to the last character and
            // the scan ends.
            i = std::min(sql.find("*/", i + 2), sql.size() - 1) + 1;
            testo += ' ';
        } else if (sql[i] != '"') {
            testo += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
        }
    }
    return testo;
}

std::vector<std::string> Parole(const std::string& testo)
{
    std::vector<std::string> parole;
    std::string parola;
    // The added blank closes a last word that runs to the end: "select pg_sleep(5)" gives select,
    // pg_sleep and 5.
    for (const char c : testo + ' ') {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$') {
            parola += c;
        } else if (!parola.empty()) {
            parole.push_back(parola);
            parola.clear();
        }
    }
    return parole;
}

// Transaction control and the statements that run other text or wait on others.
constexpr const char* kIstruzioniPostgres[] = {
    "begin",   "start",  "commit",  "end",        "rollback", "abort",  "savepoint", "release", "prepare",
    "execute", "set",    "reset",   "discard",    "do",       "call",   "copy",      "listen",  "unlisten",
    "notify",  "lock",   "load",    "deallocate", "declare",  "fetch",  "move",      "close",   "checkpoint",
    "vacuum",  "analyze"};
// Functions that act on other sessions or on the server, keep locks past the transaction, or run text.
constexpr const char* kFunzioniPostgres[] = {
    "pg_terminate_backend", "pg_cancel_backend", "pg_signal_backend", "set_config", "pg_reload_conf",
    "pg_rotate_logfile", "pg_promote", "pg_switch_wal", "pg_create_restore_point", "pg_notify",
    "pg_logical_emit_message", "pg_log_backend_memory_contexts", "lo_import", "lo_export", "lo_unlink"};
// Matched as beginnings of a word, so "dblink" also covers dblink_exec.
constexpr const char* kFamigliePostgres[] = {"pg_advisory_", "pg_try_advisory_", "pg_sleep", "dblink",
                                             "pg_replication_", "pg_stat_reset", "pg_file_", "query_to_xml",
                                             "cursor_to_xml", "pg_drop_replication", "pg_create_logical",
                                             "pg_create_physical"};
// Another file opened, or written, from the read-only connection.
constexpr const char* kIstruzioniSqlite[] = {"attach", "detach", "vacuum"};

}  // namespace

std::string clsConsoleSolaLettura::Rifiuto(const std::string& sql, bool postgres)
{
    // A text of blanks and comments alone yields no words and is not refused.
    const std::vector<std::string> parole = Parole(Piegato(sql));
    if (parole.empty())
        return {};
    const std::string& prima = parole.front();
    const auto vietata = [&prima](const auto& elenco) {
        return std::find(std::begin(elenco), std::end(elenco), prima) != std::end(elenco);
    };
    // Statement words count only in first place, so a column called "start" does not get a query
    // refused.
    if (postgres ? vietata(kIstruzioniPostgres) : vietata(kIstruzioniSqlite))
        return "in sola lettura la console non esegue \"" + prima + "\"";
    if (!postgres)
        return {};
    // A function can stand anywhere in a statement, so each word is compared, the first included.
    for (const std::string& parola : parole) {
        const bool funzione =
            std::find(std::begin(kFunzioniPostgres), std::end(kFunzioniPostgres), parola) !=
                std::end(kFunzioniPostgres) ||
            std::any_of(std::begin(kFamigliePostgres), std::end(kFamigliePostgres),
                        [&parola](const char* famiglia) { return parola.rfind(famiglia, 0) == 0; });
        if (funzione)
            return "in sola lettura la console non esegue la funzione " + parola +
                   ", che agisce fuori dalla propria lettura";
    }
    return {};
}

clsConsoleSolaLettura::clsConsoleSolaLettura(db::TADOConnection* archivio) : archivio_(archivio)
{
    if (archivio_ == nullptr)
        throw std::runtime_error("Nessun archivio aperto.");
    postgres_ = archivio_->ProviderName() == "PostgreSQL";
    if (postgres_)
        return;
    // Opened on PostgreSQL never: there lettura_ stays null, and Connessione() must choose by
    // postgres_ before dereferencing.
    lettura_ = std::make_unique<db::TADOConnection>(archivio_->ConnectionString + ";Mode=Read");
    lettura_->Open();
}

// Defined here because the header only declares TADOConnection, and unique_ptr needs the complete
// type to delete it.
clsConsoleSolaLettura::~clsConsoleSolaLettura() = default;

db::TADOConnection& clsConsoleSolaLettura::Connessione() const
{
    return postgres_ ? *archivio_ : *lettura_;
}

void clsConsoleSolaLettura::Esegui(const std::string& sql, const std::function<void()>& lavoro) const
{
    if (const std::string motivo = Rifiuto(sql, postgres_); !motivo.empty())
        throw db::EDatabaseError(motivo);
    if (!postgres_) {
        lavoro();
        return;
    }
    // Each statement in a read-only transaction of its own, rolled back whatever it did.
    const clsSolaLettura lettura(archivio_);
    // The guard rolls back when lavoro returns or throws. Its constructor refuses an open
    // transaction, so on PostgreSQL Esegui cannot be called inside one.
    lavoro();
}
