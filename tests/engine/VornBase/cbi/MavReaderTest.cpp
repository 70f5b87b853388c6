/*
 * Exercises how clsMAV reads bank files in two fixed-width layouts: report flows of 120-character
 * records framed by IM and EF, and 80-character outcome lines. The report tests mostly start from
 * records that clsMAV itself writes for two sample debtors, overwrite some columns and feed the
 * result to a fresh reader; the outcome tests build their lines from literal fields. A read
 * returns -1 when it gets through the input, otherwise the zero-based index of the line where it
 * stopped. Flows read land from index 1 on, while Refusal tells why a read stopped and Skipped
 * lists payments that name no MAV row.
 */
#include "CbiTestSupport.h"

#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsCStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using cbitest::At;
using cbitest::Spaces;
using cbitest::Str;
using cbitest::TempFolder;
using vornbase::clsCStrings;
using vornbase::clsString;

namespace {

// Serves both sides of the round trip: WrittenFlow copies these values into the writer and the
// tests compare the reader's lines with them. Amounts are in cents, so 1000 means 10,00. The
// account is not a field here because WrittenFlow takes it as an argument for the whole flow.
struct Debtor {
    int amount;
    int id;
    const char* name;
    const char* fiscalCode;
    const char* address;
    int postalCode;
    const char* town;
    const char* province;
    const char* addressLine2;
    const char* description;
    int debtorCode;
    const char* formType;
};

// The edits in the tests below depend on these two entries: they give 16 records and a total of
// 1000 + 2550 = 3550, so another debtor or another amount shifts record indexes and trailer
// values. The second entry has a 54-character name, a 78-character description and a town that
// itself contains blanks.
const std::vector<Debtor> debtors = {
    {1000, 1234, "ROSSI MARIO", "RSSMRA80A01H501U", "VIA ROMA 1", 20100, "MILANO", "MI", "SCALA B", "RATA 1 2024",
     42, "P"},
    {2550, 77, "BIANCHI LUCIA E VERDI GIUSEPPE CON UN NOME MOLTO LUNGO", "BNCLCU70B41F205X", "CORSO ITALIA 10",
     35100, "SAN DONATO MILANESE", "PD",
     "INTERNO 4",
     "SALDO ESERCIZIO 2024 E CONGUAGLIO RISCALDAMENTO DEL CONDOMINIO DI VIA ROMA UNO", 7, "R"},
};

// The records of a MAV flow of the debtors above, written at the fixed time.
std::vector<std::string> WrittenFlow(bool privacy = false, const char* account = "IT60X0542811101000000123456")
{
    // The returned vector holds IM at index 0, then records 14, 20, 30, 40, 50, 51 and 70 of the
    // first debtor at 1 to 7, the same seven of the second at 8 to 14, and EF at 15. The tests
    // address records by these indexes.
    TempFolder folder;
    cbi::clsMAV mav(cbitest::FolderText(folder));
    mav.senderCode = "A1B2C";
    mav.companyCode = "12345";
    mav.creditorDescription = "CONDOMINIO VIA ROMA 1";
    mav.senderFiscalCode = "80012345678";
    mav.accountIban.Assign(account);
    mav.privacy = privacy;
    cbitest::FixedFlow(mav);
    for (const Debtor& debtor : debtors) {
        auto* line = new cbi::clsRigaIncassi();
        line->amount = debtor.amount;
        line->id = debtor.id;
        line->noticeNumber = debtor.id;
        line->debtorName = debtor.name;
        line->debtorFiscalCode = debtor.fiscalCode;
        line->address = debtor.address;
        line->postalCode = debtor.postalCode;
        line->town = debtor.town;
        line->province = debtor.province;
        line->addressLine2 = debtor.addressLine2;
        line->description = debtor.description;
        line->debtorCode = debtor.debtorCode;
        line->formType = debtor.formType;
        line->dueDate = vornbase::clsDateTime::InitFromParts(2024, 2, 15);
        mav.currentFlow->dispositions.AddValue(line);
    }
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so does
    // not compile in a function that returns one.
    EXPECT_EQ(mav.WriteFlow(), 2);
    return cbitest::Records(clsString(cbitest::ReadAll(mav.currentFlow->filePath.Text()).c_str()));
}

clsCStrings Lines(const std::vector<std::string>& records)
{
    // Each record goes through c_str(), so it ends at its first NUL byte. A line that must carry a
    // NUL has to be filled with AssignBytes, as HostileLinesNeverCrash does.
    clsCStrings lines;
    for (const std::string& record : records)
        lines.Add(new clsString(record.c_str()));
    return lines;
}

cbi::clsRigaIncassi* LineAt(const cbi::clsMAV& mav, int flow, int line)
{
    // Both indexes count from 0, and flow 1 is the first one read. The cast gives null when the
    // disposition is not a clsRigaIncassi.
    return dynamic_cast<cbi::clsRigaIncassi*>(mav.flows.GetAt(flow)->dispositions.GetAt(line));
}

std::string Replaced(std::string record, int position, const std::string& text)
{
    // The position is the 1-based column that the refusal messages use, so column 34 is index 33.
    // As many characters are overwritten as the text has, which keeps the record at its length as
    // long as the text ends within it. The record is taken by value, so the caller's copy changes
    // only when it assigns the result back.
    record.replace(static_cast<std::size_t>(position - 1), text.size(), text);
    return record;
}

TEST(MavReader, AWrittenFlowReadsBackLineByLine)
{
    TempFolder folder;
    const std::string file = (folder.Path() / "flow.cbi").string();
    {
        // The records are joined with CR LF and taken through a real file, so this test also
        // covers loading and splitting into lines; the other tests hand the records over directly.
        const std::vector<std::string> records = WrittenFlow();
        std::string content;
        for (const std::string& record : records)
            content += record + "\r\n";
        ASSERT_TRUE(clsString(content.c_str()).SaveToFile(file.c_str()));
    }
    clsString content;
    ASSERT_GT(content.LoadFromFile(file.c_str()), 0);
    const clsCStrings lines = clsCStrings::InitLines(content);

    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(lines), -1);
    // Two flows for one flow in the file: the reader adds its own behind the one at index 0, which
    // stays without dispositions.
    ASSERT_EQ(mav.flows.Count(), 2);
    EXPECT_EQ(mav.flows.GetAt(0)->dispositions.Count(), 0);
    EXPECT_EQ(mav.CountDispositions(), 2);
    EXPECT_EQ(Str(mav.senderCode), "A1B2C");
    EXPECT_EQ(Str(mav.creditorDescription), "CONDOMINIO VIA ROMA 1");
    // The flow gives only the bank code, so the rest of the IBAN is filled with zeros: country IT,
    // check digits 00, control character 0, ABI 05428, CAB 00000. GetABI returns a number and so
    // drops the leading zero.
    EXPECT_EQ(Str(mav.bankIban), "IT" "00" "0" "05428" "00000");
    EXPECT_EQ(mav.bankIban.GetABI(), 5428);
    EXPECT_EQ(mav.bankIban.GetCAB(), 0);
    const cbi::clsFlussoCBI& flow = *mav.flows.GetAt(1);
    EXPECT_EQ(Str(flow.supportName), "IM20240131093000");
    EXPECT_EQ(Str(flow.filePath), "/received/IM20240131093000.cbi");
    // One header, seven records for each of the two debtors and one trailer: 1 + 2 * 7 + 1 = 16.
    EXPECT_EQ(flow.recordCounter, 16);
    // The writer marks its amounts as debits, so they come back negative: -1000 - 2550 = -3550
    // cents, shown as -35.50. The debtor amounts below are negated for the same reason.
    EXPECT_EQ(flow.total, -3550);
    EXPECT_EQ(Str(flow.totalAmount.ToString(false, false)), "-35.50");
    for (int i = 0; i < 2; ++i) {
        const Debtor& debtor = debtors[static_cast<std::size_t>(i)];
        const cbi::clsRigaIncassi* line = LineAt(mav, 1, i);
        // Fatal, because the following checks dereference the pointer.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->amount, -debtor.amount);
        EXPECT_EQ(line->id, debtor.id);
        EXPECT_EQ(Str(line->debtorName), debtor.name);
        EXPECT_EQ(Str(line->debtorFiscalCode), debtor.fiscalCode);
        EXPECT_EQ(Str(line->address), debtor.address);
        EXPECT_EQ(line->postalCode, debtor.postalCode);
        EXPECT_EQ(Str(line->town), debtor.town);
        EXPECT_EQ(Str(line->province), debtor.province);
        EXPECT_EQ(Str(line->addressLine2), debtor.addressLine2);
        EXPECT_EQ(Str(line->description), debtor.description);
        EXPECT_EQ(line->debtorCode, debtor.debtorCode);
        EXPECT_EQ(Str(line->formType), debtor.formType);
        EXPECT_EQ(Str(line->causalCode), "07000");
        EXPECT_EQ(Str(line->siaCode), "12345");
        EXPECT_EQ(line->dueDate, vornbase::clsDateTime::InitFromParts(2024, 2, 15));
        // A flow as written carries neither a payment nor a value date, and the reader accepts
        // that and leaves both empty. The outcome layout is stricter: there a blank date stops the
        // read.
        EXPECT_TRUE(line->paymentDate.IsEmpty());
        EXPECT_TRUE(line->valueDate.IsEmpty());
    }
}

