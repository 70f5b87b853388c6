// List functions: a list is one text whose items are separated by one character.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/VornBase/ItemCompare.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// The items of a list: empty items kept, none after a final separator; an empty list has one empty item.
std::vector<clsString> Items(const clsString& list, char separator)
{
    std::vector<clsString> items;
    int reading = 0;
    while (reading != -1) {
        items.push_back(list.NextToken(separator, reading, false, false, 0));
    }
    return items;
}

clsString NumberText(double value)
{
    return clsOperando(value).ToString();
}

// The decimal integer at the start of a text, 0 when it does not begin with one.
long long LeadingCount(const clsString& text)
{
    const char* p = text.Text();
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 1000000000000000000LL) {
            break;
        }
    }
    return negative ? -value : value;
}

bool OneChar(const clsString& text)
{
    return text.Length() == 1 && text.Text()[0] != 0;
}

} // namespace

int clsParser::ListFunction(clsExpressionState& state, int code, int n, int position, bool substitute)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    auto text = [&](int k) { return argument(k).ToString(); };
    switch (code) {
    case 273: { // FSORT
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString list = text(1);
        const clsString separatorText = text(2);
        if (separatorText.IsEmpty() || list.IsEmpty()) {
            slot.SetString(list);
            return 0;
        }
        const char separator = separatorText.Text()[0];
        std::vector<clsString> items = Items(list, separator);
        std::stable_sort(items.begin(), items.end(), [](const clsString& a, const clsString& b) {
            return vornbase::CompareStrings(a, b) < 0;
        });
        clsString result;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                result.AppendChar(static_cast<unsigned char>(separator));
            }
            result.Append(items[i]);
        }
        slot.SetString(result);
        return 0;
    }
    case 279: // FMUL
    case 280: { // FSUM
        if (n == 0) {
            return Fail(state, 8, position);
        }
        const clsString separatorText = text(1);
        const char separator = separatorText.IsEmpty() ? '\0' : separatorText.Text()[0];
        const bool product = code == 279;
        auto combine = [product](double a, double b) { return product ? a * b : a + b; };
        if (n == 1) {
            slot.SetText("");
            return 0;
        }
        if (n == 2) {
            clsString list = text(2);
            list.TrimRight(' ');
            if (list.IsEmpty()) {
                return Fail(state, 24, position);
            }
            double total = product ? 1 : 0;
            for (clsString& item : Items(list, separator)) {
                item.TrimRight(' ');
                if (item.IsEmpty()) {
                    total = 0;
                    break;
                }
                total = combine(total, item.ToDouble(0, false));
            }
            slot.SetString(NumberText(total));
            return 0;
        }
        const clsString output = text(2);
        std::vector<std::optional<double>> elements;
        for (int k = 3; k <= n; ++k) {
            clsString list = text(k);
            list.TrimRight(' ');
            if (list.IsEmpty()) {
                return Fail(state, 24, position);
            }
            if (k == 3) {
                for (clsString& item : Items(list, separator)) {
                    item.TrimRight(' ');
                    elements.push_back(item.IsEmpty() ? std::nullopt : std::optional<double>(item.ToDouble(0, false)));
                }
                continue;
            }
            int reading = 0;
            for (std::optional<double>& element : elements) {
                clsString item;
                if (reading != -1) {
                    item = list.NextToken(separator, reading, false, false, 0);
                    item.TrimRight(' ');
                }
                if (item.IsEmpty()) {
                    element.reset();
                } else if (element) {
                    element = combine(*element, item.ToDouble(0, false));
                }
            }
        }
        clsString result;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i > 0) {
                result.Append(output);
            }
            if (elements[i]) {
                result.Append(NumberText(*elements[i]));
            }
        }
        slot.SetString(result);
        return 0;
    }
    case 281: { // FNOREP
        if (n != 2 && n != 3) {
            return Fail(state, 8, position);
        }
        const clsString separatorText = text(2);
        if (separatorText.Length() != 1) {
            return Fail(state, 12, position);
        }
        const clsString countText = n == 3 ? text(3) : clsString();
        if (n == 3 && countText.Length() != 1) {
            return Fail(state, 13, position);
        }
        const clsString list = text(1);
        if (list.IsEmpty()) {
            slot.SetText("");
            return 0;
        }
        const char separator = separatorText.Text()[0];
        const bool counted = n == 3;
        const char countChar = counted ? countText.Text()[0] : '\0';
        std::vector<clsString> result;
        std::vector<std::pair<clsString, std::size_t>> seen;
        for (const clsString& item : Items(list, separator)) {
            const clsString key = counted ? item.AfterFirst(countChar, true) : item;
            const auto known = std::find_if(seen.begin(), seen.end(), [&](const auto& entry) {
                return vornbase::CompareStrings(entry.first, key) == 0;
            });
            if (known == seen.end()) {
                seen.emplace_back(key, result.size());
                result.push_back(item);
                continue;
            }
            result.emplace_back();
            if (counted) {
                clsString& stored = result[known->second];
                const long long sum = LeadingCount(stored.FirstToken(countChar)) + LeadingCount(item.FirstToken(countChar));
                clsString rewritten;
                rewritten.AssignInt64(sum);
                rewritten.AppendChar(static_cast<unsigned char>(countChar));
                rewritten.Append(key);
                stored = rewritten;
            }
        }
        clsString joined;
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (i > 0) {
                joined.AppendChar(static_cast<unsigned char>(separator));
            }
            joined.Append(result[i]);
        }
        slot.SetString(joined);
        return 0;
    }
    case 282: { // FANY
        if (n != 4 || !OneChar(text(2))) {
            return Fail(state, 8, position);
        }
        const clsString list = text(1);
        if (list.IsEmpty()) {
            slot.SetText("");
            return 0;
        }
        const clsString formula = text(3).ReplaceChar('|', '"');
        const clsString output = text(4);
        const clsString marker("#ANY#");
        clsString result;
        bool first = true;
        for (const clsString& item : Items(list, text(2).Text()[0])) {
            clsString value;
            const int failed = Solve(formula.Replaced(marker, item, false, false), value, substitute, true);
            if (failed != 0) {
                return Fail(state, failed < 0 ? 1 : failed, position);
            }
            if (!first) {
                result.Append(output);
            }
            first = false;
            result.Append(value);
        }
        slot.SetString(result);
        return 0;
    }
    default: { // FMIX
        if (n != 6 || !OneChar(text(2)) || !OneChar(text(4))) {
            return Fail(state, 8, position);
        }
        const clsString first = text(1);
        const clsString second = text(3);
        clsString result;
        if (!first.IsEmpty() || !second.IsEmpty()) {
            const char separator1 = text(2).Text()[0];
            const char separator2 = text(4).Text()[0];
            const clsString joiner = text(5);
            const clsString output = text(6);
            int reading1 = 0;
            int reading2 = 0;
            for (bool pairs = false; reading1 != -1 || reading2 != -1; pairs = true) {
                if (pairs) {
                    result.Append(output);
                }
                result.Append(first.NextToken(separator1, reading1, false, false, 0));
                result.Append(joiner);
                result.Append(second.NextToken(separator2, reading2, false, false, 0));
            }
        }
        slot.SetString(result);
        return 0;
    }
    }
}

} // namespace ferrolo
