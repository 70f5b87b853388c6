#include "engine/VornBase/clsRecord.h"

#include "engine/VornBase/clsDateTime.h"

#include <limits>
#include <string>

namespace vornbase {

namespace {

constexpr int npValueWidth = 16;

clsString PaddedRight(const clsString& text, int width, char pad)
{
    clsString result(text);
    result.PadRight(pad, width < 0 ? 0 : width);
    return result;
}

clsString PaddedLeft(const clsString& text, int width, char pad)
{
    clsString result(text);
    result.PadLeft(pad, width);
    return result;
}

// A number's text padded left with zeros to width; a sign stays in front of the zeros.
clsString ZeroPadded(const clsString& number, int width)
{
    if (number.FirstChar() != '-')
        return PaddedLeft(number, width, '0');
    const clsString digits = PaddedLeft(number.FromPosition(1), width > 1 ? width - 1 : 0, '0');
    return width > 0 ? clsString("-") + digits : clsString();
}

clsString Decimal(std::int64_t value)
{
    return clsString::FromStdString(std::to_string(value));
}

// Leading blanks, an optional sign and decimal digits; 0 without digits.
int LeadingInt(const clsString& text)
{
    const char* bytes = text.Text();
    int i = 0;
    while (i < text.Length() && bytes[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.Length() && (bytes[i] == '-' || bytes[i] == '+')) {
        negative = bytes[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.Length() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        if (value <= std::numeric_limits<int>::max())
            value = value * 10 + (bytes[i] - '0');
    }
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    return static_cast<int>(negative ? -value : value);
}

} // namespace

clsRecord::clsRecord(const clsString& text)
{
    AssignText(text.Buffer());
}

clsRecord::~clsRecord() = default;

int clsRecord::AddBlanks(int n)
{
    if (n > 0)
        Append(clsString::Repeat(' ', n));
    return Length();
}

int clsRecord::PadToColumn(int column)
{
    return AddBlanks(column - Length());
}

int clsRecord::AddString(const clsString& text, bool zeroTerminator)
{
    Append(text);
    if (zeroTerminator)
        AppendChar(0);
    return Length();
}

int clsRecord::AddText(int width, const clsString& text, char pad)
{
    Append(PaddedRight(text, width, pad));
    return Length();
}

int clsRecord::AddTextChars(int width, const char* text)
{
    return AddText(width, clsString(text), ' ');
}

int clsRecord::AddPadded(int width, const clsString& text)
{
    return AddText(width, text, ' ');
}

int clsRecord::AddField16(const clsString& text)
{
    return AddText(npValueWidth, text, ' ');
}

int clsRecord::AddText2(const clsString& text)
{
    return AddText(2, text, ' ');
}

int clsRecord::AddJoined(const clsString& first, const char* second)
{
    Append(first);
    Append(clsString(second));
    return Length();
}

int clsRecord::AddNumber(int width, std::int32_t value)
{
    Append(ZeroPadded(Decimal(value), width));
    return Length();
}

int clsRecord::AddNumber11(std::int64_t value)
{
    Append(ZeroPadded(Decimal(value), 11));
    return Length();
}

int clsRecord::AddDouble(int width, double value)
{
    clsString number;
    number.AssignDoubleDefault(value);
    Append(ZeroPadded(number, width));
    return Length();
}

int clsRecord::AddCents(int width, double value)
{
    return AddDouble(width, value * 100.0);
}

int clsRecord::AddDate(const clsDateTime& date)
{
    Append(date.FormatDateTime(false, 0));
    return Length();
}

int clsRecord::AddNoDate()
{
    Append(clsString("00000000"));
    return Length();
}

int clsRecord::AddFlag(bool flag)
{
    AppendChar(flag ? '1' : '0');
    return Length();
}

int clsRecord::AddBytes(int count, std::uint64_t value)
{
    for (int i = 0; i < count && i < 8; ++i)
        AppendChar(static_cast<unsigned char>(value >> (8 * i)));
    return Length();
}

int clsRecord::PutField(int position, int width, const clsString& text)
{
    if (position < 0 || width < 0)
        return Length();
    PadToColumn(position);
    const clsString kept = position + width < Length() ? FromPosition(position + width) : clsString();
    Truncate(position);
    Append(PaddedRight(text, width, ' '));
    Append(kept);
    return Length();
}

clsString clsRecord::ReadField(int& position, int width) const
{
    if (width <= 0)
        return clsString();
    const int start = position;
    position = position > std::numeric_limits<int>::max() - width ? std::numeric_limits<int>::max() : position + width;
    if (start < 0 || start >= Length())
        return clsString();
    clsString field = Mid(start, width);
    if (TrimOnRead)
        field.TrimRight(' ');
    return field;
}

clsString clsRecord::ReadFieldTo(int& position, int endColumn) const
{
    return ReadField(position, endColumn - position);
}

int clsRecord::AddNpString(const clsString& code, const clsString& text)
{
    if (text.IsEmpty())
        return Length();
    Append(code);
    return AddField16(text);
}

int clsRecord::AddNpText(const clsString& code, const clsString& text)
{
    clsString printable(text);
    printable.KeepPrintableAscii(' ');
    int offset = 0;
    while (offset < printable.Length()) {
        Append(code);
        if (offset == 0) {
            AddField16(printable.Mid(0, npValueWidth));
            offset = npValueWidth;
        } else {
            AddField16(clsString("+") + printable.Mid(offset, npValueWidth - 1));
            offset += npValueWidth - 1;
        }
    }
    return Length();
}

int clsRecord::AddNpFlag(const clsString& code, bool flag)
{
    if (!flag)
        return Length();
    Append(code);
    AddBlanks(npValueWidth - 1);
    return AddFlag(true);
}

int clsRecord::AddNpInt(const clsString& code, std::int32_t value)
{
    if (value == 0)
        return Length();
    Append(code);
    Append(PaddedLeft(Decimal(value), npValueWidth, ' '));
    return Length();
}

int clsRecord::AddNpNumber6(const clsString& code, std::int32_t value)
{
    if (value == 0)
        return Length();
    Append(code);
    Append(PaddedLeft(ZeroPadded(Decimal(value), 6), npValueWidth, ' '));
    return Length();
}

int clsRecord::AddNpAmount(const clsString& code, double value)
{
    if (value == 0)
        return Length();
    clsString amount;
    amount.AssignDouble(value, 2, true, false);
    Append(code);
    Append(PaddedLeft(amount, npValueWidth, ' '));
    return Length();
}

int clsRecord::AddNpDate(const clsString& code, const clsDateTime& date)
{
    if (date.GetRaw() == 0)
        return Length();
    Append(code);
    AddBlanks(8);
    return AddDate(date);
}

int clsRecord::AddNpYear(const clsString& code, const clsDateTime& date)
{
    if (date.GetRaw() == 0)
        return Length();
    Append(code);
    AddBlanks(12);
    return AddNumber(4, date.GetYear());
}

clsIBAN::~clsIBAN() = default;

clsIBAN& clsIBAN::Assign(const clsString& text)
{
    clsString normalised = text.Upper();
    normalised.KeepAlnum(0);
    if (normalised.Left(2).Compare(clsString("IT"), false) == 0) {
        const clsString check = normalised.Mid(2, 2);
        const clsString cin = normalised.Mid(4, 1);
        const int abi = LeadingInt(normalised.Mid(5, 5));
        const int cab = LeadingInt(normalised.Mid(10, 5));
        const clsString account = normalised.Mid(15, 12);
        return SetItalian(check, cin, abi, cab, account);
    }
    return SetParts(normalised.Left(2), normalised.Mid(2, 2), normalised.FromPosition(4));
}

clsIBAN& clsIBAN::SetItalian(const clsString& checkDigits, const clsString& cin, int abi, int cab,
                             const clsString& account)
{
    clsRecord built;
    built.AddString(clsString("IT"));
    built.AddPadded(2, checkDigits);
    built.AddPadded(1, cin);
    built.AddNumber(5, abi);
    built.AddNumber(5, cab);
    built.AddPadded(12, account);
    built.KeepAlnum(0);
    AssignString(built);
    return *this;
}

clsIBAN& clsIBAN::SetParts(const clsString& country, const clsString& checkDigits, const clsString& rest)
{
    clsRecord built;
    built.AddPadded(2, country);
    built.AddPadded(2, checkDigits);
    built.AddString(rest);
    built.KeepAlnum(0);
    AssignString(built);
    return *this;
}

clsString clsIBAN::GetCountry() const
{
    return Mid(0, 2);
}

clsString clsIBAN::GetCheckDigits() const
{
    return Mid(2, 2);
}

clsString clsIBAN::GetCIN() const
{
    return Mid(4, 1);
}

int clsIBAN::GetABI() const
{
    return LeadingInt(Mid(5, 5));
}

int clsIBAN::GetCAB() const
{
    return LeadingInt(Mid(10, 5));
}

clsString clsIBAN::GetAccount() const
{
    return Mid(15, 12);
}

} // namespace vornbase
