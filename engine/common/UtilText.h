#pragma once
// SQL literals, amounts with the program's minus character, rounding and small text operations. Texts are
// Windows-1252 bytes.
#include "engine/platform/db/Currency.h"

#include "engine/VornBase/clsString.h"

#include <string>
#include <string_view>

namespace condavero {

using db::Currency;

// Every single quote doubled.
std::string RaddoppiaApici(std::string_view text);
// The SQL literal of the text, followed by "," when comma is set.
std::string StringaSqlSeparata(std::string_view text, bool comma);
// lower(field) like '%text%' escape '!', the text in lower case and taken literally: '%' and '_' find themselves.
std::string CondizioneLike(const std::string& field, std::string_view text);
// The text as a like pattern of its own letters, for " escape '!'": '%', '_' and '!' marked.
std::string TestoLike(std::string_view text);

// The character written in place of the minus sign; 0 (unset) writes "-".
void ImpostaSegnoMeno(char minus);
// The amount with that many decimals, rounded half away from zero, decimal comma and, when asked, '.' between
// thousands; the first '-' becomes the minus character.
std::string FormattaImporto(Currency amount, int decimals, bool thousands);
// 2 decimals for the euro sign, none for any other currency; the currency after a blank when asked.
std::string ImportoConValuta(Currency amount, bool showCurrency, const std::string& currency);
vornbase::clsString TestoImportoEuro(Currency amount, bool showCurrency);
// To cents, halves upwards (towards plus infinity): 0.005 gives 0.01, -0.005 gives 0.00.
Currency ArrotondaCentesimi(Currency amount);
// In place to that many decimals: with up always towards plus infinity, else as ArrotondaCentesimi. Decimals
// outside 0 to 11 leave the amount alone.
void ArrotondaDecimali(Currency& amount, int decimals, bool up);
// The number with that precision (-1: ten decimals without trailing zeros), decimal comma, no grouping.
std::string TestoNumero(double value, int precision);

// Every occurrence replaced, left to right; an empty find leaves the text alone.
std::string SostituisciTesto(std::string_view source, std::string_view find, std::string_view replacement);
std::string SinistraTesto(std::string_view text, int n);
// From the 1-based position to the end.
std::string TestoDaPosizione(std::string_view text, int position);
// Only A-Z, a-z and 0-9.
std::string FiltraAlfanumerici(std::string_view text);
std::string TestoPrimaDi(std::string_view text, char c);
std::string TestoDopoUltimo(std::string_view text, char c);

}  // namespace condavero
