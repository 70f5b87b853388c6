// A measure run on both databases: a new SQLite file in the run's home and, when CONDAVERO_PG names a server (as
// scripts/with-postgres.sh does), a throw-away schema there.
#pragma once
#include "platform/db/ADO.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// `misura` (label, connection string) -> bool; true when every run succeeded.
template <class Misura> bool SuEntrambiIDatabase(const std::string& casa, const std::string& nome, Misura&& misura)
{
    const std::string file = casa + "/" + nome + ".db";
    std::fclose(std::fopen(file.c_str(), "wb"));
    bool ok = misura("SQLite", "Provider=SQLite;Data Source=" + file);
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

}  // namespace bench
