#pragma once

#include "engine/VornBase/clsString.h"

#include <memory>
#include <vector>

namespace kvodbc {

using vornbase::clsString;

class clsOdbcConnection;
class clsOdbcSql;

// The codes of the ODBC 3 call interface that these classes use (the same values as the driver manager's).
namespace code {
inline constexpr short Success = 0;
inline constexpr short SuccessWithInfo = 1;
inline constexpr short NeedData = 99;
inline constexpr short NoData = 100;
inline constexpr short Error = -1;
inline constexpr short InvalidHandle = -2;
} // namespace code

// SQL data types of result columns.
namespace sqltype {
inline constexpr short Char = 1;
inline constexpr short Numeric = 2;
inline constexpr short Decimal = 3;
inline constexpr short Integer = 4;
inline constexpr short SmallInt = 5;
inline constexpr short Float = 6;
inline constexpr short Real = 7;
inline constexpr short Double = 8;
inline constexpr short VarChar = 12;
inline constexpr short TypeDate = 91;
inline constexpr short TypeTime = 92;
inline constexpr short TypeTimestamp = 93;
inline constexpr short IntervalFirst = 101;
inline constexpr short IntervalLast = 113;
inline constexpr short LongVarChar = -1;
inline constexpr short Binary = -2;
inline constexpr short VarBinary = -3;
inline constexpr short LongVarBinary = -4;
inline constexpr short BigInt = -5;
inline constexpr short TinyInt = -6;
inline constexpr short Bit = -7;
inline constexpr short WChar = -8;
inline constexpr short WVarChar = -9;
inline constexpr short WLongVarChar = -10;
inline constexpr short Guid = -11;
} // namespace sqltype

// Handle types of the diagnostics.
namespace handle {
inline constexpr short Environment = 1;
inline constexpr short Connection = 2;
inline constexpr short Statement = 3;
} // namespace handle

// The base of the ODBC classes: the ok flag and the code of the last call.
class clsOdbc {
public:
    clsOdbc() = default;
    clsOdbc(const clsOdbc&) = delete;
    clsOdbc& operator=(const clsOdbc&) = delete;
    virtual ~clsOdbc();
    virtual clsString GetErrorText() = 0;

    bool IsOk() const noexcept { return ok_; }
    short GetResult() const noexcept { return result_; }
    // Success, success with info and need-data succeed; everything else fails.
    static bool Succeeded(short result) noexcept
    {
        return result == code::Success || result == code::SuccessWithInfo || result == code::NeedData;
    }
    bool LastSucceeded() const noexcept { return Succeeded(result_); }
    // Stores the code; the ok flag becomes its success.
    bool SetResult(short result) noexcept
    {
        result_ = result;
        ok_ = Succeeded(result);
        return ok_;
    }
    // The messages of every diagnostic record of the handle, joined.
    static clsString GetDiagnostics(short handleType, void* handle);

protected:
    bool ok_ = false;
    short result_ = 0;
};

// One statement handle of a connection's pool.
class clsOdbcStatement : public clsOdbc {
public:
    explicit clsOdbcStatement(clsOdbcConnection* connection) : connection_(connection) {}
    ~clsOdbcStatement() override;

    // Frees any old handle, then allocates one on the connection.
    bool Allocate();
    // The handle is freed; the statement is free again.
    void Free();
    // The handle is freed; a command still holding the statement keeps it until it closes.
    void ReleaseHandle();
    clsString GetErrorText() override;

    void* Handle() const noexcept { return handle_; }
    bool IsFree() const noexcept { return free_; }
    void SetFree(bool free) noexcept { free_ = free; }
    clsOdbcConnection* Connection() const noexcept { return connection_; }

private:
    clsOdbcConnection* connection_;
    void* handle_ = nullptr;
    bool free_ = true;
};

// A connection: environment and connection handles, the settings it was made with and a pool of statements.
// Nothing is committed automatically: ExecuteStatement commits when asked, Disconnect commits what is pending.
class clsOdbcConnection : public clsOdbc {
public:
    clsOdbcConnection();
    ~clsOdbcConnection() override;

    bool Connect(const clsString& driver, const clsString& server, const clsString& options, const clsString& dsn,
                 const clsString& user, const clsString& password, const clsString& database);
    // An empty text connects with the text built from the settings.
    bool ConnectWith(const clsString& connectionString);
    bool Reconnect();
    void Disconnect();
    bool Commit();
    bool Rollback();
    // A free statement with its handle; none when no handle can be had (the last error text says why).
    clsOdbcStatement* GetFreeStatement();
    // A command that ran the text, for the caller to fetch and free; none on failure (see GetLastError).
    std::unique_ptr<clsOdbcSql> OpenSql(const clsString& text);
    // Runs the text; a failure rolls back, a success commits when asked.
    bool ExecuteStatement(const clsString& text, bool commit);
    // Diagnostics of the environment handle followed by those of the connection handle.
    clsString GetErrorText() override;

    // The connection text of the settings; values that would change its meaning are braced.
    static clsString BuildConnectionString(const clsString& driver, const clsString& server,
                                           const clsString& options, const clsString& dsn, const clsString& user,
                                           const clsString& password, const clsString& database);
    // Why settings read from an archive may not be connected, empty when they may: the driver must be one the
    // driver manager lists by name (never a library path, which it would load), and the options may name no
    // driver, file data source or save file.
    static clsString RefusedLink(const clsString& driver, const clsString& options);
    const clsString& GetConnectionString() const noexcept { return connectionString_; }
    const clsString& GetLastError() const noexcept { return lastError_; }
    void SetLastError(const clsString& text);
    bool IsConnected() const noexcept { return dbc_ != nullptr && ok_; }
    void* ConnectionHandle() const noexcept { return dbc_; }
    // True when the driver reads unbound columns before bound ones.
    bool ReadsAnyColumn() const noexcept { return anyColumn_; }
    // True when the driver reads a bound column again after the fetch, and on a row of a fetched block.
    bool ReadsBoundColumns() const noexcept { return boundAgain_; }
    bool ReadsBlocks() const noexcept { return blocks_; }
    // True when the driver reads a bound column again and a static cursor fetches a row by its number.
    bool FetchesStaticRows() const noexcept { return staticRows_; }
    // The text with the password of the settings written as "***".
    clsString Hide(const clsString& text) const;

    clsString Driver;
    clsString Server;
    clsString Options;
    clsString DSN;
    clsString User;
    clsString Password;
    clsString Database;

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool anyColumn_ = false;
    bool boundAgain_ = false;
    bool blocks_ = false;
    bool staticRows_ = false;
    clsString connectionString_;
    std::vector<std::unique_ptr<clsOdbcStatement>> pool_;
    clsString lastError_;
};

// One linked database of an engine archive.
class clsOdbcDatabase : public clsOdbcConnection {
};

} // namespace kvodbc
