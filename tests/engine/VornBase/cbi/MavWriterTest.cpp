/*
 * Drives the cbi::clsMAV writer from its input to the file on disk and checks the result column by
 * column. A test fills in the creditor, makes a flow with a known time current, adds debtor lines
 * and calls WriteFlow, which returns the number of dispositions written, or 0 when no file
 * results. The text stays in currentFlow->recordText as records of 120 characters, each ended by
 * CR LF, and the file holds the same bytes. Lines go to whichever flow is current, so the flow has
 * to be set first. Other tests cover the texts of a single receipt line and the years a two-digit
 * due date can carry.
 */
#include "CbiTestSupport.h"

#include "engine/VornBase/cbi/clsMAV.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using cbitest::At;
using cbitest::Pad;
using cbitest::Records;
using cbitest::Spaces;
using cbitest::Str;
using cbitest::TempFolder;
using vornbase::clsString;

namespace {

// Gives the writer the values that the expected records repeat: the sender code stands in columns
// 4-8 of header and trailer, and the company code in columns 92-96 of record 14.
void FillCreditor(cbi::clsMAV& mav)
{
    mav.senderCode = "A1B2C";
    mav.companyCode = "12345";
    mav.creditorDescription = "CONDOMINIO VIA ROMA 1";
    mav.senderFiscalCode = "80012345678";
    // Characters 6-10 of this IBAN are the bank code 05428, 11-15 the branch 11101 and the last
    // twelve the account 000000123456; the records show these three parts separately.
    mav.accountIban.Assign("IT60X0542811101000000123456");
}

// Builds a complete debtor line and appends it to the current flow. The raw pointer goes into the
// flow's list and no test deletes it; the returned pointer lets a test change the line before
// WriteFlow. Amounts are whole cents, so 1000 means 10.00.
cbi::clsRigaIncassi* AddLine(cbi::clsCBI& writer, int amount, int id = 1234)
{
    auto* line = new cbi::clsRigaIncassi();
    line->amount = amount;
    line->id = id;
    // Both numbers get the same value, so the ten digits of record 51 read 0000001234 whichever of
    // the two they come from.
    line->noticeNumber = id;
    line->formType = "P";
    line->debtorCode = 42;
    line->debtorName = "ROSSI MARIO";
    line->debtorFiscalCode = "RSSMRA80A01H501U";
    line->address = "VIA ROMA 1";
    line->addressLine2 = "SCALA B";
    line->postalCode = 20100;
    line->town = "MILANO";
    line->province = "MI";
    line->description = "RATA 1 2024";
    // Record 14 carries this date as day, month and two-digit year: 150224.
    line->dueDate = vornbase::clsDateTime::InitFromParts(2024, 2, 15);
    // Only bank 12345 and branch 12345 of this account reach record 14; the twelve columns after
    // them stay blank.
    line->debtorAccount.Assign("IT02L1234512345000000000001");
    writer.currentFlow->dispositions.AddValue(line);
    return line;
}

// Writer of one flow made at the fixed time, in the folder.
struct MavFixture {
    // The folder is passed on to the writer, and the creditor data is in place before any test
    // touches the flow.
    explicit MavFixture(const clsString& folder) : mav(folder)
    {
        FillCreditor(mav);
        // The writer already owns a flow when it is built. This adds one dated 31 January 2024,
        // 09:30:00, and makes it current, which gives the tests a constant name, IM20240131093000.
        cbitest::FixedFlow(mav);
    }
    // Splits the text held in memory, not the file, into records without their line ends, so it
    // also works after a write that produced no file.
    std::vector<std::string> Written()
    {
        return Records(mav.currentFlow->recordText);
    }
    cbi::clsMAV mav;
};

// One line gives nine records: the header, seven records for the disposition and the trailer. The
// whole text is compared, blanks included, so a field shifted by one column fails here.
TEST(MavWriter, WritesEveryRecordOfAFlowOfOneLine)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 1000);
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    const std::vector<std::string> records = fixture.Written();
    // The support name is the flow type followed by year, month, day, hour, minute and second,
    // sixteen characters in a field of twenty.
    const std::string support = "IM20240131093000";
    const std::vector<std::string> expected = {
        " IMA1B2C05428310124" + Pad(support, 20) + Spaces(65) + Spaces(7) + Spaces(2) + "E" + Spaces(6),
        " 140000001" + Spaces(12) + "150224" + "07000" + "0000000001000" + "-" + "05428" + "11101" +
            "000000123456" + "12345" + "12345" + Spaces(12) + "12345" + "4" + "0000000000000042" + Spaces(6) + "E",
        " 200000001" + Pad("CONDOMINIO VIA ROMA 1", 24) + Spaces(72) + Spaces(14),
        " 300000001" + Pad("ROSSI MARIO", 30) + Spaces(30) + "RSSMRA80A01H501U" + Spaces(34),
        " 400000001" + Pad("VIA ROMA 1", 30) + "20100" + Pad("MILANO MI", 25) + Pad("SCALA B", 28) + "IT" +
            Spaces(20),
        " 500000001" + Pad("RATA 1 2024", 40) + Spaces(40) + Spaces(10) + Pad("80012345678", 16) + Spaces(4),
        " 510000001" + std::string("0000001234") + Spaces(100),
        " 700000001" + Spaces(83) + "P" + Spaces(26),
        " EFA1B2C05428310124" + Pad(support, 20) + Spaces(6) + "0000001" + "000000000001000" +
            "000000000000000" + "0000009" + Spaces(24) + "E" + Spaces(6),
    };
    // The loop below indexes records by the position in expected, so a differing count has to stop
    // the test here.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Checks the table itself first: a row typed with the wrong number of blanks is reported
        // as such and not as a difference in the writer.
        ASSERT_EQ(expected[i].size(), 120u) << "expected record " << i;
        EXPECT_EQ(records[i], expected[i]) << "record " << i;
    }
}

