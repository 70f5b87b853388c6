/*
 * Answers the optional query and archive calls for a class that does not override them, changing
 * nothing and returning the value for a bad id or an absent object.
 */
#include "engine/VornFerrolo/values/EngineServices.h"

namespace ferrolo {

using vornbase::clsString;

bool QueryServices::SqlEof(int) { return true; }
int QueryServices::SqlGetCurrentRow(int) { return -1; }
int QueryServices::SqlSetCurrentRow(int, int) { return -1; }
clsString QueryServices::SqlGetTextFieldByColumn(int, int, int) { return clsString(); }
int QueryServices::SqlGetFieldColumn(int, const clsString&) { return -1; }
// The answer is -1, for a bad id; -2 would mean that a query was searched and no row matched.
int QueryServices::SqlFindRowByRange(int, const clsString&, const clsString&, const clsField&, bool) { return -1; }
void QueryServices::SqlSetTextFieldByName(int, const clsString&, const clsString&, int) {}
int QueryServices::SqlNewDataRow(int, bool) { return -1; }
int QueryServices::SqlDuplicateRow(int, int, bool) { return -1; }
int QueryServices::SqlAddVariables(int, const clsString&) { return -1; }
// Hands back the caller's own fallback: a value of 7 gives 7.
int QueryServices::QueryInt(const clsString&, int value, bool) { return value; }

clsRowSet* ArchiveServices::FindRowSet(const clsString&, bool) const { return nullptr; }
clsRowSet* ArchiveServices::GetQueryRowSet(int) const { return nullptr; }
void ArchiveServices::SetModified() {}
kvodbc::clsOdbcDatabase* ArchiveServices::FindOdbcDatabase(const clsString&) const { return nullptr; }

} // namespace ferrolo
