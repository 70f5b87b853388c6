/*
 * Builds fixed-width bank flows from lists of payment lines and saves each flow to its own file.
 * WriteFlow checks the lines of the current flow, reserves the file name, has the record writers
 * append header, dispositions and trailer to the flow's text, and then saves it. The record
 * writers take their data from the writer's own fields and from the current line, which WriteFlow
 * sets before calling them. BeginRecord and EndRecord enclose a record and keep the record count
 * and the width right.
 */
#include "engine/VornBase/cbi/clsCBI.h"

#include "engine/VornBase/LetturaTesto.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

using vornbase::clsDateTime;
using vornbase::clsIBAN;
using vornbase::clsRecord;
using vornbase::clsString;

namespace cbi {

namespace {

constexpr int textWidthCreditor = 24;

// Windows-1252 bytes 128-255 as plain ASCII: a letter becomes its letter without accent (two letters for the
// ligatures), typographic quotes and dashes their ASCII forms; an empty entry is a blank.
constexpr const char* highBytes[128] = {
    "",  "",  "",  "f", "",  "",  "",  "",  "",  "",  "S", "",  "OE", "",  "Z", "",   // 0x80
    "",  "'", "'", "",  "",  "",  "-", "-", "",  "",  "s", "",  "oe", "",  "z", "Y",  // 0x90
    "",  "",  "",  "",  "",  "",  "",  "",  "",  "",  "a", "",  "",   "",  "",  "",   // 0xA0
    "",  "",  "",  "",  "",  "",  "",  "",  "",  "",  "o", "",  "",   "",  "",  "",   // 0xB0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I", // 0xC0
    "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "ss", // 0xD0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", // 0xE0
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y",  // 0xF0
};

bool SaveComplete(clsRecord& text, const clsString& path)
{
    if (!text.SaveToFile(path, true))
        return false;
    // A save is only done when the whole flow lies in the file: a bank given half a flow pays half of it.
    const std::string systemPath = path.SystemPath();
    std::error_code error;
    const auto size = std::filesystem::file_size(systemPath, error);
    if (!error && size == static_cast<std::uintmax_t>(text.Length()))
        return true;
    // Removing a partial file also frees its name; whether the removal works does not change the
    // answer.
    std::filesystem::remove(systemPath, error);
    return false;
}

// The clock's time, one second past the last time given out when the clock has not moved on since. Flows made
// within the same second would otherwise share their support name and so their file, the last one saved
// replacing the others.
clsDateTime NewCreationTime()
{
    static std::atomic<std::time_t> last{0};
    const std::time_t now = std::time(nullptr);
    std::time_t previous = last.load();
    std::time_t next = 0;
    // A failed exchange loads the newer value into previous, so next is worked out again and two
    // threads cannot get the same second. With last at 1000 and the clock still at 1000, the
    // results are 1001, then 1002.
    do {
        next = now > previous ? now : previous + 1;
    } while (!last.compare_exchange_weak(previous, next));
    clsDateTime created;
    created.SetFromTime(next);
    return created;
}

clsDateTime OneSecondLater(clsDateTime time)
{
    // The milliseconds run from the start of the minute, seconds included: 59500 becomes 60500,
    // then 500 in the next minute. At 23:59 the carry reaches the day.
    int milliseconds = time.GetMilliseconds() + 1000;
    int minute = time.GetMinute();
    int hour = time.GetHour();
    if (milliseconds >= 60000) {
        milliseconds -= 60000;
        if (++minute == 60) {
            minute = 0;
            if (++hour == 24) {
                hour = 0;
                time.NextDay();
            }
        }
    }
    time.SetHour(hour);
    time.SetMinute(minute);
    time.SetMilliseconds(milliseconds);
    return time;
}

void NameFlow(clsFlussoCBI& flow, const clsString& recordCode, const clsDateTime& time)
{
    // Time, name and path change together, so the name written in the records matches the file's.
    flow.nameTime = time;
    flow.supportName = recordCode + time.FormatTimestamp();
    flow.filePath = clsString::JoinedPath(flow.outputFolder, flow.supportName + ".cbi");
}

// Creates the flow's file exclusively, so that a flow of another program made in the same second keeps its own;
// when the name is taken the flow takes the name of the next second. False when no file can be created.
bool CreateFlowFile(clsFlussoCBI& flow, const clsString& recordCode)
{
    // A repeated write reuses the file this flow already made instead of finding its own name
    // taken.
    if (flow.fileCreated)
        return true;
    constexpr int attempts = 1000;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string path = flow.filePath.SystemPath();
        // O_EXCL makes the test and the creation one step, so two programs cannot both get the
        // name. The empty file just holds the name until SaveComplete fills it.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            flow.fileCreated = true;
            return true;
        }
        if (errno != EEXIST)
            return false;
        NameFlow(flow, recordCode, OneSecondLater(flow.nameTime));
    }
    return false;
}

