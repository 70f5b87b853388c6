// "Verifica archivio" as the user runs it on an archive of 10^6 ledger entries of which 1 % name a management
// account that is gone, against the same deletions and clearings written as "not exists" statements on the same
// data: on SQLite and, with CONDAVERO_PG, on a PostgreSQL database of its own. One run each; prints the times and
// the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/TempoBench.h"
#include "app/context/Gestione.h"
#include "business/VerificaArchivio.h"
#include "data/DbFunctions.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "platform/db/Driver.h"
#include "platform/vcl/Application.h"
#include "schema/Archive.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMovimenti = 1000000;

bool Esegui(const std::string& sql)
{
    if (DbExecute(sql) == 1)
        return true;
    std::printf("istruzione rifiutata: %s\n%s\n", sql.c_str(), sqlEngine->LastError().c_str());
    return false;
}

// One condominium, 50 years, 200 management accounts; every hundredth entry names an account that is gone.
bool Popola(bool postgres)
{
    const auto numeri = [postgres](int quanti) {
        return postgres ? "select generate_series(1," + std::to_string(quanti) + ") as i"
                        : "with recursive n(i) as (select 1 union all select i+1 from n where i<" +
                              std::to_string(quanti) + ") select i from n";
    };
    return Esegui("delete from Movimenti") && Esegui("delete from Gestioni") && Esegui("delete from Esercizi") &&
           Esegui("delete from Condomini") &&
           Esegui("insert into Condomini(idCondominio,Nome,bProva) values(1,'Bench'," + sqlEngine->SqlFalse() + ")") &&
           Esegui("insert into Esercizi(idEsercizio,idCondominio) select i,1 from (" + numeri(50) + ") numeri") &&
           Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio) select i,1,i%50+1 from (" +
                  numeri(200) + ") numeri") &&
           Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Importo) select i,i%50+1,"
                  "case when i%100=0 then 100000+i else i%200+1 end,i%2,i,i*0.01 from (" +
                  numeri(kMovimenti) + ") numeri");
}

// The checks as single statements that find the orphans themselves.
bool NotExists()
{
    bool ok = true;
    for (const ControlloArchivio& c : ControlliArchivio()) {
        const std::string padre = c.ColonnaPadre != nullptr ? c.ColonnaPadre : c.Riferimento;
        const std::string tabella = c.Tabella;
        const std::string riferimento = tabella + "." + c.Riferimento;
        const std::string manca =
            "not exists(select 1 from " + std::string(c.Padre) + " p where p." + padre + "=" + riferimento + ")";
        switch (c.Genere) {
        case GenereControllo::D:
            ok = Esegui("delete from " + tabella + " where " + manca) && ok;
            break;
        case GenereControllo::N:
            ok = Esegui("delete from " + tabella + " where " + riferimento + " is not null and " + manca) && ok;
            break;
        case GenereControllo::C:
            ok = Esegui("update " + tabella + " set " + c.Riferimento + "=null where " + riferimento +
                        " is not null and " + manca) &&
                 ok;
            break;
        }
    }
    return ok;
}

bool Misura(const char* nome, const std::string& stringa, bool postgres)
{
    db::TADOConnection connessione(stringa);
    connessione.Open();
    sqlEngine = NewEngineADO(stringa).release();
    sqlEngine->SetConnection(&connessione);
    if (postgres)
        connessione.Execute("create extension if not exists citext");
    bool ok = schema::CreaArchivio();
    if (!ok)
        std::printf("archivio non creato: %s\n", sqlEngine->LastError().c_str());
    ok = ok && Popola(postgres);
    const bench::Tempo diretto = bench::Misura([&] { ok = NotExists() && ok; });
    const long long restanti = ok ? connessione.Query("select count(*) from Movimenti").Cells[0].ToInt64() : 0;
    ok = ok && Popola(postgres);
    Gestione.RigheLog.Clear();
    const bench::Tempo verifica = bench::Misura([&] { VerificaArchivio(); });
    const long long dopo = connessione.Query("select count(*) from Movimenti").Cells[0].ToInt64();
    if (dopo != restanti) {
        std::printf("movimenti rimasti: verifica %lld, istruzioni %lld\n", dopo, restanti);
        ok = false;
    }
    sqlEngine->SetConnection(nullptr);
    delete sqlEngine;
    sqlEngine = nullptr;
    std::printf("%-10s %d movimenti (1%% orfani): Verifica archivio %.3f s (cpu %.3f), istruzioni not exists %.3f s "
                "(cpu %.3f), rapporto %.2f (obiettivo <= 2.00)%s\n",
                nome, kMovimenti, verifica.Muro, verifica.Cpu, diretto.Muro, diretto.Cpu,
                diretto.Muro > 0 ? verifica.Muro / diretto.Muro : 0.0, ok ? "" : "  FALLITO");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-verifica");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    const std::string file = casaPropria->Percorso() + "/verifica.db";
    std::fclose(std::fopen(file.c_str(), "wb"));
    bool ok = Misura("SQLite", "Provider=SQLite;Data Source=" + file, false);
    if (const char* pg = std::getenv("CONDAVERO_PG"); pg != nullptr && *pg != 0) {
        const std::string database = "benchverifica" + std::to_string(getpid());
        {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create database " + database);
        }
        std::string stringa;
        for (const auto& [chiave, valore] : db::SplitConnectionString(pg))
            if (!db::PostgresHasKeyword(chiave + "=" + valore, "dbname"))
                stringa += chiave + "=" + valore + ";";
        ok = Misura("PostgreSQL", stringa + "Initial Catalog=" + database, true) && ok;
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop database " + database + " with (force)");
    }
    return ok ? 0 : 1;
}
