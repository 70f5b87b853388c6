/*
 * Runs one SQL command on a statement borrowed from the connection. Prepare takes the statement,
 * the Bind methods copy parameter values into buffers kept here, Execute runs the text and
 * describes the result columns, and Fetch moves them to the next row. Rows come in blocks stepped
 * through in memory when every column can be bound, else one at a time with the unbound columns
 * read after each fetch. Prepare and Close drop the parameters, so binding belongs between Prepare
 * and Execute.
 */
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsTimer.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kvodbc {

// The driver writes row counts and lengths through addresses of plain long and unsigned long
// members, so the types must match exactly. Where long has 32 bits and SQLLEN 64, as on 64-bit
// Windows, compilation stops here.
static_assert(std::is_same_v<SQLLEN, long> && std::is_same_v<SQLULEN, unsigned long>);

namespace {

// ODBC takes input text through a non-const pointer, hence the cast. The bytes still belong to the
// text, which must live until the call returns.
SQLCHAR* StatementBytes(const clsString& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text()));
}

} // namespace

// A parameter's bytes and indicator, at a fixed address until the command closes.
struct clsOdbcSql::Parameter {
    std::vector<char> bytes;
    SQLLEN indicator = 0;
};

clsOdbcSql::clsOdbcSql(clsOdbcConnection* connection) : connection_(connection), columns_(true)
{
}

clsOdbcSql::~clsOdbcSql()
{
    // The statement goes back through a raw pointer, so it must still exist when the command is
    // destroyed.
    Close();
}

bool clsOdbcSql::ExecuteText(const clsString& text)
{
    sql_ = text;
    // Forces Execute through Prepare, whose Close drops parameters bound earlier; text with
    // parameters needs Prepare, the Bind calls and then Execute.
    prepared_ = false;
    return Execute();
}

bool clsOdbcSql::Prepare(const clsString& text)
{
    // Execute passes sql_ itself as the text, so Close must leave sql_ untouched.
    Close();
    sql_ = text;
    listTables_ = text.Length() == 12 && text.Compare("[ListTables]", false) == 0;
    if (connection_ == nullptr)
        return SetResult(code::InvalidHandle);
    statement_ = connection_->GetFreeStatement();
    if (statement_ == nullptr)
        return SetResult(code::Error);
    // A driver without dynamic cursors keeps its own kind.
    SQLSetStmtAttr(statement_->Handle(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_DYNAMIC), 0);
    // The table list has no SQL text to prepare; Execute calls SQLTables for it instead.
    if (listTables_)
        prepared_ = SetResult(code::Success);
    else
        prepared_ = SetResult(SQLPrepare(statement_->Handle(), StatementBytes(text.ToUtf8()), SQL_NTS));
    return prepared_;
}

bool clsOdbcSql::Execute()
{
    if ((!prepared_ || statement_ == nullptr) && !Prepare(sql_))
        return false;
    // A preparation serves one run. A second Execute prepares the stored text again, which also
    // drops the parameters, so they must be bound anew for each run.
    prepared_ = false;
    SQLHSTMT handle = statement_->Handle();
    SQLFreeStmt(handle, SQL_CLOSE);
    if (allBound_)
        Unblock(handle);
    // These pointers refer to columns held by columns_, so they go before the columns do.
    unbound_.clear();
    columns_.Clear(true);
    fetched_ = 0;
    first_ = 1;
    row_ = 0;
    scrolled_ = false;
    if (listTables_) {
        const clsString every("%");
        SetResult(SQLTables(handle, nullptr, 0, StatementBytes(every), SQL_NTS, StatementBytes(every), SQL_NTS, nullptr,
                            0));
    } else {
        const SQLRETURN rc = SQLExecute(handle);
        // A searched update or delete that touched no row answers "no data": it still ran.
        SetResult(rc == SQL_NO_DATA ? SQL_SUCCESS : rc);
    }
    if (ok_) {
        SQLSMALLINT count = 0;
        // A statement without a result, such as an update, gives a count of 0; BindAll then
        // declines and nothing is bound.
        if (SQL_SUCCEEDED(SQLNumResultCols(handle, &count))) {
            for (SQLSMALLINT number = 1; number <= count; ++number) {
                auto column = std::make_unique<clsOdbcColumn>();
                column->Attach(statement_, number);
                const clsString name = column->GetName();
                columns_.Add(&name, column.release());
            }
        }
        const bool bindFixed = connection_->ReadsAnyColumn();
        // BindAll takes all columns or none. When it declines, fixed-size columns are bound only
        // if the driver reads any column; otherwise all are read after the fetch in ascending
        // order, since ODBC lets a driver refuse SQLGetData on a column before the last bound one.
        if (SQL_SUCCEEDED(SQLFreeStmt(handle, SQL_UNBIND)) && !BindAll(handle)) {
            for (int i = 0; i < columns_.Count(); ++i) {
                clsOdbcColumn* column = columns_.GetAt(i);
                if (column == nullptr)
                    continue;
                if (bindFixed && !column->IsCharacter() && column->HasBuffer())
                    column->Bind(handle);
                else if (column->CType() != 0)
                    unbound_.push_back(column);
            }
        }
    } else {
        vornbase::clsTSafeOutput::Shared().Print(clsString("# clsOdbcSql::Connect: ") + GetErrorText());
    }
    return ok_;
}

