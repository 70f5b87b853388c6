/*
 * Runs queries, commands and transactions over a driver opened on first use, and writes edited
 * rows back with SQL built from the columns that were read. A fetch settles which table and
 * columns can be written; the primary key is looked up later, when a row first has to be found
 * again. Inserts, updates and deletes then go out at once or wait in pending_ until UpdateBatch
 * sends them in one transaction. Statements passed to the connection's Execute, Query and
 * QueryAndCommit are first scanned for the tables they write, so that lookups learn of the change.
 * Connection and data sets point at each other without ownership; SetConnection and both
 * destructors keep the two sides in step.
 */
#include "engine/platform/db/ADO.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TextFold.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace db {

namespace {

// Field names of a key list; a word after a name (as in "Nome DESC") is not part of it.
std::vector<std::string> KeyNames(const std::string& names)
{
    std::vector<std::string> out = TDataSet::SplitFieldNames(names);
    // Without a blank, find gives npos, which erase would refuse with an exception; clipped to the
    // length it removes nothing. "Nome DESC" becomes "Nome", "Nome" stays.
    for (std::string& name : out)
        name.erase(std::min(name.find(' '), name.size()));
    return out;
}

// A table or field name cannot be bound as a parameter, so it enters the SQL text only through
// this check; a name that fails it raises an error.
std::string CheckedName(const std::string& name)
{
    if (!IsPlainSqlName(name))
        DatabaseError("Nome SQL non valido: '" + name + "'");
    return name;
}

// A parameter name: a letter and a number (built in steps, since GCC 12 warns wrongly on "p" + to_string).
std::string Numbered(char letter, std::size_t number)
{
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

// Dates and times travel as text in the form of their column, so that SQLite keeps one form per column.
db::Value WriteValue(const db::Value& value, TFieldType type)
{
    if (!value.Is<TDateTime>())
        return value;
    // The column's type, not the value, picks the text form. A date bound to a column of some
    // other type passes unchanged through the last return.
    if (type == TFieldType::ftDate || type == TFieldType::ftDateTime)
        return db::Value(FormatIsoDateTime(value.Get<TDateTime>(), type == TFieldType::ftDateTime));
    if (type == TFieldType::ftTime)
        return db::Value(formats::TimeText(value.Get<TDateTime>()));
    return value;
}

// Assigns in place instead of returning a new value, so an insert that follows another can reuse
// the storage its parameters already hold; only a date or time takes the detour through
// WriteValue.
void AssignWriteValue(db::Value& target, const db::Value& value, TFieldType type)
{
    if (value.Is<TDateTime>())
        target = WriteValue(value, type);
    else
        target = value;
}

// The next word of a statement from `at`, in small letters: a name (with its quotes and schema) or one other sign.
std::string NextWord(std::string_view sql, std::size_t& at)
{
    // Dots, quotes and brackets count as part of a name, so public."Righe" comes back as the
    // single word public."righe".
    const auto inName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("_.\"[]`").find(c) != std::string_view::npos;
    };
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])) != 0)
        ++at;
    const std::size_t start = at;
    while (at < sql.size() && inName(sql[at]))
        ++at;
    // A sign outside names is taken alone, so each call moves `at` forward until the text ends and
    // the loops that scan a whole statement finish. At the end the word is empty.
    if (at == start && at < sql.size())
        ++at;
    std::string word(sql.substr(start, at - start));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// What a statement writes: its tables (one, or those the parts of a `with` name), every table (a rollback to a
// savepoint, data definitions, several statements, any the reading below does not know) or nothing (a savepoint set
// or released, a read).
struct Written {
    // The default is the widest reach: each plain `return {}` in WrittenBy therefore means "any
    // table may have changed", the cautious answer for a statement that cannot be read.
    enum class Reach { Nothing, Tables, Every } What = Reach::Every;
    std::vector<std::string> Tables;
};

// Signs, digits and names opening with a bracket or a backquote are turned down; the caller then
// falls back to every table instead of naming a wrong one.
bool IsTableName(const std::string& word)
{
    return !word.empty() &&
           (std::isalpha(static_cast<unsigned char>(word[0])) != 0 || word[0] == '_' || word[0] == '"');
}

// The table the writing verb just read names, from `at`; empty when it names none that can be told.
std::string TableOf(const std::string& verb, std::string_view sql, std::size_t& at)
{
    std::string word = NextWord(sql, at);
    if ((verb == "insert" || verb == "update") && word == "or") {
        // Skips the conflict word: in "insert or ignore into Righe" this call reads "ignore" and
        // the next one "into", after which the statement reads like a plain insert.
        NextWord(sql, at);
        word = NextWord(sql, at);
    }
    if (((verb == "insert" || verb == "replace") && word == "into") || (verb == "delete" && word == "from"))
        word = NextWord(sql, at);
    else if (verb != "update")
        return {};
    // PostgreSQL allows "update only Righe" and "delete from only Righe"; without this step "only"
    // would be reported as the table.
    if (word == "only")
        word = NextWord(sql, at);
    return IsTableName(word) ? word : std::string();
}

