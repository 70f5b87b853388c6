// The recalculation of a generated condominium, on SQLite and, with CONDAVERO_PG, on PostgreSQL, at seven sizes
// (entries growing from 2,500 to 40,000 at 200 units, units growing at 5,000 entries), against one insert-select
// that writes the same unit totals into a scratch table, and PostgreSQL against SQLite (goal at most 2x). The rows
// the writing steps of the allocation leave (the readings' sums, both passes of the allocation, the totals and the
// balances, the reminders) are checked to the cent against the same work done by set-based statements into the same
// tables; those statements are slower than the steps, which read each table once in order, divide the cents in
// memory and write in batches: they check rows, their one run's time printed beside the steps'. Warm; prints
// processor and wall times, the ratios, the time per entry x unit, each step's milliseconds and step 9's growth per
// doubling of the entries (goal at most x2.2). On PostgreSQL every table of the generated archive has its statistics, as the server's automatic
// analysis leaves an archive in use. Arguments, pairs of units and entries, measure those sizes alone.
#include "bench/support/EseguiBench.h"
#include "tests/engine/recalc/ArchivioGenerato.h"

#include "bench/recalc/Pavimento.h"

#include "engine/state/Gestione.h"
#include "bench/support/CasaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/schema/Archive.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using bench::Misura;
using bench::Tempo;

using Chiave = std::tuple<int, int, int, int>;

