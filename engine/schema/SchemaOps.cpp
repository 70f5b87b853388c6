/*
 * Changes tables, columns, indexes and views, and looks them up, on the connection that the global
 * sqlEngine holds at the moment of the call. Column lists arrive as text: DividiLista cuts them at
 * the outer commas, ParseColumns parts each name from its type, and Result folds the engine's
 * answer into 1 or -1. The lookups ask the catalogue of PostgreSQL or of SQLite, and with no
 * engine set they find nothing. Changes run one by one and nothing is kept between calls, so
 * undoing a series is up to the caller's transaction.
 */
#include "engine/schema/SchemaOps.h"

#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/UpgradeStep.h"

#include <cctype>
#include <exception>
#include <functional>

namespace schema {

namespace {

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, and the bytes of an accented UTF-8 letter are
    // negative where char is signed; hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    // Stops at from, so a text of blanks alone gives an empty string.
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
        --to;
    return text.substr(from, to - from);
}

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

db::TADOConnection* Connection()
{
    return sqlEngine == nullptr ? nullptr : sqlEngine->GetConnection();
}

bool IsPostgres()
{
    // Also false when no engine is set, so the callers then take their SQLite branch.
    return sqlEngine != nullptr && SchemaIsPostgres(*sqlEngine);
}

// Runs a catalogue query. No connection and a failed query both give an empty result, so callers
// must check the rows or cells before they read them.
db::ResultSet Query(const std::string& sql, const db::Params& params = {})
{
    db::TADOConnection* connection = Connection();
    if (connection == nullptr)
        return {};
    try {
        return connection->Query(sql, params);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::pair<std::string, std::string>> ParseColumns(const std::string& columns)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& item : DividiLista(columns)) {
        // DividiLista has trimmed the item, so the first blank ends the name and the type may hold
        // blanks: "id Integer Identity(1,1)" gives "id" and "Integer Identity(1,1)".
        const std::size_t blank = item.find_first_of(" \t");
        if (blank == std::string::npos)
            out.emplace_back(item, std::string());
        else
            out.emplace_back(item.substr(0, blank), Trim(item.substr(blank + 1)));
    }
    return out;
}

// 1 for a change that succeeded, -1 otherwise.
int Result(int engineResult)
{
    // Any answer other than 1 counts as a failure, 0 included.
    return engineResult == 1 ? 1 : -1;
}

}  // namespace

