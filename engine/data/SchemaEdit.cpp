/*
 * Changes tables, columns, keys and indexes on PostgreSQL or SQLite through one set of functions,
 * and also moves references from one id to another and runs statements over slices of an id list.
 * Callers pass neutral type words, which SchemaColumnType turns into a type of the connected
 * engine, while SchemaIsPostgres picks the branch. The schema changes that return an int hand
 * their work to Atomic: helpers inside it report trouble by throwing, and Atomic turns that into
 * -1. An SQLite table is changed by a plain ALTER, by RecreateEmptySqliteTable when it holds no
 * rows, or by RebuildSqliteTable, which copies the rows. SchemaPhysicalName puts the table's name
 * before index, constraint and trigger names and SchemaIndexes takes it off again, so the two must
 * agree on the prefix.
 */
#include "engine/data/SchemaEdit.h"

#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EngineDialects.h"
#include "engine/data/SqliteAlter.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// An SQLite row key that never gives a deleted row's key again.
constexpr const char* kRowKey = "INTEGER PRIMARY KEY AUTOINCREMENT";

// Works byte by byte. The cast through unsigned char is needed because tolower is undefined for
// the negative values that a plain char can hold.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The comparison used for table and column names here, since both engines ignore letter case in
// names written without quotes.
bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// The word without blanks, in lower case: "Blob (1,1)" and "blob(1,1)" are one word.
std::string Compact(const std::string& word)
{
    std::string out;
    for (char c : word)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A text shorter than the prefix compares unequal, so short or empty texts need no test of their
// own.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The separator goes before each item but the first: {"a","b"} with "," gives "a,b", and an empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& items, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? separator : "") + items[i];
    return out;
}

// Turns a missing connection into an exception, so that the functions that catch std::exception
// give their empty or false answer without a null test of their own.
db::TADOConnection& Connection(clsEngine& engine)
{
    db::TADOConnection* connection = engine.GetConnection();
    if (connection == nullptr)
        throw std::runtime_error("no connection");
    return *connection;
}

// Whether the database holds a table ('r'), view ('v') or index ('i') of that name: a statement that would fail on
// it is not sent, so that the server logs no error for it.
bool Exists(clsEngine& engine, db::TADOConnection& connection, const std::string& name, char kind)
{
    // PostgreSQL stores names written without quotes in lower case, hence lower(:n); SQLite keeps
    // the letters as typed, hence the nocase comparison. Partitioned tables count as tables and
    // materialized views as views. Any kind other than 'r' and 'v' is looked up as an index.
    const db::ResultSet rs =
        SchemaIsPostgres(engine)
            ? connection.Query(std::string("select count(*) from pg_class c join pg_namespace n on n.oid=c.relnamespace "
                                           "where n.nspname=current_schema() and c.relname=lower(:n) and c.relkind in (") +
                                   (kind == 'r' ? "'r','p'" : kind == 'v' ? "'v','m'" : "'i'") + ")",
                               {{"n", db::Value(name)}})
            : connection.Query(std::string("select count(*) from sqlite_master where type='") +
                                   (kind == 'r' ? "table" : kind == 'v' ? "view" : "index") +
                                   "' and name=:n collate nocase",
                               {{"n", db::Value(name)}});
    return !rs.Cells.empty() && rs.Cells[0].ToInt64() > 0;
}

// Refuses, before any statement, a change whose object is already there (or not there to drop).
void Richiedi(bool condizione, const char* motivo)
{
    if (!condizione)
        throw std::runtime_error(motivo);
}