void RemoveFlowFile(clsFlussoCBI& flow)
{
    // A file this flow did not create must stay. Clearing the flag below lets a later write create
    // the file anew.
    if (!flow.fileCreated)
        return;
    std::error_code ignored;
    std::filesystem::remove(flow.filePath.SystemPath(), ignored);
    flow.fileCreated = false;
}

} // namespace

bool ShortDateReadsBack(const clsDateTime& date)
{
    // 1931 and 2031 both go out as 31, and the two digits read back as a single year, so at least
    // one of them is refused. An empty date has no century to lose.
    return date.IsEmpty() || vornbase::AnnoDaDueCifre(date.GetYear() % 100) == date.GetYear();
}

clsString BankText(const clsString& text)
{
    clsString plain;
    for (int i = 0; i < text.Length(); ++i) {
        const auto c = static_cast<unsigned char>(text.Buffer()[i]);
        if (c >= 32 && c < 127) {
            plain.AppendChar(c);
            continue;
        }
        // Control characters, line ends among them, become blanks: a line end inside a field would
        // break the record in two.
        const char* letters = c >= 128 ? highBytes[c - 128] : "";
        if (*letters == 0)
            plain.AppendChar(' ');
        // A ligature adds two characters, so the result can be longer than the input; callers that
        // slice text into columns convert it first.
        for (; *letters != 0; ++letters)
            plain.AppendChar(static_cast<unsigned char>(*letters));
    }
    return plain;
}

// Lines

clsRigaCBI::~clsRigaCBI() = default;

int clsRigaCBI::LineKind() const
{
    return 0;
}

clsString clsRigaCBI::ToReportLine() const
{
    clsString line;
    // Amounts are whole cents: 12345 is shown as 123.45.
    line.AssignDouble(amount / 100.0, 2, false, false);
    const clsString tab("\t");
    for (const clsDateTime* date : {&paymentDate, &valueDate, &dueDate})
        line += tab + date->FormatDateDMY(false);
    line += tab + debtorName + tab + description;
    line += tab + clsString().AssignInt(debtorCode);
    line += tab + clsString().AssignInt(id);
    line += tab + clsString().AssignInt(destinationId);
    line += tab;
    return line;
}

// Flows

clsFlussoCBI::clsFlussoCBI(const clsString& recordCode, const clsString& outputFolder)
    : clsFlussoCBI(recordCode, outputFolder, NewCreationTime())
{
}

clsFlussoCBI::clsFlussoCBI(const clsString& recordCode, const clsString& outputFolder, const clsDateTime& created)
    : outputFolder(outputFolder), creationDate(created.FormatDateDDMMYY())
{
    NameFlow(*this, recordCode, created);
}

clsFlussoCBI::~clsFlussoCBI() = default;

// Writer

clsCBI::clsCBI(const clsString& recordCode, const clsString& outputFolder)
    : recordCode(recordCode), outputFolder(outputFolder)
{
    NewFlow();
}

clsCBI::~clsCBI() = default;

clsFlussoCBI* clsCBI::NewFlow(clsFlussoCBI* flow)
{
    if (flow == nullptr)
        flow = new clsFlussoCBI(recordCode, outputFolder);
    // A refused flow is deleted here, so the caller must go on with the returned pointer and not
    // with the one it passed.
    if (flows.AddValue(flow) < 0) {
        delete flow;
        return currentFlow;
    }
    currentFlow = flow;
    return flow;
}

int clsCBI::CountDispositions() const
{
    int count = 0;
    for (int i = 0; i < flows.Count(); ++i) {
        // Lines without a positive amount count here too, though WriteFlow sends none of them, so
        // this number can be higher than the sum of its results.
        if (const clsFlussoCBI* flow = flows.GetAt(i))
            count += flow->dispositions.Count();
    }
    return count;
}