// Checks the numbering and totals that depend on more than one line: 1000 + 2550 = 3550 cents, and
// 1 + 2 * 7 + 1 = 16 records.
TEST(MavWriter, TwoLinesGiveNumberedDispositionsAndTheTrailerTotals)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 1000, 1);
    AddLine(fixture.mav, 2550, 2);
    ASSERT_EQ(fixture.mav.WriteFlow(), 2);
    const cbi::clsFlussoCBI& flow = *fixture.mav.currentFlow;
    EXPECT_EQ(Str(flow.supportName), "IM20240131093000");
    EXPECT_EQ(Str(flow.creationDate), "310124");
    EXPECT_EQ(flow.dispositionCounter, 2);
    EXPECT_EQ(flow.total, 3550);
    // The same total seen as a currency value: 3550 cents print as 35.50.
    EXPECT_EQ(Str(flow.totalAmount.ToString(false, false)), "35.50");

    const std::filesystem::path path = folder.Path() / "IM20240131093000.cbi";
    EXPECT_EQ(Str(flow.filePath), path.string());
    // The folder holds this one file and nothing else, so no working file remains beside it.
    EXPECT_EQ(cbitest::Files(folder), std::vector<std::string>{"IM20240131093000.cbi"});
    const std::string content = cbitest::ReadAll(path);
    EXPECT_EQ(content, Str(flow.recordText));
    // A record takes 122 bytes on disk, 120 of text plus CR and LF; sixteen of them make 1952.
    ASSERT_EQ(content.size() % 122, 0u);
    for (std::size_t at = 0; at < content.size(); at += 122)
        EXPECT_EQ(content.substr(at + 120, 2), "\r\n") << "record at byte " << at;

    const std::vector<std::string> records = Records(flow.recordText);
    ASSERT_EQ(records.size(), 16u);
    const std::vector<std::string> codes = {"IM", "14", "20", "30", "40", "50", "51", "70",
                                            "14", "20", "30", "40", "50", "51", "70", "EF"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].size(), 120u) << "record " << i;
        EXPECT_EQ(At(records[i], 2, 3), codes[i]) << "record " << i;
        // Records 1-7 belong to the first disposition and 8-14 to the second. The header and
        // trailer are left out because columns 4-10 hold the sender code and part of the bank code
        // there.
        if (i > 0 && i < 15) {
            EXPECT_EQ(At(records[i], 4, 10), i < 8 ? "0000001" : "0000002") << "record " << i;
        }
    }
    // The trailer carries the number of dispositions, two totals of fifteen digits and the number
    // of records, which counts the header and the trailer too. Without the sign flag the whole sum
    // goes to the first total.
    EXPECT_EQ(At(records[15], 46, 52), "0000002");
    EXPECT_EQ(At(records[15], 53, 67), "000000000003550");
    EXPECT_EQ(At(records[15], 68, 82), "000000000000000");
    EXPECT_EQ(At(records[15], 83, 89), "0000016");
    EXPECT_EQ(At(records[0], 20, 39), "IM20240131093000    ");
}

