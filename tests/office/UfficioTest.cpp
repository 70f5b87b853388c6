// Several workstations on one archive, each a process of its own running the program's data modules: posts of
// entries and collections side by side while another workstation recalculates the account, and a post while
// another workstation holds a read open.
#include "tests/engine/rules/ArchivioFixture.h"
#include "tests/office/postazione/Ufficio.h"
#include "tests/support/Attesa.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace contesto::test {
namespace {

// The locks of this test's archive only: the suite's other tests share the server.
const std::string kDiQuestoArchivio = "database=(select oid from pg_database where datname=current_database())";

struct Postazione {
    pid_t Pid = 0;
    std::string Esito;
    // The write end of the standard input of a reading workstation: closed, it ends the read.
    int Ingresso = -1;
};

struct Righe {
    // Kept posts by id: their amounts in ten-thousandths.
    std::map<long long, long long> Movimenti;
    std::map<long long, long long> Incassi;
    // The numbers of the works kept.
    std::vector<long long> Lavori;
    std::vector<std::string> Rifiuti;
    std::vector<std::string> Ricalcoli;
    std::vector<std::string> Dialoghi;
    std::vector<std::string> Errori;
    std::vector<std::string> Letture;
};

class UfficioTest : public ArchivioTest {
protected:
    UfficioTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        if (IsSkipped())
            return;
        Cartella = std::filesystem::path(::testing::TempDir()) /
                   ("ufficio_" + std::to_string(getpid()) + "_" + GetParam());
        std::filesystem::remove_all(Cartella);
        std::filesystem::create_directories(Cartella);
        PreparaArchivio(ufficio::ScriviArchivio);
        Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
        Connessione->Open();
        Engine->SetConnection(Connessione.get());
    }

    void TearDown() override
    {
        for (Postazione& p : Avviate)
            if (p.Pid > 0) {
                kill(p.Pid, SIGKILL);
                waitpid(p.Pid, nullptr, 0);
            }
        if (!Cartella.empty())
            std::filesystem::remove_all(Cartella);
        if (Engine != nullptr)
            Engine->SetConnection(nullptr);
        Connessione.reset();
        ArchivioTest::TearDown();
    }

    // Starts a workstation with settings of its own; a reading one gets a pipe as its standard input. With `via`,
    // it starts its work once that file exists.
    Postazione& Avvia(const std::string& ruolo, int numero, int quanti, const std::string& via = std::string())
    {
        const std::filesystem::path casa = Cartella / ("postazione" + std::to_string(numero));
        Postazione p;
        p.Esito = (casa / "esito.txt").string();
        int tubo[2] = {-1, -1};
        if (ruolo == "legge") {
            EXPECT_EQ(pipe(tubo), 0);
        }
        std::vector<std::string> argomenti = {CONDAVERO_POSTAZIONE,   ruolo,  ConnectionString,
                                              std::to_string(numero), std::to_string(quanti), p.Esito};
        if (!via.empty())
            argomenti.push_back(via);
        p.Pid = ufficio::AvviaPostazione(casa, argomenti, tubo[0], tubo[1]);
        EXPECT_GT(p.Pid, 0) << "the workstation does not start: " << CONDAVERO_POSTAZIONE;
        if (tubo[0] >= 0) {
            close(tubo[0]);
            p.Ingresso = tubo[1];
        }
        Avviate.push_back(p);
        return Avviate.back();
    }

