/*
 * Keeps a user's tables as a list searched from the front, with names matched through
 * CompareNames. Adding a name already present swaps its row set instead of appending, so a name
 * occurs once and the first match is the sole one.
 */
#include "VornFerrolo/archive/clsUser.h"

#include "VornFerrolo/archive/clsArchivio.h"
#include "VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;

clsUser::clsUser(clsArchivio* archive, int number) : clsParser(archive), archive_(archive), number_(number)
{
}

clsUser::~clsUser() = default;

clsRowSet* clsUser::FindTable(const clsString& name) const
{
    for (const Table& table : tables_) {
        if (CompareNames(table.name.Text(), table.name.Length(), name.Text(), name.Length()) == 0) {
            return table.rowSet;
        }
    }
    return nullptr;
}

void clsUser::AddTable(const clsString& name, clsRowSet* rowSet)
{
    for (Table& table : tables_) {
        if (CompareNames(table.name.Text(), table.name.Length(), name.Text(), name.Length()) == 0) {
            // The entry keeps its first spelling, and the row set it pointed to is not deleted
            // here.
            table.rowSet = rowSet;
            return;
        }
    }
    tables_.push_back(Table{name, rowSet});
}

} // namespace ferrolo