// The two works alternate, each once unmeasured to warm the caches, then twice measured; the least of each.
std::pair<Tempo, Tempo> Affianca(const std::function<void()>& nostro, const std::function<void()>& base)
{
    nostro();
    base();
    Tempo a{1e30, 1e30};
    Tempo b{1e30, 1e30};
    for (int giro = 0; giro < 2; ++giro) {
        const Tempo x = giro == 0 ? Misura(base) : Misura(nostro);
        const Tempo y = giro == 0 ? Misura(nostro) : Misura(base);
        const Tempo& n = giro == 0 ? y : x;
        const Tempo& r = giro == 0 ? x : y;
        a = {std::min(a.Muro, n.Muro), std::min(a.Cpu, n.Cpu)};
        b = {std::min(b.Muro, r.Muro), std::min(b.Cpu, r.Cpu)};
    }
    return {a, b};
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

// A server's automatic analysis takes a table's statistics once more than 50 of its rows have changed, which in
// an archive in use its large tables soon have, and so do its small ones that every recalculation writes (the
// account's state, its items), a table of one row such as the only account of a new archive included; an analyze
// by hand, as after restoring a copy, takes them all. The generated archive is measured in that state.
void StatisticheComeInUso()
{
    EseguiBench("analyze");
}

// The tables the set-based statements write, compared with the run's.
constexpr const char* kTabelleRiparto[] = {"Importi", "Totali", "SubentriSaldi", "SaldiTabelle", "Solleciti"};

// The account's rows of those tables removed, before each side's first, unmeasured pass: a side that wrote nothing
// leaves them empty, never the other side's rows.
void SvuotaRiparto()
{
    for (const char* tabella : kTabelleRiparto)
        EseguiBench(std::string("delete from ") + tabella + " where idGestione=3");
}

// What one size on one database measured.
struct Esito {
    bool Ok = true;
    Tempo Allocazione;
    Tempo Base;
    Tempo Intero;
    // The steps the set-based statements check (the readings' sums, both passes of the allocation, the totals and
    // the balances, the reminders).
    Tempo Ripartiti;
    // Step 9's milliseconds in the run of the least wall time.
    double Periodi = 0;
};

// The milliseconds of the steps numbered (from 1), as a time.
Tempo SommaPassi(const std::vector<double>& passi, std::initializer_list<std::size_t> numeri)
{
    double ms = 0;
    for (std::size_t n : numeri)
        ms += n <= passi.size() ? passi[n - 1] : 0;
    return {ms / 1000, ms / 1000};
}

// One size on one database. The allocation (RicalcolaImporti and RicalcolaTotali) beside the floor: the unit
// totals by one insert-select that sums the entries of each table, group and kind first and then divides each sum
// among the units by their readings; the results compared. Then the whole recalculation of the account, with each
// step's milliseconds.
Esito UnaMisura(const std::string& nome, const std::string& connessione, int unita, int movimenti)
{
    Esito esito;
    bool& ok = esito.Ok;
    db::TADOConnection conn(connessione);
    conn.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    engine->SetConnection(&conn);
    sqlEngine = engine.get();
    ok = schema::CreaArchivio();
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
    if (nome == "PostgreSQL")
        StatisticheComeInUso();
    Contesto();
    ok = ok && RicalcolaSommeLetture(Gestione) == 1 && CaricaLettureSomma(Gestione) == 1 &&
         RicalcolaPeriodi(Gestione) == 1;
    const std::string tipoValuta = nome == "PostgreSQL" ? "numeric(19,4)" : "decimal(19,4)";
    ok = ok && DbExecute("create table TotaliProva(Tipo integer,idTabella integer,idGruppo integer,idUnita integer,"
                         "Totale " + tipoValuta + ")") == 1;
    const std::string segno = "(case when Capitoli.Tipo in('U','F','I') then -1 else 1 end)";
    const std::string base =
        "insert into TotaliProva(Tipo,idTabella,idGruppo,idUnita,Totale) select Capitolo.Tipo,Capitolo.idTabella,"
        "Capitolo.idGruppo,GruppiUnitaExp.idUnita,sum(Capitolo.Importo*Letture.Lettura/LettureSomma.X) from (select "
        "Movimenti.Tipo,Capitoli.idTabella,Capitoli.idGruppo,sum(" + segno + "*Movimenti.Importo) as Importo from "
        "Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione=3 group "
        "by Movimenti.Tipo,Capitoli.idTabella,Capitoli.idGruppo) Capitolo inner join GruppiUnitaExp on "
        "GruppiUnitaExp.idCondominio=1 and GruppiUnitaExp.idGruppoExp=Capitolo.idGruppo inner join Letture on "
        "Letture.idUnita=GruppiUnitaExp.idUnita and Letture.idTabella=Capitolo.idTabella and Letture.Tipo="
        "Capitolo.Tipo inner join LettureSomma on LettureSomma.idGruppo=Capitolo.idGruppo and LettureSomma.idTabella="
        "Capitolo.idTabella and LettureSomma.Tipo=Capitolo.Tipo group by Capitolo.Tipo,Capitolo.idTabella,"
        "Capitolo.idGruppo,GruppiUnitaExp.idUnita";
    const auto [allocazione, diretta] = Affianca(
        [&] { ok = ok && RicalcolaImporti(Gestione, -1) == 1 && RicalcolaTotali(Gestione) == 1; },
        [&] { ok = ok && DbExecute("delete from TotaliProva") == 1 && DbExecute(base) == 1; });
    esito.Allocazione = allocazione;
    esito.Base = diretta;
    const auto nostri = Leggi("select Tipo,idTabella,idGruppo,idUnita,sum(TotalePro+TotaleAff+TotaleUsu) from "
                              "Totali where idGruppo is not null group by Tipo,idTabella,idGruppo,idUnita");
    const auto attesi = Leggi("select Tipo,idTabella,idGruppo,idUnita,Totale from TotaliProva");
    // An empty side compares equal to an empty other: the floor must have written unit totals.
    bool uguali = !attesi.empty() && nostri.size() == attesi.size();
    double scarto = 0;
    for (const auto& [k, v] : attesi) {
        const auto it = nostri.find(k);
        if (it == nostri.end()) {
            uguali = false;
            continue;
        }
        scarto = std::max(scarto, std::fabs(it->second - v));
    }
    // Each unit share is rounded to the cent, and the last unit of a group takes what the roundings of the others
    // leave (three roles): the direct sum is not rounded at all.
    uguali = uguali && scarto <= 0.015 * unita;
    ok = ok && uguali;
    if (!uguali)
        std::printf("%-10s results DIFFERENT (%zu unit totals in the run, %zu in the floor, largest difference "
                    "%.4f)\n", nome.c_str(), nostri.size(), attesi.size(), scarto);

    // The whole recalculation: a principal group and three due dates make every step run.
    ok = ok && DbExecute("update Gruppi set bPrincipale=" + engine->SqlTrue() +
                         " where idGruppo=(select min(idGruppo) from Gruppi where idCondominio=1)") == 1;
    // The final shares are stored to the cent on PostgreSQL, as their declared type keeps them: across hundreds of
    // units the cents left over go beyond a zero tolerance, so the year allows one euro.
    ok = ok && DbExecute("update Esercizi set ArrMassimo=1 where idEsercizio=2") == 1;
    for (int r = 0; r < 3; ++r)
        ok = ok && DbExecute("insert into Rate(idGestione,TipoRata,Data,Valore) values(3,0,'2023-0" +
                             std::to_string(3 * r + 1) + "-15',1)") == 1;
    clsOpzioniRicalcolo opzioni;
    opzioni.ImpostaStato(1);
    opzioni.bIntestazione = true;
    int risultato = 1;
    const auto intero = [&] {
        Gestione.RigheLog.Clear();
        risultato = std::min(risultato, RicalcolaGestione(Gestione, opzioni));
    };
    // Warm, then the least of four: a shared machine's other work only ever adds time. The steps are those of the
    // run with the least wall time.
    SvuotaRiparto();
    intero();
    esito.Intero = {1e30, 1e30};
    std::vector<double> passi;
    for (int giro = 0; giro < 4; ++giro) {
        const Tempo t = Misura(intero);
        if (t.Muro < esito.Intero.Muro)
            passi = TempiPassi();
        esito.Intero = {std::min(esito.Intero.Muro, t.Muro), std::min(esito.Intero.Cpu, t.Cpu)};
    }
    for (int i = 0; i < Gestione.RigheLog.Count() && risultato != 1; ++i)
        std::printf("    %s\n", Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString().c_str());
    ok = ok && risultato == 1;
    esito.Ripartiti = SommaPassi(passi, {6, 7, 10, 11, 12, 17, 18, 19, 22});
    esito.Periodi = passi.size() >= 9 ? passi[8] : 0;

    // Those steps again by set-based statements on the state the run left, into the same tables; their rows against
    // the run's.
    const std::vector<std::string> importi = bench::RigheRiparto("Importi");
    const std::vector<std::string> totali = bench::RigheRiparto("Totali");
    const std::vector<std::string> parziali = bench::RigheRiparto("SubentriSaldi");
    const std::vector<std::string> saldi = bench::RigheRiparto("SaldiTabelle");
    const std::vector<std::string> solleciti = bench::RigheRiparto("Solleciti");
    for (const auto& [tabella, righe] : {std::pair{"Importi", &importi}, std::pair{"Totali", &totali},
                                         std::pair{"SubentriSaldi", &parziali}, std::pair{"SaldiTabelle", &saldi},
                                         std::pair{"Solleciti", &solleciti}})
        if (righe->empty()) {
            std::printf("%-10s the run wrote no rows of %s for the set-based statements to match\n", nome.c_str(), tabella);
            ok = false;
        }
    bench::ContestoPavimento contesto{1, 2, 3, nome == "PostgreSQL", Gestione.Inizio, Gestione.Fine};
    const auto pavimento = [&] {
        clsTransaction scope(*engine);
        try {
            // The server would compile the allocation's statements (estimated dear for their correlated role
            // checks, which never run) for longer than they take: the statements run without its compiler.
            if (contesto.Postgres && DbExecute("set local jit=off") < 0)
                throw std::runtime_error(sqlEngine->LastError());
            bench::PavimentoLetture(contesto);
            bench::PavimentoImporti(contesto, " and (Movimenti.Tipo=0 or Capitoli.Tipo in('S','A','O'))");
            bench::PavimentoTotali(contesto, "0,1");
            bench::PavimentoSaldi(contesto, "0,1");
            bench::PavimentoImporti(contesto, "");
            bench::PavimentoTotali(contesto, "0,1");
            bench::PavimentoSaldi(contesto, "0,1");
            bench::PavimentoSolleciti(contesto);
        } catch (const std::exception& e) {
            std::printf("%-10s set-based statements FAILED: %s\n", nome.c_str(), e.what());
            ok = false;
            return;
        }
        ok = ok && scope.Commit();
    };
    SvuotaRiparto();
    const bench::Tempo insiemi = bench::Misura(pavimento);
    for (const auto& [tabella, attese] : {std::pair{"Importi", &importi}, std::pair{"Totali", &totali},
                                          std::pair{"SubentriSaldi", &parziali}, std::pair{"SaldiTabelle", &saldi},
                                          std::pair{"Solleciti", &solleciti}}) {
        const std::vector<std::string> righe = bench::RigheRiparto(tabella);
        if (righe == *attese)
            continue;
        ok = false;
        std::size_t diverse = 0;
        for (std::size_t i = 0; i < std::max(righe.size(), attese->size()); ++i)
            if (i >= righe.size() || i >= attese->size() || righe[i] != (*attese)[i]) {
                if (++diverse <= 3)
                    std::printf("    run        %s\n    set-based  %s\n", i < attese->size() ? (*attese)[i].c_str() : "",
                                i < righe.size() ? righe[i].c_str() : "");
            }
        std::printf("%-10s the set-based statements' %s DIFFERENT from the run's: %zu rows against %zu, %zu differ\n", nome.c_str(),
                    tabella, righe.size(), attese->size(), diverse);
    }
    const double volume = static_cast<double>(unita) * movimenti;
    std::printf("%-10s %4d units x %5d entries: whole recalculation %.3f s (cpu %.3f s, %.1f ns per entry x unit), "
                "allocation %.3f s (cpu %.3f s), floor %.3f s (cpu %.3f s)%s\n",
                nome.c_str(), unita, movimenti, esito.Intero.Muro, esito.Intero.Cpu, esito.Intero.Muro * 1e9 / volume,
                allocazione.Muro, allocazione.Cpu, diretta.Muro, diretta.Cpu, ok ? "" : "  FAILED");
    std::printf("%-10s steps 6-7, 10-12, 17-19, 22 %.3f s, their rows %s the set-based statements' to the cent, "
                "which took %.3f s (cpu %.3f s), ratio %.2f; the other steps %.3f s\n",
                nome.c_str(), esito.Ripartiti.Muro, ok ? "equal to" : "DIFFERENT from", insiemi.Muro, insiemi.Cpu,
                esito.Ripartiti.Muro / insiemi.Muro, esito.Intero.Muro - esito.Ripartiti.Muro);
    std::printf("%-10s steps ms:", nome.c_str());
    for (std::size_t i = 0; i < passi.size(); ++i)
        std::printf(" %zu:%.0f", i + 1, passi[i]);
    std::printf("\n");
    sqlEngine = nullptr;
    engine->SetConnection(nullptr);
    return esito;
}

}  // namespace

