#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

// Table maintenance, record duplication and archive merging.
namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsString;

namespace {

constexpr int DefaultListWidth = 50;
constexpr int TextsPerTable = 7;

} // namespace

int clsArchivio::CreateTable(const clsTableInfo& definition)
{
    // A refused definition (a mismatched one is the empty definition) leaves no table behind.
    if (definition.TableName.IsEmpty() || definition.GetFieldCount() == 0 || !definition.IsLoadable()) {
        return 0;
    }
    SetModified();
    // A name another account holds is taken too, though the peer does not see its table.
    if (FindRowSet(definition.TableName) != nullptr
        || (systemUser_ != nullptr && systemUser_->FindTable(definition.TableName) != nullptr)) {
        return 0;
    }
    auto table = std::make_unique<clsRowSet>(this, clsRowSet::KindTable);
    clsRowSet* created = table.get();
    if (AddRowSet(definition.TableName, std::move(table)) < 0) {
        return 0;
    }
    return created->SetTableInfo(definition);
}

bool clsArchivio::CreateTables(const clsCStrings& texts)
{
    for (int at = 0; at + TextsPerTable <= texts.Count(); at += TextsPerTable) {
        const clsString fields = texts.GetValue(at + 1);
        const clsString widthsText = texts.GetValue(at + 5);
        const clsString link = texts.GetValue(at + 6);
        const std::vector<clsString> names = sqltext::SplitList(fields, ',', true);
        std::vector<int> widths;
        if (!widthsText.IsEmpty()) {
            const std::vector<clsString> items = sqltext::SplitList(widthsText, ',', true);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // A width not read whole is the list's default, with a trace.
                widths.push_back(i < items.size() ? static_cast<int>(vornbase::InteroOPredefinito(
                                                        items[i].ToStdString(), 0, std::numeric_limits<int>::max(),
                                                        DefaultListWidth, "clsArchivio::CreateTables"))
                                                  : DefaultListWidth);
            }
        }
        const bool counter = link == "+";
        CreateTable(clsTableInfo(nullptr, texts.GetValue(at), fields, texts.GetValue(at + 2), texts.GetValue(at + 3),
                                 texts.GetValue(at + 4), clsString(), false, widths.empty() ? nullptr : widths.data(),
                                 2, counter ? 0 : -1, counter ? 0 : -1, false, counter ? clsString() : link, false,
                                 clsString(), clsString(), clsString(), clsString()));
    }
    return true;
}

int clsArchivio::DuplicateTable(const clsString& source, const clsString& name, bool create)
{
    const clsRowSet* found = FindRowSet(source);
    if (source.IsEmpty() || name.IsEmpty() || !create || found == nullptr) {
        return 0;
    }
    clsTableInfo definition(found->TableInfo());
    definition.TableName = name;
    definition.AutoIncValue = 0;
    CreateTable(definition);
    return 1;
}

int clsArchivio::MoveTable(const clsString& table, const clsString& folder)
{
    clsRowSet* found = FindRowSet(table);
    if (found == nullptr) {
        return 0;
    }
    clsTableInfo definition(found->TableInfo());
    definition.FolderId = GetFolderId(folder);
    SetModified();
    return found->SetTableInfo(definition);
}

int clsArchivio::MoveTables(const clsString& from, const clsString& to)
{
    if (systemUser_ == nullptr) {
        return 0;
    }
    const int source = GetFolderId(from);
    const int target = GetFolderId(to);
    int moved = 0;
    for (clsRowSet* table : systemUser_->Tables()) {
        if (table->GetFolderId() == source && !OwnedByAnother(table)) {
            table->TableInfo().FolderId = target;
            ++moved;
        }
    }
    return moved;
}

bool clsArchivio::ReleaseFolderCode()
{
    int highest = -1;
    for (const auto& rowSet : rowSets_) {
        if (rowSet != nullptr) {
            highest = std::max(highest, rowSet->GetFolderId());
        }
    }
    if (highest < 0) {
        return false;
    }
    clsRowSet* folders = FindRowSet(clsString("ZSYSFOLDERS"));
    // Above every folder code too: a code of an empty folder would merge the two folders.
    for (int row = 0; folders != nullptr && row < folders->GetRowCount(); ++row) {
        if (folders->GetRow(row) != nullptr) {
            highest = std::max(highest, folders->GetIntFieldByName(clsString("Code"), row, 0));
        }
    }
    const int code = highest + 1;
    for (const auto& rowSet : rowSets_) {
        if (rowSet != nullptr && rowSet->GetFolderId() == TrashFolder) {
            rowSet->TableInfo().FolderId = code;
        }
    }
    if (folders != nullptr) {
        for (const char* name : {"Code", "Parent"}) {
            const clsString field(name);
            for (int row = 0; row < folders->GetRowCount(); ++row) {
                if (folders->GetRow(row) != nullptr && folders->GetIntFieldByName(field, row, 0) == TrashFolder) {
                    folders->SetIntFieldByName(field, row, code, 0);
                }
            }
        }
    }
    SetModified();
    return true;
}

