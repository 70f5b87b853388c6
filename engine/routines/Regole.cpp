/*
 * Gives business rules their common ground: statements that raise on failure, exact arithmetic on
 * amounts, dates without a time, and field access that tolerates a missing dataset or column.
 * Amounts are computed on their integer value scaled by 10000, so no floating point enters. The
 * field readers and writers share one presence test, and re-reading a row builds on the same
 * readers.
 */
#include "engine/routines/Regole.h"

#include "engine/common/UtilText.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TField.h"

#include <cmath>
#include <functional>
#include <stdexcept>

void EseguiRegola(const std::string& sql)
{
    // Only a negative answer is a failure: a statement that touches no rows passes.
    if (DbExecute(sql) < 0)
        throw db::EDatabaseError(sqlEngine != nullptr && !sqlEngine->LastError().empty() ? sqlEngine->LastError()
                                                                                          : "Istruzione rifiutata");
}

void EseguiRegola(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    if (DbExecuteBound(sql, valori) < 0)
        throw db::EDatabaseError(sqlEngine != nullptr && !sqlEngine->LastError().empty() ? sqlEngine->LastError()
                                                                                          : "Istruzione rifiutata");
}

db::Currency ProdottoImporti(db::Currency a, db::Currency b)
{
    // Both factors carry the scale of 10000, so one is divided out: 1.5 by 2.25 is
    // 15000*22500/10000 = 33750, that is 3.375. The 128-bit product keeps large amounts from
    // overflowing before the division; digits past the fourth decimal are cut, not rounded.
    const __int128 prodotto = static_cast<__int128>(a.Val) * b.Val / 10000;
    return db::Currency::FromScaled(static_cast<std::int64_t>(prodotto));
}

db::Currency QuozienteImporti(db::Currency dividendo, db::Currency divisore)
{
    if (divisore.Val == 0)
        throw std::domain_error("Divisione per zero");
    // Scaling up before dividing keeps four decimals: 10 by 3 is 100000*10000/30000 = 33333, that
    // is 3.3333, cut toward zero.
    const __int128 quoziente = static_cast<__int128>(dividendo.Val) * 10000 / divisore.Val;
    return db::Currency::FromScaled(static_cast<std::int64_t>(quoziente));
}

db::Currency ImportoIntero(int valore)
{
    return db::Currency::FromScaled(static_cast<std::int64_t>(valore) * 10000);
}

db::Currency CentesimiSimmetrici(db::Currency importo)
{
    if (importo.Val >= 0)
        return condavero::ArrotondaCentesimi(importo);
    // Rounds the magnitude and restores the sign, so -0.125 always gives the exact opposite of
    // 0.125.
    return db::Currency::FromScaled(-condavero::ArrotondaCentesimi(db::Currency::FromScaled(-importo.Val)).Val);
}

db::TDateTime SoloData(db::TDateTime data)
{
    return db::TDateTime{std::floor(data.Val)};
}

db::TDateTime SoloData(double data)
{
    return db::TDateTime{std::floor(data)};
}

db::TDateTime DataCampo(db::TDataSet* dataSet, const std::string& campo)
{
    const db::TField* field = dataSet != nullptr ? dataSet->FindField(campo) : nullptr;
    // A missing dataset, a missing column and a null all read as date 0.
    if (field == nullptr || field->IsNull())
        return {};
    return SoloData(field->AsDateTime());
}

vornbase::clsString SenzaSpazi(vornbase::clsString testo)
{
    testo.Trim(' ', true);
    return testo;
}

void CampoCalcolatoRegola(db::TDataSet* dataSet, const char* nome)
{
    // Adding only when absent lets callers repeat this on the same dataset.
    if (dataSet->FindField(nome) == nullptr)
        dataSet->AddCalcField(nome, db::TFieldType::ftString);
}

namespace {

bool Ha(db::TDataSet* dataSet, const std::string& campo)
{
    // Through this test a reader answers its neutral value and a writer does nothing when the
    // column is absent, so a misspelt name passes silently.
    return dataSet != nullptr && dataSet->FindField(campo) != nullptr;
}

}  // namespace

int CampoInt(db::TDataSet* dataSet, const std::string& campo)
{
    return Ha(dataSet, campo) ? GetFieldAsInt(dataSet, campo) : 0;
}

bool CampoBool(db::TDataSet* dataSet, const std::string& campo)
{
    return Ha(dataSet, campo) && GetFieldAsBool(dataSet, campo);
}

db::Currency CampoImporto(db::TDataSet* dataSet, const std::string& campo)
{
    return Ha(dataSet, campo) ? GetFieldAsCurrency(dataSet, campo) : db::Currency();
}

vornbase::clsString CampoTesto(db::TDataSet* dataSet, const std::string& campo)
{
    return Ha(dataSet, campo) ? GetFieldAsString(dataSet, campo) : vornbase::clsString();
}

void ImpostaInt(db::TDataSet* dataSet, const std::string& campo, int valore)
{
    if (Ha(dataSet, campo))
        SetFieldAsInt(dataSet, campo, valore);
}

void ImpostaId(db::TDataSet* dataSet, const std::string& campo, int valore)
{
    if (Ha(dataSet, campo))
        SetFieldAsId(dataSet, campo, valore);
}

void ImpostaBool(db::TDataSet* dataSet, const std::string& campo, bool valore)
{
    if (Ha(dataSet, campo))
        SetFieldAsBool(dataSet, campo, valore);
}

void ImpostaData(db::TDataSet* dataSet, const std::string& campo, db::TDateTime valore)
{
    if (Ha(dataSet, campo))
        SetFieldAsDateTime(dataSet, campo, valore.Val);
}

void ImpostaTesto(db::TDataSet* dataSet, const std::string& campo, const vornbase::clsString& valore)
{
    if (Ha(dataSet, campo))
        SetFieldAsClsString(dataSet, campo, valore);
}

void RileggiRiga(db::TDataSet* dataSet, const std::string& chiave)
{
    // The key is taken before the refresh, which may move the current row. A key of 0, also the
    // answer for a missing dataset, ends here without refreshing.
    const int id = CampoInt(dataSet, chiave);
    if (id == 0)
        return;
    dataSet->Refresh();
    // Raising stops the caller from going on with whatever row the dataset is left on.
    if (!LocateId(dataSet, chiave, id))
        throw db::EDatabaseError("Il record da cancellare non \xC3\xA8 pi\xC3\xB9 nell'archivio");
}

db::TDateTime DataContesto(double seriale)
{
    return db::TDateTime{std::floor(seriale)};
}