void clsOdbcSql::Close()
{
    if (statement_ != nullptr) {
        if (SQLHSTMT handle = statement_->Handle()) {
            // The driver holds addresses of column buffers, parameter bytes, fetched_ and status_.
            // They are detached before the statement returns to the pool and before that memory is
            // released, or a later command's fetch would write into it.
            SQLFreeStmt(handle, SQL_CLOSE);
            SQLFreeStmt(handle, SQL_UNBIND);
            SQLFreeStmt(handle, SQL_RESET_PARAMS);
            if (allBound_)
                Unblock(handle);
        }
        statement_->SetFree(true);
        statement_ = nullptr;
    }
    prepared_ = false;
    unbound_.clear();
    columns_.Clear(true);
    parameters_.clear();
    allBound_ = false;
    block_ = 1;
    fetched_ = 0;
    first_ = 1;
    row_ = 0;
    scrolled_ = false;
}

bool clsOdbcSql::BindAll(void* handle)
{
    if (!connection_->ReadsBoundColumns() || listTables_ || columns_.Count() == 0)
        return false;
    std::size_t width = 0;
    for (int i = 0; i < columns_.Count(); ++i) {
        const clsOdbcColumn* column = columns_.GetAt(i);
        if (column == nullptr || column->CType() == 0 || !column->HasBuffer())
            return false;
        // Estimated bytes a row, used only to size the block. Ten character columns make 2640, and
        // 262144 / 2640 gives 99 rows; one makes 264, and the resulting 992 is held to 256.
        width += column->IsCharacter() ? 264 : 16;
    }
    // A row of a block is read again positioned on, or on a static cursor fetched alone by its number.
    SQLULEN cursor = SQL_CURSOR_FORWARD_ONLY;
    // Prepare asks for a dynamic cursor but the driver may keep another kind, so the actual type
    // is read back. A static cursor's rows keep their order, so a row number counted here still
    // finds the same row later.
    byNumber_ = !connection_->ReadsBlocks() && connection_->FetchesStaticRows()
                && SQL_SUCCEEDED(SQLGetStmtAttr(handle, SQL_ATTR_CURSOR_TYPE, &cursor, 0, nullptr))
                && cursor == SQL_CURSOR_STATIC;
    // Blocks of about 256 KiB, at most 256 rows.
    const std::size_t rows = connection_->ReadsBlocks() || byNumber_
                                 ? std::clamp<std::size_t>((256 * 1024) / width, 1, 256)
                                 : 1;
    // The driver may settle on fewer rows than asked, so the size is read back: 256 asked and 100
    // reported gives blocks of 100. A failure, 0 or more than asked falls back to 1.
    SQLULEN given = 1;
    if (rows > 1
        && (!SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
            || !SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0))
            || !SQL_SUCCEEDED(SQLGetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, &given, 0, nullptr)) || given < 1
            || given > rows))
        given = 1;
    allBound_ = true;
    block_ = given;
    // Sized before its address goes to the driver, and not to be resized while bound, since a
    // fetch writes one status for each row of the block.
    status_.assign(block_, SQL_ROW_NOROW);
    bool bound = SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block_), 0))
                 && SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0))
                 && SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0));
    for (int i = 0; bound && i < columns_.Count(); ++i) {
        clsOdbcColumn* column = columns_.GetAt(i);
        // Allocation precedes Bind because the driver keeps the buffer's address.
        column->AllocateBuffer(block_);
        bound = column->Bind(handle);
    }
    if (bound)
        return true;
    // A row at a time, character values read after the fetch, after all.
    SQLFreeStmt(handle, SQL_UNBIND);
    for (int i = 0; i < columns_.Count(); ++i)
        columns_.GetAt(i)->AllocateBuffer();
    Unblock(handle);
    return false;
}

