#pragma once
// What a test reads back from the archive as a number: the whole text or a failure naming it, never a prefix.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace support {

// A whole number; a product of the database's own arithmetic may end in a float's residue (…00000001).
inline long long InteroLetto(const std::string& testo, const std::string& dove)
{
    const char* const fine = testo.data() + testo.size();
    long long intero = 0;
    if (const auto [letto, errore] = std::from_chars(testo.data(), fine, intero); errore == std::errc() && letto == fine)
        return intero;
    double reale = 0;
    const auto [letto, errore] = std::from_chars(testo.data(), fine, reale);
    if (errore != std::errc() || letto != fine || std::fabs(reale - std::round(reale)) > 1e-6) {
        ADD_FAILURE() << dove << ": not a whole number: " << testo;
        return 0;
    }
    return std::llround(reale);
}

// A decimal number written with a point.
inline double RealeLetto(const std::string& testo, const std::string& dove)
{
    double reale = 0;
    const auto [letto, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), reale);
    if (errore != std::errc() || letto != testo.data() + testo.size()) {
        ADD_FAILURE() << dove << ": not a number: " << testo;
        return 0;
    }
    return reale;
}

}  // namespace support
