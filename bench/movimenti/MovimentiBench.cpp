// What a user waits for in the actual-entries form on 5,000, 10,000 and 40,000 entries, each against plain SQL on the
// same rows: opening the form (against one query reading the account's entries) and posting new entries one at a
// time (against one insert of the same row each). On an SQLite archive made for each size; prints the times, the
// ratios (target at most 3), the first post and the least of ten, and the post at the largest size against the
// smallest (goal at most 1.3). Both sides must have read the same rows and written theirs. The program runs in a home
// of its own under the temporary folder; a number as first argument makes only that many entries (for profiling runs).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::Secondi;

int quanti = 10000;

// How many entries each side posts one at a time.
constexpr int kRegistrazioni = 10;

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

// How many rows and their ids' and amounts' sums (in ten-thousandths).
struct Righe {
    int Quante = 0;
    long long Id = 0;
    long long Importo = 0;
    bool operator==(const Righe&) const = default;
};

void Conta(Righe& righe, db::TDataSet* ds)
{
    ++righe.Quante;
    righe.Id += GetFieldAsInt(ds, "idMovimento");
    righe.Importo += GetFieldAsCurrency(ds, "Importo").Val;
}

// The account's actual entries in the form's order, every column of every row read once.
Righe LeggiConSql()
{
    std::unique_ptr<db::TDataSet> ds(DbQuery("select * from Movimenti where idEsercizio=2 and Tipo=1 and idGestione=3 "
                                             "order by idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento",
                                             false));
    Righe righe;
    for (; ds != nullptr && !ds->Eof(); ds->Next()) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            static_cast<void>(ds->Fields(i)->AsString());
        Conta(righe, ds.get());
    }
    return righe;
}

// The rows the form holds, walked without repainting it.
Righe LeggiMaschera(db::TDataSet* master)
{
    Righe righe;
    master->DisableControls();
    for (master->First(); !master->Eof(); master->Next())
        Conta(righe, master);
    master->EnableControls();
    return righe;
}

void Stampa(const char* cosa, double maschera, double sql)
{
    std::printf("%-38s maschera %.3f s, SQL %.4f s, rapporto %.1f (obiettivo <= 3)\n", cosa, maschera, sql,
                sql > 0 ? maschera / sql : 0.0);
}

