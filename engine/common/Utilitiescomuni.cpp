/*
 * Builds quoted SQL literals and walks through separated text. Neither function keeps state, so
 * whoever walks a text carries the position from call to call and stops once it reads 0.
 */
#include "engine/common/Utilitiescomuni.h"

namespace condavero {

std::string StringaSql(std::string_view text, int mode)
{
    std::string literal;
    literal.reserve(text.size() + 4);
    literal += '\'';
    if (mode == 1)
        literal += '%';
    for (char c : text) {
        if (c == '\'')
            literal += '\'';
        literal += c;
    }
    if (mode == 1 || mode == 2)
        literal += '%';
    literal += '\'';
    return literal;
}

std::string ProssimoElemento(std::string_view text, std::string_view separator, int& position)
{
    if (position <= 0)
        return {};
    const auto start = static_cast<std::size_t>(position - 1);
    if (separator.empty() || start > text.size()) {
        position = 0;
        return {};
    }
    const auto found = text.find(separator, start);
    if (found == std::string_view::npos) {
        position = 0;
        return std::string(text.substr(start));
    }
    // With "a;b" and position 1, found is 1, so position becomes 3, the 1-based place of "b".
    position = static_cast<int>(found + separator.size()) + 1;
    return std::string(text.substr(start, found - start));
}

} // namespace condavero
