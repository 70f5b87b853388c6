#include "engine/common/UtilDate.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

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

// The date and time the one reader takes from the text; the class library's conversion error otherwise, with what
// was written and why.
TDateTime Letta(const std::string& text)
{
    const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(text);
    if (!letta)
        throw EConvertError(vornbase::DataNonValidaPerche(text));
    return Encode(letta->data.anno, letta->data.mese, letta->data.giorno, letta->ora.ora, letta->ora.minuto,
                  letta->ora.secondo, letta->ora.millesimi);
}

bool SoloCifre(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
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
    if (p.Year < 1800 || p.Year > 9999)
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
    // yyyymmddhhnnss, the time left at zero without it.
    std::int64_t number = (static_cast<std::int64_t>(p.Year) * 10000 + p.Month * 100 + p.Day) * 1000000;
    if (withTime)
        number += p.Hour * 10000 + p.Minute * 100 + p.Second;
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

TDateTime LeggiDataAuto(const std::string& text)
{
    const std::string_view clean = vornbase::SenzaSpaziAttorno(text);
    if (clean.empty())
        return TDateTime{};
    if (clean.size() == 8 && SoloCifre(clean)) {
        const TDateTime compatta = TestoInDataCompatta(std::string(clean));
        if (compatta.Val == 0)
            throw EConvertError(vornbase::DataNonValida(clean) + " (aaaammgg): " +
                                vornbase::MotivoDataCifre(clean, "aaaammgg"));
        return compatta;
    }
    return Letta(text);
}

TDateTime DataVariabile(const std::string& nome, const std::string& text)
{
    try {
        return LeggiDataAuto(text);
    } catch (const EConvertError& errore) {
        throw EConvertError("La variabile " + nome + ": " + errore.what());
    }
}

TDateTime TestoInDataAuto(const std::string& text)
{
    try {
        return LeggiDataAuto(text);
    } catch (const EConvertError&) {
        return TDateTime{};
    }
}

TDateTime TestoInDataItaliana(const std::string& text)
{
    if (vornbase::SenzaSpaziAttorno(text).empty())
        return TDateTime{};
    return Letta(text);
}

TDateTime TestoInDataIso(const std::string& text)
{
    const std::string_view clean = vornbase::SenzaSpaziAttorno(text);
    if (clean.empty())
        return TDateTime{};
    if (clean.size() < 5 || !SoloCifre(clean.substr(0, 4)) || clean[4] != '-')
        throw EConvertError(vornbase::DataNonValida(clean) + " (aaaa-mm-gg): " +
                            vornbase::MotivoDataNonValida(clean, vornbase::FormaData::Xml));
    return Letta(text);
}

TDateTime TestoInDataCompatta(const std::string& text)
{
    const std::string_view clean = vornbase::SenzaSpaziAttorno(text);
    if (clean.size() != 8 || !SoloCifre(clean))
        return TDateTime{};
    const std::string giornoMeseAnno =
        std::string(clean.substr(6, 2)) + "/" + std::string(clean.substr(4, 2)) + "/" + std::string(clean.substr(0, 4));
    const std::optional<vornbase::DataLetta> letta = vornbase::LeggiData(giornoMeseAnno);
    return letta ? Encode(letta->anno, letta->mese, letta->giorno) : TDateTime{};
}

}  // namespace condavero
