#pragma once
// The rows a picker lists, read with no form: the texts shown and the ids they stand for.
#include "engine/VornBase/clsString.h"

#include <QString>

#include <string>
#include <vector>

namespace ferrolo {
class clsArchivio;
}

namespace vornbase {
class clsStrings;
}

struct RigaScelta {
    QString Testo;
    // The text case-folded once, for the filter.
    QString Confronto;
    int Id = 0;
};

// A row's text as the picker shows it: no tabs, no empty brackets a missing value leaves ("Ditta ()"), no
// separator left at the end by a last piece that was empty ("Capitolo | Tabella |").
QString TestoRigaScelta(const QString& composto);
// Each position of the list as id.
std::vector<RigaScelta> RigheElenco(const vornbase::clsStrings& elenco);
// The query's `colonne` joined by " | " with the integer `campoChiave` as id; a query that cannot be opened or read
// raises, with the engine's reason.
std::vector<RigaScelta> RigheQuery(const std::string& sql, const std::vector<std::string>& colonne,
                                   const std::string& campoChiave);
// The same rows read from an engine archive's query, raising the same way.
std::vector<RigaScelta> RigheArchivio(ferrolo::clsArchivio& archivio, const std::string& sql,
                                      const std::vector<std::string>& colonne, const std::string& campoChiave);
// Raises the failure of a list that cannot be read, with the engine's reason.
[[noreturn]] void ElencoNonLeggibile(const std::string& motivo);
// The names of a comma-separated list of columns.
std::vector<std::string> ColonneDi(const vornbase::clsString& colonne);