// With the flag set, the code in columns 29-33 changes from 07000 to 07100, the sign from minus to
// plus, and the sum moves from the first trailer total to the second.
TEST(MavWriter, TheSignFlagMovesCausalSignAndTotal)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    fixture.mav.sign = true;
    AddLine(fixture.mav, 1000);
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    const std::vector<std::string> records = fixture.Written();
    EXPECT_EQ(At(records[1], 29, 33), "07100");
    EXPECT_EQ(At(records[1], 47, 47), "+");
    EXPECT_EQ(At(records.back(), 53, 67), "000000000000000");
    EXPECT_EQ(At(records.back(), 68, 82), "000000000001000");
}

// Ids 2 and 3 are dropped because their amounts are 0 and -500. The kept lines are numbered 1 and
// 2 without a hole, and the total is 1000 + 700 = 1700, so the negative amount is not subtracted.
TEST(MavWriter, LinesWithoutAPositiveAmountAreSkippedWithoutAGap)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 1000, 1);
    AddLine(fixture.mav, 0, 2);
    AddLine(fixture.mav, -500, 3);
    AddLine(fixture.mav, 700, 4);
    ASSERT_EQ(fixture.mav.WriteFlow(), 2);
    const std::vector<std::string> records = fixture.Written();
    ASSERT_EQ(records.size(), 16u);
    // Index 8 is the first record of the second disposition, and index 13 its record 51, whose id
    // 4 proves which line took number 2.
    EXPECT_EQ(At(records[8], 2, 10), "140000002");
    EXPECT_EQ(At(records[13], 11, 20), "0000000004");
    EXPECT_EQ(At(records.back(), 53, 67), "000000000001700");
}

// A flow whose lines are all skipped still has its header in memory, but gets no trailer and no
// file.
TEST(MavWriter, NoPositiveLineWritesNoFile)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 0);
    EXPECT_EQ(fixture.mav.WriteFlow(), 0);
    const std::vector<std::string> records = fixture.Written();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(At(records[0], 2, 3), "IM");
    EXPECT_TRUE(cbitest::Files(folder).empty());

    // A flow without a single line stops earlier: not even the header is composed.
    cbi::clsMAV empty(cbitest::FolderText(folder));
    EXPECT_EQ(empty.WriteFlow(), 0);
    EXPECT_TRUE(empty.currentFlow->recordText.IsEmpty());
}

// Regression: a second write appended a second header and doubled the total of the first.
TEST(MavWriter, WritingAgainGivesTheSameFlow)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 1000);
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    // Copied before the second write, since that write rebuilds recordText.
    const std::string first = Str(fixture.mav.currentFlow->recordText);
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    EXPECT_EQ(Str(fixture.mav.currentFlow->recordText), first);
    EXPECT_EQ(fixture.mav.currentFlow->total, 1000);
    // The flow's own file does not count as a taken name: the second write keeps the name and
    // replaces the content instead of moving on to the next second.
    EXPECT_EQ(cbitest::ReadAll(folder.Path() / "IM20240131093000.cbi"), first);
}

TEST(MavWriter, AFolderThatCannotBeWrittenFailsAndLeavesNoFile)
{
    TempFolder folder;
    // A regular file in place of a folder: no one can create files beneath it, not even the superuser.
    const std::filesystem::path blocker = folder.Path() / "not-a-folder";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // writer looks at the path.
    std::ofstream(blocker) << "x";
    MavFixture fixture(clsString(blocker.string().c_str()));
    AddLine(fixture.mav, 1000);
    EXPECT_EQ(fixture.mav.WriteFlow(), 0);
    // After a failed write the counter and the total are back at 0, so a caller does not find
    // figures for a flow that was not saved.
    EXPECT_EQ(fixture.mav.currentFlow->dispositionCounter, 0);
    EXPECT_EQ(fixture.mav.currentFlow->totalAmount.Value(), 0);
    EXPECT_EQ(cbitest::Files(folder), std::vector<std::string>{"not-a-folder"});

    // A folder that does not exist is a failure too: the writer does not create it.
    MavFixture missing(clsString((folder.Path() / "missing").string().c_str()));
    AddLine(missing.mav, 1000);
    EXPECT_EQ(missing.mav.WriteFlow(), 0);
    EXPECT_EQ(cbitest::Files(folder), std::vector<std::string>{"not-a-folder"});
}