TEST(MavReader, TheAccountReadsBackThroughTheGetters)
{
    // The expected parts are slices of the IBAN: in the second row 05428 is the ABI, 11101 the CAB
    // and 000000123456 the account. The two codes are compared as numbers without leading zeros,
    // the account as text that keeps them.
    struct Row {
        const char* iban;
        int abi;
        int cab;
        const char* account;
    } rows[] = {
        {"IT47X5947640613681354537349", 59476, 40613, "681354537349"},
        {"IT60X0542811101000000123456", 5428, 11101, "000000123456"},
        {"IT02A0100503382000000218020", 1005, 3382, "000000218020"},
    };
    for (const Row& row : rows) {
        cbi::clsMAV mav("/received");
        ASSERT_EQ(mav.ReadFlow(Lines(WrittenFlow(false, row.iban))), -1) << row.iban;
        const vornbase::clsIBAN& account = LineAt(mav, 1, 0)->debtorAccount;
        EXPECT_EQ(account.GetABI(), row.abi) << row.iban;
        EXPECT_EQ(account.GetCAB(), row.cab) << row.iban;
        EXPECT_EQ(Str(account.GetAccount()), row.account) << row.iban;
        EXPECT_EQ(Str(account.GetCountry()), "IT");
        EXPECT_EQ(mav.bankIban.GetABI(), row.abi) << row.iban;
    }
}

