#include "engine/VornFerrolo/archive/clsArchivio.h"

#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/SqlText.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <exception>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// Whether the row set reads its rows from the other one, directly or through other queries.
bool ReadsFrom(const clsRowSet* rowSet, const clsRowSet* other)
{
    for (const clsRowSet* source = rowSet->GetSourceTable(); source != nullptr; source = source->GetSourceTable()) {
        if (source == other) {
            return true;
        }
    }
    return false;
}

} // namespace

void clsArchivio::FreeRowSet(int id)
{
    clsRowSet* freed = GetRowSet(id);
    if (freed == nullptr) {
        return;
    }
    for (const auto& user : users_) {
        if (user != nullptr) {
            user->RemoveTable(freed);
        }
    }
    // A query still showing rows of the freed row set is emptied: its rows would point at nothing.
    for (const auto& rowSet : rowSets_) {
        if (rowSet != nullptr && rowSet.get() != freed && ReadsFrom(rowSet.get(), freed)) {
            rowSet->Clear();
        }
    }
    std::unique_ptr<clsRowSet> owned = std::move(rowSets_[static_cast<std::size_t>(id)]);
    while (!rowSets_.empty() && rowSets_.back() == nullptr) {
        rowSets_.pop_back();
    }
}

void clsArchivio::PutBackRemoved()
{
    keepRemoved_ = false;
    for (auto each = removed_.rbegin(); each != removed_.rend(); ++each) {
        clsRowSet* table = each->rowSet.get();
        auto slot = static_cast<std::size_t>(each->slot);
        if (slot >= rowSets_.size()) {
            rowSets_.resize(slot + 1);
        } else if (rowSets_[slot] != nullptr) {
            slot = rowSets_.size();
            rowSets_.emplace_back();
        }
        rowSets_[slot] = std::move(each->rowSet);
        for (const auto& [user, entries] : each->entries) {
            const bool there =
                std::any_of(users_.begin(), users_.end(), [&](const auto& each) { return each.get() == user; });
            for (const auto& [at, name] : entries) {
                if (there) {
                    user->InsertTable(at, name, table);
                }
            }
        }
        if (each->noted) {
            const auto id = static_cast<unsigned>(table->GetIdObj());
            const auto found = std::find(deletedObjects_.rbegin(), deletedObjects_.rend(), id);
            if (found != deletedObjects_.rend()) {
                deletedObjects_.erase(std::next(found).base());
            }
        }
    }
    removed_.clear();
}

void clsArchivio::DropRemoved()
{
    keepRemoved_ = false;
    for (clsRemoved& each : removed_) {
        const clsRowSet* gone = each.rowSet.get();
        // A query still showing rows of the table is emptied: its rows would point at nothing.
        for (const auto& rowSet : rowSets_) {
            if (rowSet != nullptr && ReadsFrom(rowSet.get(), gone)) {
                rowSet->Clear();
            }
        }
    }
    removed_.clear();
}

int clsArchivio::StoreQuery(const clsString& name, std::unique_ptr<clsRowSet> rowSet)
{
    if (name.IsEmpty()) {
        rowSets_.push_back(std::move(rowSet));
        return GetRowSetCount() - 1;
    }
    rowSet->SetName(name);
    return AddRowSet(name, std::move(rowSet));
}

int clsArchivio::SqlQuery(const clsString& select, bool firstMatch, const clsString& name)
{
    if ((debugFlags_ & LogSelects) != 0) {
        DebugLog(select);
    }
    if (CurrentSlot() == nullptr) {
        lastError_ = clsString("nessun utente dell'archivio");
        return -1;
    }
    // A name already held would hide the table or query that holds it.
    if (!name.IsEmpty() && FindRowSet(name) != nullptr) {
        lastError_ = clsString("nome occupato nell'archivio: ") + name;
        return -1;
    }
    clsUser* user = CurrentSlot();
    user->PushVariables();
    int id = -1;
    try {
        auto query = std::make_unique<clsSqlRowSet>(this);
        const int result = select.IsEmpty() ? 0 : query->Execute(select, 0, firstMatch);
        if (result >= 0) {
            clsRowSet* rowSet = query.get();
            id = StoreQuery(name, std::move(query));
            if (id >= 0) {
                rowSet->SetQueryId(id);
                user->AddQueryId(id);
            } else {
                lastError_ = clsString("query non registrata nell'archivio: ") + name;
            }
        } else {
            lastError_ = query->GetSqlError().IsEmpty() ? clsString("istruzione non eseguita") : query->GetSqlError();
        }
    } catch (const std::exception& error) {
        lastError_ = *error.what() != 0 ? clsString(error.what()) : clsString("istruzione interrotta");
        id = -1;
    } catch (...) {
        lastError_ = clsString("istruzione interrotta");
        id = -1;
    }
    user->PopVariables();
    return id;
}

