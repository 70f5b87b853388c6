// The recalculation of one management account (200 units, 2,000 entries) started from the recalculation window
// offscreen, with its waiting panel, progress and log, against RicalcolaGestioni called directly on the same
// archive; one run each, on SQLite, the amounts both wrote compared. Prints both times and their ratio. Then a run
// that fails with a box the user reads for half a second: the seconds the window shows must leave that wait out.
#include "tests/engine/recalc/ArchivioGenerato.h"

#include "bench/support/CasaBench.h"
#include "bench/support/AvvioBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using bench::Secondi;

// Checks that recalculating through the window costs little more than calling RicalcolaGestioni
// directly, writes the same amounts, and does not count the time a user spends reading a box. One
// generated archive serves three runs in a fixed order: the direct one, the one through the window
// after the first results are deleted, and one made to fail by dropping a table. Risultati takes a
// summary after each of the first two, before the next step destroys the rows. The flag ok gathers
// every outcome and decides the exit code.
constexpr std::chrono::milliseconds kLettura{500};

namespace {

// What a recalculation writes for account 3, by table, type and allocation table: rows and amounts.
const char* const kRisultati[][2] = {{"Importi", "ImportoPro+ImportoAff+ImportoUsu"},
                                     {"Totali", "TotalePro+TotaleAff+TotaleUsu"},
                                     {"SaldiTabelle", "X"},
                                     {"SubentriSaldi", "X+Y+Z"}};

// Gives one line for each group, as table|Tipo|idTabella|rows|sum. The fixed order of tables and
// groups lets two runs be compared as plain lists.
std::vector<std::string> Risultati()
{
    std::vector<std::string> righe;
    for (const auto& [tabella, importo] : kRisultati) {
        // Rounding the sum to four decimals hides the tiny differences that floating point shows
        // when the same amounts are added in another order.
        std::unique_ptr<db::TDataSet> gruppi(DbQuery(
            std::string("select Tipo,idTabella,count(*),") + sqlEngine->SqlRound(std::string("sum(") + importo + ")", 4) +
                " from " + tabella + " where idGestione=3 group by Tipo,idTabella order by Tipo,idTabella",
            true));
        // A query that returns no dataset adds no lines for its table.
        for (; gruppi != nullptr && !gruppi->Eof(); gruppi->Next())
            righe.push_back(std::string(tabella) + "|" + gruppi->Fields(0)->AsString() + "|" +
                            gruppi->Fields(1)->AsString() + "|" + gruppi->Fields(2)->AsString() + "|" +
                            gruppi->Fields(3)->AsString());
    }
    return righe;
}

// The rows the recalculation writes for account 3 removed, so that the next run must write them again.
bool TogliRisultati()
{
    bool ok = true;
    // The delete stands before "&& ok", so the remaining tables are cleared even after one has
    // failed. Deleting zero rows counts as success.
    for (const auto& [tabella, importo] : kRisultati)
        ok = DbExecute(std::string("delete from ") + tabella + " where idGestione=3") >= 0 && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-ricalcoloform");
    if (!casa)
        return 1;
    const std::string cartella = bench::CartellaPropria("ricalcolo_form");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = cartella + ".db";
    // A file left by an earlier run would bring its old tables along. The empty file made next is
    // a valid empty database to SQLite.
    std::remove(file.c_str());
    std::fclose(std::fopen(file.c_str(), "wb"));
    const std::string stringa = "Provider=SQLite;Data Source=" + file;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(stringa);
    // A plain pointer to the engine that the unique_ptr owns; Risultati uses it to write its SQL,
    // so the engine must live as long as the queries do.
    sqlEngine = engine.get();
    bool ok = bench::CreaArchivioSu(*engine, stringa, [&engine] {
        recalc::test::DimensioniArchivio d;
        d.Unita = 200;
        d.Movimenti = 2000;
        d.Gruppi = 9;
        d.Tabelle = 4;
        d.Capitoli = 50;
        bool fatto = false;
        {
            // The transaction ends with this inner block, before the updates that follow, and
            // fatto carries the outcome of the commit out of it.
            clsTransaction scope(*engine);
            recalc::test::GeneraArchivio(d);
            fatto = scope.Commit();
        }
        // Each update must touch exactly one row, so an archive generated without account 3 or
        // without a group for condominium 1 fails here and not in the timed runs.
        return fatto &&
               DbExecute("update Gruppi set bPrincipale=" + engine->SqlTrue() +
                         " where idGruppo=(select min(idGruppo) from Gruppi where idCondominio=1)") == 1 &&
               DbExecute("update Gestioni set Stato=1 where idGestione=3") == 1;
    });
    bench::AvviaSenzaDomande(stringa);
    double diretta = 0;
    double finestra = 0;
    double fallita = 0;
    double mostrati = 0;
    std::vector<std::string> diretti;
    std::vector<std::string> dallaFinestra;
    {
        clsModuliDati moduli;
        ok = ok && Gestione.ImpostaGestioneCorrente(3);
        Gestione.RigheLog.Clear();
        // The call stands before "&& ok", so it runs and is timed even when an earlier step has
        // failed.
        diretta = Secondi([&] { ok = RicalcolaGestioni(Gestione, {3}, false) && ok; });
        diretti = Risultati();
        // Without this, rows left by the direct run could pass for rows written through the
        // window.
        ok = TogliRisultati() && ok;
        Gestione.RigheLog.Clear();
        auto* form = new TfrmRicalcolo();
        frmRicalcolo = form;
        form->AfterConstruction();
        form->show();
        form->FormShow();
        // Queued before the click, because the click does not return until the message has been
        // answered.
        app.QueueAnswer([](vcl::TModalCall&) { return 1; }, QStringLiteral("messaggio"));
        finestra = Secondi([&] { form->cmdRicalcolaClick(); });
        ok = ok && form->bEsito;
        dallaFinestra = Risultati();
        // The failure's box waits for the user inside the run; the window's end message comes after its seconds.
        ok = DbExecute("drop table SommaContatori") == 1 && ok;
        form->GestioniScelte.Clear();
        form->GestioniScelte.AddCopies(3, 1);
        // Two answers, used in order: the first keeps the failure's box open for kLettura, the
        // second closes the end message at once.
        app.QueueAnswer([](vcl::TModalCall&) {
            std::this_thread::sleep_for(kLettura);
            return 1;
        }, QStringLiteral("messaggio letto"));
        app.QueueAnswer([](vcl::TModalCall&) { return 1; }, QStringLiteral("messaggio"));
        fallita = Secondi([&] { form->cmdRicalcolaClick(); });
        mostrati = form->lblStato->Caption().section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','),
                                                                                   QLatin1Char('.')).toDouble();
        // The window goes before the block ends, so the data modules declared at its top outlive
        // it.
        delete form;
    }
    std::printf("direct RicalcolaGestioni %.3f s, through the window %.3f s, ratio %.3f (target <= 1.05), %zu groups "
                "of amounts written\n",
                diretta, finestra, diretta > 0 ? finestra / diretta : 0.0, diretti.size());
    // Both runs wrote the same amounts, and some.
    const bool uguali = !diretti.empty() && diretti == dallaFinestra;
    if (!uguali) {
        std::printf("the recalculations wrote other rows: direct %zu groups, through the window %zu\n",
                    diretti.size(), dallaFinestra.size());
        // Runs to the end of the longer list, so a group missing on one side is found too, and
        // stops at the first difference.
        for (std::size_t i = 0; i < std::max(diretti.size(), dallaFinestra.size()); ++i)
            if (i >= diretti.size() || i >= dallaFinestra.size() || diretti[i] != dallaFinestra[i]) {
                std::printf("  from group %zu: direct '%s', through the window '%s'\n", i,
                            i < diretti.size() ? diretti[i].c_str() : "",
                            i < dallaFinestra.size() ? dallaFinestra[i].c_str() : "");
                break;
            }
    }
    ok = ok && uguali;
    const double attesa = std::chrono::duration<double>(kLettura).count();
    // The time shown may be at most the whole time less the wait, with 0.05 s of tolerance. For a
    // run of 0.80 s with the box open for 0.5 s, the limit is 0.35 s.
    const bool esclusa = mostrati <= fallita - attesa + 0.05;
    std::printf("failed run with a box read for %.1f s: %.3f s in all, the window shows %.3f s (%s)\n", attesa,
                fallita, mostrati, esclusa ? "the wait left out" : "THE WAIT COUNTED");
    ok = ok && esclusa;
    // The database lies beside the folder, not in it, so it has to be removed separately.
    std::remove(file.c_str());
    QDir(QString::fromStdString(cartella)).removeRecursively();
    return ok ? 0 : 1;
}
