#pragma once
#include "VornFerrolo/values/EngineServices.h"

namespace ferrolo {

class clsParser;

// What a parser asks of the archive that owns it. The archive implements it; a parser without one computes
// literals only.
class clsParserArchive : public QueryServices {
public:
    // The debug-log setting: bit 2 logs every formula computed.
    virtual int DebugLogMode() const = 0;
    virtual void DebugLog(const vornbase::clsString& text) = 0;
    // Whether the parser computes the archive's formulas; variable loading fills only that one.
    virtual bool IsCurrentParser(const clsParser* parser) const = 0;
    // Fills scope 0 of the current parser with the built-in and stored variables; 0 without a current parser.
    virtual int LoadVariables() = 0;

    // The cursor and row calls of script queries. Without an archive that opens queries every query id is
    // negative and these do nothing: no row, past the end.
    virtual int SqlGetCurrentRow(int) { return -1; }
    virtual void SqlSetCurrentRow(int, int) {}
    virtual bool SqlEof(int) { return true; }
    // The new row index of the copy, or -1.
    virtual int SqlDuplicateRow(int) { return -1; }
    virtual int SqlNewDataRow(int) { return -1; }
    virtual void SqlSetTextFieldByName(int, const vornbase::clsString&, const vornbase::clsString&, int) {}
    // Publishes the current row as variables of the parser named prefix.column and prefix.$ROW_INDEX.
    virtual void SqlAddVariables(int, clsParser&, const vornbase::clsString&) {}

protected:
    clsParserArchive() = default;
    clsParserArchive(const clsParserArchive&) = default;
    clsParserArchive& operator=(const clsParserArchive&) = default;
};

} // namespace ferrolo