KeyLookup clsArchivio::LookupByKey(const clsString& table, std::span<const KeyEqual> keys, const clsString& readField,
                                   clsString& value)
{
    if ((debugFlags_ & LogSelects) != 0) {
        return KeyLookup::Unsure;
    }
    clsRowSet* rowSet = FindRowSet(table);
    return rowSet != nullptr ? rowSet->LookupByKey(keys, readField, value) : KeyLookup::Unsure;
}

// The statements that change rows mark the archive changed themselves: a select run here saves nothing.
bool clsArchivio::SqlExecute(const clsString& statement, bool firstMatch)
{
    try {
        const int id = SqlQuery(statement, firstMatch, clsString());
        if (id < 0) {
            return false;
        }
        SqlClose(id);
        return true;
    } catch (...) {
        return false;
    }
}

int clsArchivio::SqlExecuteCount(const clsString& statement)
{
    try {
        const int id = SqlQuery(statement, false, clsString());
        if (id < 0) {
            return -2;
        }
        const int count = SqlGetRowCount(id);
        SqlClose(id);
        return count;
    } catch (...) {
        return -2;
    }
}

int clsArchivio::SqlClose(int queryId)
{
    if (GetRowSet(queryId) == nullptr) {
        return 0;
    }
    if (CurrentSlot() != nullptr) {
        CurrentSlot()->RemoveQueryId(queryId);
    }
    FreeRowSet(queryId);
    return 1;
}

int clsArchivio::QueryInt(const clsString& select, int value, bool store)
{
    const int id = SqlQuery(select, true, clsString());
    if (id < 0) {
        return value;
    }
    clsRowSet* rowSet = GetRowSet(id);
    const int read = rowSet->GetIntFieldByColumn(0, 0, rowSet->GetFieldArrayIndex(0));
    if (store) {
        rowSet->SetIntFieldByColumn(0, 0, value, 0);
    }
    SqlClose(id);
    return read;
}

double clsArchivio::QueryDouble(const clsString& select, double value, bool store)
{
    const int id = SqlQuery(select, true, clsString());
    if (id < 0) {
        return value;
    }
    clsRowSet* rowSet = GetRowSet(id);
    const double read = rowSet->GetDoubleFieldByColumn(0, 0, rowSet->GetFieldArrayIndex(0));
    if (store) {
        rowSet->SetDoubleFieldByColumn(0, 0, value, 0);
    }
    SqlClose(id);
    return read;
}

clsString clsArchivio::QueryStr(const clsString& select, const clsString& value, bool store)
{
    const int id = SqlQuery(select, true, clsString());
    if (id < 0) {
        return value;
    }
    clsRowSet* rowSet = GetRowSet(id);
    const clsString read = rowSet->GetTextFieldByColumn(0, 0, rowSet->GetFieldArrayIndex(0));
    if (store) {
        rowSet->SetTextFieldByColumn(0, 0, value, 0);
    }
    SqlClose(id);
    return read;
}

bool clsArchivio::AddRecord(const clsString& table, const clsString& fields, const clsString& values)
{
    SetModified();
    return SqlExecute(clsString("insert into ") + table + "(" + fields + ") values(" + values + ")", false);
}

int clsArchivio::AddRecords(const clsString& table, const clsString& fields, const clsCStrings& values)
{
    SetModified();
    clsRowSet* rowSet = FindRowSet(table);
    if (rowSet == nullptr) {
        return 0;
    }
    const std::vector<clsString> names = sqltext::SplitList(fields, ',', true);
    if (names.empty()) {
        return 0;
    }
    int result = 0;
    clsString record;
    std::size_t field = 0;
    for (int i = 0; i < values.Count(); ++i) {
        const clsString value = values.GetValue(i);
        const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(
            rowSet->GetFieldTypeByName(names[field]))));
        const clsString written = type == 'T' ? sqltext::Quoted(value) : value.ReplaceChar(',', '.');
        record.AppendSeparated(written, ",", field > 0);
        if (++field == names.size()) {
            result = rowSet->AddRecords(table, fields, record);
            record.Clear();
            field = 0;
        }
    }
    return result;
}

