#pragma once

#include "engine/VornBase/clsString.h"

#include <cstdint>

namespace kvodbc {
class clsOdbcDatabase;
} // namespace kvodbc

namespace ferrolo {

class clsField;
class clsRowSet;

// What a lookup read straight from a table's rows says; Unsure when only the select of the same lookup can tell.
enum class KeyLookup { Found, Missing, Unsure };
// A field a lookup wants equal to a constant.
struct KeyEqual {
    vornbase::clsString Field;
    vornbase::clsString Constant;
};

// What rows, row sets and formula fields ask of the formula parser (the archive's current user). The formula
// library implements it; the values never see the parser itself.
class ParserServices {
public:
    virtual ~ParserServices() = default;

    // Stores a text variable in the innermost scope; 1 when stored, 0 for an empty name.
    virtual int SetTextVariable(const vornbase::clsString& name, const vornbase::clsString& value) = 0;
    // Stores a number variable in the innermost scope, so that formulas compare it as a number.
    virtual int SetNumberVariable(const vornbase::clsString& name, double value) = 0;
    // 0, an error code or -1; the result text receives the value.
    virtual int Solve(const vornbase::clsString& formula, vornbase::clsString& result, bool substitute,
                      bool newState) = 0;
    // The result text, or the empty text when the formula does not compute.
    virtual vornbase::clsString SolveToString(const vornbase::clsString& formula, bool substitute,
                                              bool newState) = 0;
    virtual bool PushVariables() = 0;
    virtual bool PopVariables() = 0;
    // The innermost scope shows the row set's current row.
    virtual void LinkScopeRowSet(clsRowSet* rowSet) = 0;
};

// The archive's queries of the engine's dialect, as rows and the parser read them.
class QueryServices {
public:
    virtual ~QueryServices() = default;

    // The id of a new query; -1 when the text does not run.
    virtual int SqlQuery(const vornbase::clsString& select, bool firstMatch, const vornbase::clsString& name) = 0;
    // The number of rows; -1 for a bad id.
    virtual int SqlGetRowCount(int queryId) = 0;
    virtual void SqlFirst(int queryId) = 0;
    // The new row index, -1 past the last row or for a bad id.
    virtual int SqlNext(int queryId) = 0;
    virtual vornbase::clsString SqlGetTextFieldByName(int queryId, const vornbase::clsString& field,
                                                      int element) = 0;
    virtual int SqlClose(int queryId) = 0;

    // The rest of the query calls; each answers as for a bad id unless the archive overrides it.
    // True past the last row and for a bad id.
    virtual bool SqlEof(int queryId);
    // The current row index, negative when there is none.
    virtual int SqlGetCurrentRow(int queryId);
    virtual int SqlSetCurrentRow(int queryId, int row);
    virtual vornbase::clsString SqlGetTextFieldByColumn(int queryId, int column, int element);
    // The column of the name, -1 when absent or for a bad id.
    virtual int SqlGetFieldColumn(int queryId, const vornbase::clsString& field);
    // The first row whose low field is at most the value and whose high field at least; -2 when none.
    virtual int SqlFindRowByRange(int queryId, const vornbase::clsString& low, const vornbase::clsString& high,
                                  const clsField& value, bool move);
    virtual void SqlSetTextFieldByName(int queryId, const vornbase::clsString& field,
                                       const vornbase::clsString& text, int element);
    // The new row's index, made current; -1 for a bad id.
    virtual int SqlNewDataRow(int queryId, bool hidden);
    virtual int SqlDuplicateRow(int queryId, int row, bool hidden);
    // Publishes the current row as formula variables; -1 for a bad id.
    virtual int SqlAddVariables(int queryId, const vornbase::clsString& prefix);
    // The int of the first field of the first row; the value when nothing runs.
    virtual int QueryInt(const vornbase::clsString& select, int value, bool store);
};

// What the values ask of the archive that owns the row sets. The archive library implements it.
class ArchiveServices : public QueryServices {
public:

    // The current user's parser; none without a current user.
    virtual ParserServices* CurrentParser() = 0;
    // The current user's table of that name, else the system user's unless own-only; none when absent.
    virtual clsRowSet* FindRowSet(const vornbase::clsString& name, bool ownOnly = false) const;
    // The row set of an open query; none for a bad id.
    virtual clsRowSet* GetQueryRowSet(int queryId) const;
    // Marks the archive changed.
    virtual void SetModified();
    // Raises the object-id counter by one and returns it.
    virtual int NextObjectId() = 0;
    // Raises the counter to the id when it is greater (unsigned comparison); true when raised.
    virtual bool ReserveObjectId(int id) = 0;
    // True when the first folder equals the second or is one of its ancestors.
    virtual bool IsSubFolder(int folder, int other) = 0;
    // The int value of the field in the query's current row; 0 for a bad id.
    virtual int SqlGetIntFieldByName(int queryId, const vornbase::clsString& field, int element) = 0;
    // The linked ODBC database of that name; none when the archive has not linked it.
    virtual kvodbc::clsOdbcDatabase* FindOdbcDatabase(const vornbase::clsString& name) const;
    // The record store: the record's data under the key; false when there is none.
    virtual bool ReadStoreRecord(std::uint64_t key, vornbase::clsString& data) = 0;
    virtual bool WriteStoreRecord(std::uint64_t key, const vornbase::clsString& data) = 0;
};

} // namespace ferrolo
