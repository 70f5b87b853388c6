#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/recalc/Ricalcolo.h"
#include "tests/support/ModalTest.h"
#include "tests/support/SceltaFallita.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace recalc::test {
namespace {

// The progress lines as the recalculation window receives them.
class Ascolto : public clsAscoltoRicalcolo {
public:
    void IniziaAvanzamento(int) override {}
    void AvanzaPasso() override {}
    void AggiungiLog(const vornbase::clsString& testo) override
    {
        Righe.push_back(testo.ToUtf8().ToStdString());
        Testo += (Testo.IsEmpty() ? vornbase::clsString() : vornbase::clsString("\n")) + testo;
    }
    vornbase::clsString TestoLog() override { return Testo; }
    std::vector<std::string> Righe;
    vornbase::clsString Testo;
};

// Three management accounts of one year, in states 1, 4 and 6, started as the program does.
class RicalcoloGestioniTest : public contesto::test::ArchivioTest {
protected:
    void TearDown() override
    {
        RegistraAscoltoRicalcolo(nullptr);
        ArchivioTest::TearDown();
    }
    void TreGestioni()
    {
        PreparaArchivio([](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2023',"
                     "'2023-01-01','2023-12-31')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,bErroreRiparto) "
                     "values(3,1,2,'Uno',1,1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,bErroreRiparto) "
                     "values(4,1,2,'Due',4,1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,bErroreRiparto) "
                     "values(5,1,2,'Tre',6,1)",
                     "insert into Persone(idPersona,idCondominio,Nominativo) values(101,1,'Uno')",
                     "insert into Unita(idUnita,idCondominio,Sigla) values(1,1,'A1')",
                     "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(1,1,101,"
                     "'2023-01-01','2023-12-31')",
                     "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,bPrincipale) values(10,1,'0','Tutti',"
                     "10,1)",
                     "insert into GruppiUnita(idGruppo,idUnita) values(10,1)",
                 })
                c.Execute(sql);
        });
        Start();
        RegistraAscoltoRicalcolo(&ascolto);
    }
    Ascolto ascolto;
};

TEST_P(RicalcoloGestioniTest, EachAccountOfTheBatchIsRebuiltByItsState)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Gestione.RigheLog.Clear();
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3, 99, 4, 5}, false));
    const std::string atteso = "inizio\tRicalcolo di: Primo 2023 Uno\n"
                               "fine\tRicalcolo della Gestione completato correttamente.\n"
                               "inizio\tRicalcolo di: Primo 2023 Due\n"
                               "fine\tRicalcolo della Gestione completato correttamente.\n"
                               "avviso\t--- nulla da ricalcolare ---\n";
    std::string log;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    EXPECT_EQ(log, atteso);
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=0"), 2);
    // Untouched by the account with nothing to rebuild (a yes/no column reads "True" on SQLite).
    const std::string terza = Text("select bErroreRiparto from Gestioni where idGestione=5");
    EXPECT_TRUE(terza == "1" || terza == "True") << terza;
    ASSERT_FALSE(ascolto.Righe.empty());
    const std::string fine = ascolto.Righe.back();
    EXPECT_EQ(fine.rfind("ricalcolo di 4 gestioni completato in ", 0), 0u) << fine;
    EXPECT_EQ(fine.substr(fine.size() - 8), " secondi");
    // Each of the 27 steps of each rebuilt account traces its time, in their order, in seconds to the thousandth.
    const std::regex tempo("passo ([0-9]+)/27: [0-9]+,[0-9]{3} s");
    std::vector<int> passi;
    for (const std::string& riga : ascolto.Righe) {
        std::smatch numero;
        if (riga.rfind("passo ", 0) == 0) {
            EXPECT_TRUE(std::regex_match(riga, numero, tempo)) << riga;
            passi.push_back(numero.size() == 2 ? std::stoi(numero[1].str()) : 0);
        }
    }
    std::vector<int> attesi;
    for (int volta = 0; volta < 2; ++volta)
        for (int passo = 1; passo <= 27; ++passo)
            attesi.push_back(passo);
    EXPECT_EQ(passi, attesi);
    // The account current before the batch is current again.
    EXPECT_EQ(Gestione.idGestione, 4);

    ascolto.Righe.clear();
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, true));
    EXPECT_EQ(ascolto.Righe.back().rfind("ricalcolo di una gestione completato in ", 0), 0u);
    EXPECT_EQ(Int("select bErroreRiparto from Gestioni where idGestione=3"), 0);
}