// A file of that name may be another program's flow: it stays, and this flow takes the name of the next second.
TEST(MavWriter, AnExistingFlowFileIsKeptAndTheFlowTakesTheNextName)
{
    TempFolder folder;
    const std::filesystem::path taken = folder.Path() / "IM20240131093000.cbi";
    // 5000 bytes are more than the 9 * 122 = 1098 of the new flow, so overwriting it, even without
    // truncation, would show in the comparison.
    std::ofstream(taken) << std::string(5000, 'x');
    MavFixture fixture(cbitest::FolderText(folder));
    AddLine(fixture.mav, 1000);
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    EXPECT_EQ(cbitest::ReadAll(taken), std::string(5000, 'x'));
    EXPECT_EQ(Str(fixture.mav.currentFlow->supportName), "IM20240131093001");
    const std::string written = Str(fixture.mav.currentFlow->recordText);
    EXPECT_EQ(cbitest::ReadAll(folder.Path() / "IM20240131093001.cbi"), written);
    // The header must carry the name finally chosen, so the name has to be settled before the text
    // that goes to disk is composed.
    EXPECT_EQ(At(Records(fixture.mav.currentFlow->recordText).front(), 20, 39), Pad("IM20240131093001", 20));
    EXPECT_EQ(cbitest::Files(folder), (std::vector<std::string>{"IM20240131093000.cbi", "IM20240131093001.cbi"}));
}

// Taking the next second is date arithmetic, not a change of the last digits: 23:59:59 on 31
// December 2024 becomes 00:00:00 on 1 January 2025.
TEST(MavWriter, TheNextNameCarriesIntoTheNextDay)
{
    TempFolder folder;
    std::ofstream(folder.Path() / "IM20241231235959.cbi") << "x";
    cbi::clsMAV mav(cbitest::FolderText(folder));
    FillCreditor(mav);
    // The last part is in milliseconds, so 59000 is second 59 and the flow first asks for the name
    // already taken above.
    mav.NewFlow(new cbi::clsFlussoCBI("IM", mav.outputFolder,
                                      vornbase::clsDateTime::InitFromParts(2024, 12, 31, 23, 59, 59000)));
    AddLine(mav, 1000);
    ASSERT_EQ(mav.WriteFlow(), 1);
    EXPECT_EQ(Str(mav.currentFlow->supportName), "IM20250101000000");
}

