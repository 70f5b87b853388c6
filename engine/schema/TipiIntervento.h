#pragma once
// The standard building-work types of the deductions communication and the upgrade routine that brings the table
// of types to them.
#include <array>
#include <string>

namespace schema {

// Thirty texts, code " = " name, the subtype in square brackets inside the name where there is one (UTF-8).
extern const std::array<const char*, 30> TipiInterventoStandard;

struct TipoIntervento {
    int TipoInt = 0;
    int SottoTipoInt = 0;
    bool SuperBonus = false;
    // Windows-1252, as the engine takes texts.
    std::string Nome;
};

// One entry of the list: the name is the text after the first "=" trimmed (further "=" stay in it), the code the
// number before it, the subtype the number in the square brackets that follow (0 without).
TipoIntervento LeggiTipoIntervento(const std::string& voce);

// Adds the coded columns when missing, removes the types no work uses, adds the standard types that are missing
// and folds duplicates of a code and subtype into their first row. 1, or -1 when a statement failed.
int AggiornaTipiIntervento();

}  // namespace schema
