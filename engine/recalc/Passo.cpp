#include "engine/recalc/Passo.h"

#include "engine/app/context/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    // The head "insert into T(columns) values" of the insert the batch ends with, empty when it ends otherwise.
    std::string testa;
    const auto invia = [&batch, &testa] {
        if (batch.empty())
            return;
        if (sqlEngine->Execute(batch) != 1)
            Fallito(batch);
        batch.clear();
        testa.clear();
    };
    for (int n = 0; n < statements.Count(); ++n) {
        const vornbase::clsString* item = statements.GetItem(n);
        if (item == nullptr || item->IsEmpty())
            continue;
        const std::string statement = item->ToStdString();
        // Inserts into the same columns one after the other become one insert of many rows: one statement for
        // the database to parse and plan, the rows in the same order.
        const std::size_t valori = statement.rfind("insert into ", 0) == 0 ? statement.find(" values(") : std::string::npos;
        const std::string_view questa =
            valori == std::string::npos ? std::string_view() : std::string_view(statement).substr(0, valori + 7);
        const bool accoda = !testa.empty() && questa == testa;
        const std::size_t aggiunta = accoda ? statement.size() - questa.size() + 1 : statement.size() + 1;
        if (!batch.empty() && (limite == 0 || batch.size() + aggiunta > limite))
            invia();
        if (!testa.empty() && questa == testa) {
            batch += ',';
            batch.append(statement, questa.size(), std::string::npos);
            continue;
        }
        if (!batch.empty())
            batch += ';';
        batch += statement;
        testa = std::string(questa);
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

namespace {

// PostgreSQL reads a long list of values as thousands of expressions to parse and plan; the same rows as one array
// per column are a few text constants. The keys as bigint, the values as numeric, as the list's literals type them.
void AggiornaConArray(const std::string& tabella, const std::string& chiave, const std::string& assegnazioni,
                      const std::vector<std::vector<std::string>>& righe, std::size_t limite)
{
    const std::size_t colonne = righe.empty() ? 0 : righe.front().size();
    std::string nomi;
    for (std::size_t c = 1; c <= colonne; ++c)
        nomi += (c > 1 ? ",column" : "column") + std::to_string(c);
    for (std::size_t da = 0; da < righe.size();) {
        std::vector<std::string> array(colonne);
        std::size_t a = da;
        for (std::size_t misura = 0; a < righe.size() && (a == da || misura < limite); ++a)
            for (std::size_t c = 0; c < colonne; ++c) {
                array[c] += (a == da ? "'{" : ",") + righe[a][c];
                misura += righe[a][c].size() + 1;
            }
        std::string sql = "update " + tabella + " set " + assegnazioni + " from unnest(";
        for (std::size_t c = 0; c < colonne; ++c)
            sql += (c == 0 ? "" : ",") + array[c] + (c == 0 ? "}'::bigint[]" : "}'::numeric[]");
        Esegui(sql + ") as v(" + nomi + ") where " + tabella + "." + chiave + "=v.column1");
        da = a;
    }
}

// The same rows as a list of values, which VALUES names column1, column2, ... on both databases.
void AggiornaConValori(const std::string& tabella, const std::string& chiave, const std::string& assegnazioni,
                       const std::vector<std::vector<std::string>>& righe, std::size_t limite)
{
    const std::string testa = "update " + tabella + " set " + assegnazioni + " from (values";
    const std::string coda = ") as v where " + tabella + "." + chiave + "=v.column1";
    std::string sql;
    for (const std::vector<std::string>& campi : righe) {
        std::string riga;
        for (const std::string& campo : campi)
            riga += (riga.empty() ? "(" : ",") + campo;
        if (!sql.empty() && sql.size() + riga.size() + 2 + coda.size() > limite) {
            Esegui(sql + coda);
            sql.clear();
        }
        sql += (sql.empty() ? testa : std::string(",")) + riga + ")";
    }
    if (!sql.empty())
        Esegui(sql + coda);
}

}  // namespace

void AggiornaPerChiave(const std::string& tabella, const std::string& chiave, const std::string& assegnazioni,
                       const std::vector<std::vector<std::string>>& righe)
{
    const std::size_t limite = std::max<std::size_t>(static_cast<std::size_t>(sqlEngine->GetBatchSize()), 4096);
    if (SchemaIsPostgres(*sqlEngine))
        AggiornaConArray(tabella, chiave, assegnazioni, righe, limite);
    else
        AggiornaConValori(tabella, chiave, assegnazioni, righe, limite);
}

void AggiornaStatistiche(const std::string& tabelle)
{
    if (!SchemaIsPostgres(*sqlEngine))
        return;
    // Taking a table's statistics locks them until the transaction ends: while another run holds them the plans
    // stay as they are, and this run does not wait for that one. The wait then goes back to the connection's own
    // limit ("to default" would be no limit at all).
    clsTransaction scope(*sqlEngine);
    if (DbExecute("set local lock_timeout=200") == 1 && DbExecute("analyze " + tabelle) == 1 &&
        DbExecute("set local lock_timeout=" + std::to_string(db::kLockWaitMilliseconds)) == 1)
        scope.Commit();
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
