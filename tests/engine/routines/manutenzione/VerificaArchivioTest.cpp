/*
 * Runs the archive check over deliberately damaged rows and verifies what it repairs, deletes,
 * logs and undoes, on SQLite and on PostgreSQL. Each test loads its rows through Archivio, calls
 * VerificaArchivio and queries the tables afterwards. Where the final rows can't show what
 * happened, the test switches the engine's trace on around the call and reads the statements from
 * it. TMPDIR points to a folder owned by the test, so the error files found there come from that
 * test alone. The last tests follow the row that a running check keeps in Log, through a kill and
 * through restarts.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/rules/VerificaArchivio.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsString.h"

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

class VerificaArchivioTest : public ArchivioTest {
protected:
    void SetUp() override
    {
        ArchivioTest::SetUp();
        ASSERT_TRUE(Temporanea.isValid());
        // Set before the engine starts, so that error files written to the system's temporary
        // folder land in this test's own one, where FileErrori looks for them.
        qputenv("TMPDIR", Temporanea.path().toUtf8());
    }
    void TearDown() override
    {
        // The folder disappears with the fixture, so the variable must not go on naming it.
        qunsetenv("TMPDIR");
        ArchivioTest::TearDown();
    }
    void Archivio(const std::vector<std::string>& righe)
    {
        PreparaArchivio([&](db::TADOConnection& c) {
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
        // Lines logged while starting would otherwise end up in the error file and make an archive
        // with no defects look faulty.
        Gestione.RigheLog.Clear();
    }
    // Lists the files whose name begins with CndvErr_, as rfind with position 0 matches at the
    // start alone. Subfolders are not entered.
    std::vector<std::string> FileErrori() const
    {
        std::vector<std::string> nomi;
        for (const auto& voce : std::filesystem::directory_iterator(Temporanea.path().toStdString()))
            if (voce.path().filename().string().rfind("CndvErr_", 0) == 0)
                nomi.push_back(voce.path().string());
        return nomi;
    }
    // The statements the engine ran since the trace was switched on that begin with the text.
    std::vector<std::string> Tracciate(const std::string& inizio)
    {
        std::vector<std::string> trovate;
        const auto& righe = Engine->TraceLines();
        for (int i = 0; i < righe.Count(); ++i) {
            const std::string riga = Utf8(righe.GetValue(i));
            // The statement must begin right after the "execute" mark. That mark is 9 characters
            // long with its two tabs, so cutting at +9 returns the bare statement.
            const std::size_t at = riga.find("\texecute\t" + inizio);
            if (at != std::string::npos)
                trovate.push_back(riga.substr(at + 9));
        }
        return trovate;
    }

    QTemporaryDir Temporanea;
};

// Keys 996 to 999 exist nowhere, so references to them dangle. Year 10 and account 20 refer to
// themselves, which the check must clear as well. Entry 51 belongs to year 10 but sits on chapter
// 60 of year 11.
const std::vector<std::string> kArchivioDifettoso = {
    "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
    "insert into Esercizi(idEsercizio,idCondominio,idToEse) values(10,1,10)",
    "insert into Esercizi(idEsercizio,idCondominio,idFromEse) values(11,1,998)",
    "insert into Gestioni(idGestione,idCondominio,idEsercizio,idToGes) values(20,1,10,20)",
    "insert into Gestioni(idGestione,idCondominio,idEsercizio,idToGes) values(21,1,10,999)",
    "insert into Voci(idVoce,idEsercizio) values(30,10)",
    "insert into Voci(idVoce,idEsercizio,idFromVoce) values(31,10,997)",
    // Kind D deletes a null reference; kind Dn keeps it.
    "insert into Assemblee(idAssemblea) values(40)",
    "insert into Assemblee(idAssemblea,idCondominio) values(41,1)",
    "insert into DestinatariFascicolo(idDestinatarioFascicolo) values(42)",
    // No year and an account that is gone.
    "insert into Movimenti(idMovimento,Tipo,Importo,idGestione) values(50,1,5,996)",
    // On a chapter of the other year.
    "insert into Capitoli(idCapitolo,idEsercizio,Nome) values(60,11,' Pulizie ')",
    "insert into Movimenti(idMovimento,Tipo,Importo,idGestione,idEsercizio,idCapitolo,Note) "
    "values(51,1,12.5,20,10,60,'nota vecchia')",
};

TEST_P(VerificaArchivioTest, OrphansGoDanglingReferencesClearAndMovedEntriesKeepTheirNote)
{
    Archivio(kArchivioDifettoso);
    clsString file;
    EXPECT_TRUE(VerificaArchivio(&file));
    EXPECT_EQ(Int("select count(*) from Assemblee where idAssemblea=40"), 0);
    EXPECT_EQ(Int("select count(*) from Assemblee where idAssemblea=41"), 1);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idDestinatarioFascicolo=42"), 1);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=50"), 0);
    // Compared by prefix, because the databases may print a different number of decimals after
    // 12.5.
    EXPECT_EQ(Text("select Importo from Movimenti where idMovimento=51").rfind("12.5", 0), 0u);
    EXPECT_EQ(Text("select coalesce(idCapitolo,-1) from Movimenti where idMovimento=51"), "-1");
    // The entry loses the chapter of the other year, but the chapter's name is kept: ' Pulizie '
    // is trimmed and added on a new line after the old note.
    EXPECT_EQ(Text("select Note from Movimenti where idMovimento=51"), "nota vecchia\r\nPulizie");
    // Two of these references point to their own row and three to a row that doesn't exist.
    // Coalesce turns null into -1, so a reference set to 0 would not pass.
    for (const char* sql : {"select coalesce(idToGes,-1) from Gestioni where idGestione=20",
                            "select coalesce(idToGes,-1) from Gestioni where idGestione=21",
                            "select coalesce(idToEse,-1) from Esercizi where idEsercizio=10",
                            "select coalesce(idFromEse,-1) from Esercizi where idEsercizio=11",
                            "select coalesce(idFromVoce,-1) from Voci where idVoce=31"})
        EXPECT_EQ(Text(sql), "-1") << sql;
    // Clearing a reference must leave its row in place, so both accounts are still there.
    EXPECT_EQ(Int("select count(*) from Gestioni"), 2);
}

TEST_P(VerificaArchivioTest, AnEntryOfNullYearTakesYearZeroBeforeItGoes)
{
    Archivio(kArchivioDifettoso);
    // The row is gone at the end: the trace shows the year it was given first.
    DbSetTrace(true);
    EXPECT_TRUE(VerificaArchivio());
    DbSetTrace(false);
    // Account 996 doesn't exist, so there is no year to take from it and the entry gets 0. The
    // update goes by account, and exactly one is expected for it.
    EXPECT_EQ(Tracciate("update Movimenti set idEsercizio=0 where idGestione=996").size(), 1u);
}

// An entry without a year keeps a stale withholding total (7 over a row of 20): given its year, it has its rows'.
TEST_P(VerificaArchivioTest, AnEntryGivenItsYearTakesTheWithholdingItsRowsAddUpTo)
{
    std::vector<std::string> righe = kArchivioDifettoso;
    // Entry 52 has no year, but its account 20 belongs to year 10, so that is the year it must
    // receive.
    righe.push_back("insert into Movimenti(idMovimento,Tipo,Importo,idGestione,Derivato,Ritenuta) "
                    "values(52,1,100,20,0,7)");
    righe.push_back("insert into MovCU(idMovimento,idEsercizio,CU09) values(52,10,20)");
    Archivio(righe);
    EXPECT_TRUE(VerificaArchivio());
    EXPECT_EQ(Int("select idEsercizio from Movimenti where idMovimento=52"), 10);
    // Scaled by 10000 to compare a decimal as a whole number: 20 gives 200000, while the stale 7
    // would give 70000.
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=52"), 200000);
}

TEST_P(VerificaArchivioTest, OrphansGoInStatementsOfFiftyKeys)
{
    std::vector<std::string> righe = {"insert into Moduli(idModulo,Nome) values(500,'M')"};
    // Rows 1 to 120 point to module 77, which doesn't exist, and rows 121 to 123 to module 500,
    // which does. The 120 orphans must go in statements of 50, 50 and 20 keys.
    for (int n = 1; n <= 123; ++n)
        righe.push_back("insert into CelleModulo(idCellaModulo,idModulo) values(" + std::to_string(900000 + n) + "," +
                        (n <= 120 ? "77" : "500") + ")");
    Archivio(righe);
    DbSetTrace(true);
    EXPECT_TRUE(VerificaArchivio());
    DbSetTrace(false);
    const std::vector<std::string> cancellazioni = Tracciate("delete from CelleModulo where");
    ASSERT_EQ(cancellazioni.size(), 3u);
    std::vector<std::size_t> chiavi;
    // Keys are counted by their commas: 49 commas mean 50 keys. This holds as long as the
    // statement has no commas outside its list.
    for (const std::string& sql : cancellazioni)
        chiavi.push_back(static_cast<std::size_t>(std::count(sql.begin(), sql.end(), ',')) + 1);
    EXPECT_EQ(chiavi, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(Int("select count(*) from CelleModulo where idCellaModulo>900000"), 3);
}

TEST_P(VerificaArchivioTest, AnEmptyLogWritesNoFile)
{
    Archivio({"insert into Condomini(idCondominio,Nome) values(1,'Primo')"});
    clsString file;
    EXPECT_TRUE(VerificaArchivio(&file));
    EXPECT_TRUE(file.IsEmpty()) << Utf8(file);
    EXPECT_TRUE(FileErrori().empty());
}

TEST_P(VerificaArchivioTest, AFailingCheckUndoesItsStepIsNamedInTheFileAndLaterStepsRun)
{
    std::vector<std::string> righe = kArchivioDifettoso;
    // Check 45 clears this reference; check 46 cannot read its parent table: step 9 is undone whole.
    righe.push_back("insert into Capitoli(idCapitolo,idEsercizio,Nome,idVoce) values(61,10,'Luce',995)");
    Archivio(righe);
    // Dropped once the engine is up, so the missing table is met by the check and not by the
    // start.
    Exec("drop table VociCE");
    clsString file;
    EXPECT_FALSE(VerificaArchivio(&file));
    // Check 45 had cleared this reference, so finding 995 again shows that a failure undoes the
    // earlier repairs of the same step too.
    EXPECT_EQ(Int("select idVoce from Capitoli where idCapitolo=61"), 995);
    // Step 10 ran after it.
    EXPECT_EQ(Text("select coalesce(idToGes,-1) from Gestioni where idGestione=20"), "-1");
    ASSERT_FALSE(file.IsEmpty());
    // Binary mode keeps the line ends as written, which the comparison with "\r\n" below relies
    // on.
    std::ifstream in(file.SystemPath(), std::ios::binary);
    std::stringstream testo;
    testo << in.rdbuf();
    EXPECT_NE(testo.str().find("passo 9/13, controllo 46 (Capitoli.idVoceCE)"), std::string::npos) << testo.str();
    EXPECT_EQ(testo.str().substr(testo.str().size() - 2), "\r\n");
    // Writing the file empties the log, so these lines can't turn up again in the file of a later
    // check.
    EXPECT_EQ(Gestione.RigheLog.Count(), 0);
    EXPECT_EQ(FileErrori().size(), 1u);
}

// A check killed between its steps: the next start marks its row of the log as interrupted and says so, once.
TEST_P(VerificaArchivioTest, ACheckKilledHalfWayIsNotedInTheLogAndToldOnceAtTheNextStart)
{
    if (IsPostgres())
        GTEST_SKIP() << "the check is killed in a child process over the archive file";
    Archivio(kArchivioDifettoso);
    const std::string righeVerifica = "select count(*) from Log where idFascicolo is null and Comandi='Verifica archivio'";
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    // The child works on the engine it inherited and leaves with _exit, so it runs neither the
    // fixture's teardown nor the rest of the tests.
    if (figlio == 0) {
        static_cast<void>(VerificaArchivio());
        _exit(0);
    }
    // As soon as the check has begun it is stopped where it stands, then killed.
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    bool iniziata = false;
    // Polls up to 20000 times with pauses of 200 microseconds, so it gives up after at least 4
    // seconds if the row never appears.
    for (int attesa = 0; attesa < 20000 && !iniziata; ++attesa) {
        iniziata = altra.Query(righeVerifica + " and Esito='in corso'").Cells[0].ToString() == "1";
        if (!iniziata)
            usleep(200);
    }
    // Stopping comes before killing so that the row can be read again while the child stands
    // still. If the check had ended in the meantime, its row would no longer say 'in corso' and
    // the test would prove nothing. SIGKILL can't be caught, so the child gets no chance to tidy
    // up.
    kill(figlio, SIGSTOP);
    const bool ancoraInCorso =
        iniziata && altra.Query(righeVerifica + " and Esito='in corso'").Cells[0].ToString() == "1";
    kill(figlio, SIGKILL);
    int stato = 0;
    // Waits until the child is really gone, so its hold on the archive file has ended before the
    // engine restarts. The assertion comes after this, so that a failure leaves no stopped process
    // behind.
    waitpid(figlio, &stato, 0);
    altra.Close();
    ASSERT_TRUE(ancoraInCorso) << "the check was not caught running";

    Stop();
    // The reply has to be ready before Start(), because the message appears while the engine is
    // starting.
    RispondiMessaggio(Messaggi);
    Start();
    ASSERT_EQ(Messaggi.size(), 1u);
    // The beginning and the end of the message are compared separately, since the moment the check
    // began stands between them and changes with each run.
    EXPECT_EQ(Messaggi[0].rfind("La \"Verifica archivio\" iniziata il ", 0), 0u) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find(" non \xC3\xA8 terminata: alcune tabelle possono essere rimaste a met\xC3\xA0 tra un passo "
                               "e l'altro. Esegui di nuovo la verifica dell'archivio."),
              std::string::npos)
        << Messaggi[0];
    EXPECT_EQ(Text("select Esito from Log where Comandi='Verifica archivio'"),
              "interrotta: non terminata, da eseguire di nuovo");

    // Told once: the next start says nothing, and a check that ends leaves no row of its own.
    Stop();
    Messaggi.clear();
    Start();
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_TRUE(VerificaArchivio());
    // The one row left is that of the interrupted check. The check that has just ended removed its
    // own, otherwise there would be 2.
    EXPECT_EQ(Int(righeVerifica), 1);
}

// A check that fails still counts as ended: with VociCE dropped it returns false, yet it removes
// its row from Log and the next start has nothing to report.
TEST_P(VerificaArchivioTest, ACheckThatEndsLeavesNothingToTellAtTheNextStart)
{
    Archivio(kArchivioDifettoso);
    Exec("drop table VociCE");
    EXPECT_FALSE(VerificaArchivio());
    EXPECT_EQ(Int("select count(*) from Log where Comandi='Verifica archivio'"), 0);
    Stop();
    Start();
    EXPECT_TRUE(Messaggi.empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, VerificaArchivioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
