/*
 * Turns an archive number into version text by choosing separator positions from its size and then
 * copying the digits around them.
 */
#include "engine/schema/TestoVersione.h"

#include <utility>
#include <vector>

std::string TestoVersione(std::int64_t numero)
{
    const std::string digits = std::to_string(numero);
    std::vector<std::pair<std::size_t, char>> marks;
    if (numero < 100000)
        marks = {{1, '.'}, {3, '.'}};
    else if (numero < 1000000000)
        marks = {{1, '.'}, {3, '.'}, {5, '.'}};
    else if (numero <= 2023101211)
        marks = {{4, '.'}, {6, '.'}};
    else
        marks = {{4, '.'}, {8, '-'}};
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes before the digit at its index, so 40016 with marks at 1 and 3 becomes
        // 4.00.16.
        if (next < marks.size() && marks[next].first == i) {
            out += marks[next].second;
            ++next;
        }
        out += digits[i];
    }
    return out;
}