// Runs the work whole or not at all: a savepoint inside the caller's transaction, else a transaction of its own.
// 1 when it completed, -1 when it raised.
int Atomic(clsEngine& engine, const std::function<void(db::TADOConnection&)>& work)
{
    db::TADOConnection* connection = engine.GetConnection();
    if (connection == nullptr)
        return -1;
    try {
        // An exception from the work leaves this block before Commit is reached, so the changes
        // made under the scope are not kept. The work must therefore throw to signal failure: a
        // plain return from it, even an early one, leads to the commit.
        clsTransaction scope(connection);
        work(*connection);
        return scope.Commit() ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Looks for the three fragments by which SQLite itself gives a column text affinity. "varchar(40)"
// holds "char" and counts; "decimal(9,2)" does not.
bool TextAffinity(const std::string& type)
{
    const std::string t = Compact(type);
    return t.find("char") != std::string::npos || t.find("clob") != std::string::npos ||
           t.find("text") != std::string::npos;
}

// One column of an SQLite table as pragma table_info gives it.
struct SqliteColumn {
    // Default is the SQL text of the default value, quotes included, and empty when there is none,
    // so it can be pasted back after DEFAULT. KeyPosition is 0 outside the primary key, else the
    // column's place in it counted from 1.
    std::string Name;
    std::string Type;
    bool NotNull = false;
    std::string Default;
    int KeyPosition = 0;
};

std::vector<SqliteColumn> SqliteColumns(db::TADOConnection& connection, const std::string& table)
{
    const db::ResultSet rs = connection.Query("pragma table_info(\"" + table + "\")");
    std::vector<SqliteColumn> columns;
    const std::size_t width = rs.Columns.size();
    for (std::size_t row = 0; row < rs.RowCount(); ++row) {
        const db::Value* cells = &rs.Cells[row * width];
        SqliteColumn column;
        column.Name = cells[1].ToString();
        column.Type = cells[2].ToString();
        column.NotNull = !cells[3].IsNull() && cells[3].ToInt64() != 0;
        column.Default = cells[4].IsNull() ? std::string() : cells[4].ToString();
        column.KeyPosition = static_cast<int>(cells[5].ToInt64());
        columns.push_back(column);
    }
    return columns;
}

// One column of a result as text, picked from the flat cell list: with 3 fields, column 1 of row 2
// is cell 2 * 3 + 1 = 7.
std::vector<std::string> Strings(const db::ResultSet& rs, std::size_t column)
{
    std::vector<std::string> out;
    const std::size_t width = rs.Columns.size();
    for (std::size_t row = 0; row < rs.RowCount(); ++row)
        out.push_back(rs.Cells[row * width + column].ToString());
    return out;
}

// exists() stops at the first row, so a large table costs no more than a small one. An answer
// without cells counts as not empty, which sends the caller down the path that copies rows.
bool SqliteTableEmpty(db::TADOConnection& connection, const std::string& table)
{
    const db::ResultSet rows = connection.Query("select exists(select 1 from " + table + ")");
    return !rows.Cells.empty() && rows.Cells[0].ToInt64() == 0;
}

// Rebuilds an SQLite table from a new list of column definitions, copying the named columns; its indexes,
// triggers and the views of the database are created again. Raises on failure.
void RebuildSqliteTable(db::TADOConnection& connection, const std::string& table,
                        const std::vector<std::string>& definitions, const std::vector<std::string>& copied)
{
    // Must be read before anything is dropped: dropping the table also removes its indexes and
    // triggers from the catalogue, and these texts are what they are made again from. Indexes that
    // SQLite makes for a constraint have a null sql and are left out, because the new table's own
    // definition brings them back.
    const db::ResultSet saved = connection.Query(
        "select type,name,sql from sqlite_master where sql is not null and ((type in('index','trigger') and "
        "tbl_name=:t collate nocase) or type='view')",
        {{"t", db::Value(table)}});
    const std::vector<std::string> kinds = Strings(saved, 0);
    const std::vector<std::string> names = Strings(saved, 1);
    const std::vector<std::string> texts = Strings(saved, 2);
    // Every view goes, not just those on this table. The rename further down makes SQLite check
    // the schema, and a view naming a table that is gone at that moment would make it fail.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == "view")
            connection.Execute("drop view \"" + names[i] + "\"");
    // The counter survives the rebuild: a key once given is not given again.
    const std::int64_t counter = SqliteSequence(connection, table);
    if (SqliteTableEmpty(connection, table)) {
        // Nothing to copy: made again under its name (as the rename would write it), without the rename's
        // reading of the whole schema.
        connection.Execute("drop table " + table);
        connection.Execute("create table \"" + table + "\" (" + Join(definitions, ",") + ")");
        // The counter row that the copy's insert would have left.
        RaiseSqliteSequence(connection, table, 0);
    } else {
        const std::string temporary = table + "__rebuild";
        connection.Execute("create table " + temporary + " (" + Join(definitions, ",") + ")");
        // Both lists name the columns, so the order of the definitions does not matter and a
        // definition missing from the list is filled by SQLite. When AddIdentityColumn appends a
        // row key "id" to columns a and b, only a and b are copied and the ids are handed out
        // during the insert.
        connection.Execute("insert into " + temporary + " (" + Join(copied, ",") + ") select " +
                           Join(copied, ",") + " from " + table);
        connection.Execute("drop table " + table);
        connection.Execute("alter table " + temporary + " rename to " + table);
    }
    // The counter was read before the drop, which deletes the table's row in sqlite_sequence.
    // Without this step, a table whose highest rows had been deleted earlier could hand out their
    // keys again.
    if (counter > 0)
        RaiseSqliteSequence(connection, table, counter);
    // Indexes and triggers come back first, as they hang on the table that now bears the old name
    // again; the views follow in their old catalogue order.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] != "view")
            connection.Execute(texts[i]);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == "view")
            connection.Execute(texts[i]);
}

// Whether the statement holds the name as a whole word, letter case ignored.
bool NamesIdentifier(const std::string& sql, const std::string& name)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    const std::string text = Lower(sql);
    const std::string lowered = Lower(name);
    // The search moves on by one character after a hit inside a longer word. For "item" in "items
    // item" the hit at 0 is followed by an s and fails, and the one at 6 is a whole word. An
    // underscore belongs to the word, so "item_old" does not match. Words in literals or comments
    // of the statement count too, which can only make the caller choose the slower path.
    for (std::size_t pos = text.find(lowered); pos != std::string::npos; pos = text.find(lowered, pos + 1))
        if ((pos == 0 || !word(text[pos - 1])) &&
            (pos + lowered.size() == text.size() || !word(text[pos + lowered.size()])))
            return true;
    return false;
}

// One change of a column list: a definition to add, or the name of a column to drop.
struct ColumnEdit {
    // When Drop is set, Text is a bare column name; otherwise it is the name followed by the type,
    // as both stand after "add column".
    bool Drop = false;
    std::string Text;
};

