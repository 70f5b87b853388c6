#pragma once
// Small helpers of the business rules: statements that say whether they ran, ids read from a query, id lists run
// through a "#ids#" template, and the class library's refusal.
#include <functional>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

namespace regole {

std::string Id(int id);
// True when the statement ran.
bool Esegui(const std::string& sql);
// The template with every "#ids#" replaced by slices of 50 ids; true when every slice ran (and for no id).
bool EseguiPerIds(const std::string& modello, const std::vector<int>& ids);
// The first column of every row, 0 and null left out, without repeats, in the order read. A query that cannot be
// opened raises.
std::vector<int> LeggiIds(const std::string& sql);
// The date (the class library's day count) of the field; 0 for a null field or a missing or closed data set.
double DataCampo(db::TDataSet* dataSet, const std::string& campo);
// The ids joined with ",".
std::string Elenco(const std::vector<int>& ids);
// The work as one unit: kept when it answers true, undone when it answers false or raises (then false, as without
// an engine).
[[nodiscard]] bool InUnaTransazione(const std::function<bool()>& lavoro);
// Runs a step whose failure the rule drops: in a scope of its own inside the caller's, so that a failed statement
// undoes the step alone and the caller's work goes on. True when the step ran whole.
[[nodiscard]] bool Tenta(const std::function<void()>& passo);
// Raises the refusal with the text (Windows-1252).
[[noreturn]] void Rifiuta(const char* testo);
[[noreturn]] void Rifiuta(const vornbase::clsString& testo);
[[noreturn]] void Rifiuta(const std::string& testo);

}  // namespace regole
