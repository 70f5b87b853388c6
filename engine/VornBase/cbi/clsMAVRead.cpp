#include "engine/VornBase/cbi/clsMAV.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsCStrings;
using vornbase::clsRecord;
using vornbase::clsString;

namespace cbi {

namespace {

// Last column that the outcome layout reads.
constexpr int outcomeWidth = 77;

// The field at a position numbered from 1, trailing blanks dropped.
clsString Field(const clsRecord& record, int position, int width)
{
    int column = position - 1;
    return record.ReadField(column, width);
}

bool FieldIs(const clsRecord& record, int position, int width, const char* text)
{
    return Field(record, position, width).Compare(clsString(text), false) == 0;
}

// A numeric field that holds anything else than digits after its leading blanks, or a date that does not exist:
// its record is unreadable.
struct NotANumber {
    int position;
    int width;
    std::string reason;
};

// The value of the field's digits, leading blanks skipped; 0 for a blank field.
long long Number(const clsRecord& record, int position, int width)
{
    const clsString field = Field(record, position, width);
    int i = 0;
    while (i < field.Length() && field.Buffer()[i] == ' ')
        ++i;
    long long value = 0;
    for (; i < field.Length(); ++i) {
        const char c = field.Buffer()[i];
        if (c < '0' || c > '9')
            throw NotANumber{position, width, "non \xE8 un numero"};
        value = value * 10 + (c - '0');
    }
    return value;
}

// "non è una data valida (ggmmaa): why", the reason as the text reader gives it.
std::string DateRefused(const std::string& form, const clsString& field)
{
    const std::string why = vornbase::MotivoDataCifre(field.ToStdString(), form);
    return "non \xE8 una data valida (" + form + ")" + (why.empty() ? std::string() : ": " + why);
}

// A date field "ddmmyy": blank leaves no date; a day that does not exist makes the record unreadable.
void ReadDate(vornbase::clsDateTime& date, const clsRecord& record, int position)
{
    const long long n = Number(record, position, 6);
    if (n != 0 && !date.SetDMY(static_cast<int>(n)))
        throw NotANumber{position, 6, DateRefused("ggmmaa", Field(record, position, 6))};
}

// An amount or id field made only of digits, whole and within an int; -1 otherwise.
long long WholeNumber(const clsRecord& record, int position, int width)
{
    const clsString field = Field(record, position, width);
    if (field.Length() != width)
        return -1;
    long long value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = field.Buffer()[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return -1;
    }
    return value;
}

// The support name becomes a file name: it must not lead out of the flows folder.
bool IsPlainName(const clsString& name)
{
    for (int i = 0; i < name.Length(); ++i) {
        const auto c = static_cast<unsigned char>(name.Buffer()[i]);
        if (c < 32 || c >= 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

bool IsBlankLine(const clsString* line)
{
    return line == nullptr || line->IsEmptyOrAll(' ');
}

// Adds an amount to a flow's total; false when the total would leave the range of its field.
bool AddToTotal(clsFlussoCBI& flow, long long amount)
{
    const long long total = static_cast<long long>(flow.total) + amount;
    if (total > INT_MAX || total < INT_MIN)
        return false;
    flow.total = static_cast<int>(total);
    return true;
}

// A flow read takes its support name from the file; its creation time is the clock's, which leaves the support
// names of the flows still to be written as they are.
clsFlussoCBI* ReadFlowOf(const clsCBI& reader)
{
    return new clsFlussoCBI(reader.recordCode, reader.outputFolder, vornbase::clsDateTime::InitMode(1));
}

// An Italian IBAN known only by its bank, branch and account, as a flow carries it. Check digits and CIN hold
// places that cannot be a real IBAN's ("00" and the digit 0), so that each part stays at its own position.
void SetBankParts(vornbase::clsIBAN& iban, long long abi, long long cab, const clsString& account)
{
    iban.SetItalian(clsString("00"), clsString("0"), static_cast<int>(abi), static_cast<int>(cab), account);
}

void SetTotalAmount(clsFlussoCBI& flow)
{
    (void)flow.totalAmount.SetScaled(flow.total, 2);
}

// What a report flow's trailer must agree with.
struct FlowTally {
    int records = 0;
    int dispositions = 0;
    long long debits = 0;
    long long credits = 0;
};

// "il pagamento di 40,00 del 14/03/2025", without the date when the record has none.
std::string Payment(const clsRigaIncassi& receipt)
{
    clsString figure;
    figure.AssignDouble(receipt.amount / 100.0, 2, true, false);
    return "il pagamento di " + figure.ToStdString() +
           (receipt.paymentDate.IsEmpty() ? std::string() : " del " + receipt.paymentDate.FormatDateDMY(false).ToStdString());
}

// The field as written, blanks included.
std::string Written(const clsString& line, int position, int width)
{
    return line.Mid(position - 1, width).ToStdString();
}

} // namespace

int clsMAV::ReadReportFlow(const clsCStrings& lines)
{
    Refusal.clear();
    Skipped.clear();
    // Every record 14 read, with its line: one that names no MAV row is listed at the end.
    std::vector<std::pair<const clsRigaIncassi*, int>> receipts;
    const clsString* text = nullptr;
    // The line refused, its record, field and value named.
    const auto refuse = [this, &text](int index, int position, int width, const std::string& reason) {
        Refusal = "record " + Written(*text, 2, 2) + ", colonna " + std::to_string(position) + ": '" +
                  Written(*text, position, width) + "' " + reason;
        return index;
    };
    const auto refuseRecord = [this, &text](int index, const std::string& reason) {
        Refusal = "record " + Written(*text, 2, 2) + ": " + reason;
        return index;
    };
    clsRigaIncassi* line = nullptr;
    // Between a header and its trailer.
    bool open = false;
    FlowTally tally;
    int lastLine = -1;
    // Header and trailer name the sender, its bank and the flow; false for a support name that is no file name.
    const auto readIdentification = [this](const clsRecord& record) {
        senderCode = Field(record, 4, 5);
        SetBankParts(bankIban, Number(record, 9, 5), 0, clsString());
        const clsString supportName = Field(record, 20, 20);
        if (!IsPlainName(supportName))
            return false;
        currentFlow->supportName = supportName;
        currentFlow->filePath = clsString::JoinedPath(outputFolder, supportName + ".cbi");
        return true;
    };
    for (int index = 0; index < lines.Count(); ++index) {
        text = lines.GetItem(index);
        if (IsBlankLine(text))
            continue;
        lastLine = index;
        const clsRecord record(*text);
        if (text->Length() != recordWidth || record.Length() != recordWidth) {
            Refusal = "il record ha " + std::to_string(text->Length()) + " caratteri invece di " +
                      std::to_string(recordWidth);
            return index;
        }
        try {
            // A record kind of letters ("IM", "EF" and others) reads as code 0.
            const long long kind = WholeNumber(record, 2, 2);
            const long long code = kind < 0 ? 0 : kind;
            if (code == 0) {
                if (FieldIs(record, 2, 2, "IM")) {
                    // A header before the trailer of the previous flow: that flow is incomplete.
                    if (open)
                        return refuseRecord(index, "un nuovo flusso prima del record EF che chiude il precedente");
                    NewFlow(ReadFlowOf(*this));
                    currentFlow->recordCounter = 1;
                    if (!readIdentification(record))
                        return refuse(index, 20, 20, "non \xE8 un nome di supporto valido");
                    if (!FieldIs(record, 114, 1, "E"))
                        return refuse(index, 114, 1, "invece di 'E'");
                    open = true;
                    line = nullptr;
                    tally = FlowTally{1, 0, 0, 0};
                } else if (FieldIs(record, 2, 2, "EF")) {
                    if (!open)
                        return refuseRecord(index, "chiude un flusso senza il suo record IM");
                    ++currentFlow->recordCounter;
                    ++tally.records;
                    SetTotalAmount(*currentFlow);
                    const struct {
                        int position;
                        int width;
                        long long expected;
                    } counts[] = {{46, 7, tally.dispositions}, {53, 15, tally.debits}, {68, 15, tally.credits},
                                  {83, 7, tally.records}};
                    for (const auto& count : counts)
                        if (Number(record, count.position, count.width) != count.expected)
                            return refuse(index, count.position, count.width,
                                          "non corrisponde al flusso, che d\xE0 " + std::to_string(count.expected));
                    if (!readIdentification(record))
                        return refuse(index, 20, 20, "non \xE8 un nome di supporto valido");
                    open = false;
                    line = nullptr;
                } else if (open) {
                    ++tally.records;
                }
                continue;
            }
            const bool known = code == 14 || code == 20 || code == 30 || code == 40 || code == 50 || code == 51 ||
                               code == 70;
            if (!open) {
                // Records belong between a header and its trailer.
                if (known)
                    return refuseRecord(index, "fuori da un flusso: manca il record IM che lo apre");
                continue;
            }
            ++tally.records;
            if (!known)
                continue;
            if (code == 14) {
                auto* receipt = new clsRigaIncassi();
                if (currentFlow->dispositions.AddValue(receipt) < 0) {
                    delete receipt;
                    return refuseRecord(index, "la disposizione non si aggiunge al flusso");
                }
                line = receipt;
                receipts.emplace_back(receipt, index);
                ++currentFlow->recordCounter;
                ++tally.dispositions;
                currentFlow->dispositionCounter = static_cast<int>(Number(record, 4, 7));
                ReadDate(receipt->paymentDate, record, 11);
                ReadDate(receipt->valueDate, record, 17);
                ReadDate(receipt->dueDate, record, 23);
                receipt->causalCode = Field(record, 29, 5);
                const long long amount = WholeNumber(record, 34, 13);
                if (amount < 0)
                    return refuse(index, 34, 13, "non \xE8 un importo valido");
                const bool debit = FieldIs(record, 47, 1, "-");
                receipt->amount = static_cast<int>(debit ? -amount : amount);
                SetBankParts(receipt->debtorAccount, Number(record, 48, 5), Number(record, 53, 5),
                             Field(record, 58, 12));
                receipt->siaCode = Field(record, 92, 5);
                if (!FieldIs(record, 97, 1, "4"))
                    return refuse(index, 97, 1, "invece di '4'");
                const long long debtorCode = Number(record, 98, 16);
                if (debtorCode > INT_MAX)
                    return refuse(index, 98, 16, "supera i limiti ammessi");
                receipt->debtorCode = static_cast<int>(debtorCode);
                if (!FieldIs(record, 120, 1, "E"))
                    return refuse(index, 120, 1, "invece di 'E'");
                if (!AddToTotal(*currentFlow, receipt->amount))
                    return refuse(index, 34, 13, "porta il totale del flusso oltre i limiti ammessi");
                (debit ? tally.debits : tally.credits) += amount;
                continue;
            }
            if (code == 20) {
                ++currentFlow->recordCounter;
                currentFlow->dispositionCounter = static_cast<int>(Number(record, 4, 7));
                creditorDescription = Field(record, 11, 96);
                continue;
            }
            // The records that complete a disposition need its record 14 in the same flow.
            if (line == nullptr)
                return refuseRecord(index, "manca il record 14 della sua disposizione");
            ++currentFlow->recordCounter;
            currentFlow->dispositionCounter = static_cast<int>(Number(record, 4, 7));
            if (code == 30) {
                line->debtorName = Field(record, 11, 60);
                line->debtorFiscalCode = Field(record, 71, 16);
            } else if (code == 40) {
                line->address = Field(record, 11, 30);
                line->postalCode = static_cast<int>(Number(record, 41, 5));
                const clsString place = Field(record, 46, 25);
                int blank = place.Length() - 1;
                while (blank >= 0 && place.Buffer()[blank] != ' ')
                    --blank;
                line->town = blank >= 0 ? place.Left(blank) : place;
                line->province = blank >= 0 ? place.FromPosition(blank + 1) : place;
                line->addressLine2 = Field(record, 71, 28);
            } else if (code == 50) {
                line->description = Field(record, 11, 80);
            } else if (code == 51) {
                const long long id = Number(record, 11, 10);
                if (id > INT_MAX)
                    return refuse(index, 11, 10, "supera i limiti ammessi");
                if (id != 0)
                    line->id = static_cast<int>(id);
            } else {
                line->formType = Field(record, 94, 1);
            }
        } catch (const NotANumber& field) {
            return refuse(index, field.position, field.width, field.reason);
        }
    }
    // A flow that ends without its trailer is incomplete.
    if (open) {
        Refusal = "il flusso finisce senza il record EF che lo chiude";
        return lastLine;
    }
    SetTotalAmount(*currentFlow);
    for (const auto& [receipt, index] : receipts)
        if (receipt->id == 0)
            Skipped.push_back("riga " + std::to_string(index + 1) + ", record 14: " + Payment(*receipt) +
                              " non indica una riga MAV: manca il suo record 51");
    return -1;
}

int clsMAV::ReadOutcomeFlow(const clsCStrings& lines)
{
    clsFlussoCBI* flow = NewFlow(ReadFlowOf(*this));
    Refusal.clear();
    Skipped.clear();
    // The line refused, its field named by column with the value as written.
    const auto refuse = [this](int index, const clsRecord& record, int position, int width,
                               const std::string& reason) {
        Refusal = "colonna " + std::to_string(position) + ": '" + Field(record, position, width).ToStdString() +
                  "' " + reason;
        return index;
    };
    for (int index = 0; index < lines.Count(); ++index) {
        const clsString* text = lines.GetItem(index);
        if (IsBlankLine(text))
            continue;
        const clsRecord record(*text);
        const clsString formType = Field(record, 34, 3);
        if (formType == clsString("999"))
            continue;
        if (record.Length() < outcomeWidth) {
            Refusal = "il record ha " + std::to_string(record.Length()) + " caratteri invece di " +
                      std::to_string(outcomeWidth);
            return index;
        }
        if (!FieldIs(record, 55, 1, "2"))
            continue;
        const long long amount = WholeNumber(record, 37, 10);
        if (amount < 0)
            return refuse(index, record, 37, 10, "non \xE8 un importo valido");
        const long long day = WholeNumber(record, 56, 6);
        vornbase::clsDateTime paid;
        if (day < 0 || !paid.SetShortYMD(static_cast<int>(day)))
            return refuse(index, record, 56, 6, DateRefused("aammgg", Field(record, 56, 6)));
        clsString code = Field(record, 62, 16);
        const bool noCodeForm = formType == clsString("451") || formType == clsString("123");
        const bool noCodeDate = Number(record, 56, 2) > 35;
        if (noCodeForm || noCodeDate)
            code.Clear();
        auto* receipt = new clsRigaIncassi();
        if (flow->dispositions.AddValue(receipt) < 0) {
            delete receipt;
            return index;
        }
        ++flow->recordCounter;
        flow->dispositionCounter = flow->recordCounter;
        receipt->paymentDate = paid;
        receipt->causalCode = "07100";
        receipt->amount = static_cast<int>(amount);
        // Only a code made of digits names an instalment; anything else must not match one by accident.
        const long long id = code.IsEmpty() ? 0 : WholeNumber(clsRecord(code), 1, code.Length());
        receipt->id = id > 0 ? static_cast<int>(id) : 0;
        if (receipt->id == 0) {
            const std::string payment = Payment(*receipt);
            const std::string place = "riga " + std::to_string(index + 1) + ", colonna ";
            if (noCodeForm)
                Skipped.push_back(place + "34: " + payment + " \xE8 di un modulo " + formType.ToStdString() +
                                  ", che non indica la riga MAV");
            else if (noCodeDate)
                Skipped.push_back(place + "56: " + payment + " ha una data ('" + Field(record, 56, 6).ToStdString() +
                                  "') con cui il codice della riga MAV non vale");
            else
                Skipped.push_back(place + "62: " + payment + " non indica una riga MAV: '" +
                                  Field(record, 62, 16).ToStdString() + "'");
        }
        if (!AddToTotal(*flow, amount))
            return refuse(index, record, 37, 10, "supera i limiti ammessi");
    }
    SetTotalAmount(*flow);
    return -1;
}

} // namespace cbi