// The table's text after the edits, as the ALTERs leave it in a database of its own that holds only this table.
// Written directly when every edit is a plain one; else the ALTERs run there. Raises when one fails.
std::string EditedText(const std::string& name, const std::string& create, const std::vector<ColumnEdit>& edits)
{
    std::optional<std::string> text = create;
    // Each edit works on the text left by the one before. As soon as one gives no text, the rest
    // are skipped and the whole list is run again from the untouched create statement in the
    // scratch database, so no half-edited text is used.
    for (const ColumnEdit& edit : edits)
        if (text)
            text = edit.Drop ? SqliteTextDropColumn(*text, edit.Text) : SqliteTextAddColumn(*text, edit.Text);
    if (text)
        return *text;
    // One scratch database per thread, kept open: a new one costs more than the work. Its transaction is always
    // rolled back, so it holds nothing between calls.
    thread_local db::TADOConnection scratch("Provider=SQLite;Data Source=:memory:");
    if (!scratch.Connected())
        scratch.Open();
    scratch.BeginTrans();
    db::ResultSet edited;
    try {
        scratch.Execute(create);
        for (const ColumnEdit& edit : edits)
            scratch.Execute("alter table \"" + name + "\" " + (edit.Drop ? "drop column " : "add column ") + edit.Text);
        edited = scratch.Query("select sql from sqlite_master where type='table' and name=:t",
                               {{"t", db::Value(name)}});
    } catch (const std::exception&) {
        // The rollback must also happen here, since the connection outlives the call: a table left
        // in it, or a transaction still open, would disturb the next call on this thread.
        scratch.RollbackTrans();
        throw;
    }
    scratch.RollbackTrans();
    if (edited.RowCount() != 1)
        throw std::runtime_error("no edited table");
    return edited.Cells[0].ToString();
}

// An empty SQLite table that no view or trigger of another table names is made again from its edited text instead
// of being altered in place: SQLite reads its whole schema again after each ALTER, a create reads only the new
// table. False when the table does not qualify (the caller alters it); raises on failure.
bool RecreateEmptySqliteTable(db::TADOConnection& connection, const std::string& table,
                              const std::vector<ColumnEdit>& edits)
{
    // The table, its indexes, every view and trigger and the table of counters, in one reading of the schema.
    const db::ResultSet schema = connection.Query(
        "select type,tbl_name,sql from sqlite_master where sql is not null and ((type in('table','index') and "
        "tbl_name=:t collate nocase) or type in('view','trigger') or (type='table' and name='sqlite_sequence')) "
        "order by rowid",
        {{"t", db::Value(table)}});
    std::string name;
    std::string create;
    int tables = 0;
    bool counters = false;
    for (std::size_t row = 0; row < schema.RowCount(); ++row) {
        // Only table rows matter in this pass. The exact name and the create text are taken from
        // the catalogue, so the later steps use the spelling SQLite holds and not the caller's.
        if (schema.Cells[row * 3].ToString() != "table")
            continue;
        const std::string found = schema.Cells[row * 3 + 1].ToString();
        if (found == "sqlite_sequence") {
            // The sqlite_sequence table exists only once a table with AUTOINCREMENT has been made,
            // and a query on it before that would fail. The flag decides whether it is asked at
            // all.
            counters = true;
            continue;
        }
        name = found;
        create = schema.Cells[row * 3 + 2].ToString();
        ++tables;
    }
    // No table was found under that name, for example because it belongs to a view: the caller's
    // ALTER then meets the problem and raises.
    if (tables != 1)
        return false;
    // Its indexes, then its own triggers, are made again after it.
    std::vector<std::string> dependents;
    std::vector<std::string> triggers;
    for (std::size_t row = 0; row < schema.RowCount(); ++row) {
        const std::string type = schema.Cells[row * 3].ToString();
        const std::string sql = schema.Cells[row * 3 + 2].ToString();
        // The query already limits indexes to this table, while views and triggers come from the
        // whole database. The table's own triggers are kept to be made again; a view, or another
        // table's trigger, that mentions the name ends the attempt.
        if (type == "index")
            dependents.push_back(sql);
        else if (type == "trigger" && SameName(schema.Cells[row * 3 + 1].ToString(), name))
            triggers.push_back(sql);
        else if (type != "table" && NamesIdentifier(sql, name))
            return false;
    }
    dependents.insert(dependents.end(), triggers.begin(), triggers.end());
    if (!SqliteTableEmpty(connection, table))
        return false;
    // Worked out before the drop, so an edit that SQLite refuses raises while the table still
    // stands. Every return of false lies above this point as well, before any write, which lets
    // the caller fall back to ALTER on an untouched table.
    const std::string edited = EditedText(name, create, edits);
    // Dropping the table drops its counter row: it comes back as it was, so a key once given is not given again.
    const db::ResultSet counter =
        counters ? connection.Query("select name,seq from sqlite_sequence where name=:t", {{"t", db::Value(name)}})
                 : db::ResultSet();
    connection.Execute("drop table \"" + name + "\"");
    connection.Execute(edited);
    for (const std::string& dependent : dependents)
        connection.Execute(dependent);
    // A plain insert is enough: the drop removed the old row, and SQLite writes a new one only at
    // the first insert into the table, which has not happened yet. With no saved row the loop does
    // nothing.
    for (std::size_t row = 0; row < counter.RowCount(); ++row)
        connection.Execute("insert into sqlite_sequence(name,seq) values(:t,:v)",
                           {{"t", counter.Cells[row * 2]}, {"v", counter.Cells[row * 2 + 1]}});
    return true;
}

// Builds one column definition. A name "title" of type varchar(40), not null, with default ''
// gives "title varchar(40) COLLATE NOCASE NOT NULL DEFAULT ''". For the row key, the type and the
// not null mark are replaced by kRowKey.
std::string SqliteDefinition(const SqliteColumn& column, bool rowKey)
{
    std::string out = column.Name + " " + (rowKey ? std::string(kRowKey) : column.Type);
    if (!rowKey && TextAffinity(column.Type) && Compact(column.Type).find("collate") == std::string::npos)
        out += " COLLATE NOCASE";
    if (column.NotNull && !rowKey)
        out += " NOT NULL";
    if (!column.Default.empty())
        out += " DEFAULT " + column.Default;
    return out;
}