    // Waits for every workstation started; each must end well, within the wait's limit.
    void Attendi()
    {
        for (Postazione& p : Avviate) {
            if (p.Pid <= 0)
                continue;
            int stato = 0;
            const bool fatto = support::Attendi("the end of workstation " + p.Esito,
                                                [&] { return waitpid(p.Pid, &stato, WNOHANG) == p.Pid; });
            if (!fatto)
                continue;
            p.Pid = 0;
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0)
                << "workstation " << p.Esito << " ended with status " << stato;
        }
    }

    // How many workstations said they are ready.
    std::size_t Pronte()
    {
        std::size_t pronte = 0;
        for (const Postazione& p : Avviate) {
            std::ifstream file(p.Esito);
            std::string riga;
            while (std::getline(file, riga))
                if (riga == "P")
                    ++pronte;
        }
        return pronte;
    }

    // What every workstation wrote.
    Righe Leggi()
    {
        Righe r;
        for (const Postazione& p : Avviate) {
            std::ifstream file(p.Esito);
            std::string riga;
            while (std::getline(file, riga)) {
                if (riga.empty())
                    continue;
                std::istringstream parti(riga.substr(1));
                long long id = 0;
                long long importo = 0;
                switch (riga[0]) {
                case 'M':
                case 'C':
                    parti >> id >> importo;
                    EXPECT_TRUE((riga[0] == 'M' ? r.Movimenti : r.Incassi).emplace(id, importo).second)
                        << "one id kept twice: " << riga;
                    break;
                case 'W':
                    parti >> id;
                    r.Lavori.push_back(id);
                    break;
                case 'X': r.Rifiuti.push_back(riga.substr(2)); break;
                case 'R': r.Ricalcoli.push_back(riga.substr(2)); break;
                case 'D': r.Dialoghi.push_back(riga.substr(2)); break;
                case 'L': r.Letture.push_back(riga.substr(2)); break;
                case 'T':
                case 'P': break;
                default: r.Errori.push_back(riga); break;
                }
            }
        }
        return r;
    }

    // The office: `posta` workstations post `quanti` entries and collections each while another recalculates the
    // account four times, all of them started together once ready; then one recalculates alone.
    void Ufficio(int posta, int quanti)
    {
        const std::string via = (Cartella / "via").string();
        Avvia("ricalcola", 0, 4, via);
        for (int n = 1; n <= posta; ++n)
            Avvia("registra", n, quanti, via);
        ASSERT_TRUE(support::Attendi("every workstation ready",
                                     [&] { return Pronte() == static_cast<std::size_t>(posta) + 1; }));
        std::ofstream(via).put('\n');
        Attendi();
        // The first recalculation ran while the others posted.
        long long fineRegistrazioni = 0;
        long long inizioRicalcolo = 0;
        for (const Postazione& p : Avviate) {
            std::ifstream file(p.Esito);
            std::string riga;
            while (std::getline(file, riga)) {
                std::istringstream parti(riga.substr(std::min<std::size_t>(riga.size(), 1)));
                long long a = 0;
                long long b = 0;
                long long c = 0;
                if (riga[0] == 'T' && parti >> a >> b)
                    fineRegistrazioni = std::max(fineRegistrazioni, b);
                if (riga[0] == 'R' && inizioRicalcolo == 0 && parti >> a >> b >> c)
                    inizioRicalcolo = c;
            }
        }
        EXPECT_GT(inizioRicalcolo, 0);
        EXPECT_LT(inizioRicalcolo, fineRegistrazioni) << "the recalculation began after the posts ended";
        Avvia("ricalcola", posta + 1, 1);
        Attendi();
        const Righe r = Leggi();
        EXPECT_TRUE(r.Errori.empty()) << r.Errori.front();
        EXPECT_TRUE(r.Dialoghi.empty()) << r.Dialoghi.front();
        // No post is refused: a recalculation under way holds them only while it runs.
        EXPECT_TRUE(r.Rifiuti.empty()) << r.Rifiuti.front();
        EXPECT_EQ(r.Movimenti.size(), static_cast<std::size_t>(posta * quanti));
        EXPECT_EQ(r.Incassi.size(), static_cast<std::size_t>(posta * quanti));

        // Every entry kept is there with its own number, none 0, and nothing else is.
        const std::string consuntivo = " from Movimenti where idGestione=3 and Tipo=1";
        EXPECT_EQ(Int("select count(*)" + consuntivo), static_cast<long long>(r.Movimenti.size()));
        EXPECT_EQ(Int("select count(distinct Numero)" + consuntivo), static_cast<long long>(r.Movimenti.size()));
        EXPECT_EQ(Int("select count(*)" + consuntivo + " and (Numero is null or Numero<=0)"), 0);
        EXPECT_GE(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"),
                  Int("select max(Numero)" + consuntivo));
        EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione=3 and Contatore='M1'"), 1);

        // Sums to the cent: the entries, the collections and the bank's stored balance.
        long long movimenti = 0;
        for (const auto& [id, importo] : r.Movimenti) {
            movimenti += importo;
            EXPECT_EQ(Int("select round(Importo*10000) from Movimenti where idMovimento=" + std::to_string(id)),
                      importo);
        }
        long long incassi = 0;
        for (const auto& [id, importo] : r.Incassi)
            incassi += importo;
        EXPECT_EQ(Int("select round(sum(Importo)*10000)" + consuntivo), movimenti);
        EXPECT_EQ(Int("select count(*) from MovCC"), static_cast<long long>(r.Incassi.size()));
        // Every collection is in the year's bank register with a number of its own, from 1 without a gap.
        const std::string registro = " from MovCC where idCondominio=1 and idEsercizioReg=2";
        EXPECT_EQ(Int("select count(distinct Progressivo)" + registro), static_cast<long long>(r.Incassi.size()));
        EXPECT_EQ(Int("select min(Progressivo)" + registro), 1);
        EXPECT_EQ(Int("select max(Progressivo)" + registro), static_cast<long long>(r.Incassi.size()));
        EXPECT_EQ(Int("select round(sum(Importo)*10000) from MovCC where idConto=30"), incassi);
        EXPECT_EQ(Int("select round(Saldo*10000) from Conti where idConto=30"), incassi);

        // Each recalculation, beside the posts or alone, is complete at its first attempt; the last allocates
        // every cent and leaves no error flag.
        ASSERT_EQ(r.Ricalcoli.size(), 5u);
        for (const std::string& esito : r.Ricalcoli)
            EXPECT_EQ(esito.rfind("1 1 ", 0), 0u) << esito;
        EXPECT_EQ(Int("select abs(round(sum(SaldoPro+SaldoAff+SaldoUsu)*10000)) from SubentriSaldi where Tipo=1 and "
                      "idGestione=3"),
                  movimenti);
        EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" +
                      std::string(IsPostgres() ? "true" : "1")),
                  0);
    }

    // Another workstation in the role started from within this one's post on the table, the post held until the
    // other's row (its line beginning with the mark) is kept or waits for this one; gives back the table's own check.
    db::TDataSetNotifyEvent AltraNelPost(db::TADOTable* tabella, const std::string& ruolo, const std::string& segno)
    {
        const auto controllo = tabella->BeforePost;
        tabella->BeforePost = [this, controllo, ruolo, segno](db::TDataSet* ds) {
            controllo(ds);
            const Postazione& altra = Avvia(ruolo, 1, 1);
            ASSERT_TRUE(support::Attendi("the other workstation's row", [&] {
                std::ifstream file(altra.Esito);
                for (std::string riga; std::getline(file, riga);)
                    if (riga.rfind(segno, 0) == 0)
                        return true;
                // Read live, as pg_locks is, inside the post's transaction.
                return Int("select count(*) from pg_locks where not granted and " + kDiQuestoArchivio) > 0;
            }));
        };
        return controllo;
    }

    std::filesystem::path Cartella;
    std::vector<Postazione> Avviate;
    std::unique_ptr<db::TADOConnection> Connessione;
};

