#include "recalc/Valuta.h"

#include <stdexcept>

#include <cmath>
#include <limits>

namespace recalc {

namespace {

using Wide = __int128;

db::Currency Stretta(Wide value)
{
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        throw std::runtime_error("Importo fuori dai limiti");
    return db::Currency::FromScaled(static_cast<std::int64_t>(value));
}

// Quotient to the nearest integer, halves away from zero.
Wide DividiArrotondando(Wide n, Wide d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Wide q = n / d;
    const Wide r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return n < 0 ? q - 1 : q + 1;
    return q;
}

// A finite double as an exact fraction mantissa x 2^exponent.
void Frazione(double value, Wide& mantissa, int& exponent)
{
    int e = 0;
    const double m = std::frexp(value, &e);
    mantissa = static_cast<Wide>(std::ldexp(m, 53));
    exponent = e - 53;
    while (mantissa != 0 && mantissa % 2 == 0) {
        mantissa /= 2;
        ++exponent;
    }
}

}  // namespace

db::Currency ProdottoValuta(db::Currency a, db::Currency b)
{
    return Stretta(static_cast<Wide>(a.Val) * b.Val / 10000);
}

db::Currency QuozienteValuta(db::Currency a, db::Currency b)
{
    if (b.Val == 0)
        throw std::runtime_error("Divisione per zero");
    return Stretta(static_cast<Wide>(a.Val) * 10000 / b.Val);
}

db::Currency ProporzioneValuta(db::Currency amount, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return db::Currency();
    return Stretta(DividiArrotondando(static_cast<Wide>(amount.Val) * numerator, denominator));
}

db::Currency ProporzioneReale(db::Currency amount, double numerator, double denominator)
{
    if (denominator == 0 || !std::isfinite(numerator) || !std::isfinite(denominator))
        return db::Currency();
    if (numerator == 0 || amount.Val == 0)
        return db::Currency();
    Wide mn = 0;
    Wide md = 0;
    int en = 0;
    int ed = 0;
    Frazione(numerator, mn, en);
    Frazione(denominator, md, ed);
    // amount x mn x 2^en / (md x 2^ed): bring the powers of two to one side.
    Wide n = static_cast<Wide>(amount.Val) * mn;
    Wide d = md;
    int shift = en - ed;
    const Wide limite = static_cast<Wide>(1) << 120;
    while (shift > 0) {
        if (n > limite || n < -limite)
            throw std::runtime_error("Importo fuori dai limiti");
        n *= 2;
        --shift;
    }
    while (shift < 0) {
        if (d > limite) {
            n /= 2;  // the weights are far below a ten-thousandth of the amount's unit
        } else {
            d *= 2;
        }
        ++shift;
    }
    return Stretta(DividiArrotondando(n, d));
}

db::Currency ValutaDaReale(double value)
{
    db::Currency result;
    const double scaled = std::nearbyint(value * 10000.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw std::runtime_error("Importo fuori dai limiti");
    result.Val = static_cast<std::int64_t>(scaled);
    return result;
}

db::Currency ArrotondaScala(db::Currency amount, int decimals)
{
    if (decimals >= 4 || decimals < 0)
        return amount;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    return Stretta(DividiArrotondando(amount.Val, unit) * unit);
}

std::vector<db::Currency> DividiPerPesi(db::Currency amount, const std::vector<double>& weights, int decimals)
{
    std::vector<db::Currency> shares(weights.size());
    double total = 0;
    for (double w : weights)
        total += w;
    if (weights.empty() || total == 0)
        return shares;
    std::size_t last = weights.size() - 1;
    while (weights[last] == 0)
        --last;
    Wide assigned = 0;
    for (std::size_t i = 0; i < last; ++i) {
        shares[i] = ArrotondaScala(ProporzioneReale(amount, weights[i], total), decimals);
        assigned += shares[i].Val;
    }
    shares[last] = Stretta(static_cast<Wide>(amount.Val) - assigned);
    return shares;
}

}  // namespace recalc
