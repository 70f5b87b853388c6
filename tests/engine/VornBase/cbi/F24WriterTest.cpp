/*
 * Checks the text that clsF24 writes for tax payments, first as whole records and then as single
 * fields picked by position. F24Fixture holds a writer with a fixed payment date, two IBANs and a
 * current flow made at the fixed time. The writing tests add payments built from Tax rows, call
 * WriteFlow once and read the result through Written. Payments and their fields must be in place
 * before WriteFlow runs. Records are found by index, so one more tax row shifts all the records
 * behind it.
 */
#include "CbiTestSupport.h"

#include "engine/VornBase/cbi/clsF24.h"
#include "engine/VornBase/clsCStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cbitest::At;
using cbitest::Pad;
using cbitest::Spaces;
using cbitest::Str;
using cbitest::TempFolder;
using vornbase::clsDateTime;
using vornbase::clsIBAN;
using vornbase::clsString;

namespace {

clsIBAN Iban(const char* text)
{
    clsIBAN iban;
    iban.Assign(text);
    return iban;
}

// The first IBAN belongs to the proposing bank and the second to the account: 03069 lands in
// header positions 107-111 and 05428 in 9-13. Swapping the two arguments breaks both columns.
struct F24Fixture {
    explicit F24Fixture(const clsString& folder)
        : f24(folder, clsDateTime::InitFromParts(2025, 2, 16), Iban("IT40S0306909606100000012345"),
              Iban("IT60X0542811101000000123456"))
    {
        f24.senderCode = "A1B2C";
        f24.senderFiscalCode = "80012345678";
        f24.creditorDescription = "STUDIO AMMINISTRAZIONI";
        // The flow has to exist before AddPayment, which reaches it through currentFlow.
        cbitest::FixedFlow(f24);
    }

    cbi::clsRigaF24* AddPayment(const char* fiscalCode, std::vector<cbi::clsTributo*> rows)
    {
        auto* payment = new cbi::clsRigaF24();
        payment->debtorFiscalCode = fiscalCode;
        payment->debtorName = "CONDOMINIO VIA GIUSEPPE VERDI NUMERO 3 MILANO";
        payment->address = "VIA VERDI 3";
        payment->town = "MILANO";
        payment->province = "MI";
        payment->payerAccount.Assign("IT60X0542811101000000123456");
        for (cbi::clsTributo* row : rows) {
            // The amount sums the debits and leaves the credits out: rows of 15000 and 5000 give
            // 20000.
            payment->amount += row->debit;
            payment->taxRows.AddValue(row);
        }
        f24.currentFlow->dispositions.AddValue(payment);
        // Handed back so that a test can still change fields between this call and WriteFlow.
        return payment;
    }

    std::vector<std::string> Written() { return cbitest::Records(f24.currentFlow->recordText); }

    cbi::clsF24 f24;
};

// Debit and credit are whole cents, so 15000 stands for 150.00.
cbi::clsTributo* Tax(const char* code, int month, int year, int debit, int credit = 0)
{
    auto* row = new cbi::clsTributo();
    row->taxCode = code;
    row->month = month;
    row->year = year;
    row->debit = debit;
    row->credit = credit;
    return row;
}

TEST(F24Writer, WritesEveryRecordOfAPaymentOfTwoTaxRows)
{
    // Declared before the fixture, so the folder outlives the writer that holds its path.
    TempFolder folder;
    F24Fixture fixture(cbitest::FolderText(folder));
    fixture.AddPayment("80098765432", {Tax("1040", 1, 2025, 15000), Tax("1040", 2, 2025, 5000)});
    ASSERT_EQ(fixture.f24.WriteFlow(), 1);
    // Record code, then date and time of the fixed flow: F4, 20240131, 093000. The same text names
    // the .cbi file and fills header and trailer.
    const std::string support = "F420240131093000";
    // 45 characters long, one more than the 24 + 20 that record 10 holds, so the final O is
    // expected to be missing.
    const std::string name = "CONDOMINIO VIA GIUSEPPE VERDI NUMERO 3 MILANO";
    // Header and trailer carry the flow's creation date as 310124, while records 20 and 50 carry
    // the payment date as 20250216. The trailer's count of nine includes the header and the
    // trailer itself.
    const std::vector<std::string> expected = {
        " F4A1B2C05428310124" + Pad(support, 20) + Spaces(65) + "2$03069" + Spaces(2) + "E" + Spaces(6),
        " 100000001" + Pad("80098765432", 16) + name.substr(0, 24) + name.substr(24, 20) + " " + Spaces(25) +
            Spaces(2) + Spaces(8) + "0000001" + Spaces(7),
        " 200000001" + Pad("MILANO", 25) + "MI" + Pad("VIA VERDI 3", 35) + "20250216" + "0" + Spaces(16) +
            Spaces(2) + Spaces(21),
        " 4000000010101104000012025000000000015000000000000000000" + Spaces(64),
        " 400000001" + std::string("0102104000022025000000000005000000000000000000") + Spaces(64),
        " 400000001" + std::string("02") + "000000000020000" + "000000000000000" + "P" + "000000000020000" +
            Spaces(62),
        " 500000001" + std::string("01") + "05428" + "11101" + "000000123456" + "X" + "000000000020000" + "0" +
            Spaces(2) + Pad("80098765432", 16) + "2" + "20250216" + "000000000000000" + Spaces(2) + "3" + "IT" +
            "60" + Spaces(20),
        " 500000001" + std::string("02") + Pad("80012345678", 16) + Spaces(4) + "03069" + "09606" + Spaces(20) +
            "1" + Spaces(57),
        " EFA1B2C05428310124" + Pad(support, 20) + Spaces(6) + "0000001" + "000000000020000" +
            "000000000000000" + "0000009" + Spaces(24) + "E" + Spaces(6),
    };
    const std::vector<std::string> records = fixture.Written();
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Measures the expected text first, so a miscounted run of blanks here is not mistaken for
        // an error of the writer.
        ASSERT_EQ(expected[i].size(), 120u) << "expected record " << i;
        EXPECT_EQ(records[i], expected[i]) << "record " << i;
    }
    EXPECT_EQ(cbitest::ReadAll(folder.Path() / (support + ".cbi")), Str(fixture.f24.currentFlow->recordText));
}

