#pragma once

#include "engine/VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

// A query of the engine's dialect: a row set that runs one statement.
class clsSqlRowSet : public clsRowSet {
public:
    explicit clsSqlRowSet(ArchiveServices* archive);
    ~clsSqlRowSet() override;

    // Runs a delete, insert, select or update, chosen by the statement's first word; -1 for any other word,
    // an empty statement or a failure. The second argument is not used.
    [[nodiscard]] int Execute(const clsString& statement, int unused, bool firstOnly);
    // The table an insert names, as Execute reads it; empty for another statement or one whose table two readings
    // of it would see differently.
    static clsString InsertTarget(const clsString& statement);
};

} // namespace ferrolo