TEST(MavReader, PrivacyLeavesTheFiscalCodeEmpty)
{
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(WrittenFlow(true))), -1);
    // Only the written side has the privacy flag set; the reader is a default one and must accept
    // the record without a fiscal code.
    EXPECT_TRUE(LineAt(mav, 1, 0)->debtorFiscalCode.IsEmpty());
}

TEST(MavReader, ReadsDatesSignsAndAccountsOfARecord14)
{
    std::vector<std::string> records = WrittenFlow();
    // A bank's report: paid on 14/03/25, value 15/03/25, credited with "+", on another debtor account.
    records[1] = Replaced(records[1], 11, "140325150325");
    // From column 47 on: the sign, then ABI 03069, CAB 09606 and the twelve-digit account, which
    // ends at column 69.
    records[1] = Replaced(records[1], 47, "+0306909606123456789012");
    // The second debtor needs the same sign, since the trailer below declares the whole 3550 as
    // credit.
    records[8] = Replaced(records[8], 47, "+");
    // The trailer holds two totals of 15 digits, debits from column 53 and credits from column 68.
    // With both signs turned to "+", the debit side must become zero and the credit side 3550, or
    // the read would stop at the trailer.
    records.back() = Replaced(records.back(), 53, std::string(15, '0') + "000000000003550");
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(records)), -1);
    const cbi::clsRigaIncassi* line = LineAt(mav, 1, 0);
    EXPECT_EQ(line->amount, 1000);
    EXPECT_EQ(line->paymentDate, vornbase::clsDateTime::InitFromParts(2025, 3, 14));
    EXPECT_EQ(line->valueDate, vornbase::clsDateTime::InitFromParts(2025, 3, 15));
    EXPECT_EQ(Str(line->debtorAccount), "IT" "00" "0" "03069" "09606" "123456789012");
    EXPECT_EQ(line->debtorAccount.GetABI(), 3069);
    EXPECT_EQ(line->debtorAccount.GetCAB(), 9606);
    EXPECT_EQ(Str(line->debtorAccount.GetAccount()), "123456789012");
    EXPECT_EQ(mav.flows.GetAt(1)->total, 3550);
}

