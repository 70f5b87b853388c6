#include "engine/routines/Passo.h"

#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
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
        gestione.LogRicalcolo(kLivelloErrore, clsGestione::TestoErrore(e.what()));
        return 0;
    }
}

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) != 1)
        Fallito(sql);
}

void Esegui(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
{
    if (DbExecuteBound(sql, valori) < 0)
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

Righe::Righe(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori)
    : clsSmartDataSet(static_cast<db::TDataSet*>(nullptr))
{
    owned_.reset(DbQueryBound(sql, valori));
    if (owned_ == nullptr)
        Fallito(sql);
    DataSet = owned_.get();
}

Righe::~Righe()
{
    DataSet = nullptr;
}

namespace {

// The statement run with its values bound, or an exception naming the database's error and the statement.
void EseguiLegata(const std::string& sql, const db::Params& parametri)
{
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    if (connessione == nullptr)
        throw std::runtime_error("nessuna connessione al database [" + sql.substr(0, 300) + "]");
    try {
        const db::TCommandTimeoutScope tempo(connessione, sqlEngine->GetCommandTimeout());
        connessione->Execute(sql, parametri);
        if (sqlEngine->GetTrace())
            sqlEngine->TraceSql(vornbase::clsString("execute\t") + vornbase::clsString(sql.c_str()));
    } catch (const std::exception& e) {
        vornbase::clsString utf8;
        utf8.AssignBytes(e.what(), static_cast<int>(std::strlen(e.what())));
        throw std::runtime_error(utf8.FromUtf8().ToStdString() + " [" + sql.substr(0, 300) + "]");
    }
}

// The statement for each batch of rows, its head then the rows as "(:p1,:p2,...),(...)" then its tail, the values
// bound; the batch's statement is prepared once by the connection and run again for each batch of the same size.
void EseguiPerLotti(const std::string& testa, const std::string& coda, const RigheDaScrivere& righe)
{
    // Under SQLite's oldest limit of 999 parameters a statement.
    constexpr std::size_t kParametri = 960;
    const std::size_t colonne = righe.Tipi.size();
    const std::size_t perLotto = std::max<std::size_t>(1, std::min<std::size_t>(200, kParametri / colonne));
    std::string sql;
    db::Params parametri;
    for (std::size_t da = 0; da < righe.Numero(); da += perLotto) {
        const std::size_t lotto = std::min(perLotto, righe.Numero() - da);
        if (parametri.size() != lotto * colonne) {
            parametri.assign(lotto * colonne, {});
            sql = testa;
            for (std::size_t i = 0; i < parametri.size(); ++i) {
                parametri[i].first = std::to_string(i + 1).insert(0, 1, 'p');
                sql += (i % colonne != 0 ? "," : i == 0 ? "(:" : "),(:");
                if (i % colonne != 0)
                    sql += ':';
                sql += parametri[i].first;
            }
            sql += ")" + coda;
        }
        for (std::size_t i = 0; i < parametri.size(); ++i)
            parametri[i].second = righe.Celle[da * colonne + i];
        EseguiLegata(sql, parametri);
    }
}

const char* TipoArray(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Intero:
        return "bigint[]";
    case Tipo::Importo:
        return "numeric[]";
    case Tipo::Reale:
        return "double precision[]";
    case Tipo::Data:
        return "timestamp[]";
    }
    return "numeric[]";
}

// One value as an element of an array's text: numbers with a point, amounts exact, dates quoted.
void AccodaElemento(std::string& testo, const db::Value& v)
{
    if (v.IsNull()) {
        testo += "NULL";
    } else if (v.Is<db::Currency>()) {
        testo += sqlEngine->SqlCurrency(v.Get<db::Currency>());
    } else if (v.Is<double>()) {
        char buffer[40];
        const auto fine = std::to_chars(buffer, buffer + sizeof buffer, v.Get<double>());
        testo.append(buffer, fine.ptr);
    } else if (v.Is<db::TDateTime>()) {
        testo += '"' + db::FormatIsoDateTime(v.Get<db::TDateTime>(), db::HasTime(v.Get<db::TDateTime>())) + '"';
    } else {
        testo += v.ToString();
    }
}

// PostgreSQL answers each statement in a round trip: the rows go as one array for each column, bound as :a1,
// :a2, ..., which `unnest(...)` between the head and the tail of the statement turns back into rows.
void EseguiPerArray(const std::string& testa, const std::string& coda, const RigheDaScrivere& righe)
{
    constexpr std::size_t kRighePerVolta = 20000;
    const std::size_t colonne = righe.Tipi.size();
    std::string sql = testa + "unnest(";
    db::Params parametri(colonne);
    for (std::size_t c = 0; c < colonne; ++c) {
        parametri[c].first = std::to_string(c + 1).insert(0, 1, 'a');
        sql += (c == 0 ? "cast(:" : ",cast(:") + parametri[c].first + " as " + TipoArray(righe.Tipi[c]) + ")";
    }
    sql += ")" + coda;
    for (std::size_t da = 0; da < righe.Numero(); da += kRighePerVolta) {
        const std::size_t a = std::min(righe.Numero(), da + kRighePerVolta);
        for (std::size_t c = 0; c < colonne; ++c) {
            std::string array = "{";
            for (std::size_t r = da; r < a; ++r) {
                if (r > da)
                    array += ',';
                AccodaElemento(array, righe.Celle[r * colonne + c]);
            }
            parametri[c].second = db::Value(array + "}");
        }
        EseguiLegata(sql, parametri);
    }
}

}  // namespace

void InserisciRighe(const std::string& tabella, const std::string& colonne, const RigheDaScrivere& righe)
{
    if (righe.Numero() == 0)
        return;
    const std::string testa = "insert into " + tabella + "(" + colonne + ") ";
    if (SchemaIsPostgres(*sqlEngine)) {
        EseguiPerArray(testa + "select * from ", "", righe);
        return;
    }
    EseguiPerLotti(testa + "values", "", righe);
}

void AggiornaPerChiave(const std::string& tabella, const std::string& chiave, const std::string& assegnazioni,
                       const RigheDaScrivere& righe)
{
    if (righe.Numero() == 0)
        return;
    if (SchemaIsPostgres(*sqlEngine)) {
        std::string nomi;
        for (std::size_t c = 1; c <= righe.Tipi.size(); ++c)
            nomi += (c > 1 ? ",column" : "column") + std::to_string(c);
        EseguiPerArray("update " + tabella + " set " + assegnazioni + " from ",
                       " as v(" + nomi + ") where " + tabella + "." + chiave + "=v.column1", righe);
        return;
    }
    // VALUES names its columns column1, column2, ... on SQLite too.
    EseguiPerLotti("update " + tabella + " set " + assegnazioni + " from (values",
                   ") as v where " + tabella + "." + chiave + "=v.column1", righe);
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
        // Statistics not taken now are taken by a later run.
        static_cast<void>(scope.Commit());
}

void AggiornaStatisticheCambiate(const std::string& tabelle)
{
    if (!SchemaIsPostgres(*sqlEngine))
        return;
    std::string nomi;
    for (std::size_t inizio = 0; inizio < tabelle.size();) {
        const std::size_t fine = std::min(tabelle.find(',', inizio), tabelle.size());
        std::string nome = tabelle.substr(inizio, fine - inizio);
        std::transform(nome.begin(), nome.end(), nome.begin(), [](unsigned char c) { return std::tolower(c); });
        nomi += (nomi.empty() ? "'" : ",'") + nome + "'";
        inizio = fine + 1;
    }
    std::string cambiate;
    {
        clsTransaction scope(*sqlEngine);
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select s.relname from pg_stat_user_tables s inner join pg_class c on c.oid=s.relid where "
            "s.schemaname=current_schema() and s.relname in(" + nomi + ") and s.n_mod_since_analyze>50+0.1*"
            "greatest(c.reltuples,0) order by s.relname",
            true));
        // Without the server's counters the plans stay as they are: the run does not depend on them.
        if (righe == nullptr) {
            vornbase::TracciaErrore("AggiornaStatisticheCambiate", sqlEngine->LastError());
            return;
        }
        for (; !righe->Eof(); righe->Next())
            cambiate += (cambiate.empty() ? "" : ",") + righe->Fields(0)->AsString();
        righe.reset();
        scope.Rollback();
    }
    if (!cambiate.empty())
        AggiornaStatistiche(cambiate);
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

}  // namespace recalc