// Text fields as the records carry them: cut, sliced, blank, and only with characters banks accept.
TEST(MavWriter, TextFieldsAreCutSlicedAndMadePlain)
{
    // One text, the input it is put into and the columns expected. The record member is the index
    // among the flow's records, not the record code: 2 is record 20, 3 is record 30 and 5 is
    // record 50.
    struct Row {
        const char* what;
        const char* text;
        int record;
        int first;
        int last;
        std::string expected;
    };
    // Four blocks of 24 letters and a rest of four: record 20 has room for 4 * 24 = 96, so the E
    // letters are lost and the last 14 columns stay blank.
    const std::string hundred = std::string(24, 'A') + std::string(24, 'B') + std::string(24, 'C') +
                                std::string(24, 'D') + "EEEE";
    // The bytes above 127 are single-byte Windows-1252 letters. An accented letter becomes one
    // plain letter, while a ligature grows to two, which shifts the text after it. The literal is
    // split after the apostrophe because the A that follows would be read as part of the
    // hexadecimal escape.
    const std::vector<Row> rows = {
        {"creditor of 100 loses 4", hundred.c_str(), 2, 11, 120,
         hundred.substr(0, 96) + Spaces(14)},
        {"creditor of 30", "123456789012345678901234ABCDEF", 2, 11, 106,
         "123456789012345678901234" + Pad("ABCDEF", 24) + Spaces(48)},
        {"short name leaves 41-70 blank", "ROSSI", 3, 11, 70, Pad("ROSSI", 60)},
        {"long name in two halves", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJKLMNOPQRST", 3, 11, 70,
         Pad("ABCDEFGHIJABCDEFGHIJABCDEFGHIJKLMNOPQRST", 60)},
        {"accented letters lose the accent", "Niccol\xF2 Societ\xE0 P\xC8RE \xC7\xD1", 3, 11, 40,
         Pad("Niccolo Societa PERE CN", 30)},
        {"ligatures and typographic apostrophe", "C\xC6SAR D\x92" "ANGELO \xDF", 3, 11, 40,
         Pad("CAESAR D'ANGELO ss", 30)},
        {"line ends and other bytes become blanks", "VIA\r\nROMA\t1 \x80\xB0", 3, 11, 40,
         Pad("VIA  ROMA 1   ", 30)},
        {"description over two fields of 40", "D", 5, 11, 90, Pad("D", 80)},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        MavFixture fixture(cbitest::FolderText(folder));
        cbi::clsRigaIncassi* line = AddLine(fixture.mav, 1000);
        if (row.record == 2)
            fixture.mav.creditorDescription = row.text;
        else if (row.record == 3)
            line->debtorName = row.text;
        else
            line->description = row.text;
        ASSERT_EQ(fixture.mav.WriteFlow(), 1) << row.what;
        const std::vector<std::string> records = fixture.Written();
        EXPECT_EQ(At(records[static_cast<std::size_t>(row.record)], row.first, row.last), row.expected) << row.what;
        for (const std::string& record : records) {
            EXPECT_EQ(record.size(), 120u) << row.what;
            // Where char is signed, a byte above 127 is negative and fails the first test; where
            // it is unsigned, it fails the second.
            for (const char c : record)
                EXPECT_TRUE(c >= 32 && c < 127) << row.what << ": byte " << static_cast<int>(c);
        }
    }
}

// What is missing takes a different filler by kind of field: bank and branch codes become zeros,
// while account numbers, the due date and the fiscal code withheld for privacy become blanks.
TEST(MavWriter, PrivacyLeavesTheFiscalCodeBlankAndEmptyAccountsGiveZeros)
{
    TempFolder folder;
    MavFixture fixture(cbitest::FolderText(folder));
    fixture.mav.privacy = true;
    fixture.mav.accountIban.Assign("");
    cbi::clsRigaIncassi* line = AddLine(fixture.mav, 1000);
    line->debtorAccount.Assign("");
    line->dueDate.Clear();
    ASSERT_EQ(fixture.mav.WriteFlow(), 1);
    const std::vector<std::string> records = fixture.Written();
    EXPECT_EQ(At(records[3], 71, 86), Spaces(16));
    EXPECT_EQ(At(records[0], 9, 13), "00000");
    EXPECT_EQ(At(records[1], 23, 28), Spaces(6));
    EXPECT_EQ(At(records[1], 48, 79), "0000000000" + Spaces(12) + "0000000000");
}

// A type of one blank counts as none. With type 1 the seven columns hold the type, the qualifier
// and the bank code of vehicleIban: 1, $ and 05428.
TEST(MavWriter, TheFlowTypeFillsTheHeaderOnlyWhenItIsNotBlank)
{
    struct Row {
        const char* type;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"", Spaces(7)},
        {" ", Spaces(7)},
        {"1", "1$05428"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        MavFixture fixture(cbitest::FolderText(folder));
        fixture.mav.flowType = row.type;
        // The qualifier and the IBAN are set for every row, so the blank results show that the
        // type alone decides.
        fixture.mav.flowQualifier = "$";
        fixture.mav.vehicleIban.Assign("IT60X0542811101000000123456");
        AddLine(fixture.mav, 1000);
        ASSERT_EQ(fixture.mav.WriteFlow(), 1);
        EXPECT_EQ(At(fixture.Written()[0], 105, 111), row.expected) << "type '" << row.type << "'";
    }
}

