// The allocation of a generated condominium (RicalcolaImporti and RicalcolaTotali) against one insert-select that
// writes the same unit totals into a scratch table, on SQLite and, with CONDAVERO_PG, on PostgreSQL. The results
// are compared first; one run each; prints the times, the ratio and the time per entry x unit at three sizes, with
// RicalcolaSaldi beside; at the middle size the whole recalculation of the account with each step's milliseconds.
#include "tests/recalc/ArchivioGenerato.h"

#include "app/context/Gestione.h"
#include "bench/support/CasaBench.h"
#include "data/DbFunctions.h"
#include "data/clsEngineADO.h"
#include "data/clsTransaction.h"
#include "platform/db/ADO.h"
#include "platform/db/TDataSet.h"
#include "platform/vcl/Application.h"
#include "recalc/Ricalcolo.h"
#include "schema/Archive.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

using Chiave = std::tuple<int, int, int, int>;

double Secondi(const std::function<void()>& lavoro)
{
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

std::map<Chiave, double> Leggi(const std::string& sql)
{
    std::map<Chiave, double> out;
    std::unique_ptr<db::TDataSet> ds(DbQuery(sql, true));
    if (ds == nullptr)
        return out;
    for (; !ds->Eof(); ds->Next())
        out[{ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger(), ds->Fields(2)->AsInteger(),
             ds->Fields(3)->AsInteger()}] = ds->Fields(4)->AsFloat();
    return out;
}

void Contesto()
{
    clsGestione& g = Gestione;
    g.idCondominio = 1;
    g.idEsercizio = 2;
    g.idGestione = 3;
    g.TestoIdCondominio = vornbase::clsString("1");
    g.TestoIdEsercizio = vornbase::clsString("2");
    g.TestoIdGestione = vornbase::clsString("3");
    g.Inizio = g.InizioGes = 44927;
    g.Fine = g.FineGes = 45291;
    g.Opzioni = clsOpzioniRicalcolo();
    g.Opzioni.bIntestazione = true;
    g.Opzioni.bPreventivo = g.Opzioni.bConsuntivo = true;
    g.Opzioni.ListaTipi = vornbase::clsString("0,1");
}

// One size on one database: false when the results differ or a step fails.
bool Misura(const std::string& nome, const std::string& connessione, int unita, int movimenti, bool confronta)
{
    db::TADOConnection conn(connessione);
    conn.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    engine->SetConnection(&conn);
    sqlEngine = engine.get();
    bool ok = schema::CreaArchivio();
    recalc::test::DimensioniArchivio d;
    d.Unita = unita;
    d.Movimenti = movimenti;
    d.Gruppi = 9;
    d.Tabelle = 4;
    d.Capitoli = 50;
    d.Venduta = 5;
    d.ImportoMassimo = 100;
    d.Personali = 0;
    {
        clsTransaction scope(*engine);
        recalc::test::GeneraArchivio(d);
        ok = ok && scope.Commit();
    }
    Contesto();
    ok = ok && RicalcolaSommeLetture(Gestione) == 1 && CaricaLettureSomma(Gestione) == 1 &&
         RicalcolaPeriodi(Gestione) == 1;
    double allocazione = Secondi([&] {
        ok = ok && RicalcolaImporti(Gestione, -1) == 1 && RicalcolaTotali(Gestione) == 1;
    });
    const double saldi = Secondi([&] { ok = ok && RicalcolaSaldi(Gestione) == 1; });
    double diretta = 0;
    if (confronta) {
        const std::string tipoValuta = nome == "PostgreSQL" ? "numeric(19,4)" : "decimal(19,4)";
        ok = ok && DbExecute("create table TotaliProva(Tipo integer,idTabella integer,idGruppo integer,idUnita integer,"
                             "Totale " + tipoValuta + ")") == 1;
        const std::string segno = "(case when Capitoli.Tipo in('U','F','I') then -1 else 1 end)";
        diretta = Secondi([&] {
            ok = ok && DbExecute(
                           "insert into TotaliProva(Tipo,idTabella,idGruppo,idUnita,Totale) select Movimenti.Tipo,"
                           "Capitoli.idTabella,Capitoli.idGruppo,GruppiUnitaExp.idUnita,sum(" + segno +
                           "*Movimenti.Importo*Letture.Lettura/LettureSomma.X) from Movimenti inner join Capitoli on "
                           "Movimenti.idCapitolo=Capitoli.idCapitolo inner join GruppiUnitaExp on "
                           "GruppiUnitaExp.idCondominio=1 and GruppiUnitaExp.idGruppoExp=Capitoli.idGruppo inner join "
                           "Letture on Letture.idUnita=GruppiUnitaExp.idUnita and Letture.idTabella=Capitoli.idTabella "
                           "and Letture.Tipo=Movimenti.Tipo inner join LettureSomma on LettureSomma.idGruppo="
                           "Capitoli.idGruppo and LettureSomma.idTabella=Capitoli.idTabella and LettureSomma.Tipo="
                           "Movimenti.Tipo where Movimenti.idGestione=3 group by Movimenti.Tipo,Capitoli.idTabella,"
                           "Capitoli.idGruppo,GruppiUnitaExp.idUnita") == 1;
        });
        const auto nostri = Leggi("select Tipo,idTabella,idGruppo,idUnita,sum(TotalePro+TotaleAff+TotaleUsu) from "
                                  "Totali where idGruppo is not null group by Tipo,idTabella,idGruppo,idUnita");
        const auto attesi = Leggi("select Tipo,idTabella,idGruppo,idUnita,Totale from TotaliProva");
        bool uguali = nostri.size() == attesi.size();
        double scarto = 0;
        for (const auto& [k, v] : attesi) {
            const auto it = nostri.find(k);
            if (it == nostri.end()) {
                uguali = false;
                continue;
            }
            scarto = std::max(scarto, std::fabs(it->second - v));
        }
        // Each unit share is rounded to the cent, and the last unit of a group takes what the roundings of the
        // others leave (three roles): the direct sum is not rounded at all.
        uguali = uguali && scarto <= 0.015 * unita;
        std::printf("%-10s results %s (%zu unit totals, largest difference %.4f)\n", nome.c_str(),
                    uguali ? "equal" : "DIFFERENT", attesi.size(), scarto);
        ok = ok && uguali;
    }
    {
        // The whole recalculation of the account beside the same statement: a principal group and three due dates
        // make every step run.
        ok = ok && DbExecute("update Gruppi set bPrincipale=" + engine->SqlTrue() +
                             " where idGruppo=(select min(idGruppo) from Gruppi where idCondominio=1)") == 1;
        // The final shares are stored to the cent on PostgreSQL, as their declared type keeps them: across
        // hundreds of units the cents left over go beyond a zero tolerance, so the year allows one euro.
        ok = ok && DbExecute("update Esercizi set ArrMassimo=1 where idEsercizio=2") == 1;
        for (int r = 0; r < 3; ++r)
            ok = ok && DbExecute("insert into Rate(idGestione,TipoRata,Data,Valore) values(3,0,'2023-0" +
                                 std::to_string(3 * r + 1) + "-15',1)") == 1;
        clsOpzioniRicalcolo opzioni;
        opzioni.ImpostaStato(1);
        opzioni.bIntestazione = true;
        Gestione.RigheLog.Clear();
        int esito = 0;
        const double intero = Secondi([&] { esito = RicalcolaGestione(Gestione, opzioni); });
        std::printf("%-10s whole recalculation %.3f s", nome.c_str(), intero);
        if (confronta)
            std::printf(", %.1f times the insert-select (target at most 10)", intero / diretta);
        std::printf("%s\n", esito == 1 ? "" : "  INCOMPLETE");
        for (int i = 0; i < Gestione.RigheLog.Count() && esito != 1; ++i)
            std::printf("    %s\n", Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString().c_str());
        // Each step's milliseconds and its nanoseconds per entry x unit, to compare across the sizes.
        std::printf("%-10s steps ms (ns per entry x unit):", nome.c_str());
        const double volume = static_cast<double>(unita) * movimenti;
        for (std::size_t i = 0; i < TempiPassi().size(); ++i)
            std::printf(" %zu:%.0f(%.1f)", i + 1, TempiPassi()[i], TempiPassi()[i] * 1e6 / volume);
        std::printf("\n");
        ok = ok && esito == 1;
    }
    const double prodotto = static_cast<double>(unita) * movimenti;
    std::printf("%-10s %4d units x %5d entries: allocation %.3f s (%.2f ns per entry x unit)", nome.c_str(), unita,
                movimenti, allocazione, allocazione / prodotto * 1e9);
    if (confronta)
        std::printf(", insert-select %.3f s, ratio %.2f (target at most 2)", diretta, allocazione / diretta);
    std::printf(", RicalcolaSaldi %.3f s%s\n", saldi, ok ? "" : "  FAILED");
    sqlEngine = nullptr;
    engine->SetConnection(nullptr);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // The archive's steps write settings: the run has a home of its own.
    const auto casaPropria = bench::CasaPropria(argv, "bench-recalc");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    bool ok = true;
    struct Dimensione {
        int unita, movimenti;
        bool confronta;
    };
    const Dimensione dimensioni[] = {{100, 2500, false}, {200, 5000, true}, {400, 10000, false}};
    for (const Dimensione& dim : dimensioni) {
        const std::string file = "/tmp/bench_recalc_" + std::to_string(getpid()) + ".db";
        std::remove(file.c_str());
        std::fclose(std::fopen(file.c_str(), "wb"));
        ok = Misura("SQLite", "Provider=SQLite;Data Source=" + file, dim.unita, dim.movimenti, dim.confronta) && ok;
        std::remove(file.c_str());
        if (const char* pg = std::getenv("CONDAVERO_PG"); pg != nullptr && *pg != 0) {
            const std::string schema = "bench" + std::to_string(getpid()) + "_" + std::to_string(dim.unita);
            {
                db::TADOConnection admin(pg);
                admin.Open();
                admin.Execute("create schema " + schema);
            }
            ok = Misura("PostgreSQL", std::string(pg) + ";options=-c search_path=" + schema + ",public", dim.unita,
                        dim.movimenti, dim.confronta) &&
                 ok;
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("drop schema " + schema + " cascade");
        }
    }
    return ok ? 0 : 1;
}
