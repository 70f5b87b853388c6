#pragma once
// The writes of a condominium and the runs that rewrite its accounts kept apart on PostgreSQL: every transaction of
// a workstation takes the condominium's lock shared as it begins; a run that rewrites an account holds it alone, so
// that it waits only for the transactions already under way and they wait for it, none refused for the other's
// writes. On SQLite the archive's write lock already keeps them apart.
#include <string>

namespace db {
class TADOConnection;
}

// The condominium whose lock the connection's transactions take from now on (0: none).
void ScrittureCondominio(db::TADOConnection& connection, int idCondominio);

// The condominium's lock held alone while it lives, its transactions begun without the shared one. Raises when the
// lock is not granted within the wait for a row.
class clsScritturaEsclusiva {
public:
    clsScritturaEsclusiva(db::TADOConnection* connection, int idCondominio);
    clsScritturaEsclusiva(const clsScritturaEsclusiva&) = delete;
    clsScritturaEsclusiva& operator=(const clsScritturaEsclusiva&) = delete;
    ~clsScritturaEsclusiva();
    // Whether the lock is held (PostgreSQL, outside a transaction).
    bool Tenuta() const { return connection_ != nullptr; }

private:
    db::TADOConnection* connection_ = nullptr;
    int idCondominio_ = 0;
    std::string inizio_;
};
