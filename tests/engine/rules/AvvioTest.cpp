/*
 * Starts the program against a SQLite file or a PostgreSQL database and checks what the start
 * leaves behind: open tables, rows, messages, and whether the set-up tool ran. A test first shapes
 * the archive or the connection setting, then calls RispondiMessaggio if a message is expected,
 * and only then calls Start. The outcome is read from Messaggi, SetupAvviato, bArchiviChiusi, the
 * data modules and direct queries. These are shared by the whole start, so a test that starts more
 * than once has to reset them itself. Later tests go past the start and insert records, to check
 * the rows and defaults that a new condominium brings with it.
 */
#include "ArchivioFixture.h"

#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "engine/routines/Esercizio.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/schema/Archive.h"
#include "engine/common/Progress.h"
#include "engine/ports/Attesa.h"

#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/common/UtilText.h"

#include "engine/VornBase/clsStrings.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/LimiteFile.h"


#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace contesto::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own, to which the
// instantiation at the end ties the two backends.
class AvvioTest : public ArchivioTest {};

// The lines of the throw-away server's log (beside its data, in the folder of its socket) written by one backend.
std::vector<std::string> RigheServer(const std::string& connessione, const std::string& pid)
{
    std::string cartella;
    // The server's folder is the Data Source of the connection string. Without that key the folder
    // stays empty and the path becomes /server.log.
    for (const auto& [chiave, valore] : db::SplitConnectionString(connessione))
        if (chiave == "Data Source")
            cartella = valore;
    std::ifstream log(cartella + "/server.log");
    // A log that can't be read would give an empty list, which the caller would take for a log
    // without errors; this check makes the test fail instead and prints the path.
    EXPECT_TRUE(log.good()) << cartella << "/server.log";
    std::vector<std::string> righe;
    for (std::string riga; std::getline(log, riga);)
        if (riga.find("[" + pid + "]") != std::string::npos)
            righe.push_back(riga);
    return righe;
}

// The status area as the first start fills it: its texts and where its bar stands.
class StatoRegistrato : public condavero::PortaAttesa {
public:
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    void MostraTesto(int, const vornbase::clsString& testo, bool) override { Testi.push_back(testo.ToStdString()); }
    void Ridisegna() override {}
    void AvanzaBarra() override {}
    // Calls are kept in order of arrival as pairs of done and total, so the test can look at the
    // first, the last and the direction of the movement.
    void ImpostaBarra(int fatti, int totale) override { Barra.emplace_back(fatti, totale); }
    std::vector<std::string> Testi;
    std::vector<std::pair<int, int>> Barra;
};

