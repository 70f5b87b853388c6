/*
 * Holds small helpers for statements, money and dates. Amounts are whole numbers of
 * ten-thousandths, so 1.50 is stored as 15000, and the arithmetic works on that integer without
 * going through floating point. Date helpers cut the time of day off by flooring the day number.
 * Failures of a statement or a commit leave as db::EDatabaseError, and LegaTransazione installs
 * that same behaviour on a dataset's post and delete.
 */
#include "business/Regole.h"

#include "common/UtilText.h"
#include "data/DbFunctions.h"
#include "data/clsEngine.h"
#include "data/clsTransaction.h"
#include "platform/db/TDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/TField.h"

#include <cmath>
#include <functional>
#include <stdexcept>

void EseguiRegola(const std::string& sql)
{
    if (DbExecute(sql) < 0)
        throw db::EDatabaseError(sqlEngine != nullptr && !sqlEngine->LastError().empty() ? sqlEngine->LastError()
                                                                                          : "Istruzione rifiutata");
}

db::Currency ProdottoImporti(db::Currency a, db::Currency b)
{
    // Both factors carry the scale of 10000, so one scale is divided out: 1.5 x 2.25 is 15000 *
    // 22500 / 10000 = 33750, or 3.375. The 128-bit product cannot overflow before the division,
    // which truncates toward zero.
    const __int128 prodotto = static_cast<__int128>(a.Val) * b.Val / 10000;
    return db::Currency::FromScaled(static_cast<std::int64_t>(prodotto));
}

db::Currency QuozienteImporti(db::Currency dividendo, db::Currency divisore)
{
    if (divisore.Val == 0)
        throw std::domain_error("Divisione per zero");
    // The dividend is scaled up first, or the division would cancel the scale: 10 / 3 is 100000 *
    // 10000 / 30000 = 33333, or 3.3333, with the rest dropped.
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
    // A negative amount is rounded as its positive twin and then gets its sign back, so -1.005
    // always yields the exact opposite of 1.005.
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

// A null dataset, a missing field and a null value all give the same default date, so a caller
// cannot tell them apart.
db::TDateTime DataCampo(db::TDataSet* dataSet, const std::string& campo)
{
    const db::TField* field = dataSet != nullptr ? dataSet->FindField(campo) : nullptr;
    if (field == nullptr || field->IsNull())
        return {};
    return SoloData(field->AsDateTime());
}

db::TDateTime Oggi()
{
    return SoloData(db::Now());
}

vornbase::clsString SenzaSpazi(vornbase::clsString testo)
{
    testo.Trim(' ', true);
    return testo;
}

void LegaTransazione(db::TDataSet* dataSet)
{
    // The lambda captures nothing and reads sqlEngine when a post or delete runs, so the engine
    // must exist by then. If lavoro throws, Commit is never reached.
    const auto unita = [](db::TDataSet*, const std::function<void()>& lavoro) {
        clsTransaction scope(*sqlEngine);
        lavoro();
        if (!scope.Commit())
            throw db::EDatabaseError(scope.Error().empty() ? std::string("Registrazione non riuscita") : scope.Error());
    };
    dataSet->PostScope = unita;
    dataSet->DeleteScope = unita;
}

void CampoCalcolatoRegola(db::TDataSet* dataSet, const char* nome)
{
    // Looking the field up first lets the routine be called again on the same dataset without
    // adding it twice.
    if (dataSet->FindField(nome) == nullptr)
        dataSet->AddCalcField(nome, db::TFieldType::ftString);
}
