#pragma once
// The values of a table computed from its formula, unit by unit, for the budget and the actual reading.
#include <string>

// The formula of the table is computed by the engine's formula language for every unit and reading type 0 and 1,
// after "#unita#" (the condominium's units), "#totale#" (the table's `Somma`) and the code of every table of the
// year, as a whole word, are replaced by numbers; a unit lacking a reading the formula names gets an empty value.
// Only existing reading rows change; then every reading of the table is rounded to its `Decimali`. One
// transaction: the empty text when it is done (or the formula is empty), else the error and nothing is written.
std::string RicalcolaFormulaTabella(int idCondominio, int idEsercizio, int idTabella);

// Every table of the archive without a code gets "TAB" followed by its id; one transaction, true when kept.
bool AssegnaCodiciTabelle();
