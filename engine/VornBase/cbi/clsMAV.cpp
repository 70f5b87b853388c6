/*
 * Builds the code line of a payment form and writes the two records that the base class leaves to
 * each kind of flow. The code line is composed on the receipt itself, from fields that must be
 * filled beforehand, and is not refreshed when they change. Reading only looks at the first line
 * and hands all the lines to one of two readers, whose result is returned unchanged.
 */
#include "engine/VornBase/cbi/clsMAV.h"

#include "engine/VornBase/clsCStrings.h"

#include <cstdint>

using vornbase::clsRecord;
using vornbase::clsString;

namespace cbi {

namespace {

// A number in the payment form's code digits: base 31 without the characters that are easily misread.
clsString CodeDigits(std::uint64_t value, int width)
{
    clsString digits;
    digits.AssignBase31Code(value, width);
    return digits;
}

clsString CheckOf(const clsString& text)
{
    // A zero character means there is no check character; it becomes an empty string, so nothing
    // is added to the code line.
    const char check = text.CheckChar();
    return check != 0 ? clsString().AssignChar(check) : clsString();
}

} // namespace

// Receipt line

clsRigaIncassi::~clsRigaIncassi() = default;

bool clsRigaIncassi::ComposeCodeLine(const clsString& senderCode, const clsString& account, const clsString& code)
{
    if (documentType.IsEmpty() || currency.IsEmpty())
        return false;
    // In cents without a separator: 12345 becomes "000012345".
    amountDigits.AssignInt(amount);
    // At least nine digits; a larger amount keeps all of its own.
    if (amountDigits.Length() < 9)
        amountDigits.PadLeft('0', 9);
    if (!code.IsEmpty())
        identificationCode = code;
    else
        identificationCode = clsString("M") + CodeDigits(1, 3) +
                             CodeDigits(static_cast<std::uint64_t>(static_cast<std::int64_t>(debtorCode)), 7);
    // The id is appended to a code given by the caller too, so it must be set before this call.
    identificationWithId =
        identificationCode + CodeDigits(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)), 5);
    fullIdentification = senderCode + identificationWithId;
    firstCheck = CheckOf(amountDigits);
    secondCheck = CheckOf(fullIdentification);
    // Covers the first two check characters as well, so it has to be computed after them; the
    // separators of the code line are left out.
    thirdCheck = CheckOf(amountDigits + firstCheck + fullIdentification + secondCheck + account + documentType +
                         currency);
    codeLine = clsString(">") + amountDigits + "<" + firstCheck + ">" + fullIdentification + "<" + secondCheck +
               "+" + account + ">" + documentType + "<" + currency + "+" + thirdCheck + "<";
    return true;
}

// Writer

clsMAV::clsMAV(const clsString& outputFolder) : clsCBI("IM", outputFolder)
{
    firstCausal = "07000";
    secondCausal = "07100";
}

clsMAV::~clsMAV() = default;

int clsMAV::FlowKind() const
{
    return 0;
}

int clsMAV::ReadFlow(const vornbase::clsCStrings& lines)
{
    const clsString* first = lines.Count() > 0 ? lines.GetItem(0) : nullptr;
    // With no lines, or a null first one, the outcome reader is used.
    if (first != nullptr && first->StartsWith(clsString(" IM"), false))
        return ReadReportFlow(lines);
    return ReadOutcomeFlow(lines);
}

void clsMAV::WriteRecord51()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "51"))
        return;
    const auto* receipt = dynamic_cast<const clsRigaIncassi*>(line);
    // A line that is not a clsRigaIncassi still gets its record, with ten zeros; notice 1234 is
    // written as 0000001234.
    AddNumber(record, 10, receipt != nullptr ? receipt->noticeNumber : 0);
    EndRecord(record);
}

void clsMAV::WriteRecord70()
{
    const clsRigaCBI* line = CurrentLine();
    clsRecord record;
    if (line == nullptr || !BeginRecord(record, "70"))
        return;
    record.AddBlanks(83);
    const auto* receipt = dynamic_cast<const clsRigaIncassi*>(line);
    // The empty text of any other kind of line is padded to one blank, the same as the default
    // form type.
    AddText(record, 1, receipt != nullptr ? receipt->formType : clsString());
    EndRecord(record);
}

} // namespace cbi
