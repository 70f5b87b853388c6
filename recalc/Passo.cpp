#include "recalc/Passo.h"

#include "app/context/Gestione.h"
#include "data/DbFunctions.h"
#include "data/SchemaEdit.h"
#include "data/clsEngine.h"
#include "data/clsTransaction.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <exception>
#include <stdexcept>

namespace recalc {

namespace {

[[noreturn]] void Fallito(const std::string& sql)
{
    std::string testo = sqlEngine->LastError();
    if (testo.empty())
        testo = "istruzione non eseguita";
    throw std::runtime_error(testo + " [" + sql.substr(0, 300) + "]");
}

vornbase::clsString Testo(const char* text)
{
    return vornbase::clsString(text);
}

}  // namespace

int EseguiPasso(clsGestione& gestione, const char* errore, const std::function<int()>& lavoro)
{
    try {
        clsTransaction scope(*sqlEngine);
        if (lavoro() != 1)
            return 0;
        if (!scope.Commit())
            throw std::runtime_error(scope.Error().empty() ? "transazione non confermata" : scope.Error());
        return 1;
    } catch (const std::exception& e) {
        gestione.LogRicalcolo(kLivelloErrore, Testo(errore));
        gestione.LogRicalcolo(kLivelloErrore, Testo(e.what()));
        return 0;
    }
}

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) != 1)
        Fallito(sql);
}

void EseguiLista(const vornbase::clsCStrings& statements)
{
    const std::size_t limite = static_cast<std::size_t>(sqlEngine->GetBatchSize());
    std::string batch;
    const auto invia = [&batch] {
        if (batch.empty())
            return;
        if (sqlEngine->Execute(batch) != 1)
            Fallito(batch);
        batch.clear();
    };
    for (int n = 0; n < statements.Count(); ++n) {
        const vornbase::clsString* item = statements.GetItem(n);
        if (item == nullptr || item->IsEmpty())
            continue;
        const std::string statement = item->ToStdString();
        if (!batch.empty() && (limite == 0 || batch.size() + 1 + statement.size() > limite))
            invia();
        if (!batch.empty())
            batch += ';';
        batch += statement;
    }
    invia();
}

Righe::Righe(const std::string& sql) : clsSmartDataSet(static_cast<db::TDataSet*>(nullptr))
{
    owned_.reset(DbQuery(sql, true));
    if (owned_ == nullptr)
        Fallito(sql);
    DataSet = owned_.get();
}

Righe::~Righe()
{
    DataSet = nullptr;
}

void AggiornaStatistiche(const std::string& tabelle)
{
    if (SchemaIsPostgres(*sqlEngine))
        Esegui("analyze " + tabelle);
}

int SelezionaIntero(const std::string& sql)
{
    Righe righe(sql);
    if (righe.Eof())
        return 0;
    const db::TField* campo = righe.GetDataSet()->Fields(0);
    return campo->IsNull() ? 0 : campo->AsInteger();
}

std::string SelezionaTesto(const std::string& sql)
{
    Righe righe(sql);
    if (righe.Eof())
        return std::string();
    const db::TField* campo = righe.GetDataSet()->Fields(0);
    return campo->IsNull() ? std::string() : campo->AsString();
}

db::Currency SelezionaValuta(const std::string& sql)
{
    Righe righe(sql);
    if (righe.Eof())
        return {};
    const db::TField* campo = righe.GetDataSet()->Fields(0);
    return campo->IsNull() ? db::Currency() : campo->AsCurrency();
}

std::string SenzaPiuMeno(std::string sql)
{
    std::string out;
    out.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '+' && i + 1 < sql.size() && sql[i + 1] == '-')
            continue;
        out.push_back(sql[i]);
    }
    return out;
}

}  // namespace recalc
