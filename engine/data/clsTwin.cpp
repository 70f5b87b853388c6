/*
 * Turns a database's tables and indexes into a text script of Create statements, and such a script
 * into an archive with the same table definitions. WriteScript asks the engine for tables and
 * index definitions and the driver for columns, and WriteTable prints one block per table.
 * RunScript goes the other way: it gathers lines into statements, has CreateTableFromText add a
 * table to Archive for each Create Table, and saves the archive once at the end. Both directions
 * depend on one layout: a line that starts with a tab continues the statement above it. An engine
 * must be set before either direction is used.
 */
#include "engine/data/clsTwin.h"
#include "engine/VornBase/FilePrivato.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/FieldType.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace {

using db::TFieldType;

// The application's folder of engine tables.
constexpr int kCartellaApplicazione = 3;

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed: tolower has undefined behaviour for a negative char,
    // which an 8-bit accented letter can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the first argument is folded, so the second must already be in lower case or nothing
// matches.
bool SameWord(const std::string& a, const char* b)
{
    return Lower(a) == b;
}

// The text after the first "." of the name, in lower case, must be "tws".
bool IsScriptName(const std::string& file)
{
    // The folder is cut off first so that a dot in its name does not count. "copia.tws" passes;
    // "copia.old.tws" is refused, because the text after its first dot is "old.tws".
    const std::string name = std::filesystem::path(file).filename().string();
    const std::size_t dot = name.find('.');
    return dot != std::string::npos && Lower(name.substr(dot + 1)) == "tws";
}

// A name of the database (UTF-8) as the script's 8-bit text.
std::string ScriptText(const std::string& utf8)
{
    vornbase::clsString bytes;
    bytes.AssignBytes(utf8.data(), static_cast<int>(utf8.size()));
    return bytes.FromUtf8().ToStdString();
}

// The number of decimals of each decimal column, by its name in lower case.
std::map<std::string, int> DecimalScales(clsEngine& engine, db::TADOConnection& connection, const std::string& table)
{
    std::map<std::string, int> scales;
    if (engine.TypeFloat() != "Float") {
        const db::ResultSet rs = connection.Query("select column_name,numeric_scale from information_schema.columns "
                                                  "where table_schema=current_schema() and table_name=lower(:t)",
                                                  {{"t", db::Value(table)}});
        // Cells lie row after row, two to a row here: the name at row * 2, the scale at row * 2 +
        // 1. A column without a scale is left out, and ColumnType then falls back to its default.
        for (std::size_t row = 0; row < rs.RowCount(); ++row)
            if (!rs.Cells[row * 2 + 1].IsNull())
                scales[Lower(rs.Cells[row * 2].ToString())] = static_cast<int>(rs.Cells[row * 2 + 1].ToInt64());
        return scales;
    }
    const db::ResultSet rs = connection.Query("pragma table_info(\"" + table + "\")");
    const std::size_t width = rs.Columns.size();
    for (std::size_t row = 0; row < rs.RowCount(); ++row) {
        // In table_info the second cell is the column's name and the third its declared type.
        // "Decimal(18,2)" is read from after the comma, where atoi takes the 2 and stops at the
        // parenthesis; a type without a comma gets no entry.
        const std::string type = rs.Cells[row * width + 2].ToString();
        const std::size_t comma = type.find(',');
        if (comma != std::string::npos)
            scales[Lower(rs.Cells[row * width + 1].ToString())] = std::atoi(type.c_str() + comma + 1);
    }
    return scales;
}

// A database whose booleans are small integers (PostgreSQL) gives "Bit" for them, as the other does.
std::string ColumnType(const db::ColumnInfo& column, const std::map<std::string, int>& scales, bool smallBits)
{
    // On such a database a smallint column is always written as Bit, so this test must come before
    // the switch, which would make it Integer.
    if (smallBits && column.Type == TFieldType::ftSmallint)
        return "Bit";
    switch (column.Type) {
    case TFieldType::ftString:
        return column.Size > 0 ? "Varchar(" + std::to_string(column.Size) + ")" : "Text";
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return "Integer";
    case TFieldType::ftBoolean:
        return "Bit";
    case TFieldType::ftFloat:
        return "Float";
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
        // The precision is always written as 18 and only the scale comes from the map: a column
        // with scale 2 gives Decimal(18,2), one without an entry Decimal(18,4). The map's keys are
        // in lower case, hence the folded lookup.
        const auto found = scales.find(Lower(column.Name));
        return "Decimal(18," + std::to_string(found != scales.end() ? found->second : 4) + ")";
    }
    case TFieldType::ftDate:
        return "Date";
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return "DateTime";
    case TFieldType::ftAutoInc:
        return "Integer Identity(1,1)";
    case TFieldType::ftBlob:
        return "varbinary(MAX)";
    case TFieldType::ftMemo:
        return "Text";
    default:
        return "**NOT DEFINED**";
    }
}