TEST_P(UfficioTest, PostsBesideARecalculationKeepEveryNumberAndEveryCent)
{
    if (IsPostgres())
        Ufficio(6, 30);
    else
        Ufficio(2, 20);
}

// A workstation holding a read open, as a print does, does not keep another from posting.
TEST_P(UfficioTest, APostGoesThroughWhileAnotherWorkstationReads)
{
    Postazione& lettore = Avvia("legge", 1, 0);
    // The read is open once the reader says so.
    const std::string esito = lettore.Esito;
    std::string prima;
    int statoLettore = 0;
    ASSERT_TRUE(support::Attendi("the reader's first line", [&] {
        std::ifstream file(esito);
        std::getline(file, prima);
        // A reader that ended without opening its read has nothing more to say.
        if (prima.empty() && waitpid(lettore.Pid, &statoLettore, WNOHANG) == lettore.Pid) {
            lettore.Pid = 0;
            return true;
        }
        return !prima.empty();
    }));
    ASSERT_EQ(prima, "L aperta");
    Avvia("registra", 2, 2);
    // The poster ends while the read is still open.
    const pid_t scrittore = Avviate.back().Pid;
    int stato = 0;
    ASSERT_TRUE(support::Attendi("the poster's end", [&] { return waitpid(scrittore, &stato, WNOHANG) == scrittore; }));
    Avviate.back().Pid = 0;
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    const Righe durante = Leggi();
    EXPECT_EQ(durante.Letture, std::vector<std::string>{"aperta"}) << "the read was still open";
    close(Avviate.front().Ingresso);
    Attendi();
    const Righe r = Leggi();
    EXPECT_TRUE(r.Rifiuti.empty()) << r.Rifiuti.front();
    EXPECT_EQ(r.Movimenti.size(), 2u);
    EXPECT_EQ(r.Incassi.size(), 2u);
    EXPECT_EQ(r.Letture, (std::vector<std::string>{"aperta", "chiusa"}));
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3 and Tipo=1"), 2);
}

