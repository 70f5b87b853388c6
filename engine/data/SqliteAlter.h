#pragma once
// The text SQLite's ALTER TABLE leaves for a table, made without running it: an empty table made again from it
// costs less than the ALTER, which reads the whole schema again.
#include <optional>
#include <string>

// The CREATE TABLE text after "add column <definition>": ", " and the definition go before the comma of the
// table's constraints, or before its closing parenthesis. Nothing when the text or the definition is not a plain
// one (a name, a type, a collation), or the name is taken: the caller lets SQLite run the ALTER.
std::optional<std::string> SqliteTextAddColumn(const std::string& create, const std::string& definition);
// The text after "drop column <column>": from the column's name to the next column's, or for the last column from
// the comma before it to the constraints. Nothing when the column is not a plain one that no other part names.
std::optional<std::string> SqliteTextDropColumn(const std::string& create, const std::string& column);
