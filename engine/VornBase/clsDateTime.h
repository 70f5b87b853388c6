#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vornbase {

class clsCurrency;
class clsString;
struct DataOraLetta;

// Date and time in eight bytes: big-endian 16-bit year, month, day, hour, minute, big-endian 16-bit
// milliseconds of the minute. Comparing the bytes one by one follows date order; all zero is the empty date.
// Validating operations never leave an invalid value: they clear it and report false.
class clsDateTime {
public:
    clsDateTime() noexcept = default;
    // The text up to its first zero byte, read by the text parser.
    explicit clsDateTime(const clsString& text);

    // Named constructors; each starts from the empty date.
    // Mode 1: now; any other mode: empty. Then moved by days.
    static clsDateTime InitMode(int mode, int days = 0);
    static clsDateTime InitFromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                     int milliseconds = 0);
    static clsDateTime InitFromText(const clsString& text);
    static clsDateTime InitFromDouble(double value);
    // The amount's value read as a day serial with a fraction of a day.
    static clsDateTime InitFromCurrency(const clsCurrency& amount);
    static clsDateTime InitFromRaw(std::uint64_t raw);
    // The engine's packed date column: year, month and day as a 32-bit little-endian integer.
    static clsDateTime InitFromInt(int packed);

    bool Assign(const clsDateTime& other);

    // Setters that validate
    bool SetParts(int year, int month, int day, int hour = 0, int minute = 0, int milliseconds = 0);
    bool SetYMD(int n);
    // yymmdd and ddmmyy, the year as AnnoDaDueCifre takes it.
    bool SetShortYMD(int n);
    bool SetDMY(int n);
    // yyyymmddhhnnss
    bool SetFromNumber(std::int64_t n);
    bool SetNow();
    bool SetFromTime(std::time_t time);
    bool SetFromTm(const std::tm* time);
    bool SetRaw(std::uint64_t raw);
    [[nodiscard]] bool FromBytes(const clsString& bytes);
    bool SetDaySerial(int serial);
    bool SetDouble(double value);
    bool Validate();
    void Clear() noexcept { bytes_ = {}; }

    // Field setters keep the low 8 or 16 bits and do not validate.
    void SetYear(int year) noexcept;
    void SetMonth(int month) noexcept { bytes_[2] = static_cast<std::uint8_t>(month); }
    void SetDay(int day) noexcept { bytes_[3] = static_cast<std::uint8_t>(day); }
    void SetHour(int hour) noexcept { bytes_[4] = static_cast<std::uint8_t>(hour); }
    void SetMinute(int minute) noexcept { bytes_[5] = static_cast<std::uint8_t>(minute); }
    void SetMilliseconds(int milliseconds) noexcept;

    // Getters
    int GetYear() const noexcept { return bytes_[0] << 8 | bytes_[1]; }
    int GetMonth() const noexcept { return bytes_[2]; }
    int GetDay() const noexcept { return bytes_[3]; }
    int GetHour() const noexcept { return bytes_[4]; }
    int GetMinute() const noexcept { return bytes_[5]; }
    int GetMilliseconds() const noexcept { return bytes_[6] << 8 | bytes_[7]; }
    int GetSecond() const noexcept { return GetMilliseconds() / 1000; }
    std::uint64_t GetRaw() const noexcept;
    // The eight bytes; empty for the empty date.
    clsString ToBytes() const;
    bool HasNoTime() const noexcept;
    bool IsValid() const noexcept;
    bool IsEmpty() const noexcept { return bytes_[3] == 0; }
    bool IsLeap() const noexcept { return IsLeapYear(GetYear()); }
    int GetDaysInMonth() const noexcept { return DaysOfMonth(GetYear(), GetMonth()); }
    // 0 for 1 January.
    int GetDayOfYear() const noexcept;
    // Days counted so that 1 January 1900 is 693882.
    int GetDaySerial() const noexcept;
    // 0 Monday .. 6 Sunday.
    int GetWeekday() const noexcept;
    double ToDouble() const noexcept;

    static bool IsLeapYear(int year) noexcept;
    static int LeapIndex(int year) noexcept { return IsLeapYear(year) ? 1 : 0; }
    static int DaysOfMonth(int year, int month) noexcept;
    // Year 0 means the value's own year, hence not static.
    int DaysBeforeYear(int year) const noexcept;
    // Western Easter Sunday of a Gregorian year as month * 100 + day; 0 before 1583.
    static int EasterSunday(int year) noexcept;

    int Compare(const clsDateTime& other) const noexcept;
    bool IsEqual(const clsDateTime& other) const noexcept { return Compare(other) == 0; }
    bool IsGreater(const clsDateTime& other) const noexcept { return Compare(other) > 0; }
    bool IsLess(const clsDateTime& other) const noexcept { return Compare(other) < 0; }
    bool IsGreaterOrEqual(const clsDateTime& other) const noexcept { return Compare(other) >= 0; }
    bool IsLessOrEqual(const clsDateTime& other) const noexcept { return Compare(other) <= 0; }
    friend bool operator==(const clsDateTime& a, const clsDateTime& b) noexcept { return a.bytes_ == b.bytes_; }

    // Sundays, Saturdays when asked, and the Italian public holidays.
    bool IsHoliday(bool saturdayToo) const noexcept;

    void AddDays(int days);
    void NextDay() { AddDays(1); }

    bool Parse(const clsString& text);

    // Formats; each gives an empty text (or the zero form listed) for the empty date.
    clsString FormatTimestamp() const;
    // A zero separator writes none.
    clsString FormatDateYMD(char separator) const;
    clsString FormatDateDMY(bool shortYear) const;
    // Separator 1 writes "/", 0 none, any other byte itself.
    clsString FormatDateTime(bool withTime, char separator) const;
    clsString FormatDateDDMMYY() const;
    clsString FormatSqlDateTime(bool digitsOnly) const;
    clsString FormatTime() const;
    clsString ToText() const;

private:
    static std::int64_t YearStart(std::int64_t year) noexcept;
    bool ParseMonthName(const std::string& day, const std::string& word, const std::string& year);
    // The date the one reader gave, or the empty date and false.
    bool SetRead(const std::optional<DataOraLetta>& read);

    std::array<std::uint8_t, 8> bytes_{};
};

static_assert(sizeof(clsDateTime) == 8, "a date-time is stored as its eight bytes");

} // namespace vornbase