TEST(MavReader, ThePlaceSplitsAtItsLastBlank)
{
    struct Row {
        std::string place;
        const char* town;
        const char* province;
    };
    // The part after the last blank is the province and what comes before is the town, so the
    // blanks within SAN DONATO MILANESE survive. Without a blank the whole text goes to both
    // fields, as MILANO shows; with only a leading blank the town is empty.
    const std::vector<Row> rows = {
        {"SAN DONATO MILANESE MI", "SAN DONATO MILANESE", "MI"},
        {"ROMA RM", "ROMA", "RM"},
        {"MILANO", "MILANO", "MILANO"},
        {" MI", "", "MI"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> records = WrittenFlow();
        // The place is padded to 25 characters so that nothing of the written place remains behind
        // a shorter one: the 22 characters of the first row get three blanks. The padding must not
        // count as the last blank, or the province would come out empty.
        records[4] = Replaced(records[4], 46, row.place + Spaces(25 - static_cast<int>(row.place.size())));
        cbi::clsMAV mav("/received");
        ASSERT_EQ(mav.ReadFlow(Lines(records)), -1) << row.place;
        EXPECT_EQ(Str(LineAt(mav, 1, 0)->town), row.town) << row.place;
        EXPECT_EQ(Str(LineAt(mav, 1, 0)->province), row.province) << row.place;
    }
}

// Damaged or inconsistent report flows stop reading at the offending line, whose index is returned.
TEST(MavReader, RefusesWhatDisagreesWithTheLayoutOrItsTrailer)
{
    using Edit = std::function<void(std::vector<std::string>&)>;
    struct Row {
        const char* what;
        Edit edit;
        int expected;
    };
    // Expected values are indexes into the edited list, so they move with insertions and removals:
    // with one record erased the trailer sits at 14, and after an intact flow an extra record sits
    // at 16. When the trailer itself is absent, the index is that of the last line that is not
    // blank, 14 even with two blank lines behind it. With the first record 14 erased, record 20 at
    // index 1 still passes and record 30 at index 2 is refused.
    const std::vector<Row> rows = {
        {"record 14 without 4 at 97", [](auto& r) { r[1] = Replaced(r[1], 97, "3"); }, 1},
        {"record 14 without E at 120", [](auto& r) { r[8] = Replaced(r[8], 120, " "); }, 8},
        {"header without E at 114", [](auto& r) { r[0] = Replaced(r[0], 114, "X"); }, 0},
        {"short record", [](auto& r) { r[3].pop_back(); }, 3},
        {"long record", [](auto& r) { r[5] += " "; }, 5},
        {"amount with a letter", [](auto& r) { r[1] = Replaced(r[1], 40, "A"); }, 1},
        {"amount with a blank", [](auto& r) { r[1] = Replaced(r[1], 34, " "); }, 1},
        {"trailer count", [](auto& r) { r.back() = Replaced(r.back(), 46, "0000003"); }, 15},
        {"trailer total", [](auto& r) { r.back() = Replaced(r.back(), 53, "000000000003551"); }, 15},
        {"trailer total on the wrong side",
         [](auto& r) { r.back() = Replaced(r.back(), 53, std::string(15, '0') + "000000000003550"); }, 15},
        {"trailer record count", [](auto& r) { r.back() = Replaced(r.back(), 83, "0000015"); }, 15},
        {"a record missing", [](auto& r) { r.erase(r.begin() + 6); }, 14},
        {"no trailer", [](auto& r) { r.pop_back(); }, 14},
        {"no trailer, blank lines after", [](auto& r) { r.back() = ""; r.push_back(Spaces(5)); }, 14},
        {"a second header before the trailer", [](auto& r) { r.insert(r.begin() + 8, r[0]); }, 8},
        {"a record after the trailer", [](auto& r) { r.push_back(r[1]); }, 16},
        {"a trailer without header", [](auto& r) { r.push_back(r.back()); }, 16},
        {"record 30 before any record 14", [](auto& r) { r.erase(r.begin() + 1); }, 2},
        {"record 51 with an id beyond an int", [](auto& r) { r[6] = Replaced(r[6], 11, "9999999999"); }, 6},
        {"support name leading out of the folder",
         [](auto& r) { r[0] = Replaced(r[0], 20, "../../etc/passwd"); }, 0},
        {"support name with a backslash in the trailer", [](auto& r) { r.back() = Replaced(r.back(), 20, "a\\b"); },
         15},
        {"debtor code beyond an int", [](auto& r) { r[1] = Replaced(r[1], 98, "0000009999999999"); }, 1},
        {"debtor code with a letter", [](auto& r) { r[1] = Replaced(r[1], 110, "12A4"); }, 1},
        {"payment date with a letter", [](auto& r) { r[1] = Replaced(r[1], 11, "1403X5"); }, 1},
        {"a day that does not exist", [](auto& r) { r[1] = Replaced(r[1], 17, "310225"); }, 1},
        {"record 51 id with a letter", [](auto& r) { r[6] = Replaced(r[6], 11, "00000012X4"); }, 6},
        {"trailer count with a letter", [](auto& r) { r.back() = Replaced(r.back(), 46, "000000X"); }, 15},
    };
    for (const Row& row : rows) {
        std::vector<std::string> records = WrittenFlow();
        row.edit(records);
        cbi::clsMAV mav("/received");
        // Calls the report reader directly, so the outcome does not depend on how ReadFlow picks a
        // layout from the first line.
        EXPECT_EQ(mav.ReadReportFlow(Lines(records)), row.expected) << row.what;
    }
}

// What the refusal says: the record, the column and the value as written; a number at the largest its field takes
// is read.
TEST(MavReader, ARefusedLineIsNamedByRecordColumnAndValue)
{
    using Edit = std::function<void(std::vector<std::string>&)>;
    // The refusal is a function of the edited records, so a row can quote a field as it stands
    // there: the amount row takes the 13 characters from column 34. An empty text marks a row that
    // must be read without refusal, such as 2147483647, the largest 32-bit int, next to
    // 2147483648, which is refused.
    const struct {
        const char* what;
        Edit edit;
        std::function<std::string(const std::vector<std::string>&)> refusal;
    } rows[] = {
        {"record 14 without 4 at 97", [](auto& r) { r[1] = Replaced(r[1], 97, "3"); },
         [](auto&) { return "record 14, colonna 97: '3' invece di '4'"; }},
        {"record 14 without E at 120", [](auto& r) { r[8] = Replaced(r[8], 120, " "); },
         [](auto&) { return "record 14, colonna 120: ' ' invece di 'E'"; }},
        {"header without E at 114", [](auto& r) { r[0] = Replaced(r[0], 114, "X"); },
         [](auto&) { return "record IM, colonna 114: 'X' invece di 'E'"; }},
        {"short record", [](auto& r) { r[3].pop_back(); },
         [](auto&) { return "il record ha 119 caratteri invece di 120"; }},
        {"amount with a letter", [](auto& r) { r[1] = Replaced(r[1], 40, "A"); },
         [](auto& r) { return "record 14, colonna 34: '" + r[1].substr(33, 13) + "' non \xE8 un importo valido"; }},
        {"payment date with a letter", [](auto& r) { r[1] = Replaced(r[1], 11, "1403X5"); },
         [](auto&) { return "record 14, colonna 11: '1403X5' non \xE8 un numero"; }},
        {"a day that does not exist", [](auto& r) { r[1] = Replaced(r[1], 17, "310225"); },
         [](auto&) {
             // The messages are single-byte text, in which \xE8 is an accented e and \xE0 an
             // accented a. A hex escape takes in all hex digits that follow, so the blank after it
             // matters: a letter from a to f there would become part of the escape.
             return "record 14, colonna 17: '310225' non \xE8 una data valida (ggmmaa): febbraio 2025 ha 28 giorni";
         }},
        {"a month that does not exist", [](auto& r) { r[1] = Replaced(r[1], 17, "011325"); },
         [](auto&) { return "record 14, colonna 17: '011325' non \xE8 una data valida (ggmmaa): il mese 13 non esiste"; }},
        {"debtor code beyond an int", [](auto& r) { r[1] = Replaced(r[1], 98, "0000009999999999"); },
         [](auto&) { return "record 14, colonna 98: '0000009999999999' supera i limiti ammessi"; }},
        {"debtor code the largest int", [](auto& r) { r[1] = Replaced(r[1], 98, "0000002147483647"); },
         [](auto&) { return ""; }},
        {"debtor code one past an int", [](auto& r) { r[1] = Replaced(r[1], 98, "0000002147483648"); },
         [](auto&) { return "record 14, colonna 98: '0000002147483648' supera i limiti ammessi"; }},
        {"record 51 with an id beyond an int", [](auto& r) { r[6] = Replaced(r[6], 11, "9999999999"); },
         [](auto&) { return "record 51, colonna 11: '9999999999' supera i limiti ammessi"; }},
        {"record 51 with the largest int id", [](auto& r) { r[6] = Replaced(r[6], 11, "2147483647"); },
         [](auto&) { return ""; }},
        {"record 51 with an id one past an int", [](auto& r) { r[6] = Replaced(r[6], 11, "2147483648"); },
         [](auto&) { return "record 51, colonna 11: '2147483648' supera i limiti ammessi"; }},
        {"trailer total", [](auto& r) { r.back() = Replaced(r.back(), 53, "000000000003551"); },
         [](auto&) { return "record EF, colonna 53: '000000000003551' non corrisponde al flusso, che d\xE0 3550"; }},
        {"trailer record count", [](auto& r) { r.back() = Replaced(r.back(), 83, "0000015"); },
         [](auto&) { return "record EF, colonna 83: '0000015' non corrisponde al flusso, che d\xE0 16"; }},
        {"support name leading out of the folder", [](auto& r) { r[0] = Replaced(r[0], 20, "../../etc/passwd"); },
         [](auto&) { return "record IM, colonna 20: '../../etc/passwd    ' non \xE8 un nome di supporto valido"; }},
        {"record 30 before any record 14", [](auto& r) { r.erase(r.begin() + 1); },
         [](auto&) { return "record 30: manca il record 14 della sua disposizione"; }},
        {"a second header before the trailer", [](auto& r) { r.insert(r.begin() + 8, r[0]); },
         [](auto&) { return "record IM: un nuovo flusso prima del record EF che chiude il precedente"; }},
        {"a record after the trailer", [](auto& r) { r.push_back(r[1]); },
         [](auto&) { return "record 14: fuori da un flusso: manca il record IM che lo apre"; }},
        {"a trailer without header", [](auto& r) { r.push_back(r.back()); },
         [](auto&) { return "record EF: chiude un flusso senza il suo record IM"; }},
        {"no trailer", [](auto& r) { r.pop_back(); },
         [](auto&) { return "il flusso finisce senza il record EF che lo chiude"; }},
    };
    for (const auto& row : rows) {
        std::vector<std::string> records = WrittenFlow();
        row.edit(records);
        cbi::clsMAV mav("/received");
        const std::string refusal = row.refusal(records);
        // Ties the two signs of a refusal together: an index of 0 or more comes with a text, and
        // -1 comes with an empty one.
        EXPECT_EQ(mav.ReadFlow(Lines(records)) >= 0, !refusal.empty()) << row.what;
        EXPECT_EQ(mav.Refusal, refusal) << row.what;
    }
    cbi::clsMAV whole("/received");
    EXPECT_EQ(whole.ReadFlow(Lines(WrittenFlow())), -1);
    EXPECT_EQ(whole.Refusal, "");
}

// Regression: records 30 to 70 after a new header filled the last line of the previous flow.
TEST(MavReader, ARecordAfterANewHeaderNeverFillsThePreviousFlow)
{
    const std::vector<std::string> flow = WrittenFlow();
    std::vector<std::string> records = flow;
    records.push_back(flow[0]);
    records.push_back(flow[3]);
    cbi::clsMAV mav("/received");
    EXPECT_EQ(mav.ReadReportFlow(Lines(records)), 17);
    // The record 30 appended above carries the first debtor's name, so finding the second debtor's
    // name here proves that the previous flow was left alone.
    EXPECT_EQ(Str(LineAt(mav, 1, 1)->debtorName), debtors[1].name);
}

TEST(MavReader, TwoFlowsOfOneFileAreCountedTogether)
{
    const std::vector<std::string> flow = WrittenFlow();
    std::vector<std::string> records = flow;
    // A blank line between two flows is passed over and does not count as a record outside a flow.
    records.push_back("");
    records.insert(records.end(), flow.begin(), flow.end());
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(records)), -1);
    EXPECT_EQ(mav.flows.Count(), 3);
    EXPECT_EQ(mav.CountDispositions(), 4);
    // Each flow keeps its own total, while CountDispositions adds up the rows of all flows.
    EXPECT_EQ(Str(mav.flows.GetAt(1)->totalAmount.ToString(false, false)), "-35.50");
    EXPECT_EQ(Str(mav.flows.GetAt(2)->totalAmount.ToString(false, false)), "-35.50");
}