// Returns the number of dispositions saved, or 0 when the flow was not sent. A first pass refuses
// lines that cannot be sent before a file is made for them; the second writes the records.
int clsCBI::WriteFlow()
{
    clsFlussoCBI* flow = currentFlow;
    if (flow == nullptr)
        return 0;
    // Everything of an earlier write is dropped, so writing again cannot double the records or the total.
    flow->dispositionCounter = 0;
    flow->recordCounter = 0;
    flow->total = 0;
    flow->recordText.Clear();
    flow->totalAmount = vornbase::clsCurrency();
    bool anyAmount = false;
    for (int i = 0; i < flow->dispositions.Count(); ++i) {
        const clsRigaCBI* line = flow->dispositions.GetAt(i);
        anyAmount = anyAmount || (line != nullptr && line->amount > 0);
        // A due date the flow would give back in another century is never sent.
        if (line != nullptr && line->amount > 0 && !ShortDateReadsBack(line->dueDate))
            return 0;
    }
    // The support name is settled before the records that carry it are written.
    if (anyAmount && !CreateFlowFile(*flow, recordCode))
        return 0;
    long long total = 0;
    bool headerWritten = false;
    for (int i = 0; i < flow->dispositions.Count(); ++i) {
        clsRigaCBI* line = flow->dispositions.GetAt(i);
        if (line == nullptr)
            continue;
        // Set before the header and the records, because the record writers read the line through
        // CurrentLine.
        flow->currentDisposition = line;
        if (!headerWritten) {
            WriteHeader();
            headerWritten = true;
        }
        if (line->amount <= 0)
            continue;
        total += line->amount;
        // The sum is kept in a wider type so that it can pass the limit and be noticed: INT_MAX
        // cents are 21,474,836.47.
        if (total > INT_MAX) {
            // The flow's total must stay representable; such a flow is refused whole.
            flow->dispositionCounter = 0;
            flow->total = 0;
            RemoveFlowFile(*flow);
            return 0;
        }
        flow->total = static_cast<int>(total);
        // Raised before the records are written, as they carry it: the first disposition is number
        // 1.
        ++flow->dispositionCounter;
        WriteDisposition();
    }
    // With no positive amount the header may already be in the text, but this call has created no
    // file and saves nothing.
    if (flow->dispositionCounter <= 0)
        return 0;
    WriteTrailer();
    if (!SaveComplete(flow->recordText, flow->filePath)) {
        // Nothing reached the bank's file: the caller must not count these dispositions as sent.
        RemoveFlowFile(*flow);
        flow->dispositionCounter = 0;
        flow->total = 0;
        return 0;
    }
    (void)flow->totalAmount.SetScaled(flow->total, 2);
    return flow->dispositionCounter;
}

void clsCBI::WriteDisposition()
{
    // The order of these calls is the order of the records in the file.
    WriteRecord14();
    WriteRecord20();
    WriteRecord30();
    WriteRecord40();
    WriteRecord50();
    WriteRecord51();
    WriteRecord70();
}

// Record building

bool clsCBI::BeginRecord(clsRecord& record, const clsString& code, bool progressive)
{
    if (currentFlow == nullptr)
        return false;
    // Counts header and trailer as well. A writer must check its line before it calls this, or a
    // record begun and not written would make the trailer's count too high.
    ++currentFlow->recordCounter;
    record.Clear();
    record.AddBlanks(1);
    AddText(record, 2, code);
    // The disposition's number in seven digits, shared by its records: 0000003 for the third.
    // Header and trailer go without it.
    if (progressive)
        AddNumber(record, 7, currentFlow->dispositionCounter);
    return true;
}

void clsCBI::EndRecord(clsRecord& record)
{
    // Padding widens a short record and truncation cuts a long one, so together they give the
    // exact width. currentFlow needs no test here, as BeginRecord must have returned true first.
    record.PadToColumn(recordWidth);
    record.Truncate(recordWidth);
    currentFlow->recordText.AddJoined(record, "\r\n");
}

void clsCBI::AddText(clsRecord& record, int width, const clsString& text)
{
    record.AddText(width, BankText(text), ' ');
}

void clsCBI::AddNumber(clsRecord& record, int width, long long value)
{
    // Subtracting from unsigned zero gives the magnitude even of the smallest long long, which has
    // no positive counterpart. The sign is not written.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    const auto size = static_cast<std::size_t>(width < 0 ? 0 : width);
    // The lowest digits are kept: in width 5, 1234567 becomes 34567 and 42 becomes 00042.
    if (digits.size() > size)
        digits.erase(0, digits.size() - size);
    else
        digits.insert(0, size - digits.size(), '0');
    record.AddText(width, clsString(digits.c_str()), ' ');
}

void clsCBI::AddShortDate(clsRecord& record, const clsDateTime& date)
{
    // An empty date takes its six columns as blanks, so the fields after it keep their place.
    record.AddText(6, date.IsEmpty() ? clsString() : date.FormatDateDDMMYY(), ' ');
}

void clsCBI::AddLongDate(clsRecord& record, const clsDateTime& date)
{
    record.AddText(8, date.IsEmpty() ? clsString() : date.FormatDateYMD(0), ' ');
}

void clsCBI::AddAbi(clsRecord& record, const clsIBAN& iban)
{
    AddNumber(record, 5, iban.IsEmpty() ? 0 : iban.GetABI());
}

