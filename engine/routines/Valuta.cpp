/*
 * Money arithmetic on db::Currency, whose Val counts ten-thousandths (10000 is 1.00). Intermediate
 * results are held in 128 bits and go back to 64 through Stretta, which throws instead of
 * wrapping. Products and quotients truncate toward zero, while proportions and ArrotondaScala
 * round halves away from zero. DividiPerPesi turns weights into exact shares and leaves it to
 * QuadraQuote to round them so that they still add up to the amount.
 */
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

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
    // With a positive divisor the remainder takes the sign of n. The direction of rounding is read
    // from n because q may be 0: -1/2 gives q 0 and must become -1.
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
    // frexp leaves a fraction below 1 in magnitude, and 53 bits hold a double's whole mantissa, so
    // the cast loses nothing. Stripping factors of two keeps later products small: 0.75 ends as 3
    // with exponent -2. Zero must be kept out of the loop, which would never end for it.
    mantissa = static_cast<Wide>(std::ldexp(m, 53));
    exponent = e - 53;
    while (mantissa != 0 && mantissa % 2 == 0) {
        mantissa /= 2;
        ++exponent;
    }
}

// Ten-thousandths in one unit of the given decimals; 4 and beyond (or below 0) keep ten-thousandths.
std::int64_t UnitaScala(int decimals)
{
    // Two decimals give 100, none gives 10000.
    std::int64_t unit = 1;
    for (int i = decimals < 0 ? 4 : decimals; i < 4; ++i)
        unit *= 10;
    return unit;
}

}  // namespace

db::Currency ProdottoValuta(db::Currency a, db::Currency b)
{
    // Two scaled factors carry the scale twice, hence the division: 1.5 x 0.3333 is 15000 x 3333 /
    // 10000 = 4999, that is 0.4999.
    return Stretta(static_cast<Wide>(a.Val) * b.Val / 10000);
}

db::Currency QuozienteValuta(db::Currency a, db::Currency b)
{
    if (b.Val == 0)
        throw std::runtime_error("Divisione per zero");
    return Stretta(static_cast<Wide>(a.Val) * 10000 / b.Val);
}

db::Currency ProdottoQuoziente(db::Currency a, db::Currency b, db::Currency c)
{
    if (c.Val == 0)
        throw std::runtime_error("Divisione per zero");
    // The product is truncated to four decimals before the division, so the order matters: 0.0001
    // x 0.5 / 0.5 gives 0. It is not narrowed here, so it may exceed 64 bits as long as the final
    // quotient fits.
    const Wide prodotto = static_cast<Wide>(a.Val) * b.Val / 10000;
    return Stretta(prodotto * 10000 / c.Val);
}

