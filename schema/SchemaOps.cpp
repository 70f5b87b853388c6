#include "schema/SchemaOps.h"

#include "data/DbFunctions.h"
#include "data/clsEngine.h"
#include "platform/db/ADO.h"

#include <cctype>
#include <exception>
#include <functional>

namespace schema {

namespace {

std::string Lower(std::string text)
{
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
    db::TADOConnection* connection = Connection();
    return connection != nullptr && connection->ProviderName() == "PostgreSQL";
}

// Runs the body as one unit: what it did is undone when it answers false or raises.
int Whole(const std::function<bool()>& body)
{
    db::TADOConnection* connection = Connection();
    if (connection == nullptr)
        return -1;
    const bool nested = connection->InTransaction();
    bool ok = false;
    try {
        if (nested)
            connection->Execute("SAVEPOINT blocco");
        else
            connection->BeginTrans();
        try {
            ok = body();
        } catch (const std::exception&) {
            ok = false;
        }
        if (nested) {
            if (!ok)
                connection->Execute("ROLLBACK TO SAVEPOINT blocco");
            connection->Execute("RELEASE SAVEPOINT blocco");
        } else if (ok) {
            connection->CommitTrans();
        } else {
            connection->RollbackTrans();
        }
    } catch (const std::exception&) {
        return -1;
    }
    return ok ? 1 : -1;
}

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

struct ColumnDefinition {
    std::string Name;
    std::string Type;
};

std::vector<ColumnDefinition> ParseColumns(const std::string& columns)
{
    std::vector<ColumnDefinition> out;
    for (const std::string& item : DividiLista(columns)) {
        const std::size_t blank = item.find_first_of(" \t");
        if (blank == std::string::npos)
            out.push_back({item, std::string()});
        else
            out.push_back({item.substr(0, blank), Trim(item.substr(blank + 1))});
    }
    return out;
}

bool IsIdentityWord(const std::string& type)
{
    const std::string word = Lower(WithoutBlanks(type));
    return word == "integeridentity(1,1)" || word == "autoinc";
}

bool HoldsAny(const IndiceDb& index, const std::vector<std::string>& columns)
{
    for (const std::string& held : index.Colonne)
        for (const std::string& column : columns)
            if (SameName(held, column))
                return true;
    return false;
}

std::string IndexStatement(const IndiceDb& index, const std::string& table)
{
    std::string sql = std::string(index.Unico ? "create unique index " : "create index ") +
                      NomeIndiceFisico(table, index.Nome) + " on " + table + "(";
    for (std::size_t i = 0; i < index.Colonne.size(); ++i)
        sql += (i > 0 ? "," : "") + index.Colonne[i];
    return sql + ")";
}

// SQLite changes a declared type only by building the table again: the rows wait in a copy meanwhile.
bool RebuildWithType(const std::string& table, const std::string& column, const std::string& type)
{
    db::TADOConnection* connection = Connection();
    const db::ResultSet info = Query("select name,type,pk from pragma_table_info(:t)", {{"t", table}});
    if (info.RowCount() == 0)
        return false;
    std::vector<std::string> names;
    std::vector<std::string> keys;
    std::string definition;
    bool found = false;
    int identityKeys = 0;
    for (std::size_t r = 0; r < info.RowCount(); ++r)
        if (info.Cells[r * 3 + 2].ToInt64() > 0)
            ++identityKeys;
    for (std::size_t r = 0; r < info.RowCount(); ++r) {
        const std::string name = info.Cells[r * 3].ToString();
        std::string declared = info.Cells[r * 3 + 1].ToString();
        const bool key = info.Cells[r * 3 + 2].ToInt64() > 0;
        names.push_back(name);
        if (SameName(name, column)) {
            declared = TipoMotore(type);
            found = true;
        }
        const std::string lower = Lower(declared);
        if (key && identityKeys == 1 && lower == "integer") {
            definition += (definition.empty() ? "" : ",") + name + " INTEGER PRIMARY KEY";
            continue;
        }
        if (key)
            keys.push_back(name);
        const bool text = lower.find("char") != std::string::npos || lower.find("text") != std::string::npos;
        definition += (definition.empty() ? "" : ",") + name + " " + declared +
                      (text && lower.find("collate") == std::string::npos ? " COLLATE NOCASE" : "");
    }
    if (!found)
        return false;
    if (!keys.empty()) {
        definition += ",primary key(";
        for (std::size_t i = 0; i < keys.size(); ++i)
            definition += (i > 0 ? "," : "") + keys[i];
        definition += ")";
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i > 0 ? "," : "") + names[i];
    const std::vector<IndiceDb> indexes = IndiciTabella(table);
    const std::string copy = table + "_copia_tipo";
    connection->Execute("create table " + copy + " as select * from " + table);
    connection->Execute("drop table " + table);
    connection->Execute("create table " + table + "(" + definition + ")");
    connection->Execute("insert into " + table + "(" + list + ") select " + list + " from " + copy);
    connection->Execute("drop table " + copy);
    for (const IndiceDb& index : indexes)
        connection->Execute(IndexStatement(index, table));
    return true;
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
        if (c == ',' && depth == 0) {
            items.push_back(Trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    if (!Trim(item).empty())
        items.push_back(Trim(item));
    return items;
}

std::string TipoMotore(const std::string& word)
{
    const std::string w = Lower(WithoutBlanks(word));
    const bool pg = IsPostgres();
    if (IsIdentityWord(w))
        return sqlEngine->TypeAutoInc();
    if (w == "bit" || w == "boolean")
        return sqlEngine->TypeBool();
    if (w == "text" || w.rfind("blob", 0) == 0)
        return sqlEngine->TypeText();
    if (w == "varbinary(max)")
        return sqlEngine->TypeBlob();
    if (w == "float" || w == "numeric" || w == "real")
        return sqlEngine->TypeFloat();
    if (w == "date")
        return sqlEngine->TypeDate();
    if (w == "datetime" || w == "timestamp")
        return sqlEngine->TypeDateTime();
    if (w == "integer" || w == "int")
        return "integer";
    if (w == "time")
        return "time";
    if (w.rfind("decimal(", 0) == 0 || w.rfind("numeric(", 0) == 0)
        return (pg ? "numeric" : "Decimal") + w.substr(w.find('('));
    if (w.rfind("varchar(", 0) == 0 || w.rfind("char(", 0) == 0)
        return pg ? "citext" : w + " COLLATE NOCASE";
    return word;
}

std::string NomeIndiceFisico(const std::string& table, const std::string& index)
{
    return table + "_" + index;
}

int Esegui(const std::string& sql)
{
    db::TADOConnection* connection = Connection();
    if (connection == nullptr)
        return -1;
    if (!connection->InTransaction())
        return sqlEngine->Execute(sql);
    // PostgreSQL gives up a whole transaction after a failed statement: each statement gets a savepoint.
    try {
        connection->Execute("SAVEPOINT istruzione");
        const int result = sqlEngine->Execute(sql);
        if (result < 0)
            connection->Execute("ROLLBACK TO SAVEPOINT istruzione");
        connection->Execute("RELEASE SAVEPOINT istruzione");
        return result;
    } catch (const std::exception&) {
        return -1;
    }
}

db::TDataSet* Interroga(const std::string& sql)
{
    db::TADOConnection* connection = Connection();
    if (connection == nullptr)
        return nullptr;
    if (!connection->InTransaction())
        return DbQuery(sql, true);
    try {
        connection->Execute("SAVEPOINT interrogazione");
        db::TDataSet* data = DbQuery(sql, true);
        if (data == nullptr)
            connection->Execute("ROLLBACK TO SAVEPOINT interrogazione");
        connection->Execute("RELEASE SAVEPOINT interrogazione");
        return data;
    } catch (const std::exception&) {
        return nullptr;
    }
}

int AggiungiColonne(const std::string& table, const std::string& columns)
{
    const std::vector<ColumnDefinition> list = ParseColumns(columns);
    return Whole([&] {
        if (list.empty())
            return false;
        for (const ColumnDefinition& column : list)
            if (Esegui("alter table " + table + " add " + column.Name + " " + TipoMotore(column.Type)) < 0)
                return false;
        return true;
    });
}

int AggiungiColonneSeMancano(const std::string& table, const std::string& columns)
{
    const std::vector<ColumnDefinition> list = ParseColumns(columns);
    return Whole([&] {
        for (const ColumnDefinition& column : list)
            if (!EsisteColonna(table, column.Name) &&
                Esegui("alter table " + table + " add " + column.Name + " " + TipoMotore(column.Type)) < 0)
                return false;
        return !list.empty();
    });
}

int EliminaColonne(const std::string& table, const std::string& columns)
{
    const std::vector<std::string> list = DividiLista(columns);
    return Whole([&] {
        if (list.empty())
            return false;
        for (const std::string& column : list)
            if (!EsisteColonna(table, column))
                return false;
        for (const IndiceDb& index : IndiciTabella(table))
            if (HoldsAny(index, list) && Esegui("drop index " + NomeIndiceFisico(table, index.Nome)) < 0)
                return false;
        for (const std::string& column : list)
            if (Esegui("alter table " + table + " drop column " + column) < 0)
                return false;
        return true;
    });
}

int CreaTabella(const std::string& table, const std::string& columns, const std::string& key,
                const std::string& keyColumn)
{
    const std::vector<ColumnDefinition> list = ParseColumns(columns);
    if (list.empty())
        return -1;
    const std::string keyName = keyColumn.empty() ? list.front().Name : keyColumn;
    const bool pg = IsPostgres();
    std::string sql = "create table " + table + "(";
    bool identityKey = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        sql += (i > 0 ? "," : "") + list[i].Name + " " + TipoMotore(list[i].Type);
        if (SameName(list[i].Name, keyName) && IsIdentityWord(list[i].Type))
            identityKey = true;
    }
    // SQLite's identity column is its primary key already.
    if (pg || !identityKey)
        sql += ",constraint " + NomeIndiceFisico(table, key) + " primary key (" + keyName + ")";
    return Esegui(sql + ")");
}

int CreaIndice(const std::string& index, const std::string& table, const std::string& columns, bool unique)
{
    IndiceDb definition{index, unique, DividiLista(columns)};
    return Esegui(IndexStatement(definition, table));
}

int EliminaIndice(const std::string& table, const std::string& index)
{
    if (!EsisteIndice(table, index))
        return -1;
    return Esegui("drop index " + NomeIndiceFisico(table, index));
}

int EliminaTabella(const std::string& table)
{
    return Esegui("drop table " + table);
}

int EliminaVista(const std::string& view)
{
    return Esegui("drop view " + view);
}

int CambiaTipoColonna(const std::string& table, const std::string& column, const std::string& type)
{
    if (!EsisteColonna(table, column))
        return -1;
    if (!IsPostgres())
        return Whole([&] { return RebuildWithType(table, column, type); });
    return Whole([&] {
        std::vector<IndiceDb> held;
        for (const IndiceDb& index : IndiciTabella(table))
            if (HoldsAny(index, {column})) {
                held.push_back(index);
                if (Esegui("drop index " + NomeIndiceFisico(table, index.Nome)) < 0)
                    return false;
            }
        const std::string target = TipoMotore(type);
        if (Esegui("alter table " + table + " alter column " + column + " type " + target + " using " + column +
                   "::text::" + target) < 0)
            return false;
        for (const IndiceDb& index : held)
            if (Esegui(IndexStatement(index, table)) < 0)
                return false;
        return true;
    });
}

int SpostaColonna(const std::string& table, const std::string& source, const std::string& target,
                  const std::string& type)
{
    return Whole([&] {
        return EsisteColonna(table, source) && AggiungiColonne(table, target + " " + type) > 0 &&
               Esegui("update " + table + " set " + target + "=(" + source + ")") > 0 &&
               EliminaColonne(table, source) > 0;
    });
}

bool EsisteTabella(const std::string& table)
{
    const db::ResultSet rs =
        IsPostgres() ? Query("select count(*) from information_schema.tables where table_schema=current_schema() "
                             "and table_name=lower(:t)",
                             {{"t", table}})
                     : Query("select count(*) from sqlite_master where type='table' and lower(name)=lower(:t)",
                             {{"t", table}});
    return !rs.Cells.empty() && rs.Cells[0].ToInt64() > 0;
}

bool EsisteColonna(const std::string& table, const std::string& column)
{
    for (const ColonnaDb& c : ColonneTabella(table))
        if (SameName(c.Nome, column))
            return true;
    return false;
}

bool EsisteIndice(const std::string& table, const std::string& index)
{
    for (const IndiceDb& i : IndiciTabella(table))
        if (SameName(i.Nome, index))
            return true;
    return false;
}

std::vector<ColonnaDb> ColonneTabella(const std::string& table)
{
    std::vector<ColonnaDb> out;
    if (IsPostgres()) {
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
        column.Identita = keys == 1 && rs.Cells[r * 3 + 2].ToInt64() > 0 && column.Tipo == "integer";
        const std::size_t open = column.Tipo.find('(');
        if (open != std::string::npos) {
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

std::vector<IndiceDb> IndiciTabella(const std::string& table)
{
    std::vector<IndiceDb> out;
    db::ResultSet rs;
    if (IsPostgres())
        rs = Query("select i.relname,ix.indisunique,a.attname from pg_index ix "
                   "join pg_class i on i.oid=ix.indexrelid join pg_class t on t.oid=ix.indrelid "
                   "join pg_namespace n on n.oid=t.relnamespace "
                   "cross join lateral unnest(ix.indkey) with ordinality as k(attnum,ord) "
                   "join pg_attribute a on a.attrelid=t.oid and a.attnum=k.attnum "
                   "where n.nspname=current_schema() and t.relname=lower(:t) and not ix.indisprimary "
                   "order by i.relname,k.ord",
                   {{"t", table}});
    else
        rs = Query("select l.name,l.\"unique\",c.name from pragma_index_list(:t) as l "
                   "join pragma_index_info(l.name) as c where l.origin='c' order by l.name,c.seqno",
                   {{"t", table}});
    const std::string prefix = Lower(table) + "_";
    for (std::size_t r = 0; r < rs.RowCount(); ++r) {
        std::string name = rs.Cells[r * 3].ToString();
        if (Lower(name).rfind(prefix, 0) == 0)
            name = name.substr(prefix.size());
        if (out.empty() || !SameName(out.back().Nome, name))
            out.push_back({name, rs.Cells[r * 3 + 1].ToBool(), {}});
        out.back().Colonne.push_back(rs.Cells[r * 3 + 2].ToString());
    }
    return out;
}

}  // namespace schema