int main(int argc, char** argv)
{
    // The archive's steps write settings: the run has a home of its own.
    const auto casaPropria = bench::CasaPropria(argv, "bench-recalc");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    // The ports the program installs: the run's messages and waits, and its closing of the other windows.
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    bool ok = true;
    struct Dimensione {
        int unita, movimenti;
    };
    // Entries grow at 200 units, units grow at 5,000 entries.
    std::vector<Dimensione> dimensioni = {{200, 2500},  {200, 5000}, {200, 10000}, {200, 20000},
                                          {200, 40000}, {100, 5000}, {400, 5000}};
    // Pairs of arguments, units and entries, measure those sizes alone.
    if (argc >= 3) {
        dimensioni.clear();
        for (int i = 1; i + 1 < argc; i += 2)
            dimensioni.push_back({std::max(1, std::atoi(argv[i])), std::max(1, std::atoi(argv[i + 1]))});
    }
    // Step 9 at 200 units, by entries: SQLite's and PostgreSQL's milliseconds.
    struct Periodi {
        int movimenti;
        double lite, post;
    };
    std::vector<Periodi> periodi;
    const char* pg = std::getenv("CONDAVERO_PG");
    const bool conPg = pg != nullptr && *pg != 0;
    std::printf("floor: the unit totals by one insert-select over the entries summed by table, group and kind; "
                "checked: the readings' sums, the allocation, the totals and the balances (steps 6-7, 10-12, 17-19) "
                "and the reminders (22) done again by set-based statements (timed once) must leave the run's rows of "
                "Importi, Totali, SubentriSaldi, SaldiTabelle and Solleciti\n");
    for (const Dimensione& dim : dimensioni) {
        const std::string file = "/tmp/bench_recalc_" + std::to_string(getpid()) + ".db";
        std::remove(file.c_str());
        std::fclose(std::fopen(file.c_str(), "wb"));
        const Esito lite = UnaMisura("SQLite", "Provider=SQLite;Data Source=" + file, dim.unita, dim.movimenti);
        std::remove(file.c_str());
        ok = ok && lite.Ok;
        std::printf("SQLite     whole recalculation / the one insert-select %.1f on processor time (%.1f wall), "
                    "allocation / it %.1f (%.1f wall)\n",
                    lite.Intero.Cpu / lite.Base.Cpu, lite.Intero.Muro / lite.Base.Muro,
                    lite.Allocazione.Cpu / lite.Base.Cpu, lite.Allocazione.Muro / lite.Base.Muro);
        if (dim.unita == 200)
            periodi.push_back({dim.movimenti, lite.Periodi, 0});
        if (!conPg)
            continue;
        const std::string schema = "bench" + std::to_string(getpid()) + "_" + std::to_string(dim.unita) + "_" +
                                   std::to_string(dim.movimenti);
        {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create schema " + schema);
        }
        const Esito post = UnaMisura("PostgreSQL", std::string(pg) + ";options=-c search_path=" + schema + ",public",
                                     dim.unita, dim.movimenti);
        ok = ok && post.Ok;
        if (dim.unita == 200)
            periodi.back().post = post.Periodi;
        // The server's processor time is not the program's: PostgreSQL's ratios are on wall time.
        std::printf("PostgreSQL ratio whole recalculation / SQLite's %.2f on wall time (target at most 2), whole "
                    "recalculation / its floor %.1f, steps 6-7, 10-12, 17-19, 22 / SQLite's %.2f\n",
                    post.Intero.Muro / lite.Intero.Muro, post.Intero.Muro / post.Base.Muro,
                    post.Ripartiti.Muro / lite.Ripartiti.Muro);
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop schema " + schema + " cascade");
    }
    // A step that did not run has no growth to show.
    bool periodiMisurati = true;
    for (const Periodi& p : periodi)
        if (p.lite <= 0 || (conPg && p.post <= 0)) {
            std::printf("step 9 (periods of competence) did not run at %d entries  FAILED\n", p.movimenti);
            periodiMisurati = false;
        }
    ok = ok && periodiMisurati;
    for (std::size_t i = 1; i < periodi.size() && periodiMisurati; ++i) {
        std::printf("step 9 (periods of competence) from %d to %d entries: SQLite %.0f -> %.0f ms (x%.2f)",
                    periodi[i - 1].movimenti, periodi[i].movimenti, periodi[i - 1].lite, periodi[i].lite,
                    periodi[i].lite / periodi[i - 1].lite);
        if (conPg)
            std::printf(", PostgreSQL %.0f -> %.0f ms (x%.2f)", periodi[i - 1].post, periodi[i].post,
                        periodi[i].post / periodi[i - 1].post);
        std::printf(" (goal at most x2.2 a doubling)\n");
    }
    return ok ? 0 : 1;
}
