// Stepping through 2,000 units in the units form, offscreen, with the names of their holders, their periods,
// cadastral rows and group memberships following, against walking the same data sets without the form. One run of
// each on an SQLite archive made for the run; prints both and the ratio (target at most 2). Both sides must have
// stepped through every unit and read the same details. The program runs in a home of its own under the temporary
// folder.
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/registry/RegistraAnagrafica.h"
#include "screen/forms/registry/Unita.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using bench::Processore;
using bench::Secondi;

// Sets the number of units written and the number of steps each side must make; the check before
// the exit compares both step counts with it.
constexpr int kUnita = 2000;

// Returns true only if every insert touched exactly one row. Each unit gets two periods, one
// cadastral row and one membership, so a full walk has 2,000 units and 8,000 detail rows to read.
bool Popola()
{
    // Group 4 is written ahead of the loop because every unit and every membership row below
    // refers to it.
    bool ok = bench::ScriviGestioneAperta() &&
              DbExecute("insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path,bPrincipale,bDerivatoPrincipale) "
                        "values(4,1,'Condominio',1,'.0',1,1)") == 1;
    // The first failed insert ends the loop, and the && chain skips the remaining inserts of that
    // unit.
    for (int n = 1; n <= kUnita && ok; ++n) {
        const std::string id = std::to_string(n);
        // Person n holds unit n from 2010 and person n % kUnita + 1 from 2020: unit 1 passes to
        // person 2, and unit 2000 wraps round to person 1. The holder therefore differs between a
        // unit's two periods, and a period read under the wrong unit changes the sum.
        ok = DbExecute("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Residente,Ordine) values(" + id +
                       ",1,'Persona " + id + "',1,1," + id + ")") == 1 &&
             DbExecute("insert into Unita(idUnita,idCondominio,Interno,Ordine,idGruppoUni,idProprietarioUni,Sigla) "
                       "values(" + id + ",1,'" + id + "'," + id + ",4," + id + ",'" + id + ":Persona " + id + "')") ==
                 1 &&
             DbExecute("insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(" + id + "," + id +
                       ",'2010-01-01',0)") == 1 &&
             DbExecute("insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(" + id + "," +
                       std::to_string(n % kUnita + 1) + ",'2020-01-01',0)") == 1 &&
             DbExecute("insert into Subalterni(idCondominio,idUnita,Foglio,Mappale,Subalterno,Categoria,Ordine) "
                       "values(1," + id + ",1,2," + id + ",'A2',1)") == 1 &&
             DbExecute("insert into GruppiUnita(idGruppo,idUnita) values(4," + id + ")") == 1;
    }
    return ok;
}