bool clsArchivio::RemoveTableById(unsigned objectId)
{
    if (systemUser_ == nullptr) {
        return false;
    }
    for (clsRowSet* table : systemUser_->Tables()) {
        if (static_cast<unsigned>(table->GetIdObj()) == objectId) {
            RemoveTable(table->GetName(), false);
            return true;
        }
    }
    return false;
}

int clsArchivio::SqlSetSourceTableInfo(int id, const clsTableInfo& definition)
{
    clsRowSet* rowSet = GetRowSet(id);
    if (rowSet == nullptr) {
        rowSet = FindRowSet(definition.TableName);
    }
    if (rowSet == nullptr) {
        return 0;
    }
    SetModified();
    clsRowSet* source = rowSet->GetSourceTable() != nullptr ? rowSet->GetSourceTable() : rowSet;
    const clsString oldName = source->GetName();
    const clsString& newName = definition.TableName;
    const bool renamed = !newName.IsEmpty()
                         && (newName.Length() != oldName.Length() || newName.Compare(oldName, false) != 0);
    // A name already held is refused before anything changes.
    if (renamed && systemUser_ != nullptr && systemUser_->FindTable(newName) != nullptr) {
        return 0;
    }
    if (rowSet->SetSourceTableInfo(definition) == 0) {
        return 0;
    }
    if (renamed && systemUser_ != nullptr) {
        systemUser_->RenameTable(source, newName);
    }
    return 1;
}

namespace {

// Gives every row the condition selects the value, through the query's first column; nothing when it fails.
template <class Assign>
void SetSelectedFields(clsArchivio& archive, const clsString& table, const clsString& field,
                       const clsString& condition, Assign assign)
{
    int query = -1;
    {
        // The rows of a table, changed where they are: what the values grow by is counted, not them.
        std::optional<clsUncounted> inPlace;
        if (archive.FindRowSet(table) != nullptr)
            inPlace.emplace();
        query = archive.SqlQuery(clsString("select ") + field + " from " + table + " where " + condition, false,
                                 clsString());
    }
    if (query < 0) {
        return;
    }
    clsRowSet* rows = archive.GetRowSet(query);
    for (int row = 0; row < rows->GetRowCount(); ++row) {
        assign(*rows, row);
    }
    archive.SetModified();
    archive.SqlClose(query);
}

} // namespace

void clsArchivio::SetIntFields(const clsString& table, const clsString& field, const clsString& condition, int value)
{
    SetSelectedFields(*this, table, field, condition,
                      [value](clsRowSet& rows, int row) { rows.SetIntFieldByColumn(0, row, value, 0); });
}

void clsArchivio::SetTextFields(const clsString& table, const clsString& field, const clsString& condition,
                                const clsString& text)
{
    SetSelectedFields(*this, table, field, condition,
                      [&text](clsRowSet& rows, int row) { rows.SetTextFieldByColumn(0, row, text, 0); });
}

void clsArchivio::SetTextFieldsByPrimaryKey(const clsString& table, const clsString& field, const clsCStrings& keys,
                                            const clsString& text)
{
    const clsRowSet* found = FindRowSet(table);
    if (found == nullptr) {
        return;
    }
    clsString condition;
    int at = 0;
    for (const clsString& key : sqltext::SplitList(found->TableInfo().PrimaryKey, ',', true)) {
        if (key.IsEmpty()) {
            continue;
        }
        const clsString value = at < keys.Count() ? keys.GetValue(at) : clsString();
        ++at;
        const char type = found->GetFieldTypeByName(key);
        condition.AppendSeparated(key + "=" + (type == 'T' || type == 't' ? sqltext::Quoted(value) : value), " and ");
    }
    if (!condition.IsEmpty()) {
        SetTextFields(table, field, condition, text);
    }
}

int clsArchivio::DuplicateRecords(const clsString& table, const clsString& keyField, const clsString& keyValue,
                                  const clsString& newKeyValue, const clsString& idField, std::vector<int>& ids,
                                  const clsString& extraField, int extraValue, bool hidden)
{
    ids.clear();
    const int query = SqlQuery(clsString("select * from ") + table + " where " + keyField + "=" + keyValue, false,
                               clsString());
    if (query < 0) {
        return 0;
    }
    clsRowSet* rows = GetRowSet(query);
    const int count = rows->GetRowCount();
    for (int row = 0; row < count; ++row) {
        const int created = SqlDuplicateRow(query, row, hidden);
        if (created < 0) {
            continue;
        }
        ids.push_back(rows->GetIntFieldByName(idField, created, -1));
        if (newKeyValue != keyValue) {
            rows->SetTextFieldByName(keyField, created, newKeyValue, 0);
        }
        if (extraValue != 0 && !extraField.IsEmpty()) {
            rows->SetIntFieldByName(extraField, created, extraValue, 0);
        }
    }
    SqlClose(query);
    return static_cast<int>(ids.size());
}

