#pragma once

#include <vector>

#include "VornFerrolo/formula/clsParser.h"

namespace ferrolo {

class clsArchivio;
class clsRowSet;

// One login of an archive: a formula parser of its own, with its own tables, queries and options.
class clsUser : public clsParser {
public:
    clsUser(clsArchivio* archive, int number);
    ~clsUser() override;

    clsArchivio* GetArchive() const noexcept { return archive_; }
    int GetUserNumber() const noexcept { return number_; }

    // Tables by name (letter case ignored); the archive owns the row sets.
    clsRowSet* FindTable(const vornbase::clsString& name) const;
    // Replaces a table of the same name.
    void AddTable(const vornbase::clsString& name, clsRowSet* rowSet);

private:
    struct Table {
        vornbase::clsString name;
        clsRowSet* rowSet;
    };

    clsArchivio* archive_;
    int number_;
    std::vector<Table> tables_;
};

} // namespace ferrolo
