// The road through a year run once on SQLite in the Release build, by the road's own test: the user's wait on steps 2
// to 8, the four prints on their own, and the first recalculation beside the one insert-select of the allocation
// bench on the road's archive, for scale only (bench_recalc holds the recalculation's goal); the insert-select's unit
// totals must be the recalculation's.
#include "bench/support/EseguiBench.h"
#include "engine/state/Gestione.h"
#include "bench/support/StradaBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <QDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

double InsertSelect = -1;
// What the insert-select's unit totals left against the recalculation's: empty when they agree.
std::string Differenze = "not compared";
std::size_t TotaliConfrontati = 0;

using Chiave = std::tuple<int, int, int, int>;

// (kind, table, group, unit) -> amount, from a query of those five columns.
std::map<Chiave, double> Leggi(const std::string& sql)
{
    std::map<Chiave, double> out;
    std::unique_ptr<db::TDataSet> ds(DbQuery(sql, true));
    for (; ds != nullptr && !ds->Eof(); ds->Next())
        out[{ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger(), ds->Fields(2)->AsInteger(),
             ds->Fields(3)->AsInteger()}] = ds->Fields(4)->AsFloat();
    return out;
}

// The floor's unit totals against the recalculation's rows of the same account: the same keys, each amount within
// the cents the shares' rounding moves among the units (the floor's sums are not rounded).
std::string Confronta(const std::string& g, const std::string& c)
{
    const auto attesi = Leggi("select Tipo,idTabella,idGruppo,idUnita,Totale from TotaliProva");
    const auto nostri = Leggi("select Tipo,idTabella,idGruppo,idUnita,sum(coalesce(TotalePro,0)+coalesce(TotaleAff,0)+"
                              "coalesce(TotaleUsu,0)) from Totali where idGestione=" + g + " and idGruppo is not null "
                              "group by Tipo,idTabella,idGruppo,idUnita");
    if (attesi.empty() || nostri.empty())
        return "the insert-select wrote " + std::to_string(attesi.size()) + " unit totals, the recalculation " +
               std::to_string(nostri.size());
    const double tolleranza = 0.015 * SelectInt("select count(*) from Unita where idCondominio=" + c);
    std::size_t diversi = attesi.size() == nostri.size() ? 0 : 1;
    for (const auto& [k, v] : attesi) {
        const auto it = nostri.find(k);
        diversi += it == nostri.end() || std::fabs(it->second - v) > tolleranza ? 1 : 0;
    }
    TotaliConfrontati = attesi.size();
    if (diversi == 0)
        return {};
    return std::to_string(attesi.size()) + " unit totals in the insert-select, " + std::to_string(nostri.size()) +
           " in the recalculation, " + std::to_string(diversi) + " differ";
}

// The allocation of the year's actual entries as one statement, into a table of its own, dropped after.
void MisuraInsertSelect()
{
    const std::string g = std::to_string(Gestione.idGestione);
    const std::string c = std::to_string(Gestione.idCondominio);
    if (DbExecute("create table TotaliProva(Tipo integer,idTabella integer,idGruppo integer,idUnita integer,"
                  "Totale decimal(19,4))") != 1)
        return;
    const std::string segno = "(case when Capitoli.Tipo in('U','F','I') then -1 else 1 end)";
    const auto inizio = std::chrono::steady_clock::now();
    const int esito = DbExecute(
        "insert into TotaliProva(Tipo,idTabella,idGruppo,idUnita,Totale) select Movimenti.Tipo,Capitoli.idTabella,"
        "Capitoli.idGruppo,GruppiUnitaExp.idUnita,sum(" + segno +
        "*Movimenti.Importo*Letture.Lettura/LettureSomma.X) from Movimenti inner join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo inner join GruppiUnitaExp on GruppiUnitaExp.idCondominio=" + c +
        " and GruppiUnitaExp.idGruppoExp=Capitoli.idGruppo inner join Letture on Letture.idUnita=GruppiUnitaExp.idUnita "
        "and Letture.idTabella=Capitoli.idTabella and Letture.Tipo=Movimenti.Tipo inner join LettureSomma on "
        "LettureSomma.idGruppo=Capitoli.idGruppo and LettureSomma.idTabella=Capitoli.idTabella and LettureSomma.Tipo="
        "Movimenti.Tipo where Movimenti.idGestione=" + g +
        " group by Movimenti.Tipo,Capitoli.idTabella,Capitoli.idGruppo,GruppiUnitaExp.idUnita");
    const double secondi = bench::Secondi(inizio);
    const int righe = SelectInt("select count(*) from TotaliProva");
    Differenze = Confronta(g, c);
    EseguiBench("drop table TotaliProva");
    if (esito == 1 && righe > 0)
        InsertSelect = secondi;
}

}  // namespace

int main(int argc, char** argv)
{
    // A new user's home of its own.
    const char* casa = std::getenv("CONDAVERO_STRADA_CASA");
    if (casa == nullptr) {
        if (bench::NuovaCasaStrada().empty())
            return 1;
        execv("/proc/self/exe", argv);
        std::perror("bench_mainroad");
        return 1;
    }
    // The road's folder, where its sample invoice lies.
    if (!QDir::setCurrent(QStringLiteral(CONDAVERO_MAINROAD_DIR)))
        return 1;
    const auto app = bench::ApplicazioneStrada(argc, argv, "*/SQLite");

    strada::test::Cronometro& cronometro = strada::test::CronometroStrada();
    cronometro.DopoRicalcolo = MisuraInsertSelect;
    const int esito = RUN_ALL_TESTS();
    QDir(QString::fromLocal8Bit(casa)).removeRecursively();

    std::printf("main road on SQLite, steps 2-8%s\n", esito == 0 ? "" : "  FAILED");
    double totale = 0;
    double ricalcolo = 0;
    for (const auto& [passo, secondi] : cronometro.Passi) {
        std::printf("  %-36s %8.3f s\n", passo.c_str(), secondi);
        totale += secondi;
        if (ricalcolo == 0 && passo.rfind("5 ", 0) == 0)
            ricalcolo = secondi;
    }
    std::printf("  %-36s %8.3f s\n", "total", totale);
    if (InsertSelect > 0)
        std::printf("  the user waits %.3f s for the first recalculation; its allocation's one insert-select takes "
                    "%.4f s (no goal: bench_recalc measures the recalculation against its floor)\n",
                    ricalcolo, InsertSelect);
    else
        std::printf("  the allocation's insert-select did not run  FAILED\n");
    if (Differenze.empty())
        std::printf("  its %zu unit totals are the recalculation's\n", TotaliConfrontati);
    else
        std::printf("  its unit totals against the recalculation's: %s  FAILED\n", Differenze.c_str());
    return esito == 0 && InsertSelect > 0 && Differenze.empty() ? 0 : 1;
}