// Two lines go to the flow the writer starts with and one to the flow added after them, hence 2
// flows and 3 dispositions. Nothing is written, so the folder name is not used.
TEST(MavWriter, CountDispositionsAddsEveryFlow)
{
    cbi::clsMAV mav("unused");
    AddLine(mav, 100);
    AddLine(mav, 100);
    cbitest::FixedFlow(mav);
    AddLine(mav, 100);
    EXPECT_EQ(mav.flows.Count(), 2);
    EXPECT_EQ(mav.CountDispositions(), 3);
}

// Only the shape can be checked because the time varies: two letters and fourteen digits, and a
// path made of folder, slash, name and extension.
TEST(MavWriter, TheSupportNameComesFromTheClock)
{
    const cbi::clsFlussoCBI flow("IM", "/flows");
    EXPECT_EQ(flow.supportName.Length(), 16);
    EXPECT_EQ(Str(flow.supportName.Left(2)), "IM");
    EXPECT_TRUE(flow.supportName.FromPosition(2).ContainsOnly("0123456789"));
    EXPECT_EQ(Str(flow.filePath), "/flows/" + Str(flow.supportName) + ".cbi");
    EXPECT_EQ(flow.creationDate.Length(), 6);
}

// Regression: writers made one after the other within a second saved to the same file, the last replacing the rest.
TEST(MavWriter, FlowsMadeInTheSameSecondGetFilesOfTheirOwn)
{
    TempFolder folder;
    std::vector<std::string> paths;
    // These writers use the flow they are built with, not the fixed one. The loop may run past the
    // end of a second, and the checks still hold, since they ask only for different names.
    for (int i = 0; i < 3; ++i) {
        cbi::clsMAV mav(cbitest::FolderText(folder));
        FillCreditor(mav);
        AddLine(mav, 1000 + i);
        ASSERT_EQ(mav.WriteFlow(), 1);
        paths.push_back(Str(mav.currentFlow->filePath));
        EXPECT_EQ(cbitest::ReadAll(paths.back()), Str(mav.currentFlow->recordText));
    }
    // Three files in the folder also prove that the first and third paths differ, which the two
    // comparisons below leave open.
    EXPECT_EQ(cbitest::Files(folder).size(), 3u);
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
}

// The report line is tab-separated and ends with a tab. Missing dates leave their columns empty,
// which gives the four tabs after 12.34, and -5 cents keep sign and leading zero as -0.05.
TEST(ReceiptLine, ToReportLine)
{
    struct Row {
        int amount;
        bool dated;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {1234, false, "12.34\t\t\t\tROSSI\tRATA\t42\t7\t9\t"},
        {-5, true, "-0.05\t14/03/2025\t15/03/2025\t01/04/2025\tROSSI\tRATA\t42\t7\t9\t"},
    };
    for (const Row& row : rows) {
        cbi::clsRigaIncassi line;
        line.amount = row.amount;
        line.debtorName = "ROSSI";
        line.description = "RATA";
        line.debtorCode = 42;
        line.id = 7;
        line.destinationId = 9;
        if (row.dated) {
            line.paymentDate = vornbase::clsDateTime::InitFromParts(2025, 3, 14);
            line.valueDate = vornbase::clsDateTime::InitFromParts(2025, 3, 15);
            line.dueDate = vornbase::clsDateTime::InitFromParts(2025, 4, 1);
        }
        EXPECT_EQ(Str(line.ToReportLine()), row.expected) << row.amount;
    }
}