// A collection numbered here and not yet kept: another workstation posting one meanwhile is given the next number,
// not the same.
TEST_P(UfficioTest, TwoWorkstationsPostingCollectionsAtOnceNumberThemApart)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    damCondominio->tblConti->Open();
    auto* incassi = damCondominio->FindComponent<db::TADOTable>("tblMovCC");
    incassi->Open();
    incassi->SetFiltered(false);
    const auto controllo = AltraNelPost(incassi, "registra", "C ");
    incassi->Append();
    SetFieldAsInt(incassi, "idConto", 30);
    SetFieldAsInt(incassi, "idCausale", 41);
    SetFieldAsDateTime(incassi, "Data", db::EncodeDateTime({2023, 3, 10}).Val);
    SetFieldAsCurrency(incassi, "Importo", db::Currency::FromScaled(1000000));
    incassi->Post();
    incassi->BeforePost = controllo;
    Attendi();
    const Righe r = Leggi();
    EXPECT_TRUE(r.Rifiuti.empty()) << r.Rifiuti.front();
    EXPECT_EQ(r.Incassi.size(), 1u);
    const std::string registro = " from MovCC where idCondominio=1 and idEsercizioReg=2";
    EXPECT_EQ(Int("select count(*)" + registro), 2);
    EXPECT_EQ(Int("select count(distinct Progressivo)" + registro), 2);
    EXPECT_EQ(Int("select max(Progressivo)" + registro), 2);
    // The row shows the number it was given as its post ended, the other's number apart from it.
    EXPECT_EQ(GetFieldAsInt(incassi, "Progressivo"),
              Int("select Progressivo from MovCC where idMovCC=" + std::to_string(GetFieldAsInt(incassi, "idMovCC"))));
}

