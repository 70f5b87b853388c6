/*
 * Converts date-times to and from calendar parts and text. Calendar dates pass through a day count
 * from 1 January 1970, which kEpoch shifts so that day zero is 30 December 1899. Formatting and
 * HasTime decode to DateParts first, while parsing fills a DateParts, checks its ranges and then
 * encodes it. ParseDateTime writes its result only when the whole text has been accepted.
 */
#include "engine/platform/db/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace db {

namespace {

// Days from 1 January 1970 in the Gregorian calendar. Years are counted from March, so the leap
// day comes last and needs no special case; 400-year eras of 146097 days repeat exactly. For 1
// January 1970 the year becomes 1969, era 4, day 135080 of the era: 584388 + 135080 - 719468 = 0.
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first to land in the era
    // below.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long kEpoch = DaysFromCivil(1899, 12, 30);

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365. Without the last term, day 146096, the
    // 29 February that closes an era, would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

bool ValidDate(int y, int m, int d)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // February has 29 days in 2000 and 2024 but 28 in 1900.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= lengths[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Reads exactly `width` digits (or up to width when `exact` is false) at pos.
bool Digits(const std::string& s, std::size_t& pos, std::size_t minWidth, std::size_t maxWidth, int& out)
{
    std::size_t n = 0;
    out = 0;
    while (pos < s.size() && n < maxWidth && s[pos] >= '0' && s[pos] <= '9') {
        out = out * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    // A digit beyond maxWidth stays at pos, where the caller's next test meets it. On failure pos
    // may already have moved.
    return n >= minWidth;
}

bool ParseTime(const std::string& s, std::size_t& pos, DateParts& p)
{
    // The position is checked before the colon is read, as the hour may be the end of the text.
    if (!Digits(s, pos, 1, 2, p.Hour) || pos >= s.size() || s[pos++] != ':' || !Digits(s, pos, 2, 2, p.Minute))
        return false;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!Digits(s, pos, 2, 2, p.Second))
            return false;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            const std::size_t start = pos;
            int fraction = 0;
            if (!Digits(s, pos, 1, 3, fraction))
                return false;
            // Scales a short fraction to milliseconds: ".5" reads as 5 and becomes 500.
            for (std::size_t n = pos - start; n < 3; ++n)
                fraction *= 10;
            p.Millisecond = fraction;
            // Digits after the third are skipped without rounding, so ".1239" is 123 milliseconds.
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
    }
    return p.Hour < 24 && p.Minute < 60 && p.Second < 60;
}

}  // namespace

// The parts must already be valid, since nothing is checked here. Before day zero the time is
// subtracted, because the fraction counts forward within the day whatever the sign: 29 December
// 1899 at 06:00 is -1.25.
TDateTime EncodeDateTime(const DateParts& p)
{
    const double days = static_cast<double>(DaysFromCivil(p.Year, static_cast<unsigned>(p.Month),
                                                          static_cast<unsigned>(p.Day)) - kEpoch);
    const double time = (p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.Millisecond) / 86400000.0;
    return TDateTime{days >= 0 ? days + time : days - time};
}

DateParts DecodeDateTime(TDateTime value)
{
    DateParts p;
    const double whole = std::trunc(value.Val);
    long long ms = std::llround(std::fabs(value.Val - whole) * 86400000.0);
    long long days = static_cast<long long>(whole);
    // Rounding to milliseconds can fill the day: 1.999999999999 gives 86400000, which becomes
    // midnight of day 2 rather than hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value.Val >= 0 ? 1 : -1;
    }
    CivilFromDays(days + kEpoch, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
    return EncodeDateTime(p);
}

// Tested on the decoded parts, so a fraction that rounds to zero milliseconds counts as no time.
bool HasTime(TDateTime value)
{
    const DateParts p = DecodeDateTime(value);
    return p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0;
}

bool ParseDateTime(const std::string& text, TDateTime& result)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    const std::string s = text.substr(begin, end - begin);
    DateParts p;
    std::size_t pos = 0;
    // A time alone ("10:30", "10:30:00.5") is that time of day zero.
    if (s.find_first_of("/-") == std::string::npos && s.find(':') != std::string::npos) {
        if (!ParseTime(s, pos, p) || pos != s.size())
            return false;
        // "10:30" gives 37800000 / 86400000 = 0.4375.
        result = TDateTime{(p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.Millisecond) / 86400000.0};
        return true;
    }
    // A dash in fifth place marks the year-first form. The length test also keeps the separator
    // reads below within the text.
    if (s.size() >= 10 && s[4] == '-') {
        if (!Digits(s, pos, 4, 4, p.Year) || s[pos++] != '-' || !Digits(s, pos, 2, 2, p.Month) || s[pos++] != '-' ||
            !Digits(s, pos, 2, 2, p.Day))
            return false;
        if (pos < s.size()) {
            if (s[pos] != ' ' && s[pos] != 'T')
                return false;
            ++pos;
            if (!ParseTime(s, pos, p))
                return false;
        }
    } else {
        // Day and month may have one digit, so the length is unknown and each separator needs its
        // own bounds check.
        if (!Digits(s, pos, 1, 2, p.Day) || pos >= s.size() || s[pos++] != '/' || !Digits(s, pos, 1, 2, p.Month) ||
            pos >= s.size() || s[pos++] != '/' || !Digits(s, pos, 4, 4, p.Year))
            return false;
        if (pos < s.size()) {
            if (s[pos] != ' ')
                return false;
            ++pos;
            if (!ParseTime(s, pos, p))
                return false;
        }
    }
    // After a time, a tail of up to six characters such as "Z" or "+02:00" is accepted and
    // ignored: the time stays as written, with no shift.
    if (pos != s.size() && !(s.size() - pos <= 6 && (s[pos] == '+' || s[pos] == '-' || s[pos] == 'Z')))
        return false;
    if (!ValidDate(p.Year, p.Month, p.Day))
        return false;
    result = EncodeDateTime(p);
    return true;
}

// Milliseconds are cut off, not rounded: 10:00:00.999 prints as 10:00:00.
std::string FormatIsoDateTime(TDateTime value, bool withTime)
{
    const DateParts p = DecodeDateTime(value);
    char buffer[40];
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                      p.Minute, p.Second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return buffer;
}

std::string FormatItalianDateTime(TDateTime value, bool withTime)
{
    const DateParts p = DecodeDateTime(value);
    char buffer[40];
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour,
                      p.Minute, p.Second);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", p.Day, p.Month, p.Year);
    return buffer;
}

}  // namespace db
