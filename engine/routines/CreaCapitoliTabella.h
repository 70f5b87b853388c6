#pragma once
// Standard expense chapters created on an allocation table in one step.
namespace db {
class TDataSet;
}

// Offers the standard chapters and appends those chosen that the year lacks, on the current table with the role's
// competence; false, said to the user, when there is no saved table (no year or no id), when the list failed or a
// chapter could not be written (those before it stay).
[[nodiscard]] bool CreaCapitoliTabella(db::TDataSet* tabelle, db::TDataSet* capitoli);