int clsArchivio::DuplicateRecord(const clsString& table, const clsString& keyField, const clsString& keyValue,
                                 const clsString& extraField, int extraValue, bool hidden)
{
    std::vector<int> ids;
    DuplicateRecords(table, keyField, keyValue, keyValue, keyField, ids, extraField, extraValue, hidden);
    return ids.empty() ? -1 : ids.front();
}

int clsArchivio::ListRecords(const clsString& table, const clsString& field, const clsString& value,
                             const clsString& idField, std::vector<int>& ids, const clsString& order)
{
    ids.clear();
    clsString select = clsString("select * from ") + table + " where " + field + "=" + value;
    if (!order.IsEmpty()) {
        select += clsString(" order by ") + order;
    }
    const int query = SqlQuery(select, false, clsString());
    if (query < 0) {
        return 0;
    }
    const clsRowSet* rows = GetRowSet(query);
    for (int row = 0; row < rows->GetRowCount(); ++row) {
        ids.push_back(rows->GetIntFieldByName(idField, row, -1));
    }
    SqlClose(query);
    return static_cast<int>(ids.size());
}

int clsArchivio::GetStatistic(int kind) const
{
    if (systemUser_ == nullptr || (kind != 0 && kind != 1)) {
        return 0;
    }
    // A peer counts neither the tables nor the rows of another account's tables.
    int count = 0;
    for (const clsRowSet* table : systemUser_->Tables()) {
        if (!OwnedByAnother(table)) {
            count += kind == 0 ? 1 : table->GetRowCount();
        }
    }
    return count;
}

clsString clsArchivio::GetTableFolderPath(const clsString& table)
{
    const clsRowSet* found = FindRowSet(table);
    clsRowSet* folders = FindRowSet(clsString("ZSYSFOLDERS"));
    clsString path;
    if (found == nullptr || folders == nullptr) {
        return path;
    }
    // A loop in the folder tree ends after as many steps as there are folders.
    int steps = folders->GetRowCount();
    for (int folder = found->GetFolderId(); folder > 0 && steps-- > 0;) {
        const int row = folders->FindRowByIntName(clsString("Code"), folder, false, false);
        if (row < 0) {
            break;
        }
        const clsString name = folders->GetTextFieldByName(clsString("Name"), row, -1);
        path = path.IsEmpty() ? name : name + "." + path;
        folder = folders->GetIntFieldByName(clsString("Parent"), row, 0);
    }
    return path;
}

int clsArchivio::MergeArchive(const clsString& fileName, const clsString& tables)
{
    auto other = std::make_unique<clsArchivio>();
    clsLoadArchive options;
    options.key = key_;
    if (other->LoadArchive(fileName, options) != 1) {
        return 0;
    }
    // Rows are matched by object id only within one archive: another archive's ids mean other rows. The tables the
    // file lists as removed stay: a table's id is given anew at each load, so the list's ids are of the numbering of
    // the run that removed them, and here they would name another table or none.
    const bool sameArchive = other->GetArchiveId() == archiveId_;
    const std::vector<clsString> names = sqltext::SplitList(tables, ',', true);
    for (clsRowSet* loaded : other->GetSystemUser()->Tables()) {
        const clsString name = loaded->GetName();
        if (loaded->GetKind() != clsRowSet::KindTable) {
            continue;
        }
        if (!names.empty()
            && std::none_of(names.begin(), names.end(), [&name](const clsString& item) {
                   return item.Length() == name.Length() && item.Compare(name, false) == 0;
               })) {
            continue;
        }
        clsRowSet* target = FindRowSet(name);
        if (target == nullptr) {
            CreateTable(loaded->TableInfo());
            target = FindRowSet(name);
        }
        if (target == nullptr) {
            continue;
        }
        SetModified();
        if (sameArchive) {
            // A table merged in part fails the merge: the caller says so.
            if (target->MergeFrom(*loaded, true) != 1) {
                return 0;
            }
            continue;
        }
        for (int row = 0; row < loaded->GetRowCount(); ++row) {
            const clsRow* source = loaded->GetRow(row);
            if (source == nullptr || loaded->GetDeleted(row)) {
                continue;
            }
            clsRow* appended = target->NewRow();
            if (appended != nullptr) {
                appended->CopyFrom(source, 0, false);
            }
        }
    }
    return 1;
}

} // namespace ferrolo
