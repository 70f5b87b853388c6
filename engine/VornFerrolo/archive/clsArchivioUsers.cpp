/*
 * Works on the current user's slot: substitutions are read from a table of the archive, variables
 * are listed or measured over the user's scopes, and private copies of shared table definitions
 * are made and dropped. Without a current user each method returns at once with 0 or false. The
 * archive owns the row sets, while the user holds plain pointers to them under their names.
 */
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

// Substitutions, variables and per-user tables of the current user.
namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsString;

int clsArchivio::LoadSubstitutions()
{
    if (CurrentSlot() == nullptr) {
        return 0;
    }
    // The table is optional: without it the load counts as done, and 0 stays reserved for a
    // missing user.
    if (FindRowSet(clsString("ZSYSSUBSTS")) == nullptr) {
        return 1;
    }
    const int query = SqlQuery(clsString("select * from ZSYSSUBSTS order by Order"), false, clsString());
    if (query < 0) {
        return 1;
    }
    // The macro is the key and its value the replacement, by name.
    for (SqlFirst(query); !SqlEof(query); SqlNext(query)) {
        CurrentSlot()->AddSubstitution(SqlGetTextFieldByName(query, clsString("Macro"), -1),
                                      SqlGetTextFieldByName(query, clsString("Value"), -1));
    }
    SqlClose(query);
    return 1;
}

int clsArchivio::ListVariables(clsCStrings& lines) const
{
    if (CurrentSlot() == nullptr) {
        return 0;
    }
    std::vector<clsVariabili*> scopes;
    CurrentSlot()->GetScopes(scopes);
    int count = 0;
    for (const clsVariabili* scope : scopes) {
        // Scopes may be null, and unnamed variables are skipped, so the result equals the number
        // of lines appended. Lines already in the list stay.
        if (scope == nullptr) {
            continue;
        }
        for (int number = 0; number < scope->Total(); ++number) {
            const clsString name = scope->NameAt(number);
            if (!name.IsEmpty()) {
                lines.Add(new clsString(name + "=" + scope->GetVariable(number).ToString()));
                ++count;
            }
        }
    }
    return count;
}

std::int64_t clsArchivio::VariableBytes() const
{
    if (CurrentSlot() == nullptr) {
        return 0;
    }
    std::vector<clsVariabili*> scopes;
    CurrentSlot()->GetScopes(scopes);
    std::int64_t bytes = 0;
    clsOperando value;
    for (const clsVariabili* scope : scopes) {
        // The null test sits in the loop condition, so a null scope adds nothing.
        for (int number = 0; scope != nullptr && number < scope->EntryCount(); ++number) {
            scope->ReadVariable(number, value);
            bytes += scope->NameAt(number).Length() + value.Length();
        }
    }
    return bytes;
}

int clsArchivio::CreateUserTables(const clsString& names)
{
    if (CurrentSlot() == nullptr) {
        return 0;
    }
    for (const clsString& name : sqltext::SplitList(names, ',', true)) {
        const clsRowSet* shared = FindRowSet(name);
        // A name given twice, as in "A,A", makes one table: the second time FindTable already
        // finds it.
        if (name.IsEmpty() || CurrentSlot()->FindTable(name) != nullptr || shared == nullptr) {
            continue;
        }
        // The flag is set on a copy, so the shared table keeps its own definition.
        clsTableInfo definition(shared->TableInfo());
        definition.UserTable = true;
        std::unique_ptr<clsRowSet> table;
        try {
            table = std::make_unique<clsRowSet>(this, clsRowSet::KindTable);
        } catch (...) {
            // Tables made for earlier names stay in place.
            return 0;
        }
        SetModified();
        table->SetTableInfo(definition);
        CurrentSlot()->AddTable(name, table.get());
        rowSets_.push_back(std::move(table));
    }
    return 1;
}

bool clsArchivio::DeleteUserTables()
{
    if (CurrentSlot() == nullptr) {
        return false;
    }
    clsUser* user = CurrentSlot();
    // Tables() returns a copy, so the user's list may change while the loop runs.
    for (clsRowSet* table : user->Tables()) {
        RemoveTable(table->GetName(), true);
    }
    // Asks for the list afresh and drops whatever entries are left.
    for (clsRowSet* table : user->Tables()) {
        user->RemoveTable(table);
    }
    return true;
}

} // namespace ferrolo