void clsCBI::AddCab(clsRecord& record, const clsIBAN& iban)
{
    AddNumber(record, 5, iban.IsEmpty() ? 0 : iban.GetCAB());
}

clsRigaCBI* clsCBI::CurrentLine() const
{
    return currentFlow != nullptr ? currentFlow->currentDisposition : nullptr;
}

// Records

void clsCBI::WriteHeader()
{
    if (currentFlow == nullptr)
        NewFlow();
    clsRecord record;
    if (!BeginRecord(record, recordCode, false))
        return;
    AddText(record, 5, senderCode);
    AddAbi(record, accountIban);
    AddText(record, 6, currentFlow->creationDate);
    AddText(record, 20, currentFlow->supportName);
    record.AddBlanks(65);
    // A blank or empty type gives seven blanks, the width of the three fields they replace (1 + 1
    // + 5), so the final E stays in its column.
    if (flowType.Compare(clsString(" "), false) > 0) {
        AddText(record, 1, flowType);
        AddText(record, 1, flowQualifier);
        AddAbi(record, vehicleIban);
    } else {
        record.AddBlanks(7);
    }
    record.AddBlanks(2);
    AddText(record, 1, "E");
    EndRecord(record);
}

void clsCBI::WriteRecord14()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "14"))
        return;
    record.AddBlanks(12);
    AddShortDate(record, line->dueDate);
    // The sign flag picks the causal, the character after the amount and, in the trailer, the
    // column of the total; the three must agree.
    AddText(record, 5, sign ? secondCausal : firstCausal);
    AddNumber(record, 13, line->amount);
    AddText(record, 1, sign ? "+" : "-");
    AddAbi(record, accountIban);
    AddCab(record, accountIban);
    AddText(record, 12, accountIban.GetAccount());
    AddAbi(record, line->debtorAccount);
    AddCab(record, line->debtorAccount);
    record.AddBlanks(12);
    AddText(record, 5, companyCode);
    AddText(record, 1, "4");
    AddNumber(record, 16, line->debtorCode);
    record.AddBlanks(6);
    AddText(record, 1, "E");
    EndRecord(record);
}

void clsCBI::WriteRecord20()
{
    clsRecord record;
    if (CurrentLine() == nullptr || !BeginRecord(record, "20"))
        return;
    // Converted before slicing, since a ligature grows to two letters. The four slices of 24 hold
    // 96 characters; AddText converts them again, which leaves plain ASCII unchanged.
    const clsString plain = BankText(creditorDescription);
    for (int slice = 0; slice < 4; ++slice)
        AddText(record, textWidthCreditor, plain.Mid(slice * textWidthCreditor, textWidthCreditor));
    EndRecord(record);
}

void clsCBI::WriteRecord30()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "30"))
        return;
    const clsString name = BankText(line->debtorName);
    AddText(record, 30, name.Mid(0, 30));
    AddText(record, 30, name.Mid(30, 30));
    // With privacy on, the fiscal code is left blank but its 16 columns stay.
    AddText(record, 16, privacy ? clsString() : line->debtorFiscalCode);
    EndRecord(record);
}

void clsCBI::WriteRecord40()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "40"))
        return;
    AddText(record, 30, line->address);
    // Leading zeros that a number cannot hold come back here: 184 is written 00184.
    AddNumber(record, 5, line->postalCode);
    AddText(record, 25, line->town + " " + line->province);
    AddText(record, 28, line->addressLine2);
    AddText(record, 2, "IT");
    EndRecord(record);
}

void clsCBI::WriteRecord50()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "50"))
        return;
    const clsString description = BankText(line->description);
    AddText(record, 40, description.Mid(0, 40));
    AddText(record, 40, description.Mid(40, 40));
    record.AddBlanks(10);
    AddText(record, 16, senderFiscalCode);
    EndRecord(record);
}

void clsCBI::WriteTrailer()
{
    clsRecord record;
    if (!BeginRecord(record, "EF", false))
        return;
    AddText(record, 5, senderCode);
    AddAbi(record, accountIban);
    AddText(record, 6, currentFlow->creationDate);
    AddText(record, 20, currentFlow->supportName);
    record.AddBlanks(6);
    AddNumber(record, 7, currentFlow->dispositionCounter);
    // The total goes in the first or the second of these fields according to the sign flag, and
    // the other holds zeros.
    AddNumber(record, 15, sign ? 0 : currentFlow->total);
    AddNumber(record, 15, sign ? currentFlow->total : 0);
    // BeginRecord has already counted this record, so the number includes the trailer itself.
    AddNumber(record, 7, currentFlow->recordCounter);
    record.AddBlanks(24);
    AddText(record, 1, "E");
    EndRecord(record);
}

} // namespace cbi
