#pragma once

#include "engine/VornBase/clsString.h"

#include <cstdint>

namespace vornbase {

class clsDateTime;

// Builds and reads fixed-width records: fields are appended left to right, each padded or cut to its width, and
// read back by position and width. Positions are 0-based bytes. Every append returns the new length.
//
// Padding right to a width cuts a longer text to its first characters; padding left keeps its last ones.
class clsRecord : public clsString {
public:
    clsRecord() = default;
    // A copy of the text up to its first zero byte.
    explicit clsRecord(const clsString& text);
    ~clsRecord() override;

    int AddBlanks(int n);
    int PadToColumn(int column);
    int AddString(const clsString& text, bool zeroTerminator = false);
    int AddText(int width, const clsString& text, char pad = ' ');
    int AddTextChars(int width, const char* text);
    int AddPadded(int width, const clsString& text);
    int AddField16(const clsString& text);
    int AddText2(const clsString& text);
    int AddJoined(const clsString& first, const char* second);
    // Numbers are padded left with zeros; a negative number keeps its sign in the first column.
    int AddNumber(int width, std::int32_t value);
    int AddNumber11(std::int64_t value);
    int AddDouble(int width, double value);
    int AddCents(int width, double value);
    // ddmmyyyy; "00000000" for the empty date.
    int AddDate(const clsDateTime& date);
    int AddNoDate();
    int AddFlag(bool flag);
    // The first count bytes (at most 8) of the value, least significant first.
    int AddBytes(int count, std::uint64_t value);
    // Overwrites width columns from position, padding with blanks up to it first; what follows stays.
    int PutField(int position, int width, const clsString& text);
    // Advances position by width; trailing blanks go when TrimOnRead is set.
    clsString ReadField(int& position, int width) const;
    clsString ReadFieldTo(int& position, int endColumn) const;

    // Non-positional fields: the caller's field code followed by a 16-character value, nothing when the value
    // is absent (empty, zero, unset).
    int AddNpString(const clsString& code, const clsString& text);
    // A long text over several fields with the same code; continuations begin with "+".
    int AddNpText(const clsString& code, const clsString& text);
    int AddNpFlag(const clsString& code, bool flag);
    int AddNpInt(const clsString& code, std::int32_t value);
    int AddNpNumber6(const clsString& code, std::int32_t value);
    // Two decimals after a comma, no thousands mark.
    int AddNpAmount(const clsString& code, double value);
    int AddNpDate(const clsString& code, const clsDateTime& date);
    int AddNpYear(const clsString& code, const clsDateTime& date);

    bool TrimOnRead = true;
};

// An IBAN of upper-case letters and digits, with the Italian parts at fixed positions: CIN at 4, ABI at 5,
// CAB at 10, account at 15. The check digits are carried as given, never computed nor verified.
class clsIBAN : public clsRecord {
public:
    clsIBAN() = default;
    ~clsIBAN() override;

    // Upper-cases, drops every character but letters and digits; an Italian IBAN is rebuilt from its parts.
    clsIBAN& Assign(const clsString& text);
    clsIBAN& SetItalian(const clsString& checkDigits, const clsString& cin, int abi, int cab,
                        const clsString& account);
    clsIBAN& SetParts(const clsString& country, const clsString& checkDigits, const clsString& rest);

    clsString GetCountry() const;
    clsString GetCheckDigits() const;
    clsString GetCIN() const;
    int GetABI() const;
    int GetCAB() const;
    clsString GetAccount() const;
};

} // namespace vornbase