// PreparaArchivio is not called here, so Start finds a database without tables and has to make
// them itself.
TEST_P(AvvioTest, AnEmptyDatabaseGetsTheWholeArchiveAndTheMarkedSetsOpen)
{
    // The first start leaves no trace on the terminal, and sends the server no statement that fails; the status
    // area says the archive is being made, its bar moving from the start to the end.
    StatoRegistrato stato;
    // The recorder is a local object, so the port installed before it is kept and put back before
    // the recorder goes out of scope.
    condavero::PortaAttesa* portaPrima = condavero::PortaAttesaInstallata();
    condavero::InstallaPortaAttesa(&stato);
    condavero::AzzeraEtichetteStato();
    std::int64_t adesso = 0;
    // Each reading of this clock moves it on by 2000: the first gives 2000, the second 4000. Time
    // passes between two readings without the test having to wait.
    condavero::ImpostaOrologioStato([&adesso] { return adesso += 2000; });
    std::ostringstream terminale;
    // rdbuf returns the buffer it replaces. That one must go back into std::cout before terminale
    // is destroyed, or later output would go to a dead buffer.
    std::streambuf* prima = std::cout.rdbuf(terminale.rdbuf());
    Start();
    std::cout.rdbuf(prima);
    condavero::InstallaPortaAttesa(portaPrima);
    // The installed clock refers to the local adesso, so it is replaced with an empty function
    // before the test returns.
    condavero::ImpostaOrologioStato({});
    EXPECT_EQ(terminale.str(), "");
    EXPECT_NE(std::find(stato.Testi.begin(), stato.Testi.end(), "Creazione dell'archivio..."), stato.Testi.end());
    // This has to stop the test when it fails, because front and back of an empty vector are
    // undefined.
    ASSERT_GE(stato.Barra.size(), 3u);
    EXPECT_EQ(stato.Barra.front().first, 0);
    EXPECT_EQ(stato.Barra.back().first, stato.Barra.back().second);
    // Pairs compare by the first number and then by the second: (0,10), (5,10), (10,10) passes,
    // while (5,10) followed by (3,10) fails. The bar may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(stato.Barra.begin(), stato.Barra.end()));
    if (IsPostgres()) {
        // The process number of the backend that answers this query selects the log lines, so what
        // other backends wrote does not count.
        const std::string pid = Text("select pg_backend_pid()");
        std::string errori;
        for (const std::string& riga : RigheServer(ConnectionString, pid))
            if (riga.find("ERROR:") != std::string::npos)
                errori += riga + "\n";
        EXPECT_EQ(errori, "");
    }
    // The checks below look into open modules, so the test ends here if the start was refused.
    ASSERT_FALSE(bArchiviChiusi);
    EXPECT_EQ(Int("select Numero from Versioni"), schema::kNumeroProgramma);
    // The first list names tables that the start opens, the second some that must still be closed
    // when it ends.
    for (const char* aperta : {"tblCondomini", "tblDefaults", "tblOperatori", "tblAliasMobile", "tblCelleModulo"})
        EXPECT_TRUE(damCondavero->FindComponent<db::TADOTable>(aperta)->Active()) << aperta;
    for (const char* chiusa : {"tblScadenze", "tblLavori", "tblAllegati", "tblPersoneDestinatari"})
        EXPECT_FALSE(damCondavero->FindComponent<db::TADOTable>(chiusa)->Active()) << chiusa;
    EXPECT_TRUE(damCondominio->FindComponent<db::TADOTable>("tblEstratti")->Active());
    EXPECT_FALSE(damEsercizio->tblCapitoli->Active());
    // The modules are built in order and freed in reverse.
    EXPECT_EQ(damCondavero->ComponentName(0), "dbCondavero");
    EXPECT_EQ(damCondavero->ComponentName(1), "tblTipoFornitori");
    EXPECT_EQ(damCondavero->ComponentName(2), "datTipoFornitori");
    // Stop frees the modules, and the global pointers must be null afterwards instead of pointing
    // at freed objects.
    Stop();
    EXPECT_EQ(damCondavero, nullptr);
    EXPECT_EQ(damEsercizio, nullptr);
}

TEST_P(AvvioTest, AFirstStartThatFailsHalfWayOnPostgresLeavesTheDatabaseEmptyAndSaysSo)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the first start's creation is one transaction on PostgreSQL alone";
    {
        // A sequence with the name of a table of a late step makes the creation fail half-way; a database that
        // holds no table is an archive to make.
        db::TADOConnection c(ConnectionString);
        c.Open();
        // In PostgreSQL tables and sequences of one schema share their names, so a later "create
        // table" with this name fails. The sequence is not a table, so the database still counts
        // as empty.
        c.Execute("create sequence EsitiMAV");
    }
    // How many messages appear is not checked in this test; their texts are joined further down
    // and searched for one sentence.
    for (int i = 0; i < 4; ++i)
        RispondiMessaggio(Messaggi);
    Start();
    EXPECT_TRUE(bArchiviChiusi);
    // No table may survive, not even those made before the failing step. The sequence was made
    // outside the start's transaction and so must still be there.
    EXPECT_EQ(Int("select count(*) from information_schema.tables where table_schema=current_schema()"), 0);
    // PostgreSQL folds unquoted names to lower case, hence the comparison with lower().
    EXPECT_EQ(Int("select count(*) from information_schema.sequences where sequence_schema=current_schema() and "
                  "lower(sequence_name)='esitimav'"),
              1);
    std::string tutti;
    for (const std::string& m : Messaggi)
        tutti += m + "|";
    EXPECT_NE(tutti.find("il database \xC3\xA8 rimasto vuoto"), std::string::npos) << tutti;
}

TEST_P(AvvioTest, AClientStationNeverOpensTheVersions)
{
    // The number serves as a marker: still finding 40000 after Start shows that the client station
    // did not write a number of its own into Versioni.
    PreparaArchivio([](db::TADOConnection& c) { c.Execute("update Versioni set Numero=40000"); });
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("1")));
    Start();
    EXPECT_FALSE(bArchiviChiusi);
    EXPECT_FALSE(damCondavero->tblAggiornamento->Active());
    EXPECT_EQ(Int("select Numero from Versioni"), 40000);
}