// The definitions of the columns of an SQLite table with their key, for a rebuild.
std::vector<std::string> SqliteDefinitions(const std::vector<SqliteColumn>& columns)
{
    std::vector<std::pair<int, std::string>> key;
    for (const SqliteColumn& column : columns)
        if (column.KeyPosition > 0)
            key.emplace_back(column.KeyPosition, column.Name);
    // The order of the key can differ from that of the columns, and it is the key's order that
    // counts: column a at position 2 and b at position 1 give PRIMARY KEY (b,a).
    std::sort(key.begin(), key.end());
    const bool rowKey = key.size() == 1;
    std::vector<std::string> definitions;
    for (const SqliteColumn& column : columns) {
        // Only the exact type word "integer" on a key of one column makes SQLite use the column as
        // the row number. "int" does not, so such a key keeps its type and gets a separate PRIMARY
        // KEY clause.
        const bool isRowKey = rowKey && column.KeyPosition > 0 && Compact(column.Type) == "integer";
        definitions.push_back(SqliteDefinition(column, isRowKey));
    }
    // Repeats the test of the loop above for the table as a whole. If the key was written with its
    // column, a PRIMARY KEY clause as well would give the table two keys, which SQLite refuses.
    const bool keyInline = rowKey && std::any_of(columns.begin(), columns.end(), [](const SqliteColumn& c) {
                               return c.KeyPosition > 0 && Compact(c.Type) == "integer";
                           });
    if (!key.empty() && !keyInline) {
        std::vector<std::string> names;
        for (const auto& item : key)
            names.push_back(item.second);
        definitions.push_back("PRIMARY KEY (" + Join(names, ",") + ")");
    }
    return definitions;
}

std::vector<std::string> Names(const std::vector<SqliteColumn>& columns)
{
    std::vector<std::string> names;
    for (const SqliteColumn& column : columns)
        names.push_back(column.Name);
    return names;
}

// Both branches answer false for a table that does not exist, so a caller that needs the table
// must test for it itself.
bool HasPrimaryKey(clsEngine& engine, db::TADOConnection& connection, const std::string& table)
{
    if (SchemaIsPostgres(engine)) {
        const db::ResultSet rs = connection.Query(
            "select count(*) from pg_index ix join pg_class t on t.oid=ix.indrelid join pg_namespace n on "
            "n.oid=t.relnamespace where ix.indisprimary and n.nspname=current_schema() and t.relname=lower(:t)",
            {{"t", db::Value(table)}});
        return !rs.Cells.empty() && rs.Cells[0].ToInt64() > 0;
    }
    for (const SqliteColumn& column : SqliteColumns(connection, table))
        if (column.KeyPosition > 0)
            return true;
    return false;
}

void DropIndexesOf(clsEngine& engine, db::TADOConnection& connection, const std::string& table,
                   const std::string& column)
{
    // SchemaIndexes returns a finished list, so dropping an index inside the loop does not disturb
    // it. The break leaves the column loop after the drop, as the same index must not be dropped
    // twice.
    for (const SchemaIndex& index : SchemaIndexes(engine, table))
        for (const std::string& c : index.Columns)
            if (SameName(c, column)) {
                connection.Execute("drop index " + SchemaPhysicalName(table, index.Name));
                break;
            }
}

// A counter column: the table's primary key when asKey and the table has none, else a column beside the key.
void AddIdentityColumn(clsEngine& engine, db::TADOConnection& connection, const std::string& table,
                       const std::string& column, bool asKey)
{
    // The catalogue is asked only when a key is wanted. A table that already has a primary key
    // gets the column beside it, even with asKey set.
    const bool keyed = !asKey || HasPrimaryKey(engine, connection, table);
    if (SchemaIsPostgres(engine)) {
        connection.Execute("alter table " + table + " add column " + column +
                           " integer generated by default as identity" + (keyed ? "" : " primary key"));
        return;
    }
    std::vector<SqliteColumn> columns = SqliteColumns(connection, table);
    // An unknown table gives an empty column list, and this test comes before the rebuild, which
    // would otherwise drop views and then fail.
    if (columns.empty())
        throw std::runtime_error("no such table");
    for (const SqliteColumn& c : columns)
        if (SameName(c.Name, column))
            throw std::runtime_error("column exists");
    if (!keyed) {
        // The new column becomes the row key: the rebuild numbers the rows it copies.
        const std::vector<std::string> copied = Names(columns);
        std::vector<std::string> definitions = SqliteDefinitions(columns);
        definitions.push_back(column + " " + kRowKey);
        RebuildSqliteTable(connection, table, definitions, copied);
        return;
    }
    // The column follows the row number, also for the rows inserted later.
    connection.Execute("alter table " + table + " add column " + column + " integer");
    // Fills the rows already there. It must come after the column is added and before use of the
    // column relies on it; the trigger below serves later inserts only.
    connection.Execute("update " + table + " set " + column + "=rowid");
    // SQLite allows one automatic key per table, so a trigger does the numbering. It runs after
    // the insert because the row number is known only then: a row stored as number 8 without a
    // value gets 8. The "is null" condition leaves a value given by the insert as it is.
    connection.Execute("create trigger " + SchemaPhysicalName(table, column) + " after insert on " + table +
                       " when new." + column + " is null begin update " + table + " set " + column +
                       "=new.rowid where rowid=new.rowid; end");
}

// The reference text's lines, split at line feeds after turning carriage return and line feed pairs into one.
std::vector<std::string> Lines(std::string text)
{
    std::string joined;
    // Only a carriage return directly before a line feed is dropped; one standing alone stays in
    // the text.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            joined += text[i];
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos = joined.find('\n'); pos != std::string::npos; pos = joined.find('\n', start)) {
        lines.push_back(joined.substr(start, pos - start));
        start = pos + 1;
    }
    // What follows the last line feed is a line too, so the result has at least one item: "a\r\nb"
    // gives "a" and "b", "a\n" gives "a" and an empty line, and an empty text gives one empty
    // line.
    lines.push_back(joined.substr(start));
    return lines;
}

