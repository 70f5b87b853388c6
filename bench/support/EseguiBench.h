#pragma once
// A statement a bench cannot do without: one that fails ends the bench, so no figure is printed without its work.
#include "engine/data/DbFunctions.h"
#include "engine/data/clsTransaction.h"

#include <cstdio>
#include <cstdlib>
#include <string>

inline int EseguiBench(const std::string& sql)
{
    const int esito = DbExecute(sql);
    if (esito < 0) {
        std::fprintf(stderr, "FAILED: %s\n", sql.c_str());
        std::exit(1);
    }
    return esito;
}

// The commit of a bench's own rows: one that fails ends the bench too.
inline void ConfermaBench(clsTransaction& scope)
{
    if (!scope.Commit()) {
        std::fprintf(stderr, "FAILED: commit: %s\n", scope.Error().c_str());
        std::exit(1);
    }
}
