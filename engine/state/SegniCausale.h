#pragma once
// The words of a causal code's sign, as its form and its picker show them.
#include <string>

inline constexpr const char* kSegnoCausaleAvere = "Avere / Entrata (+)";
inline constexpr const char* kSegnoCausaleDare = "Dare / Uscita (-)";

// The sign of a causal code in words: positive is Avere, any other Dare.
inline const char* TestoSegnoCausale(int segno)
{
    return segno > 0 ? kSegnoCausaleAvere : kSegnoCausaleDare;
}

// The same as an SQL expression over the column `colonna`.
inline std::string SqlSegnoCausale(const std::string& colonna)
{
    return "case when " + colonna + ">0 then '" + kSegnoCausaleAvere + "' else '" + kSegnoCausaleDare + "' end";
}