// The details of the current unit as the form's pages read them: periods, cadastral rows and memberships; the sum
// of the holder's id, each row's count and the ids read.
long long LeggiDettagli(db::TDataSet* unita, db::TDataSet* subentri, db::TDataSet* subalterni, db::TDataSet* gruppi)
{
    // With the rows written by Popola, unit 1 gives 1 for its holder, 2,000,003 for its two
    // periods, 1,000,001 for its cadastral row and 1,000,001 for its membership: 4,000,006. The
    // five ids of a unit add up to at most 10,000, so within one unit the millions count the
    // detail rows.
    long long somma = GetFieldAsInt(unita, "idProprietarioUni");
    // Each detail set is left at its end; First() rewinds it on the next call.
    for (db::TDataSet* dettaglio : {subentri, subalterni, gruppi})
        for (dettaglio->First(); !dettaglio->Eof(); dettaglio->Next())
            somma += 1000000 + GetFieldAsInt(dettaglio, dettaglio == subentri ? "idProprietario" : "idUnita");
    return somma;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, since Qt picks its platform plugin when that is
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-unita");
    if (!casaPropria)
        return 1;
    const std::string& casa = casaPropria->Percorso();
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = bench::FileVuoto(casa, "unita");
    const std::string connessione = "Provider=SQLite;Data Source=" + file;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("archivio non preparato\n");
        return 1;
    }
    // Declared outside the block below, so it outlives the modules and data sets that are
    // destroyed at the end of that block.
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    // Stays 1 unless the step counts and the sums both agree at the end.
    int esito = 1;
    {
        clsModuliDati moduli;
        if (damCondominio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return 1;
        }
        // The same data sets the form follows, without the form: the module's units and periods, and the two
        // detail tables the form keeps, linked the same way.
        db::TADOTable* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
        db::TADOTable* subentri = damCondominio->FindComponent<db::TADOTable>("tblSubentri");
        // Declared before the two detail tables that point to it, so it is destroyed after them.
        db::TDataSource fonte;
        fonte.SetDataSet(unita);
        db::TADOTable subalterni;
        subalterni.SetConnection(damCondavero->dbCondavero);
        subalterni.SetTableName("Subalterni");
        // The index starts with the field linked to the master; Ordine only sorts the rows within
        // one unit.
        subalterni.SetIndexFieldNames("idUnita;Ordine");
        subalterni.SetMasterSource(&fonte);
        subalterni.MasterFields = "IdUnita";
        db::TADOTable gruppi;
        gruppi.SetConnection(damCondavero->dbCondavero);
        gruppi.SetTableName("GruppiUnita");
        gruppi.SetIndexFieldNames("idUnita;idGruppo");
        gruppi.SetMasterSource(&fonte);
        gruppi.MasterFields = "IdUnita";
        // The master is opened ahead of its details, and all four opens stay outside the measured
        // time.
        unita->Open();
        subentri->Open();
        subalterni.Open();
        gruppi.Open();
        int passi = 0;
        long long letti = 0;
        double processore = Processore();
        auto inizio = std::chrono::steady_clock::now();
        for (unita->First(); !unita->Eof(); unita->Next()) {
            letti += LeggiDettagli(unita, subentri, &subalterni, &gruppi);
            ++passi;
        }
        const double senza = Secondi(inizio);
        const double senzaProcessore = Processore() - processore;
        // Left open, these two would keep following unita through fonte and could add their own
        // reads to the form's time. The periods stay open because the form's walk reads them too.
        subalterni.Close();
        gruppi.Close();

        // Registration comes first because the form is then opened by name.
        RegistraFormAnagrafica();
        ApriForm(vornbase::clsString("frmUnita"));
        QApplication::processEvents();
        auto* form = dynamic_cast<TfrmUnita*>(IstanzaForm(vornbase::clsString("frmUnita")));
        if (form == nullptr || form->Master() == nullptr) {
            std::printf("maschera non aperta\n");
            return 1;
        }
        form->resize(1280, 800);
        form->pag->SetActivePage(form->tbsSubentri);
        // The measured loop below doesn't rewind, so the form has to stand on the first unit
        // already; pending events are also handled before the clock starts.
        form->actPrimo->trigger();
        QApplication::processEvents();
        int passiForm = 0;
        long long lettiForm = 0;
        processore = Processore();
        inizio = std::chrono::steady_clock::now();
        // Ends only when the master reports its end, so actSeguente has to move past the last unit
        // for the loop to finish.
        while (!form->Master()->Eof()) {
            lettiForm += LeggiDettagli(form->Master(), subentri, form->tblSubalterni.get(), form->tblGruppiUnita.get());
            form->actSeguente->trigger();
            // Lets queued work such as repaints run every 50 steps, 40 times over 2,000 units,
            // inside the measured time.
            if (++passiForm % 50 == 0)
                QApplication::processEvents();
        }
        // Whatever is still queued after the last step is charged to the form as well.
        QApplication::processEvents();
        const double con = Secondi(inizio);
        const double conProcessore = Processore() - processore;
        std::printf("unita': %d senza maschera, %d passi nella maschera\n", passi, passiForm);
        std::printf("scorrimento dei data set senza maschera: %.3f s\n", senza);
        std::printf("scorrimento nella maschera:              %.3f s\n", con);
        // The ratio is only printed: 0.5 s without the form and 0.9 s with it give 1.80. Missing
        // the target doesn't change the exit code.
        std::printf("rapporto maschera/data set: %.2f (obiettivo <= 2)\n", senza > 0 ? con / senza : 0.0);
        std::printf("tempo di processore: %.3f s senza maschera, %.3f s nella maschera, rapporto %.2f\n",
                    senzaProcessore, conProcessore, senzaProcessore > 0 ? conProcessore / senzaProcessore : 0.0);
        // Both sides stepped through every unit and read the same details.
        if (passi != kUnita || passiForm != kUnita)
            std::printf("FALLITO: %d unita' senza maschera, %d nella maschera, non %d\n", passi, passiForm, kUnita);
        else if (letti != lettiForm)
            std::printf("FALLITO: dettagli diversi, somma %lld senza maschera, %lld nella maschera\n", letti,
                        lettiForm);
        else
            esito = 0;
        // Forms are closed while the modules and their data sets still exist.
        ChiudiTutteLeForm();
    }
    // Runs after the modules are destroyed and before engine is, which happens on return.
    sqlEngine = nullptr;
    return esito;
}
