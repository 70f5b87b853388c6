#pragma once
#include <string>

namespace db {

// The class library's date-time: days since 30 December 1899, the time as the fraction of the day.
struct TDateTime {
    double Val = 0;
    friend constexpr bool operator==(TDateTime a, TDateTime b) = default;
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) = default;
};

struct DateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

TDateTime EncodeDateTime(const DateParts& parts);
DateParts DecodeDateTime(TDateTime value);
// The local date and time of the machine.
TDateTime Now();
bool HasTime(TDateTime value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (a blank or a T between), "dd/mm/yyyy[ hh:nn[:ss]]" and a time
// alone "hh:nn[:ss[.zzz]]" (on day zero).
bool ParseDateTime(const std::string& text, TDateTime& result);
// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss": the text form both databases store and accept.
std::string FormatIsoDateTime(TDateTime value, bool withTime);
// "dd/mm/yyyy", with " hh:nn:ss" when asked.
std::string FormatItalianDateTime(TDateTime value, bool withTime);

}  // namespace db