std::string OutcomeLine(const std::string& formType, const std::string& amount, char outcome,
                        const std::string& date, const std::string& code)
{
    // The digit runs are filler that brings the fields to their columns: 8 + 7 + 12 + 6 = 33, so
    // the form type starts at 34, the amount at 37, the outcome at 55, the date at 56 and the code
    // at 62. With three-character types, ten-digit amounts, six-digit dates and 16-character codes
    // the line is 80 long. Dates here run year, month, day, the reverse of the report layout.
    return std::string(8, '1') + std::string(7, '2') + std::string(12, '3') + std::string(6, '4') + formType +
           amount + std::string(8, '5') + outcome + date + code + Spaces(3);
}

TEST(MavReader, ReadsTheOutcomeLayout)
{
    struct Row {
        const char* what;
        std::string line;
        int result;
        int count;
        int amount;
        vornbase::clsDateTime paid;
        int id;
    };
    const vornbase::clsDateTime march14 = vornbase::clsDateTime::InitFromParts(2025, 3, 14);
    // Three results are told apart. A paid form with outcome 2 gives a row, with id 0 when its
    // type, year or code names no instalment. Another outcome or an unlisted form such as 999
    // gives no row, yet the read goes on and returns -1. A short line, a bad amount or a bad date
    // stops the read at index 0.
    const std::vector<Row> rows = {
        {"paid form", OutcomeLine("896", "0000012345", '2', "250314", "0000000000001234"), -1, 1, 12345, march14,
         1234},
        {"form 451 carries no id", OutcomeLine("451", "0000012345", '2', "250314", "0000000000001234"), -1, 1,
         12345, march14, 0},
        {"form 123 carries no id", OutcomeLine("123", "0000012345", '2', "250314", "0000000000001234"), -1, 1,
         12345, march14, 0},
        {"a year past 35 carries no id", OutcomeLine("896", "0000000100", '2', "990314", "0000000000001234"), -1,
         1, 100, vornbase::clsDateTime::InitFromParts(1999, 3, 14), 0},
        {"a code that is not a number names no instalment",
         OutcomeLine("896", "0000012345", '2', "250314", "12AB            "), -1, 1, 12345, march14, 0},
        {"a code beyond an int names no instalment",
         OutcomeLine("896", "0000012345", '2', "250314", "9999999999999999"), -1, 1, 12345, march14, 0},
        {"outcome 1 is skipped", OutcomeLine("896", "0000012345", '1', "250314", "0000000000001234"), -1, 0, 0, {},
         0},
        {"form 999 is skipped", OutcomeLine("999", "0000012345", '2', "250314", "0000000000001234"), -1, 0, 0, {},
         0},
        {"short line", OutcomeLine("896", "0000012345", '2', "250314", "0000000000001234").substr(0, 70), 0, 0, 0,
         {}, 0},
        {"amount with a letter", OutcomeLine("896", "00000A2345", '2', "250314", "0000000000001234"), 0, 0, 0, {},
         0},
        {"no date", OutcomeLine("896", "0000012345", '2', "      ", "0000000000001234"), 0, 0, 0, {}, 0},
        {"a date with a letter", OutcomeLine("896", "0000012345", '2', "2503A4", "0000000000001234"), 0, 0, 0, {},
         0},
        {"a day that does not exist", OutcomeLine("896", "0000012345", '2', "250231", "0000000000001234"), 0, 0, 0,
         {}, 0},
    };
    for (const Row& row : rows) {
        cbi::clsMAV mav("/received");
        ASSERT_EQ(mav.ReadFlow(Lines({row.line})), row.result) << row.what;
        // The flow is there even when the single line was skipped or refused, so it can be looked
        // at before the rows are counted.
        ASSERT_EQ(mav.flows.Count(), 2) << row.what;
        const cbi::clsFlussoCBI& flow = *mav.flows.GetAt(1);
        ASSERT_EQ(flow.dispositions.Count(), row.count) << row.what;
        // Without a row there is nothing to fetch at index 0, and the remaining expectations of
        // such a table entry are only placeholders.
        if (row.count == 0)
            continue;
        const cbi::clsRigaIncassi* line = LineAt(mav, 1, 0);
        EXPECT_EQ(line->amount, row.amount) << row.what;
        EXPECT_EQ(line->paymentDate, row.paid) << row.what;
        EXPECT_EQ(line->id, row.id) << row.what;
        EXPECT_EQ(Str(line->causalCode), "07100") << row.what;
        EXPECT_EQ(flow.total, row.amount) << row.what;
    }
}