// Reads just the leading words of a statement, except for a `with`, which is scanned to its end.
// Unknown verbs such as create or rollback get an empty table from TableOf and so count as writing
// everywhere.
Written WrittenBy(std::string_view sql)
{
    std::size_t at = 0;
    const std::string verb = NextWord(sql, at);
    if (verb == "savepoint" || verb == "release")
        return {Written::Reach::Nothing, {}};
    // A second statement after a semicolon may write anywhere.
    if (const std::size_t end = sql.find(';');
        end != std::string_view::npos && sql.find_first_not_of(" \t\r\n;", end) != std::string_view::npos)
        return {};
    // A select also answers "every table", because it may call something that writes;
    // NoteStatement discards that answer for a query that names no writing verb.
    if (verb == "select")
        return {};
    // A `with` writes the tables its parts' verbs name; one that cannot be told, or none, leaves every table.
    if (verb == "with") {
        // For "with n as (update Righe set Letta=1 returning *) select * from n" the scan passes
        // over the words up to "update", and TableOf then yields "righe".
        Written written{Written::Reach::Tables, {}};
        while (at < sql.size()) {
            const std::string word = NextWord(sql, at);
            if (word != "insert" && word != "replace" && word != "update" && word != "delete")
                continue;
            // The look-ahead moves a copy of the position. When the word after "update" is not
            // "set" it is the table itself, and TableOf must still find it from `at`.
            std::size_t next = at;
            // An upsert's update writes its insert's table.
            if (word == "update" && NextWord(sql, next) == "set")
                continue;
            std::string table = TableOf(word, sql, at);
            if (table.empty())
                return {};
            written.Tables.push_back(std::move(table));
        }
        // A `with` that only reads ends here with every table; as with a select, NoteStatement
        // drops it when it was run as a query.
        return written.Tables.empty() ? Written{} : written;
    }
    std::string table = TableOf(verb, sql, at);
    if (table.empty())
        return {};
    return {Written::Reach::Tables, {std::move(table)}};
}

// Whether a statement names a writing verb anywhere, as a `with` whose parts write does.
bool NamesAWrite(std::string_view sql)
{
    // Whole words are compared, so a column called update_date does not match. A writing verb
    // inside a text literal does, which only costs the lookups an unneeded notice.
    std::size_t at = 0;
    while (at < sql.size()) {
        const std::string word = NextWord(sql, at);
        if (word == "insert" || word == "update" || word == "delete" || word == "replace")
            return true;
    }
    return false;
}

// Tells the lookups what a statement run here may have changed; a read (`query`) counts only when it may write.
void NoteStatement(std::string_view sql, bool query)
{
    // The callers note the statement before they run it, so one that then fails has been announced
    // as well.
    const Written written = WrittenBy(sql);
    if (written.What == Written::Reach::Tables)
        for (const std::string& table : written.Tables)
            NoteTableChanged(table);
    else if (written.What == Written::Reach::Every && (!query || NamesAWrite(sql)))
        NoteDataChanged();
}

// The null flags are compared before the values, so a null equals only another null and never an
// empty or zero value.
bool SameValues(const std::vector<db::Value>& a, const std::vector<db::Value>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].IsNull() != b[i].IsNull() || CompareValues(a[i], b[i], false) != 0)
            return false;
    return true;
}

// The one table every column of a view comes from, when it differs from the name read: the rows are written there,
// since SQLite cannot write through a view. Empty when the name is the table itself or the columns mix tables.
std::string SingleBaseTable(const RowStore& rows, const std::string& name)
{
    // One column without a base, such as an expression, is enough to give up, and so are two
    // columns of different tables; InternalFetch then writes to the name it read from.
    std::string table;
    for (const ColumnInfo& column : rows.Columns) {
        if (column.BaseTable.empty() || column.BaseColumn.empty())
            return {};
        if (table.empty())
            table = column.BaseTable;
        else if (CompareTextNoCase(table, column.BaseTable) != 0)
            return {};
    }
    return CompareTextNoCase(table, name) == 0 ? std::string() : table;
}

// Order and count matter as much as content: the slots kept from the earlier analysis are column
// positions, and would point at other fields if a column moved. The four-iterator form of equal
// also returns false for different lengths.
bool SameColumns(const std::vector<ColumnInfo>& a, const std::vector<ColumnInfo>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ColumnInfo& x, const ColumnInfo& y) {
        return x.Type == y.Type && x.Size == y.Size && x.Places == y.Places && x.Name == y.Name && x.BaseTable == y.BaseTable &&
               x.BaseColumn == y.BaseColumn;
    });
}

}  // namespace

// ---- connection

TADOConnection::~TADOConnection()
{
    // The data sets may outlive the connection. Their pointers are cleared directly, because
    // SetConnection would erase entries from the very list this loop walks.
    for (TCustomADODataSet* dataSet : dataSets_)
        dataSet->connection_ = nullptr;
}

namespace {

// The first "provider" pair decides, whatever follows it; a string without one is not taken for
// PostgreSQL.
bool IsPostgresString(const std::string& connectionString)
{
    for (const auto& [name, value] : SplitConnectionString(connectionString))
        if (FoldText(name) == "provider")
            return FoldText(value) == "postgresql" || FoldText(value) == "postgres";
    return false;
}

const char* IsolationName(TIsolationLevel level)
{
    switch (level) {
    case TIsolationLevel::ilReadUncommitted: return "read uncommitted";
    case TIsolationLevel::ilReadCommitted: return "read committed";
    case TIsolationLevel::ilRepeatableRead: return "repeatable read";
    case TIsolationLevel::ilSerializable: return "serializable";
    case TIsolationLevel::ilUnspecified: break;
    }
    // Null stands for ilUnspecified: Open then sends no isolation command and the server's default
    // stays in force.
    return nullptr;
}

}  // namespace

