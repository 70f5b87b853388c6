#pragma once
#include <span>
#include <vector>

#include "engine/VornFerrolo/values/EngineServices.h"

namespace vornbase {
class clsCStrings;
class clsStrings;
} // namespace vornbase

namespace ferrolo {

class clsParser;
class clsRowSet;

// What a parser asks of the archive that owns it. The archive implements it; a parser without one computes
// literals only.
class clsParserArchive : public QueryServices {
public:
    // The debug-log setting: bit 2 logs every formula computed.
    virtual int DebugLogMode() const = 0;
    virtual void DebugLog(const vornbase::clsString& text) = 0;
    // Whether the parser computes the archive's formulas; variable loading fills only that one.
    virtual bool IsCurrentParser(const clsParser* parser) const = 0;
    // Fills scope 0 of the current parser with the built-in and stored variables; 0 without a current parser.
    virtual int LoadVariables() = 0;

    // The services below answer "nothing there" unless the archive overrides them.
    // The int value of the field in the query's current row; 0 for a bad id.
    virtual int SqlGetIntFieldByName(int queryId, const vornbase::clsString& field, int element);
    // The current user's table of that name, else the system user's unless own-only; none when absent.
    virtual clsRowSet* FindRowSet(const vornbase::clsString& name, bool ownOnly = false) const;
    // Adds the names of the tables (of a folder, -1 for all); the count.
    virtual int ListTables(vornbase::clsStrings& names, int folder, bool onlyCorrupted, bool recursive);
    // Adds the names of the tables holding rows whose field equals one of the values; the count.
    virtual int SearchTablesByValues(const vornbase::clsString& field, const vornbase::clsCStrings& values,
                                     vornbase::clsStrings& names, std::vector<int>& hits, int flags);
    // The lookup of the table's first row whose key fields equal their constants, read straight from the table's
    // rows: the read field's text into value, as the select of that field with those conditions gives it.
    virtual KeyLookup LookupByKey(const vornbase::clsString& table, std::span<const KeyEqual> keys,
                                  const vornbase::clsString& readField, vornbase::clsString& value);
    // The folder names of the table from the outermost, joined with "."; empty when in no folder.
    virtual vornbase::clsString GetTableFolderPath(const vornbase::clsString& table);

protected:
    clsParserArchive() = default;
    clsParserArchive(const clsParserArchive&) = default;
    clsParserArchive& operator=(const clsParserArchive&) = default;
};

} // namespace ferrolo
