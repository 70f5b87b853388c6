#pragma once

namespace vornbase {
class clsString;
}

namespace ferrolo {

class clsParser;

// What a parser asks of the archive that owns it. The archive implements it; a parser without one computes
// literals only.
class clsParserArchive {
public:
    virtual ~clsParserArchive() = default;

    // The debug-log setting: bit 2 logs every formula computed.
    virtual int DebugLogMode() const = 0;
    virtual void DebugLog(const vornbase::clsString& text) = 0;
    // Whether the parser computes the archive's formulas; variable loading fills only that one.
    virtual bool IsCurrentParser(const clsParser* parser) const = 0;
    // Fills scope 0 of the current parser with the built-in and stored variables; 0 without a current parser.
    virtual int LoadVariables() = 0;

    // Queries: an id, or -1 when the text does not run.
    virtual int SqlQuery(const vornbase::clsString& select, bool firstMatch, const vornbase::clsString& name) = 0;
    // The number of rows; -1 for a bad id.
    virtual int SqlGetRowCount(int queryId) = 0;
    virtual void SqlFirst(int queryId) = 0;
    // The new row index, -1 past the last row or for a bad id.
    virtual int SqlNext(int queryId) = 0;
    virtual vornbase::clsString SqlGetTextFieldByName(int queryId, const vornbase::clsString& field,
                                                      int element) = 0;
    virtual int SqlClose(int queryId) = 0;

protected:
    clsParserArchive() = default;
    clsParserArchive(const clsParserArchive&) = default;
    clsParserArchive& operator=(const clsParserArchive&) = default;
};

} // namespace ferrolo
