#pragma once
// Pieces of the pickers' SQL shared by the record and the registration pickers.
#include <initializer_list>
#include <string>

class clsGestione;

namespace scelta_sql {

// The program's context; null without the program's application object.
const clsGestione* Contesto();
std::string Id(int id);
// The parts joined by the engine's concatenation.
std::string Concat(std::initializer_list<std::string> pezzi);
// The part between the texts before and after it (SQL literals), nothing when it is blank: null, empty or spaces.
std::string SeNonVuoto(const std::string& prima, const std::string& parte, const std::string& dopo = "''");
// The parts that are not blank joined by the separator (plain text); nothing when all are blank.
std::string Unisci(const std::string& separatore, std::initializer_list<std::string> parti);
// The date column as dd/mm/yyyy text.
std::string Data(const std::string& colonna);

}  // namespace scelta_sql
