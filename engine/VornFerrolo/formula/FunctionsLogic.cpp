#include <cmath>

#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

bool NonZero(double value)
{
    return value != 0 && !std::isnan(value);
}

const clsOperando& Zero()
{
    static const clsOperando zero(0.0);
    return zero;
}

void SetNumberText(clsOperando& slot, double value)
{
    clsString text;
    text.AssignDouble(value, -1, false, false);
    slot.SetString(text);
}

} // namespace

int clsParser::LogicFunction(clsExpressionState& state, int code, int& n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    switch (code) {
    case 288: // IF
        if (n != 3) {
            return Fail(state, 8, position);
        }
        slot.Assign(argument(1).IsNotEqual(Zero()) ? argument(2) : argument(3));
        return 0;
    case 289: // AND
    case 290: // OR
    case 291: { // NOT
        if (n == 0) {
            return Fail(state, 8, position);
        }
        int nonZero = 0;
        for (int k = 1; k <= n; ++k) {
            if (NonZero(argument(k).ToDouble())) {
                ++nonZero;
            } else if (code == 289) {
                break;
            }
            if (code != 289 && nonZero > 0) {
                break;
            }
        }
        const bool result = code == 289 ? nonZero == n : (code == 290 ? nonZero > 0 : nonZero == 0);
        slot.SetInt(result ? 1 : 0);
        return 0;
    }
    case 292: // NEG
        if (n == 0) {
            return Fail(state, 8, position);
        }
        slot.SetDouble(-argument(n).ToDouble());
        return 0;
    case 293: // MIN
    case 294: { // MAX
        double value = n > 0 ? argument(1).ToDouble() : 0;
        for (int k = 2; k <= n; ++k) {
            const double next = argument(k).ToDouble();
            if (code == 293) {
                if (next < value || std::isnan(next) || std::isnan(value)) {
                    value = next;
                }
            } else if (next > value) {
                value = next;
            }
        }
        SetNumberText(slot, value);
        return 0;
    }
    case 295: { // AVG
        double sum = 0;
        for (int k = 1; k <= n; ++k) {
            sum += argument(k).ToDouble();
        }
        SetNumberText(slot, n > 0 ? sum / n : 0);
        return 0;
    }
    case 352: // word AND
    case 353: { // word OR
        if (n != 1 || stack.Count() < 2 || base < 1) {
            return Fail(state, 8, position);
        }
        clsOperando& left = stack.At(base - 1);
        const bool result = code == 352 ? left.LogicalAnd(slot) : left.LogicalOr(slot);
        left.SetUInt64(result ? 1 : 0);
        n = 2;
        return 0;
    }
    case 354: // word NOT
        if (n != 1) {
            return Fail(state, 8, position);
        }
        slot.SetUInt64(slot.IsEqual(Zero()) ? 1 : 0);
        return 0;
    default: // word NEG and the unary minus
        if (n != 1) {
            return Fail(state, 8, position);
        }
        slot.SetDouble(-slot.ToDouble());
        return 0;
    }
}

} // namespace ferrolo