// Takes off spaces and tabs at both ends; a text made only of them becomes empty.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Without a space, find gives npos and the whole text comes back. Only a space ends the word, not
// a tab.
std::string FirstWord(const std::string& text)
{
    return text.substr(0, text.find(' '));
}

std::string Text(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// The slice is cut at the end of the list: for ids 5,8,9,12, from 2 and count 3 the result is
// "9,12". The comma is tested against from, not 0, so a later slice does not begin with one.
std::string IdsOfSlice(const vornbase::clsCInts& ids, int from, int count)
{
    std::string out;
    for (int i = from; i < from + count && i < ids.Count(); ++i) {
        if (i > from)
            out += ',';
        out += std::to_string(ids.GetValue(i));
    }
    return out;
}

// Puts the list in place of each #ids# mark. The search goes on after the inserted text, so that
// text is not searched again.
std::string ReplaceIds(std::string text, const std::string& ids)
{
    const std::string mark = "#ids#";
    for (std::size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + ids.size()))
        text.replace(pos, mark.size(), ids);
    return text;
}

}  // namespace

// Without a connection the answer is false, the same as for SQLite, so a caller that must tell the
// two apart has to test the connection itself.
bool SchemaIsPostgres(clsEngine& engine)
{
    const db::TADOConnection* connection = engine.GetConnection();
    return connection != nullptr && connection->ProviderName() == "PostgreSQL";
}

// Compact makes spacing and letter case irrelevant: "Integer Identity (1, 1)" becomes
// "integeridentity(1,1)" and matches.
bool SchemaIsIdentityType(const std::string& word)
{
    const std::string w = Compact(word);
    return w == "autoinc" || w == "integeridentity(1,1)";
}

// Index names are shared by a whole PostgreSQL schema or SQLite database, so the table's name goes
// in front: "byDate" on Orders becomes Orders__byDate, and another table can have its own byDate.
std::string SchemaPhysicalName(const std::string& table, const std::string& name)
{
    return table + "__" + name;
}

namespace {

// PostgreSQL enforces a decimal's precision where SQLite stores any number: the old words' precision (7 digits
// for most amounts) would refuse 100.000,00 there. The places are kept, the digits widened to those of money.
std::string PostgresNumeric(const std::string& word)
{
    constexpr int kCifre = 19;
    const std::string dimensioni = word.substr(word.find('('));
    int cifre = 0;
    int decimali = 0;
    char chiusa = 0;
    // Three items are read only when both precision and scale are there: "(7,2)" gives 7, 2 and
    // ")", and the result is numeric(19,2). "(10)" stops after one item and is passed on as
    // numeric(10). A precision above 19 is kept as it is.
    if (std::sscanf(dimensioni.c_str(), "(%d,%d%c", &cifre, &decimali, &chiusa) != 3 || chiusa != ')')
        return "numeric" + dimensioni;
    return "numeric(" + std::to_string(std::max(cifre, kCifre)) + "," + std::to_string(decimali) + ")";
}

}  // namespace

std::string SchemaColumnType(clsEngine& engine, const std::string& word)
{
    const std::string w = Compact(word);
    const bool pg = SchemaIsPostgres(engine);
    // The tests go from special to general, so their order matters. A blob word ending in ",1)"
    // must be taken as text before the general blob test sees it: "Blob (1,1)" is text,
    // "blob(1,2)" is a blob. Likewise a bare "numeric" is a float, while "numeric(9,2)" reaches
    // the decimal branch.
    if (SchemaIsIdentityType(w))
        return engine.TypeAutoInc();
    if (w == "boolean" || w == "bit")
        return engine.TypeBool();
    if (w == "text" || (StartsWith(w, "blob(") && w.size() > 2 && w.compare(w.size() - 3, 3, ",1)") == 0))
        return engine.TypeText();
    if (StartsWith(w, "blob") || w == "varbinary(max)")
        return engine.TypeBlob();
    if (w == "numeric" || w == "float" || w == "real")
        return engine.TypeFloat();
    if (w == "money")
        return engine.TypeMoney();
    if (w == "date")
        return engine.TypeDate();
    if (w == "datetime")
        return engine.TypeDateTime();
    if (w == "timestamp")
        return engine.TypeTimestamp();
    if (StartsWith(w, "decimal(") || StartsWith(w, "numeric("))
        return pg ? PostgresNumeric(w) : "decimal" + w.substr(w.find('('));
    // citext is PostgreSQL's text type that ignores letter case and takes no length, so the length
    // is lost there. SQLite gets the same comparison from the collation: "VarChar(30)" becomes
    // "varchar(30) COLLATE NOCASE".
    if (StartsWith(w, "char(") || StartsWith(w, "varchar(") || w == "char" || w == "varchar")
        return pg ? std::string("citext") : w + " COLLATE NOCASE";
    if (w == "integer" || w == "int")
        return "integer";
    // An unknown word is returned as the caller wrote it, with its blanks, since a type such as
    // "double precision" needs them.
    return word;
}

