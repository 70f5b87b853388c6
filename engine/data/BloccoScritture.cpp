#include "engine/data/BloccoScritture.h"

#include "engine/VornBase/Traccia.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"

#include <exception>
#include <utility>

namespace {

// The first key of the advisory locks of a condominium's writes; the second is the condominium's id.
constexpr int kChiaveScritture = 7102;
// Milliseconds a transaction waits for a run that rewrites an account of its condominium.
constexpr int kAttesaRicalcolo = 120000;

bool SuPostgres(const db::TADOConnection& connection)
{
    return connection.Connected() && connection.ProviderName() == "PostgreSQL";
}

std::string Chiave(int idCondominio)
{
    return std::to_string(kChiaveScritture) + "," + std::to_string(idCondominio);
}

}  // namespace

void ScrittureCondominio(db::TADOConnection& connection, int idCondominio)
{
    // A run under way is waited for as long as it may take, not for the wait of a row; the rest of the transaction
    // waits for rows as before (the items are taken in order).
    connection.BeginStatement =
        idCondominio != 0 && SuPostgres(connection)
            ? "select set_config('lock_timeout','" + std::to_string(kAttesaRicalcolo) +
                  "',true),pg_advisory_xact_lock_shared(" + Chiave(idCondominio) + "),set_config('lock_timeout','" +
                  std::to_string(db::kLockWaitMilliseconds) + "',true)"
            : std::string();
}

clsScritturaEsclusiva::clsScritturaEsclusiva(db::TADOConnection* connection, int idCondominio)
{
    // Inside a transaction already open the lock would come after its snapshot: the run keeps to the plain rules.
    if (connection == nullptr || idCondominio == 0 || !SuPostgres(*connection) || connection->InTransaction())
        return;
    (void)connection->Query("select pg_advisory_lock(" + Chiave(idCondominio) + ")");
    connection_ = connection;
    idCondominio_ = idCondominio;
    inizio_ = std::exchange(connection->BeginStatement, std::string());
}

clsScritturaEsclusiva::~clsScritturaEsclusiva()
{
    if (connection_ == nullptr)
        return;
    connection_->BeginStatement = inizio_;
    try {
        (void)connection_->Query("select pg_advisory_unlock(" + Chiave(idCondominio_) + ")");
    } catch (const std::exception&) {
        // A connection lost takes its locks with it.
        vornbase::TracciaEccezione("clsScritturaEsclusiva");
    }
}