TEST(MavReader, APaidFormThatNamesNoRowIsListedWithItsLineAndPayment)
{
    const std::vector<std::string> records = {
        OutcomeLine("896", "0000001000", '2', "250314", "0000000000000001"),
        OutcomeLine("896", "0000001050", '2', "250314", "12AB            "),
        OutcomeLine("896", "0000000500", '1', "250314", "12AB            "),
        OutcomeLine("896", "0000002000", '2', "991231", "0000000000000003"),
        OutcomeLine("451", "0000000001", '2', "250315", "0000000000000004"),
        OutcomeLine("896", "0000123456", '2', "250314", "                "),
        OutcomeLine("896", "0000000100", '2', "350314", "0000000000000005"),
        OutcomeLine("896", "0000000200", '2', "360314", "0000000000000006"),
    };
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(records)), -1);
    EXPECT_EQ(mav.CountDispositions(), 7);
    const std::vector<std::string> expected = {
        "riga 2, colonna 62: il pagamento di 10,50 del 14/03/2025 non indica una riga MAV: '12AB'",
        "riga 4, colonna 56: il pagamento di 20,00 del 31/12/1999 ha una data ('991231') con cui il codice della "
        "riga MAV non vale",
        "riga 5, colonna 34: il pagamento di 0,01 del 15/03/2025 \xE8 di un modulo 451, che non indica la riga MAV",
        "riga 6, colonna 62: il pagamento di 1234,56 del 14/03/2025 non indica una riga MAV: ''",
        "riga 8, colonna 56: il pagamento di 2,00 del 14/03/2036 ha una data ('360314') con cui il codice della "
        "riga MAV non vale",
    };
    EXPECT_EQ(mav.Skipped, expected);
    EXPECT_EQ(LineAt(mav, 1, 5)->id, 5);
}