// Names in table order. A failure gives an empty list, just as a missing table does, so the result
// alone does not tell the two apart.
std::vector<std::string> SchemaColumns(clsEngine& engine, const std::string& table)
{
    try {
        db::TADOConnection& connection = Connection(engine);
        if (SchemaIsPostgres(engine))
            return Strings(connection.Query("select column_name from information_schema.columns where "
                                            "table_schema=current_schema() and table_name=lower(:t) order by "
                                            "ordinal_position",
                                            {{"t", db::Value(table)}}),
                           0);
        return Names(SqliteColumns(connection, table));
    } catch (const std::exception&) {
        return {};
    }
}

bool SchemaColumnExists(clsEngine& engine, const std::string& table, const std::string& column)
{
    // Asked of the catalogue for that one column: a step checks each column it adds, and reading the whole list
    // each time costs as much as the step's work.
    try {
        db::TADOConnection& connection = Connection(engine);
        const db::ResultSet rs =
            SchemaIsPostgres(engine)
                ? connection.Query("select count(*) from information_schema.columns where "
                                   "table_schema=current_schema() and table_name=lower(:t) and "
                                   "lower(column_name)=lower(:c)",
                                   {{"t", db::Value(table)}, {"c", db::Value(column)}})
                : connection.Query("select count(*) from pragma_table_info(:t) where name=:c collate nocase",
                                   {{"t", db::Value(table)}, {"c", db::Value(column)}});
        return !rs.Cells.empty() && rs.Cells[0].ToInt64() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Lists indexes under the names SchemaCreateIndex was given, with their columns in key order; the
// primary key's own index is left out on both engines. A failure gives an empty list.
std::vector<SchemaIndex> SchemaIndexes(clsEngine& engine, const std::string& table)
{
    std::vector<SchemaIndex> indexes;
    const std::string prefix = Lower(SchemaPhysicalName(table, ""));
    auto logical = [&](const std::string& physical) {
        // The prefix is compared in lower case, because PostgreSQL returns lower case names, but
        // the rest is cut from the original letters: for Orders, "Orders__byDate" gives "byDate"
        // and "orders__bydate" gives "bydate". A name without the prefix stays whole.
        return StartsWith(Lower(physical), prefix) ? physical.substr(prefix.size()) : physical;
    };
    try {
        db::TADOConnection& connection = Connection(engine);
        if (SchemaIsPostgres(engine)) {
            const db::ResultSet rs = connection.Query(
                "select i.relname,a.attname,ix.indisunique from pg_index ix join pg_class t on t.oid=ix.indrelid "
                "join pg_class i on i.oid=ix.indexrelid join pg_namespace n on n.oid=t.relnamespace "
                "join lateral unnest(ix.indkey) with ordinality as k(attnum,ord) on true "
                "join pg_attribute a on a.attrelid=t.oid and a.attnum=k.attnum "
                "where not ix.indisprimary and n.nspname=current_schema() and t.relname=lower(:t) "
                "order by i.relname,k.ord",
                {{"t", db::Value(table)}});
            const std::size_t width = rs.Columns.size();
            for (std::size_t row = 0; row < rs.RowCount(); ++row) {
                const std::string name = logical(rs.Cells[row * width].ToString());
                // There is one row for each column of an index, so an entry starts where the name
                // changes and further rows add to it. Rows (ab, a) and (ab, b) become one index ab
                // on a and b. This depends on the query's ordering by index name, then key
                // position.
                if (indexes.empty() || indexes.back().Name != name)
                    indexes.push_back({name, {}, rs.Cells[row * width + 2].ToBool()});
                indexes.back().Columns.push_back(rs.Cells[row * width + 1].ToString());
            }
            return indexes;
        }
        const db::ResultSet list = connection.Query("pragma index_list(\"" + table + "\")");
        const std::size_t width = list.Columns.size();
        for (std::size_t row = 0; row < list.RowCount(); ++row) {
            const std::string physical = list.Cells[row * width + 1].ToString();
            const std::string origin = list.Cells[row * width + 3].ToString();
            if (origin == "pk")
                continue;
            SchemaIndex index{logical(physical), {}, list.Cells[row * width + 2].ToInt64() != 0};
            const db::ResultSet info = connection.Query("pragma index_info(\"" + physical + "\")");
            // Field 2 of index_info is the column's name; the rows come in key order.
            index.Columns = Strings(info, 2);
            indexes.push_back(index);
        }
    } catch (const std::exception&) {
        return {};
    }
    return indexes;
}

int SchemaAddColumns(clsEngine& engine, const std::string& table,
                     const std::vector<std::pair<std::string, std::string>>& columns)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        // The table's columns read once: a step adds tens of them at a time.
        const std::vector<std::string> present = SchemaColumns(engine, table);
        // All names are checked before the first change, ignoring letter case as both engines do.
        for (const auto& column : columns)
            Richiedi(std::none_of(present.begin(), present.end(),
                                  [&](const std::string& name) { return SameName(name, column.first); }),
                     "column exists");
        // A counter column needs the fill and the trigger of AddIdentityColumn, which a mere edit
        // of the table's text cannot give. One such column in the list therefore sends all of them
        // through the loop below.
        if (!SchemaIsPostgres(engine) && std::none_of(columns.begin(), columns.end(), [](const auto& column) {
                return SchemaIsIdentityType(column.second);
            })) {
            std::vector<ColumnEdit> edits;
            for (const auto& [name, word] : columns)
                edits.push_back({false, name + " " + SchemaColumnType(engine, word)});
            // The return leaves only the lambda, and Atomic then commits. False means nothing was
            // touched, so the loop below can still alter the table; an exception ends the whole
            // change.
            if (RecreateEmptySqliteTable(connection, table, edits))
                return;
        }
        for (const auto& [name, word] : columns) {
            if (SchemaIsIdentityType(word))
                AddIdentityColumn(engine, connection, table, name, false);
            else
                connection.Execute("alter table " + table + " add column " + name + " " +
                                   SchemaColumnType(engine, word));
        }
    });
}