db::Currency ProporzioneValuta(db::Currency amount, std::int64_t numerator, std::int64_t denominator)
{
    // A zero denominator yields zero here, unlike the quotients above, which throw.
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
    // For 100.00 x 0.5 / 0.25 the mantissas are 1 and 1 and the exponents -1 and -2; the shift of
    // 1 doubles 1000000 to 2000000, that is 200.00.
    int shift = en - ed;
    const Wide limite = static_cast<Wide>(1) << 120;
    while (shift > 0) {
        // The denominator's mantissa has at most 53 bits, so a numerator beyond 2^120 means a
        // quotient too large for 64 bits anyway.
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
    // nearbyint follows the current rounding mode, by default halves to even: 0.03125 becomes
    // 312.5 and then 312, not 313.
    const double scaled = std::nearbyint(value * 10000.0);
    // Tested before the cast, because converting a double outside the 64-bit range is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw std::runtime_error("Importo fuori dai limiti");
    result.Val = static_cast<std::int64_t>(scaled);
    return result;
}

db::Currency ArrotondaScala(db::Currency amount, int decimals)
{
    if (decimals >= 4 || decimals < 0)
        return amount;
    const std::int64_t unit = UnitaScala(decimals);
    // With two decimals 1.2350 is 12350 / 100, rounded to 124 units, hence 1.24.
    return Stretta(DividiArrotondando(amount.Val, unit) * unit);
}

std::vector<db::Currency> QuadraQuote(const std::vector<long double>& exact, db::Currency total, int decimals)
{
    const std::size_t n = exact.size();
    if (n == 0)
        return {};
    const std::int64_t unit = UnitaScala(decimals);
    // Works on magnitudes, so a negative total is split as its positive mirror image and the sign
    // is put back at the end.
    const long double segno = total.Val < 0 ? -1.0L : 1.0L;
    std::vector<Wide> quote(n);
    std::vector<long double> taglio(n);
    Wide resto = total.Val < 0 ? -static_cast<Wide>(total.Val) : static_cast<Wide>(total.Val);
    for (std::size_t i = 0; i < n; ++i) {
        const long double e = segno * exact[i];
        if (!std::isfinite(e) || std::fabs(e) >= 9.2e18L)
            throw std::runtime_error("Importo fuori dai limiti");
        // `exact` is in ten-thousandths too. floor, unlike a plain cast, also goes down for a
        // share of opposite sign, so cuts do not become negative. For 10.00 in three equal shares
        // at two decimals each quota is 33300 and the rest is 100.
        quote[i] = static_cast<Wide>(std::floor(e / unit)) * unit;
        taglio[i] = e - static_cast<long double>(quote[i]);
        resto -= quote[i];
    }
    // The order in which the rest is handed out: the largest cut first, the later share first on equal cuts.
    std::vector<std::size_t> ordine(n);
    // Starting from the last index, the stable sort keeps later shares first on ties; in the
    // example the third gets the rest: 3.33, 3.33, 3.34.
    for (std::size_t i = 0; i < n; ++i)
        ordine[i] = n - 1 - i;
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&taglio](std::size_t a, std::size_t b) { return taglio[a] > taglio[b]; });
    // Exact shares leave a rest of fewer units than shares; any other rest goes round after round, and a negative
    // one is taken back from the smallest cuts.
    const Wide giro = static_cast<Wide>(unit) * static_cast<Wide>(n);
    Wide giri = resto / giro;
    resto -= giri * giro;
    // Brings the rest into 0 to `giro`: with three shares and unit 100, a rest of -100 becomes one
    // round back and 200 to hand out, so only the smallest cut loses 100.
    if (resto < 0) {
        resto += giro;
        --giri;
    }
    for (std::size_t k = 0; k < n; ++k) {
        Wide& q = quote[ordine[k]];
        q += giri * unit;
        // A total finer than the unit leaves a last piece smaller than it, which goes whole to one
        // share, so the sum stays exact.
        const Wide parte = resto < unit ? resto : static_cast<Wide>(unit);
        q += parte;
        resto -= parte;
    }
    std::vector<db::Currency> result(n);
    for (std::size_t i = 0; i < n; ++i)
        result[i] = Stretta(total.Val < 0 ? -quote[i] : quote[i]);
    return result;
}

std::vector<db::Currency> DividiPerPesi(db::Currency amount, const std::vector<double>& weights, int decimals)
{
    std::vector<db::Currency> shares(weights.size());
    long double total = 0;
    for (double w : weights)
        total += w;
    if (total == 0 || !std::isfinite(total))
        return shares;
    std::vector<std::size_t> pesati;
    std::vector<long double> exact;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Zero weights stay out of the split, so no part of the rest can land on them: 10.00 over
        // 1, 0, 1, 1 gives 3.33, 0, 3.33, 3.34.
        if (weights[i] == 0)
            continue;
        pesati.push_back(i);
        exact.push_back(static_cast<long double>(amount.Val) * weights[i] / total);
    }
    const std::vector<db::Currency> quote = QuadraQuote(exact, amount, decimals);
    for (std::size_t k = 0; k < pesati.size(); ++k)
        shares[pesati[k]] = quote[k];
    return shares;
}

}  // namespace recalc
