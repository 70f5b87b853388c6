#pragma once
// Exact arithmetic on amounts in ten-thousandths. The product and the quotient are the class library's: the
// product divides the product of the scaled values by 10000, the quotient multiplies the scaled dividend by 10000
// before dividing by the scaled divisor, both truncating toward zero; they raise on overflow.
#include "platform/db/Currency.h"

#include <cstdint>
#include <vector>

namespace recalc {

db::Currency ProdottoValuta(db::Currency a, db::Currency b);
// A zero divisor raises.
db::Currency QuozienteValuta(db::Currency a, db::Currency b);
// amount x numerator / denominator with one rounding at the end: to the nearest ten-thousandth, halves away from
// zero. A zero denominator gives 0.
db::Currency ProporzioneValuta(db::Currency amount, std::int64_t numerator, std::int64_t denominator);
// The same with real weights, taken exactly (a double is a binary fraction); halves away from zero.
db::Currency ProporzioneReale(db::Currency amount, double numerator, double denominator);
// A real number as an amount: to the nearest ten-thousandth, halves to even; raises when it does not fit.
db::Currency ValutaDaReale(double value);
// To the given decimals (0 to 4), halves away from zero: how a decimal column of that scale stores a value.
db::Currency ArrotondaScala(db::Currency amount, int decimals);
// The amount divided by the weights, each share rounded to the given decimals (halves away from zero), the last
// share of non-zero weight taking what the others leave, so that the shares add up to the amount. Weights summing
// to 0 give zeros.
std::vector<db::Currency> DividiPerPesi(db::Currency amount, const std::vector<double>& weights, int decimals);

}  // namespace recalc