// The log of a run, saved when the settings ask, replaces a longer one an earlier run left and is its owner's
// alone; without the setting no file is written.
TEST_P(RicalcoloGestioniTest, TheSavedLogOfARunReplacesTheEarlierOneAndIsTheOwnersAlone)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    const std::filesystem::path cartella =
        ::testing::TempDir() + "ricalcolo_" + std::to_string(getpid()) + "_" + GetParam();
    std::filesystem::create_directories(cartella);
    struct Ripristino {
        std::filesystem::path Cartella;
        ~Ripristino()
        {
            if (!Gestione.WriteSetting(vornbase::clsString("SalvaLogRicalcolo"), vornbase::clsString("0")) ||
                !Gestione.WriteSetting(vornbase::clsString("Priv"), vornbase::clsString()))
                ADD_FAILURE() << "impostazioni non ripristinate";
            std::error_code errore;
            std::filesystem::remove_all(Cartella, errore);
        }
    } ripristino{cartella};
    const std::string file = (cartella / "ricalcolo.txt").string();
    const auto contenuto = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::ofstream(file) << std::string(20000, 'x') << "\nregistro vecchio\n";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(Gestione.WriteSetting(vornbase::clsString("Priv"), vornbase::clsString(cartella.string().c_str())));
    ASSERT_TRUE(Gestione.WriteSetting(vornbase::clsString("SalvaLogRicalcolo"), vornbase::clsString("1")));
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, false));
    // What the window showed up to the run's end, and nothing of the earlier file.
    std::string atteso;
    for (const std::string& riga : ascolto.Righe) {
        atteso += (atteso.empty() ? "" : "\n") + riga;
        if (riga == "Fine Ricalcolo Gestione")
            break;
    }
    EXPECT_EQ(atteso.substr(atteso.size() - 23), "Fine Ricalcolo Gestione");
    EXPECT_EQ(contenuto(), atteso);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::filesystem::remove(file);
    ASSERT_TRUE(Gestione.WriteSetting(vornbase::clsString("SalvaLogRicalcolo"), vornbase::clsString("0")));
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, false));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// In a batch the year's checks run with its first account rebuilt and the clean-up with its last, a batch of one
// account being both, whatever missing ids or closed accounts (5: nothing to rebuild) stand first or last: a
// transfer with its flag unset is given it, a balance of no account is taken away.
TEST_P(RicalcoloGestioniTest, TheYearsChecksRunWithTheFirstAccountAndTheCleanUpWithTheLast)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Exec("insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(60,'Versamento',1)");
    const std::vector<std::vector<int>> casi = {{3}, {3, 4}, {99, 3, 4, 5}, {5, 0, 3}};
    for (const std::vector<int>& gestioni : casi) {
        std::string elenco;
        for (const int id : gestioni)
            elenco += std::to_string(id) + " ";
        SCOPED_TRACE(elenco);
        Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
             "values(1,61,2,2,60,5,'2023-03-01',null)");
        Exec("insert into SaldiTabelle(Tipo,idGestione,Saldo) values(0,null,1)");
        const bool ok = RicalcolaGestioni(Gestione, gestioni, false);
        std::string log;
        for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
            log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
        ASSERT_TRUE(ok) << log;
        EXPECT_EQ(Int("select count(*) from MovCC where IgnoraMovCC is null"), 0);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), 0);
    }
    EXPECT_EQ(Int("select count(*) from MovCC where IgnoraMovCC=" + Engine->SqlFalse()),
              static_cast<int>(casi.size()));
}

