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

protected:
    clsParserArchive() = default;
    clsParserArchive(const clsParserArchive&) = default;
    clsParserArchive& operator=(const clsParserArchive&) = default;
};

} // namespace ferrolo
