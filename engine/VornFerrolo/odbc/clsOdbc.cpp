/*
 * Opens an ODBC connection, lends out statement handles from its pool and runs SQL text in
 * transactions that are ended by hand. Control starts in ConnectWith, which drops the old
 * connection, settles the connection text, sets the attributes that must precede the login,
 * connects and then asks the driver what it can read. OpenSql and ExecuteStatement build on that
 * connection, while GetFreeStatement supplies handles that Disconnect frees before the connection
 * they belong to. ODBC return codes mostly pass through SetResult, so the ok flag follows the last
 * stored call. Error texts have to be collected before the handle they come from is freed or used
 * again, and the password is masked in them.
 */
#include "engine/VornFerrolo/odbc/clsOdbc.h"

#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <type_traits>
#include <vector>

namespace kvodbc {

// The header spells these codes out itself and does not include sql.h, so here they are held to
// the real ones; a difference stops the build.
static_assert(code::Success == SQL_SUCCESS && code::SuccessWithInfo == SQL_SUCCESS_WITH_INFO
              && code::NeedData == SQL_NEED_DATA && code::NoData == SQL_NO_DATA && code::Error == SQL_ERROR
              && code::InvalidHandle == SQL_INVALID_HANDLE);
static_assert(handle::Environment == SQL_HANDLE_ENV && handle::Connection == SQL_HANDLE_DBC
              && handle::Statement == SQL_HANDLE_STMT);
// The header keeps handles as void* and codes as short, and &env_ and &dbc_ go straight to
// SQLAllocHandle. That works only while the ODBC types are these very types.
static_assert(std::is_same_v<SQLRETURN, short> && std::is_same_v<SQLSMALLINT, short>
              && std::is_same_v<SQLHANDLE, void*> && std::is_same_v<SQLHENV, void*>
              && std::is_same_v<SQLHDBC, void*> && std::is_same_v<SQLHSTMT, void*>);

namespace {

// The login timeout of a connection, in seconds.
constexpr SQLULEN LoginTimeout = 5;

// ODBC takes text as a non-const pointer, hence the casts. The result points into the string, so
// the string must outlive the call that uses it.
SQLCHAR* Bytes(const clsString& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text()));
}

// A value that would end its attribute early or open a braced one goes inside braces, "}" doubled.
clsString Value(const clsString& value)
{
    // Examples: "abc" and an empty value come back unchanged, "a;b" becomes "{a;b}" and "p}q"
    // becomes "{p}}q}". A space at either end also forces braces, since it could otherwise be
    // dropped when the text is parsed.
    const char* text = value.Text();
    const int n = value.Length();
    bool plain = n == 0 || (text[0] != ' ' && text[n - 1] != ' ');
    for (int i = 0; plain && i < n; ++i)
        plain = text[i] != ';' && text[i] != '{' && text[i] != '}';
    if (plain)
        return value;
    clsString braced("{");
    for (int i = 0; i < n; ++i) {
        braced.AppendChar(static_cast<unsigned char>(text[i]));
        if (text[i] == '}')
            braced.AppendChar('}');
    }
    braced.AppendChar('}');
    return braced;
}

// The driver name always stands in braces.
clsString BracedDriver(const clsString& driver)
{
    // Doubling keeps a brace in the name from ending the value: "My}Drv" becomes "{My}}Drv}".
    clsString braced("{");
    for (int i = 0; i < driver.Length(); ++i) {
        const char c = driver.Text()[i];
        braced.AppendChar(static_cast<unsigned char>(c));
        if (c == '}')
            braced.AppendChar('}');
    }
    braced.AppendChar('}');
    return braced;
}

} // namespace

clsOdbc::~clsOdbc() = default;

clsString clsOdbc::GetDiagnostics(short handleType, void* handle)
{
    clsString text;
    // Without a handle there is nothing to ask, so callers may pass the null handle of a failed or
    // closed connection and get an empty text.
    if (handle == nullptr)
        return text;
    // Records are numbered from 1. The first call that does not succeed, normally SQL_NO_DATA past
    // the last record, ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[512] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message,
                                           &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        // The driver reports the full length of the message even when it had to cut it. A message
        // of 600 bytes therefore counts as 511, the room less its ending zero, and a negative
        // length counts as 0.
        const int kept = length < 0 ? 0 : (length < static_cast<SQLSMALLINT>(sizeof message) ? length
                                                                                         : sizeof message - 1);
        text.Append(clsString().Assign(kept, reinterpret_cast<const char*>(message)).FromUtf8());
    }
    return text;
}