void TADOConnection::Open()
{
    // GetDriver calls this before each use, so an open connection must cost nothing and keep its
    // driver.
    if (driver_)
        return;
    // Another database may lie behind a connection opened again: nothing read before holds.
    NoteDataChanged();
    // The login prompt, the default catalogue, the connect timeout and the isolation level below
    // concern PostgreSQL only; any other string goes to the driver as it stands.
    if (!IsPostgresString(ConnectionString)) {
        driver_ = OpenDriver(ConnectionString);
        return;
    }
    ConnectionDefaults defaults;
    if (!DefaultDatabase.empty())
        defaults.emplace_back("Initial Catalog", DefaultDatabase);
    // A negative timeout adds nothing and leaves the driver's own; zero is passed on like any
    // other number.
    if (ConnectionTimeout >= 0)
        defaults.emplace_back("connect_timeout", std::to_string(ConnectionTimeout));
    // The login is asked when the string names no user, or when the server wants a password it does not give.
    const auto chiedi = [this, &defaults] {
        // The user named in the string, if any, is handed to OnLogin as a starting value. A
        // missing handler counts as a refusal, just like a handler that returns false.
        std::string user = PostgresKeywordValue(ConnectionString, "user");
        std::string password;
        if (!OnLogin || !OnLogin(user, password))
            DatabaseError("Accesso al database annullato");
        // The string's own pairs come first: the answer fills what it lacks.
        defaults.emplace_back("User ID", user);
        defaults.emplace_back("Password", password);
        std::fill(password.begin(), password.end(), '\0');
    };
    if (LoginPrompt && !PostgresHasKeyword(ConnectionString, "user"))
        chiedi();
    std::unique_ptr<Driver> driver;
    try {
        driver = OpenDriver(ConnectionString, defaults);
    } catch (const ESqlError& error) {
        // The login is asked after a failure only if the server wants a password and neither the
        // string nor an earlier answer gave one. After an answer "Password" is among the defaults,
        // so a second refusal reaches the caller instead of prompting again.
        if (!LoginPrompt || error.SqlState() != kPasswordRequired || PostgresHasKeyword(ConnectionString, "password") ||
            std::any_of(defaults.begin(), defaults.end(), [](const auto& pair) { return pair.first == "Password"; }))
            throw;
        chiedi();
        driver = OpenDriver(ConnectionString, defaults);
    }
    for (auto& [name, value] : defaults)
        std::fill(value.begin(), value.end(), '\0');
    if (const char* isolation = IsolationName(IsolationLevel))
        driver->Execute(std::string("set default_transaction_isolation = '") + isolation + "'", {});
    // Stored last: an exception in any step above leaves driver_ null, so the connection still
    // counts as closed and the next Open starts from the beginning.
    driver_ = std::move(driver);
}

void TADOConnection::Close()
{
    // The loop walks a copy, so a data set that joins or leaves the list while the sets are
    // closing does not upset it. The sets close before the driver they read through is destroyed.
    const std::vector<TCustomADODataSet*> dataSets = dataSets_;
    for (TCustomADODataSet* dataSet : dataSets)
        dataSet->Close();
    if (driver_)
        NoteDataChanged();
    driver_.reset();
}

void TADOConnection::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

Driver& TADOConnection::GetDriver()
{
    // Asking for the driver opens a closed connection, with the prompts and errors that Open may
    // bring.
    Open();
    return *driver_;
}

// Seconds in, milliseconds to the driver: 30 becomes 30000. A negative value leaves the timeout
// the driver already has.
Driver& TADOConnection::DriverFor(int commandTimeout)
{
    Driver& driver = GetDriver();
    if (commandTimeout >= 0)
        driver.SetCommandTimeout(commandTimeout * 1000);
    return driver;
}

std::int64_t TADOConnection::Execute(const std::string& sql, const Params& params)
{
    NoteStatement(sql, false);
    try {
        // A timeout of zero or more set by a TCommandTimeoutScope takes precedence over
        // CommandTimeout; Query and QueryAndCommit choose in the same way.
        return DriverFor(scopeTimeout_ >= 0 ? scopeTimeout_ : CommandTimeout).Execute(sql, params);
    } catch (const std::exception& error) {
        NoteFailure(error);
        throw;
    }
}

ResultSet TADOConnection::Query(const std::string& sql, const Params& params)
{
    // Marked as a query, so a plain select stays silent, while one holding a writing verb, such as
    // an insert inside a `with`, is announced.
    NoteStatement(sql, true);
    try {
        return DriverFor(scopeTimeout_ >= 0 ? scopeTimeout_ : CommandTimeout).Query(sql, params);
    } catch (const std::exception& error) {
        NoteFailure(error);
        throw;
    }
}

ResultSet TADOConnection::QueryAndCommit(const std::string& sql, const Params& params)
{
    // Noted as a write even when it is a select: what runs here is committed, so the lookups are
    // told that any table may have changed.
    NoteStatement(sql, false);
    try {
        return DriverFor(scopeTimeout_ >= 0 ? scopeTimeout_ : CommandTimeout).QueryAndCommit(sql, params);
    } catch (const std::exception& error) {
        NoteFailure(error);
        throw;
    }
}

void TADOConnection::NoteFailure(const std::exception& error)
{
    // Counted even when the text below is kept, so BeginTrans can refer to a failure by its
    // number.
    ++failures_;
    // A statement refused because the transaction failed before keeps the reason of that first failure.
    const auto* sql = dynamic_cast<const ESqlError*>(&error);
    if (sql == nullptr || sql->SqlState() != "25P02" || lastFailure_.empty())
        lastFailure_ = error.what();
}

// Opens the transaction and, for one that will write, runs BeginStatement inside it. When that
// statement fails the transaction is rolled back before the error goes on, so the caller must not
// roll back again.
void TADOConnection::BeginTrans(bool writes)
{
    Driver& driver = GetDriver();
    driver.BeginTransaction();
    if (!writes || BeginStatement.empty())
        return;
    try {
        (void)Query(BeginStatement);
    } catch (...) {
        // Query has just counted this failure, so the count before it is one less: with failures_
        // at 6, the call passes 5.
        ForgetFailuresSince(failures_ - 1);
        driver.Rollback();
        throw;
    }
}

void TADOConnection::CommitTrans()
{
    // Each write was noted as it ran: the commit changes nothing this workstation reads.
    GetDriver().Commit();
}

void TADOConnection::RollbackTrans()
{
    // Lookups may have been filled inside the transaction with values that the rollback takes
    // away, so everything they hold is declared stale.
    NoteDataChanged();
    GetDriver().Rollback();
}

// Answers without opening the connection: closed means no transaction, and likewise
// TransactionSpoilt gives false and Conflicts gives 0.
bool TADOConnection::InTransaction() const
{
    return driver_ && driver_->InTransaction();
}

bool TADOConnection::TransactionSpoilt() const
{
    return driver_ && driver_->TransactionSpoilt();
}

