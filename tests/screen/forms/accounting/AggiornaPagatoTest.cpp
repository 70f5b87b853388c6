/*
 * Checks that the paid amount stored on an expense is recomputed from its payments, and that a run
 * over the condominiums stopped by an error can be resumed. Spesa writes an expense with Pagato at
 * 0, a test runs the routine, and Pagato reads the stored result back in cents. Guasto provokes
 * the error inside the database itself. SetUp has to come first, since Spesa files its payments
 * under the causale created there.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/AggiornaPagato.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <stdexcept>
#include <string>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

class AggiornaPagatoTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the insert below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec("insert into Causali(Nome,Segno,bRitenuta,bSaldo) values('Uscita',-1,0,0)");
        uscita = static_cast<int>(Int("select max(idCausale) from Causali"));
    }
    // An expense of the management account with its payments (an empty flag left null); its id.
    int Spesa(int condominio, int esercizio, int gestione, const std::string& importo,
              std::initializer_list<std::pair<const char*, const char*>> pagamenti)
    {
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo) values(" + std::to_string(esercizio) + ",'Pulizie','U')");
        const std::string capitolo = std::to_string(Int("select max(idCapitolo) from Capitoli"));
        Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,idCapitolo,Importo,Data,Pagato) values(1," +
             std::to_string(esercizio) + "," + std::to_string(gestione) + "," + capitolo + "," + importo +
             ",'2026-03-01',0)");
        const std::string movimento = std::to_string(Int("select max(idMovimento) from Movimenti"));
        // Both values are pasted into the SQL as text: "null" becomes a real SQL null, and amounts
        // need a decimal point.
        for (const auto& [quanto, ignora] : pagamenti)
            Exec("insert into MovCC(idCondominio,idEsercizio,idMovimento,idCausale,Data,Importo,IgnoraMovCC) values(" +
                 std::to_string(condominio) + "," + std::to_string(esercizio) + "," + movimento + "," +
                 std::to_string(uscita) + ",'2026-03-02'," + quanto + "," + ignora + ")");
        return std::stoi(movimento);
    }
    long long Pagato(int movimento)
    {
        // Rounded, not truncated, because a decimal amount times 100 can land just below the whole
        // cent as a double. A null column reads as "<null>", on which stod throws.
        return std::llround(
            std::stod(Text("select Pagato from Movimenti where idMovimento=" + std::to_string(movimento))) * 100);
    }
    // With true, any update of this one expense fails in the database; with false, updates work
    // again.
    void Guasto(int movimento, bool attivo)
    {
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        const std::string id = std::to_string(movimento);
        // PostgreSQL trigger names belong to a table, so the drop must name it; SQLite's syntax
        // takes the trigger name alone.
        if (!attivo)
            connessione.Execute(IsPostgres() ? "drop trigger guasto on Movimenti" : "drop trigger guasto");
        else if (IsPostgres()) {
            // A PostgreSQL trigger can only call a function, which must therefore exist first;
            // SQLite holds the body inline.
            connessione.Execute("create function guasto() returns trigger as $$ begin raise exception 'guasto'; end "
                                "$$ language plpgsql");
            connessione.Execute("create trigger guasto before update on Movimenti for each row when "
                                "(old.idMovimento=" + id + ") execute function guasto()");
        } else {
            connessione.Execute("create trigger guasto before update on Movimenti when old.idMovimento=" + id +
                                " begin select raise(abort,'guasto'); end");
        }
        connessione.Close();
    }
    int uscita = 0;
};

TEST_P(AggiornaPagatoTest, TwoPaymentsMakeThePaidAmountANullFlagCountingAsNotIgnored)
{
    // 600 + 400 = 1000, or 100000 cents. Taking null as ignored would give 60000, and counting the
    // flagged 5 would give 100500.
    const int spesa = Spesa(idCondominio, idEsercizio, idGestione, "1000", {{"600", "0"}, {"400", "null"}, {"5", "1"}});
    AggiornaPagatoGestione();
    EXPECT_EQ(Pagato(spesa), 100000);
}

TEST_P(AggiornaPagatoTest, AStoppedRunResumesFromTheCondominiumNotDoneAndACompleteOneStartsOver)
{
    const int prima = Spesa(idCondominio, idEsercizio, idGestione, "1000", {{"600", "0"}, {"400", "0"}});
    Exec("insert into Condomini(Nome,ImportStatus) values('Condominio Rovere',0)");
    const int altro = static_cast<int>(Int("select max(idCondominio) from Condomini"));
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + std::to_string(altro) +
         ",'2026','2026-01-01','2026-12-31')");
    const int esercizio = static_cast<int>(Int("select max(idEsercizio) from Esercizi"));
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) values(" +
         std::to_string(altro) + "," + std::to_string(esercizio) + ",'Ordinaria',1,'2026-01-01','2026-12-31',1)");
    const int gestione = static_cast<int>(Int("select max(idGestione) from Gestioni"));
    const int seconda = Spesa(altro, esercizio, gestione, "50", {{"50", "0"}});
    // The condominium was inserted by SQL, so the open dataset is reread to include it.
    RefreshDataSet(damCondavero->tblCondomini);
    const int corrente = Gestione.idCondominio;

    Guasto(seconda, true);
    EXPECT_THROW(AggiornaPagatoTutti(), std::exception);
    // Left in place, the trigger would stop the resumed run at the same expense.
    Guasto(seconda, false);
    EXPECT_EQ(Pagato(prima), 100000);
    EXPECT_EQ(Int("select ImportStatus from Condomini where idCondominio=" + std::to_string(idCondominio)), 1);
    EXPECT_EQ(Gestione.idCondominio, corrente) << "the context is put back";

    // Zeroed by hand to make the skip visible: a recomputation would bring back 100000.
    Exec("update Movimenti set Pagato=0 where idMovimento=" + std::to_string(prima));
    AggiornaPagatoTutti();
    EXPECT_EQ(Pagato(prima), 0) << "the condominium done before is skipped";
    EXPECT_EQ(Pagato(seconda), 5000);
    EXPECT_EQ(Int("select count(*) from Condomini where ImportStatus<>0"), 0) << "a complete run clears the marks";

    AggiornaPagatoTutti();
    EXPECT_EQ(Pagato(prima), 100000) << "the next run recomputes everything";
}

INSTANTIATE_TEST_SUITE_P(Database, AggiornaPagatoTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