// Statement

clsOdbcStatement::~clsOdbcStatement()
{
    // When a connection is destroyed, its Disconnect has already released the pooled handles, so
    // this finds null and makes no ODBC call.
    Free();
}

// The statement counts as taken from here on, even when the allocation fails. GetFreeStatement
// therefore marks it free again after a failure, or it would never be handed out again.
bool clsOdbcStatement::Allocate()
{
    Free();
    free_ = false;
    if (connection_ == nullptr || connection_->ConnectionHandle() == nullptr)
        return SetResult(code::InvalidHandle);
    SQLHSTMT statement = nullptr;
    const bool ok = SetResult(SQLAllocHandle(SQL_HANDLE_STMT, connection_->ConnectionHandle(), &statement));
    handle_ = ok ? statement : nullptr;
    return ok;
}

void clsOdbcStatement::Free()
{
    ReleaseHandle();
    free_ = true;
}

// The free flag is left alone on purpose: Disconnect calls this while a command may still hold the
// statement, and setting the flag would let GetFreeStatement lend it to a second command.
void clsOdbcStatement::ReleaseHandle()
{
    if (handle_ != nullptr)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    handle_ = nullptr;
    ok_ = false;
}

clsString clsOdbcStatement::GetErrorText()
{
    const clsString text = GetDiagnostics(SQL_HANDLE_STMT, handle_);
    return connection_ ? connection_->Hide(text) : text;
}

// Connection

clsOdbcConnection::clsOdbcConnection() = default;

clsOdbcConnection::~clsOdbcConnection()
{
    Disconnect();
}

bool clsOdbcConnection::Connect(const clsString& driver, const clsString& server, const clsString& options,
                                const clsString& dsn, const clsString& user, const clsString& password,
                                const clsString& database)
{
    Driver = driver;
    Server = server;
    Options = options;
    DSN = dsn;
    User = user;
    Password = password;
    Database = database;
    return ConnectWith(clsString());
}

// Uses the public settings as they stand now. A text that was given directly to ConnectWith is not
// used again.
bool clsOdbcConnection::Reconnect()
{
    return ConnectWith(clsString());
}

clsString clsOdbcConnection::BuildConnectionString(const clsString& driver, const clsString& server,
                                                   const clsString& options, const clsString& dsn,
                                                   const clsString& user, const clsString& password,
                                                   const clsString& database)
{
    // Empty settings are left out, so driver "X" and user "a;b" give "DRIVER={X};UID={a;b};". The
    // driver is written ahead of the DSN, and the driver manager goes by whichever of the two
    // comes first.
    clsString text;
    if (!driver.IsEmpty())
        text.Append(clsString("DRIVER=") + BracedDriver(driver) + ";");
    if (!server.IsEmpty())
        text.Append(clsString("SERVER=") + Value(server) + ";");
    if (!user.IsEmpty())
        text.Append(clsString("UID=") + Value(user) + ";");
    if (!password.IsEmpty())
        text.Append(clsString("PWD=") + Value(password) + ";");
    if (!database.IsEmpty())
        text.Append(clsString("DBQ=") + Value(database) + ";");
    if (!dsn.IsEmpty())
        text.Append(clsString("DSN=") + Value(dsn) + ";");
    // The options go in as they are, without braces, because they may hold several "key=value"
    // pairs of their own.
    text.Append(options);
    return text;
}