std::uint64_t TADOConnection::Conflicts() const
{
    return driver_ ? driver_->Conflicts() : 0;
}

std::int64_t TADOConnection::LastInsertId()
{
    return GetDriver().LastInsertId();
}

void TADOConnection::GetTableNames(std::vector<std::string>& names, bool systemTables)
{
    // On a closed connection the caller's list is left as it was, not emptied.
    if (!driver_)
        return;
    names = driver_->TableNames(systemTables);
}

std::string TADOConnection::ProviderName() const
{
    return driver_ ? driver_->ProviderName() : std::string();
}

// ---- parameters

TParameter& TParameters::Items(int index)
{
    if (index < 0 || index >= Count())
        DatabaseError("Indice di parametro fuori dai limiti: " + std::to_string(index));
    return items_[static_cast<std::size_t>(index)];
}

TParameter* TParameters::FindParam(const std::string& name)
{
    for (TParameter& p : items_)
        if (CompareTextNoCase(p.Name, name) == 0)
            return &p;
    return nullptr;
}

// Raises an error for an unknown name, where FindParam returns null; both ignore case.
TParameter& TParameters::ParamByName(const std::string& name)
{
    if (TParameter* p = FindParam(name))
        return *p;
    DatabaseError("Parametro '" + name + "' non trovato");
}

// Values survive a change of text by name: going from "a=:x" to "a=:x and b=:y" keeps x and gives
// y a null. The new list is built aside because FindParam still reads the old one; references to
// the old parameters end with the final move.
void TParameters::ParseFrom(const std::string& sql)
{
    std::vector<TParameter> items;
    for (const std::string& name : ParseSqlParameters(sql, Placeholder::Question).Names) {
        const TParameter* old = FindParam(name);
        items.push_back(TParameter{name, old != nullptr ? old->Value : db::Value()});
    }
    items_ = std::move(items);
}

Params TParameters::ToParams() const
{
    Params params;
    for (const TParameter& p : items_)
        params.emplace_back(p.Name, p.Value);
    return params;
}

// ---- data set

TCustomADODataSet::TCustomADODataSet(bool isTable) : isTable_(isTable) {}

TCustomADODataSet::~TCustomADODataSet()
{
    // Takes the set off the connection's list, which would otherwise keep a pointer to a destroyed
    // object and use it in Close.
    SetConnection(nullptr);
}

void TCustomADODataSet::SetConnection(TADOConnection* connection)
{
    if (connection == connection_)
        return;
    if (connection_ != nullptr)
        std::erase(connection_->dataSets_, this);
    connection_ = connection;
    if (connection_ != nullptr)
        connection_->dataSets_.push_back(this);
}

void TCustomADODataSet::SetCommandText(const std::string& text)
{
    // Setting the same text again neither closes an open set nor parses its parameters anew.
    if (text == commandText_)
        return;
    // Remembered before Close, since a set that was open is opened again on the new text. The
    // parameters are parsed in between, so the reopening already runs with the new list.
    const bool wasActive = Active();
    Close();
    commandText_ = text;
    if (!isTable_)
        Parameters.ParseFrom(text);
    if (wasActive)
        Open();
}

void TCustomADODataSet::SetMasterSource(TDataSource* source)
{
    masterLink_.SetDataSource(source);
}

// The way to the driver for reads and row writes: it opens the connection when needed and sets the
// timeout each time, the set's own when it is zero or more, otherwise the connection's.
Driver& TCustomADODataSet::Connected()
{
    if (connection_ == nullptr)
        DatabaseError((Name.empty() ? std::string() : Name + ": ") + "manca la connessione al database");
    return connection_->DriverFor(CommandTimeout >= 0 ? CommandTimeout : connection_->CommandTimeout);
}

// Master and detail fields pair up by position. With one master field and an index of two names
// only the first index name is used; with fewer index names than master fields, the master's names
// serve on both sides.
std::vector<std::string> TCustomADODataSet::DetailFieldNames() const
{
    const std::vector<std::string> masters = KeyNames(MasterFields);
    std::vector<std::string> details = KeyNames(IndexFieldNames());
    if (details.size() < masters.size())
        return masters;
    details.resize(masters.size());
    return details;
}

// Gives the values that tie this set to its master, in the order BuildStatement uses them: one per
// master field, or one per parameter when a query has no MasterFields.
std::vector<db::Value> TCustomADODataSet::MasterValues()
{
    std::vector<db::Value> values;
    TDataSet* master = masterLink_.DataSet();
    const bool ready = masterLink_.Active() && master != nullptr && !master->IsEmpty();
    if (isTable_ || !MasterFields.empty()) {
        if (!ready) {
            // With no master row the values are nulls, one per field. The condition "field = null"
            // is true for no row, so the detail comes out empty instead of showing the whole
            // table.
            values.resize(KeyNames(MasterFields).size());
            return values;
        }
        for (const TField* field : MasterKeyFields(*master))
            values.push_back(field->Value());
        return values;
    }
    for (int i = 0; i < Parameters.Count(); ++i) {
        const TParameter& p = Parameters.Items(i);
        const TField* field = master != nullptr && masterLink_.Active() ? master->FindField(p.Name) : nullptr;
        // A parameter named like a master field follows the master, and is null while the master
        // is empty; any other parameter keeps the value it was given.
        values.push_back(field != nullptr ? (ready ? field->Value() : db::Value()) : p.Value);
    }
    return values;
}

const std::vector<TField*>& TCustomADODataSet::MasterKeyFields(const TDataSet& master)
{
    // Versions are never reused, so another master or the same one with other fields gives another version.
    if (master.FieldsVersion() != masterKeysVersion_ || MasterFields != masterKeysNames_) {
        // Collected aside, so if one of the names makes FieldByName throw, the cached fields,
        // version and names still belong together.
        std::vector<TField*> fields;
        for (const std::string& name : KeyNames(MasterFields))
            fields.push_back(master.FieldByName(name));
        masterKeyFields_ = std::move(fields);
        masterKeysVersion_ = master.FieldsVersion();
        masterKeysNames_ = MasterFields;
    }
    return masterKeyFields_;
}

