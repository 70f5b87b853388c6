#include "engine/data/BloccoScritture.h"

#include "engine/VornBase/Traccia.h"
#include "engine/platform/db/ADO.h"

#include <exception>
#include <utility>

namespace {

// The first key of the advisory locks of a condominium's writes; the second is the condominium's id.
constexpr int kChiaveScritture = 7102;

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
    connection.BeginStatement = idCondominio != 0 && SuPostgres(connection)
                                    ? "select pg_advisory_xact_lock_shared(" + Chiave(idCondominio) + ")"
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
