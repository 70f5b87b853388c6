/*
 * Keeps one user's table names and open query ids in two plain vectors. Names are compared through
 * CompareNames and row sets by pointer, and one row set may stand under several names. The row
 * sets are never freed here, but the queries still listed are closed through the archive on
 * destruction, so the archive must still be usable then.
 */
#include "engine/VornFerrolo/archive/clsUser.h"

#include <algorithm>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;

clsUser::clsUser(clsArchivio* archive, int number) : clsParser(archive), archive_(archive), number_(number)
{
}

clsUser::~clsUser()
{
    if (archive_ == nullptr) {
        return;
    }
    // Works on a copy, so closing may change the user's own list. Ids 3, 1, 3 become 1, 3, and
    // each query is closed once.
    std::vector<int> ids = queryIds_;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
        archive_->SqlClose(id);
    }
}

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
            // The entry keeps its place in the order, and the former row set is merely forgotten.
            table.rowSet = rowSet;
            return;
        }
    }
    tables_.push_back(Table{name, rowSet});
}

void clsUser::RemoveTable(const clsRowSet* rowSet)
{
    std::erase_if(tables_, [rowSet](const Table& table) { return table.rowSet == rowSet; });
}

// Places come in ascending order. After a removal, put the entries back in that same order, or the
// later places no longer fit.
std::vector<std::pair<std::size_t, clsString>> clsUser::EntriesOf(const clsRowSet* rowSet) const
{
    std::vector<std::pair<std::size_t, clsString>> entries;
    for (std::size_t at = 0; at < tables_.size(); ++at) {
        if (tables_[at].rowSet == rowSet)
            entries.emplace_back(at, tables_[at].name);
    }
    return entries;
}

void clsUser::InsertTable(std::size_t at, const clsString& name, clsRowSet* rowSet)
{
    // A place past the end appends: 5 among three tables becomes 3. The name is not compared with
    // those present.
    tables_.insert(tables_.begin() + static_cast<std::ptrdiff_t>(std::min(at, tables_.size())), Table{name, rowSet});
}

int clsUser::RenameTable(const clsRowSet* rowSet, const clsString& name)
{
    int renamed = 0;
    for (Table& table : tables_) {
        if (table.rowSet == rowSet) {
            table.name = name;
            ++renamed;
        }
    }
    return renamed;
}

std::vector<clsRowSet*> clsUser::Tables() const
{
    std::vector<clsRowSet*> tables;
    for (const Table& table : tables_) {
        tables.push_back(table.rowSet);
    }
    return tables;
}

void clsUser::RemoveQueryId(int id)
{
    // Drops one occurrence only, and an unknown id changes nothing.
    const auto found = std::find(queryIds_.begin(), queryIds_.end(), id);
    if (found != queryIds_.end()) {
        queryIds_.erase(found);
    }
}

} // namespace ferrolo