namespace {

// The names of the drivers the driver manager lists.
std::vector<std::string> InstalledDrivers()
{
    std::vector<std::string> names;
    SQLHENV env = nullptr;
    // A short-lived environment of its own lets the list be read before any connection exists. On
    // failure the list is empty, and RefusedLink then refuses every driver that is named.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The version has to be declared before the environment is used for anything else; SQLDrivers
    // fails without it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                  &attributesLength));
         direction = SQL_FETCH_NEXT)
        names.emplace_back(reinterpret_cast<const char*>(name));
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// The keys of "key=value;" pairs, a braced value skipped whole.
std::vector<std::string> OptionKeys(const clsString& options)
{
    std::vector<std::string> keys;
    const std::string text(options.Text(), static_cast<std::size_t>(options.Length()));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        const std::size_t semicolon = text.find(';', at);
        // A piece with no "=" before its ";" is still kept as a key, so "abc;x=1" gives "ABC" and
        // "X".
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            keys.push_back(text.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at));
            at = semicolon == std::string::npos ? text.size() : semicolon + 1;
            continue;
        }
        keys.push_back(text.substr(at, equals - at));
        at = equals + 1;
        // A ";" or "=" inside braces must not start a new key: "A={x;DRIVER=y};B=1" gives only "A"
        // and "B". At "}}" the inner step moves onto the second brace and the scan goes on; at a
        // single "}" it stops one character later or at the end of the text.
        if (at < text.size() && text[at] == '{') {
            // "}}" stands for a brace inside the value.
            for (++at; at < text.size(); ++at)
                if (text[at] == '}' && (at + 1 >= text.size() || text[++at] != '}'))
                    break;
        }
        const std::size_t end = text.find(';', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // Keys are trimmed of blanks and tabs and put in ASCII capitals, so " Driver " compares equal
    // to "DRIVER". A key of blanks alone becomes empty.
    for (std::string& key : keys) {
        const std::size_t first = key.find_first_not_of(" \t");
        const std::size_t last = key.find_last_not_of(" \t");
        key = first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
        for (char& c : key)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return keys;
}

} // namespace

clsString clsOdbcConnection::RefusedLink(const clsString& driver, const clsString& options)
{
    // The options are checked first, so a forbidden key is refused even when no driver is given or
    // the driver is installed.
    for (const std::string& key : OptionKeys(options))
        if (key == "DRIVER" || key == "FILEDSN" || key == "SAVEFILE")
            return clsString("the options name ") + clsString(key.c_str());
    if (driver.IsEmpty())
        return clsString();
    // The comparison is exact, including case. An empty driver has passed already, which leaves
    // room for settings that connect through a DSN.
    const std::string name(driver.Text(), static_cast<std::size_t>(driver.Length()));
    for (const std::string& installed : InstalledDrivers())
        if (installed == name)
            return clsString();
    return clsString("driver not installed: ") + driver;
}

bool clsOdbcConnection::ConnectWith(const clsString& connectionString)
{
    // The old connection goes first: its pending work is committed, its handles are freed and the
    // driver's abilities are reset to false.
    Disconnect();
    connectionString_ = connectionString;
    connectionString_.Trim(' ');
    if (connectionString_.IsEmpty())
        connectionString_ = BuildConnectionString(Driver, Server, Options, DSN, User, Password, Database);
    lastError_.Clear();
    // The order matters: the ODBC version must be set before a connection handle is allocated, and
    // the login timeout before connecting. The chain stops at the first failure, leaving that
    // call's code in result_ and ok_ false for the check below.
    if (SetResult(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))
        && SetResult(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
        && SetResult(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))
        && SetResult(SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(LoginTimeout), 0))
        && SetResult(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        // A driver that keeps its own isolation level still connects.
        SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_COMMITTED), 0);
        // The converted text is held in a local so that the pointer from Bytes stays valid during
        // the call.
        const clsString text = connectionString_.ToUtf8();
        SQLCHAR out[2048];
        SQLSMALLINT outLength = 0;
        // No window and no prompt: incomplete settings make the call fail instead of opening a
        // dialog. If the completed text does not fit into out, the driver answers with success and
        // info, which still counts as connected.
        SetResult(SQLDriverConnect(dbc_, nullptr, Bytes(text), static_cast<SQLSMALLINT>(text.Length()), out,
                                   sizeof out, &outLength, SQL_DRIVER_NOPROMPT));
    }
    // The messages are read before Disconnect, which frees the handles that hold them. The failing
    // code is put back afterwards so that GetResult still tells why the connection failed.
    if (!ok_) {
        const short failed = result_;
        lastError_ = GetErrorText();
        if (lastError_.IsEmpty())
            lastError_ = clsString("connection refused");
        Disconnect();
        result_ = failed;
        return false;
    }
    // The answer is a 32-bit mask.
    SQLUINTEGER getData = 0;
    // Each ability requires the one before it. With SQL_GD_ANY_COLUMN 1, SQL_GD_BLOCK 4 and
    // SQL_GD_BOUND 8, a mask of 13 sets all three flags, 9 sets the first two and 12 sets none. If
    // the driver does not answer, they stay false.
    if (SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr))) {
        anyColumn_ = (getData & SQL_GD_ANY_COLUMN) != 0;
        boundAgain_ = anyColumn_ && (getData & SQL_GD_BOUND) != 0;
        blocks_ = boundAgain_ && (getData & SQL_GD_BLOCK) != 0;
    }
    SQLUINTEGER staticCursor = 0;
    staticRows_ = boundAgain_
                  && SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_STATIC_CURSOR_ATTRIBUTES1, &staticCursor, sizeof staticCursor,
                                              nullptr))
                  && (staticCursor & SQL_CA1_ABSOLUTE) != 0;
    return true;
}

