// Opening "Fornitori da pagare" over 100,000 actual entries of 50 condominiums against its own query read forward-only
// (every column of every row), on SQLite and, with CONDAVERO_PG, on PostgreSQL. One run each, after one opening that
// warms the caches; prints the times and the ratio (target at most 1.3). A number as first argument makes that many
// entries instead.
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/forms/accounting/FornitoriDaPagare.h"
#include "screen/forms/accounting/RegistraMovimenti.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Secondi;

// Not a constant, because main may replace it before Misura runs. Popola writes this many entries
// and Misura derives the expected rows from it, so it must not change between the two.
int quanti = 100000;
constexpr int kCondomini = 50;

// Condominium, year, account and chapter of one round share the same id, so an entry needs a
// single number to point at all of them.
bool Popola()
{
    bool ok = DbExecute("insert into Fornitori(idFornitore,Ditta,Ordine,IBAN) values(50,'Impresa',1,"
                        "'IT60X0542811101000000123456')") == 1;
    for (int c = 1; c <= kCondomini && ok; ++c) {
        const std::string id = std::to_string(c);
        for (const std::string& sql : {
                 "insert into Condomini(idCondominio,Nome) values(" + id + ",'Condominio " + id + "')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(" + id + "," + id +
                     ",'2025','2025-01-01','2025-12-31')",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
                 "values(" + id + "," + id + "," + id + ",'Ordinaria',1,'2025-01-01','2025-12-31',1)",
                 "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) values(" + id + "," +
                     id + ",'Manutenzioni','U',-1,'I',1)"})
            ok = ok && DbExecute(sql) == 1;
    }
    // Every third entry paid in full; the others owe the supplier or the withholding.
    for (int n = 1; n <= quanti && ok;) {
        // One insert carries up to 500 entries. The inner loop advances n and the outer one has no
        // step of its own: 1,200 entries would go in as 500, 500 and 200.
        std::string sql = "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,Importo,Ritenuta,"
                          "Pagato,PagatoRit,Numero,Derivato,Data,NoteBrevi) values";
        for (int i = 0; i < 500 && n <= quanti; ++i, ++n) {
            // Spreads the entries over ids 1 to 50: n = 49 gives 50, n = 50 gives 1.
            const std::string c = std::to_string(n % kCondomini + 1);
            // With Importo 1000 and Ritenuta 200, a multiple of three gets 800 and 200 paid and
            // owes nothing; the other entries get 800 and 0, which leaves the 200 of withholding
            // open.
            const bool pagato = n % 3 == 0;
            sql += std::string(i == 0 ? "" : ",") + "(" + c + "," + c + ",1," + c + ",50,1000,200," +
                   (pagato ? "800,200" : "800,0") + "," + std::to_string(n) + ",0,'2025-03-01','Fattura " +
                   std::to_string(n) + "')";
        }
        ok = DbExecute(sql) >= 0;
    }
    return ok;
}

// The entries' ids of the rows, in order.
std::vector<int> Movimenti(db::TDataSet& righe)
{
    std::vector<int> ids;
    for (righe.First(); !righe.Eof(); righe.Next())
        ids.push_back(righe.FieldByName("idMovimento")->AsInteger());
    return ids;
}

// The form opened through the factory: its rows and its SQL, the ids of its rows in `ids`; the time in `tempo`.
int Apri(double& tempo, std::string& sql, std::vector<int>& ids)
{
    // The clock also covers the event processing after the opening, so work the form leaves in the
    // queue counts as part of its time.
    const auto inizio = std::chrono::steady_clock::now();
    ApriForm(vornbase::clsString("frmFornitoriDaPagare"));
    QApplication::processEvents();
    tempo = Secondi(inizio);
    // The cast gives null for a missing form or one of another class. The -1 returned then can
    // never equal the expected row count, so Misura fails.
    auto* form = dynamic_cast<condavero::TfrmFornitoriDaPagare*>(IstanzaForm(vornbase::clsString("frmFornitoriDaPagare")));
    if (form == nullptr || form->Master() == nullptr)
        return -1;
    sql = form->sqlFornitoriDaPagare->SQL();
    const int righe = form->Master()->RecordCount();
    // Keeps bound controls from following the cursor while the ids are collected. This walk comes
    // after the time was taken and does not weigh on it.
    form->Master()->DisableControls();
    ids = Movimenti(*form->Master());
    form->Master()->EnableControls();
    ChiudiTutteLeForm();
    // Handles the events left by the closing now, so that they do not fall into the next timed
    // opening.
    QApplication::processEvents();
    return righe;
}

bool Misura(const char* nome, const std::string& connessione)
{
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("%s: archivio non preparato\n", nome);
        return false;
    }
    // Declared outside the inner block so that the modules, created inside it, are destroyed while
    // the engine still exists.
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    bool ok = false;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(1)) {
            std::printf("%s: moduli non avviati\n", nome);
            sqlEngine = nullptr;
            return false;
        }
        RegistraFormMovimenti();
        double tempo = 0;
        std::string sql;
        std::vector<int> mostrati;
        // The warming run: its time is overwritten by the second opening, but its SQL is what the
        // plain read below executes.
        Apri(tempo, sql, mostrati);
        auto inizio = std::chrono::steady_clock::now();
        const int lette = bench::LeggiTutto(sql, true);
        const double conSql = Secondi(inizio);
        const int righe = Apri(tempo, sql, mostrati);
        // A further read outside the timings, for the ids alone: comparing the two vectors checks
        // the order of the rows as well as their number.
        std::unique_ptr<db::TDataSet> query(DbQuery(sql, true));
        const std::vector<int> letti = query != nullptr ? Movimenti(*query) : std::vector<int>();
        const double rapporto = conSql > 0 ? tempo / conSql : 0.0;
        // Integer division counts the multiples of three, the entries paid in full: 100,000 -
        // 33,333 = 66,667 rows.
        const int attese = quanti - quanti / 3;
        // The ratio is only printed; success depends on the rows alone.
        ok = righe == lette && lette == attese && mostrati == letti && static_cast<int>(letti.size()) == attese;
        std::printf("%-10s %d righe (SQL %d): maschera %.3f s, SQL %.3f s, rapporto %.2f (obiettivo <= 1.3)%s\n", nome,
                    righe, lette, tempo, conSql, rapporto, ok ? "" : "  RIGHE DIVERSE");
        if (!ok) {
            // Finds the first position, from 0, where the lists part. If one is the beginning of
            // the other, i stops at the shorter length and the ended side prints 0: {5,7} against
            // {5,7,9} gives row 2, 0 and 9.
            std::size_t i = 0;
            while (i < mostrati.size() && i < letti.size() && mostrati[i] == letti[i])
                ++i;
            std::printf("%-10s attese %d righe; la maschera ne mostra %zu, la query %zu; dalla riga %zu: maschera %d, "
                        "query %d\n",
                        nome, attese, mostrati.size(), letti.size(), i, i < mostrati.size() ? mostrati[i] : 0,
                        i < letti.size() ? letti[i] : 0);
        }
        AzzeraRegistroForm();
    }
    // The global pointer is cleared before the local engine is destroyed on return.
    sqlEngine = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, since Qt chooses its platform plugin when that is
    // constructed; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-fornitori");
    if (!casaPropria)
        return 1;
    // Text that is not a number converts to 0 and, like a negative value, leaves the default.
    if (argc > 1 && std::atoi(argv[1]) > 0)
        quanti = std::atoi(argv[1]);
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "fornitori", Misura) ? 0 : 1;
}