int SchemaDropColumns(clsEngine& engine, const std::string& table, const std::vector<std::string>& columns)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        std::vector<ColumnEdit> edits;
        const std::vector<std::string> present = SchemaColumns(engine, table);
        for (const std::string& column : columns) {
            if (std::none_of(present.begin(), present.end(),
                             [&](const std::string& name) { return SameName(name, column); }))
                throw std::runtime_error("no such column");
            // The indexes must go first. SQLite refuses to drop an indexed column, and
            // RecreateEmptySqliteTable reads the catalogue for the indexes to make again: one that
            // still named the dropped column would fail there.
            DropIndexesOf(engine, connection, table, column);
            edits.push_back({true, column});
        }
        if (!SchemaIsPostgres(engine) && RecreateEmptySqliteTable(connection, table, edits))
            return;
        for (const ColumnEdit& edit : edits)
            connection.Execute("alter table " + table + " drop column " + edit.Text);
    });
}

int SchemaCreateTable(clsEngine& engine, const std::string& table,
                      const std::vector<std::pair<std::string, std::string>>& columns, const std::string& keyName,
                      const std::vector<std::string>& keyColumns)
{
    const bool pg = SchemaIsPostgres(engine);
    std::vector<std::string> definitions;
    bool keyInline = false;
    for (const auto& [name, word] : columns) {
        const bool identity = SchemaIsIdentityType(word);
        const bool wholeKey = keyColumns.size() == 1 && SameName(keyColumns[0], name);
        // SQLite accepts AUTOINCREMENT only together with PRIMARY KEY on the column itself. With
        // key {"id"} and id an identity, the column is written as "id" plus kRowKey and the
        // constraint below is left out, as a second key would be refused. PostgreSQL takes the
        // type from SchemaColumnType and always gets the constraint for a named key.
        if (identity && wholeKey && !pg) {
            definitions.push_back(name + " " + kRowKey);
            keyInline = true;
        } else if (identity && !pg) {
            // A second counter beside the row key is not a row key; it follows the row number.
            definitions.push_back(name + " integer");
        } else {
            definitions.push_back(name + " " + SchemaColumnType(engine, word));
        }
    }
    if (!keyColumns.empty() && !keyInline)
        definitions.push_back("constraint " + SchemaPhysicalName(table, keyName) + " primary key (" +
                              Join(keyColumns, ",") + ")");
    return Atomic(engine, [&](db::TADOConnection& connection) {
        Richiedi(!Exists(engine, connection, table, 'r'), "table exists");
        connection.Execute("create table " + table + " (" + Join(definitions, ",") + ")");
    });
}

int SchemaCreateIndex(clsEngine& engine, const std::string& name, const std::string& table,
                      const std::vector<std::string>& columns, bool unique)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        // The check uses the physical name, because that is what the catalogue holds. An index
        // already there makes the result -1, not a silent success.
        Richiedi(!Exists(engine, connection, SchemaPhysicalName(table, name), 'i'), "index exists");
        connection.Execute(std::string("create ") + (unique ? "unique " : "") + "index " +
                           SchemaPhysicalName(table, name) + " on " + table + " (" + Join(columns, ",") + ")");
    });
}

int SchemaDropIndex(clsEngine& engine, const std::string& table, const std::string& name)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        Richiedi(Exists(engine, connection, SchemaPhysicalName(table, name), 'i'), "no such index");
        connection.Execute("drop index " + SchemaPhysicalName(table, name));
    });
}

int SchemaDropTable(clsEngine& engine, const std::string& table)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        Richiedi(Exists(engine, connection, table, 'r'), "no such table");
        connection.Execute("drop table " + table);
    });
}

int SchemaDropView(clsEngine& engine, const std::string& view)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
        Richiedi(Exists(engine, connection, view, 'v'), "no such view");
        connection.Execute("drop view " + view);
    });
}

// Reads a text of sections: a "table X" line, then "set" lines whose first word is a column and
// whose last word is the key it refers to. To merge id 7 into 3 of Customers.Id, the lines "table
// Orders" and "set CustomerId = Customers.Id" run "update Orders set CustomerId=3 where
// CustomerId=7". Whatever stands between column and key is not looked at.
bool ReplaceId(clsEngine& engine, const vornbase::clsString& references, const vornbase::clsString& table,
               const vornbase::clsString& keyColumn, int oldId, int newId, bool deleteOld)
{
    const std::string merged = Text(table);
    const std::string target = merged + "." + Text(keyColumn);
    try {
        std::string current;
        for (const std::string& raw : Lines(Text(references))) {
            const std::string line = Trim(raw);
            const std::string word = FirstWord(line);
            const std::string rest = word.size() < line.size() ? Trim(line.substr(word.size())) : std::string();
            if (SameName(word, "table")) {
                current = FirstWord(rest);
                condavero::MostraAvanzamento(vornbase::clsString(current.c_str()));
                continue;
            }
            // Passes over other lines, a "set" before the first "table", and sections of the
            // merged table itself.
            if (!SameName(word, "set") || current.empty() || SameName(current, merged))
                continue;
            const std::size_t blank = line.rfind(' ');
            if (blank == std::string::npos || !SameName(line.substr(blank + 1), target))
                continue;
            const std::string column = FirstWord(rest);
            if (column.empty())
                continue;
            const std::string where = " where " + column + "=" + std::to_string(oldId);
            // An update refused (the row would repeat a key) is undone alone, so the unit of work around the merge
            // still commits, and the row goes instead. The merge reports no failure: a refused delete is traced.
            int aggiornate = -1;
            {
                // The inner braces end this transaction before the delete below starts, so the
                // delete is not part of what was undone. The count is taken over only after a
                // successful commit; otherwise it stays at -1.
                clsTransaction riga(engine);
                const int fatte = engine.Execute("update " + current + " set " + column + "=" +
                                                 std::to_string(newId) + where);
                if (fatte >= 0 && riga.Commit())
                    aggiornate = fatte;
            }
            // A count of 0 comes here too: no row held the old id, so the delete finds none
            // either.
            if (aggiornate < 1)
                EsitoTollerato(engine.Execute("delete from " + current + where), "ReplaceId");
        }
        // Comes after the references have been moved, so that other tables no longer point to the
        // row when it goes.
        if (deleteOld)
            EsitoTollerato(engine.Execute("delete from " + merged + " where " + Text(keyColumn) + "=" +
                                          std::to_string(oldId)),
                           "ReplaceId");
    } catch (const std::exception&) {
        // Whatever was done stays done; the merge reports no failure.
        vornbase::TracciaEccezione("ReplaceId");
    }
    return true;
}