// A registration numbered in the year's register and not yet kept holds the register: a collection posted meanwhile
// waits for it and takes the next number. The posts of another condominium under way (its id that of the year) hold
// it not at all.
TEST_P(UfficioTest, ACollectionWaitsOnlyForTheRegisterBeingNumbered)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    db::TADOConnection condominio(ConnectionString);
    condominio.Open();
    condominio.BeginTrans();
    const long long pidCondominio = condominio.Query("select pg_backend_pid()").Cells[0].ToInt64();
    (void)condominio.Query("select pg_advisory_xact_lock_shared(7102,2)");
    // As another workstation's post does as it ends: the register's lock, then its number.
    db::TADOConnection numerata(ConnectionString);
    numerata.Open();
    numerata.BeginTrans();
    (void)numerata.Query("select pg_advisory_xact_lock(7104,2)");
    numerata.Execute("insert into MovCC(idCondominio,idConto,idCausale,idEsercizio,idEsercizioReg,Progressivo,Data,"
                     "Importo) values(1,30,41,2,2,1,'2023-03-10',10)");
    const Postazione& altra = Avvia("registra", 1, 1);
    const auto tenuto = [&] {
        std::ifstream file(altra.Esito);
        for (std::string riga; std::getline(file, riga);)
            if (riga.rfind("C ", 0) == 0)
                return true;
        return false;
    };
    const auto attesa = [&](const std::string& da) {
        return Int("select count(*) from pg_locks where not granted and " + da) > 0;
    };
    ASSERT_TRUE(
        support::Attendi("the collection waiting or kept", [&] { return tenuto() || attesa(kDiQuestoArchivio); }));
    EXPECT_FALSE(tenuto()) << "kept while the register was being numbered";
    numerata.CommitTrans();
    const std::string perCondominio = "pg_blocking_pids(pid) @> array[" + std::to_string(pidCondominio) + "]";
    ASSERT_TRUE(support::Attendi("the collection kept or held by the other condominium",
                                 [&] { return tenuto() || attesa(perCondominio); }));
    EXPECT_TRUE(tenuto()) << "held by the other condominium's posts";
    condominio.CommitTrans();
    Attendi();
    const Righe r = Leggi();
    EXPECT_TRUE(r.Rifiuti.empty()) << r.Rifiuti.front();
    ASSERT_EQ(r.Incassi.size(), 1u);
    EXPECT_EQ(Int("select Progressivo from MovCC where idMovCC=" + std::to_string(r.Incassi.begin()->first)), 2);
    EXPECT_EQ(Int("select count(distinct Progressivo) from MovCC where idCondominio=1 and idEsercizioReg=2"), 2);
}

// A work entered here with the proposed number and not yet kept: another workstation entering one meanwhile is given
// the next number, not the same; a number typed is kept as typed.
TEST_P(UfficioTest, TwoWorkstationsEnteringWorksAtOnceNumberThemApart)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    auto* lavori = damCondominio->FindComponent<db::TADOTable>("tblLavori");
    lavori->Open();
    const auto controllo = AltraNelPost(lavori, "lavora", "W ");
    lavori->Append();
    EXPECT_EQ(GetFieldAsInt(lavori, "Progressivo"), 1);
    SetFieldAsString(lavori, "Nome", "Facciata");
    lavori->Post();
    lavori->BeforePost = controllo;
    Attendi();
    const Righe r = Leggi();
    EXPECT_TRUE(r.Rifiuti.empty()) << r.Rifiuti.front();
    EXPECT_EQ(r.Lavori, std::vector<long long>{2});
    EXPECT_EQ(Int("select Progressivo from Lavori where Nome='Facciata'"), 1);
    EXPECT_EQ(Int("select Progressivo from Lavori where Nome='Lavoro 1'"), 2);
    // Typed, a number already given stays as typed.
    lavori->Append();
    SetFieldAsInt(lavori, "Progressivo", 1);
    SetFieldAsString(lavori, "Nome", "Tetto");
    lavori->Post();
    EXPECT_EQ(Int("select Progressivo from Lavori where Nome='Tetto'"), 1);
    EXPECT_EQ(Int("select count(*) from Lavori"), 3);
}

INSTANTIATE_TEST_SUITE_P(Database, UfficioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
