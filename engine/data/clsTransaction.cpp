#include "engine/data/clsTransaction.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTransazioneAnnullata =
    "Un'istruzione non riuscita ha annullato il lavoro nel database: non ho salvato nulla.";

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
            // PostgreSQL answers COMMIT of a transaction spoilt by a failed statement with a silent rollback.
            if (connection_->TransactionSpoilt()) {
                error_ = kTransazioneAnnullata;
                Undo();
                return false;
            }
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

bool clsTransaction::Verifica()
{
    if (!open_ || connection_->Failures() != failures_)
        return false;
    if (!Nested() && connection_->TransactionSpoilt()) {
        error_ = kTransazioneAnnullata;
        return false;
    }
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

// The work left to the end of the posts under way on a connection.
struct Termine {
    int Aperti = 0;
    std::vector<std::pair<std::string, std::function<void()>>> Lavori;
    // Statements left to the end, run before the work.
    std::vector<std::pair<std::string, std::string>> Istruzioni;
    // While the last work of an outermost transaction runs: its last statement may take the commit with it.
    bool Ultimo = false;
};

std::map<const db::TADOConnection*, Termine>& Termini()
{
    static std::map<const db::TADOConnection*, Termine> termini;
    return termini;
}

class clsScopoPost : public db::TWorkScope {
public:
    explicit clsScopoPost(db::TADOConnection& connection)
        : connection_(connection), termine_(Termini()[&connection]), segno_(termine_.Lavori.size()),
          segnoIstruzioni_(termine_.Istruzioni.size()), scope_(&connection)
    {
        ++termine_.Aperti;
    }
    ~clsScopoPost() override
    {
        // A post undone takes back the work it left to the end.
        if (!confermato_) {
            if (termine_.Lavori.size() > segno_)
                termine_.Lavori.resize(segno_);
            if (termine_.Istruzioni.size() > segnoIstruzioni_)
                termine_.Istruzioni.resize(segnoIstruzioni_);
        }
        if (--termine_.Aperti == 0)
            Termini().erase(&connection_);
    }
    void Commit() override
    {
        // The outermost post runs what its posts left to the end as its last statements before the commit, the
        // transaction found sound first: nothing but their statements and the commit is left while they hold
        // their rows.
        if (termine_.Aperti == 1 && (!termine_.Lavori.empty() || !termine_.Istruzioni.empty())) {
            if (!scope_.Verifica())
                Rifiuta();
            // The statements first: a post that writes both takes the shared rows in one order, the account's row
            // before the counter's, so that no two posts wait on each other.
            // With no work after them, on PostgreSQL the last takes the commit with it in one round trip.
            const auto istruzioni = std::exchange(termine_.Istruzioni, {});
            for (std::size_t i = 0; i < istruzioni.size(); ++i) {
                if (i + 1 == istruzioni.size() && termine_.Lavori.empty() && !scope_.Nested() &&
                    connection_.ProviderName() == "PostgreSQL")
                    (void)connection_.QueryAndCommit(istruzioni[i].second);
                else
                    (void)connection_.Execute(istruzioni[i].second);
            }
            for (std::size_t i = 0; i < termine_.Lavori.size(); ++i) {
                termine_.Ultimo = i + 1 == termine_.Lavori.size() && !scope_.Nested();
                termine_.Lavori[i].second();
                termine_.Ultimo = false;
            }
            termine_.Lavori.clear();
        }
        if (!scope_.Commit())
            Rifiuta();
        confermato_ = true;
    }

private:
    [[noreturn]] void Rifiuta() const
    {
        throw db::EDatabaseError(scope_.Error().empty() ? "Operazione annullata" : scope_.Error());
    }

    db::TADOConnection& connection_;
    Termine& termine_;
    std::size_t segno_;
    std::size_t segnoIstruzioni_;
    clsTransaction scope_;
    bool confermato_ = false;
};

}  // namespace

bool CommitConUltimaIstruzione(const db::TADOConnection& connection)
{
    const auto termine = Termini().find(&connection);
    return termine != Termini().end() && termine->second.Ultimo;
}

bool AlTerminePost(db::TADOConnection& connection, const std::string& chiave, std::function<void()> lavoro)
{
    const auto termine = Termini().find(&connection);
    if (termine == Termini().end())
        return false;
    auto& lavori = termine->second.Lavori;
    if (chiave.empty() || std::none_of(lavori.begin(), lavori.end(), [&](const auto& l) { return l.first == chiave; }))
        lavori.emplace_back(chiave, std::move(lavoro));
    return true;
}

bool AlTerminePost(db::TADOConnection& connection, const std::string& chiave, const std::string& istruzione)
{
    const auto termine = Termini().find(&connection);
    if (termine == Termini().end())
        return false;
    auto& istruzioni = termine->second.Istruzioni;
    if (std::none_of(istruzioni.begin(), istruzioni.end(), [&](const auto& i) { return i.first == chiave; }))
        istruzioni.emplace_back(chiave, istruzione);
    return true;
}

void PostInTransazione(db::TADOConnection& connection)
{
    connection.WorkScope = [](db::TADOConnection& c) -> std::unique_ptr<db::TWorkScope> {
        return std::make_unique<clsScopoPost>(c);
    };
}