// Adds the new column, copies the values, and drops the source last, so a copy that fails leaves
// the source column with its data.
bool MoveColumn(clsEngine& engine, const std::string& table, const std::string& source, const std::string& column,
                const std::string& type, bool parenthesise)
{
    try {
        if (SchemaAddColumns(engine, table, {{column, type}}) < 1)
            return false;
        const std::string value = parenthesise ? engine.SqlNumeric(source, false) : source;
        // A long text takes the source's text trimmed of blanks, and nothing where the source is null.
        const bool asText = StartsWith(Compact(type), "blob(");
        const std::string copy = asText ? "update " + table + " set " + column + "=trim(cast(" + source +
                                              " as text)) where " + source + " is not null"
                                        : "update " + table + " set " + column + "=" + value;
        // The source is dropped only after a copy that reports at least one row.
        if (engine.Execute(copy) < 1)
            return false;
        return SchemaDropColumns(engine, table, {source}) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

int AlterColumnType(clsEngine& engine, const std::string& table, const std::string& column, const std::string& type,
                    bool)
{
    const std::string newType = SchemaColumnType(engine, type);
    if (SchemaIsPostgres(engine))
        return Atomic(engine, [&](db::TADOConnection& connection) {
            // The explicit cast is needed because PostgreSQL changes a type by itself only where
            // an assignment cast exists, for example not from text to integer.
            connection.Execute("alter table " + table + " alter column " + column + " type " + newType +
                               " using cast(" + column + " as " + newType + ")");
        });
    // SQLite has no statement for changing a column's type. The type is replaced in the column
    // list and the table rebuilt from it; the copied values are converted by the affinity of the
    // new type as they are inserted.
    return Atomic(engine, [&](db::TADOConnection& connection) {
        std::vector<SqliteColumn> columns = SqliteColumns(connection, table);
        bool found = false;
        for (SqliteColumn& c : columns)
            if (SameName(c.Name, column)) {
                c.Type = newType;
                found = true;
            }
        if (!found)
            throw std::runtime_error("no such column");
        RebuildSqliteTable(connection, table, SqliteDefinitions(columns), Names(columns));
    });
}

// Writes a table anew with the same columns, through the same definitions as a type change. It
// raises on failure and opens no transaction: the caller's own must hold the several statements
// together as one unit.
void RewriteSqliteTable(db::TADOConnection& connection, const std::string& table)
{
    const db::ResultSet own = connection.Query(
        "select name from sqlite_master where type='table' and name=:t collate nocase", {{"t", db::Value(table)}});
    if (own.RowCount() != 1)
        throw std::runtime_error("no such table: " + table);
    // The name as the catalogue holds it: no text of the caller enters the statements.
    const std::string name = own.Cells[0].ToString();
    const std::vector<SqliteColumn> columns = SqliteColumns(connection, name);
    RebuildSqliteTable(connection, name, SqliteDefinitions(columns), Names(columns));
}

// Unlike a counter added through SchemaAddColumns, this one becomes the primary key if the table
// has none.
bool AddIdentityKey(clsEngine& engine, const std::string& table, const std::string& column)
{
    return Atomic(engine, [&](db::TADOConnection& connection) {
               AddIdentityColumn(engine, connection, table, column, true);
           }) == 1;
}

int DbExecuteByIds(const std::string& sqlTemplate, const vornbase::clsCInts& ids, int sliceSize)
{
    // A slice size below 1 would keep the loop from moving forward.
    if (sliceSize < 1)
        return 0;
    for (int from = 0; from < ids.Count(); from += sliceSize)
        if (DbExecute(ReplaceIds(sqlTemplate, IdsOfSlice(ids, from, sliceSize))) < 0)
            return -1;
    // The number of ids, not of rows changed: five ids in slices of 2 run three statements and
    // return 5.
    return ids.Count();
}

// Meant to be called again and again with the same position variable, which starts at 0. With five
// ids and slices of 2 it moves to 2, 4 and 6, and the fourth call returns nullptr because 6 is
// past the end.
db::TDataSet* DbQueryNextIds(const std::string& sqlTemplate, const vornbase::clsCInts& ids, int& position,
                             int sliceSize)
{
    if (sliceSize < 1 || position < 0 || position >= ids.Count())
        return nullptr;
    const std::string text = ReplaceIds(sqlTemplate, IdsOfSlice(ids, position, sliceSize));
    // Moved on before the query runs, so the next call takes the following slice whatever this
    // query gives.
    position += sliceSize;
    return DbQuery(text, true);
}
