#pragma once
#include <string>
#include <vector>

#include "engine/VornBase/cbi/clsCBI.h"

namespace cbi {

// A line of a MAV flow: one collection notice, with what a report flow returns for it and the code line of its
// bank payment form.
class clsRigaIncassi : public clsRigaCBI {
public:
    clsRigaIncassi() = default;
    ~clsRigaIncassi() override;

    // Fills the identifications, the three check characters and the code line from the amount, the debtor code
    // and the id. The code replaces the identification code built from the debtor code when it is not empty.
    // False, and nothing changed, when the document type or the currency is empty.
    bool ComposeCodeLine(const vornbase::clsString& senderCode, const vornbase::clsString& account,
                         const vornbase::clsString& code);

    vornbase::clsString formType{" "};
    int noticeNumber = 0;
    vornbase::clsString siaCode;
    vornbase::clsString causalCode;
    vornbase::clsString identificationCode;
    vornbase::clsString documentType{"1"};
    vornbase::clsString currency{"E"};
    vornbase::clsString amountDigits;
    vornbase::clsString fullIdentification;
    vornbase::clsString identificationWithId;
    vornbase::clsString firstCheck;
    vornbase::clsString secondCheck;
    vornbase::clsString thirdCheck;
    vornbase::clsString codeLine;
};

// Writes MAV flows (record code "IM") and reads back the report flows and the headerless outcome flows that
// banks return.
class clsMAV : public clsCBI {
public:
    explicit clsMAV(const vornbase::clsString& outputFolder);

    void WriteRecord51() override;
    void WriteRecord70() override;
    ~clsMAV() override;
    int FlowKind() const override;
    // A first line starting with a blank and "IM" is a report flow; anything else the outcome layout.
    int ReadFlow(const vornbase::clsCStrings& lines) override;
    // -1 when every line was read; otherwise the index of the line that was refused: a line that is not a
    // whole record, a record out of place, a malformed field, or a trailer that disagrees with its flow. Refusal
    // names the record, the column and the value.
    virtual int ReadReportFlow(const vornbase::clsCStrings& lines);
    // One new flow of the paid forms; -1, or the index of a damaged line, with Refusal naming its column and value.
    // A paid form that names no MAV row is kept with id 0 and listed in Skipped.
    virtual int ReadOutcomeFlow(const vornbase::clsCStrings& lines);
    // "record 14, colonna 97: '3' invece di '4'", "colonna 37: '00000abc00' non è un importo valido"; empty when
    // the read refused nothing.
    std::string Refusal;
    // "riga 3, colonna 62: il pagamento di 40,00 del 14/03/2025 non indica una riga MAV: '12AB'".
    std::vector<std::string> Skipped;
};

} // namespace cbi
