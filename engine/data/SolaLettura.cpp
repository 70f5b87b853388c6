#include "engine/data/SolaLettura.h"

#include "engine/platform/db/ADO.h"
#include "engine/VornBase/Traccia.h"

#include <stdexcept>

clsSolaLettura::clsSolaLettura(db::TADOConnection* connessione) : connessione_(connessione)
{
    if (connessione_ == nullptr)
        throw std::runtime_error("Nessun archivio aperto.");
    postgres_ = connessione_->ProviderName() == "PostgreSQL";
    if (!postgres_) {
        connessione_->Execute("PRAGMA query_only = ON");
        return;
    }
    if (connessione_->InTransaction())
        throw std::runtime_error("La query non pu\xF2 essere eseguita dentro un'altra transazione.");
    connessione_->BeginTrans();
    try {
        connessione_->Execute("SET TRANSACTION READ ONLY");
    } catch (...) {
        connessione_->RollbackTrans();
        throw;
    }
}

clsSolaLettura::~clsSolaLettura()
{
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
