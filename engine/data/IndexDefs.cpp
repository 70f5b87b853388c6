#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values. The
// length never changes, so a position in the result is valid in the original too.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The logical name of a physical one ("Conti__idxConti" gives "idxConti"), spelled as the schema spells it.
std::string Logical(const std::string& table, const std::string& physical)
{
    // Asking for the physical name of an empty name yields just the table's prefix. Both sides are
    // compared in lower case, since the database may have folded the name; a name without the
    // prefix is kept whole.
    const std::string prefix = Lower(SchemaPhysicalName(table, ""));
    const bool prefixed = Lower(physical).rfind(prefix, 0) == 0;
    return db::NameSpelling(prefixed ? physical.substr(prefix.size()) : physical);
}

// Columns "a" and "b" give "a;b"; the order is kept, as it is part of the index definition.
std::string Joined(const std::vector<std::string>& columns)
{
    std::string fields;
    for (const std::string& column : columns)
        fields += (fields.empty() ? "" : ";") + db::NameSpelling(column);
    return fields;
}

// The primary key's name as the database keeps it (empty when it keeps none) and its columns in key order.
void PrimaryKey(clsEngine& engine, db::TADOConnection& connection, const std::string& table, std::string& name,
                std::vector<std::string>& columns)
{
    // The ordinality of conkey carries the order of the key, which can differ from the column
    // order of the table. Every row repeats the constraint's name, so assigning it again is
    // harmless.
    if (SchemaIsPostgres(engine)) {
        const db::ResultSet rs = connection.Query(
            "select c.conname,a.attname from pg_constraint c join pg_class t on t.oid=c.conrelid "
            "join pg_namespace n on n.oid=t.relnamespace "
            "join lateral unnest(c.conkey) with ordinality as k(attnum,ord) on true "
            "join pg_attribute a on a.attrelid=t.oid and a.attnum=k.attnum "
            "where c.contype='p' and n.nspname=current_schema() and t.relname=lower(:t) order by k.ord",
            {{"t", db::Value(table)}});
        const std::size_t width = rs.Columns.size();
        for (std::size_t row = 0; row < rs.RowCount(); ++row) {
            name = rs.Cells[row * width].ToString();
            columns.push_back(rs.Cells[row * width + 1].ToString());
        }
        return;
    }
    const db::ResultSet info = connection.Query("pragma table_info(\"" + table + "\")");
    const std::size_t width = info.Columns.size();
    // Cell 5 is the column's 1-based place in the key, 0 outside it. For a table (a, b) with key
    // (b, a) the pairs are (2, a) and (1, b), and sorting gives b, a.
    std::vector<std::pair<std::int64_t, std::string>> keyed;
    for (std::size_t row = 0; row < info.RowCount(); ++row)
        if (const std::int64_t position = info.Cells[row * width + 5].ToInt64(); position > 0)
            keyed.emplace_back(position, info.Cells[row * width + 1].ToString());
    std::sort(keyed.begin(), keyed.end());
    for (const auto& [position, column] : keyed)
        columns.push_back(column);
    // A named key is a table constraint of the table's text; a row key has no name.
    const db::ResultSet text =
        connection.Query("select sql from sqlite_master where type='table' and name=:t", {{"t", db::Value(table)}});
    if (text.RowCount() == 0 || text.Cells[0].IsNull())
        return;
    const std::string sql = text.Cells[0].ToString();
    const std::string lower = Lower(sql);
    // The 11 skips the length of "constraint ". The search runs on the lowered text, but the name
    // is cut from the original to keep its letter case. Constraints of another kind are passed
    // over.
    for (std::size_t at = lower.find("constraint "); at != std::string::npos; at = lower.find("constraint ", at + 1)) {
        const std::size_t start = lower.find_first_not_of(' ', at + 11);
        const std::size_t end = lower.find_first_of(" (", start);
        if (start == std::string::npos || end == std::string::npos)
            return;
        if (lower.compare(lower.find_first_not_of(' ', end), 11, "primary key") == 0) {
            name = sql.substr(start, end - start);
            return;
        }
    }
}

}  // namespace

std::vector<TIndexDef> clsEngine::GetIndexDefs(const std::string& table)
{
    if (connection_ == nullptr || !db::IsPlainSqlName(table))
        return {};
    std::vector<TIndexDef> indexes;
    try {
        std::string name;
        std::vector<std::string> columns;
        PrimaryKey(*this, *connection_, table, name, columns);
        // An unnamed key gets a made-up name: table "Conti" gives "idxKeyConti".
        if (!columns.empty())
            indexes.push_back({name.empty() ? "idxKey" + table : Logical(table, name), Joined(columns), true, true});
    } catch (const std::exception&) {
        // When the key cannot be read the whole list is empty, rather than a list that seems to
        // lack a key.
        return {};
    }
    for (const SchemaIndex& index : SchemaIndexes(*this, table))
        indexes.push_back({Logical(table, index.Name), Joined(index.Columns), false, index.Unique});
    return indexes;
}