// A batch whose last account with work is refused (an entry beyond what the sums take) still ends the year after
// the accounts recalculated before it: the income-statement items summed again (a manual one kept), the balance
// sheet judged, the balances of no account taken away, the register numbered. One whose first account is refused
// gives the year's first checks to the next, which ends the year itself. The refused account is named.
TEST_P(RicalcoloGestioniTest, TheYearEndStepsFollowTheLastAccountThatKeptItsRun)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Exec("insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(60,'Versamento',1)");
    Exec("insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Costi) values(70,2,'Spese','A',7)");
    Exec("insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Costi) values(71,2,'A mano','M',8)");
    struct Caso {
        std::vector<int> Gestioni;
        int Rifiutata;
        const char* Nome;
        bool FineAParte;
    };
    const std::vector<Caso> casi = {
        {{3, 4}, 4, "Due", true}, {{3, 4, 5}, 4, "Due", true}, {{3, 4}, 3, "Uno", false}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Exec("update Gestioni set bErroreRiparto=" + Engine->SqlTrue());
        Exec("update Esercizi set bErroreSP=" + Engine->SqlTrue());
        Exec("update VociCE set Costi=7 where idVoceCE=70");
        Exec("delete from Movimenti");
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,Data) values(1,2," +
             std::to_string(caso.Rifiutata) + ",1,1,0,1000000000000,'2023-02-01')");
        Exec("delete from MovCC");
        Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC,"
             "Progressivo) values(1,61,2,2,60,5,'2023-03-01',null,9)");
        Exec("insert into SaldiTabelle(Tipo,idGestione,Saldo) values(0,null,1)");
        Gestione.RigheLog.Clear();
        Messaggi.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(RicalcolaGestioni(Gestione, caso.Gestioni, false));
        std::string log;
        for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
            log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
        ASSERT_EQ(Messaggi.size(), 1u) << log;
        EXPECT_EQ(Messaggi[0], std::string("Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\nPrimo 2023 ") +
                                   caso.Nome + "\n\nVerifica gli errori elencati nel registro del ricalcolo.");
        EXPECT_EQ(log.find("inizio\tPassi di fine esercizio: Primo 2023\n") != std::string::npos, caso.FineAParte)
            << log;
        EXPECT_EQ(log.find("Passi di fine esercizio non riusciti"), std::string::npos) << log;
        EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=" + Engine->SqlFalse() +
                      " and idGestione in(3,4)"),
                  1);
        EXPECT_EQ(Int("select count(*) from MovCC where IgnoraMovCC is null"), 0);
        EXPECT_EQ(Int("select Progressivo from MovCC"), 1);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), 0);
        EXPECT_EQ(Int("select count(*) from VociCE where (idVoceCE=70 and Costi=0) or (idVoceCE=71 and Costi=8)"), 2);
        EXPECT_EQ(Int("select count(*) from Esercizi where bErroreSP=" + Engine->SqlFalse()), 1);
    }

    // A year-end step that fails there undoes them all, and the log says so; the checks after it are not run on what
    // is undone (the balances carried from a year before that differ are not named).
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(1,1,'2022','2022-01-01',"
         "'2022-12-31')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(7,1,1,'Prima',6)");
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(80,1,'Generale','M')");
    Exec("insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,7,80,10)");
    Exec("update Esercizi set idFromEse=1 where idEsercizio=2");
    Exec("drop table VociCE");
    Exec("update MovCC set Progressivo=9");
    Exec("insert into SaldiTabelle(Tipo,idGestione,Saldo) values(0,null,1)");
    Exec("update Movimenti set idGestione=4");
    Gestione.RigheLog.Clear();
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(RicalcolaGestioni(Gestione, {3, 4}, false));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\nPrimo 2023 Due\n\n"
                           "Verifica gli errori elencati nel registro del ricalcolo.");
    std::string log;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    EXPECT_NE(log.find("errore\tPassi di fine esercizio non riusciti: Primo 2023\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Verifica il riporto dei saldi"), std::string::npos) << log;
    EXPECT_EQ(Int("select Progressivo from MovCC"), 9);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), 1);
}

// A batch of the personal balances alone leaves the year-end steps to a whole run: the transfers' flags, the
// balances of no account and the register stay as they were, and the log names no year-end step.
TEST_P(RicalcoloGestioniTest, ABatchOfThePersonalBalancesAloneRunsNoYearEndStep)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Exec("insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)");
    Exec("insert into Causali(idCausale,Nome,Segno) values(60,'Versamento',1)");
    Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC,"
         "Progressivo) values(1,61,2,2,60,5,'2023-03-01',null,9)");
    Exec("insert into SaldiTabelle(Tipo,idGestione,Saldo) values(0,null,1)");
    // The budget's totals give the personal balances; the final ones are not asked.
    Exec("insert into Totali(Tipo,idGestione,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu) values(0,3,1,101,100,0,0)");
    Exec("insert into Totali(Tipo,idGestione,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu) values(1,3,1,101,50,0,0)");
    for (const std::vector<int>& gestioni : {std::vector<int>{3}, std::vector<int>{3, 4}}) {
        SCOPED_TRACE(gestioni.size());
        Gestione.RigheLog.Clear();
        ASSERT_TRUE(RicalcolaGestioni(Gestione, gestioni, true));
        std::string log;
        for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
            log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
        EXPECT_EQ(log.find("Passi di fine esercizio"), std::string::npos) << log;
        EXPECT_EQ(Int("select count(*) from MovCC where IgnoraMovCC is null"), 1);
        EXPECT_EQ(Int("select Progressivo from MovCC"), 9);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), 1);
        if (gestioni.size() == 1)
            EXPECT_EQ(RigheMostrate("select Tipo,idProprietario,X,SaldoPro from SubentriSaldi where idGestione=3"),
                      std::vector<std::string>{"0 | 101 | 100 | 100,00"});
    }
}