TEST(MavReader, AReportRecord14WithoutItsRecord51IsListed)
{
    std::vector<std::string> records = WrittenFlow();
    cbi::clsMAV whole("/received");
    ASSERT_EQ(whole.ReadFlow(Lines(records)), -1);
    EXPECT_TRUE(whole.Skipped.empty());
    records.erase(records.begin() + 6);
    // With record 51 gone the flow has 15 records, and the trailer must say so, or the read would
    // stop there on the count. That leaves only the absent id to report: the payment is still
    // read, and it is listed under its record 14, the second line.
    records.back() = Replaced(records.back(), 83, "0000015");
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(records)), -1);
    EXPECT_EQ(mav.Skipped, std::vector<std::string>{"riga 2, record 14: il pagamento di -10,00 non indica una riga MAV: "
                                                    "manca il suo record 51"});
}

TEST(MavReader, OutcomeLinesAddUpInOneFlow)
{
    const std::vector<std::string> records = {
        OutcomeLine("896", "0000001000", '2', "250314", "0000000000000001"),
        "",
        OutcomeLine("896", "0000000500", '1', "250314", "0000000000000002"),
        OutcomeLine("674", "0000002000", '2', "250315", "0000000000000003"),
    };
    cbi::clsMAV mav("/received");
    ASSERT_EQ(mav.ReadFlow(Lines(records)), -1);
    const cbi::clsFlussoCBI& flow = *mav.flows.GetAt(1);
    EXPECT_EQ(flow.dispositions.Count(), 2);
    // The blank line and the one with outcome 1 are not counted, so both counters stand at 2 for
    // four lines, and the total is 1000 + 2000 = 3000 cents.
    EXPECT_EQ(flow.recordCounter, 2);
    EXPECT_EQ(flow.dispositionCounter, 2);
    EXPECT_EQ(Str(flow.totalAmount.ToString(false, false)), "30.00");
    EXPECT_EQ(LineAt(mav, 1, 1)->id, 3);
}