void TCustomADODataSet::BuildStatement(std::string& sql, Params& params)
{
    if (commandText_.find_first_not_of(' ') == std::string::npos)
        DatabaseError((Name.empty() ? std::string() : Name + ": ") + "manca il testo del comando");
    // Kept for MasterChanged, which reads the rows again only when the master's values differ from
    // the ones used here.
    lastMasterValues_ = MasterValues();
    if (isTable_) {
        sql = "select * from " + CheckedName(commandText_);
        if (masterLink_.DataSource() != nullptr && !MasterFields.empty()) {
            const std::vector<std::string> details = DetailFieldNames();
            for (std::size_t i = 0; i < details.size(); ++i) {
                // The names are m0, m1 and so on, as in "select * from Righe where idFattura=:m0".
                // Values and details share the index because both follow the order of
                // MasterFields.
                const std::string name = Numbered('m', i);
                sql += (i == 0 ? " where " : " and ") + CheckedName(details[i]) + "=:" + name;
                params.emplace_back(name, lastMasterValues_[i]);
            }
        }
    } else {
        sql = commandText_;
        // Only without MasterFields does MasterValues return one value per parameter, so that
        // index i fits both lists. Writing them into Parameters leaves there what the statement
        // really ran with.
        if (masterLink_.DataSource() != nullptr && MasterFields.empty())
            for (int i = 0; i < Parameters.Count(); ++i)
                Parameters.Items(i).Value = lastMasterValues_[static_cast<std::size_t>(i)];
        params = Parameters.ToParams();
    }
}

std::unique_ptr<Cursor> TCustomADODataSet::InternalOpenCursor()
{
    Driver& driver = Connected();
    std::string sql;
    Params params;
    BuildStatement(sql, params);
    // Rows read through a cursor are not analysed for writing: without a table and writable slots,
    // the methods that write rows raise an error. The cleared analysedCommand_ makes the next
    // InternalFetch analyse its columns afresh.
    updateTable_.clear();
    writableSlots_.clear();
    analysedColumns_.clear();
    analysedCommand_.clear();
    keySlots_.clear();
    // True with an empty list makes KeySlotsRead return at once, without asking the database for a
    // key.
    keysRead_ = true;
    return driver.OpenCursor(sql, params);
}

void TCustomADODataSet::InternalFetch(RowStore& rows)
{
    // The held changes name rows of the store being replaced: an open set keeps them (and its rows) until they are
    // written or dropped; a set opened again starts without them.
    if (!pending_.empty() && Active())
        DatabaseError("Ci sono modifiche non ancora scritte nel database: registrarle o annullarle prima di rileggere");
    DropPending();
    Driver& driver = Connected();
    std::string sql;
    Params params;
    BuildStatement(sql, params);
    driver.FetchRows(sql, params, rows);
    const RowStore& rs = rows;
    // The key slots and the insert text are dropped even when the column analysis below is kept;
    // each is built again when a row next needs it.
    keySlots_.clear();
    insertSql_.clear();
    keysRead_ = false;
    // Read again with the same columns (a detail following its master), the set writes where it did.
    if (commandText_ == analysedCommand_ && SameColumns(rs.Columns, analysedColumns_))
        return;
    analysedCommand_ = commandText_;
    analysedColumns_ = rs.Columns;
    updateTable_.clear();
    writableSlots_.clear();
    const std::string viewTable = isTable_ ? SingleBaseTable(rs, commandText_) : std::string();
    for (std::size_t c = 0; c < rs.Columns.size(); ++c) {
        const ColumnInfo& column = rs.Columns[c];
        if (isTable_) {
            updateTable_ = viewTable.empty() ? commandText_ : viewTable;
        } else if (updateTable_.empty() && !column.BaseTable.empty() && !column.BaseColumn.empty()) {
            // In a query the first column that comes from a table settles which table is written.
            // In a join of Fatture and Fornitori whose first such column belongs to Fatture, the
            // Fornitori columns stay out of writableSlots_.
            updateTable_ = column.BaseTable;
        }
        const std::string& name = column.BaseColumn.empty() ? column.Name : column.BaseColumn;
        const bool fromTable = isTable_ || (!column.BaseColumn.empty() &&
                                            CompareTextNoCase(column.BaseTable, updateTable_) == 0);
        // The slots are collected in rising order, and WriteInsert relies on that when it copies
        // the returned row back.
        if (fromTable && IsPlainSqlName(name))
            writableSlots_.push_back(static_cast<int>(c));
    }
}