// One archive of `quanti` entries: the form opened and the posts, each side measured; false when either side did not
// read or write its rows. The first post and the least of the posts go into `prima` and `minima`.
bool Misura(const std::string& casa, double& prima, double& minima)
{
    const std::string file = bench::FileVuoto(casa, "movimenti" + std::to_string(quanti));
    const std::string connessione = "Provider=SQLite;Data Source=" + file;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("archivio non preparato\n");
        return false;
    }
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    // The start-from-amount choice is stored: the form asks nothing.
    Gestione.WriteSetting(vornbase::clsString("FormOptions.frmMovimentiConsuntivo"),
                          condavero::CodificaOpzioni("SaltaData=1\nFiltraCapitoli=0\nMostraDerivati=0"));
    bool esito = false;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return false;
        }
        auto inizio = std::chrono::steady_clock::now();
        const Righe lette = LeggiConSql();
        const double apriSql = Secondi(inizio);

        inizio = std::chrono::steady_clock::now();
        ApriForm(vornbase::clsString("frmMovimentiConsuntivo"));
        QApplication::processEvents();
        const double apriMaschera = Secondi(inizio);
        auto* form = dynamic_cast<condavero::TfrmMovimenti*>(IstanzaForm(vornbase::clsString("frmMovimentiConsuntivo")));
        if (form == nullptr || form->Master() == nullptr) {
            std::printf("maschera non aperta\n");
            return false;
        }
        db::TDataSet* master = form->Master();
        const int righeMaschera = master->RecordCount();
        const Righe nellaMaschera = LeggiMaschera(master);
        master->First();

        // Each post alone, several times: the least of each side, the one wait a user has.
        double registraSql = 1e30;
        double registraMaschera = 1e30;
        bool scritto = true;
        bool registrato = true;
        const int esistenti = SelectInt("select count(*) from Movimenti where idGestione=3 and Tipo=1");
        const int ultimo = SelectInt("select max(idMovimento) from Movimenti");
        for (int giro = 0; giro < kRegistrazioni; ++giro) {
            inizio = std::chrono::steady_clock::now();
            scritto = scritto && DbExecute("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,"
                                           "Importo,Numero,Derivato,Data) values(2,3,1,10,50,123,0,0,"
                                           "'2025-03-02')") == 1;
            registraSql = std::min(registraSql, Secondi(inizio));

            inizio = std::chrono::steady_clock::now();
            form->actInserisci->trigger();
            SetFieldAsInt(master, "idCapitolo", 10);
            SetFieldAsInt(master, "idFornitore", 50);
            SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(1230000));
            form->actConferma->trigger();
            QApplication::processEvents();
            const double registrata = Secondi(inizio);
            if (giro == 0)
                prima = registrata;
            registraMaschera = std::min(registraMaschera, registrata);
            registrato = registrato && master->State() == db::TDataSetState::dsBrowse &&
                         GetFieldAsInt(master, "idMovimento") != 0;
        }
        const int scritte = SelectInt("select count(*) from Movimenti where idGestione=3 and Tipo=1");
        const int da123 = SelectInt("select count(*) from Movimenti where idGestione=3 and Tipo=1 and Importo=123 and "
                                    "idMovimento>" + std::to_string(ultimo));
        std::printf("movimenti: %d letti con SQL, %d nella maschera\n", lette.Quante, righeMaschera);
        Stampa("apertura della maschera:", apriMaschera, apriSql);
        Stampa("registrazione di un movimento:", registraMaschera, registraSql);
        std::printf("%-38s maschera %.3f s\n", "la prima registrazione:", prima);
        minima = registraMaschera;
        // Both sides read the same rows and wrote theirs, the form's among its own.
        const auto errore = [](const char* cosa) {
            std::printf("FALLITO: %s\n", cosa);
            return false;
        };
        esito = (lette.Quante == quanti || errore("SQL non ha letto tutti i movimenti")) &&
                (righeMaschera == quanti || errore("la maschera non mostra tutti i movimenti")) &&
                (nellaMaschera == lette || errore("la maschera e SQL hanno righe diverse (id o importi)")) &&
                (scritto || errore("SQL non ha scritto i suoi movimenti")) &&
                (registrato || errore("la maschera non ha registrato i suoi movimenti")) &&
                (scritte == esistenti + 2 * kRegistrazioni || errore("l'archivio non ha tutti i movimenti scritti")) &&
                (da123 == 2 * kRegistrazioni || errore("i movimenti scritti non hanno l'importo 123")) &&
                (master->RecordCount() == righeMaschera + kRegistrazioni ||
                 errore("la maschera non mostra i movimenti registrati"));
        ChiudiTutteLeForm();
    }
    sqlEngine = nullptr;
    return esito;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-movimenti");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    RegistraFormMovimenti();
    std::vector<int> dimensioni = {5000, 10000, 40000};
    if (argc > 1 && std::atoi(argv[1]) > 0)
        dimensioni = {std::atoi(argv[1])};
    bool ok = true;
    std::vector<std::pair<double, double>> registrazioni;
    for (const int n : dimensioni) {
        quanti = n;
        double prima = 0;
        double minima = 0;
        ok = Misura(casaPropria->Percorso(), prima, minima) && ok;
        registrazioni.emplace_back(prima, minima);
    }
    if (registrazioni.size() > 1)
        std::printf("registrazione a %d movimenti / a %d: la prima %.2f, la minore %.2f (obiettivo al massimo 1.3)\n",
                    dimensioni.back(), dimensioni.front(),
                    registrazioni.back().first / registrazioni.front().first,
                    registrazioni.back().second / registrazioni.front().second);
    return ok ? 0 : 1;
}