TEST_P(AvvioTest, AWrongServerSaysSoStartsTheSetUpToolAndOpensNothing)
{
    // Both strings are well formed but point into a folder that should not exist, so the failure
    // comes from opening the connection and not from reading the setting.
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("SQL-Server"),
                                      vornbase::clsString(IsPostgres() ? "Provider=PostgreSQL;host=/nessuna/cartella;dbname=x;user=x"
                                                                       : "Provider=SQLite;Data Source=/nessuna/cartella/a.db")));
    RispondiMessaggio(Messaggi);
    Start();
    ASSERT_EQ(Messaggi.size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The cause between the parentheses differs by backend, so only its opening and closing
    // are checked.
    EXPECT_EQ(Messaggi[0].rfind("Errore nell'apertura dell'archivio. Verifica la configurazione degli archivi.\n\n(", 0), 0u)
        << Messaggi[0];
    EXPECT_EQ(Messaggi[0].back(), ')');
    EXPECT_EQ(SetupAvviato, 1);
    EXPECT_TRUE(bArchiviChiusi);
    EXPECT_FALSE(damCondavero->tblCondomini->Active());
    EXPECT_FALSE(damCondominio->FindComponent<db::TADOTable>("tblEstratti")->Active());
}

// The server's refusal reaches the user in its own letters: the database's name with its accent, as it was typed.
TEST_P(AvvioTest, TheServersRefusalKeepsItsAccentedLetters)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the server's text comes from PostgreSQL";
    std::string stringa;
    // Every pair is copied as it is except the database name. The server is therefore reached with
    // valid settings and refuses only the name.
    for (const auto& [chiave, valore] : db::SplitConnectionString(ConnectionString))
        stringa += chiave + "=" + (chiave == "Initial Catalog" ? std::string("archivio_citt\xC3\xA0") : valore) + ";";
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(stringa.c_str())));
    RispondiMessaggio(Messaggi);
    Start();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("\"archivio_citt\xC3\xA0\""), std::string::npos) << Messaggi[0];
    // The accented letter is C3 A0 in UTF-8. Read as Latin-1 and encoded again it would become C3
    // 83 C2 A0, so a C3 83 in the message betrays a double conversion.
    EXPECT_EQ(Messaggi[0].find("\xC3\x83"), std::string::npos) << Messaggi[0];
    EXPECT_TRUE(bArchiviChiusi);
}

