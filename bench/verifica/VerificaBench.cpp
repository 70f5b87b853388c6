// "Verifica archivio" as the user runs it on an archive of 10^6 ledger entries of which 1 % name a management
// account that is gone, against the same work as plain statements on the same data: the null and zero columns of the
// entries repaired by two set-based updates, the entries without a chapter listed by one select read to the end
// (raw sqlite3 / libpq) into a log file, the orphans deleted and cleared by "not exists" statements. On SQLite and,
// with CONDAVERO_PG, on a PostgreSQL database of its own. Both leave the same entries, as many repaired, and as many
// lines in the log; the bench fails when they differ or the floor removed, repaired or listed nothing. One run each;
// prints the times and the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/Gestione.h"
#include "engine/rules/VerificaArchivio.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/schema/Archive.h"

#include "engine/VornBase/clsString.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using bench::Esegui;

constexpr int kMovimenti = 1000000;

// One condominium, 50 years, 200 management accounts; every hundredth entry names an account that is gone.
bool Popola(bool postgres)
{
    const auto numeri = [postgres](int quanti) { return bench::Numeri(quanti, postgres); };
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

// Columns set by one rule: `Valore` and `Condizione` with the column's name in place of '?'.
struct Regola {
    std::vector<const char*> Colonne;
    const char* Valore;
    const char* Condizione;
};

std::string ConColonna(const char* testo, const char* colonna)
{
    std::string uscita;
    for (; *testo != 0; ++testo)
        uscita += *testo == '?' ? std::string(colonna) : std::string(1, *testo);
    return uscita;
}

// One set-based update of the entries by the rules, touching only the rows that change.
bool Ripara(std::initializer_list<Regola> regole)
{
    std::string valori;
    std::string righe;
    for (const Regola& regola : regole)
        for (const char* colonna : regola.Colonne) {
            if (!valori.empty()) {
                valori += ',';
                righe += " or ";
            }
            valori += std::string(colonna) + "=" + ConColonna(regola.Valore, colonna);
            righe += ConColonna(regola.Condizione, colonna);
        }
    return Esegui("update Movimenti set " + valori + " where " + righe);
}

constexpr const char* kTitoloElenco = "I seguenti Movimenti devono essere associati ad un Capitolo:";
constexpr const char* kElenco = "select distinct Numero,Tipo from Movimenti where idCapitolo is null";

// The log's line of one entry without a chapter.
void AggiungiRiga(std::string& testo, const char* numero, const char* tipo)
{
    testo += "errore\t";
    testo += std::string(tipo) == "0" ? "Preventivo" : "Consuntivo";
    testo += " - N.";
    testo += numero;
    testo += "\r\n";
}

// The entries without a chapter read to the end through the raw calls, their lines written to `file`; the number of
// lines, -1 on a failure.
long long Elenca(const std::string& destinazione, const std::string& file, bool postgres)
{
    std::string testo = std::string("errore\t") + kTitoloElenco + "\r\n";
    long long righe = 0;
    if (postgres) {
        PGconn* pg = PQconnectdb(destinazione.c_str());
        PGresult* risultato = PQstatus(pg) == CONNECTION_OK ? PQexec(pg, kElenco) : nullptr;
        if (PQresultStatus(risultato) == PGRES_TUPLES_OK)
            for (int r = 0; r < PQntuples(risultato); ++r, ++righe)
                AggiungiRiga(testo, PQgetvalue(risultato, r, 0), PQgetvalue(risultato, r, 1));
        else
            righe = -1;
        PQclear(risultato);
        PQfinish(pg);
    } else {
        sqlite3* db = nullptr;
        sqlite3_stmt* istruzione = nullptr;
        if (sqlite3_open_v2(destinazione.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, kElenco, -1, &istruzione, nullptr) != SQLITE_OK)
            righe = -1;
        int passo = SQLITE_DONE;
        while (righe >= 0 && (passo = sqlite3_step(istruzione)) == SQLITE_ROW) {
            AggiungiRiga(testo, reinterpret_cast<const char*>(sqlite3_column_text(istruzione, 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(istruzione, 1)));
            ++righe;
        }
        if (passo != SQLITE_DONE)
            righe = -1;
        sqlite3_finalize(istruzione);
        sqlite3_close(db);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;
    return righe < 0 ? -1 : righe + 1;
}

// The orphans deleted and cleared by statements that find them themselves.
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

// The same work as single statements: the entries' null and zero columns repaired (ids, then numbers and flags, as
// the program splits them), the entries without a chapter listed, the orphans found and removed by the statements
// themselves. False on a failure; `righe` the lines listed, `passi` the wall seconds of the three parts.
bool IstruzioniSemplici(const std::string& destinazione, const std::string& file, bool postgres, long long& righe,
                        std::vector<std::pair<std::string, double>>& passi)
{
    const auto parte = bench::MisuraPassi(passi);
    const std::string falso = "coalesce(?," + sqlEngine->SqlFalse() + ")";
    bool ok = true;
    parte("riparazione", [&] {
        ok = Ripara({{{"idMovimentoBase", "idCapitolo", "idUnita", "idPersona", "idTipoDoc", "idFornitore",
                       "idFromGes", "idRata"},
                      "nullif(?,0)",
                      "?=0"}}) &&
             ok;
        ok = Ripara({{{"Importo", "Pagato", "PagatoRit", "Derivato", "Ritenuta"}, "coalesce(?,0.0)", "? is null"},
                     {{"bNonRipartire", "bIgnora", "bNoCC", "bNoStato", "bNoAC"}, falso.c_str(), "? is null"}}) &&
             ok;
    });
    parte("elenco", [&] { righe = Elenca(destinazione, file, postgres); });
    ok = righe >= 0 && ok;
    parte("not exists", [&] { ok = NotExists() && ok; });
    return ok;
}

// The entries left and those whose every repaired column is set.
struct Stato {
    long long Movimenti = 0;
    long long Riparati = 0;
    bool operator==(const Stato&) const = default;
    std::string Testo() const
    {
        return std::to_string(Movimenti) + " movimenti, " + std::to_string(Riparati) + " riparati";
    }
};

Stato StatoMovimenti(db::TADOConnection& connessione)
{
    std::string tutte;
    for (const char* colonna : {"Importo", "Pagato", "PagatoRit", "Derivato", "Ritenuta", "bNonRipartire", "bIgnora",
                                "bNoCC", "bNoStato", "bNoAC"})
        tutte += std::string(tutte.empty() ? "" : " and ") + colonna + " is not null";
    const auto righe = connessione.Query("select count(*),sum(case when " + tutte +
                                         " then 1 else 0 end) from Movimenti");
    return {righe.Cells[0].ToInt64(), righe.Cells[1].ToInt64()};
}

long long RigheFile(const std::string& file)
{
    std::ifstream ingresso(file, std::ios::binary);
    long long righe = 0;
    for (std::string riga; std::getline(ingresso, riga);)
        ++righe;
    return righe;
}

// `grezzo`: the SQLite file or libpq's connection string, for the floor's raw reads.
bool Misura(const char* nome, const std::string& stringa, const std::string& grezzo, const std::string& casa,
            bool postgres)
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
    long long righeElenco = 0;
    std::vector<std::pair<std::string, double>> passi;
    const bench::Tempo diretto = bench::Misura(
        [&] { ok = IstruzioniSemplici(grezzo, casa + "/elenco.txt", postgres, righeElenco, passi) && ok; });
    const Stato attese = ok ? StatoMovimenti(connessione) : Stato();
    // The floor did the work: the orphans gone, every entry left repaired, the entries without a chapter listed.
    if (attese.Movimenti <= 0 || attese.Movimenti >= kMovimenti || attese.Riparati != attese.Movimenti ||
        righeElenco <= 1) {
        std::printf("istruzioni semplici senza effetto: %s, %lld righe nel log\n", attese.Testo().c_str(), righeElenco);
        ok = false;
    }
    ok = ok && Popola(postgres);
    Gestione.RigheLog.Clear();
    vornbase::clsString fileErrori;
    bool verificato = false;
    const bench::Tempo verifica = bench::Misura([&] { verificato = VerificaArchivio(&fileErrori); });
    if (!verificato) {
        std::printf("Verifica archivio non riuscita\n");
        ok = false;
    }
    const Stato ottenute = StatoMovimenti(connessione);
    if (!(ottenute == attese)) {
        std::printf("righe lasciate: verifica %s, istruzioni %s\n", ottenute.Testo().c_str(), attese.Testo().c_str());
        ok = false;
    }
    const long long righeLog = RigheFile(fileErrori.SystemPath());
    if (righeLog != righeElenco) {
        std::printf("righe nel log: verifica %lld, istruzioni %lld\n", righeLog, righeElenco);
        ok = false;
    }
    sqlEngine->SetConnection(nullptr);
    delete sqlEngine;
    sqlEngine = nullptr;
    std::printf("%-10s %d movimenti (1%% orfani; %s, %lld righe nel log): Verifica archivio %.3f s (cpu %.3f), "
                "istruzioni semplici %.3f s (cpu %.3f), rapporto %.2f (obiettivo <= 2.00)%s\n",
                nome, kMovimenti, attese.Testo().c_str(), righeElenco, verifica.Muro, verifica.Cpu, diretto.Muro, diretto.Cpu,
                diretto.Muro > 0 ? verifica.Muro / diretto.Muro : 0.0, ok ? "" : "  FALLITO");
    std::printf("%-10s istruzioni semplici:", "");
    for (const auto& [passo, secondi] : passi)
        std::printf(" %s %.3f s", passo.c_str(), secondi);
    std::printf("\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-verifica");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string& casa = casaPropria->Percorso();
    const std::string file = bench::FileVuoto(casa, "verifica");
    bool ok = Misura("SQLite", "Provider=SQLite;Data Source=" + file, file, casa, false);
    ok = bench::SuDatabasePropria("verifica", [&casa](const std::string& stringa, const std::string&) {
             return Misura("PostgreSQL", stringa, db::PostgresConnInfo(stringa), casa, true);
         }) && ok;
    return ok ? 0 : 1;
}
