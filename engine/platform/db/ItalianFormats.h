#pragma once
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <string>
#include <string_view>

namespace db {

// The program's formats, fixed here and never taken from the system locale: comma decimals, '.' thousands,
// dd/mm/yyyy, the euro after the amount.
namespace formats {

inline constexpr char DecimalSeparator = ',';
inline constexpr char ThousandSeparator = '.';
inline constexpr char DateSeparator = '/';
inline constexpr char TimeSeparator = ':';
inline constexpr const char* ShortDateFormat = "dd/mm/yyyy";
inline constexpr const char* LongTimeFormat = "hh:nn:ss";
inline constexpr const char* CurrencyString = "€";
inline constexpr int CurrencyDecimals = 2;

// A number by a mask of the class library's FormatFloat: '0' digit, '#' optional digit, '.' the decimal mark, ','
// thousands, quoted text, up to three sections "positive;negative;zero". An empty mask gives the general form.
std::string FormatFloat(std::string_view mask, double value);
// The same, exact for amounts.
std::string FormatCurrency(std::string_view mask, Currency value);
// A date and time by a mask of the class library's FormatDateTime (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz, '/' and ':' as the separators, quoted text); Italian day and month names.
std::string FormatDateTime(std::string_view mask, TDateTime value);

// General forms: 1234,5; 1.234,50 €; 05/03/2024; 05/03/2024 10:30:00 (the time only when not midnight); 10:30:00.
std::string FloatText(double value);
std::string AmountText(Currency value);
std::string MoneyText(Currency value);
std::string DateText(TDateTime value);
std::string DateTimeText(TDateTime value);
std::string TimeText(TDateTime value);

// Reading what a user types, through the one reading of outside text (vornbase::LeggiImporto, LeggiNumero,
// LeggiData: "1.234,56", "1234,56", "1,234.56", "12,50 €"; d/m/yyyy, d/m/yy, yyyy-mm-dd) with its limits; a time
// after a blank. False when the text is not one. Integers: an amount without decimals ("1.000"). Amounts: with
// `places` 0 to 3 a digit other than 0 beyond them refuses the text; else it is rounded to four decimals.
bool ParseInteger(std::string_view text, std::int64_t& value);
bool ParseFloat(std::string_view text, double& value);
bool ParseCurrency(std::string_view text, Currency& value, int places = -1);
bool ParseDate(std::string_view text, TDateTime& value);
bool ParseDateTime(std::string_view text, TDateTime& value);
bool ParseTime(std::string_view text, TDateTime& value);
bool ParseBoolean(std::string_view text, bool& value);

}  // namespace formats

}  // namespace db
