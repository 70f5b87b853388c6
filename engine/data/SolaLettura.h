#pragma once
// While it lives, the engine's connection refuses to write: SQL that comes from outside (a module's query) runs in
// it and fails with the database's own message when it tries to change anything.
#include <functional>
#include <memory>
#include <string>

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

// The support console of an operator who may only read, whom no text can take out of reading: each call runs one
// statement, on SQLite on a connection of its own that the driver opened read-only, on PostgreSQL on the program's
// connection inside a read-only transaction of its own, rolled back after it. Transaction control and what acts on
// other sessions or runs other text are refused before they reach the database.
class clsConsoleSolaLettura {
public:
    explicit clsConsoleSolaLettura(db::TADOConnection* archivio);
    clsConsoleSolaLettura(const clsConsoleSolaLettura&) = delete;
    clsConsoleSolaLettura& operator=(const clsConsoleSolaLettura&) = delete;
    ~clsConsoleSolaLettura();

    // The connection the console's statements and queries run on.
    db::TADOConnection& Connessione() const;
    // Runs `lavoro`, which sends `sql` to Connessione(); throws with the reason when the text is refused, before
    // or by the database.
    void Esegui(const std::string& sql, const std::function<void()>& lavoro) const;
    // Why the text may not run under reading only; empty when it may.
    static std::string Rifiuto(const std::string& sql, bool postgres);

private:
    db::TADOConnection* archivio_;
    std::unique_ptr<db::TADOConnection> lettura_;
    bool postgres_ = false;
};