TEST(F24Writer, EachPaymentHasItsOwnNumberAndTotals)
{
    TempFolder folder;
    F24Fixture fixture(cbitest::FolderText(folder));
    fixture.AddPayment("80098765432", {Tax("1040", 1, 2025, 15000)});
    fixture.AddPayment("80011112222", {Tax("1040", 1, 2025, 3000), Tax("1040", 2, 2025, 1000)});
    ASSERT_EQ(fixture.f24.WriteFlow(), 2);
    const std::vector<std::string> records = fixture.Written();
    // Header at 0, six records of the first payment at 1-6, seven of the second at 7-13 because it
    // has one more tax row, trailer at 14.
    ASSERT_EQ(records.size(), 15u);
    for (std::size_t i = 1; i < 14; ++i) {
        EXPECT_EQ(At(records[i], 4, 10), i < 7 ? "0000001" : "0000002") << "record " << i;
    }
    EXPECT_EQ(At(records[1], 107, 113), "0000001");
    EXPECT_EQ(At(records[7], 107, 113), "0000002");
    EXPECT_EQ(At(records[5], 36, 50), "000000000015000");
    EXPECT_EQ(At(records[10], 13, 14), "02");
    EXPECT_EQ(At(records[11], 13, 42), "000000000004000000000000000000");
    EXPECT_EQ(At(records[12], 36, 50), "000000000004000");
    EXPECT_EQ(At(records[14], 46, 52), "0000002");
    // The trailer adds up both payments: 15000 + 3000 + 1000 = 19000.
    EXPECT_EQ(At(records[14], 53, 67), "000000000019000");
    EXPECT_EQ(At(records[14], 83, 89), "0000015");
    EXPECT_EQ(fixture.f24.currentPayment, nullptr);
}

TEST(F24Writer, SectionBalanceAndCredits)
{
    struct Row {
        const char* what;
        int debit;
        int credit;
        std::string section;
        std::string payment;
    };
    // The balance is written without a minus: 1000 against 4000 gives N and 3000, and a balance of
    // zero counts as P. The payment total in record 50 stays the sum of the debits, whatever the
    // credits are.
    const std::vector<Row> rows = {
        {"debit only", 15000, 0, "000000000015000000000000000000P000000000015000",
         "000000000015000" "0" + Spaces(2)},
        {"credit above debit", 1000, 4000, "000000000001000000000000004000N000000000003000",
         "000000000001000" "0" + Spaces(2)},
        {"debit equal to credit", 2500, 2500, "000000000002500000000000002500P000000000000000",
         "000000000002500" "0" + Spaces(2)},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        F24Fixture fixture(cbitest::FolderText(folder));
        fixture.AddPayment("80098765432", {Tax("1040", 3, 2025, row.debit, row.credit)});
        ASSERT_EQ(fixture.f24.WriteFlow(), 1) << row.what;
        const std::vector<std::string> records = fixture.Written();
        // Positions 27-56 are compared with themselves, so this line tests just the month and
        // year, 00032025 for March 2025.
        EXPECT_EQ(At(records[3], 19, 56), "00032025" + At(records[3], 27, 56)) << row.what;
        EXPECT_EQ(At(records[4], 13, 58), row.section) << row.what;
        EXPECT_EQ(At(records[5], 36, 53), row.payment) << row.what;
        // Characters 27-30 of the section text are the last four digits of its credit total.
        // Eleven zeros before them make the 15-digit field, which works for credits below 10000.
        EXPECT_EQ(At(records[5], 79, 93), "00000000000" + At(row.section, 27, 30)) << row.what;
    }
}

