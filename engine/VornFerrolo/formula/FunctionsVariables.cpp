/*
 * Evaluates the function codes that test, read, list and set a parser's variables and options.
 * ApplyEntry stores the argument range in the state, ApplyFunction sends codes 305 to 316 here,
 * and the answer is written over the first argument. Returning 0 lets ApplyEntry drop the
 * remaining arguments; a wrong argument count ends in Fail with code 8 before any variable or
 * option changes.
 */
#include <cmath>

#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// The first byte of an operand's text; 0 for an empty text, which never matches.
char SeparatorOf(const clsOperando& operand)
{
    const clsString text = operand.ToString();
    return text.IsEmpty() ? '\0' : text.Text()[0];
}

} // namespace

int clsParser::VariableFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    // The slot is both the first argument and the place of the result, so a case has to read what
    // it needs from argument 1 before writing here. Arguments count from 1: with base 4,
    // argument(2) is stack slot 5.
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    switch (code) {
    case 305: { // FNOTA
        if (n == 0) {
            return Fail(state, 8, position);
        }
        bool found = false;
        // An argument may itself be a comma list: "A,B" looks for NOTA_A and then NOTA_B. The
        // search stops at the first variable found.
        for (int k = 1; k <= n && !found; ++k) {
            const clsString list = argument(k).ToString();
            int reading = 0;
            while (reading != -1 && !found) {
                const clsString name = clsString("NOTA_") + list.NextToken(',', reading, false, false, 0);
                int number = -1;
                found = FindVariable(name, number) != nullptr;
            }
        }
        slot.SetInt(found ? 1 : 0);
        return 0;
    }
    case 306: // FV
    case 307: // FVAR
    case 308: { // FVARN
        if (n != 1) {
            return Fail(state, 8, position);
        }
        const clsString name = slot.ToString();
        // The name was copied because ResolveName writes into the slot it came from. An unresolved
        // name reads as empty text for FV and as "0" for the other two.
        if (!ResolveName(name, slot)) {
            slot.SetText(code == 306 ? "" : "0");
        }
        if (code == 308) {
            slot.SetDouble(slot.ToDouble());
        }
        return 0;
    }
    case 309: { // FVARNAMES
        if (n != 1 && n != 2) {
            return Fail(state, 8, position);
        }
        const clsString pattern = argument(1).ToString();
        clsString separator = n == 2 ? argument(2).ToString() : clsString();
        // Decided before the default comma is filled in, since a separator given by the caller is
        // what asks for values as well as names.
        const bool withValues = !separator.IsEmpty();
        const bool all = pattern.IsEmpty();
        if (separator.IsEmpty()) {
            separator = ",";
        }
        clsString result;
        for (int scope = 0; scope <= scopeDepth_; ++scope) {
            if (scope > 0 && !result.IsEmpty()) {
                result.Append(separator);
            }
            result.Append(scopes_[static_cast<std::size_t>(scope)]->ListVariables(separator, pattern, withValues, all));
        }
        slot.SetString(result);
        return 0;
    }
    case 310: // FVAROK
    case 311: { // FVARKO
        if (n != 1) {
            return Fail(state, 8, position);
        }
        int number = -1;
        const bool defined = FindVariable(slot.ToString(), number) != nullptr;
        // Comparing the two flags serves both tests: an existing variable gives 1 for FVAROK and 0
        // for FVARKO, a missing one the reverse.
        slot.SetInt(defined == (code == 310) ? 1 : 0);
        return 0;
    }
    case 312: // FSET
        if (n < 2 || n % 2 != 0) {
            return Fail(state, 8, position);
        }
        for (int k = 1; k < n; k += 2) {
            SetVariable(argument(k).ToString(), argument(k + 1));
        }
        // Copied after the loop, because the slot still holds the first name until then. Setting A
        // to 1 and B to 2 returns 2.
        slot.Assign(argument(n));
        return 0;
    case 313: { // FSETVARS
        if (n != 3) {
            return Fail(state, 8, position);
        }
        const clsString text = argument(1).ToString();
        const char separator = SeparatorOf(argument(2));
        const double keep = argument(3).ToDouble();
        // NaN compares unequal to 0, so it needs its own test to clear the variables as 0 does.
        if (keep == 0 || std::isnan(keep)) {
            ClearVariables();
        }
        int pairs = 0;
        int reading = 0;
        clsOperando value;
        while (reading != -1) {
            const clsString name = text.NextToken('=', reading, false, false, 0);
            value.SetString(text.NextToken(separator, reading, false, false, 0));
            // An entry with an empty name sets nothing but still counts, so the returned number
            // can exceed the variables set.
            if (!name.IsEmpty()) {
                SetVariable(name, value);
            }
            ++pairs;
        }
        slot.SetInt(pairs);
        return 0;
    }
    case 314: { // FSWAP
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString name = argument(1).ToString();
        clsOperando newValue;
        newValue.SetString(argument(2).ToString());
        // The old value must be read before SetVariable runs, or the swap would return the new
        // one. An unresolved name returns 0.
        if (!ResolveName(name, slot)) {
            slot.SetDouble(0);
        }
        SetVariable(name, newValue);
        return 0;
    }
    case 315: { // FSETOPT
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString value = argument(2).ToString();
        SetOption(argument(1).ToString(), value);
        slot.SetString(value);
        return 0;
    }
    default: // FGETOPT
        if (n != 1) {
            return Fail(state, 8, position);
        }
        slot.SetString(GetOption(slot.ToString()));
        return 0;
    }
}

} // namespace ferrolo
