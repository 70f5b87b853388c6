// Stepping through 10,000 actual entries in the actual-entries form, offscreen, against walking the same data set
// of the year module without the form. One run of each on an SQLite archive made for the run; prints both and the
// ratio (target at most 2). The program runs in a home of its own under the temporary folder; a number as first
// argument makes that many entries instead (for profiling runs).
#include "bench/support/CasaBench.h"
#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/context/clsCacheCondavero.h"
#include "app/shell/Fabbrica.h"
#include "common/forms/Mdi.h"
#include "data/ContextViews.h"
#include "data/DbFunctions.h"
#include "data/clsEngineADO.h"
#include "data/clsTransaction.h"
#include "forms/accounting/Movimenti.h"
#include "forms/accounting/RegistraMovimenti.h"
#include "platform/db/ADO.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "schema/Archive.h"

#include <QApplication>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int quanti = 10000;

double Secondi(const std::chrono::steady_clock::time_point& inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// Processor time of the whole process (every thread) so far, in seconds: less swayed by the load of the machine.
double Processore()
{
    timespec adesso{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &adesso);
    return static_cast<double>(adesso.tv_sec) + static_cast<double>(adesso.tv_nsec) / 1e9;
}

bool Prepara(const std::string& connessione)
{
    db::TADOConnection conn(connessione);
    conn.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    engine->SetConnection(&conn);
    sqlEngine = engine.get();
    bool ok = schema::CreaArchivio();
    if (ok)
        CreaVisteContesto();
    clsTransaction scope(*engine);
    for (const char* sql : {
             "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
             "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'E','2000-01-01',"
             "'2099-12-31')",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
             "values(3,1,2,'Ordinaria',1,'2000-01-01','2099-12-31',1)",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
             "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
             "values(10,2,20,'Pulizie','U',-1,'I',1)",
             "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
             "values(11,2,20,'Luce','U',-1,'I',2)",
             "insert into Fornitori(idFornitore,Ditta,Ordine) values(50,'Impresa',1)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
         })
        ok = ok && DbExecute(sql) == 1;
    for (int n = 1; n <= quanti && ok; ++n)
        ok = DbExecute("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,Importo,Numero,"
                       "Derivato,Data) values(2,3,1," + std::to_string(n % 7 == 0 ? 11 : 10) + ",50," +
                       std::to_string(n % 500 + 1) + "," + std::to_string(n) + ",0,'2025-03-01')") == 1;
    ok = ok && scope.Commit();
    sqlEngine = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-movimenti");
    if (!casaPropria)
        return 1;
    const std::string& casa = casaPropria->Percorso();
    if (argc > 1 && std::atoi(argv[1]) > 0)
        quanti = std::atoi(argv[1]);
    vcl::TApplication app(argc, argv);
    const std::string file = casa + "/movimenti.db";
    std::filesystem::remove(file);
    std::fclose(std::fopen(file.c_str(), "wb"));
    const std::string connessione = "Provider=SQLite;Data Source=" + file;
    if (!Prepara(connessione)) {
        std::printf("archivio non preparato\n");
        return 1;
    }
    Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(connessione.c_str()));
    Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("0"));
    // The start-from-amount choice is stored: the form asks nothing.
    Gestione.WriteSetting(vornbase::clsString("FormOptions.frmMovimentiConsuntivo"),
                          condavero::CodificaOpzioni("SaltaData=1\nFiltraCapitoli=0\nMostraDerivati=0"));
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    sqlEngine = engine.get();
    int esito = 1;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return 1;
        }
        damEsercizio->sqlFiltroMovCons->Open();
        db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
        movimenti->Open();
        int passi = 0;
        double processore = Processore();
        auto inizio = std::chrono::steady_clock::now();
        for (movimenti->First(); !movimenti->Eof(); movimenti->Next())
            ++passi;
        const double senza = Secondi(inizio);
        const double senzaProcessore = Processore() - processore;

        RegistraFormMovimenti();
        ApriForm(vornbase::clsString("frmMovimentiConsuntivo"));
        QApplication::processEvents();
        auto* form = dynamic_cast<condavero::TfrmMovimenti*>(IstanzaForm(vornbase::clsString("frmMovimentiConsuntivo")));
        if (form == nullptr || form->Master() == nullptr) {
            std::printf("maschera non aperta\n");
            return 1;
        }
        form->resize(1280, 800);
        form->actPrimo->trigger();
        QApplication::processEvents();
        int passiForm = 1;
        processore = Processore();
        inizio = std::chrono::steady_clock::now();
        while (!form->Master()->Eof()) {
            form->actSeguente->trigger();
            if (++passiForm % 50 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        const double con = Secondi(inizio);
        const double conProcessore = Processore() - processore;
        std::printf("righe: %d senza maschera, %d passi nella maschera\n", passi, passiForm);
        std::printf("scorrimento del data set senza maschera: %.3f s\n", senza);
        std::printf("scorrimento nella maschera:              %.3f s\n", con);
        std::printf("rapporto maschera/data set: %.2f (obiettivo <= 2)\n", senza > 0 ? con / senza : 0.0);
        std::printf("tempo di processore: %.3f s senza maschera, %.3f s nella maschera, rapporto %.2f\n",
                    senzaProcessore, conProcessore, senzaProcessore > 0 ? conProcessore / senzaProcessore : 0.0);
        esito = passi == quanti ? 0 : 1;
        ChiudiTutteLeForm();
    }
    sqlEngine = nullptr;
    return esito;
}