std::vector<std::string> DividiLista(const std::string& list)
{
    std::vector<std::string> items;
    int depth = 0;
    std::string item;
    for (char c : list) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // In "a integer, b decimal(9,2)" the first comma is met at depth 0 and ends an item; the
        // second is met at depth 1 and stays in the type.
        if (c == ',' && depth == 0) {
            items.push_back(Trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    // Only an empty last item is dropped: "a,b," gives two items, while "a,,b" gives three with an
    // empty one in the middle.
    if (!Trim(item).empty())
        items.push_back(Trim(item));
    return items;
}

int Esegui(const std::string& sql)
{
    return StepExecute(sql, false);
}

db::TDataSet* Interroga(const std::string& sql)
{
    db::TADOConnection* connection = Connection();
    if (connection == nullptr)
        return nullptr;
    // PostgreSQL refuses the later statements of a transaction once one has failed, so inside a
    // transaction the query gets a scope of its own. Outside there is nothing to protect.
    if (!connection->InTransaction())
        return DbQuery(sql, true);
    try {
        clsTransaction scope(connection);
        db::TDataSet* data = DbQuery(sql, true);
        if (data != nullptr && !scope.Commit())
            DbCloseTollerato(data, "Interroga");
        return data;
    } catch (const std::exception&) {
        return nullptr;
    }
}

int AggiungiColonne(const std::string& table, const std::string& columns)
{
    return sqlEngine == nullptr ? -1 : Result(SchemaAddColumns(*sqlEngine, table, ParseColumns(columns)));
}

int AggiungiColonneSeMancano(const std::string& table, const std::string& columns)
{
    if (sqlEngine == nullptr)
        return -1;
    std::vector<std::pair<std::string, std::string>> missing;
    // Only the name is compared: a column that exists with another type counts as present and is
    // left as it is.
    for (const auto& column : ParseColumns(columns))
        if (!SchemaColumnExists(*sqlEngine, table, column.first))
            missing.push_back(column);
    return missing.empty() ? 1 : Result(SchemaAddColumns(*sqlEngine, table, missing));
}

int EliminaColonne(const std::string& table, const std::string& columns)
{
    return sqlEngine == nullptr ? -1 : Result(SchemaDropColumns(*sqlEngine, table, DividiLista(columns)));
}

int CreaTabella(const std::string& table, const std::string& columns, const std::string& key,
                const std::string& keyColumn)
{
    const std::vector<std::pair<std::string, std::string>> list = ParseColumns(columns);
    // The empty list must be refused here, because front() below is undefined on an empty vector.
    if (sqlEngine == nullptr || list.empty())
        return -1;
    const std::string keyName = keyColumn.empty() ? list.front().first : keyColumn;
    return Result(SchemaCreateTable(*sqlEngine, table, list, key, {keyName}));
}

int CreaIndice(const std::string& index, const std::string& table, const std::string& columns, bool unique)
{
    if (sqlEngine == nullptr)
        return -1;
    // The order of the names in the list is the order of the columns in the index.
    return Result(SchemaCreateIndex(*sqlEngine, index, table, DividiLista(columns), unique));
}

int EliminaIndice(const std::string& table, const std::string& index)
{
    return sqlEngine == nullptr ? -1 : Result(SchemaDropIndex(*sqlEngine, table, index));
}

int EliminaTabella(const std::string& table)
{
    return sqlEngine == nullptr ? -1 : Result(SchemaDropTable(*sqlEngine, table));
}

int EliminaVista(const std::string& view)
{
    return sqlEngine == nullptr ? -1 : Result(SchemaDropView(*sqlEngine, view));
}

int CambiaTipoColonna(const std::string& table, const std::string& column, const std::string& type)
{
    return sqlEngine == nullptr ? -1 : Result(AlterColumnType(*sqlEngine, table, column, type, true));
}

int SpostaColonna(const std::string& table, const std::string& source, const std::string& target,
                  const std::string& type)
{
    // A missing source fails before anything is changed. Repeating a move that succeeded therefore
    // gives -1, and a caller that may meet such a table must allow for it.
    if (sqlEngine == nullptr || !SchemaColumnExists(*sqlEngine, table, source))
        return -1;
    return MoveColumn(*sqlEngine, table, source, target, type, true) ? 1 : -1;
}

int AllargaDecimali()
{
    if (!IsPostgres())
        return 1;
    // A row has three cells, so row r starts at r * 3. A numeric column declared without digits
    // has a null precision, which the comparison leaves out.
    const db::ResultSet rs = Query(
        "select c.table_name,c.column_name,c.numeric_scale from information_schema.columns c join "
        "information_schema.tables t on t.table_schema=c.table_schema and t.table_name=c.table_name where "
        "c.table_schema=current_schema() and t.table_type='BASE TABLE' and c.data_type='numeric' and "
        "c.numeric_precision<19 order by c.table_name,c.ordinal_position");
    if (rs.RowCount() == 0)
        return 1;
    // Reached only when there is a column to widen; the views are not made again here.
    EliminaVisteContesto();
    // A numeric(9,2) becomes decimal(19,2). The first failure ends the loop, and a later call
    // finds only the columns that are still narrow.
    for (std::size_t r = 0; r < rs.RowCount(); ++r)
        if (CambiaTipoColonna(rs.Cells[r * 3].ToString(), rs.Cells[r * 3 + 1].ToString(),
                              "decimal(19," + std::to_string(rs.Cells[r * 3 + 2].ToInt64()) + ")") != 1)
            return -1;
    return 1;
}

int LasciaSpazioAggiornamenti(const std::string& table, int percentuale)
{
    if (!IsPostgres())
        return 1;
    // PostgreSQL takes a fillfactor from 10 to 100.
    return Esegui("alter table " + table + " set (fillfactor=" + std::to_string(percentuale) + ")");
}

bool EsisteTabella(const std::string& table)
{
    const db::ResultSet rs =
        IsPostgres() ? Query("select count(*) from information_schema.tables where table_schema=current_schema() "
                             "and table_name=lower(:t)",
                             {{"t", table}})
                     : Query("select count(*) from sqlite_master where type='table' and lower(name)=lower(:t)",
                             {{"t", table}});
    // A count gives one row even when it is 0, so no cells means that the query could not run.
    return !rs.Cells.empty() && rs.Cells[0].ToInt64() > 0;
}

bool EsisteColonna(const std::string& table, const std::string& column)
{
    return sqlEngine != nullptr && SchemaColumnExists(*sqlEngine, table, column);
}

bool EsisteIndice(const std::string& table, const std::string& index)
{
    for (const IndiceDb& i : IndiciTabella(table))
        if (SameName(i.Nome, index))
            return true;
    return false;
}

std::vector<IndiceDb> IndiciTabella(const std::string& table)
{
    std::vector<IndiceDb> out;
    if (sqlEngine == nullptr)
        return out;
    for (const SchemaIndex& index : SchemaIndexes(*sqlEngine, table))
        out.push_back({index.Name, index.Unique, index.Columns});
    return out;
}

std::vector<ColonnaDb> ColonneTabella(const std::string& table)
{
    std::vector<ColonnaDb> out;
    if (IsPostgres()) {
        // Four cells a row. The width is the first value that is not null: 254 for varchar(254), 2
        // for numeric(19,2), otherwise -1.
        const db::ResultSet rs = Query(
            "select column_name,udt_name,coalesce(character_maximum_length,numeric_scale,-1),is_identity "
            "from information_schema.columns where table_schema=current_schema() and table_name=lower(:t) "
            "order by ordinal_position",
            {{"t", table}});
        for (std::size_t r = 0; r < rs.RowCount(); ++r)
            out.push_back({rs.Cells[r * 4].ToString(), Lower(rs.Cells[r * 4 + 1].ToString()),
                           rs.Cells[r * 4 + 3].ToString() == "YES",
                           static_cast<int>(rs.Cells[r * 4 + 2].ToInt64())});
        return out;
    }
    const db::ResultSet rs = Query("select name,type,pk from pragma_table_info(:t)", {{"t", table}});
    int keys = 0;
    for (std::size_t r = 0; r < rs.RowCount(); ++r)
        keys += rs.Cells[r * 3 + 2].ToInt64() > 0 ? 1 : 0;
    for (std::size_t r = 0; r < rs.RowCount(); ++r) {
        ColonnaDb column;
        column.Nome = rs.Cells[r * 3].ToString();
        column.Tipo = Lower(WithoutBlanks(rs.Cells[r * 3 + 1].ToString()));
        // SQLite numbers rows by itself only for a key of one column declared integer; in a key of
        // two columns neither is an identity, hence the count made first.
        column.Identita = keys == 1 && rs.Cells[r * 3 + 2].ToInt64() > 0 && column.Tipo == "integer";
        const std::size_t open = column.Tipo.find('(');
        if (open != std::string::npos) {
            // For "decimal(19,2)" the size is read after the comma as "2)", and atoi stops at the
            // parenthesis: 2. "varchar(254)" has no comma and gives 254. Without parentheses the
            // width stays -1.
            const std::size_t comma = column.Tipo.find(',', open);
            const std::string size = comma == std::string::npos ? column.Tipo.substr(open + 1)
                                                                : column.Tipo.substr(comma + 1);
            column.Ampiezza = std::atoi(size.c_str());
            column.Tipo = column.Tipo.substr(0, open);
        }
        out.push_back(column);
    }
    return out;
}

}  // namespace schema
