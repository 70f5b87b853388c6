#pragma once
// Standard expense chapters created on an allocation table in one step.
namespace db {
class TDataSet;
}

// Offers the standard chapters and appends those chosen that the year lacks, on the current table with the role's
// competence; false when the current table row has no year or no id, or when the list failed (said to the user).
bool CreaCapitoliTabella(db::TDataSet* tabelle, db::TDataSet* capitoli);
