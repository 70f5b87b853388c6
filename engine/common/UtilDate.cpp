#include "engine/common/UtilDate.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace condavero {

namespace {

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

bool Valid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && ms >= 0 &&
           ms < 1000;
}

TDateTime Encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    if (!Valid(year, month, day, hour, minute, second, ms))
        throw EConvertError("Data non valida");
    return db::EncodeDateTime({year, month, day, hour, minute, second, ms});
}

db::DateParts Parts(TDateTime date)
{
    return db::DecodeDateTime(date);
}

std::string Format(const char* pattern, int a, int b, int c)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The leading digits of a text as a number; anything else is 0.
int Number(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 1000000000)
            break;
    }
    return static_cast<int>(value);
}

// Tokens of a text, each up to the next separator (the rest when there is none).
class Tokens {
public:
    explicit Tokens(std::string text) : text_(std::move(text)) {}
    int Next(char separator)
    {
        if (position_ >= text_.size())
            return 0;
        std::size_t end = text_.find(separator, position_);
        if (end == std::string::npos)
            end = text_.size();
        const std::string token = text_.substr(position_, end - position_);
        position_ = end + 1;
        return Number(token);
    }
    int Rest()
    {
        if (position_ >= text_.size())
            return 0;
        const int value = Number(text_.substr(position_));
        position_ = text_.size();
        return value;
    }

private:
    std::string text_;
    std::size_t position_ = 0;
};

std::string Replaced(std::string text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

const TDateTime kMinimo = db::EncodeDateTime({1901, 1, 1, 0, 0, 0, 0});

}  // namespace

int AnnoData(TDateTime date)
{
    return Parts(date).Year;
}

int MeseData(TDateTime date)
{
    return Parts(date).Month;
}

int GiornoData(TDateTime date)
{
    return Parts(date).Day;
}

