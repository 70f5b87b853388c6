// What a user waits for in the actual-entries form on 10,000 entries, each against plain SQL on the same rows: opening
// the form (against one query reading the account's entries) and posting one new entry (against one insert of the
// same row). One run of each on an SQLite archive made for the run; prints the times and the ratios (target at most
// 3). The program runs in a home of its own under the temporary folder; a number as first argument makes that many
// entries instead (for profiling runs).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/RegistraMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using bench::Secondi;

int quanti = 10000;

bool Popola()
{
    bool ok = bench::ScriviGestioneAperta();
    for (const char* sql : {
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
    return ok;
}

// The account's actual entries in the form's order, every column of every row read once.
int LeggiConSql()
{
    return bench::LeggiTutto("select * from Movimenti where idEsercizio=2 and Tipo=1 and idGestione=3 order by "
                             "idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento",
                             false);
}

void Stampa(const char* cosa, double maschera, double sql)
{
    std::printf("%-38s maschera %.3f s, SQL %.4f s, rapporto %.1f (obiettivo <= 3)\n", cosa, maschera, sql,
                sql > 0 ? maschera / sql : 0.0);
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
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    const std::string file = bench::FileVuoto(casa, "movimenti");
    const std::string connessione = "Provider=SQLite;Data Source=" + file;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("archivio non preparato\n");
        return 1;
    }
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    // The start-from-amount choice is stored: the form asks nothing.
    Gestione.WriteSetting(vornbase::clsString("FormOptions.frmMovimentiConsuntivo"),
                          condavero::CodificaOpzioni("SaltaData=1\nFiltraCapitoli=0\nMostraDerivati=0"));
    int esito = 1;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return 1;
        }
        auto inizio = std::chrono::steady_clock::now();
        const int lette = LeggiConSql();
        const double apriSql = Secondi(inizio);

        RegistraFormMovimenti();
        inizio = std::chrono::steady_clock::now();
        ApriForm(vornbase::clsString("frmMovimentiConsuntivo"));
        QApplication::processEvents();
        const double apriMaschera = Secondi(inizio);
        auto* form = dynamic_cast<condavero::TfrmMovimenti*>(IstanzaForm(vornbase::clsString("frmMovimentiConsuntivo")));
        if (form == nullptr || form->Master() == nullptr) {
            std::printf("maschera non aperta\n");
            return 1;
        }
        db::TDataSet* master = form->Master();
        const int righeMaschera = master->RecordCount();

        inizio = std::chrono::steady_clock::now();
        const bool scritto = DbExecute("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,"
                                       "Importo,Numero,Derivato,Data) values(2,3,1,10,50,123,0,0,'2025-03-02')") == 1;
        const double registraSql = Secondi(inizio);

        inizio = std::chrono::steady_clock::now();
        form->actInserisci->trigger();
        SetFieldAsInt(master, "idCapitolo", 10);
        SetFieldAsInt(master, "idFornitore", 50);
        SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(1230000));
        form->actConferma->trigger();
        QApplication::processEvents();
        const double registraMaschera = Secondi(inizio);
        const bool registrato = master->State() == db::TDataSetState::dsBrowse &&
                                GetFieldAsInt(master, "idMovimento") != 0;

        std::printf("movimenti: %d letti con SQL, %d nella maschera\n", lette, righeMaschera);
        Stampa("apertura della maschera:", apriMaschera, apriSql);
        Stampa("registrazione di un movimento:", registraMaschera, registraSql);
        esito = lette == quanti && righeMaschera == quanti && scritto && registrato ? 0 : 1;
        ChiudiTutteLeForm();
    }
    sqlEngine = nullptr;
    return esito;
}