void clsOdbcSql::Unblock(void* handle)
{
    SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    // Both pointers lead into this object, which the pooled statement may outlive.
    SQLSetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(handle, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    allBound_ = false;
    block_ = 1;
    byNumber_ = false;
}

bool clsOdbcSql::PositionOnRow(void* handle)
{
    // With one row to a block, the fetch already left the statement on it.
    if (block_ == 1)
        return true;
    if (!byNumber_)
        return SetResult(
            SQLSetPos(handle, static_cast<SQLSETPOSIROW>(row_ + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE));
    // The row alone lands in the first slot, already used; the later rows of the block stay.
    const unsigned long fetched = fetched_;
    // The row number counts from 1 over the whole result: first_ 257 and row_ 4 fetch row 261.
    const bool positioned =
        SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0))
            ? SetResult(SQLFetchScroll(handle, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(first_ + row_)))
            : SetResult(code::Error);
    const bool restored =
        SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block_), 0));
    // The lone fetch wrote its own count through the bound pointer. Left so, Fetch would take the
    // block as finished and skip its remaining rows.
    fetched_ = fetched;
    // The cursor now stands on the lone row, so a plain SQLFetch would continue from there and
    // repeat rows of this block.
    scrolled_ = true;
    return positioned && (restored || SetResult(code::Error));
}

bool clsOdbcSql::Fetch()
{
    if (statement_ == nullptr || statement_->Handle() == nullptr)
        return SetResult(code::InvalidHandle);
    SQLHSTMT handle = statement_->Handle();
    if (allBound_) {
        if (row_ + 1 < fetched_) {
            ++row_;
        } else {
            // Starts at 1 + 0 = 1; after a full block of 256 it is 257. It must be computed before
            // fetched_ is cleared.
            const unsigned long next = first_ + fetched_;
            fetched_ = 0;
            row_ = 0;
            first_ = next;
            const SQLRETURN rc = scrolled_ ? SQLFetchScroll(handle, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(next))
                                           : SQLFetch(handle);
            scrolled_ = false;
            if (!SetResult(rc))
                return false;
            if (fetched_ == 0)
                return SetResult(SQL_NO_DATA);
        }
        // Only this row fails; row_ already points at it, so another Fetch goes on with the row
        // after.
        if (status_[row_] == SQL_ROW_ERROR)
            return SetResult(SQL_ERROR);
        bool cut = false;
        // UseRow stands left of the || so that it runs for every column; the other way round,
        // columns after the first cut one would stay on the previous row.
        for (int i = 0; i < columns_.Count(); ++i)
            cut = columns_.GetAt(i)->UseRow(row_) || cut;
        if (cut && !PositionOnRow(handle))
            return false;
        // The statement is positioned once, then each column is asked again whether it is the cut
        // one.
        for (int i = 0; cut && i < columns_.Count(); ++i) {
            clsOdbcColumn* column = columns_.GetAt(i);
            if (column->UseRow(row_) && !column->ReadWhole(handle))
                return SetResult(column->GetResult());
        }
        // A row served from memory makes no driver call, so its result code is set here.
        return SetResult(SQL_SUCCESS);
    }
    if (!SetResult(SQLFetch(handle)))
        return false;
    for (int i = 0; i < columns_.Count(); ++i) {
        clsOdbcColumn* column = columns_.GetAt(i);
        if (column->IsBound())
            column->UseRow(0);
    }
    for (clsOdbcColumn* column : unbound_) {
        if (!column->ReadValue(handle))
            return SetResult(column->GetResult());
    }
    return true;
}

