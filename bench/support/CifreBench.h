#pragma once
// The figures a bench prints of the rows a side wrote, separated by spaces or "/".
#include <string>

namespace bench {

// Every figure is there and none is 0: a side that wrote nothing cannot match another that wrote nothing either.
inline bool Piene(const std::string& righe)
{
    std::string numero;
    for (const char c : righe + " ") {
        if (c != ' ' && c != '/') {
            numero += c;
            continue;
        }
        if (numero.empty() || numero == "0")
            return false;
        numero.clear();
    }
    return true;
}

}  // namespace bench
