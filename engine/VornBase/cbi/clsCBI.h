#pragma once

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsRecord.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsCStrings;
}

namespace cbi {

// One disposition of a flow: amount, dates, debtor identification and address, debtor account.
class clsRigaCBI {
public:
    clsRigaCBI() = default;
    clsRigaCBI(const clsRigaCBI&) = delete;
    clsRigaCBI& operator=(const clsRigaCBI&) = delete;
    virtual ~clsRigaCBI();
    virtual int LineKind() const;

    // Amount in euros with a decimal point, then TAB-separated dates (dd/mm/yyyy), name, description, debtor
    // code, id and destination id, and a final TAB.
    vornbase::clsString ToReportLine() const;

    int id = 0;
    int destinationId = 0;
    // Cents, signed.
    int amount = 0;
    vornbase::clsDateTime paymentDate;
    vornbase::clsDateTime valueDate;
    vornbase::clsDateTime dueDate;
    vornbase::clsString description;
    int debtorCode = 0;
    vornbase::clsString debtorName;
    vornbase::clsString debtorFiscalCode;
    vornbase::clsString address;
    vornbase::clsString addressLine2;
    // Used by the F24 flow only.
    vornbase::clsString coObligatedFiscalCode;
    vornbase::clsString identifierCode;
    vornbase::clsString sex;
    vornbase::clsString birthTown;
    vornbase::clsString birthProvince;
    vornbase::clsDateTime birthDate;
    int postalCode = 0;
    vornbase::clsString town;
    vornbase::clsString province;
    vornbase::clsIBAN debtorAccount;
};

// One flow: its records, counters, total and dispositions.
class clsFlussoCBI {
public:
    // Creation date and support name come from the local clock, a second later than the flow made before when
    // the clock has not moved on, so that every flow of a run has its own file.
    clsFlussoCBI(const vornbase::clsString& recordCode, const vornbase::clsString& outputFolder);
    // The same with a given creation time, so that names and dates can be reproduced.
    clsFlussoCBI(const vornbase::clsString& recordCode, const vornbase::clsString& outputFolder,
                 const vornbase::clsDateTime& created);
    clsFlussoCBI(const clsFlussoCBI&) = delete;
    clsFlussoCBI& operator=(const clsFlussoCBI&) = delete;
    virtual ~clsFlussoCBI();

    clsRigaCBI* currentDisposition = nullptr;
    // Cents.
    int total = 0;
    int recordCounter = 0;
    vornbase::clsString outputFolder;
    // ddmmyy
    vornbase::clsString creationDate;
    // Each record followed by CR LF.
    vornbase::clsRecord recordText;
    vornbase::clsCurrency totalAmount;
    // Record code and creation time as yyyymmddhhnnss.
    vornbase::clsString supportName;
    vornbase::clsString filePath;
    // Progressive number of the disposition being written; the readers keep the last one read.
    int dispositionCounter = 0;
    vornbase::clsCollection<clsRigaCBI, vornbase::clsString> dispositions{true};
    // The time the support name stands for, and whether this flow created the file of that name.
    vornbase::clsDateTime nameTime;
    bool fileCreated = false;
};

// The flow writer and reader shared by the MAV and F24 flows.
class clsCBI {
public:
    clsCBI(const clsCBI&) = delete;
    clsCBI& operator=(const clsCBI&) = delete;

    virtual void WriteHeader();
    virtual void WriteRecord14();
    virtual void WriteRecord20();
    virtual void WriteRecord30();
    virtual void WriteRecord40();
    virtual void WriteRecord50();
    virtual void WriteRecord51() = 0;
    virtual void WriteRecord70() = 0;
    virtual void WriteTrailer();
    virtual ~clsCBI();
    virtual int FlowKind() const = 0;
    // -1 when every line was read, else the index of the line at which reading stopped.
    virtual int ReadFlow(const vornbase::clsCStrings& lines) = 0;
    // The number of dispositions written; 0 when no complete file was saved.
    [[nodiscard]] virtual int WriteFlow();
    virtual void WriteDisposition();

    // The given flow, or a new one when null, becomes the current flow and is appended to the flows.
    clsFlussoCBI* NewFlow(clsFlussoCBI* flow = nullptr);
    int CountDispositions() const;

    // Off: first causal code, sign "-", total in the trailer's first total; on: second, "+", second total.
    bool sign = false;
    // On: record 30 leaves the debtor's fiscal code blank.
    bool privacy = false;
    vornbase::clsString recordCode;
    vornbase::clsString firstCausal;
    vornbase::clsString secondCausal;
    vornbase::clsString senderCode;
    vornbase::clsString companyCode;
    vornbase::clsString creditorDescription;
    vornbase::clsString senderFiscalCode;
    vornbase::clsString outputFolder;
    vornbase::clsString flowType;
    vornbase::clsString flowQualifier;
    vornbase::clsIBAN bankIban;
    vornbase::clsIBAN accountIban;
    vornbase::clsIBAN vehicleIban;
    clsFlussoCBI* currentFlow = nullptr;
    vornbase::clsCollection<clsFlussoCBI, vornbase::clsString> flows{true};

protected:
    clsCBI(const vornbase::clsString& recordCode, const vornbase::clsString& outputFolder);

    // Counts a record of the current flow and starts it with a blank and the record code, followed by the
    // progressive number when asked. False, and nothing counted, when there is no current flow.
    bool BeginRecord(vornbase::clsRecord& record, const vornbase::clsString& code, bool progressive = true);
    // Completes the record to its fixed width and appends it, with CR LF, to the current flow.
    void EndRecord(vornbase::clsRecord& record);
    // Text the banks accept, padded with blanks or cut to width.
    static void AddText(vornbase::clsRecord& record, int width, const vornbase::clsString& text);
    // The magnitude's digits zero-padded on the left; a longer number keeps its last digits. Banks refuse a sign
    // inside a numeric field, and the callers pass no negative values.
    static void AddNumber(vornbase::clsRecord& record, int width, long long value);
    // ddmmyy, blanks for an empty date.
    static void AddShortDate(vornbase::clsRecord& record, const vornbase::clsDateTime& date);
    // yyyymmdd, blanks for an empty date.
    static void AddLongDate(vornbase::clsRecord& record, const vornbase::clsDateTime& date);
    // ABI and CAB of an IBAN as five digits (00000 for an empty IBAN).
    static void AddAbi(vornbase::clsRecord& record, const vornbase::clsIBAN& iban);
    static void AddCab(vornbase::clsRecord& record, const vornbase::clsIBAN& iban);
    // The disposition being written, null when none.
    clsRigaCBI* CurrentLine() const;
};

// Whether a date written ddmmyy reads back as itself, its year as AnnoDaDueCifre takes two digits; an empty
// date does.
bool ShortDateReadsBack(const vornbase::clsDateTime& date);

// Width of every record, without the CR LF that follows it.
inline constexpr int recordWidth = 120;

// The text with every byte outside printable ASCII made plain: accented letters lose their accent, other letters
// of the code page become their nearest ASCII letters, anything else becomes a blank.
vornbase::clsString BankText(const vornbase::clsString& text);

} // namespace cbi
