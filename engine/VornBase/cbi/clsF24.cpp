/*
 * Turns each payment of a flow into a run of fixed-width "F4" records. The base class supplies the
 * current flow, its current line and the calls that start and end a record; the methods here fill
 * the columns between. Tax rows are summed as they are written, and the sums travel in the payment
 * object to the section totals and then to the debit record, so the order in WriteDisposition
 * matters.
 */
#include "engine/VornBase/cbi/clsF24.h"

#include <climits>

using vornbase::clsDateTime;
using vornbase::clsIBAN;
using vornbase::clsRecord;
using vornbase::clsString;

namespace cbi {

namespace {

// Sums are built in 64 bits and limited here, so 3,000,000,000 cents becomes 2,147,483,647 instead
// of wrapping to a negative total.
int Clamped(long long value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

} // namespace

clsRigaF24::~clsRigaF24() = default;

clsF24::clsF24(const clsString& outputFolder, const clsDateTime& paymentDate, const clsIBAN& bankIban,
               const clsIBAN& accountIban)
    : clsCBI("F4", outputFolder), paymentDate(paymentDate)
{
    firstCausal = "07000";
    secondCausal = "07100";
    flowType = "2";
    flowQualifier = "$";
    this->bankIban = bankIban;
    vehicleIban = bankIban;
    this->accountIban = accountIban;
}

clsF24::~clsF24() = default;

int clsF24::FlowKind() const
{
    return 0;
}

int clsF24::ReadFlow(const vornbase::clsCStrings&)
{
    // In the base class contract 0 is the index of the line where reading stopped; a full read
    // would be -1.
    return 0;
}

void clsF24::WriteRecord51()
{
}

void clsF24::WriteRecord70()
{
}

// The 40 records come before the 50 ones because they set currentPayment and the totals that the
// debit record prints. A line that is not a clsRigaF24 gets only records 10, 20 and the last 50.
void clsF24::WriteDisposition()
{
    WriteRecord10();
    WriteRecord20();
    WriteRecord40Type01();
    WriteRecord40Type02();
    WriteRecord50Type01();
    WriteRecord50Type02();
    currentPayment = nullptr;
}

void clsF24::WriteRecord10()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    // The line is tested first because BeginRecord already counts the record; in the other order a
    // missing line would leave a count without a record.
    if (line == nullptr || !BeginRecord(record, "10"))
        return;
    AddText(record, 16, line->debtorFiscalCode);
    // Converted before it is split, so both cuts fall on the text as written: 30 converted
    // characters give 24 in the first field and 6 in the second.
    const clsString name = BankText(line->debtorName);
    AddText(record, 24, name.Mid(0, 24));
    AddText(record, 20, name.Mid(24, 20));
    AddText(record, 1, line->sex);
    AddText(record, 25, line->birthTown);
    AddText(record, 2, line->birthProvince);
    AddLongDate(record, line->birthDate);
    AddNumber(record, 7, currentFlow->dispositionCounter);
    EndRecord(record);
}

void clsF24::WriteRecord20()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "20"))
        return;
    AddText(record, 25, line->town);
    AddText(record, 2, line->province);
    AddText(record, 35, line->address);
    AddLongDate(record, paymentDate);
    AddText(record, 1, "0");
    AddText(record, 16, line->coObligatedFiscalCode);
    AddText(record, 2, line->identifierCode);
    EndRecord(record);
}

void clsF24::WriteRecord40Type01()
{
    currentPayment = dynamic_cast<clsRigaF24*>(CurrentLine());
    if (currentPayment == nullptr)
        return;
    clsRigaF24& payment = *currentPayment;
    long long debits = 0;
    long long credits = 0;
    for (int i = 0; i < payment.taxRows.Count(); ++i) {
        const clsTributo* row = payment.taxRows.GetAt(i);
        clsRecord record;
        // A null row adds no record to the count but still uses its number: with the second of
        // three rows null, the others are numbered 01 and 03.
        if (row == nullptr || !BeginRecord(record, "40"))
            continue;
        AddText(record, 2, "01");
        AddNumber(record, 2, i + 1);
        AddText(record, 4, row->taxCode);
        AddNumber(record, 4, row->month);
        AddNumber(record, 4, row->year);
        AddNumber(record, 15, row->debit);
        AddNumber(record, 15, row->credit);
        AddText(record, 3, payment.officeCode);
        AddText(record, 11, payment.deedCode);
        EndRecord(record);
        debits += row->debit;
        credits += row->credit;
    }
    payment.sectionDebit = Clamped(debits);
    payment.sectionCredit = Clamped(credits);
    payment.sectionBalance = Clamped(debits - credits);
    // A payment written again starts its totals afresh instead of adding to those of the earlier write.
    payment.totalPayment = Clamped(debits);
    // Zeroed because WriteRecord40Type02 adds the section credit to it. Debits of 10000 and 5000
    // with a credit of 3000 give a balance of 12000, a payment total of 15000 and, after that
    // record, total credits of 3000.
    payment.totalCredits = 0;
}

void clsF24::WriteRecord40Type02()
{
    currentPayment = dynamic_cast<clsRigaF24*>(CurrentLine());
    clsRecord record;
    if (currentPayment == nullptr || !BeginRecord(record, "40"))
        return;
    clsRigaF24& payment = *currentPayment;
    AddText(record, 2, "02");
    AddNumber(record, 15, payment.sectionDebit);
    AddNumber(record, 15, payment.sectionCredit);
    AddText(record, 1, payment.sectionBalance >= 0 ? "P" : "N");
    // The letter before it carries the sign, as AddNumber writes only the magnitude: a balance of
    // -2000 is "N" and 000000000002000, while zero counts as "P".
    AddNumber(record, 15, payment.sectionBalance);
    EndRecord(record);
    payment.totalCredits = Clamped(static_cast<long long>(payment.totalCredits) + payment.sectionCredit);
}

void clsF24::WriteRecord50Type01()
{
    clsRecord record;
    if (currentPayment == nullptr || !BeginRecord(record, "50"))
        return;
    const clsRigaF24& payment = *currentPayment;
    AddText(record, 2, "01");
    AddAbi(record, payment.payerAccount);
    AddCab(record, payment.payerAccount);
    AddText(record, 12, payment.payerAccount.GetAccount());
    AddText(record, 1, payment.payerAccount.GetCIN());
    AddNumber(record, 15, payment.totalPayment);
    AddText(record, 1, "0");
    record.AddBlanks(2);
    AddText(record, 16, payment.debtorFiscalCode);
    // Depends on the debits alone, so a payment with only credits is also marked "1".
    AddText(record, 1, payment.totalPayment == 0 ? "1" : "2");
    AddLongDate(record, paymentDate);
    AddNumber(record, 15, payment.totalCredits);
    record.AddBlanks(2);
    AddText(record, 1, "3");
    AddText(record, 2, payment.payerAccount.GetCountry());
    AddText(record, 2, payment.payerAccount.GetCheckDigits());
    EndRecord(record);
}

void clsF24::WriteRecord50Type02()
{
    clsRecord record;
    if (CurrentLine() == nullptr || !BeginRecord(record, "50"))
        return;
    AddText(record, 2, "02");
    AddText(record, 16, senderFiscalCode);
    record.AddBlanks(4);
    AddAbi(record, bankIban);
    AddCab(record, bankIban);
    record.AddBlanks(20);
    AddText(record, 1, "1");
    EndRecord(record);
}

} // namespace cbi