clsString clsOdbcSql::GetErrorText()
{
    if (statement_ != nullptr)
        return statement_->GetErrorText();
    if (connection_ != nullptr) {
        const clsString text = connection_->GetErrorText();
        return text.IsEmpty() ? connection_->GetLastError() : text;
    }
    return clsString("??? error");
}

bool clsOdbcSql::BindParameter(int number, short cType, short sqlType, std::uint64_t columnSize, const void* value,
                               std::size_t size, bool nullTerminated)
{
    if (statement_ == nullptr || number < 1)
        return SetResult(code::Error);
    // Binding number 3 first also creates holders 1 and 2. Each holder is allocated separately, so
    // growing the vector leaves the addresses given to the driver valid.
    while (parameters_.size() < static_cast<std::size_t>(number))
        parameters_.push_back(std::make_unique<Parameter>());
    Parameter& parameter = *parameters_[static_cast<std::size_t>(number - 1)];
    // The callers pass locals that are gone by the time Execute makes the driver read the value.
    parameter.bytes.assign(static_cast<const char*>(value), static_cast<const char*>(value) + size);
    if (nullTerminated)
        parameter.bytes.push_back('\0');
    // Text is measured by its terminator. Fixed-size values need no length, and their null
    // indicator pointer means a value that is not null.
    parameter.indicator = nullTerminated ? SQL_NTS : 0;
    return SetResult(SQLBindParameter(statement_->Handle(), static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT,
                                      cType, sqlType, columnSize, 0, parameter.bytes.data(),
                                      nullTerminated ? static_cast<SQLLEN>(size) : 0,
                                      nullTerminated ? &parameter.indicator : nullptr));
}

bool clsOdbcSql::BindInt(int number, int value)
{
    const SQLINTEGER v = value;
    return BindParameter(number, SQL_C_LONG, SQL_INTEGER, 0, &v, sizeof v, false);
}

// Sent as a C double like BindDouble; only the declared SQL type differs.
bool clsOdbcSql::BindFloat(int number, double value)
{
    return BindParameter(number, SQL_C_DOUBLE, SQL_FLOAT, 0, &value, sizeof value, false);
}

bool clsOdbcSql::BindDouble(int number, double value)
{
    return BindParameter(number, SQL_C_DOUBLE, SQL_DOUBLE, 0, &value, sizeof value, false);
}

bool clsOdbcSql::BindText(int number, const clsString& value)
{
    // The whole text goes: a fixed size would cut it.
    const clsString utf8 = value.ToUtf8();
    // Counted after conversion, so an accented letter may take two. Empty text declares a column
    // size of 1, since drivers may refuse 0.
    const auto size = static_cast<std::size_t>(utf8.Length());
    return BindParameter(number, SQL_C_CHAR, SQL_VARCHAR, size == 0 ? 1 : size, utf8.Text(), size, true);
}

bool clsOdbcSql::BindDate(int number, const vornbase::clsDateTime& value)
{
    SQL_DATE_STRUCT date{};
    date.year = static_cast<SQLSMALLINT>(value.GetYear());
    date.month = static_cast<SQLUSMALLINT>(value.GetMonth());
    date.day = static_cast<SQLUSMALLINT>(value.GetDay());
    return BindParameter(number, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, &date, sizeof date, false);
}

bool clsOdbcSql::BindTimestamp(int number, const vornbase::clsDateTime& value)
{
    // The fraction stays zero, so the value goes out in whole seconds.
    SQL_TIMESTAMP_STRUCT stamp{};
    stamp.year = static_cast<SQLSMALLINT>(value.GetYear());
    stamp.month = static_cast<SQLUSMALLINT>(value.GetMonth());
    stamp.day = static_cast<SQLUSMALLINT>(value.GetDay());
    stamp.hour = static_cast<SQLUSMALLINT>(value.GetHour());
    stamp.minute = static_cast<SQLUSMALLINT>(value.GetMinute());
    stamp.second = static_cast<SQLUSMALLINT>(value.GetSecond());
    return BindParameter(number, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, &stamp, sizeof stamp, false);
}

} // namespace kvodbc