TEST(F24Writer, PaymentWithoutTaxRowsHasZeroTotals)
{
    TempFolder folder;
    F24Fixture fixture(cbitest::FolderText(folder));
    // The amount of 100 is set on purpose with no row behind it: the totals in records 40 and 50
    // must come from the tax rows, not from this field.
    fixture.AddPayment("80098765432", {})->amount = 100;
    ASSERT_EQ(fixture.f24.WriteFlow(), 1);
    const std::vector<std::string> records = fixture.Written();
    // No record 40 of subtype 01 is written, so the section totals move up to index 3 and the
    // payer's account to index 4.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(At(records[3], 13, 58), "000000000000000000000000000000P000000000000000");
    EXPECT_EQ(At(records[4], 36, 50), "000000000000000");
    EXPECT_EQ(At(records[4], 70, 70), "1");
}

TEST(F24Writer, TheBirthDateIsWrittenOnlyWhenKnown)
{
    struct Row {
        const char* sex;
        clsDateTime birth;
        std::string expected;
    };
    // A default clsDateTime stands for an unknown date and must give eight blanks, with the sex
    // blank or empty.
    const std::vector<Row> rows = {
        {" ", clsDateTime(), Spaces(8)},
        {"", clsDateTime(), Spaces(8)},
        {"M", clsDateTime::InitFromParts(1970, 5, 3), "19700503"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        F24Fixture fixture(cbitest::FolderText(folder));
        cbi::clsRigaF24* payment = fixture.AddPayment("RSSMRA70E03F205X", {Tax("1040", 1, 2025, 100)});
        payment->sex = row.sex;
        payment->birthDate = row.birth;
        payment->birthTown = "MILANO";
        payment->birthProvince = "MI";
        ASSERT_EQ(fixture.f24.WriteFlow(), 1);
        const std::string record = fixture.Written()[1];
        EXPECT_EQ(At(record, 99, 106), row.expected) << row.expected;
        // Birth town and province are written in all three cases, with or without a date.
        EXPECT_EQ(At(record, 72, 98), Pad("MILANO", 25) + "MI");
    }
}

TEST(F24Writer, TheAccountPartsOfThePayerIban)
{
    struct Row {
        const char* iban;
        std::string parts;
        std::string country;
    };
    // The check letter X stands before the bank code in the IBAN but after the account number in
    // the record. Lower case and blanks in the input make no difference. With no IBAN, the two
    // five-digit bank fields become zeros while account, letter, country and check digits become
    // blanks.
    const std::vector<Row> rows = {
        {"IT60X0542811101000000123456", "0542811101000000123456X", "IT60"},
        {"it60 x054 2811 1010 0000 0123 456", "0542811101000000123456X", "IT60"},
        {"", "0000000000" + Spaces(13), Spaces(4)},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        F24Fixture fixture(cbitest::FolderText(folder));
        // Replaces the account that AddPayment has already set, before the flow is written.
        fixture.AddPayment("80098765432", {Tax("1040", 1, 2025, 100)})->payerAccount.Assign(row.iban);
        ASSERT_EQ(fixture.f24.WriteFlow(), 1);
        const std::string record = fixture.Written()[5];
        EXPECT_EQ(At(record, 13, 35), row.parts) << row.iban;
        EXPECT_EQ(At(record, 97, 100), row.country) << row.iban;
    }
}

TEST(F24Writer, ReadsNothing)
{
    cbi::clsF24 f24("unused", clsDateTime(), clsIBAN(), clsIBAN());
    EXPECT_EQ(f24.ReadFlow(vornbase::clsCStrings::InitLines(" F4")), 0);
    EXPECT_EQ(f24.FlowKind(), 0);
    EXPECT_EQ(Str(f24.recordCode), "F4");
    EXPECT_EQ(Str(f24.flowType), "2");
    EXPECT_EQ(Str(f24.flowQualifier), "$");
}

} // namespace
