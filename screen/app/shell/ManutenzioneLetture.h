#pragma once
// The maintenance form's lookups: one value of a select whose ":id" is bound, never written into the
// text. A missing row, a null or a failure give the empty text or 0.
#include <QString>

#include <string>

namespace manutenzione {

QString Testo(const std::string& sql, int id);
int Intero(const std::string& sql, int id);

}  // namespace manutenzione
