#pragma once
// While it lives, the engine's connection refuses to write: SQL that comes from outside (a module's query) runs in
// it and fails with the database's own message when it tries to change anything.
namespace db {
class TADOConnection;
}

class clsSolaLettura {
public:
    // On PostgreSQL a read-only transaction of its own (refused, raising the database's error, when one is already
    // open); on SQLite the connection's query-only switch.
    explicit clsSolaLettura(db::TADOConnection* connessione);
    clsSolaLettura(const clsSolaLettura&) = delete;
    clsSolaLettura& operator=(const clsSolaLettura&) = delete;
    ~clsSolaLettura();

private:
    db::TADOConnection* connessione_;
    bool postgres_ = false;
};