// A batch runs unattended: its first account, closed, is taken without a question to the user.
TEST_P(RicalcoloGestioniTest, ABatchAsksNothingAboutAClosedAccount)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    Gestione.Opzioni.bIntestazione = false;
    Gestione.RigheLog.Clear();
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {5}, false));
    support::CheckModalAnswers();
    ASSERT_EQ(Gestione.RigheLog.Count(), 1);
    EXPECT_EQ(Gestione.RigheLog.GetItem(0)->ToUtf8().ToStdString(), "avviso\t--- nulla da ricalcolare ---");
}

// An account whose run fails (the first of the batch holds an entry beyond what the sums take) is named in the log
// and in an error message, and the batch is not reported as completed; the account that completed keeps its result.
// The year's first checks undone with the failed account are run again by the next: when they fail there too (the
// readings are summed into a table that is gone), that account is not completed either.
TEST_P(RicalcoloGestioniTest, AFailedAccountIsNamedAndTheBatchIsNotCompleted)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Gestione.RigheLog.Clear();
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,Data) "
         "values(1,2,3,1,1,0,1000000000000,'2023-02-01')");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(RicalcolaGestioni(Gestione, {3, 4}, false));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\nPrimo 2023 Uno\n\n"
                           "Verifica gli errori elencati nel registro del ricalcolo.");
    std::string log;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    EXPECT_NE(log.find("errore\tRicalcolo non riuscito: Primo 2023 Uno\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Ricalcolo non riuscito: Primo 2023 Due"), std::string::npos) << log;
    ASSERT_FALSE(ascolto.Righe.empty());
    EXPECT_EQ(ascolto.Righe.back().rfind("ricalcolo di 2 gestioni terminato con errori in ", 0), 0u)
        << ascolto.Righe.back();
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione=3"), 1);
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=0 and idGestione=4"), 1);

    Exec("drop table SommaContatori");
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(RicalcolaGestioni(Gestione, {3, 4}, false));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Il ricalcolo non \xC3\xA8 riuscito per le Gestioni:\nPrimo 2023 Uno\nPrimo 2023 Due\n\n"
                           "Verifica gli errori elencati nel registro del ricalcolo.");
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione in(3,4)"), 2);
}

// The year's chapters and tables can no longer be shown through their views, so the context cannot be set: a run
// on the account is refused before it writes anything, and the user moving to another account is told once.
TEST_P(RicalcoloGestioniTest, AContextThatCannotBeSetRefusesTheRunAndIsSaidToTheUser)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    damEsercizio->tblCapitoli->Open();
    damEsercizio->tblTabelle->Open();
    Exec("drop view ViewCapitoliEsercizio");
    Exec("drop view ViewTabelleEsercizio");
    Gestione.RigheLog.Clear();
    clsOpzioniRicalcolo opzioni;
    opzioni.ImpostaStato(4);
    opzioni.bIntestazione = true;
    EXPECT_EQ(RicalcolaGestione(Gestione, opzioni), 0);
    std::string log;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    EXPECT_EQ(log, "errore\tNon riesco a impostare il condominio, l'esercizio e la gestione scelti. Ricalcolo non "
                   "eseguito.\n");
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione=4"), 1);

    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_TRUE(LocateId(damCondominio->tblGestioni, "idGestione", 3));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non riesco a impostare il condominio, l'esercizio e la gestione scelti.");

    // A batch over an account is not reported as done while the context cannot be set: the account is named in the
    // log and to the user, who was told of the context once.
    for (const auto& [id, nome] : {std::pair{3, "Uno"}, std::pair{4, "Due"}}) {
        SCOPED_TRACE(id);
        Messaggi.clear();
        Gestione.RigheLog.Clear();
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(RicalcolaGestioni(Gestione, {id}, false));
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_EQ(Messaggi[0], std::string("Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\nPrimo 2023 ") + nome +
                                   "\n\nVerifica gli errori elencati nel registro del ricalcolo.");
        std::string righe;
        for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
            righe += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
        EXPECT_EQ(righe, std::string("errore\tNon riesco a impostare il condominio, l'esercizio e la gestione scelti. "
                                     "Ricalcolo non eseguito.\nerrore\tRicalcolo non riuscito: Primo 2023 ") +
                             nome + "\n");
        EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione=" + std::to_string(id)), 1);
    }
}