// The primary key is asked of the database only when a row is written or found again: a read-only set never asks.
const std::vector<int>& TCustomADODataSet::KeySlotsRead() const
{
    if (keysRead_ || updateTable_.empty())
        return keySlots_;
    if (connection_ == nullptr)
        DatabaseError((Name.empty() ? std::string() : Name + ": ") + "manca la connessione al database");
    const std::vector<ColumnInfo>& columns = Columns();
    // Finds the slot of a key column by its name in the table, or -1 when the query did not select
    // it or it cannot be written.
    const auto slotOf = [&](const std::string& key) {
        for (int slot : writableSlots_) {
            const ColumnInfo& column = columns[static_cast<std::size_t>(slot)];
            if (CompareTextNoCase(column.BaseColumn.empty() ? column.Name : column.BaseColumn, key) == 0)
                return slot;
        }
        return -1;
    };
    keysRead_ = true;
    keySlots_.clear();
    std::vector<std::string> keys = connection_->GetDriver().PrimaryKey(updateTable_);
    // Without a primary key a row is known by its identity column. A table without one is known by every value
    // it was read with: its first id column may be shared by many rows, as the year of a reading is. A view by
    // the id column named after its table (idLettura of ViewLettureEsercizio), else by its first id column.
    if (keys.empty())
        for (int slot : writableSlots_)
            if (columns[static_cast<std::size_t>(slot)].Type == TFieldType::ftAutoInc) {
                keys.push_back(columns[static_cast<std::size_t>(slot)].Name);
                break;
            }
    std::string tavola = FoldText(updateTable_);
    const bool vista = tavola.rfind("view", 0) == 0;
    if (keys.empty() && !vista) {
        // With the whole row as key, two rows holding equal values cannot be told apart by the
        // condition built from them.
        keySlots_ = writableSlots_;
        return keySlots_;
    }
    if (vista)
        tavola.erase(0, 4);
    if (keys.empty())
        for (int slot : writableSlots_) {
            const std::string nome = FoldText(columns[static_cast<std::size_t>(slot)].Name);
            // Cuts "id" and the last letter, so that singular and plural agree: "idlettura" leaves
            // "lettur", which "lettureesercizio" starts with. The minimum length keeps at least
            // two letters to compare.
            if (nome.size() > 4 && nome.rfind("id", 0) == 0 &&
                tavola.rfind(nome.substr(2, nome.size() - 3), 0) == 0) {
                keys.push_back(columns[static_cast<std::size_t>(slot)].Name);
                break;
            }
        }
    if (keys.empty())
        for (int slot : writableSlots_)
            if (FoldText(columns[static_cast<std::size_t>(slot)].Name).rfind("id", 0) == 0) {
                keys.push_back(columns[static_cast<std::size_t>(slot)].Name);
                break;
            }
    for (const std::string& key : keys) {
        const int slot = slotOf(key);
        if (slot < 0) {
            // A key of several columns counts only as a whole: part of it could match other rows
            // too. With the list empty, RowCondition refuses to write.
            keySlots_.clear();
            break;
        }
        keySlots_.push_back(slot);
    }
    return keySlots_;
}

// Builds the "where" that finds one row again: its key, then the old values of the given slots. An
// update passes the columns it changes and a delete all writable ones. Without a key it raises an
// error, so no statement goes out without a condition.
std::string TCustomADODataSet::RowCondition(const RowStore& rows, std::size_t row, const std::vector<int>& slots,
                                            Params& params) const
{
    const std::vector<int>& keySlots = KeySlotsRead();
    if (keySlots.empty())
        DatabaseError("Impossibile aggiornare '" + updateTable_ + "': manca la chiave primaria tra i campi");
    std::string where;
    const auto condition = [&](int slot, char letter) {
        const db::Value original = rows.Stored(row, static_cast<std::size_t>(slot));
        where += where.empty() ? " where " : " and ";
        where += WriteName(slot);
        // In SQL "= null" matches no row, so a value that was null is tested with "is null" and
        // takes no parameter.
        if (original.IsNull()) {
            where += " is null";
            return;
        }
        // The letter keeps old values apart from new ones, since one column may appear twice:
        // "update Righe set Nome=:p2 where idRiga=:k0 and Nome=:o2".
        const std::string name = Numbered(letter, static_cast<std::size_t>(slot));
        where += "=:" + name;
        params.emplace_back(name, WriteValue(original, Columns()[static_cast<std::size_t>(slot)].Type));
    };
    for (int slot : keySlots)
        condition(slot, 'k');
    // The values the row was read with: when another workstation changed one of them meanwhile, no row matches.
    for (int slot : slots)
        if (std::find(keySlots.begin(), keySlots.end(), slot) == keySlots.end())
            condition(slot, 'o');
    return where;
}

void TCustomADODataSet::InternalInsertRow(const db::Value* values, const std::vector<bool>& assigned, RowStore& rows)
{
    if (!Batched()) {
        WriteInsert(values, assigned, rows);
        return;
    }
    // In batch mode the row goes into the store at once, so it can be seen, while a copy of its
    // values and of the assigned flags waits for UpdateBatch. The 0 given as its original row is
    // never read for an insert.
    const std::size_t stride = Columns().size();
    rows.AddRow();
    const std::size_t row = rows.RowCount() - 1;
    for (std::size_t c = 0; c < stride; ++c)
        rows.SetValue(row, c, values[c]);
    pending_.push_back({PendingRow::Change::Insert, row, 0, std::vector<db::Value>(values, values + stride), assigned});
}

void TCustomADODataSet::WriteInsert(const db::Value* values, const std::vector<bool>& assigned, RowStore& rows)
{
    Driver& driver = Connected();
    if (updateTable_.empty() || writableSlots_.empty())
        DatabaseError("Impossibile inserire righe: il data set non ha una tabella da aggiornare");
    // Rows appended one after another set the same fields: their statement is built once.
    if (assigned != insertAssigned_ || insertSql_.empty()) {
        std::string names;
        std::string placeholders;
        std::string returning;
        // All writable columns are returned, but only the assigned ones are inserted, so the
        // database fills the others with its defaults. With Nome alone set: "insert into Righe
        // (Nome) values (:p1) returning idRiga,Nome".
        for (int slot : writableSlots_) {
            const std::string& name = WriteName(slot);
            returning += returning.empty() ? " returning " : ",";
            returning += name;
            if (!assigned[static_cast<std::size_t>(slot)])
                continue;
            names += names.empty() ? "" : ",";
            names += name;
            placeholders += placeholders.empty() ? ":" : ",:";
            placeholders += Numbered('p', static_cast<std::size_t>(slot));
        }
        insertSql_ = "insert into " + CheckedName(updateTable_);
        insertSql_ += names.empty() ? " default values" : " (" + names + ") values (" + placeholders + ")";
        insertSql_ += returning;
        insertAssigned_ = assigned;
        insertParams_.clear();
        for (int slot : writableSlots_)
            if (assigned[static_cast<std::size_t>(slot)])
                insertParams_.emplace_back(Numbered('p', static_cast<std::size_t>(slot)), db::Value());
    }
    // The parameters keep their names from row to row; their values reuse the room of the previous row's.
    std::size_t next = 0;
    // Walks the slots in the same order and with the same test that built insertParams_, so the
    // counter meets each parameter in turn.
    for (int slot : writableSlots_)
        if (assigned[static_cast<std::size_t>(slot)])
            AssignWriteValue(insertParams_[next++].second, values[static_cast<std::size_t>(slot)],
                             Columns()[static_cast<std::size_t>(slot)].Type);
    driver.FetchRows(insertSql_, insertParams_, inserted_);
    // The row as the database holds it: identity and defaults from the statement, the rest as set.
    rows.AddRow();
    const std::size_t row = rows.RowCount() - 1;
    // The answer is used only if it is exactly one row with one value per writable column;
    // otherwise the row keeps the values it was set with.
    const bool returned = inserted_.RowCount() == 1 && inserted_.ColumnCount() == writableSlots_.size();
    std::size_t writable = 0;
    for (std::size_t c = 0; c < Columns().size(); ++c) {
        // Returned values and writableSlots_ share one rising order, so a single counter pairs
        // them while the loop crosses the columns that cannot be written.
        if (returned && writable < writableSlots_.size() && writableSlots_[writable] == static_cast<int>(c))
            rows.CopyCell(rows.MutableRow(row)[c], inserted_.At(0, writable++));
        else
            rows.SetValue(row, c, values[c]);
    }
}

