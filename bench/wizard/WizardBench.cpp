// The new-condominium wizard on SQLite, offscreen, one run each: a paste of 1,000 unit lines (names matched through
// the dictionaries) against the plain writing of the same rows with the ids known, in one transaction: the units,
// then their readings and group rows by one insert-select each; 1,000
// readings typed into the grid against the same statements run through DbExecute. Prints processor and wall times
// and their ratios.
#include "bench/support/CasaBench.h"
#include "bench/support/EseguiBench.h"
#include "bench/support/AvvioBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Tempo;

// Shared size of both sides of each comparison: persons, units, pasted lines, typed cells and
// prepared statements all run to this count, and the checks in main compare against it.
constexpr int kRighe = 1000;

// A divisor too short for the clock to register gives 0.00 in the report instead of infinity or
// NaN. Otherwise it is plain division: 0.06 s over 0.02 s prints as 3.00.
double Rapporto(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

// A new condominium made current as the main window makes it, with its persons and two tables of its year, one
// by thousandths and one by readings; the persons' ids.
std::vector<int> NuovoCondominio(const std::string& nome)
{
    // Everything after Post takes its ids from Gestione, so this record has to be the current
    // condominium by then; the tables and persons below would otherwise land under another one.
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "Nome", nome);
    condomini->Post();
    std::vector<int> persone;
    {
        // The inner block ends the transaction before the ids are read back.
        clsTransaction scope(*sqlEngine);
        const std::string anno = std::to_string(Gestione.idEsercizio);
        EseguiBench("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine) values(" + anno + ",'Generale','M',1)");
        EseguiBench("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine) values(" + anno + ",'Acqua','L',2)");
        for (int i = 0; i < kRighe; ++i)
            EseguiBench("insert into Persone(idCondominio,Nominativo,Ordine) values(" +
                      std::to_string(Gestione.idCondominio) + ",'" + nome + " persona " + std::to_string(i) + "'," +
                      std::to_string(i + 1) + ")");
        ConfermaBench(scope);
    }
    // Ordine ties each id to its place: element i is the person with Ordine i + 1, so element 0 is
    // "Primo persona 0" for the first condominium. The unit inserts rely on that match between
    // index and person.
    for (int i = 0; i < kRighe; ++i)
        persone.push_back(SelectInt("select idPersona from Persone where idCondominio=" +
                                    std::to_string(Gestione.idCondominio) + " and Ordine=" + std::to_string(i + 1)));
    return persone;
}

// Opens the wizard on whatever condominium is current, so NuovoCondominio has to run first. The
// caller owns the form and deletes it.
TfrmWizardCondominioNew* Wizard()
{
    auto* form = static_cast<TfrmWizardCondominioNew*>(NuovoWizardCondominioNew());
    form->AfterConstruction();
    form->show();
    return form;
}