// A year gone from its condominium is refused whole: one line, one message, no account of it run.
TEST_P(RicalcoloGestioniTest, AYearGoneFromItsCondominiumRunsNoAccountAndSaysSo)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Exec("update Esercizi set idCondominio=0 where idEsercizio=2");
    Gestione.RigheLog.Clear();
    ascolto.Righe.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(RicalcolaGestioni(Gestione, {3, 4}, false));
    const std::string rifiuto =
        "Non riesco a impostare il condominio, l'esercizio e la gestione scelti. Ricalcolo non eseguito.";
    EXPECT_EQ(Messaggi, std::vector<std::string>{rifiuto});
    ASSERT_EQ(Gestione.RigheLog.Count(), 1);
    EXPECT_EQ(Gestione.RigheLog.GetItem(0)->ToUtf8().ToStdString(), "errore\t" + rifiuto);
    EXPECT_EQ(ascolto.Righe, std::vector<std::string>{});
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0"), 3);
}

// An account found while the context is held is not made current: it is not recalculated, and it is named as
// failed, not counted as done.
TEST_P(RicalcoloGestioniTest, AnAccountFoundButNotMadeCurrentIsNamedAsFailed)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    Gestione.RigheLog.Clear();
    contesto::test::RispondiMessaggio(Messaggi);
    {
        const clsTieniContesto tenuto(Gestione);
        EXPECT_FALSE(RicalcolaGestioni(Gestione, {3}, false));
    }
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Il ricalcolo non \xC3\xA8 riuscito per la Gestione:\nPrimo 2023 Uno\n\n"
                           "Verifica gli errori elencati nel registro del ricalcolo.");
    ASSERT_EQ(Gestione.RigheLog.Count(), 1);
    EXPECT_EQ(Gestione.RigheLog.GetItem(0)->ToUtf8().ToStdString(), "errore\tRicalcolo non riuscito: Primo 2023 Uno");
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto<>0 and idGestione=3"), 1);
    EXPECT_EQ(Gestione.idGestione, 4);
}

// The state chosen for the account is kept in the archive and in the context; the list is named by the account.
TEST_P(RicalcoloGestioniTest, TheStateChosenIsKeptInTheArchiveAndInTheContext)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    std::string titolo;
    support::Answer(
        [&titolo](vcl::TModalCall& call) {
            titolo = call.Caption.toStdString();
            call.Values = QStringList{call.Values.at(7)};
            return static_cast<int>(vcl::IDOK);
        },
        "scelta");
    ScegliStatoGestione(Gestione);
    EXPECT_EQ(titolo, "Scegli lo stato attuale della Gestione: Due");
    EXPECT_EQ(Int("select Stato from Gestioni where idGestione=4"), 7);
    EXPECT_EQ(Gestione.Stato, 7);
    EXPECT_EQ(Int("select Stato from Gestioni where idGestione=3"), 1) << "the other accounts keep theirs";
}

// A list of states that fails is said and leaves the account's state as it was, in the archive and in the context.
TEST_P(RicalcoloGestioniTest, AListOfStatesThatFailsIsToldAndChangesNoState)
{
    TreGestioni();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    ASSERT_EQ(Gestione.Stato, 4);
    contesto::test::RispondiMessaggio(Messaggi);
    {
        const support::SceltaFallita fallita;
        ScegliStatoGestione(Gestione);
    }
    EXPECT_EQ(Int("select Stato from Gestioni where idGestione=4"), 4);
    EXPECT_EQ(Gestione.Stato, 4);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Si \xC3\xA8 verificato questo errore:\n\nelenco non disponibile");
}

INSTANTIATE_TEST_SUITE_P(Database, RicalcoloGestioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
