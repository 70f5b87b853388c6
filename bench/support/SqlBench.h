// Statements of the database benches run through the program's engine (sqlEngine).
#pragma once
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <cstdio>
#include <memory>
#include <string>

namespace bench {

// Runs a statement; a refused one is printed with the engine's error.
inline bool Esegui(const std::string& sql)
{
    if (DbExecute(sql) >= 0)
        return true;
    std::printf("istruzione rifiutata: %s\n%s\n", sql.c_str(), sqlEngine->LastError().c_str());
    return false;
}

// The numbers 1..n as the rows of "n(i)".
inline std::string Serie(int n)
{
    return "with recursive n(i) as (select 1 union all select i+1 from n where i<" + std::to_string(n) + ") ";
}

// A select of the numbers 1..n as column i; on PostgreSQL by its own series.
inline std::string Numeri(int n, bool postgres)
{
    return postgres ? "select generate_series(1," + std::to_string(n) + ") as i" : Serie(n) + "select i from n";
}

// Reads every column of every row of the query as a string; how many rows.
inline int LeggiTutto(const std::string& sql, bool soloAvanti)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, soloAvanti));
    int lette = 0;
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        for (int i = 0; i < righe->FieldCount(); ++i)
            static_cast<void>(righe->Fields(i)->AsString());
        ++lette;
    }
    return lette;
}

}  // namespace bench