// Picks the newest group of the current condominium that no other group uses as its base. The "is
// not null" matters: one null in the list of a SQL "not in" makes the test true for no row, and no
// group would be found.
int Gruppo()
{
    return SelectInt("select max(idGruppo) from Gruppi where idCondominio=" + std::to_string(Gestione.idCondominio) +
                     " and idGruppo not in(select idBase from Gruppi where idBase is not null)");
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-wizard");
    if (!casa)
        return 1;
    const std::string cartella = bench::CartellaPropria("wizard");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    // The database lies beside the folder, not inside it, which is why it is removed separately at
    // the end.
    const std::string file = cartella + ".db";
    std::remove(file.c_str());
    // Leaves a zero-byte file, which SQLite opens as an empty database.
    std::fclose(std::fopen(file.c_str(), "wb"));
    const std::string stringa = "Provider=SQLite;Data Source=" + file;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(stringa);
    // A borrowed pointer: the unique_ptr above keeps ownership, and the helpers reach the engine
    // through this global until main returns.
    sqlEngine = engine.get();
    // A failed step clears ok but does not stop the run, so the timings are still printed and the
    // exit code tells of the failure.
    bool ok = bench::CreaArchivioSu(*engine, stringa, [] { return true; });
    bench::AvviaSenzaDomande(stringa);
    // Declared outside the block because the timings are printed after the form and the data
    // modules are gone.
    Tempo diretta;
    Tempo incolla;
    Tempo statement;
    Tempo celle;
    {
        clsModuliDati moduli;
        // The plain inserts of the units with the ids known, in one transaction.
        const std::vector<int> primi = NuovoCondominio("Primo");
        const int gruppoPrimo = Gruppo();
        const std::string condominio = std::to_string(Gestione.idCondominio);
        const std::string annoPrimo = std::to_string(Gestione.idEsercizio);
        // The timed span covers building the SQL text and the commit as well as the inserts.
        diretta = bench::Misura([&] {
            clsTransaction scope(*sqlEngine);
            for (int i = 0; i < kRighe; ++i)
                EseguiBench("insert into Unita(idCondominio,Piano,Interno,idGruppoUni,idProprietarioUni,Ordine) "
                            "values(" + condominio + ",'T','" + std::to_string(i + 1) + "'," +
                            std::to_string(gruppoPrimo) + "," + std::to_string(primi[static_cast<std::size_t>(i)]) +
                            "," + std::to_string(i + 1) + ")");
            // One pass for each reading type. The join pairs every unit with every matching table
            // of the year, so the two tables NuovoCondominio adds bring 1,000 x 2 rows a pass,
            // 4,000 over both.
            for (const char* tipo : {"0", "1"})
                EseguiBench(std::string("insert into Letture(idTabella,idEsercizio,idUnita,Tipo,Ordine) select "
                                      "Tabelle.idTabella,Tabelle.idEsercizio,Unita.idUnita,") +
                          tipo + ",Unita.Ordine from Unita inner join Tabelle on Tabelle.idEsercizio=" + annoPrimo +
                          " and Tabelle.Tipo in('M','L') where Unita.idCondominio=" + condominio);
            EseguiBench("insert into GruppiUnita(idUnita,idGruppo) select idUnita,idGruppoUni from Unita where "
                      "idCondominio=" + condominio);
            ConfermaBench(scope);
        });
        // The rows the paste must write as well: units, readings, group rows.
        const auto righeScritte = [] {
            const std::string unita = "(select idUnita from Unita where idCondominio=" +
                                      std::to_string(Gestione.idCondominio) + ")";
            return std::to_string(SelectInt("select count(*) from Unita where idCondominio=" +
                                            std::to_string(Gestione.idCondominio))) +
                   " units, " + std::to_string(SelectInt("select count(*) from Letture where idUnita in" + unita)) +
                   " readings, " +
                   std::to_string(SelectInt("select count(*) from GruppiUnita where idUnita in" + unita)) +
                   " group rows";
        };
        const std::string scritteDiretta = righeScritte();
        // Comparing the two sides alone would let a run pass in which both wrote nothing; this
        // pins the plain side to the full count.
        if (SelectInt("select count(*) from Unita where idCondominio=" + condominio) != kRighe) {
            std::fprintf(stderr, "FAILED: the plain inserts did not write %d units\n", kRighe);
            ok = false;
        }

        // The same units pasted with the names of their owners.
        NuovoCondominio("Secondo");
        // The paste carries names where the plain inserts carried ids, so the group's name is
        // looked up here, outside the timing.
        const std::string gruppo = SelectString("select Nome from Gruppi where idGruppo=" + std::to_string(Gruppo()));
        std::string testo;
        // Each line has nine tab-separated fields, empty ones included. For i = 0 they are T, 1,
        // the group name, an empty one, "Secondo persona 0", three empty ones and the order 1.
        // Dropping a tab would shift the fields after it.
        for (int i = 0; i < kRighe; ++i)
            testo += "T\t" + std::to_string(i + 1) + "\t" + gruppo + "\t\tSecondo persona " + std::to_string(i) +
                     "\t\t\t\t" + std::to_string(i + 1) + "\r\n";
        TfrmWizardCondominioNew* form = Wizard();
        incolla = bench::Misura([&] { form->IncollaDati(3, vornbase::clsString(testo.c_str())); });
        const std::string scritteIncolla = righeScritte();
        std::printf("written: plain %s; pasted %s\n", scritteDiretta.c_str(), scritteIncolla.c_str());
        // The texts hold three row counts, so this proves equal numbers of units, readings and
        // group rows, not equal contents.
        if (scritteIncolla != scritteDiretta) {
            std::fprintf(stderr, "FAILED: the pasted rows differ from the plain ones\n");
            ok = false;
        }

        // Readings typed cell by cell against the same statements.
        db::TDataSet* tabelle = damEsercizio->tblTabelle;
        tabelle->Append();
        SetFieldAsString(tabelle, "Nome", "Griglia");
        tabelle->Post();
        tabelle->Append();
        SetFieldAsString(tabelle, "Nome", "Diretta");
        tabelle->Post();
        // Read straight after the second Post, while the dataset still stands on "Diretta".
        const int diretta2 = GetFieldAsInt(tabelle, "idTabella");
        // Loads the grid again so that it takes in the two tables just added.
        form->CaricaGrigliaTabelle();
        // Grid row r receives the value r, so every reading is above zero and differs from its
        // neighbours; the checks below find the written rows by Lettura>0.
        celle = bench::Misura([&] {
            for (int r = 1; r <= kRighe; ++r)
                form->grdTabelle->TypeText(2, r, QString::number(r));
        });
        const std::string anno = std::to_string(Gestione.idEsercizio);
        const std::string scritte = " from Letture where Lettura>0 and idEsercizio=" + anno;
        // Must run before the statements do: at this point the typed readings are the ones to be
        // found, and afterwards a second table would match too.
        const int griglia = SelectInt("select min(idTabella)" + scritte);
        // What the grid writes into the second table's column, built beforehand.
        std::vector<std::string> statements;
        for (int r = 1; r <= kRighe; ++r) {
            // Grid rows count from 1 and the form's vectors from 0, hence r - 1. A missing or zero
            // id means there is no reading to update, and an insert is built instead.
            const std::vector<int>& ids = form->IdLetture[static_cast<std::size_t>(r - 1)];
            const int lettura = ids.size() > 1 ? ids[1] : 0;
            // Currency is scaled by 10,000, so r = 7 becomes 70000, which is 7.0000, the value
            // typed in the same row.
            const std::string valore = DbCurrency(db::Currency::FromScaled(static_cast<std::int64_t>(r) * 10000));
            statements.push_back(
                lettura > 0 ? "update Letture set Lettura=" + valore + " where idLettura=" + std::to_string(lettura)
                            : "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(" + anno +
                                  "," + std::to_string(diretta2) + "," +
                                  std::to_string(form->IdUnitaRighe[static_cast<std::size_t>(r - 1)]) + ",0," +
                                  valore + "," + std::to_string(r) + ")");
        }
        // The SQL text is ready beforehand, so this times its execution alone, unlike the plain
        // unit inserts.
        statement = bench::Misura([&] {
            for (const std::string& sql : statements)
                EseguiBench(sql);
        });
        // The table the statements wrote holds, unit by unit, the readings the grid wrote into its own.
        const int istruzioni =
            SelectInt("select max(idTabella)" + scritte + " and idTabella<>" + std::to_string(griglia));
        // Lists a table's readings as position=value, such as "7=7.0000" for the seventh unit. The
        // position is counted from Ordine and the value has a fixed four decimals, so two tables
        // with different ids give equal text when their readings agree.
        const auto letture = [&scritte](int tabella) {
            return SelectString("select group_concat(Riga,',') from (select (select count(*) from Unita u where "
                                "u.idCondominio=Unita.idCondominio and u.Ordine<=Unita.Ordine)||'='||printf('%.4f',"
                                "Letture.Lettura) as Riga from Letture inner join Unita on "
                                "Unita.idUnita=Letture.idUnita where Letture.Lettura>0 and Letture.idTabella=" +
                                std::to_string(tabella) + " order by Unita.Ordine)");
        };
        const std::string digitate = letture(griglia);
        const std::string eseguite = letture(istruzioni);
        const int contateGriglia = SelectInt("select count(*)" + scritte + " and idTabella=" + std::to_string(griglia));
        const int contateIstruzioni =
            SelectInt("select count(*)" + scritte + " and idTabella=" + std::to_string(istruzioni));
        std::printf("readings written: typed %d, by the statements %d\n", contateGriglia, contateIstruzioni);
        // Two empty lists would compare equal, so both tables must exist and the typed count must
        // be full; equal lists then vouch for the statements' side.
        if (griglia == 0 || istruzioni == 0 || contateGriglia != kRighe || digitate != eseguite) {
            std::fprintf(stderr, "FAILED: the typed readings and the statements' differ (tables %d and %d, %d and %d "
                         "readings)\n", griglia, istruzioni, contateGriglia, contateIstruzioni);
            ok = false;
        }
        // Deleted by hand so that the form goes before moduli, which is destroyed at the end of
        // this block.
        delete form;
    }
    // The targets are only printed: a ratio above them leaves ok and the exit code as they were.
    std::printf("units: plain inserts in one transaction %.3f s (cpu %.3f s), pasted %.3f s (cpu %.3f s), ratio %.2f "
                "on processor time (%.2f wall; target at most 3)\n",
                diretta.Muro, diretta.Cpu, incolla.Muro, incolla.Cpu, Rapporto(incolla.Cpu, diretta.Cpu),
                Rapporto(incolla.Muro, diretta.Muro));
    std::printf("readings: the same statements through DbExecute %.3f s (cpu %.3f s), typed cells %.3f s (cpu %.3f s), "
                "ratio %.2f on processor time (%.2f wall; target at most 1.5)\n",
                statement.Muro, statement.Cpu, celle.Muro, celle.Cpu, Rapporto(celle.Cpu, statement.Cpu),
                Rapporto(celle.Muro, statement.Muro));
    // A message box shown on the way is a failure the user would have seen.
    for (const vcl::TModalCall& domanda : vcl::TakeUnanswered()) {
        std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
        ok = false;
    }
    std::remove(file.c_str());
    QDir(QString::fromStdString(cartella)).removeRecursively();
    if (!ok)
        std::fprintf(stderr, "FAILED: the archive, the paste or the readings did not do their work\n");
    return ok ? 0 : 1;
}
