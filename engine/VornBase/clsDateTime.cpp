#include "engine/VornBase/clsDateTime.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsString.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace vornbase {

namespace {

constexpr int daysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

constexpr const char* monthNames[12] = {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                                        "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};

constexpr int millisecondsPerDay = 86400000;
// The serial of 1 January of year 1.
constexpr int firstSerial = 285;

// The text up to its first zero byte.
std::string PlainText(const clsString& text)
{
    return text.ToStdString();
}

int ClampToInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// 1 to 12, or 13 when the word names no month.
int MonthOfWord(const std::string& word)
{
    for (int month = 0; month < 12; ++month) {
        const std::string name = monthNames[month];
        if (EqualsIgnoringCase(word, name.c_str()) || EqualsIgnoringCase(word.substr(0, 3), name.substr(0, 3).c_str()))
            return month + 1;
    }
    return 13;
}

std::string Digits(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

} // namespace

clsDateTime clsDateTime::InitMode(int mode, int days)
{
    clsDateTime value;
    if (mode == 1)
        value.SetNow();
    if (days != 0)
        value.AddDays(days);
    return value;
}

clsDateTime clsDateTime::InitFromParts(int year, int month, int day, int hour, int minute, int milliseconds)
{
    clsDateTime value;
    value.SetParts(year, month, day, hour, minute, milliseconds);
    return value;
}

clsDateTime clsDateTime::InitFromText(const clsString& text)
{
    clsDateTime value;
    value.Parse(text);
    return value;
}

clsDateTime clsDateTime::InitFromDouble(double serial)
{
    clsDateTime value;
    value.SetDouble(serial);
    return value;
}

clsDateTime clsDateTime::InitFromCurrency(const clsCurrency& amount)
{
    clsDateTime value;
    value.SetDouble(static_cast<double>(amount.ToDouble()));
    return value;
}

clsDateTime clsDateTime::InitFromRaw(std::uint64_t raw)
{
    clsDateTime value;
    value.SetRaw(raw);
    return value;
}

clsDateTime clsDateTime::InitFromInt(int packed)
{
    clsDateTime value;
    const auto bits = static_cast<std::uint32_t>(packed);
    for (int i = 0; i < 4; ++i)
        value.bytes_[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    const std::uint8_t fill = packed < 0 ? 0xFF : 0;
    for (int i = 4; i < 8; ++i)
        value.bytes_[i] = fill;
    value.Validate();
    return value;
}

bool clsDateTime::Assign(const clsDateTime& other)
{
    bytes_ = other.bytes_;
    return Validate();
}

void clsDateTime::SetYear(int year) noexcept
{
    bytes_[0] = static_cast<std::uint8_t>(year >> 8);
    bytes_[1] = static_cast<std::uint8_t>(year);
}

void clsDateTime::SetMilliseconds(int milliseconds) noexcept
{
    bytes_[6] = static_cast<std::uint8_t>(milliseconds >> 8);
    bytes_[7] = static_cast<std::uint8_t>(milliseconds);
}

bool clsDateTime::SetParts(int year, int month, int day, int hour, int minute, int milliseconds)
{
    SetYear(year);
    SetMonth(month);
    SetDay(day);
    SetHour(hour);
    SetMinute(minute);
    SetMilliseconds(milliseconds);
    return Validate();
}

bool clsDateTime::SetYMD(int n)
{
    return SetParts(n / 10000, n % 10000 / 100, n % 100, 0, 0, 0);
}

bool clsDateTime::SetShortYMD(int n)
{
    if (n < 0 || n > 999999)
        return SetYMD(n);
    return SetYMD(AnnoDaDueCifre(n / 10000) * 10000 + n % 10000);
}

bool clsDateTime::SetDMY(int n)
{
    return SetParts(AnnoDaDueCifre(n % 100), n / 100 % 100, n / 10000 % 100, 0, 0, 0);
}

bool clsDateTime::SetFromNumber(std::int64_t n)
{
    const std::int64_t year = n / 10000000000LL;
    const std::int64_t rest = n % 10000000000LL;
    const int second = static_cast<int>(rest % 100);
    return SetParts(ClampToInt(year), static_cast<int>(rest / 100000000), static_cast<int>(rest / 1000000 % 100),
                    static_cast<int>(rest / 10000 % 100), static_cast<int>(rest / 100 % 100), second * 1000);
}

bool clsDateTime::SetNow()
{
    return SetFromTime(std::time(nullptr));
}

bool clsDateTime::SetFromTime(std::time_t time)
{
    // The reentrant conversion needs no process-wide lock around the runtime's shared buffer.
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        Clear();
        return false;
    }
    return SetFromTm(&local);
}

bool clsDateTime::SetFromTm(const std::tm* time)
{
    Clear();
    if (time == nullptr)
        return false;
    return SetParts(time->tm_year + 1900, time->tm_mon + 1, time->tm_mday, time->tm_hour, time->tm_min,
                    time->tm_sec * 1000);
}

bool clsDateTime::SetRaw(std::uint64_t raw)
{
    for (int i = 0; i < 8; ++i)
        bytes_[i] = static_cast<std::uint8_t>(raw >> (8 * i));
    return Validate();
}

std::uint64_t clsDateTime::GetRaw() const noexcept
{
    std::uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
        raw = raw << 8 | bytes_[i];
    return raw;
}

bool clsDateTime::FromBytes(const clsString& bytes)
{
    Clear();
    const int n = bytes.Length() < 8 ? bytes.Length() : 8;
    if (n > 0)
        std::memcpy(bytes_.data(), bytes.Text(), static_cast<std::size_t>(n));
    return Validate();
}

clsString clsDateTime::ToBytes() const
{
    clsString result;
    if (!IsEmpty())
        result.AssignBytes(bytes_.data(), 8);
    return result;
}

bool clsDateTime::HasNoTime() const noexcept
{
    return bytes_[4] == 0 && bytes_[5] == 0 && bytes_[6] == 0 && bytes_[7] == 0;
}

bool clsDateTime::IsValid() const noexcept
{
    const int year = GetYear();
    const int month = GetMonth();
    const int day = GetDay();
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysOfMonth(year, month) &&
           GetHour() <= 23 && GetMinute() <= 59 && GetMilliseconds() <= 59999;
}

bool clsDateTime::Validate()
{
    if (IsValid())
        return true;
    Clear();
    return false;
}

bool clsDateTime::IsLeapYear(int year) noexcept
{
    return year != 0 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0);
}

int clsDateTime::DaysOfMonth(int year, int month) noexcept
{
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return days[month - 1] + (month == 2 ? LeapIndex(year) : 0);
}

int clsDateTime::GetDayOfYear() const noexcept
{
    const int month = GetMonth();
    if (month < 1 || month > 12)
        return 0;
    return daysBeforeMonth[LeapIndex(GetYear())][month - 1] + GetDay() - 1;
}

std::int64_t clsDateTime::YearStart(std::int64_t year) noexcept
{
    if (year >= 1602) {
        // From 1602 the count is the proleptic Gregorian day number plus 286, beyond 2400 as well.
        const std::int64_t before = year - 1;
        return 365 * before + before / 4 - before / 100 + before / 400 + 1 + 286;
    }
    // Before 1602 the count keeps its historical steps: 1582 has 355 days on it.
    if (year >= 1600)
        return 584309 + 365 * (year - 1600);
    if (year >= 1584)
        return 365 * year + (year - 1581) / 4 + 305;
    if (year == 1583)
        return 578100;
    if (year == 1582)
        return 577745;
    return 577745 - 365 * (1582 - year) - (1583 - year) / 4;
}

int clsDateTime::DaysBeforeYear(int year) const noexcept
{
    return ClampToInt(YearStart(year == 0 ? GetYear() : year));
}

int clsDateTime::GetDaySerial() const noexcept
{
    return ClampToInt(YearStart(GetYear()) + GetDayOfYear());
}

int clsDateTime::GetWeekday() const noexcept
{
    const int weekday = GetDaySerial() % 7;
    return weekday < 0 ? weekday + 7 : weekday;
}

double clsDateTime::ToDouble() const noexcept
{
    const double time = (static_cast<double>(GetHour()) * 60 + GetMinute()) * 60000 + GetMilliseconds();
    return GetDaySerial() + time / millisecondsPerDay;
}

bool clsDateTime::SetDaySerial(int serial)
{
    Clear();
    if (serial == 577014)
        return SetParts(1580, 1, 1);
    if (serial == 577745)
        return SetParts(1582, 1, 1);
    if (serial == 578100)
        return SetParts(1583, 1, 1);
    if (serial < firstSerial || serial >= YearStart(10000))
        return false;
    std::int64_t year = 0;
    std::int64_t start = 0;
    for (;;) {
        std::int64_t step = (serial - start) / 366;
        if (step < 1)
            step = 1;
        year += step;
        start = YearStart(year);
        const int length = IsLeapYear(static_cast<int>(year)) ? 366 : 365;
        if (serial - start < length)
            break;
    }
    const std::int64_t offset = serial - start;
    if (offset < 0)
        return false;
    const int* before = daysBeforeMonth[LeapIndex(static_cast<int>(year))];
    int month = 11;
    while (before[month] > offset)
        --month;
    return SetParts(static_cast<int>(year), month + 1, static_cast<int>(offset - before[month] + 1));
}

bool clsDateTime::SetDouble(double value)
{
    Clear();
    if (!std::isfinite(value) || value < 0 || value >= static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    double whole = std::trunc(value);
    // The time to the nearest millisecond: truncating each part would turn 21:13:27 into 21:13:26.999.
    auto time = static_cast<std::int64_t>(std::llround((value - whole) * millisecondsPerDay));
    if (time >= static_cast<std::int64_t>(millisecondsPerDay)) {
        whole += 1;
        time = 0;
    }
    if (!SetDaySerial(static_cast<int>(whole)))
        return false;
    SetHour(static_cast<int>(time / 3600000));
    SetMinute(static_cast<int>(time / 60000 % 60));
    SetMilliseconds(static_cast<int>(time % 60000));
    return Validate();
}

void clsDateTime::AddDays(int days)
{
    if (days == 0 || IsEmpty())
        return;
    const std::int64_t day = static_cast<std::int64_t>(GetDay()) + days;
    if (day >= 1 && day <= GetDaysInMonth()) {
        SetDay(static_cast<int>(day));
        return;
    }
    SetDaySerial(ClampToInt(static_cast<std::int64_t>(GetDaySerial()) + days));
}

int clsDateTime::Compare(const clsDateTime& other) const noexcept
{
    const int result = std::memcmp(bytes_.data(), other.bytes_.data(), 8);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int clsDateTime::EasterSunday(int year) noexcept
{
    if (year < 1583)
        return 0;
    // Gauss's rule with Lichtenberg's corrections for the Gregorian calendar.
    const int k = year / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int a = year % 19;
    const int d = (19 * a + m) % 30;
    const int r = (d + a / 11) / 29;
    const int og = 21 + d - r;
    const int sz = 7 - (year + year / 4 + s) % 7;
    const int oe = 7 - (og - sz) % 7;
    const int marchDay = og + oe;
    return marchDay <= 31 ? 300 + marchDay : 400 + marchDay - 31;
}

bool clsDateTime::IsHoliday(bool saturdayToo) const noexcept
{
    if (IsEmpty())
        return false;
    const int weekday = GetWeekday();
    if (weekday == 6 || (saturdayToo && weekday == 5))
        return true;
    const int month = GetMonth();
    const int day = GetDay();
    const int monthDay = month * 100 + day;
    switch (monthDay) {
    case 101:
    case 106:
    case 425:
    case 501:
    case 602:
    case 815:
    case 1101:
    case 1208:
    case 1225:
    case 1226:
        return true;
    case 1004:
        // Saint Francis of Assisi, a national holiday again from 2026.
        return GetYear() >= 2026;
    default:
        break;
    }
    const int easter = EasterSunday(GetYear());
    if (easter == 0)
        return false;
    clsDateTime monday = InitFromParts(GetYear(), easter / 100, easter % 100);
    monday.AddDays(1);
    return monday.GetMonth() == month && monday.GetDay() == day;
}

// Every layout is read by the one reader: the whole text, years 1900 to 9999, a time of day only after the date.
bool clsDateTime::Parse(const clsString& text)
{
    Clear();
    const std::string plain(SenzaSpaziAttorno(PlainText(text)));
    if (plain.empty())
        return false;
    // Digits alone: ddmmyy or ddmmyyyy.
    if (plain.find_first_not_of("0123456789") == std::string::npos)
        return SetRead(plain.size() == 6 || plain.size() == 8
                           ? LeggiDataOra(plain.substr(0, 2) + "/" + plain.substr(2, 2) + "/" + plain.substr(4))
                           : std::nullopt);
    const std::size_t blank = plain.find(' ');
    const std::size_t last = plain.rfind(' ');
    if (blank != std::string::npos && last != blank && plain.find(' ', blank + 1) == last)
        return ParseMonthName(plain.substr(0, blank), plain.substr(blank + 1, last - blank - 1), plain.substr(last + 1));
    return SetRead(LeggiDataOra(plain));
}

// "17 maggio 2023", "17 MAG 23": the day, a month's name or its first three letters, the year.
bool clsDateTime::ParseMonthName(const std::string& day, const std::string& word, const std::string& year)
{
    const int month = MonthOfWord(word);
    if (month == 13)
        return SetRead(std::nullopt);
    return SetRead(LeggiDataOra(day + "/" + std::to_string(month) + "/" + year));
}

bool clsDateTime::SetRead(const std::optional<DataOraLetta>& read)
{
    if (!read) {
        Clear();
        return false;
    }
    return SetParts(read->data.anno, read->data.mese, read->data.giorno, read->ora.ora, read->ora.minuto,
                    read->ora.secondo * 1000 + read->ora.millesimi);
}

clsString clsDateTime::FormatTimestamp() const
{
    if (IsEmpty())
        return clsString();
    return clsString::FromStdString(Digits(GetYear(), 4) + Digits(GetMonth(), 2) + Digits(GetDay(), 2) +
                                    Digits(GetHour(), 2) + Digits(GetMinute(), 2) + Digits(GetSecond(), 2));
}

clsString clsDateTime::FormatDateYMD(char separator) const
{
    if (IsEmpty())
        return clsString();
    const std::string mark = separator != 0 ? std::string(1, separator) : std::string();
    return clsString::FromStdString(Digits(GetYear(), 4) + mark + Digits(GetMonth(), 2) + mark + Digits(GetDay(), 2));
}

clsString clsDateTime::FormatDateDMY(bool shortYear) const
{
    if (IsEmpty())
        return clsString();
    const std::string year = shortYear ? Digits(GetYear() % 100, 2) : Digits(GetYear(), 4);
    return clsString::FromStdString(Digits(GetDay(), 2) + "/" + Digits(GetMonth(), 2) + "/" + year);
}

clsString clsDateTime::FormatDateTime(bool withTime, char separator) const
{
    std::string mark;
    if (separator == 1)
        mark = "/";
    else if (separator != 0)
        mark = std::string(1, separator);
    if (IsEmpty())
        return clsString::FromStdString("00" + mark + "00" + mark + "0000");
    std::string text = Digits(GetDay(), 2) + mark + Digits(GetMonth(), 2) + mark + Digits(GetYear(), 4);
    if (withTime) {
        if (separator != 0)
            text += ' ';
        text += FormatTime().ToStdString();
    }
    return clsString::FromStdString(text);
}

clsString clsDateTime::FormatDateDDMMYY() const
{
    if (IsEmpty())
        return clsString();
    return clsString::FromStdString(Digits(GetDay(), 2) + Digits(GetMonth(), 2) + Digits(GetYear() % 100, 2));
}

clsString clsDateTime::FormatSqlDateTime(bool digitsOnly) const
{
    std::string text;
    if (IsEmpty()) {
        text = "0000-00-00";
    } else {
        text = Digits(GetYear(), 4) + "-" + Digits(GetMonth(), 2) + "-" + Digits(GetDay(), 2) + " " +
               FormatTime().ToStdString();
    }
    if (digitsOnly) {
        std::string kept;
        for (char c : text) {
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                kept += c;
        }
        text = kept;
    }
    return clsString::FromStdString(text);
}

clsString clsDateTime::FormatTime() const
{
    if (IsEmpty())
        return clsString();
    std::string text = Digits(GetHour(), 2);
    text += ':';
    text += Digits(GetMinute(), 2);
    text += ':';
    text += Digits(GetSecond(), 2);
    const int fraction = GetMilliseconds() % 1000;
    if (fraction != 0) {
        text += '.';
        text += Digits(fraction, 3);
    }
    return clsString::FromStdString(text);
}

clsString clsDateTime::ToText() const
{
    if (IsEmpty())
        return clsString();
    std::string text = Digits(GetDay(), 2);
    text += '/';
    text += Digits(GetMonth(), 2);
    text += '/';
    text += Digits(GetYear(), 4);
    if (!HasNoTime()) {
        text += ' ';
        text += FormatTime().ToStdString();
    }
    return clsString::FromStdString(text);
}

} // namespace vornbase
