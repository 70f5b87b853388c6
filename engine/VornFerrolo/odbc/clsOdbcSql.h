#pragma once

#include "engine/VornFerrolo/odbc/clsOdbc.h"

#include "engine/VornBase/clsCollection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vornbase {
class clsDateTime;
} // namespace vornbase

namespace kvodbc {

// One result column: its description and the value of the current row.
class clsOdbcColumn : public clsOdbc {
public:
    clsOdbcColumn() = default;
    ~clsOdbcColumn() override;

    // Stores both and describes the column.
    bool Attach(clsOdbcStatement* statement, int number);
    bool Describe();
    // Room for a block of rows: character values get a first piece (longer ones are read on), the others their
    // type's size.
    void AllocateBuffer(std::size_t rows = 1);
    void FreeBuffer();
    // Binds the buffer, for the columns that have one.
    bool Bind(void* statementHandle);
    // Reads the value of the current row into the buffer; for the columns that are not bound.
    bool ReadValue(void* statementHandle);
    // Makes the row of the fetched block the current value; true when it is a character value cut to its slot,
    // to be read whole with the statement on that row.
    bool UseRow(std::size_t row) noexcept;
    // Reads a character value whole from the start.
    bool ReadWhole(void* statementHandle);
    bool IsNull() const noexcept;
    // The value as text in Windows-1252; empty for null and binary values.
    clsString GetText() const;
    // The same into a text kept by the caller, whose room is reused.
    void ReadText(clsString& text) const;
    clsString GetErrorText() override;

    const clsString& GetName() const noexcept { return name_; }
    int GetNumber() const noexcept { return number_; }
    short GetSqlType() const noexcept { return sqlType_; }
    std::uint64_t GetColumnSize() const noexcept { return columnSize_; }
    short GetDecimalDigits() const noexcept { return decimalDigits_; }
    short GetNullable() const noexcept { return nullable_; }
    // True for the columns read whole (character data of any length).
    bool IsCharacter() const noexcept;
    bool HasBuffer() const noexcept { return !buffer_.empty(); }
    // The C type the value is read as; 0 for none.
    short CType() const noexcept;
    // The buffer is bound by SQLBindCol rather than read after each fetch.
    bool IsBound() const noexcept { return bound_; }

private:
    clsOdbcStatement* statement_ = nullptr;
    int number_ = 0;
    // One slot of `width_` bytes a row of the block.
    std::vector<char> buffer_;
    std::size_t width_ = 0;
    std::vector<long> indicators_;
    // The current value: its bytes, their length (character columns) and whether it is null.
    const char* value_ = nullptr;
    std::size_t length_ = 0;
    bool null_ = true;
    // A character value longer than its slot.
    std::vector<char> whole_;
    clsString name_;
    short nameLength_ = 0;
    short sqlType_ = 0;
    std::uint64_t columnSize_ = 0;
    short decimalDigits_ = 0;
    short nullable_ = 0;
    bool bound_ = false;
};

// An SQL command on a connection: prepares, executes and fetches. "[ListTables]" in any letter case lists the
// tables of the data source. Texts go out in UTF-8.
class clsOdbcSql : public clsOdbc {
public:
    explicit clsOdbcSql(clsOdbcConnection* connection);
    ~clsOdbcSql() override;

    bool ExecuteText(const clsString& text);
    bool Prepare(const clsString& text);
    // Runs the stored text: the prepared statement when Prepare came first, else prepared now.
    bool Execute();
    // Unbinds, gives the statement back to the pool and forgets the columns.
    void Close();
    // The next row; false at the end (code 100) or on an error.
    bool Fetch();
    clsString GetErrorText() override;

    // Input parameters, numbered from 1; the value is copied and stays until the command closes.
    bool BindInt(int number, int value);
    bool BindFloat(int number, double value);
    bool BindDouble(int number, double value);
    bool BindText(int number, const clsString& value);
    bool BindDate(int number, const vornbase::clsDateTime& value);
    bool BindTimestamp(int number, const vornbase::clsDateTime& value);

    // The result columns in select order, keyed by name.
    vornbase::clsCollection<clsOdbcColumn, clsString>& Columns() noexcept { return columns_; }
    int GetColumnCount() const noexcept { return columns_.Count(); }
    // The column at the position (from 0); none outside the result.
    clsOdbcColumn* GetColumn(int position) const noexcept { return columns_.GetAt(position); }
    clsOdbcColumn* GetColumn(const clsString& name) const { return columns_.Get(&name); }
    const clsString& GetSql() const noexcept { return sql_; }
    bool IsListTables() const noexcept { return listTables_; }

private:
    // Binds every column, into arrays of rows when the driver reads a bound row of a block again; false when it
    // reads no bound column again.
    bool BindAll(void* handle);
    // Back to a row at a time, as the pool's next command expects.
    void Unblock(void* handle);
    // The statement on the current row of the block, for its cut values to be read whole.
    bool PositionOnRow(void* handle);
    bool BindParameter(int number, short cType, short sqlType, std::uint64_t columnSize, const void* value,
                       std::size_t size, bool nullTerminated);

    clsOdbcConnection* connection_;
    clsOdbcStatement* statement_ = nullptr;
    clsString sql_;
    bool listTables_ = false;
    // The statement holds the stored text, prepared: Execute runs it with its parameters.
    bool prepared_ = false;
    struct Parameter;
    std::vector<std::unique_ptr<Parameter>> parameters_;
    vornbase::clsCollection<clsOdbcColumn, clsString> columns_;
    // The columns read after each fetch, in column order.
    std::vector<clsOdbcColumn*> unbound_;
    // Every column bound, fetched a block of rows at a time where the driver allows: the rows the last fetch gave, the
    // number of its first row in the result (from 1) and the current one.
    bool allBound_ = false;
    std::size_t block_ = 1;
    unsigned long fetched_ = 0;
    unsigned long first_ = 1;
    std::size_t row_ = 0;
    // A row of the block is read again fetched alone by its number (a static cursor), else positioned on.
    bool byNumber_ = false;
    // A row was fetched alone: the next block is fetched by its number.
    bool scrolled_ = false;
    std::vector<unsigned short> status_;
};

} // namespace kvodbc
