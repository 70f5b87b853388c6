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
// The date column as dd/mm/yyyy text.
std::string Data(const std::string& colonna);

}  // namespace scelta_sql