// " (a,b)" of the fields "a;b".
std::string IndexFields(const std::string& fields)
{
    std::string list = fields;
    for (char& c : list)
        if (c == ';')
            c = ',';
    return " (" + list + ")";
}

// The columns of the statement's column list: split at the commas outside parentheses, up to the parenthesis that
// closes the list.
std::vector<std::string> ColumnItems(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    for (const char c : text) {
        if (c == '(') {
            // The test itself lowers the depth. The parenthesis that closes "Decimal(18,2)" brings
            // it from 1 back to 0 and is kept in the item; the one that closes the column list
            // brings it to -1 and ends the loop.
            ++depth;
        } else if (c == ')' && --depth < 0) {
            break;
        } else if (c == ',' && depth == 0) {
            items.push_back(item);
            item.clear();
            continue;
        }
        item += c;
    }
    // The last column has no comma after it, so it is added here. An empty list therefore still
    // gives one empty item, at which the caller stops.
    items.push_back(item);
    return items;
}

// Strips blanks only; CreateTableFromText has turned tabs into blanks before it calls this.
std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

// Expects the bare type word: "Decimal(18,2)" would give T, so the caller cuts the size off first.
// An empty word gives T as well.
char TypeLetter(const std::string& word)
{
    const std::string w = Lower(word);
    if (w == "autoinc" || w == "integer" || w == "boolean")
        return 'L';
    if (w == "numeric" || w == "decimal")
        return 'F';
    if (w == "date" || w == "time" || w == "datetime")
        return 'D';
    return 'T';
}

clsTwin::clsTwin() : Archive(std::make_unique<ferrolo::clsArchivio>()) {}

clsTwin::~clsTwin() = default;

bool clsTwin::SetEngine(clsEngine* engine)
{
    // Null is accepted here; WriteScript and RunScript then answer false and GetIndexes 0.
    Engine = engine;
    return true;
}

void clsTwin::StartProgress(int count)
{
    if (Progress == nullptr)
        return;
    Progress->SetMin(0);
    Progress->SetMax(count);
    Progress->SetPosition(0);
}

void clsTwin::StepProgress()
{
    if (Progress != nullptr)
        Progress->SetPosition(Progress->Position() + 1);
}

// An empty list stands for every table name the engine gives, so Engine must be set in that case.
std::vector<std::string> clsTwin::TableList(const std::vector<std::string>& tables)
{
    if (!tables.empty())
        return tables;
    std::vector<std::string> names;
    Engine->GetTableNames(names, false);
    return names;
}

bool clsTwin::WriteScript(db::TADOConnection* connection, const std::string& scriptFile,
                          const std::vector<std::string>& tables)
{
    if (Engine == nullptr)
        return false;
    Connection = connection;
    // Index names must differ across the whole script, not just within a table, so the list is
    // emptied once here and not in WriteTable.
    IndexNames.clear();
    if (connection == nullptr || !IsScriptName(scriptFile))
        return false;
    condavero::clsMouseWait wait;
    bool written = false;
    try {
        // The script holds the archive's rows: its owner's alone from its first byte.
        if (!vornbase::CreaFilePrivato(scriptFile))
            return false;
        // Binary mode keeps the "\r\n" written below as it is on every platform.
        std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const std::vector<std::string> names = TableList(tables);
        StartProgress(static_cast<int>(names.size()));
        bool ok = true;
        for (const std::string& entry : names) {
            const std::size_t dot = entry.find('.');
            const std::string schema = dot == std::string::npos ? std::string() : entry.substr(0, dot);
            const std::string table = dot == std::string::npos ? entry : entry.substr(dot + 1);
            // An entry of another schema is passed over without failing the script, though it
            // still counts as a progress step. WriteTable stands before "&& ok" so that it runs
            // even after an earlier table failed.
            if (schema.empty() || SameWord(schema, "dbo"))
                ok = WriteTable(out, table) && ok;
            StepProgress();
        }
        out << "\r\n";
        out.close();
        // The stream is closed first, so that an error in writing its last buffered bytes is also
        // seen here.
        written = ok && !out.fail();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        // A partial script is not left behind. The error_code form keeps a failed removal from
        // throwing.
        std::error_code ignored;
        std::filesystem::remove(scriptFile, ignored);
    }
    return written;
}

