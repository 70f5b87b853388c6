/*
 * Supplies what an engine does the same way for different databases: settings and folders, a cache
 * of parametrised queries, the record of failures and traces, and default dialect texts that a
 * derived engine may override. A derived engine calls StartStatement before it runs a statement
 * and StatementFailed when one throws; the timer they share gives TraceSql its figures.
 * LoadSettings has to run before CreateFolders and UniqueName, which read the folders it fills in.
 * Queries handed out by GetParQuery and GetInsertQuery stay the property of the cache.
 */
#include "engine/data/clsEngine.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsParQuery.h"
#include "engine/platform/db/TDataSet.h"

#include <QStandardPaths>

#include <cstdio>
#include <filesystem>

clsEngine* sqlEngine = nullptr;

namespace {

vornbase::clsString Setting(condavero::clsVCLApplication& application, const char* name)
{
    return application.ReadSetting(vornbase::clsString(name), vornbase::clsString());
}

std::filesystem::path FolderPath(const vornbase::clsString& folder)
{
    const vornbase::clsString utf8 = folder.ToUtf8();
    return std::filesystem::path(std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length())));
}

// An empty name counts as a failure. The error_code overloads keep file system errors from
// throwing, and the closing is_directory decides the answer, because create_directories also
// returns false for a folder that something else has made in the meantime.
bool MakeFolder(const vornbase::clsString& folder)
{
    if (folder.IsEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path path = FolderPath(folder);
    if (std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

// Local time as 14 zero-padded digits, so that names sort by time: 7 March 2024, 09:05:02 gives
// "20240307090502".
vornbase::clsString StampNow()
{
    const db::DateParts p = db::DecodeDateTime(db::Now());
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return vornbase::clsString(text);
}

}  // namespace

clsEngine::clsEngine() : timer_(vornbase::clsString(), true)
{
}

// Defined here and not in the header, where clsParQuery is only declared: destroying the cached
// unique_ptrs needs the complete type.
clsEngine::~clsEngine() = default;

std::string clsEngine::SqlCurrency(db::Currency amount)
{
    // Written from the integer ten-thousandths: exact at any size and with a point whatever the locale.
    const bool negative = amount.Val < 0;
    // Negating after the cast to unsigned keeps the most negative 64-bit value valid; negating it
    // as a signed number would overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount.Val) : static_cast<std::uint64_t>(amount.Val);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 10000);
    // Adding 10000 and dropping the first digit keeps the leading zeros of the fraction. For Val =
    // -10500 the remainder 500 becomes "10500", then "0500", and without its trailing zeros "05",
    // so the result is "-1.05".
    std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        out += '.' + fraction;
    return out;
}

bool clsEngine::CloseDataSet(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return false;
    dataSet->Close();
    delete dataSet;
    return true;
}

// The name is compared in the program's own encoding, the one GetTableList converts the database's
// names to, so it must not be passed as UTF-8.
bool clsEngine::TableExists(const std::string& table)
{
    vornbase::clsCStrings names;
    GetTableList(names, false);
    vornbase::clsString wanted;
    wanted.AssignBytes(table.data(), static_cast<int>(table.size()));
    return names.IndexOf(wanted) >= 0;
}

// The list is emptied first and the names arrive in a fresh vector, so an engine that adds nothing
// on failure gives an empty list and 0.
int clsEngine::GetTableList(vornbase::clsCStrings& list, bool systemTables)
{
    list.Clear();
    std::vector<std::string> names;
    GetTableNames(names, systemTables);
    for (const std::string& name : names) {
        vornbase::clsString utf8;
        utf8.AssignBytes(name.data(), static_cast<int>(name.size()));
        list.Add(new vornbase::clsString(utf8.FromUtf8()));
    }
    return list.Count();
}

// The digest only picks the bucket; the full text decides, so two texts with the same digest never
// share a query. The bucket holds pointers, so a result stays valid when others are added, but not
// after ClearParQueries. Callers asking for the same text get the same object, along with whatever
// state the last user left in it.
clsParQuery* clsEngine::GetParQuery(const vornbase::clsString& sql)
{
    const vornbase::clsString digest = sql.TextKey16();
    std::vector<std::unique_ptr<clsParQuery>>& bucket =
        queries_[std::string(digest.Text(), static_cast<std::size_t>(digest.Length()))];
    for (const auto& query : bucket)
        if (query->Text() == sql)
            return query.get();
    std::unique_ptr<clsParQuery> query = NewParQuery(sql);
    if (!query)
        return nullptr;
    bucket.push_back(std::move(query));
    return bucket.back().get();
}

// Each field name doubles as its parameter name: table "T" with fields "ID,Nome" gives "insert
// into T(ID,Nome) values(:ID,:Nome)". The colon goes right after each comma, so the list must have
// no blanks there.
clsParQuery* clsEngine::GetInsertQuery(const vornbase::clsString& table, const vornbase::clsString& fields)
{
    vornbase::clsString sql = vornbase::clsString("insert into ") + table + "(" + fields + ") values(:";
    for (int i = 0; i < fields.Length(); ++i) {
        const char c = fields.Text()[i];
        sql.AppendChar(static_cast<unsigned char>(c));
        if (c == ',')
            sql.AppendChar(':');
    }
    sql += vornbase::clsString(")");
    return GetParQuery(sql);
}

// Destroys the cached queries and returns how many there were; pointers obtained earlier from
// GetParQuery or GetInsertQuery dangle from here on.
int clsEngine::ClearParQueries()
{
    int count = 0;
    for (const auto& [digest, bucket] : queries_)
        count += static_cast<int>(bucket.size());
    queries_.clear();
    return count;
}

// False has two meanings: there is no application object and nothing was read, or everything was
// read but the "Setup" setting is empty.
bool clsEngine::LoadSettings()
{
    condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application();
    if (application == nullptr)
        return false;
    archiveFolder_ = Setting(*application, "Archivi");
    // An empty setting means the program's own folder, the one the set-up proposes.
    if (archiveFolder_.IsEmpty())
        archiveFolder_ = condavero::FromQtString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
                         "/Vorn/" + application->Name + "/Archivi";
    netFolder_ = Setting(*application, "Net");
    privateFolder_ = Setting(*application, "Priv");
    logFolder_ = Setting(*application, "Logs");
    backupFolder_ = Setting(*application, "Backup");
    backupTime_ = Setting(*application, "OraBackup");
    backupCode_ = Setting(*application, "CodiceBackup");
    operatorCode_ = Setting(*application, "CodiceOperatore");
    copyBackup_ = Setting(*application, "CopiaBackup").ToInt64() != 0;
    connectionString_ = Setting(*application, "SQL-Server");
    connections_.Clear();
    connections_.Split(Setting(*application, "Connections"), '\t', 2);
    const bool setup = !Setting(*application, "Setup").IsEmpty();
    // Derived only after the archive folder has its default, so that these three always lie below
    // the folder really in use.
    moduleFolder_ = archiveFolder_ + "/Moduli";
    flowsFolder_ = archiveFolder_ + "/Flussi";
    dossiersFolder_ = archiveFolder_ + "/Fascicoli";
    return setup;
}

bool clsEngine::CreateFolders()
{
    if (archiveFolder_.IsEmpty())
        return false;
    // A failure does not stop the work: every folder is still tried, and an empty setting counts
    // as a failure. The archive comes in the first loop, ahead of its subfolders in the second.
    bool result = true;
    // The archive's folder and the private one (backups, logs) are for their owner only.
    for (const vornbase::clsString* folder : {&archiveFolder_, &privateFolder_, &logFolder_})
        if (folder->IsEmpty() || !vornbase::CartellaPrivata(FolderPath(*folder).string()))
            result = false;
    for (const vornbase::clsString* folder : {&netFolder_, &moduleFolder_, &flowsFolder_, &dossiersFolder_})
        if (!MakeFolder(*folder))
            result = false;
    return result;
}

void clsEngine::StartStatement()
{
    timer_.Lap();
}

// The error arrives as UTF-8 and is kept in the program's encoding; the statement is kept as
// given. Both are stored even with the trace off. StartStatement does not clear them, so they mean
// something only after an operation has answered null or -1.
void clsEngine::StatementFailed(const std::string& kind, const std::string& sql, const std::string& error)
{
    vornbase::clsString utf8;
    utf8.AssignBytes(error.data(), static_cast<int>(error.size()));
    const vornbase::clsString text = utf8.FromUtf8();
    lastError_.assign(text.Text(), static_cast<std::size_t>(text.Length()));
    lastErrorSql_ = sql;
    if (!trace_)
        return;
    vornbase::clsString line;
    line.AssignBytes(sql.data(), static_cast<int>(sql.size()));
    TraceSql(vornbase::clsString("error\t") + vornbase::clsString(kind.c_str()) + "\t" + line + "\t" + text);
}

// Does not look at the trace flag: callers test it first. The times run from the last
// StartStatement.
void clsEngine::TraceSql(const vornbase::clsString& text)
{
    timer_.AddElapsed();
    vornbase::clsString line("\t");
    line = line + static_cast<int>(timer_.GetCount()) + "\t" + static_cast<int>(timer_.GetTotal()) + "\t" +
           static_cast<int>(timer_.GetTotal()) + "\t" + text;
    traceLines_.Add(new vornbase::clsString(line));
}

// The counter is shared by all engines of the process and wraps after 999, so within one second a
// prefix and extension can give 1000 different names. Only the name is composed; no file is
// created or looked for.
vornbase::clsString clsEngine::UniqueName(const vornbase::clsString& prefix, const vornbase::clsString& extension)
{
    static int counter = 0;
    vornbase::clsString number;
    number.AssignNumber(counter % 1000, 26, 4);
    counter = (counter + 1) % 1000;
    return privateFolder_ + "/" + prefix + StampNow() + "_" + number + "." + extension;
}

// Unchanged is right where nulls already sort first in ascending order, as in SQLite; a database
// that puts them last, such as PostgreSQL, needs an override.
std::string clsEngine::SqlNullsFirst(const std::string& expression)
{
    return expression;
}

std::string clsEngine::SqlBinaryOrder(const std::string& expression)
{
    return expression;
}

// The inner parentheses put the whole expression under the cast: "a+b" with 2 gives
// "round(cast((a+b) as numeric),2)". PostgreSQL's round with a number of decimals takes numeric,
// not double precision.
std::string clsEngine::SqlRound(const std::string& expression, int decimals)
{
    return "round(cast((" + expression + ") as numeric)," + std::to_string(decimals) + ")";
}