// Statement handles are freed before the connection, and the connection before its environment.
// The commit comes before SQLDisconnect, which refuses to close while a transaction is open. Null
// checks and the reset at the end allow repeated calls, as when the destructor follows a failed
// connect.
void clsOdbcConnection::Disconnect()
{
    // The statements stay: a command still open on one fails from now on, and closes safely.
    for (const auto& statement : pool_)
        statement->ReleaseHandle();
    if (dbc_ != nullptr) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_ != nullptr)
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = nullptr;
    env_ = nullptr;
    ok_ = false;
    anyColumn_ = false;
    boundAgain_ = false;
    blocks_ = false;
    staticRows_ = false;
}

// The code is stored, so a failed commit also turns IsConnected false until a later call succeeds.
// Without a connection the last code is left as it was.
bool clsOdbcConnection::Commit()
{
    if (dbc_ == nullptr)
        return false;
    return SetResult(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT));
}

bool clsOdbcConnection::Rollback()
{
    if (dbc_ == nullptr)
        return false;
    return SetResult(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK));
}

// A free statement that still has its handle is reused at once; one whose handle was released, as
// after a reconnect, gets a new one. The pool grows only when no free statement can be used.
clsOdbcStatement* clsOdbcConnection::GetFreeStatement()
{
    for (const auto& statement : pool_) {
        if (!statement->IsFree())
            continue;
        if (statement->Handle() != nullptr || statement->Allocate()) {
            statement->SetFree(false);
            return statement.get();
        }
        statement->SetFree(true);
    }
    if (dbc_ == nullptr) {
        SetLastError(clsString("not connected"));
        return nullptr;
    }
    // The pool holds pointers, so a statement already lent out keeps its address when the vector
    // grows. The pool remains the owner; the caller must not delete it.
    pool_.push_back(std::make_unique<clsOdbcStatement>(this));
    clsOdbcStatement* statement = pool_.back().get();
    if (statement->Allocate())
        return statement;
    // The new statement stays in the pool, free, and is tried again next time.
    SetLastError(GetErrorText());
    statement->SetFree(true);
    return nullptr;
}

std::unique_ptr<clsOdbcSql> clsOdbcConnection::OpenSql(const clsString& text)
{
    lastError_.Clear();
    auto command = std::make_unique<clsOdbcSql>(this);
    if (command->ExecuteText(text))
        return command;
    // The command's own message wins. If it has none, a text already left in lastError_, such as
    // "not connected", is kept, and the general sentence is used only when both are empty.
    const clsString error = command->GetErrorText();
    if (!error.IsEmpty() || lastError_.IsEmpty())
        SetLastError(error.IsEmpty() ? clsString("the statement did not run") : error);
    return nullptr;
}

bool clsOdbcConnection::ExecuteStatement(const clsString& text, bool commit)
{
    const std::unique_ptr<clsOdbcSql> command = OpenSql(text);
    if (!command) {
        Rollback();
        return false;
    }
    // The diagnostics are read before the rollback, since the next call on the connection handle
    // discards them. With commit false the work stays pending until Commit, Rollback or
    // Disconnect.
    if (commit && !Commit()) {
        SetLastError(GetErrorText());
        Rollback();
        return false;
    }
    return true;
}

clsString clsOdbcConnection::GetErrorText()
{
    clsString text = GetDiagnostics(SQL_HANDLE_ENV, env_);
    text.Append(GetDiagnostics(SQL_HANDLE_DBC, dbc_));
    return Hide(text);
}

void clsOdbcConnection::SetLastError(const clsString& text)
{
    lastError_ = Hide(text);
}

clsString clsOdbcConnection::Hide(const clsString& text) const
{
    // With no password set there is nothing to search for, and the text passes through unchanged.
    // With password "abc", "login abc failed" becomes "login *** failed".
    if (Password.IsEmpty() || text.Find(Password) < 0)
        return text;
    clsString hidden = text;
    hidden.Replace(Password, clsString("***"));
    return hidden;
}

} // namespace kvodbc
