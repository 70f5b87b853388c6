/*
 * Small helpers for rules written as SQL: they build id lists, run statements, read ids and wrap
 * work so that failures come back as false. Rifiuta is the other half of that scheme: it throws,
 * and InUnaTransazione or Tenta catches the exception, traces it and returns false.
 */
#include "engine/state/RegoleSql.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace regole {

std::string Id(int id)
{
    return std::to_string(id);
}

// Only a result of exactly 1 counts as success; any other value gives false.
bool Esegui(const std::string& sql)
{
    return DbExecute(sql) == 1;
}

// Replaces each "#ids#" in the statement with at most 50 ids at a time: 120 ids run it three
// times, with 50, 50 and 20. An empty list runs nothing and returns true. The slices are separate
// statements, so a caller needing all or nothing must supply the transaction.
bool EseguiPerIds(const std::string& modello, const std::vector<int>& ids)
{
    constexpr std::size_t kFetta = 50;
    const std::string segnaposto = "#ids#";
    bool riuscito = true;
    for (std::size_t da = 0; da < ids.size(); da += kFetta) {
        const std::vector<int> fetta(ids.begin() + static_cast<std::ptrdiff_t>(da),
                                     ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), da + kFetta)));
        const std::string elenco = Elenco(fetta);
        std::string sql = modello;
        // The search resumes after the inserted list, so the text just written is not scanned
        // again.
        for (std::size_t p = sql.find(segnaposto); p != std::string::npos; p = sql.find(segnaposto, p + elenco.size()))
            sql.replace(p, segnaposto.size(), elenco);
        // Esegui stands first in the condition, so the remaining slices still run after one has
        // failed.
        riuscito = Esegui(sql) && riuscito;
    }
    return riuscito;
}

// Takes the first column, dropping nulls, zeros and repeats while keeping the order of arrival: 5,
// 0, 7, 5 gives 5, 7. A failed query throws, so it cannot be mistaken for an empty result.
std::vector<int> LeggiIds(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        throw std::runtime_error("Lettura non riuscita: " + sql);
    std::vector<int> ids;
    for (; !righe->Eof(); righe->Next()) {
        const int id = righe->Fields(0)->IsNull() ? 0 : righe->Fields(0)->AsInteger();
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

bool InUnaTransazione(const std::function<bool()>& lavoro)
{
    if (sqlEngine == nullptr)
        return false;
    try {
        return RunInTransaction(*sqlEngine, lavoro);
    }
    catch (const std::exception&) {
        // The caller says what was not done; the reason stays here.
        vornbase::TracciaEccezione("InUnaTransazione");
        return false;
    }
}

bool Tenta(const std::function<void()>& passo)
{
    try {
        clsTransaction scopo(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
        passo();
        // When the scope has no open transaction there is nothing to commit, and a step that did
        // not throw counts as done.
        return !scopo.Open() || scopo.Commit();
    }
    catch (const std::exception&) {
        // The caller says what was not done; the reason stays here.
        vornbase::TracciaEccezione("Tenta");
        return false;
    }
}

// A null date becomes 0, so callers can test for zero instead of null.
double DataCampo(db::TDataSet* dataSet, const std::string& campo)
{
    if (IsFieldNull(dataSet, campo))
        return 0;
    return dataSet->FieldByName(campo)->AsDateTime().Val;
}

// Gives "3,7" for 3 and 7, and an empty text for no ids, which would leave an SQL in() without
// values.
std::string Elenco(const std::vector<int>& ids)
{
    std::string testo;
    for (int id : ids) {
        if (!testo.empty())
            testo += ',';
        testo += std::to_string(id);
    }
    return testo;
}

// Does not return: code after a call to it is not reached.
void Rifiuta(const char* testo)
{
    throw std::runtime_error(testo);
}

void Rifiuta(const vornbase::clsString& testo)
{
    throw std::runtime_error(testo.ToStdString());
}

void Rifiuta(const std::string& testo)
{
    throw std::runtime_error(testo);
}

}  // namespace regole