// A first start on a full disk says why the archive could not be made, alone, and opens nothing.
TEST_P(AvvioTest, ANewArchiveOnAFullDiskIsToldByItsCauseAlone)
{
    if (IsPostgres())
        GTEST_SKIP() << "an archive file is made on SQLite alone";
    // The process number keeps the folders of test runs going on at the same time apart.
    const std::string cartella = ::testing::TempDir() + "avvio_pieno_" + std::to_string(getpid());
    std::filesystem::create_directories(cartella);
    const std::string archivio = cartella + "/condavero.db";
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("SQL-Server"),
                                      vornbase::clsString(("Provider=SQLite;Data Source=" + archivio).c_str())));
    RispondiMessaggio(Messaggi);
    {
        // The limit lives as long as this block, so it covers Start and is gone before the checks
        // and the clean-up.
        const support::FileSizeLimit discoPieno(200000);
        // Without the limit in force the archive could be made in full and the test would prove
        // nothing, so it stops here.
        ASSERT_TRUE(discoPieno.Set());
        Start();
    }
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Non ho potuto creare l'archivio " + archivio + ": Il disco \xC3\xA8 pieno: ", 0), 0u)
        << Messaggi[0];
    // A failed creation must not also be reported as a missing file; the user gets the one real
    // cause.
    EXPECT_EQ(Messaggi[0].find("non esiste"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(SetupAvviato, 1);
    EXPECT_TRUE(bArchiviChiusi);
    EXPECT_FALSE(damCondavero->tblCondomini->Active());
    // The start may not leave a half-made file behind.
    EXPECT_FALSE(std::filesystem::exists(archivio));
    std::filesystem::remove_all(cartella);
}

// The bytes of the archive file, or the tables of the database with their rows, as they stand.
std::string Stato(const ArchivioTest& prova, const std::string& connessione, const std::string& file, bool postgres)
{
    if (!postgres) {
        std::ifstream in(file, std::ios::binary);
        // The permissions go in front of the bytes, so a change of mode alone also shows as a
        // difference. Mode 0644 is printed in decimal, as "420:".
        const auto mode = static_cast<unsigned>(std::filesystem::status(file).permissions());
        return std::to_string(mode) + ":" +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static_cast<void>(prova);
    db::TADOConnection c(connessione);
    c.Open();
    std::vector<std::string> tabelle;
    c.GetTableNames(tabelle);
    // Sorting makes two readings comparable whatever order the names are returned in.
    std::sort(tabelle.begin(), tabelle.end());
    std::string testo;
    for (const std::string& tabella : tabelle) {
        const db::ResultSet righe = c.Query("select count(*) from " + tabella);
        // A table a with one row and an empty table b give "a=1;b=0;". The text holds names and
        // row counts, so it shows tables or rows added or removed, not values changed inside a
        // row.
        testo += tabella + "=" + righe.Cells[0].ToString() + ";";
    }
    return testo;
}

TEST_P(AvvioTest, ADamagedOrForeignArchiveIsRefusedByNameAndLeftAsItIs)
{
    struct Caso {
        const char* Nome;
        // These cases rewrite the archive file directly, which has no counterpart on a server.
        bool SoloSqlite;
        std::function<void(const std::string& file)> Prepara;
        // Start of the expected message. It also selects, by comparison with danneggiato, which of
        // the two endings is checked below.
        const char* Inizio;
    };
    const std::string danneggiato = "L'archivio \"";
    const Caso casi[] = {
        {"truncated", true,
         [this](const std::string& file) {
             PreparaArchivio();
             // Only the first third is kept: the beginning of the file still looks like an
             // archive, but the pages behind it are gone.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
         },
         "L'archivio \""},
        {"random bytes", true,
         [](const std::string& file) {
             std::ofstream out(file, std::ios::binary | std::ios::trunc);
             for (int i = 0; i < 20000; ++i)
                 out.put(static_cast<char>((i * 7919 + 13) % 251));
         },
         "L'archivio \""},
        {"another program's tables", false,
         [this](const std::string& file) {
             if (!IsPostgres()) {
                 // Made by the other program itself: its own journal mode, a mode others may read.
                 std::filesystem::remove(file);
                 sqlite3* altro = nullptr;
                 ASSERT_EQ(sqlite3_open(file.c_str(), &altro), SQLITE_OK);
                 ASSERT_EQ(sqlite3_exec(altro,
                                        "create table Magazzino (id integer primary key, Articolo varchar(40));"
                                        "insert into Magazzino (id, Articolo) values (1, 'Viti');",
                                        nullptr, nullptr, nullptr),
                           SQLITE_OK);
                 sqlite3_close(altro);
                 // The mode is set explicitly so that it does not depend on the process's umask;
                 // Stato then notices if the start changes it.
                 std::filesystem::permissions(file, std::filesystem::perms(0644));
                 return;
             }
             db::TADOConnection c(ConnectionString);
             c.Open();
             c.Execute("create table Magazzino (id integer primary key, Articolo varchar(40))");
             c.Execute("insert into Magazzino (id, Articolo) values (1, 'Viti')");
             c.Execute("create table Spedizioni (id integer primary key, idArticolo integer)");
         },
         IsPostgres() ? "Il database non \xC3\xA8 un archivio di Condavero" : "Il file \""},
    };
    for (const Caso& caso : casi) {
        if (caso.SoloSqlite && IsPostgres())
            continue;
        SCOPED_TRACE(caso.Nome);
        // The cases share one fixture. The program is stopped and the messages, counter and flag
        // are cleared, so that the checks see only the start of this round.
        Stop();
        Messaggi.clear();
        SetupAvviato = 0;
        bArchiviChiusi = false;
        caso.Prepara(File);
        // Taken after the case has done its damage and before Start, so the comparison at the end
        // of the round covers exactly what the start did.
        const std::string prima = Stato(*this, ConnectionString, File, IsPostgres());
        RispondiMessaggio(Messaggi);
        Start();
        EXPECT_TRUE(bArchiviChiusi);
        ASSERT_EQ(Messaggi.size(), 1u) << (Messaggi.empty() ? "" : Messaggi.back());
        EXPECT_EQ(Messaggi[0].rfind(caso.Inizio, 0), 0u) << Messaggi[0];
        // The conversion to std::string compares the text; two const char* would compare
        // addresses.
        if (std::string(caso.Inizio) == danneggiato)
            EXPECT_NE(Messaggi[0].find("\xC3\xA8 danneggiato: Condavero non pu\xC3\xB2 aprirlo.\n\nRipristina l'ultimo "
                                       "backup"),
                      std::string::npos)
                << Messaggi[0];
        else
            EXPECT_NE(Messaggi[0].find("non \xC3\xA8 un archivio di Condavero: contiene le tabelle di un altro "
                                       "programma."),
                      std::string::npos)
                << Messaggi[0];
        EXPECT_EQ(SetupAvviato, 1);
        EXPECT_EQ(Stato(*this, ConnectionString, File, IsPostgres()), prima) << "the file or database is unchanged";
    }
}

TEST_P(AvvioTest, ANewerArchiveSaysSoAlone)
{
    // The number is far above any the program would carry today, yet still fits a signed 32-bit
    // integer, whose limit is 2147483647.
    PreparaArchivio([](db::TADOConnection& c) { c.Execute("update Versioni set Numero=2099010100"); });
    RispondiMessaggio(Messaggi);
    Start();
    ASSERT_EQ(Messaggi.size(), 1u) << Messaggi.back();
    EXPECT_EQ(Messaggi[0].rfind("Questi archivi sono stati utilizzati dalla versione ", 0), 0u) << Messaggi[0];
}

TEST_P(AvvioTest, AGlobalTableThatFailsToOpenStopsTheStartWithAMessage)
{
    // tblAliasMobile is among the tables opened at the start. With its table gone the connection
    // still succeeds, and the failure comes in the later step that opens the tables, which has a
    // message of its own.
    PreparaArchivio([](db::TADOConnection& c) { c.Execute("drop table AliasMobile"); });
    RispondiMessaggio(Messaggi);
    Start();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Errore nell'apertura delle tabelle dati. \n(", 0), 0u) << Messaggi[0];
    EXPECT_TRUE(bArchiviChiusi);
    EXPECT_EQ(SetupAvviato, 1);
    // The connection had been opened by then, so the refused start also has to close it.
    EXPECT_FALSE(damCondavero->dbCondavero->Connected());
}

TEST_P(AvvioTest, ANewCondominiumGetsItsSkeletonOnceAndTheNextNumber)
{
    PreparaArchivio();
    Start();
    // Its first year is the one of the program's today, on the year's last day.
    const support::OrologioFisso orologio(2026, 12, 31, 23);
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    // Read before Post: the name is already proposed when the record is opened, not when it is
    // saved.
    EXPECT_EQ(Utf8(GetFieldAsString(condomini, "Nome")), "Condominio 1");
    condomini->Post();
    const std::string id = std::to_string(GetFieldAsInt(condomini, "idCondominio"));
    const int anno = 2026;
    EXPECT_EQ(Int("select count(*) from Esercizi where idCondominio=" + id), 1);
    EXPECT_EQ(Text("select Descrizione from Esercizi where idCondominio=" + id), "Esercizio " + std::to_string(anno));
    // The first ten characters are the date; a time of day that may follow is cut off.
    EXPECT_EQ(Text("select Inizio from Esercizi where idCondominio=" + id).substr(0, 10), "01/01/" + std::to_string(anno));
    EXPECT_EQ(Text("select Fine from Esercizi where idCondominio=" + id).substr(0, 10), "31/12/" + std::to_string(anno));
    EXPECT_DOUBLE_EQ(std::stod(Text("select ArrRate from Esercizi where idCondominio=" + id)), 0.01);
    // The rest of the year's card as the user finds it.
    const auto valore = [this, &id](const std::string& colonna) {
        return Text("select " + colonna + " from Esercizi where idCondominio=" + id);
    };
    EXPECT_EQ(valore("FineInteressi").substr(0, 10), "31/12/2026");
    std::string importi;
    for (const char* colonna : {"ArrMassimo", "Interessi", "FrancGiorni", "FrancImp", "MinimoRate"})
        importi += std::to_string(std::stod(valore(colonna))).substr(0, 4) + " ";
    EXPECT_EQ(importi, "0.50 0.00 0.00 0.00 0.00 ");
    // Turns a boolean column into 1 or 0 with the engine's own literal for true, so one expected
    // text serves both backends. A null also gives 0.
    const auto vero = [](const char* colonna) {
        return "case when " + std::string(colonna) + "=" + sqlEngine->SqlTrue() + " then 1 else 0 end";
    };
    // The expected text in order: T and T for the balances, 1 for NoRateNegative, 0 for bErroreSP,
    // then RateSubentri 1, TipoArrRate 0 and Ordine 1.
    EXPECT_EQ(valore("SaldiPositivi") + valore("SaldiNegativi") + valore(vero("NoRateNegative")) +
                  valore(vero("bErroreSP")) + " " + valore("RateSubentri") + " " + valore("TipoArrRate") + " " +
                  valore("Ordine"),
              "TT10 1 0 1");
    const std::string ese = Text("select idEsercizio from Esercizi where idCondominio=" + id);
    // Gives the unit followed by the fixed-reading flag. Table S yields ".1" and table R ".0",
    // joined below as ".1.0".
    const auto tabella = [this, &ese, &vero](const char* tipo) {
        const std::string dove = " from Tabelle where idEsercizio=" + ese + " and Tipo='" + tipo + "'";
        return Text("select UM" + dove) + Text("select " + vero("LetturaFissa") + dove);
    };
    EXPECT_EQ(tabella("S") + tabella("R"), ".1.0");
    EXPECT_EQ(Text("select Straordinaria from Gestioni where idEsercizio=" + ese), "0");
    // The year's second account is the extraordinary one.
    {
        db::TADOQuery seconda;
        seconda.SetConnection(sqlEngine->GetConnection());
        seconda.SetSQL("select * from Gestioni where idGestione=0");
        // The handler runs at Append, so it must be set before the loop; the query itself only
        // supplies the columns to fill.
        seconda.OnNewRecord = [](db::TDataSet* ds) { InizializzaGestione(ds); };
        seconda.Open();
        const int corrente = Gestione.idEsercizio;
        // Here anno is a year's id and hides the calendar year declared above. The new
        // condominium's year already has an account, so the next is extraordinary; id 0 has none
        // and gets the ordinary one.
        for (const auto& [anno, atteso] : {std::pair{std::stoi(ese), "1 Gestione Straordinaria"},
                                           std::pair{0, "0 Gestione Ordinaria"}}) {
            Gestione.idEsercizio = anno;
            seconda.Append();
            EXPECT_EQ(std::to_string(GetFieldAsInt(&seconda, "Straordinaria")) + " " +
                          Utf8(GetFieldAsString(&seconda, "Descrizione")),
                      atteso);
            // The record is dropped unsaved, so the count of accounts for this year is still 1
            // further down.
            seconda.Cancel();
        }
        // The current year is global state, so it goes back to what it was before the loop.
        Gestione.idEsercizio = corrente;
    }
    EXPECT_EQ(Text("select Tipo from Tabelle where idEsercizio=" + ese + " and Nome='Saldi Esercizio Precedente'"), "S");
    EXPECT_EQ(Text("select Tipo from Tabelle where idEsercizio=" + ese + " and Nome='Versamento Rate'"), "R");
    EXPECT_EQ(Int("select count(*) from Tabelle where idEsercizio=" + ese), 2);
    EXPECT_EQ(Int("select count(*) from Gestioni where idEsercizio=" + ese), 1);
    // Each table with its own chapters: the opening balances, the instalments and the single payment.
    EXPECT_EQ(Text("select Tipo from Capitoli where idEsercizio=" + ese + " and Nome='Saldi esercizio precedente'"), "S");
    EXPECT_EQ(Text("select Tipo from Capitoli where idEsercizio=" + ese + " and Nome='Versamento Rate'"), "R");
    EXPECT_EQ(Text("select Tipo from Capitoli where idEsercizio=" + ese + " and Nome='Versamento Unico Rate'"), "V");
    // No filter on the year is needed: this is the only condominium so far, as the total of three
    // chapters confirms.
    EXPECT_EQ(Text("select Tabelle.Tipo from Capitoli inner join Tabelle on Capitoli.idTabella=Tabelle.idTabella "
                   "where Capitoli.Nome='Versamento Unico Rate'"),
              "R");
    EXPECT_EQ(Int("select count(*) from Capitoli"), 3);
    EXPECT_EQ(Text("select Descrizione from Gestioni where idEsercizio=" + ese), "Gestione Ordinaria");
    EXPECT_EQ(Int("select Stato from Gestioni where idEsercizio=" + ese), 1);
    const std::string g0 = Text("select idGruppo from Gruppi where idCondominio=" + id + " and Path='0.0'");
    const std::string g1 = Text("select idGruppo from Gruppi where idCondominio=" + id + " and Path='0.1'");
    EXPECT_EQ(Text("select Nome from Gruppi where idGruppo=" + g0), "Condominio");
    EXPECT_EQ(Text("select Nome from Gruppi where idGruppo=" + g1), "Palazzina 1");
    // The tree hangs on idBase and not on the Path prefix: 0.1 has 0.0 as its base, and 0.1.2 has
    // 0.1.
    EXPECT_EQ(Text("select idBase from Gruppi where idGruppo=" + g1), g0);
    EXPECT_EQ(Text("select idBase from Gruppi where Path='0.1.2' and idCondominio=" + id), g1);
    EXPECT_EQ(Text("select Nome from Conti where idConto=(select idConto from Condomini where idCondominio=" + id + ")"),
              "Conto corrente");
    EXPECT_EQ(Text("select Nome from Conti where idConto=(select idCassa from Condomini where idCondominio=" + id + ")"),
              "Cassa contanti");

    // The card shows the accounts just made, and a change of account is saved.
    const std::string cassa = Text("select idCassa from Condomini where idCondominio=" + id);
    EXPECT_EQ(std::to_string(GetFieldAsInt(condomini, "idConto")),
              Text("select idConto from Condomini where idCondominio=" + id));
    EXPECT_EQ(std::to_string(GetFieldAsInt(condomini, "idCassa")), cassa);
    condomini->Edit();
    // The cash account's id is an existing account different from the current one, so the saved
    // change can be told apart.
    SetFieldAsInt(condomini, "idConto", std::stoi(cassa));
    condomini->Post();
    EXPECT_EQ(Text("select idConto from Condomini where idCondominio=" + id), cassa);
    // These counts cover whole tables and come after the second Post, so they also show that
    // saving an edit does not make the skeleton again.
    for (const char* tavola : {"Esercizi", "Gruppi", "Conti", "Gestioni", "Tabelle", "Capitoli"})
        EXPECT_EQ(Int(std::string("select count(*) from ") + tavola), tavola == std::string("Gruppi") ? 3 : tavola == std::string("Conti") ? 2 : tavola == std::string("Tabelle") ? 2 : tavola == std::string("Capitoli") ? 3 : 1)
            << tavola;
    // One made while a year is open, the tables' list showing that year's view, gets its own two tables and their
    // chapters all the same.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(Int("select idGestione from Gestioni where idEsercizio=" + ese)));
    condomini->Append();
    EXPECT_EQ(Utf8(GetFieldAsString(condomini, "Nome")), "Condominio 2");
    condomini->Post();
    const std::string secondo = Text("select idEsercizio from Esercizi where idCondominio=" +
                                     std::to_string(GetFieldAsInt(condomini, "idCondominio")));
    EXPECT_EQ(RigheMostrate("select Nome,Tipo,UM from Tabelle where idEsercizio=" + secondo + " order by Nome"),
              (std::vector<std::string>{"Saldi Esercizio Precedente | S | .", "Versamento Rate | R | ."}));
    EXPECT_EQ(RigheMostrate("select Capitoli.Nome,Capitoli.Tipo,Tabelle.Tipo from Capitoli inner join Tabelle on "
                            "Capitoli.idTabella=Tabelle.idTabella where Tabelle.idEsercizio=" + secondo +
                            " order by Capitoli.Nome"),
              (std::vector<std::string>{"Saldi esercizio precedente | S | S", "Versamento Rate | R | R",
                                        "Versamento Unico Rate | V | R"}));
}

TEST_P(AvvioTest, TheDuplicateTaxCodeWarnsOnTheSecondInsert)
{
    PreparaArchivio();
    Start();
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "CF", "80012000826");
    condomini->Post();
    // The first use of a tax code gives no warning; only the second insert, with the same code,
    // does.
    EXPECT_TRUE(Messaggi.empty());
    RispondiMessaggio(Messaggi);
    condomini->Append();
    SetFieldAsString(condomini, "CF", "80012000826");
    condomini->Post();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Esistono altri Condomìni con questo codice fiscale!\n\n");
    condomini->Append();
    SetFieldAsString(condomini, "CF", "1234567890");
    condomini->Post();
    // A code one digit shorter than the one above is emptied on saving instead of being stored.
    EXPECT_TRUE(IsFieldNull(condomini, "CF"));
}

TEST_P(AvvioTest, AnEmptyMinusSignKeepsTheMinus)
{
    PreparaArchivio([](db::TADOConnection& c) {
        // An update that finds no row is not an error, so the count decides whether a row has to
        // be inserted. Either way Defaults ends up with an empty minus sign.
        c.Execute("update Defaults set SegnoMeno=''");
        if (c.Query("select count(*) from Defaults").Cells[0].ToInt64() == 0)
            c.Execute("insert into Defaults(SegnoMeno) values('')");
    });
    Start();
    // The scaled value counts ten-thousandths: -12500 is -1.25, shown with two decimals and a
    // comma.
    EXPECT_EQ(condavero::FormattaImporto(db::Currency::FromScaled(-12500), 2, false), "-1,25");
}

// A plain TEST, since the lists are global and need neither a database nor a start.
TEST(ElenchiTest, FlowAndDispatchTypesKeepTheirCodesAndOrder)
{
    const auto voci = [](const vornbase::clsStrings& elenco) {
        std::vector<std::string> testi;
        for (int i = 0; i < elenco.Count(); ++i)
            testi.push_back(Utf8(elenco.GetKeyAt(i, vornbase::clsString())) + "=" + Utf8(elenco.GetValueAt(i)));
        return testi;
    };
    // The order is the list's own and not that of the codes: 5 comes before 4.
    EXPECT_EQ(voci(TipiFlusso), (std::vector<std::string>{"1=certificazione unica ritenute d'acconto",
                                                         "2=modello 770", "3=certificazione detrazioni",
                                                         "5=F24 versamento ritenute DizadUZI",
                                                         "4=F24 versamento ritenute bancario"}));
    ASSERT_EQ(TipiInvioFascicolo.Count(), 10);
    EXPECT_EQ(voci(TipiInvioFascicolo).front(), "P=Posta con MultiInvio");
    EXPECT_EQ(voci(TipiInvioFascicolo).back(), "D=PEC smtps");
    EXPECT_EQ(Utf8(TipiInvioFascicolo.GetValue(vornbase::clsString("u"))), "Flusso fiscale");
    EXPECT_EQ(Utf8(TipiInvioFascicolo.GetValue(vornbase::clsString("A"))), "Archiviazione remota degli archivi");
}

TEST_P(AvvioTest, RecipientsAndAliasesFollowTheirIndexes)
{
    PreparaArchivio([](db::TADOConnection& c) {
        c.Execute("insert into Fascicoli(Descrizione) values('F')");
        // Each text is Ordine and idPersona, inserted out of order on purpose. Sorted by Ordine
        // and then by person, 1,7 and 1,9 and 2,5 give the expected 7, 9, 5.
        for (const char* valori : {"2,5", "1,9", "1,7"})
            c.Execute(std::string("insert into DestinatariFascicolo(idFascicolo,Ordine,idPersona) "
                                  "select max(idFascicolo),") +
                      valori + " from Fascicoli");
        // Here the order is Ordine first and Descrizione second: a and c share 1, b has 2, so the
        // list reads a, c, b.
        for (const char* valori : {"'b',2", "'c',1", "'a',1"})
            c.Execute(std::string("insert into AliasMobile(Descrizione,Ordine) values(") + valori + ")");
    });
    Start();
    const auto colonna = [](db::TDataSet* ds, const char* campo) {
        std::vector<std::string> valori;
        for (ds->First(); !ds->Eof(); ds->Next())
            valori.push_back(Utf8(GetFieldAsString(ds, campo)));
        return valori;
    };
    EXPECT_EQ(colonna(damCondavero->FindComponent<db::TADOTable>("tblDestinatariComuniFascicolo"), "idPersona"),
              (std::vector<std::string>{"7", "9", "5"}));
    // With the filter off all three inserted aliases are listed, whatever the filter would have
    // hidden.
    damCondavero->tblAliasMobile->SetFiltered(false);
    EXPECT_EQ(colonna(damCondavero->tblAliasMobile, "Descrizione"), (std::vector<std::string>{"a", "c", "b"}));
}

// Each TEST_P of the suite runs once per name. Those that concern one backend alone skip
// themselves on the other.
INSTANTIATE_TEST_SUITE_P(Databases, AvvioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