bool clsTwin::WriteTable(std::ostream& out, const std::string& table)
{
    // Names reach the SQL unquoted: a name that is not plain is not a table of ours.
    if (!db::IsPlainSqlName(table) || table.find('.') != std::string::npos)
        return true;
    out << "Create Table \"" << ScriptText(table) << "\"(\r\n";
    std::vector<db::ColumnInfo> columns;
    try {
        // The condition 1=0 fetches no rows: the cursor is opened for its column descriptions
        // alone.
        columns = Connection->GetDriver().OpenCursor("select * from " + table + " where 1=0", {})->Columns();
    } catch (const std::exception&) {
        // A table that cannot be opened does not fail the script: its statement is ended here and
        // the next table follows.
        out << ";\r\n";
        return static_cast<bool>(out);
    }
    const std::vector<TIndexDef> indexes = Engine->GetIndexDefs(table);
    bool primary = false;
    bool decimals = false;
    // Whether there is a primary key must be known before the columns are written: with one, the
    // last column ends in "," and the constraint line closes the list; without one, the last
    // column closes it with ");".
    for (const TIndexDef& index : indexes)
        primary = primary || index.Primary;
    for (const db::ColumnInfo& column : columns)
        decimals = decimals || column.Type == TFieldType::ftBCD || column.Type == TFieldType::ftCurrency;
    const std::map<std::string, int> scales =
        decimals ? DecimalScales(*Engine, *Connection, table) : std::map<std::string, int>();
    const bool smallBits = Engine->TypeBool() == "smallint";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool last = i + 1 == columns.size();
        out << '\t' << ScriptText(columns[i].Name) << ' ' << ColumnType(columns[i], scales, smallBits)
            << (last && !primary ? ");" : ",") << "\r\n";
    }
    for (const TIndexDef& index : indexes) {
        if (index.Primary) {
            out << "\tconstraint idxKey" << ScriptText(table) << " primary key " << IndexFields(index.Fields)
                << ");\r\n";
            continue;
        }
        std::string name = index.Name;
        bool taken = false;
        for (const std::string& written : IndexNames)
            taken = taken || Lower(written) == Lower(name);
        // If "idxData" was already written for another table, the one of Spese becomes
        // "idxDataSpese", and the comment line before it records the former name. Names are
        // compared without regard to case.
        if (taken) {
            out << "--ex_idx " << name << "\r\n";
            name += table;
        }
        IndexNames.push_back(name);
        out << "Create " << (index.Unique ? "Unique " : "") << "Index " << name << " On \"" << ScriptText(table)
            << "\"" << IndexFields(index.Fields) << ";\r\n";
    }
    // RunScript runs a statement only when the next line without a tab arrives, so this line makes
    // it run the Create Table even when no index follows.
    out << ";\r\n";
    return static_cast<bool>(out);
}

bool clsTwin::RunScript(const std::string& scriptFile, const std::string& archiveFile)
{
    if (Engine == nullptr || !IsScriptName(scriptFile))
        return false;
    condavero::clsMouseWait wait;
    try {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in)
            return false;
        int count = 0;
        std::string line;
        while (std::getline(in, line))
            ++count;
        StartProgress(count);
        // Counting the lines left the stream in a failed state at its end; without clear() the
        // seek would do nothing and the second pass would read no line.
        in.clear();
        in.seekg(0);
        std::string pending;
        bool executed = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Continuation lines are joined with their tab kept, as it is what separates one
            // column from the next word once CreateTableFromText makes it a blank.
            if (!line.empty() && line.front() == '\t') {
                pending += line;
                StepProgress();
                continue;
            }
            // A line without a tab means the statement gathered so far is complete. It runs before
            // the new line replaces it; an empty line leaves nothing to run.
            if (!pending.empty()) {
                if (!ExecuteStatement(pending)) {
                    condavero::MostraInformazione("Errore: " + pending);
                    return false;
                }
                executed = true;
                pending.clear();
            }
            StepProgress();
            pending = line;
        }
        // The archive is saved only when at least one statement ran and none failed. Tables go
        // into the Archive member, which is not emptied here, so those of an earlier run are still
        // in it.
        if (!executed)
            return false;
        const vornbase::clsString target = vornbase::clsString::FromStdString(archiveFile).FromUtf8();
        return Archive->Save(target, 0, ferrolo::keys::DefaultArchiveKey(), false, false, false,
                             vornbase::clsString()) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsTwin::ExecuteStatement(const std::string& statement)
{
    return CreateTableFromText(statement);
}