// The name the table knows, not the alias of the query: "select Nome as Cliente" shows Cliente but
// writes Nome.
const std::string& TCustomADODataSet::WriteName(int slot) const
{
    const ColumnInfo& column = Columns()[static_cast<std::size_t>(slot)];
    return column.BaseColumn.empty() ? column.Name : column.BaseColumn;
}

void TCustomADODataSet::InternalUpdateRow(const RowStore& rows, std::size_t row, const db::Value* values,
                                          const std::vector<bool>& changed)
{
    if (!Batched()) {
        WriteUpdate(rows, row, values, changed);
        return;
    }
    PendingRow* pending = PendingFor(row);
    if (pending == nullptr) {
        // Copied at the first change only. Later changes to the row keep this original, so the
        // final condition compares with what was read from the database and not with an
        // intermediate edit.
        const std::size_t original = KeepOriginal(rows, row);
        pending_.push_back({PendingRow::Change::Update, row, original,
                            std::vector<db::Value>(values, values + Columns().size()), changed});
        return;
    }
    // A second edit joins the first, so each row gets one statement. On a row whose insert is
    // still waiting, the entry stays an insert and simply takes the new values.
    for (std::size_t c = 0; c < pending->Values.size(); ++c)
        if (changed[c]) {
            pending->Values[c] = values[c];
            pending->Mask[c] = true;
        }
}

void TCustomADODataSet::WriteUpdate(const RowStore& rows, std::size_t row, const db::Value* values,
                                    const std::vector<bool>& changed)
{
    std::string assignments;
    Params params;
    std::vector<int> slots;
    for (int slot : writableSlots_) {
        if (!changed[static_cast<std::size_t>(slot)])
            continue;
        slots.push_back(slot);
        const ColumnInfo& column = Columns()[static_cast<std::size_t>(slot)];
        const std::string name = Numbered('p', static_cast<std::size_t>(slot));
        assignments += (assignments.empty() ? "" : ",") +
                       (column.BaseColumn.empty() ? column.Name : column.BaseColumn) + "=:" + name;
        params.emplace_back(name, WriteValue(values[static_cast<std::size_t>(slot)], column.Type));
    }
    // Changes confined to columns that cannot be written, such as those of a joined table, send
    // nothing and raise no error.
    if (assignments.empty())
        return;
    const std::string where = RowCondition(rows, row, slots, params);
    const std::string sql = "update " + CheckedName(updateTable_) + " set " + assignments + where;
    // No row touched means that the row is gone, or that its key or one of the changed columns no
    // longer holds the value read. Changes made elsewhere to other columns do not stop the update,
    // unless the whole row serves as key.
    if (Connected().Execute(sql, params) == 0)
        DatabaseError("Il record da aggiornare non esiste più: forse un altro utente lo ha cambiato o cancellato");
}

void TCustomADODataSet::InternalDeleteRow(const RowStore& rows, std::size_t row)
{
    if (!Batched()) {
        WriteDelete(rows, row);
        return;
    }
    // What waits for the row decides: a new row that was never written is just withdrawn from the
    // list, while a waiting update turns into a delete and keeps its original values for the
    // condition.
    PendingRow* pending = PendingFor(row);
    if (pending == nullptr)
        pending_.push_back({PendingRow::Change::Delete, row, KeepOriginal(rows, row), {}, {}});
    else if (pending->What == PendingRow::Change::Insert)
        pending_.erase(pending_.begin() + (pending - pending_.data()));
    else
        pending->What = PendingRow::Change::Delete;
}

TCustomADODataSet::PendingRow* TCustomADODataSet::PendingFor(std::size_t row)
{
    for (PendingRow& pending : pending_)
        if (pending.Row == row)
            return &pending;
    return nullptr;
}

// The set's own row is about to take new values, so the old ones move to a store apart. The result
// is an index, which stays valid as that store grows.
std::size_t TCustomADODataSet::KeepOriginal(const RowStore& rows, std::size_t row)
{
    if (!originals_) {
        originals_ = std::make_unique<RowStore>();
        originals_->Columns = rows.Columns;
    }
    originals_->AddRow();
    const std::size_t kept = originals_->RowCount() - 1;
    for (std::size_t c = 0; c < rows.Columns.size(); ++c)
        originals_->CopyCell(originals_->MutableRow(kept)[c], rows.At(row, c));
    return kept;
}

void TCustomADODataSet::DropPending()
{
    pending_.clear();
    originals_.reset();
}

