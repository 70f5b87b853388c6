#pragma once
// Schema and data editing over an engine: the statements that add, drop and retype columns, create and drop tables
// and indexes, written for the database behind the engine. Index and key names stay logical for the callers; each
// database holds them as the table's name, "__" and the logical name, so that they are unique per database.
// Operations of several statements run whole or not at all (a savepoint inside the caller's transaction).
#include <string>
#include <utility>
#include <vector>

class clsEngine;

namespace db {
class TADOConnection;
class TDataSet;
}  // namespace db

namespace vornbase {
class clsCInts;
class clsString;
}  // namespace vornbase

// The column type for the database in use, from a type word of the steps: the words of the older file-based
// archives ("autoinc", "boolean", "blob(80,1)", a bare "numeric", "date", "time") and the SQL Server words ("Bit",
// "Float", "Text", "Integer Identity(1,1)", "varbinary(max)", char(n), varchar(n), decimal(p,s), ...).
std::string SchemaColumnType(clsEngine& engine, const std::string& word);
// Whether the word is an identity type ("autoinc", "Integer Identity(1,1)").
bool SchemaIsIdentityType(const std::string& word);
// The name the database holds for the logical index or key name of a table.
std::string SchemaPhysicalName(const std::string& table, const std::string& name);
[[nodiscard]] bool SchemaIsPostgres(clsEngine& engine);

struct SchemaIndex {
    std::string Name;  // logical
    std::vector<std::string> Columns;
    bool Unique = false;
};

// Columns in their order, as the database names them; empty for a missing table.
std::vector<std::string> SchemaColumns(clsEngine& engine, const std::string& table);
[[nodiscard]] bool SchemaColumnExists(clsEngine& engine, const std::string& table, const std::string& column);
// The indexes of a table, its primary key left out.
std::vector<SchemaIndex> SchemaIndexes(clsEngine& engine, const std::string& table);

// Each gives 1 on success and -1 on failure, and on failure leaves the database as it was.
// Several columns are added whole or not at all; an identity column goes through AddIdentityKey.
int SchemaAddColumns(clsEngine& engine, const std::string& table,
                     const std::vector<std::pair<std::string, std::string>>& columns);
// Drops the indexes that contain a column, then the columns.
int SchemaDropColumns(clsEngine& engine, const std::string& table, const std::vector<std::string>& columns);
// The key columns form the primary key named keyName; an identity column that is the whole key is the table's
// own row key.
int SchemaCreateTable(clsEngine& engine, const std::string& table,
                      const std::vector<std::pair<std::string, std::string>>& columns, const std::string& keyName,
                      const std::vector<std::string>& keyColumns);
int SchemaCreateIndex(clsEngine& engine, const std::string& name, const std::string& table,
                      const std::vector<std::string>& columns, bool unique);
int SchemaDropIndex(clsEngine& engine, const std::string& table, const std::string& name);
int SchemaDropTable(clsEngine& engine, const std::string& table);
int SchemaDropView(clsEngine& engine, const std::string& view);

// Writes the SQLite table anew under its name (as the database spells it) with its rows, column definitions, key,
// indexes, triggers and counter; the views of the database are made again. Raises on failure, a missing table
// included; the caller holds the transaction.
void RewriteSqliteTable(db::TADOConnection& connection, const std::string& table);

// Makes every column that refers to oldId through the reference text's "set ... from table.key" lines refer to
// newId; a row whose update fails is deleted. Always true.
bool ReplaceId(clsEngine& engine, const vornbase::clsString& references, const vornbase::clsString& table,
               const vornbase::clsString& keyColumn, int oldId, int newId, bool deleteOld);
// Moves the values of source into a new last column of the given type, then drops source (with its indexes).
// False when a statement failed; an existing new column makes it add, move and drop nothing.
[[nodiscard]] bool MoveColumn(clsEngine& engine, const std::string& table, const std::string& source, const std::string& column,
                              const std::string& type, bool parenthesise);
// Changes a column's type in place, keeping its place, its values and its indexes: 1, or -1 leaving it as it was.
int AlterColumnType(clsEngine& engine, const std::string& table, const std::string& column, const std::string& type,
                    bool parenthesise);
// Adds an auto-increment column, numbering the rows there are; it is the primary key when the table has none.
bool AddIdentityKey(clsEngine& engine, const std::string& table, const std::string& column);

// Runs the template with "#ids#" replaced by slices of the ids; the number of ids, or -1 at the first slice the
// database refuses (the later ones left unrun). A slice size below 1 runs nothing.
[[nodiscard]] int DbExecuteByIds(const std::string& sqlTemplate, const vornbase::clsCInts& ids, int sliceSize);
// The query of the next slice from position (advanced by the slice size); null past the end. The caller owns it.
db::TDataSet* DbQueryNextIds(const std::string& sqlTemplate, const vornbase::clsCInts& ids, int& position,
                             int sliceSize);