bool clsTwin::CreateTableFromText(const std::string& statement)
{
    std::string text;
    // Each run of tabs and blanks becomes one blank, so that the prefix test below and the split
    // of a column at its first blank hold however the script is spaced.
    for (const char c : statement) {
        const char blank = c == '\t' ? ' ' : c;
        if (blank != ' ' || text.empty() || text.back() != ' ')
            text += blank;
    }
    const std::string lower = Lower(Trimmed(text));
    // Index statements, comment lines and a lone ";" count as done without any effect: the archive
    // gets tables only.
    if (lower.rfind("create table ", 0) != 0)
        return true;
    const std::size_t open = text.find('"');
    // A missing quote carries npos through to the list position, so one test covers a missing name
    // and a missing parenthesis.
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    const std::size_t list = close == std::string::npos ? close : text.find('(', close);
    if (list == std::string::npos)
        return false;
    const std::string table = text.substr(open + 1, close - open - 1);
    std::string fields;
    std::string letters;
    std::set<std::string> names;
    int autoInc = -1;
    for (const std::string& raw : ColumnItems(text.substr(list + 1))) {
        const std::string item = Trimmed(raw);
        const std::size_t blank = item.find(' ');
        const std::string name = item.substr(0, blank);
        // The constraint line comes after the columns, so the first such word ends the list;
        // anything behind it is not read.
        if (name.empty() || SameWord(name, "default") || SameWord(name, "constraint"))
            break;
        const std::string type = blank == std::string::npos ? std::string() : item.substr(blank + 1);
        const std::size_t end = type.find_first_of(" (");
        const std::string word = type.substr(0, end);
        std::string qualifier;
        // "Integer Identity(1,1)" gives the word "Integer" and the qualifier "Identity";
        // "Varchar(50)" has its parenthesis first and gives no qualifier.
        if (end != std::string::npos && type[end] == ' ')
            qualifier = type.substr(end + 1, type.find_first_of(" (", end + 1) - end - 1);
        // A column named twice makes no table.
        if (!names.insert(Lower(name)).second)
            return false;
        // Taken before this column's letter is added, the length is the column's position counted
        // from 0; -1 remains when no column numbers itself.
        if (SameWord(word, "autoinc") || SameWord(qualifier, "identity"))
            autoInc = static_cast<int>(letters.size());
        fields += (fields.empty() ? "" : ",") + name;
        letters += TypeLetter(word);
    }
    // Fields and letters run in parallel, one letter per name. Id Integer Identity(1,1), Nome
    // Varchar(50) and Prezzo Decimal(18,2) give "Id,Nome,Prezzo", "LTF" and autoInc 0.
    const ferrolo::clsTableInfo definition(
        nullptr, vornbase::clsString::FromStdString(table), vornbase::clsString::FromStdString(fields),
        vornbase::clsString::FromStdString(letters), vornbase::clsString(), vornbase::clsString(),
        vornbase::clsString(), false, nullptr, kCartellaApplicazione, autoInc, 0, false, vornbase::clsString(), false,
        vornbase::clsString(), vornbase::clsString(), vornbase::clsString(), vornbase::clsString());
    return Archive->CreateTable(definition) != 0;
}

int clsTwin::GetIndexes(db::TADOConnection* connection, TIndici& result)
{
    result.clear();
    if (connection == nullptr || Engine == nullptr)
        return 0;
    condavero::clsMouseWait wait;
    try {
        std::vector<std::string> names;
        Engine->GetTableNames(names, false);
        StartProgress(static_cast<int>(names.size()));
        for (const std::string& table : names) {
            // The lookup creates the table's entry even when it has no index, so the number
            // returned counts tables, not indexes. Primary keys are left out.
            std::map<std::string, std::string>& indexes = result[table];
            for (const TIndexDef& index : Engine->GetIndexDefs(table))
                if (!index.Primary)
                    indexes[index.Name] = index.Fields;
            StepProgress();
        }
    } catch (const std::exception&) {
        // A failure halfway gives no partial answer: the tables already gathered are dropped, and
        // 0 reads the same as a database without tables.
        result.clear();
        return 0;
    }
    return static_cast<int>(result.size());
}