void TCustomADODataSet::UpdateBatch()
{
    CheckBrowseMode();
    if (pending_.empty())
        return;
    Driver& driver = Connected();
    // Inside a transaction the caller has opened, the rows just join it, and the commit or
    // rollback remains with the caller.
    const bool own = !driver.InTransaction();
    if (own)
        connection_->BeginTrans();
    try {
        // WriteInsert needs a store to put its row in, but these rows are already in the set. This
        // one is thrown away, and the Refresh below brings in the identities and defaults.
        RowStore written;
        written.Columns = Columns();
        // Rows are written in the order of their first change, so a row that depends on one added
        // earlier finds it in the database.
        for (const PendingRow& pending : pending_) {
            switch (pending.What) {
            case PendingRow::Change::Insert:
                WriteInsert(pending.Values.data(), pending.Mask, written);
                break;
            case PendingRow::Change::Update:
                WriteUpdate(*originals_, pending.Original, pending.Values.data(), pending.Mask);
                break;
            case PendingRow::Change::Delete:
                WriteDelete(*originals_, pending.Original);
                break;
            }
        }
        if (own)
            connection_->CommitTrans();
    } catch (...) {
        if (own)
            connection_->RollbackTrans();
        throw;
    }
    // Reached only when no write failed; after an error the changes are still held and can be
    // tried again or cancelled. They must go before Refresh, since InternalFetch refuses to
    // replace the rows of an open set that still has changes waiting.
    DropPending();
    if (Active())
        Refresh();
}

void TCustomADODataSet::CancelBatch()
{
    // The edit in progress is dropped first, then the held changes; Refresh comes last because the
    // fetch raises an error while any are left.
    Cancel();
    DropPending();
    if (Active())
        Refresh();
}

void TCustomADODataSet::WriteDelete(const RowStore& rows, std::size_t row)
{
    Params params;
    // All writable columns are compared, so a delete fails if any of them was changed in the
    // database after the row was read, even one this user never touched.
    const std::string where = RowCondition(rows, row, writableSlots_, params);
    if (Connected().Execute("delete from " + CheckedName(updateTable_) + where, params) == 0)
        DatabaseError("Il record da cancellare non esiste più: forse un altro utente lo ha cambiato o cancellato");
}

std::unique_ptr<TWorkScope> TCustomADODataSet::BeginWork()
{
    // A batched edit writes nothing until UpdateBatch, which takes care of its own transaction, so
    // it needs no work scope; null means none was opened.
    if (Batched() || connection_ == nullptr || !connection_->WorkScope)
        return nullptr;
    return connection_->WorkScope(*connection_);
}

void TCustomADODataSet::FieldsBound()
{
    if (connection_ == nullptr || !connection_->OnFieldBound)
        return;
    for (int i = 0; i < FieldCount(); ++i)
        if (TField* field = Fields(i); field->FieldKind() == TFieldKind::fkData)
            connection_->OnFieldBound(*field);
}

void TCustomADODataSet::DoOnNewRecord()
{
    TDataSet* master = masterLink_.DataSet();
    if (!MasterFields.empty() && masterLink_.Active() && master != nullptr && !master->IsEmpty()) {
        const std::vector<std::string> masters = KeyNames(MasterFields);
        const std::vector<std::string> details = DetailFieldNames();
        for (std::size_t i = 0; i < masters.size() && i < details.size(); ++i) {
            TField* detail = FieldByName(details[i]);
            // The link fields are filled before the base method runs, so that step already finds
            // the new row tied to its master. With an empty master they are left alone.
            SetFieldValue(*detail, master->FieldByName(masters[i])->Value(), true);
        }
    }
    TDataSet::DoOnNewRecord();
}

void TCustomADODataSet::MasterChanged()
{
    // A held set ignores its master only while browsing; during an edit or insert the check below
    // still takes place.
    if (!Active() || (masterHeld_ && State() == TDataSetState::dsBrowse))
        return;
    // The master also signals changes to fields that play no part in the link; comparing the
    // values saves a new read for those.
    if (SameValues(MasterValues(), lastMasterValues_))
        return;
    Requery();
}

void TCustomADODataSet::HoldMaster(bool hold)
{
    if (hold == masterHeld_)
        return;
    masterHeld_ = hold;
    // Letting go catches up in one step: however many rows the master passed meanwhile, the detail
    // is read at most once, and not at all if the master is back where it was.
    if (!hold)
        MasterChanged();
}

void TCustomADODataSet::MasterLink::DataEvent(TDataEvent event, TField*)
{
    // Changes of the data, of the current row and of a field's value all lead to one check;
    // MasterChanged decides by the values whether to read again.
    if (event == TDataEvent::deDataSetChange || event == TDataEvent::deDataSetScroll ||
        event == TDataEvent::deRecordChange)
        owner_.MasterChanged();
}

// ---- queries and commands

std::int64_t TADOQuery::ExecSQL()
{
    TADOConnection* connection = Connection();
    if (connection == nullptr)
        DatabaseError("Manca la connessione al database");
    // Runs through the connection instead of the driver, so that the tables written are announced
    // and a failure is recorded.
    return connection->Execute(SQL(), Parameters.ToParams());
}

void TADOCommand::SetCommandText(const std::string& text)
{
    commandText_ = text;
    Parameters.ParseFrom(text);
}

std::int64_t TADOCommand::Execute()
{
    if (Connection == nullptr)
        DatabaseError("Manca la connessione al database");
    return Connection->Execute(commandText_, Parameters.ToParams());
}

// Replaces the timeout of the connection's statements until the scope ends. The previous value is
// restored, so scopes can nest; a null connection is accepted and does nothing. The connection
// must outlive the scope, whose destructor writes to it.
TCommandTimeoutScope::TCommandTimeoutScope(TADOConnection* connection, int seconds) : connection_(connection)
{
    if (connection_ != nullptr) {
        previous_ = connection_->scopeTimeout_;
        connection_->scopeTimeout_ = seconds;
    }
}

TCommandTimeoutScope::~TCommandTimeoutScope()
{
    if (connection_ != nullptr)
        connection_->scopeTimeout_ = previous_;
}

}  // namespace db
