#include "engine/data/clsTransaction.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/VornBase/Traccia.h"

#include <exception>

namespace {

// Savepoint names differ at every depth; the number only has to be unique among the open ones.
std::string NextSavepoint()
{
    static unsigned counter = 0;
    return "condavero_scope" + std::to_string(++counter);
}

}  // namespace

clsTransaction::clsTransaction(db::TADOConnection* connection) : connection_(connection)
{
    if (connection_ == nullptr)
        return;
    failures_ = connection_->Failures();
    if (connection_->InTransaction()) {
        savepoint_ = NextSavepoint();
        connection_->Execute("SAVEPOINT " + savepoint_);
    } else {
        connection_->BeginTrans();
    }
    open_ = true;
}

clsTransaction::clsTransaction(clsEngine& engine) : clsTransaction(engine.GetConnection())
{
}

clsTransaction::~clsTransaction()
{
    Undo();
}

bool clsTransaction::Commit()
{
    if (!open_)
        return false;
    if (connection_->Failures() != failures_) {
        error_ = connection_->LastFailure();
        Undo();
        return false;
    }
    try {
        if (Nested()) {
            connection_->Execute("RELEASE SAVEPOINT " + savepoint_);
        } else {
            // PostgreSQL answers COMMIT of a transaction spoilt by a failed statement with a silent rollback: a
            // query first tells the two apart.
            if (connection_->ProviderName() == "PostgreSQL")
                connection_->Query("select 1");
            connection_->CommitTrans();
        }
    } catch (const std::exception& error) {
        error_ = error.what();
        Undo();
        return false;
    }
    open_ = false;
    return true;
}

void clsTransaction::Rollback()
{
    Undo();
}

void clsTransaction::Undo() noexcept
{
    if (!open_)
        return;
    open_ = false;
    try {
        if (Nested()) {
            connection_->Execute("ROLLBACK TO SAVEPOINT " + savepoint_);
            connection_->Execute("RELEASE SAVEPOINT " + savepoint_);
            connection_->ForgetFailuresSince(failures_);
        } else {
            connection_->RollbackTrans();
        }
    } catch (const std::exception&) {
        // The connection itself failed: there is nothing left to undo on it.
        vornbase::TracciaEccezione("clsTransaction::Undo");
    }
}

namespace {

class clsScopoPost : public db::TWorkScope {
public:
    explicit clsScopoPost(db::TADOConnection& connection) : scope_(&connection) {}
    void Commit() override
    {
        if (!scope_.Commit())
            throw db::EDatabaseError(scope_.Error().empty() ? "Operazione annullata" : scope_.Error());
    }

private:
    clsTransaction scope_;
};

}  // namespace

void PostInTransazione(db::TADOConnection& connection)
{
    connection.WorkScope = [](db::TADOConnection& c) -> std::unique_ptr<db::TWorkScope> {
        return std::make_unique<clsScopoPost>(c);
    };
}
