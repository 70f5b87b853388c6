/*
 * Supplies the fallback answers of the optional services a parser asks of its archive. Each one
 * reports an empty result, so an archive overrides just the services it can provide.
 */
#include "engine/VornFerrolo/formula/clsParserArchive.h"

namespace ferrolo {

using vornbase::clsString;

int clsParserArchive::SqlGetIntFieldByName(int, const clsString&, int) { return 0; }
clsRowSet* clsParserArchive::FindRowSet(const clsString&, bool) const { return nullptr; }
int clsParserArchive::ListTables(vornbase::clsStrings&, int, bool, bool) { return 0; }
int clsParserArchive::SearchTablesByValues(const clsString&, const vornbase::clsCStrings&, vornbase::clsStrings&,
                                           std::vector<int>&, int)
{
    return 0;
}
KeyLookup clsParserArchive::LookupByKey(const clsString&, std::span<const KeyEqual>, const clsString&, clsString&)
{
    // Unsure claims neither a hit nor a miss, and value is left untouched.
    return KeyLookup::Unsure;
}
clsString clsParserArchive::GetTableFolderPath(const clsString&) { return clsString(); }

} // namespace ferrolo
