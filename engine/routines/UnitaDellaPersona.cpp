/*
 * Widens the persons by the masters of their groups, then asks the ownership periods for the units
 * held by that widened list, in two queries. Group membership is followed one step only: a
 * master's own masters are not looked up. A query that yields no data set counts as one without
 * rows.
 */
#include "engine/routines/UnitaDellaPersona.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"

#include <memory>
#include <string>

namespace {

std::string Elenco(const std::vector<int>& ids)
{
    std::string testo;
    for (const int id : ids)
        testo += (testo.empty() ? "" : ",") + std::to_string(id);
    return testo;
}

}  // namespace

int UnitaDellaPersona(const std::vector<int>& persone, std::vector<int>& unita, bool condominioCorrente)
{
    // Cleared before `persone` is read, so the two arguments must be different vectors.
    unita.clear();
    // An empty list would produce "in()", which is not valid SQL.
    if (persone.empty())
        return 0;
    // Starts from the persons themselves; ids repeated by the masters do no harm inside "in(...)".
    std::vector<int> tutte = persone;
    {
        std::unique_ptr<db::TDataSet> master(DbQuery(
            "select idPersonaMaster from CoPersone where " +
                (condominioCorrente ? "idCondominio=" + std::to_string(Gestione.idCondominio) + " and " : std::string()) +
                "idPersonaSlave in(" + Elenco(persone) + ")",
            true));
        if (master != nullptr)
            for (; !master->Eof(); master->Next())
                if (const int id = GetFieldAsInt(master.get(), "idPersonaMaster"); id != 0)
                    tutte.push_back(id);
    }
    const std::string x = " in(" + Elenco(tutte) + ")";
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select distinct Unita.idUnita,Unita.Ordine from Subentri left join Unita on Subentri.idUnita=Unita.idUnita "
        "where Subentri.idProprietario" + x + " or Subentri.idAffittuario" + x + " or Subentri.idUsufruttuario" + x +
            " order by " + sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Unita.idUnita",
        true));
    if (righe != nullptr)
        for (; !righe->Eof(); righe->Next())
            if (const int id = GetFieldAsInt(righe.get(), "idUnita"); id != 0)
                unita.push_back(id);
    return static_cast<int>(unita.size());
}