TEST(MavReader, ChoosesTheLayoutByTheFirstLine)
{
    cbi::clsMAV none("/received");
    // No lines at all is an accepted input: nothing is refused, and an empty flow is still added.
    EXPECT_EQ(none.ReadFlow(clsCStrings()), -1);
    EXPECT_EQ(none.flows.Count(), 2);
    EXPECT_EQ(none.CountDispositions(), 0);

    // Without the leading blank the header is no header: the outcome reader finds no paid form in the flow.
    std::vector<std::string> records = WrittenFlow();
    records[0].erase(0, 1);
    // The blank put at the end keeps the record at 120 characters, so it is the shifted start
    // alone that changes the choice of layout.
    records[0] += " ";
    cbi::clsMAV outcome("/received");
    EXPECT_EQ(outcome.ReadFlow(Lines(records)), -1);
    EXPECT_EQ(outcome.flows.Count(), 2);
    EXPECT_EQ(outcome.CountDispositions(), 0);

    cbi::clsMAV report("/received");
    std::vector<std::string> lower = WrittenFlow();
    // The record type is matched without regard to case, both when the layout is chosen and when
    // the header is read.
    lower[0] = Replaced(lower[0], 2, "im");
    EXPECT_EQ(report.ReadFlow(Lines(lower)), -1);
    EXPECT_EQ(report.CountDispositions(), 2);
}

TEST(MavReader, HostileLinesNeverCrash)
{
    // The three lines with a record type are 120 characters long, so they get past the length
    // check and reach the parsing of their fields.
    const std::vector<std::string> hostile = {
        std::string(120, '9'),
        " IM" + std::string(117, '\xFF'),
        " 14" + std::string(117, '9'),
        " EF" + std::string(117, ' '),
        std::string(1, '\0'),
        std::string(100000, '7'),
    };
    for (const std::string& line : hostile) {
        cbi::clsMAV mav("/received");
        clsCStrings lines;
        lines.Add(new clsString());
        // The length is passed along, so the line made of a single NUL byte keeps its byte; built
        // from a C string it would be empty.
        lines.GetItem(0)->AssignBytes(line.data(), static_cast<int>(line.size()));
        // The three reads run in the order written, on the same object, so the second and third
        // also start from whatever the earlier ones left. With a single line the result can only
        // be -1 or index 0.
        for (const int result : {mav.ReadFlow(lines), mav.ReadReportFlow(lines), mav.ReadOutcomeFlow(lines)}) {
            EXPECT_GE(result, -1);
            EXPECT_LE(result, 0);
        }
    }
}

} // namespace
