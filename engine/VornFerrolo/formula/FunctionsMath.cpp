#include <algorithm>
#include <cmath>

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

constexpr double pi = 3.141592653589793;

bool ZeroOrNan(double value)
{
    return value == 0 || std::isnan(value);
}

// The nearest integer, halves away from zero: x plus its remainder by 1, truncated.
double NearestInteger(double x)
{
    return std::trunc(x + std::fmod(x, 1.0));
}

// A scaled value that differs from an integer only by the binary form of a decimal fraction (1.1 * 100 is
// 110.00000000000001) is that integer, so rounding up or down does not move it a whole unit.
double SnapScaled(double y)
{
    const double nearest = std::nearbyint(y);
    return std::fabs(y - nearest) <= 1e-14 * std::max(1.0, std::fabs(y)) ? nearest : y;
}

// The remainder by 1 of a scaled value, with a remainder within the same margin of a half taken as the half.
double ScaledFraction(double y)
{
    const double fraction = std::fmod(y, 1.0);
    const double margin = 1e-14 * std::max(1.0, std::fabs(y));
    if (std::fabs(std::fabs(fraction) - 0.5) <= margin) {
        return fraction < 0 ? -0.5 : 0.5;
    }
    return fraction;
}

} // namespace

int clsParser::MathFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto number = [&](int k) { return stack.At(base + k - 1).ToDouble(); };
    if (code >= 328 && code <= 337) {
        if (n != 1) {
            return Fail(state, 8, position);
        }
        const double x = number(1);
        double result = 0;
        switch (code) {
        case 328:
            result = std::fabs(x);
            break;
        case 329:
            result = std::sin(x);
            break;
        case 330:
            result = std::cos(x);
            break;
        case 331:
            result = std::tan(x);
            break;
        case 332:
            result = std::asin(x);
            break;
        case 333:
            result = std::acos(x);
            break;
        case 334:
            result = std::atan(x);
            break;
        case 335:
            result = x * pi / 180;
            break;
        case 336:
            result = x * 180 / pi;
            break;
        default:
            if (!(x >= 0)) {
                return Fail(state, 19, position);
            }
            result = std::sqrt(x);
            break;
        }
        slot.SetDouble(result);
        return 0;
    }
    switch (code) {
    case 338: { // FINT
        if (n == 0) {
            return Fail(state, 8, position);
        }
        const int mode = n == 2 ? stack.At(base + 1).ToInt() : 0;
        const double x = number(1);
        double value = 0;
        if (mode == -1) {
            value = std::floor(x);
        } else if (mode == 1) {
            value = std::ceil(x);
        } else if (mode == 0) {
            value = NearestInteger(x);
        }
        slot.SetDouble(static_cast<double>(TruncateToInt64(value)));
        return 0;
    }
    case 339: { // FMOD
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const double b = number(2);
        if (ZeroOrNan(b)) {
            return Fail(state, 20, position);
        }
        slot.SetDouble(std::fmod(number(1), b));
        return 0;
    }
    case 340: { // FROUND
        if (n == 1) {
            slot.SetDouble(static_cast<double>(TruncateToInt64(NearestInteger(number(1)))));
            return 0;
        }
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const double step = number(2);
        if (ZeroOrNan(step)) {
            return Fail(state, 20, position);
        }
        const double a = number(1);
        slot.SetDouble(a - std::fmod(a, step));
        return 0;
    }
    case 341: { // FDIST
        if (n != 6) {
            return Fail(state, 8, position);
        }
        const double dx = number(1) - number(4);
        const double dy = number(2) - number(5);
        const double dz = number(3) - number(6);
        slot.SetDouble(std::sqrt(dx * dx + dy * dy + dz * dz));
        return 0;
    }
    case 350: // FDPIC
        if (n != 1) {
            return Fail(state, 8, position);
        }
        decimalComma_ = slot.ToInt() != 0;
        return 0;
    case 351: { // FCURR
        if (n == 0) {
            return Fail(state, 8, position);
        }
        const bool grouping = n == 1 || stack.At(base + 1).ToInt() == 0;
        const int mode = n >= 3 ? stack.At(base + 2).ToInt() : 0;
        // A number is taken by its value; only a text is read with the marks of the mode.
        const double amount = (slot.GetKind() == clsOperando::NumberKind || slot.GetKind() == clsOperando::IntegerKind)
                                  ? slot.ToDouble()
                                  : slot.ToString().ToDouble(0, mode == 3 || decimalComma_);
        const bool comma = mode == 1 || mode == 3 || (mode != 2 && decimalComma_);
        slot.SetString(vornbase::clsCurrency::InitFromDouble(amount, 2).ToString(comma, grouping));
        return 0;
    }
    default: { // ROUND, ROUNDUP, ROUNDDOWN
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const double x = number(1);
        const int decimals = stack.At(base + 1).ToInt();
        if (decimals < 0 || decimals > 10) {
            return Fail(state, 12, position);
        }
        const double p = static_cast<double>(vornbase::Baseutils::P10(decimals));
        double y = p > 1 ? x * p : x;
        if (code == 367) {
            const double fraction = ScaledFraction(y);
            if (fraction >= 0.5) {
                y += 1;
            } else if (fraction <= -0.5) {
                y -= 1;
            }
            y = std::round(y - fraction);
        } else {
            y = code == 368 ? std::ceil(SnapScaled(y)) : std::floor(SnapScaled(y));
        }
        if (p > 1) {
            y /= p;
        }
        slot.SetDouble(y);
        return 0;
    }
    }
}

} // namespace ferrolo