int clsArchivio::AddRow(const clsString& table, const char* values)
{
    SetModified();
    clsRowSet* rowSet = FindRowSet(table);
    return rowSet != nullptr && rowSet->AddRow(clsString(values)) ? 1 : 0;
}

int clsArchivio::NewAutoincValue(const clsString& table)
{
    clsRowSet* rowSet = FindRowSet(table);
    return rowSet != nullptr ? rowSet->NewAutoincValue() : -1;
}

bool clsArchivio::RenameTable(const clsString& oldName, const clsString& newName)
{
    SetModified();
    clsRowSet* table = FindRowSet(oldName);
    if (table == nullptr || FindRowSet(newName) != nullptr
        || (systemUser_ != nullptr && systemUser_->FindTable(newName) != nullptr)) {
        return false;
    }
    table->SetName(newName);
    int renamed = 0;
    for (const auto& user : users_) {
        if (user != nullptr) {
            renamed += user->RenameTable(table, newName);
        }
    }
    return renamed > 0;
}

int clsArchivio::RemoveTable(const clsString& name, bool ownOnly)
{
    SetModified();
    clsRowSet* table = FindRowSet(name, ownOnly);
    if (table == nullptr) {
        return 1;
    }
    const bool noted = !table->TableInfo().UserTable;
    if (noted) {
        deletedObjects_.push_back(static_cast<unsigned>(table->GetIdObj()));
    }
    if (table->GetFolderId() == TrashFolder || !useSystemTrash_) {
        for (int id = 0; id < GetRowSetCount(); ++id) {
            if (GetRowSet(id) != table) {
                continue;
            }
            if (!keepRemoved_) {
                FreeRowSet(id);
                break;
            }
            // Aside whole, with the queries that read it: nothing of it changes until it goes or comes back.
            clsRemoved aside{id, std::move(rowSets_[static_cast<std::size_t>(id)]), {}, noted};
            for (const auto& user : users_) {
                if (user != nullptr) {
                    aside.entries.emplace_back(user.get(), user->EntriesOf(table));
                    user->RemoveTable(table);
                }
            }
            removed_.push_back(std::move(aside));
            break;
        }
        return 1;
    }
    table->TableInfo().FolderId = TrashFolder;
    RenameTable(name, name + "_DELETED_" + NextObjectId());
    return 1;
}

int clsArchivio::SearchTablesByValues(const clsString& field, const clsCStrings& values, clsStrings& names,
                                      std::vector<int>& hits, int flags)
{
    if (systemUser_ == nullptr) {
        return 0;
    }
    // A table counts when its rows match one of the values: each value is searched on its own.
    for (clsRowSet* table : systemUser_->Tables()) {
        if (table == nullptr || !Reaches(table)) {
            continue;
        }
        std::vector<int> ids;
        for (int v = 0; v < values.Count(); ++v) {
            clsCStrings one;
            one.AddCopies(values.GetValue(v), 1);
            std::vector<int> found;
            if (table->SearchByValues(field, one, found, flags) != 1) {
                continue;
            }
            for (int id : found) {
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                    ids.push_back(id);
                }
            }
        }
        if (ids.empty()) {
            continue;
        }
        names.AddEntry(table->GetName(), table->GetName());
        hits.push_back(static_cast<int>(ids.size()));
        for (int id : ids) {
            hits.push_back(table->FindRowByIdObj(id));
        }
    }
    return names.Count();
}

clsString clsArchivio::GetLinkedFields(const clsString& table) const
{
    const clsRowSet* rowSet = FindRowSet(table);
    return rowSet != nullptr ? rowSet->GetLinkedFields() : clsString();
}

bool clsArchivio::SetLinkedFields(const clsString& table, const clsString& text)
{
    clsRowSet* rowSet = FindRowSet(table);
    if (rowSet == nullptr) {
        return false;
    }
    rowSet->SetLinkedFields(text);
    return true;
}

bool clsArchivio::SetOrderBy(const clsString& table, const clsString& text)
{
    clsRowSet* rowSet = FindRowSet(table);
    if (rowSet == nullptr) {
        return false;
    }
    rowSet->SetOrderBy(text);
    return true;
}

} // namespace ferrolo