std::string NomeMese(int n)
{
    static const char* const names[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    return n >= 1 && n <= 12 ? names[n - 1] : std::string();
}

TDateTime InizioAnno(TDateTime date)
{
    return Encode(AnnoData(date), 1, 1);
}

TDateTime FineAnno(TDateTime date)
{
    return Encode(AnnoData(date), 12, 31);
}

TDateTime InizioMese(TDateTime date)
{
    const db::DateParts p = Parts(date);
    return Encode(p.Year, p.Month, 1);
}

TDateTime FineMese(TDateTime date)
{
    const db::DateParts p = Parts(date);
    const TDateTime next = p.Month == 12 ? Encode(p.Year + 1, 1, 1) : Encode(p.Year, p.Month + 1, 1);
    return TDateTime{next.Val - 1};
}

TDateTime AggiungiUnAnno(TDateTime date)
{
    const db::DateParts p = Parts(date);
    const int year = p.Year + 1;
    int day = p.Day;
    if (p.Month == 2 && day == 29)
        day = 28;
    if (p.Month == 2 && day == 28 && IsLeap(year))
        day = 29;
    return Encode(year, p.Month, day);
}

TDateTime AggiungiUnMese(TDateTime date)
{
    const db::DateParts p = Parts(date);
    int year = p.Year;
    int month = p.Month + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    int day = p.Day;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        day = 30;
    if (day > 28 && month == 2)
        day = IsLeap(year) ? 29 : 28;
    return Encode(year, month, day);
}

TDateTime AggiungiMesi(TDateTime date, int mesi)
{
    const db::DateParts p = Parts(date);
    const int mese = p.Year * 12 + (p.Month - 1) + mesi;
    const int anno = mese / 12;
    const int meseAnno = mese % 12 + 1;
    return Encode(anno, meseAnno, std::min(p.Day, DaysIn(anno, meseAnno)));
}

std::string TestoData(TDateTime date, bool checkMinimum)
{
    if (date.Val == 0 || (checkMinimum && date < kMinimo))
        return std::string();
    const db::DateParts p = Parts(date);
    return Format("%02d/%02d/%04d", p.Day, p.Month, p.Year);
}

std::string TestoDataBreve(TDateTime date, bool checkMinimum)
{
    if (date.Val == 0 || (checkMinimum && date < kMinimo))
        return std::string();
    const db::DateParts p = Parts(date);
    return Format("%02d/%02d/%02d", p.Day, p.Month, p.Year % 100);
}

std::string TestoDataDdmmyy(TDateTime date)
{
    if (date.Val == 0)
        return "000000";
    const db::DateParts p = Parts(date);
    return Format("%02d%02d%02d", p.Day, p.Month, p.Year % 100);
}

std::string TestoDataYyyymmdd(TDateTime date)
{
    if (date.Val == 0)
        return "00000000";
    const db::DateParts p = Parts(date);
    return Format("%04d%02d%02d", p.Year, p.Month, p.Day);
}

std::string TestoDataOra(TDateTime date)
{
    if (date.Val == 0)
        return std::string();
    const db::DateParts p = Parts(date);
    return Format("%04d%02d%02d", p.Year, p.Month, p.Day) + Format("%02d%02d%02d", p.Hour, p.Minute, p.Second);
}

std::string TestoOra(TDateTime date)
{
    if (date.Val == 0)
        return std::string();
    const db::DateParts p = Parts(date);
    return Format("%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
}

std::string DataSql(TDateTime date, bool withTime, const std::string& separator, bool quoted)
{
    if (date.Val == 0)
        return "null";
    const db::DateParts p = Parts(date);
    if (p.Year < 1800 || p.Year > 2200)
        return "null";
    std::string text = quoted ? "'" : "";
    text += std::to_string(p.Year) + Format("-%02d-%02d", p.Month, p.Day, 0);
    if (withTime)
        text += separator + Format("%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    if (quoted)
        text += "'";
    return text;
}

vornbase::clsDateTime ValoreData(TDateTime date, bool withTime)
{
    vornbase::clsDateTime value;
    if (date.Val == 0)
        return value;
    const db::DateParts p = Parts(date);
    std::int64_t number = static_cast<std::int64_t>(p.Year) * 10000 + p.Month * 100 + p.Day;
    if (withTime)
        number = number * 1000000 + p.Hour * 10000 + p.Minute * 100 + p.Second;
    value.SetFromNumber(number);
    return value;
}

TDateTime TestoInData(const vornbase::clsDateTime& value, bool withTime)
{
    if (value.IsEmpty())
        throw EConvertError("'00/00/0000' non \xE8 una data valida");
    if (!withTime)
        return Encode(value.GetYear(), value.GetMonth(), value.GetDay());
    return Encode(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
                  value.GetSecond());
}

TDateTime TestoInDataAuto(const std::string& text)
{
    try {
        if (text.find('/') != std::string::npos)
            return TestoInDataItaliana(text);
        if (text.find('-') == std::string::npos)
            return TestoInDataCompatta(text);
        return TestoInDataIso(text);
    } catch (...) {
        return TDateTime{};
    }
}

TDateTime TestoInDataItaliana(const std::string& text)
{
    const std::string clean = Trimmed(Replaced(Replaced(text, '.', ':'), '-', '/'));
    if (clean.empty())
        return TDateTime{};
    Tokens tokens(clean);
    const int day = tokens.Next('/');
    const int month = tokens.Next('/');
    int year = tokens.Next(' ');
    const int hour = tokens.Next(':');
    const int minute = tokens.Next(':');
    const int second = tokens.Next(':');
    const int ms = tokens.Next(':');
    if (year >= 0 && year < 100)
        year = vornbase::AnnoDaDueCifre(year);
    if (day == 0 || month == 0 || year == 0)
        return TDateTime{};
    return Encode(year, month, day, hour, minute, second, ms);
}

TDateTime TestoInDataIso(const std::string& text)
{
    const std::string clean = Replaced(text, 'T', ' ');
    if (clean.empty())
        return TDateTime{};
    Tokens tokens(clean);
    int year = tokens.Next('-');
    if (year >= 0 && year < 100)
        year = vornbase::AnnoDaDueCifre(year);
    const int month = tokens.Next('-');
    const int day = tokens.Next(' ');
    const int hour = tokens.Next(':');
    const int minute = tokens.Next(':');
    const int second = tokens.Next('.');
    const int ms = tokens.Rest();
    if (day == 0 || month == 0 || year == 0)
        return TDateTime{};
    return Encode(year, month, day, hour, minute, second, ms);
}

TDateTime TestoInDataCompatta(const std::string& text)
{
    const auto part = [&text](std::size_t from, std::size_t length) {
        return from < text.size() ? Number(text.substr(from, length)) : 0;
    };
    const int year = part(0, 4);
    const int month = part(4, 2);
    const int day = part(6, 2);
    if (year == 0 || month == 0 || day == 0 || !Valid(year, month, day))
        return TDateTime{};
    return Encode(year, month, day);
}

}  // namespace condavero
