/*
 * Checks a calendar date with time of day by sending it through text, day serials, doubles, bytes
 * and packed numbers and back. The InitFrom functions return a new value, the Set functions and
 * Parse report success as a bool, and a rejected text or serial leaves the empty date. Seconds and
 * milliseconds travel as one number, so 9123 is 9.123 seconds. The day serial is the common scale:
 * the double form is that serial plus the elapsed fraction of the day.
 */
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using vornbase::clsDateTime;
using vornbase::clsString;

namespace {

std::string Ymd(const clsDateTime& value)
{
    return value.FormatDateYMD('-').ToStdString();
}

// Independent of the class: the anonymous Gregorian algorithm, as month * 100 + day.
int AnonymousGregorianEaster(int year)
{
    // Traced for 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h = 4, i = 6, k = 0, l
    // = 5, m = 0. Then 4 + 5 - 0 + 114 = 123, so the month is 123 / 31 = 3, the day 123 % 31 + 1 =
    // 31, and the result 331. The divisions must stay integer divisions.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return month * 100 + day;
}

} // namespace

TEST(DateTime, ParsesEveryAcceptedForm)
{
    struct Case {
        const char* text;
        const char* date;
        bool valid;
    };
    // Eight plain digits are day, month, year, so 20230517 fails on month 23; 730406 fails on day
    // 73 although it is also a day serial. A four-digit first field puts the year first. Of the
    // two-digit years, 40 becomes 2040 and 70 becomes 1970. 1900 is not a leap year, 2400 is.
    const Case cases[] = {
        {"31/12/1999", "1999-12-31", true},
        {"31.12.99", "1999-12-31", true},
        {"1.2.05", "2005-02-01", true},
        {"31-12-39", "2039-12-31", true},
        {"31-12-40", "2040-12-31", true},
        {"31-12-90", "1990-12-31", true},
        {"17052023", "2023-05-17", true},
        {"170523", "2023-05-17", true},
        {"20230517", "", false},
        {"17 maggio 2023", "2023-05-17", true},
        {"17 MAG 2023", "2023-05-17", true},
        {"17 Maggio 23", "2023-05-17", true},
        {"17 maggio 30", "2030-05-17", true},
        {"17 maggio 70", "1970-05-17", true},
        {"17 foo 2023", "", false},
        {"12345", "", false},
        {"730406", "", false},
        {"12", "", false},
        {"2023-02-29", "", false},
        {"2024-02-29", "2024-02-29", true},
        {"2023-05-17T10:20:30", "2023-05-17", true},
        {"", "", false},
        {"31/12", "", false},
        {"99999999999999999999", "", false},
        {"--", "", false},
        {"/////", "", false},
        {"1.2.3.4.5", "", false},
        // Years 1900 to 9999 as written, a two-digit year as every reader takes it, nothing after the date.
        {"01/01/0001", "", false},
        {"1/1/1", "", false},
        {"01/01/202", "", false},
        {"31/12/1899", "", false},
        {"01/01/1900", "1900-01-01", true},
        {"29/02/1900", "", false},
        {"15/03/26 abc", "", false},
        {"15.03.26", "2026-03-15", true},
        {"29/02/2400", "2400-02-29", true},
        {"31/12/9999", "9999-12-31", true},
        {"01/01/10000", "", false},
    };
    for (const auto& c : cases) {
        clsDateTime value;
        EXPECT_EQ(value.Parse(clsString(c.text)), c.valid) << c.text;
        EXPECT_EQ(Ymd(value), c.date) << c.text;
        EXPECT_EQ(value.IsEmpty(), !c.valid) << c.text;
    }
}

