#pragma once
// Exact arithmetic on amounts in ten-thousandths. The product and the quotient are the class library's: the
// product divides the product of the scaled values by 10000, the quotient multiplies the scaled dividend by 10000
// before dividing by the scaled divisor, both truncating toward zero; they raise on overflow.
#include "engine/platform/db/Currency.h"

#include <cstdint>
#include <vector>

namespace recalc {

db::Currency ProdottoValuta(db::Currency a, db::Currency b);
// A zero divisor raises.
db::Currency QuozienteValuta(db::Currency a, db::Currency b);
// QuozienteValuta(ProdottoValuta(a, b), c) with the product kept whole in between, so that amounts up to the
// largest one read scale one another: the same truncations, no overflow before the end.
db::Currency ProdottoQuoziente(db::Currency a, db::Currency b, db::Currency c);
// amount x numerator / denominator with one rounding at the end: to the nearest ten-thousandth, halves away from
// zero. A zero denominator gives 0.
db::Currency ProporzioneValuta(db::Currency amount, std::int64_t numerator, std::int64_t denominator);
// The same with real weights, taken exactly (a double is a binary fraction); halves away from zero.
db::Currency ProporzioneReale(db::Currency amount, double numerator, double denominator);
// A real number as an amount: to the nearest ten-thousandth, halves to even; raises when it does not fit.
db::Currency ValutaDaReale(double value);
// To the given decimals (0 to 4), halves away from zero: how a decimal column of that scale stores a value.
db::Currency ArrotondaScala(db::Currency amount, int decimals);
// Exact shares (real ten-thousandths) to the given decimals (0 to 4), adding up to the total: each share is cut
// to the decimals toward zero (toward the total's sign), then what the cuts leave goes one unit at a time to the
// shares the cut reduced the most, the later in order on equal cuts. With exact shares adding up to the total,
// every share ends less than one unit from its exact value.
std::vector<db::Currency> QuadraQuote(const std::vector<long double>& exact, db::Currency total, int decimals);
// The amount divided by the weights (any sign), each share exact to the decimals through QuadraQuote, so that the
// shares add up to the amount. A zero weight gets nothing; weights summing to 0 give zeros.
std::vector<db::Currency> DividiPerPesi(db::Currency amount, const std::vector<double>& weights, int decimals);

}  // namespace recalc