// Checks how the code line is put together: amount of at least nine digits, sender code,
// identification, account, and three check characters that depend on the parts before them.
TEST(ReceiptLine, ComposeCodeLine)
{
    cbi::clsRigaIncassi line;
    line.amount = 5;
    line.debtorCode = 1;
    line.id = 1;
    ASSERT_TRUE(line.ComposeCodeLine("S1234", "IT60X0542811101000000123456", ""));
    EXPECT_EQ(Str(line.amountDigits), "000000005");
    EXPECT_EQ(Str(line.identificationCode), "MZZYZZZZZZY");
    EXPECT_EQ(Str(line.identificationWithId), "MZZYZZZZZZYZZZZY");
    EXPECT_EQ(Str(line.fullIdentification), "S1234MZZYZZZZZZYZZZZY");
    const std::string first = Str(clsString().AssignChar(clsString("000000005").CheckChar()));
    const std::string second = Str(clsString().AssignChar(clsString("S1234MZZYZZZZZZYZZZZY").CheckChar()));
    // The third check character is taken over the bare values, including the first two check
    // characters but without the separators that the printed line puts between them.
    const std::string third = Str(clsString().AssignChar(
        clsString(("000000005" + first + "S1234MZZYZZZZZZYZZZZY" + second + "IT60X0542811101000000123456" + "1" +
                   "E")
                      .c_str())
            .CheckChar()));
    EXPECT_EQ(Str(line.firstCheck), first);
    EXPECT_EQ(Str(line.codeLine), ">000000005<" + first + ">S1234MZZYZZZZZZYZZZZY<" + second +
                                      "+IT60X0542811101000000123456>1<E+" + third + "<");

    // Nine digits are a minimum, not a limit: a ten-digit amount appears whole.
    line.amount = 1234567890;
    // A form number, when given, replaces the identification built from the debtor code; the part
    // for the id, ZZZZY, still follows it.
    ASSERT_TRUE(line.ComposeCodeLine("S1234", "ACC", "FORM77"));
    EXPECT_EQ(Str(line.amountDigits), "1234567890");
    EXPECT_EQ(Str(line.fullIdentification), "S1234FORM77ZZZZY");
    EXPECT_EQ(Str(line.codeLine.Left(12)), ">1234567890<");

    // A refused composition must leave the previous code line untouched.
    const std::string before = Str(line.codeLine);
    line.currency = "";
    EXPECT_FALSE(line.ComposeCodeLine("S1234", "ACC", ""));
    EXPECT_EQ(Str(line.codeLine), before);
    // Restored so that the next refusal is due to the empty document type alone.
    line.currency = "E";
    line.documentType = "";
    EXPECT_FALSE(line.ComposeCodeLine("S1234", "ACC", ""));
}

// Writing these records directly, with no disposition under way, adds no text and does not raise
// the record counter.
TEST(MavWriter, Record70NeedsADisposition)
{
    cbi::clsMAV mav("unused");
    mav.WriteRecord70();
    mav.WriteRecord51();
    EXPECT_TRUE(mav.currentFlow->recordText.IsEmpty());
    EXPECT_EQ(mav.currentFlow->recordCounter, 0);
}

} // namespace

namespace {

// The last year the two digits of a flow give back: twenty years after this one.
int LastYearOfTheFlow()
{
    const std::time_t now = std::time(nullptr);
    // tm_year counts from 1900, so in 2024 it is 124 and the result is 124 + 1900 + 20 = 2044.
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900 + 20;
}

// Two digits cover a hundred years, here the last year L and the 99 before it. With L = 2044, 2045
// is refused because 45 reads as 1945, and 1944 is refused because 44 reads as 2044. The window
// follows today's date, although the flow itself is dated 2024.
TEST(MavWriter, ADueDateItsTwoDigitsCannotGiveBackWritesNoFlow)
{
    // The written member serves twice, as the result of WriteFlow and as the number of files in
    // the folder.
    const struct {
        int year;
        int written;
    } cases[] = {{LastYearOfTheFlow(), 1}, {LastYearOfTheFlow() + 1, 0}, {LastYearOfTheFlow() - 99, 1},
                 {LastYearOfTheFlow() - 100, 0}};
    for (const auto& row : cases) {
        TempFolder folder;
        MavFixture fixture(cbitest::FolderText(folder));
        AddLine(fixture.mav, 1000)->dueDate = vornbase::clsDateTime::InitFromParts(row.year, 3, 15);
        EXPECT_EQ(fixture.mav.WriteFlow(), row.written) << row.year;
        EXPECT_EQ(cbitest::Files(folder).size(), static_cast<std::size_t>(row.written)) << row.year;
        EXPECT_EQ(cbi::ShortDateReadsBack(vornbase::clsDateTime::InitFromParts(row.year, 3, 15)), row.written == 1)
            << row.year;
    }
    // An empty date has no year to lose, so it passes, and a line without a due date can still be
    // written.
    EXPECT_TRUE(cbi::ShortDateReadsBack(vornbase::clsDateTime()));
}

} // namespace