TEST(DateTime, HostileTextsGiveTheEmptyDate)
{
    // Far more digits than an integer type holds, and below far more separators than a date has;
    // neither may overflow a number or a list of fields.
    const std::string digits(100000, '9');
    const std::string dashes = "2023-" + std::string(100000, '-');
    for (const std::string& text : {digits, dashes}) {
        clsDateTime value;
        EXPECT_FALSE(value.Parse(clsString(text.c_str())));
        EXPECT_TRUE(value.IsEmpty());
    }
    clsString withZero;
    // The length 12 covers the zero byte and the x behind it. Reading ends at the zero, so the x
    // does not count as text after the date, which would be refused.
    withZero.Assign(12, "17/05/2023\0x");
    EXPECT_EQ(Ymd(clsDateTime::InitFromText(withZero)), "2023-05-17");
}

TEST(DateTime, ParsesTimes)
{
    struct Case {
        const char* text;
        const char* time;
    };
    // A time with something after it, or one at 24:00:00, is expected to come back as empty text,
    // which is what FormatTime returns for the empty date.
    const Case cases[] = {
        {"31/12/2023 23:59:59", "23:59:59"},
        {"31/12/2023 23:59:59.123", "23:59:59.123"},
        // Nothing but a time after the date.
        {"31/12/2023 23:59:59 123 x", ""},
        {"31/12/2023 23:59:59 123", ""},
        {"31.12.2023 10.20.30", "10:20:30"},
        {"2023-05-17T10:20:30", "10:20:30"},
        {"2023-05-17 10:20:30", "10:20:30"},
        {"31/12/2023 24:00:00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsDateTime::InitFromText(clsString(c.text)).FormatTime().ToStdString(), c.time) << c.text;
}

TEST(DateTime, DaySerialAndWeekday)
{
    struct Case {
        int year;
        int month;
        int day;
        int serial;
        int weekday;
    };
    // Weekday 0 is Monday, and in these rows the weekday equals the serial modulo 7: 29 February
    // 2024 has 739231, and 739231 % 7 = 3, a Thursday. Serial 285 is the first valid one, since
    // 284 is refused below.
    const Case cases[] = {
        {1900, 1, 1, 693882, 0},
        {1899, 12, 30, 693880, 5},
        {2000, 1, 1, 730406, 5},
        {2024, 2, 29, 739231, 3},
        {1, 1, 1, 285, 5},
        {1583, 1, 1, 578100, 5},
        {2401, 1, 1, 876869, 0},
    };
    for (const auto& c : cases) {
        const clsDateTime value = clsDateTime::InitFromParts(c.year, c.month, c.day);
        EXPECT_EQ(value.GetDaySerial(), c.serial) << c.year;
        EXPECT_EQ(value.GetWeekday(), c.weekday) << c.year;
        clsDateTime back;
        EXPECT_TRUE(back.SetDaySerial(c.serial));
        EXPECT_EQ(back, value) << c.serial;
    }
    clsDateTime none;
    EXPECT_FALSE(none.SetDaySerial(284));
    EXPECT_TRUE(none.IsEmpty());
}

TEST(DateTime, SerialsFollowTheGregorianCalendarDayByDay)
{
    // Every day from 1602 to 2500 has its own serial, one more than the day before.
    // Regression: 31 December 2400 and 1 January 2401 once shared a serial.
    clsDateTime day = clsDateTime::InitFromParts(1602, 1, 1);
    // The counter is advanced by hand instead of read from day again, so a repeated or skipped
    // serial shows at the date where it occurs. ASSERT stops there, since one slip would fail the
    // many days after it.
    int serial = day.GetDaySerial();
    while (day.GetYear() <= 2500) {
        clsDateTime next = day;
        next.NextDay();
        ASSERT_EQ(next.GetDaySerial(), serial + 1) << Ymd(day);
        clsDateTime back;
        ASSERT_TRUE(back.SetDaySerial(serial + 1));
        ASSERT_EQ(back, next);
        day = next;
        ++serial;
    }
}

TEST(DateTime, AddDays)
{
    clsDateTime value = clsDateTime::InitFromParts(2024, 2, 28, 12);
    // The step inside February keeps 12:00; the step into March comes out at midnight, which
    // ToText leaves out.
    value.AddDays(1);
    EXPECT_EQ(value.ToText().ToStdString(), "29/02/2024 12:00:00");
    value.AddDays(1);
    EXPECT_EQ(value.ToText().ToStdString(), "01/03/2024");
    value.AddDays(-1);
    EXPECT_EQ(Ymd(value), "2024-02-29");
    value.AddDays(-366);
    EXPECT_EQ(Ymd(value), "2023-02-28");
    clsDateTime empty;
    empty.AddDays(5);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DateTime, Holidays)
{
    struct Case {
        const char* date;
        bool saturdayToo;
        bool holiday;
    };
    // Sundays count even without saturdayToo, Saturdays need it. A holiday that falls on a Sunday
    // is not carried over, so Monday 5 October 2026 is a working day.
    const Case cases[] = {
        {"2025-04-21", false, true},  // Easter Monday
        {"2024-04-01", false, true},  // Easter Monday after Easter on 31 March
        {"2025-04-01", false, false},
        {"2025-04-20", false, true},  // a Sunday
        {"2025-04-19", false, false}, // a Saturday
        {"2025-04-19", true, true},
        {"2025-01-06", false, true},
        {"2025-06-02", false, true},
        {"2025-12-26", false, true},
        {"2025-12-24", false, false},
        {"2025-10-04", false, false}, // before 2026
        {"2024-10-04", false, false},
        {"2026-10-05", false, false},
        {"2026-10-04", false, true}, // national holiday again from 2026, a Sunday
        {"2027-10-04", false, true}, // a Monday
        {"2000-04-24", false, true},
    };
    for (const auto& c : cases) {
        const clsDateTime value = clsDateTime::InitFromText(clsString(c.date));
        // The empty date is not a holiday, so without this check a misread date would let the rows
        // that expect false pass.
        ASSERT_FALSE(value.IsEmpty()) << c.date;
        EXPECT_EQ(value.IsHoliday(c.saturdayToo), c.holiday) << c.date;
    }
    EXPECT_FALSE(clsDateTime().IsHoliday(true));
}

TEST(DateTime, EasterAgreesWithTheAnonymousGregorianAlgorithm)
{
    for (int year = 1900; year <= 2100; ++year) {
        const int easter = AnonymousGregorianEaster(year);
        ASSERT_EQ(clsDateTime::EasterSunday(year), easter) << year;
        // Splits month * 100 + day: 331 becomes 3 and 31, and NextDay then rolls over to 1 April.
        clsDateTime monday = clsDateTime::InitFromParts(year, easter / 100, easter % 100);
        monday.NextDay();
        ASSERT_EQ(monday.GetWeekday(), 0) << year;
        EXPECT_TRUE(monday.IsHoliday(false)) << year;
        clsDateTime tuesday = monday;
        tuesday.NextDay();
        // 25 April is an Italian public holiday by itself; in 2000 Easter Monday was 24 April, so
        // tuesday lands on it.
        if (tuesday.GetMonth() * 100 + tuesday.GetDay() != 425) {
            EXPECT_FALSE(tuesday.IsHoliday(false)) << year;
        }
    }
}

TEST(DateTime, Formats)
{
    const clsDateTime value = clsDateTime::InitFromParts(2023, 5, 17, 8, 5, 9123);
    const clsDateTime midnight = clsDateTime::InitFromParts(2023, 5, 17);
    const clsDateTime empty;
    struct Case {
        clsString text;
        const char* expected;
    };
    // The second argument of FormatDateTime is the separator: 0 writes none, not even before the
    // time, 1 writes slashes, and '-' stands for itself. Milliseconds are left out when zero, and
    // FormatTimestamp drops them. For the empty date some forms give zeros and others empty text,
    // so one cannot simply replace another.
    const Case cases[] = {
        {value.FormatTimestamp(), "20230517080509"},
        {empty.FormatTimestamp(), ""},
        {value.FormatDateYMD('-'), "2023-05-17"},
        {value.FormatDateYMD(0), "20230517"},
        {value.FormatDateDMY(false), "17/05/2023"},
        {value.FormatDateDMY(true), "17/05/23"},
        {midnight.FormatDateTime(false, 0), "17052023"},
        {empty.FormatDateTime(false, 0), "00000000"},
        {empty.FormatDateTime(true, 1), "00/00/0000"},
        {midnight.FormatDateTime(true, '-'), "17-05-2023 00:00:00"},
        {value.FormatDateTime(true, 1), "17/05/2023 08:05:09.123"},
        {value.FormatDateTime(true, 0), "1705202308:05:09.123"},
        {value.FormatDateDDMMYY(), "170523"},
        {value.FormatSqlDateTime(false), "2023-05-17 08:05:09.123"},
        {midnight.FormatSqlDateTime(false), "2023-05-17 00:00:00"},
        {midnight.FormatSqlDateTime(true), "20230517000000"},
        {empty.FormatSqlDateTime(false), "0000-00-00"},
        {empty.FormatSqlDateTime(true), "00000000"},
        {value.FormatTime(), "08:05:09.123"},
        {empty.FormatTime(), ""},
        {value.ToText(), "17/05/2023 08:05:09.123"},
        {midnight.ToText(), "17/05/2023"},
        {empty.ToText(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text.ToStdString(), c.expected);
}

TEST(DateTime, DoubleForm)
{
    const clsDateTime noon = clsDateTime::InitFromParts(2000, 1, 1, 12);
    EXPECT_DOUBLE_EQ(noon.ToDouble(), 730406.5);
    EXPECT_EQ(clsDateTime::InitFromDouble(730406.5), noon);
    EXPECT_EQ(clsDateTime::InitFromDouble(730406.75).FormatTime().ToStdString(), "18:00:00");
    // 1e300 does not fit an integer, so the range has to be checked before the conversion.
    EXPECT_TRUE(clsDateTime::InitFromDouble(1e300).IsEmpty());
    EXPECT_TRUE(clsDateTime::InitFromDouble(-3).IsEmpty());
    EXPECT_EQ(clsDateTime::InitFromCurrency(vornbase::clsCurrency::InitFromDouble(730406, 0)),
              clsDateTime::InitFromParts(2000, 1, 1));
}

TEST(DateTime, DoubleFormRoundsToTheNearestMillisecond)
{
    // The day fraction of 21:13:27 has no exact binary form, so cutting off the remainder could
    // give 21:13:26.999; rounding restores the second.
    const clsDateTime evening = clsDateTime::InitFromParts(2017, 2, 5, 21, 13, 27000);
    EXPECT_EQ(clsDateTime::InitFromDouble(evening.ToDouble()).FormatTime().ToStdString(), "21:13:27");
    // A fraction a hair below midnight is the next day at 00:00:00.
    EXPECT_EQ(clsDateTime::InitFromDouble(730406.9999999999), clsDateTime::InitFromParts(2000, 1, 2));
    EXPECT_EQ(clsDateTime::InitFromDouble(730406.0 + 1.0 / 86400000 * 0.6).GetMilliseconds(), 1);
}

TEST(DateTime, EveryWholeSecondRoundTripsThroughTheDoubleForm)
{
    // A fixed seed repeats the same draws with a given build, so a failure can be reproduced.
    std::mt19937 generator(1114);
    std::uniform_int_distribution<int> year(1602, 9999);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> hour(0, 23);
    std::uniform_int_distribution<int> minute(0, 59);
    std::uniform_int_distribution<int> second(0, 59);
    for (int i = 0; i < 10000; ++i) {
        const int y = year(generator);
        const int m = month(generator);
        const int d = std::uniform_int_distribution<int>(1, clsDateTime::DaysOfMonth(y, m))(generator);
        const clsDateTime value =
            clsDateTime::InitFromParts(y, m, d, hour(generator), minute(generator), second(generator) * 1000);
        ASSERT_TRUE(value.IsValid());
        // Doubles near the serials of year 9999 are about 0.04 ms apart, well under the half
        // millisecond that rounding absorbs, so exact equality can be demanded.
        const clsDateTime back = clsDateTime::InitFromDouble(value.ToDouble());
        ASSERT_EQ(back, value) << value.ToText().ToStdString() << " read back as " << back.ToText().ToStdString();
    }
}

TEST(DateTime, BytesOrderChronologically)
{
    const clsDateTime earlier = clsDateTime::InitFromParts(2023, 12, 31, 23, 59, 59999);
    const clsDateTime later = clsDateTime::InitFromParts(2024, 1, 1);
    EXPECT_TRUE(earlier.IsLess(later));
    EXPECT_TRUE(clsDateTime().IsLess(clsDateTime::InitFromParts(1, 1, 1)));
    EXPECT_EQ(earlier.Compare(earlier), 0);
    // The raw number is a container only: little-endian bytes do not order by date.
    EXPECT_GT(earlier.GetRaw(), later.GetRaw());
    EXPECT_EQ(clsDateTime::InitFromRaw(later.GetRaw()), later);

    const clsString bytes = later.ToBytes();
    ASSERT_EQ(bytes.Length(), 8);
    // The year comes first, high byte leading: 2024 is 0x07E8. The casts are needed because char
    // may be signed, and 0xE8 would then compare as -24.
    EXPECT_EQ(static_cast<unsigned char>(bytes.Text()[0]), 0x07);
    EXPECT_EQ(static_cast<unsigned char>(bytes.Text()[1]), 0xE8);
    clsDateTime back;
    EXPECT_TRUE(back.FromBytes(bytes));
    EXPECT_EQ(back, later);
    EXPECT_FALSE(back.FromBytes(clsString("\x07\xE8\x0D")));
    EXPECT_EQ(clsDateTime().ToBytes().Length(), 0);
}

TEST(DateTime, PackedForms)
{
    const clsDateTime value = clsDateTime::InitFromParts(2024, 3, 9);
    // Rebuilds the low 32 bits of the raw number, highest byte first. That half holds the date,
    // which is enough here because the time is midnight.
    int packed = 0;
    for (int i = 3; i >= 0; --i)
        packed = packed << 8 | static_cast<int>((value.GetRaw() >> (8 * i)) & 0xFF);
    EXPECT_EQ(clsDateTime::InitFromInt(packed), value);
    EXPECT_TRUE(clsDateTime::InitFromInt(-1).IsEmpty());

    clsDateTime ymd;
    clsDateTime shortYmd;
    clsDateTime dmy;
    clsDateTime number;
    EXPECT_TRUE(ymd.SetYMD(20240309));
    EXPECT_TRUE(shortYmd.SetShortYMD(240309));
    EXPECT_TRUE(dmy.SetDMY(90324));
    EXPECT_TRUE(number.SetFromNumber(20240309101112));
    EXPECT_EQ(ymd, value);
    EXPECT_EQ(shortYmd, value);
    EXPECT_EQ(dmy, value);
    EXPECT_EQ(number.FormatTimestamp().ToStdString(), "20240309101112");
    clsDateTime fifties;
    EXPECT_TRUE(fifties.SetShortYMD(550101));
    EXPECT_EQ(fifties.GetYear(), 1955);
}

TEST(DateTime, FieldSettersKeepLowBitsAndValidationClears)
{
    clsDateTime value = clsDateTime::InitFromParts(2024, 1, 31);
    // 257 is 0x101, and its low byte is 1.
    value.SetDay(257);
    EXPECT_EQ(value.GetDay(), 1);
    value.SetMonth(2);
    // The setters do not check the date, so 30 February can exist for a while; IsValid reports it
    // and Validate clears the value.
    value.SetDay(30);
    EXPECT_FALSE(value.IsValid());
    EXPECT_FALSE(value.Validate());
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(value.SetParts(2024, 13, 1));
    EXPECT_FALSE(value.SetParts(10000, 1, 1));
}

TEST(DateTime, NowIsSet)
{
    const clsDateTime now = clsDateTime::InitMode(1);
    EXPECT_FALSE(now.IsEmpty());
    // Depends on the system clock: a machine set to an earlier year fails here.
    EXPECT_GE(now.GetYear(), 2024);
    EXPECT_TRUE(clsDateTime::InitMode(0, 5).IsEmpty());
}
