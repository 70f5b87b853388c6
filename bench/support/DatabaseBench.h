// A measure run on both databases: a new SQLite file in the run's home and, when CONDAVERO_PG names a server (as
// scripts/with-postgres.sh does), a throw-away schema or database there.
#pragma once
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// A new empty file "nome.db" in the run's home, which the driver opens as an SQLite database; its path.
inline std::string FileVuoto(const std::string& casa, const std::string& nome)
{
    const std::string file = casa + "/" + nome + ".db";
    std::fclose(std::fopen(file.c_str(), "wb"));
    return file;
}

// `misura` (label, connection string) -> bool; true when every run succeeded.
template <class Misura> bool SuEntrambiIDatabase(const std::string& casa, const std::string& nome, Misura&& misura)
{
    bool ok = misura("SQLite", "Provider=SQLite;Data Source=" + FileVuoto(casa, nome));
    const char* pg = std::getenv("CONDAVERO_PG");
    if (pg == nullptr || *pg == 0) {
        std::printf("CONDAVERO_PG non impostata: solo SQLite (sotto scripts/with-postgres.sh anche PostgreSQL)\n");
        return ok;
    }
    const std::string schema = "bench" + nome + std::to_string(getpid());
    {
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("create schema " + schema);
    }
    ok = misura("PostgreSQL", std::string(pg) + ";options=-c search_path=" + schema + ",public") && ok;
    db::TADOConnection admin(pg);
    admin.Open();
    admin.Execute("drop schema " + schema + " cascade");
    return ok;
}

// On a PostgreSQL database of its own, made on the server CONDAVERO_PG names and dropped after: `misura` (connection
// string, database) -> bool; true without a server.
template <class Misura> bool SuDatabasePropria(const std::string& nome, Misura&& misura)
{
    const char* pg = std::getenv("CONDAVERO_PG");
    if (pg == nullptr || *pg == 0)
        return true;
    const std::string database = "bench" + nome + std::to_string(getpid());
    {
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("create database " + database);
    }
    std::string stringa;
    for (const auto& [chiave, valore] : db::SplitConnectionString(pg))
        if (!db::PostgresHasKeyword(chiave + "=" + valore, "dbname"))
            stringa += chiave + "=" + valore + ";";
    const bool ok = misura(stringa + "Initial Catalog=" + database, database);
    db::TADOConnection admin(pg);
    admin.Open();
    admin.Execute("drop database " + database + " with (force)");
    return ok;
}

}  // namespace bench
