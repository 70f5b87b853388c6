// The rows a report reads: its queries, their walk and the errors that stop a build.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
}

// A forward-only query of a report; when the database refuses it the user is shown the database's text, the status
// says "Errore" and the answer is null, so that the report prints no totals that look real.
std::unique_ptr<db::TDataSet> ApriRighe(const std::string& sql);
// Says an error that stopped a build: its text and the status "Errore".
void SegnalaErrore(const std::string& testo);
// Runs `passo` for each row of the query in order (fine false, the row current) and once more past the last
// row (fine true), so that the code that closes the groups of a row also closes the last ones; a false answer
// stops the walk. The main window's progress advances once per row. A null query gives the end pass alone.
void ScorriRighe(db::TDataSet* righe, const std::function<bool(bool fine)>& passo);
// The ids as decimal text joined by ",".
std::string TestoIds(const vornbase::clsCInts& ids);
