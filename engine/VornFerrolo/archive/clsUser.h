#pragma once

#include <utility>
#include <vector>

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo {

class clsArchivio;
class clsRowSet;

// One login of an archive: a formula parser of its own, with its own tables, queries and options.
class clsUser : public clsParser {
public:
    clsUser(clsArchivio* archive, int number);
    // Closes through the archive every query the user opened.
    ~clsUser() override;

    clsArchivio* GetArchive() const noexcept { return archive_; }
    int GetUserNumber() const noexcept { return number_; }

    // Tables by name (letter case ignored); the archive owns the row sets.
    clsRowSet* FindTable(const vornbase::clsString& name) const;
    // Replaces a table of the same name.
    void AddTable(const vornbase::clsString& name, clsRowSet* rowSet);
    // Drops every entry of the row set.
    void RemoveTable(const clsRowSet* rowSet);
    // The entries of the row set, by their place among the tables and their names; and one put back at its place.
    std::vector<std::pair<std::size_t, vornbase::clsString>> EntriesOf(const clsRowSet* rowSet) const;
    void InsertTable(std::size_t at, const vornbase::clsString& name, clsRowSet* rowSet);
    // Renames every entry of the row set; the number renamed.
    int RenameTable(const clsRowSet* rowSet, const vornbase::clsString& name);
    // The row sets in the order they were added.
    std::vector<clsRowSet*> Tables() const;

    // The ids of the queries this user opened and has not closed.
    void AddQueryId(int id) { queryIds_.push_back(id); }
    void RemoveQueryId(int id);
    const std::vector<int>& QueryIds() const noexcept { return queryIds_; }

    // The option values of this login.
    vornbase::clsStrings& UserOptions() noexcept { return options_; }

private:
    struct Table {
        vornbase::clsString name;
        clsRowSet* rowSet;
    };

    clsArchivio* archive_;
    int number_;
    std::vector<Table> tables_;
    std::vector<int> queryIds_;
    vornbase::clsStrings options_;
};

} // namespace ferrolo
