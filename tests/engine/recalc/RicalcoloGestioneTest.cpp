#include "RicalcoloFixture.h"

#include "engine/state/Avanzamento.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Subentri.h"
#include "engine/recalc/Ricalcolo.h"
#include "tests/support/ModalTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace recalc::test {
namespace {

class RicalcoloGestioneTest : public RicalcoloTest {
protected:
    // The main road: a budget of 1,200.00 on the expense chapter, three due dates, an actual expense of 1,000.00
    // paid by registrations of 600.00 and 400.00.
    void StradaMaestra()
    {
        Base();
        Sql({"update Gruppi set bPrincipale=" + Engine->SqlTrue() + " where idGruppo=10",
             "update Capitoli set Segno=-1 where idCapitolo=30",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
             "values(1,2,3,0,1,0,30,1200,'2023-01-10')",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
             "values(2,2,3,1,1,0,30,1000,'2023-03-10')",
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2023-02-15',1)",
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(52,3,0,'2023-05-15',1)",
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(53,3,0,'2023-09-15',1)",
             "insert into Causali(idCausale,Nome,Segno) values(60,'Pagamento',-1)",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
             "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
             "IgnoraMovCC) values(1,61,2,2,2,60,600,'2023-04-01'," + Engine->SqlFalse() + ")",
             "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
             "IgnoraMovCC) values(1,61,2,2,2,60,400,'2023-05-01'," + Engine->SqlFalse() + ")"});
        // The keys PostgreSQL gives follow those written here and the few a test adds (SQLite's follow its rows).
        if (IsPostgres())
            Exec("select setval(pg_get_serial_sequence('movimenti','idmovimento'),10)");
        Contesto();
        clsGestione& g = Gestione;
        g.Stato = 1;
        OpzioniRate();
        g.bRateConsuntivo = false;
        g.CalcolaInteressi = false;
    }
    static clsOpzioniRicalcolo Opzioni(int stato)
    {
        clsOpzioniRicalcolo o;
        o.ImpostaStato(stato);
        o.bIntestazione = true;
        return o;
    }
    std::string Righe(const std::string& sql)
    {
        std::string out;
        for (int n = 1; n <= Int("select count(*) from (" + sql + ") x"); ++n)
            out += Text("select r from (" + sql + ") x where n=" + std::to_string(n)) + ";";
        return out;
    }
};

// One budget entry of 100.00 on an advance table: 100.00 in the allocation rows and in the totals, and the closing
// check finds nothing to say.
TEST_P(RicalcoloGestioneTest, ABudgetAdvanceIsCountedOnce)
{
    StradaMaestra();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(22,2,'Acconti','A',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(33,2,'Acconto','A',22,10,100,0,0,1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(3,2,3,0,2,0,33,100,'2023-01-10')"});
    for (int tipo = 0; tipo < 2; ++tipo)
        for (const auto& [unita, lettura] : {std::pair{1, 500}, std::pair{2, 300}, std::pair{3, 200}})
            Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22," +
                 std::to_string(unita) + "," + std::to_string(tipo) + "," + std::to_string(lettura) + ")");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Importo("select sum(ImportoPro+ImportoAff+ImportoUsu) from Importi where Tipo=0 and idTabella=22"),
              1000000);
    EXPECT_EQ(Importo("select sum(TotalePro+TotaleAff+TotaleUsu) from Totali where Tipo=0 and idTabella=22"),
              1000000);
    EXPECT_EQ(Importo("select TotalePro from Totali where Tipo=0 and idTabella=22 and idUnita=1"), 500000);
    EXPECT_EQ(Utf8Log().find("Arrotondamento eccessivo"), std::string::npos) << Utf8Log();
}

// A run splits each kind of payment among the payer's units, onto the chapter its kind pays: a payment of
// instalments onto the instalments' chapter, a payment of advances onto the advances' one, whose table the
// instalments, made again after the split, take off.
TEST_P(RicalcoloGestioneTest, EachKindOfPaymentIsSplitOntoItsChapter)
{
    StradaMaestra();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(22,2,'Acconti','A',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(34,2,'Versamento rate','V',20,10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(35,2,'Versamento acconti','B',20,10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(36,2,'Rate','R',20,10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(37,2,'Acconti','A',22,10,100,0,0,1)",
         "update Gestioni set idCapRate=36,idCapAcconti=37 where idGestione=3",
         "update Rate set QuotaAcconti=1",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idPersona,DataPagamento) values(4,2,3,1,4,0,34,50,'2023-03-01',101,'2023-03-01')",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idPersona,DataPagamento) values(5,2,3,1,5,0,35,30,'2023-03-01',102,'2023-03-01')"});
    for (int tipo = 0; tipo < 2; ++tipo)
        for (const auto& [unita, lettura] : {std::pair{1, 500}, std::pair{2, 300}, std::pair{3, 200}})
            Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22," +
                 std::to_string(unita) + "," + std::to_string(tipo) + "," + std::to_string(lettura) + ")");
    // Keys given by hand: the identity goes on above them.
    ASSERT_TRUE(Engine->RaiseIdentity("Movimenti", "idMovimento", 1000));
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    for (const auto& [base, capitolo, importo] : {std::tuple{4, 36, 500000}, std::tuple{5, 37, 300000}}) {
        const std::string derivati = " from Movimenti where idMovimentoBase=" + std::to_string(base);
        EXPECT_EQ(Importo("select sum(Importo)" + derivati), importo) << base;
        EXPECT_EQ(Int("select count(*)" + derivati + " and idCapitolo<>" + std::to_string(capitolo)), 0) << base;
    }
    // The advance split onto the advances' chapter is taken off the payer's instalments, a third on each.
    EXPECT_EQ(Int("select count(*) from RateTotali where idPersona=102 and ImportoAcconti=10 and Rata=110"), 3);
    EXPECT_EQ(Importo("select sum(Rata) from RateTotali where idPersona=102"), 3300000);
    EXPECT_EQ(Importo("select sum(ImportoAcconti) from RateTotali where idPersona<>102"), 0);
}

// An advance on the balances (a chapter and table of kind O) registered in the actual account reaches the
// instalments planned on the budget, by the table's readings, and is not counted twice.
TEST_P(RicalcoloGestioneTest, AnAdvanceOnTheBalancesReachesTheBudgetsInstalments)
{
    StradaMaestra();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(22,2,'Acconti saldi','O',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(33,2,'Acconto saldi','O',22,10,100,0,0,1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(3,2,3,1,2,0,33,100,'2023-01-10')"});
    for (int tipo = 0; tipo < 2; ++tipo)
        for (const auto& [unita, lettura] : {std::pair{1, 500}, std::pair{2, 300}, std::pair{3, 200}})
            Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22," +
                 std::to_string(unita) + "," + std::to_string(tipo) + "," + std::to_string(lettura) + ")");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    const std::string acconti = "select sum(ImportoAccontiSaldi) from RateTotali";
    EXPECT_EQ(Importo(acconti), 1000000);
    for (const auto& [persona, quota] : {std::pair{101, 500000}, std::pair{102, 300000}, std::pair{103, 200000}})
        EXPECT_EQ(Importo(acconti + " where idPersona=" + std::to_string(persona)), quota) << persona;
    EXPECT_EQ(Importo("select sum(ImportoPro+ImportoAff+ImportoUsu) from Importi where Tipo=1 and idTabella=22"),
              1000000);
}

// A run brings the account's counters up to its highest entry numbers, never down: a counter behind them would hand
// out a number already taken, one ahead keeps the numbers it gave.
TEST_P(RicalcoloGestioneTest, ARunBringsTheCountersUpToTheEntriesButNeverDown)
{
    StradaMaestra();
    Exec("update Movimenti set Numero=5 where idMovimento=2");
    for (const auto& [contatore, prossimo] : {std::pair{0, 6}, std::pair{10, 11}}) {
        SCOPED_TRACE(contatore);
        Exec("delete from ContatoriGestione where idGestione=3");
        Exec("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,'M1'," +
             std::to_string(contatore) + ")");
        ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
        EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), prossimo);
    }
}

// Every row of the tables a run writes, sorted.
std::string TabelleRicalcolo()
{
    std::string out;
    for (const char* tabella : {"Movimenti", "Importi", "Totali", "SubentriSaldi", "SaldiTabelle", "RateTotali",
                                "LettureSomma"}) {
        std::unique_ptr<db::TDataSet> ds(DbQuery(std::string("select * from ") + tabella, false));
        if (ds == nullptr)
            return std::string("non leggibile: ") + tabella;
        std::vector<std::string> righe;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string riga;
            for (int i = 0; i < ds->FieldCount(); ++i)
                riga += (ds->Fields(i)->IsNull() ? std::string("-") : ds->Fields(i)->AsString()) + "|";
            righe.push_back(riga);
        }
        std::sort(righe.begin(), righe.end());
        out += std::string(tabella) + ":" + std::to_string(righe.size()) + "\n";
        for (const std::string& r : righe)
            out += r + "\n";
    }
    return out;
}

// A step that fails late in the run, after the allocation, totals and balances were rebuilt: the whole run is undone,
// the tables are as before it, and the account is marked.
TEST_P(RicalcoloGestioneTest, ARunThatFailsPartWayLeavesTheTablesAsTheyWere)
{
    StradaMaestra();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    Sql({"update Movimenti set Importo=1500 where idMovimento=1",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(4,2,3,1,2,0,30,250,'2023-06-10')"});
    const std::string prima = TabelleRicalcolo();
    if (IsPostgres()) {
        Connessione->Execute("create function guasto() returns trigger language plpgsql as "
                             "$$ begin raise exception 'guasto'; end $$");
        Connessione->Execute("create trigger guasto before insert on RateTotali for each row execute function guasto()");
    } else {
        Connessione->Execute("create trigger guasto before insert on RateTotali begin select raise(abort,'guasto'); end");
    }
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    EXPECT_NE(Utf8Log().find("guasto"), std::string::npos) << Utf8Log();
    EXPECT_NE(Utf8Log().find("Nessuna modifica salvata"), std::string::npos) << Utf8Log();
    EXPECT_EQ(TabelleRicalcolo(), prima);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 1);
    EXPECT_TRUE(Gestione.bErroreRiparto);

    Connessione->Execute("drop trigger guasto" + std::string(IsPostgres() ? " on RateTotali" : ""));
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_NE(TabelleRicalcolo(), prima);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0"), -15000000);
}

TEST_P(RicalcoloGestioneTest, TheMainRoadCountsEveryStepAndASecondRunChangesNothing)
{
    StradaMaestra();
    Exec("update Gestioni set bErroreRiparto=" + Engine->SqlTrue());
    // The bar: 28 places, one a step and the payments' step two, full at the run's end; each step's time is logged
    // before its place.
    struct Barra : clsAscoltoRicalcolo {
        std::vector<int> Massimi;
        int Posizione = 0;
        std::string Posizioni;
        void IniziaAvanzamento(int passi) override
        {
            Massimi.push_back(passi);
            Posizione = 0;
        }
        void AvanzaPasso() override { ++Posizione; }
        vornbase::clsString TestoLog() override { return {}; }
        void AggiungiLog(const vornbase::clsString& testo) override
        {
            if (testo.ToStdString().rfind("passo ", 0) == 0)
                Posizioni += std::to_string(Posizione) + " ";
        }
    } barra;
    {
        const struct Ascolto {
            explicit Ascolto(clsAscoltoRicalcolo& a) { RegistraAscoltoRicalcolo(&a); }
            ~Ascolto() { RegistraAscoltoRicalcolo(nullptr); }
        } ascolto(barra);
        ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    }
    EXPECT_EQ(barra.Massimi, std::vector<int>{28});
    EXPECT_EQ(barra.Posizione, 28);
    EXPECT_EQ(barra.Posizioni, "0 1 2 3 4 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 ");
    EXPECT_NE(Utf8Log().find("fine\tRicalcolo della Gestione completato correttamente."), std::string::npos)
        << Utf8Log();
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlFalse()), 1);
    EXPECT_FALSE(Gestione.bErroreRiparto);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0 and idPersona=101"), -6000000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0 and idPersona=102"), -3600000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0 and idPersona=103"), -2400000);
    EXPECT_EQ(Int("select count(*) from RateTotali"), 9);
    EXPECT_EQ(Int("select min(ProgressivoRata) from RateTotali"), 1);
    EXPECT_EQ(Int("select max(ProgressivoRata) from RateTotali"), 9);
    EXPECT_EQ(Importo("select Rata from RateTotali where idPersona=101 and idRata=51"), 2000000);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=2"), 10000000);

    const std::string rate = "select ProgressivoRata as n," + std::string(IsPostgres() ? "concat" : "") +
                             "(idRata" + (IsPostgres() ? "," : "||") + "'/'" + (IsPostgres() ? "," : "||") +
                             "Rata) as r from RateTotali";
    const std::string prima = Righe(rate);
    const long long movimenti = Int("select count(*) from Movimenti");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Righe(rate), prima);
    EXPECT_EQ(Int("select count(*) from Movimenti"), movimenti);

    // A run without its heading, the user's own, starts the log afresh and tells its end to the user.
    Gestione.LogRicalcolo(recalc::kLivelloErrore, vornbase::clsString("riga di prima"));
    clsOpzioniRicalcolo senzaIntestazione = Opzioni(1);
    senzaIntestazione.bIntestazione = false;
    std::string detto;
    support::Answer(
        [&detto](vcl::TModalCall& call) {
            detto = call.Text.toStdString();
            return vcl::IDOK;
        },
        "fine");
    ASSERT_EQ(RicalcolaGestione(Gestione, senzaIntestazione), 1) << Utf8Log();
    EXPECT_EQ(Utf8Log(), "");
    EXPECT_EQ(detto, "Ricalcolo della Gestione completato correttamente.");
}

// A run of the personal balances alone replaces their rows: a second one leaves what the first left, and a whole run
// after them leaves what a whole run leaves.
TEST_P(RicalcoloGestioneTest, ARunOfThePersonalBalancesAloneReplacesTheirRows)
{
    StradaMaestra();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Competenza,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Spese personali','U',20,'O',100,0,0,-1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idUnita,"
         "idPersona,Importo,Data) values(9,2,3,0,2,0,31,1,101,50,'2023-06-10')"});
    const std::string saldi = "select Tipo,idUnita,idProprietario,idAffittuario,idUsufruttuario,DataDal,DataAl,X,Y,Z,"
                              "SaldoPro,SaldoAff,SaldoUsu from SubentriSaldi where idGestione=3 order by Tipo,"
                              "idUnita,idProprietario,DataDal,X";
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    const std::vector<std::string> intera = RigheMostrate(saldi);
    clsOpzioniRicalcolo personali = Opzioni(1);
    personali.bSoloSaldiPersonali = true;
    ASSERT_EQ(RicalcolaGestione(Gestione, personali), 1) << Utf8Log();
    const std::vector<std::string> prima = RigheMostrate(saldi);
    // The owner's personal budget row, once.
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where idGestione=3 and Tipo=0 and DataDal is null"), 1);
    ASSERT_EQ(RicalcolaGestione(Gestione, personali), 1) << Utf8Log();
    EXPECT_EQ(RigheMostrate(saldi), prima);
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(RigheMostrate(saldi), intera);
}

// A check that meets another workstation's lock after the run kept its writes: the run is not started again and
// does not say it saved nothing; what it kept stays, with the flag of an allocation not checked.
TEST_P(RicalcoloGestioneTest, AConflictInTheChecksAfterTheWritesWereKeptIsNoReasonToStartAgain)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the checks read apart from the writes on PostgreSQL alone";
    StradaMaestra();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    const long long saldi = Importo("select sum(Saldo) from SaldiTabelle where Tipo=1");
    Exec("update Movimenti set Importo=1500 where idMovimento=2");
    Exec("set lock_timeout=1000");
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    // As the checks begin the other holds the balances' table, and lets it go once the attempt is over.
    struct Blocca : clsAscoltoRicalcolo {
        db::TADOConnection& altra;
        bool tenuto = false;
        int volte = 0;
        explicit Blocca(db::TADOConnection& c) : altra(c) {}
        void IniziaAvanzamento(int) override {}
        void AvanzaPasso() override {}
        vornbase::clsString TestoLog() override { return {}; }
        void AggiungiLog(const vornbase::clsString& testo) override
        {
            const std::string riga = testo.ToStdString();
            if (tenuto && (riga.rfind("Aggiornamento progressivi", 0) == 0 || riga.rfind("altre postazioni", 0) == 0)) {
                altra.RollbackTrans();
                tenuto = false;
            } else if (volte == 0 && riga.rfind("passo 26/", 0) == 0) {
                ++volte;
                altra.BeginTrans();
                altra.Execute("lock table SubentriSaldi in access exclusive mode nowait");
                tenuto = true;
            }
        }
    } blocca(altra);
    Gestione.RigheLog.Clear();
    {
        const struct Ascolto {
            explicit Ascolto(clsAscoltoRicalcolo& a) { RegistraAscoltoRicalcolo(&a); }
            ~Ascolto() { RegistraAscoltoRicalcolo(nullptr); }
        } ascolto(blocca);
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0) << Utf8Log();
    }
    EXPECT_EQ(blocca.volte, 1);
    EXPECT_EQ(TentativiRicalcolo(), 1);
    const std::string log = Utf8Log();
    EXPECT_NE(log.find("non \xC3\xA8 stato completato correttamente"), std::string::npos) << log;
    EXPECT_EQ(log.find("Nessuna modifica salvata"), std::string::npos) << log;
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), saldi * 3 / 2);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 1);
}

// An actual entry's withholding total stored behind its rows (a row another writer added) is made right by the run,
// before the payments and the derived entries read it; a budget entry, which has no rows, keeps its own.
TEST_P(RicalcoloGestioneTest, ARunBringsAStaleWithholdingTotalToWhatItsRowsAddUpTo)
{
    StradaMaestra();
    Sql({"update Movimenti set Ritenuta=0 where idMovimento=2", "update Movimenti set Ritenuta=5 where idMovimento=1",
         "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,2,150.5)",
         "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,2,49.5)"});
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Importo("select Ritenuta from Movimenti where idMovimento=2"), 2000000);
    EXPECT_EQ(Importo("select Ritenuta from Movimenti where idMovimento=1"), 50000);
}

// While another open run holds the statistics of the tables, a run neither waits for it nor fails: the same
// balances come out.
TEST_P(RicalcoloGestioneTest, ARunDoesNotWaitForTheStatisticsAnotherRunHolds)
{
    StradaMaestra();
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    if (IsPostgres()) {
        altra.Execute("begin");
        altra.Execute("analyze Importi,Totali,SubentriSaldi,SaldiTabelle,Periodi4");
    }
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    if (IsPostgres())
        altra.Execute("rollback");
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0 and idPersona=101"), -6000000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0 and idPersona=103"), -2400000);
}

// A run holds the condominium's writes only while it writes: when it tells the user how it ended, another
// workstation's save of the condominium goes through at once, and the run's own transactions took no lock it kept.
TEST_P(RicalcoloGestioneTest, TheOthersWritesGoOnWhileTheRunsMessageIsShown)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the condominium's lock is PostgreSQL's";
    StradaMaestra();
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    std::vector<std::string> libero;
    support::Answer(
        [&](vcl::TModalCall& call) {
            libero.push_back(call.Text.toStdString());
            const db::ResultSet r = altra.Query("select case when pg_try_advisory_lock_shared(7102," +
                                                std::to_string(Gestione.idCondominio) + ") then 'libero' end");
            libero.push_back(r.RowCount() == 1 ? r.Cells[0].ToString() : "");
            return 1;
        },
        "messaggio");
    clsOpzioniRicalcolo o = Opzioni(1);
    o.bIntestazione = false;
    ASSERT_EQ(RicalcolaGestione(Gestione, o), 1) << Utf8Log();
    ASSERT_EQ(libero.size(), 2u);
    EXPECT_EQ(libero[0], "Ricalcolo della Gestione completato correttamente.");
    EXPECT_EQ(libero[1], "libero");
    EXPECT_EQ(SelectInt("select count(*) from pg_locks where locktype='advisory' and pid=pg_backend_pid()"), 0);
}

// What a step tells the user during a run (two chapters that derive into each other) is shown once the run has let the
// others' writes go: no transaction of the run open, the condominium's lock free for another workstation.
TEST_P(RicalcoloGestioneTest, AStepsMessageIsShownWithTheOthersWritesFree)
{
    StradaMaestra();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Riscaldamento','D',20,10,100,0,0,-1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(32,2,'Caldaia','D',20,10,100,0,0,-1)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(31,32,100,1)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(32,31,100,1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(3,2,3,1,2,0,31,300,'2023-03-11')"});
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    std::vector<std::string> visti;
    const auto risposta = [&](vcl::TModalCall& call) {
        std::string libero = sqlEngine->GetConnection()->InTransaction() ? "in transazione" : "libero";
        if (IsPostgres()) {
            const db::ResultSet r = altra.Query("select case when pg_try_advisory_lock_shared(7102," +
                                                std::to_string(Gestione.idCondominio) + ") then 'libero' end");
            libero += r.RowCount() == 1 && r.Cells[0].ToString() == "libero" ? "" : ", condominio bloccato";
            altra.Query("select pg_advisory_unlock_all()");
        }
        visti.push_back(call.Text.toStdString() + " | " + libero);
        return 1;
    };
    support::Answer(risposta, "il capitolo ricorsivo");
    support::Answer(risposta, "la fine del ricalcolo");
    clsOpzioniRicalcolo o = Opzioni(1);
    o.bIntestazione = false;
    static_cast<void>(RicalcolaGestione(Gestione, o));
    ASSERT_EQ(visti.size(), 2u) << (visti.empty() ? std::string() : visti[0]) << Utf8Log();
    EXPECT_NE(visti[0].find("causa una suddivisione ricorsiva sui capitoli derivati! | libero"),
              std::string::npos)
        << visti[0];
    EXPECT_NE(visti[1].find("| libero"), std::string::npos) << visti[1];
}

TEST_P(RicalcoloGestioneTest, AfterTheStatisticsARunWaitsForOthersAsLongAsItsConnectionSays)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the statistics are PostgreSQL's";
    StradaMaestra();
    clsTransaction scope(*sqlEngine);
    recalc::AggiornaStatistiche("Importi,Totali");
    EXPECT_EQ(SelectString("show lock_timeout"), "5s");
}

TEST_P(RicalcoloGestioneTest, ScopeDecidesWhatRunsAndAFailedStepIsUndoneAndCounted)
{
    StradaMaestra();
    // Nothing in scope: a warning, a non-zero answer, the flag untouched.
    Exec("update Gestioni set bErroreRiparto=" + Engine->SqlTrue());
    EXPECT_NE(RicalcolaGestione(Gestione, Opzioni(6)), 0);
    EXPECT_EQ(Utf8Log(), "avviso\t--- nulla da ricalcolare ---\n");
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=" + Engine->SqlTrue()), 1);
    EXPECT_EQ(Int("select count(*) from RateTotali"), 0);

    // Everything, then the actual only: the budget's rows and the instalments stay.
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Gestione.Opzioni.ListaTipi.ToStdString(), "0,1");
    EXPECT_TRUE(Gestione.Opzioni.FiltroMovimenti.IsEmpty());
    Exec("update Movimenti set Importo=3000 where idMovimento=1");
    Exec("update Movimenti set Importo=2000 where idMovimento=2");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(4)), 0) << Utf8Log();
    EXPECT_NE(Utf8Log().find("Arrotondamento eccessivo nel Preventivo: 1.800,00"), std::string::npos) << Utf8Log();
    EXPECT_EQ(Gestione.Opzioni.ListaTipi.ToStdString(), "1");
    EXPECT_EQ(Gestione.Opzioni.FiltroMovimenti.ToStdString(), " and Movimenti.Tipo in(1)");
    EXPECT_EQ(Gestione.Opzioni.FiltroImporti.ToStdString(), " and Importi.Tipo in (1)");
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0"), -12000000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), -20000000);
    EXPECT_EQ(Importo("select sum(Rata) from RateTotali"), 12000000);

    // Budget only.
    clsOpzioniRicalcolo preventivo = Opzioni(1);
    preventivo.bConsuntivo = false;
    ASSERT_EQ(RicalcolaGestione(Gestione, preventivo), 1) << Utf8Log();
    EXPECT_EQ(Gestione.Opzioni.FiltroMovimenti.ToStdString(), " and Movimenti.Tipo in(0)");
    EXPECT_EQ(Gestione.Opzioni.FiltroImporti.ToStdString(), " and Importi.Tipo in (0)");
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=0"), -30000000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), -20000000);
    Exec("update Movimenti set Importo=1200 where idMovimento=1");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();

    // The instalment step refused: its rows stay as before it, the run is incomplete and flagged.
    // The database's reason is UTF-8: the log takes it converted ("è" stays "è").
    Connessione->Execute(IsPostgres() ? "alter table RateTotali add constraint \"rata_più_piccola\" "
                                        "check (Rata < 150) not valid"
                                      : "create trigger rata_piccola before insert on RateTotali when new.Rata >= 150 "
                                        "begin select raise(abort,'rata_più_piccola'); end");
    Exec("update Movimenti set Importo=6000 where idMovimento=1");
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    EXPECT_EQ(Importo("select sum(Rata) from RateTotali"), 12000000);
    EXPECT_NE(Utf8Log().find("errore\tIl ricalcolo della Gestione non \xC3\xA8 stato completato correttamente.\n"
                             "Verifica e correggi gli errori elencati."),
              std::string::npos)
        << Utf8Log();
    EXPECT_TRUE(Gestione.bErroreRiparto);
    EXPECT_EQ(Int("select count(*) from Gestioni where bErroreRiparto=" + Engine->SqlTrue()), 1);
    // The log's own bytes are Windows-1252.
    std::string righe;
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        righe += Gestione.RigheLog.GetItem(i)->ToStdString() + "\n";
    EXPECT_NE(righe.find("rata_pi\xF9_piccola"), std::string::npos) << Utf8Log();
}

// An amount beyond what the cards take, stored by SQL, stops the run with a line naming its entry; one at the
// cards' limit is recalculated.
TEST_P(RicalcoloGestioneTest, AStoredAmountBeyondWhatTheCardsTakeNamesItsEntry)
{
    StradaMaestra();
    Exec("update Gestioni set Descrizione='Ordinaria' where idGestione=3");
    Exec("update Esercizi set Descrizione='2023' where idEsercizio=2");
    Gestione.DescrizioneGestione = vornbase::clsString("Ordinaria");
    Gestione.DescrizioneEsercizio = vornbase::clsString("2023");
    // The line names the entry's number, date and kind, its account and the amount as stored.
    const auto detto = [this] {
        const std::string log = Utf8Log();
        const std::size_t inizio = log.find("errore\tIl movimento n. ");
        return inizio == std::string::npos ? log : log.substr(inizio, log.find('\n', inizio) - inizio);
    };
    const std::string riga = "errore\tIl movimento n. 1 del 10/01/2023 (preventivo, Gestione Ordinaria) ha un importo "
                             "che il ricalcolo non pu\xC3\xB2 sommare: ";
    // One cent past the largest, either sign, and far past it (a double keeps its digits as it can).
    for (const char* importo : {"1000000000000", "-1000000000000", "9999999999999.99", "922337203685477.58"}) {
        Exec(std::string("update Movimenti set Importo=") + importo + " where idMovimento=1");
        Gestione.RigheLog.Clear();
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0) << importo;
        EXPECT_EQ(detto().substr(0, riga.size()), riga);
        if (std::string(importo).size() < 17)
            EXPECT_EQ(detto(), riga + importo);
    }
    // Of three entries past it, the budget's first by number is named.
    Exec("update Movimenti set Importo=-1000000000000 where idMovimento=2");
    Exec("update Movimenti set Importo=1000000000000 where idMovimento=1");
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(3,2,3,0,2,0,30,2000000000000,'2023-01-11')");
    Gestione.RigheLog.Clear();
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    EXPECT_EQ(detto(), riga + "1000000000000");
    Exec("delete from Movimenti where idMovimento=3");
    Exec("update Movimenti set Importo=1000 where idMovimento=2");
    // Ten-thousandths past the largest cents: the entry keeps cents, on either database, and is named as it is kept.
    for (const auto& [scritto, tenuto] : {std::pair{"999999999999.9999", "1000000000000"},
                                          std::pair{"-999999999999.995", "-1000000000000"}}) {
        Exec(std::string("update Movimenti set Importo=") + scritto + " where idMovimento=1");
        Gestione.RigheLog.Clear();
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0) << scritto;
        EXPECT_EQ(detto(), riga + tenuto);
    }
    // At the largest an entry keeps, either sign.
    for (const char* importo : {"999999999999.99", "-999999999999.99"}) {
        Exec(std::string("update Movimenti set Importo=") + importo + " where idMovimento=1");
        Gestione.RigheLog.Clear();
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << importo << "\n" << Utf8Log();
    }
}

// A run stopped by a step says the step's cause and only it: the closing checks would compare the entries with an
// allocation not made from them.
TEST_P(RicalcoloGestioneTest, AMissingInterestChapterIsTheOnlyCauseNamed)
{
    StradaMaestra();
    // The interest is reckoned on every run of a batch, the last or not.
    for (const bool ultima : {false, true}) {
        SCOPED_TRACE(ultima);
        Gestione.RigheLog.Clear();
        Gestione.CalcolaInteressi = true;
        Gestione.Interessi = db::Currency::FromScaled(100000);
        clsOpzioniRicalcolo opzioni = Opzioni(1);
        opzioni.bUltima = ultima;
        EXPECT_EQ(RicalcolaGestione(Gestione, opzioni), 0);
        // The errors of the log: the cause, then the run's end.
        const std::string log = Utf8Log();
        std::vector<std::string> errori;
        for (std::size_t i = log.find("errore\t"); i != std::string::npos; i = log.find("errore\t", i + 1))
            errori.push_back(log.substr(i, log.find('\n', i) - i));
        const std::vector<std::string> attesi = {
            "errore\tManca il Capitolo per la registrazione degli Interessi di Mora",
            "errore\tIl ricalcolo della Gestione non \xC3\xA8 stato completato correttamente."};
        EXPECT_EQ(errori, attesi) << log;
        EXPECT_EQ(Int("select count(*) from SubentriSaldi"), 0);
        EXPECT_TRUE(Gestione.bErroreRiparto);
    }
}

// Which steps run on which run of a batch: the archive's and the holders' checks on the first, the statement items
// and the cleaning of rows of no account on the last (the late interest on every one: above).
TEST_P(RicalcoloGestioneTest, EachStepRunsOnTheRunsOfTheBatchItsPlaceNames)
{
    StradaMaestra();
    Sql({"insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale) "
         "values(81,1,2,'Crediti verso condomini','R',1,0,0," + Engine->SqlTrue() + "," + Engine->SqlFalse() + ")",
         "update Tabelle set Codice='G' where idTabella=20",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Codice,FormulaCalcolo,OrdineCalcolo) "
         "values(22,2,'Doppia','C','D','G*2',1)"});
    // The readings in memory as the first run of a batch leaves them for the runs after it.
    Gestione.Opzioni = Opzioni(1);
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Utf8Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1) << Utf8Log();
    struct Caso {
        bool prima;
        bool ultima;
    };
    for (const Caso c : {Caso{false, false}, Caso{true, false}, Caso{false, true}, Caso{true, true}}) {
        SCOPED_TRACE(std::to_string(c.prima) + std::to_string(c.ultima));
        Exec("update Voci set Finale=0 where idVoce=81");
        Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,Saldo) values(1,null,1,20,5)");
        Exec("delete from Solleciti");
        clsOpzioniRicalcolo o = Opzioni(1);
        o.bPrima = c.prima;
        o.bUltima = c.ultima;
        ASSERT_EQ(RicalcolaGestione(Gestione, o), 1) << Utf8Log();
        // The reminders take the instalments due on every run.
        EXPECT_EQ(Importo("select sum(Importo) from Solleciti where Tipo=0"), 12000000);
        EXPECT_EQ(Importo("select Finale from Voci where idVoce=81"), c.ultima ? 10000000 : 0);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), c.ultima ? 0 : 1);
        // The calculated tables on every run.
        const std::string saldi = "select sum(Saldo) from SaldiTabelle where idGestione=3 and idTabella=";
        EXPECT_NE(Importo(saldi + "20"), 0);
        EXPECT_EQ(Importo(saldi + "22"), 2 * Importo(saldi + "20"));
        Exec("delete from SaldiTabelle where idGestione is null");
    }
    // A period ended before the year's end and an entry's competence ending before it starts: the first run mends
    // both and completes; another finds the days without holder.
    for (const bool prima : {false, true}) {
        SCOPED_TRACE(prima);
        Exec("update Subentri set UniAl='2023-11-30' where idSubentro=1");
        Exec("update Movimenti set MovDataDal='2023-05-01',MovDataAl='2023-04-01' where idMovimento=1");
        clsOpzioniRicalcolo o = Opzioni(1);
        o.bPrima = prima;
        o.bUltima = false;
        EXPECT_EQ(RicalcolaGestione(Gestione, o), prima ? 1 : 0) << Utf8Log();
        EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=1 and UniAl>'2023-12-30'"), prima ? 1 : 0);
        EXPECT_EQ(Text("select MovDataAl from Movimenti where idMovimento=1"), prima ? "<null>" : "01/04/2023");
    }
}

// The first run of a batch reads the readings again though it is not the last; a run neither first nor last checks
// the entries divided by hand.
TEST_P(RicalcoloGestioneTest, AFirstRunReadsTheReadingsAgainAndEveryRunChecksTheEntriesDividedByHand)
{
    StradaMaestra();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    Exec("update Letture set Lettura=700 where idUnita=1");
    clsOpzioniRicalcolo o = Opzioni(1);
    o.bPrima = true;
    o.bUltima = false;
    Gestione.RigheLog.Clear();
    ASSERT_EQ(RicalcolaGestione(Gestione, o), 1) << Utf8Log();
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1 and idUnita=1"), -5833300);
    // A run neither first nor last makes the groups' units again.
    Exec("delete from GruppiUnitaExp where idUnita=3");
    o.bPrima = false;
    Gestione.RigheLog.Clear();
    ASSERT_EQ(RicalcolaGestione(Gestione, o), 1) << Utf8Log();
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1 and idUnita=3"), -1666700);

    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(37,2,'A mano','M',1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(7,2,3,1,7,0,37,100,'2023-06-10')",
         "insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(7,30,90,1)"});
    Gestione.RigheLog.Clear();
    static_cast<void>(RicalcolaGestione(Gestione, o));
    EXPECT_NE(Utf8Log().find("Verifica il Movimento N.7 del Consuntivo perch\xC3\xA9 ha importi divisi per "
                             "-90,00000\xE2\x82\xAC invece di 100,00000\xE2\x82\xAC"),
              std::string::npos)
        << Utf8Log();
}

// An amount the allocation cannot bring to anybody is named with its entry and its cause, also within the
// tolerance, and never as a rounding; each case on its own, the rest of the account allocated.
TEST_P(RicalcoloGestioneTest, AnEntryTheAllocationCannotReachIsNamedWithItsCause)
{
    StradaMaestra();
    // The readings of the year loaded by the first account of a batch.
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    Sql({"insert into Unita(idUnita,idCondominio,Sigla) values(4,1,'A4')",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Scale','M',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Competenza,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Spese personali','U',20,'O',100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(32,2,'Senza tabella','U',10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Competenza,ValPro,ValAff,ValUsu,Segno) "
         "values(33,2,'Indefinito','U',20,'I',100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(35,2,'Ascensore','U',21,10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(36,2,'Diviso','D',1)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Importo,Ordine) values(36,32,1,0,1)"});
    struct Caso {
        int capitolo;
        const char* unita;
        const char* persona;
        const char* importo;
        std::string riga;
    };
    const std::string inizio = "errore\tIl Movimento n. 2 (consuntivo) di ";
    const Caso casi[] = {
        {31, "null", "null", "12.5",
         inizio + "12,50 \xE2\x82\xAC sul Capitolo \"Spese personali\" (Tabella \"Generale\") non \xC3\xA8 ripartito: "
                  "il Capitolo ha competenza Personale e il Movimento non indica l'Unit\xC3\xA0 Immobiliare.\n"},
        {31, "null", "101", "0.3",
         inizio + "0,30 \xE2\x82\xAC sul Capitolo \"Spese personali\" (Tabella \"Generale\") non \xC3\xA8 ripartito: "
                  "il Capitolo ha competenza Personale e il Movimento non indica l'Unit\xC3\xA0 Immobiliare.\n"},
        {32, "null", "null", "12.5",
         inizio + "12,50 \xE2\x82\xAC sul Capitolo \"Senza tabella\" non \xC3\xA8 ripartito: il Capitolo non \xC3\xA8 "
                  "associato ad una Tabella.\n"},
        {33, "null", "null", "12.5",
         inizio + "12,50 \xE2\x82\xAC sul Capitolo \"Indefinito\" (Tabella \"Generale\") non \xC3\xA8 ripartito: il "
                  "Movimento non indica l'Unit\xC3\xA0 Immobiliare e il Capitolo non ha un Gruppo.\n"},
        {35, "null", "null", "12.5",
         inizio + "12,50 \xE2\x82\xAC sul Capitolo \"Ascensore\" (Tabella \"Scale\", Gruppo \"Tutti\") non \xC3\xA8 "
                  "ripartito: la Tabella non ha Millesimi o Letture per le Unit\xC3\xA0 del Gruppo.\n"},
        {36, "null", "null", "12.5",
         "errore\tIl Movimento n. 2/1 (consuntivo) di 12,50 \xE2\x82\xAC sul Capitolo \"Senza tabella\" non \xC3\xA8 "
         "ripartito: il Capitolo non \xC3\xA8 associato ad una Tabella.\n"},
        {31, "4", "101", "12.5",
         inizio + "12,50 \xE2\x82\xAC sul Capitolo \"Spese personali\" (Tabella \"Generale\") non \xC3\xA8 ripartito: "
                  "l'Unit\xC3\xA0 Immobiliare non ha Subentri (proprietari, affittuari) a cui addebitarlo.\n"},
    };
    clsOpzioniRicalcolo seconda = Opzioni(1);
    // Not the first account of a batch: the archive's checks do not run, the closing one does.
    seconda.bPrima = false;
    for (const Caso& c : casi) {
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idUnita,"
             "idPersona,Importo,Data) values(9,2,3,1,2,0," + std::to_string(c.capitolo) + "," + c.unita + "," +
             c.persona + "," + c.importo + ",'2023-06-10')");
        Gestione.RigheLog.Clear();
        EXPECT_EQ(RicalcolaGestione(Gestione, seconda), 0) << c.riga;
        const std::string log = Utf8Log();
        EXPECT_NE(log.find(c.riga), std::string::npos) << log;
        // The entry is named once, with its one cause.
        EXPECT_EQ(log.find(inizio, log.find(inizio) + 1), std::string::npos) << log;
        EXPECT_EQ(log.find("Arrotondamento"), std::string::npos) << log;
        // The rest is allocated as without the entry.
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1 and idPersona=103"), -2000000) << c.riga;
        Exec("delete from Movimenti where idMovimento=9");
    }
    // As the first account of a batch the archive's check names the personal entry, and the run stops there.
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(9,2,3,1,2,0,31,12.5,'2023-06-10')");
    Gestione.RigheLog.Clear();
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    const std::string log = Utf8Log();
    EXPECT_NE(log.find("perch\xC3\xA9 il relativo Capitolo ha competenza Personale:\nerrore\tConsuntivo - N.2 - "
                       "Spese personali\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Arrotondamento"), std::string::npos) << log;
    Exec("delete from Movimenti where idMovimento=9");
    ASSERT_EQ(RicalcolaGestione(Gestione, seconda), 1) << Utf8Log();
}

// A share of a unit that the balances can give nobody is named with the entry, the unit and the cause, never as a
// rounding: days of the account before the year, a unit of the group's sum the group does not list, a unit without
// meters in a table divided by them, days the unit's periods leave without owner in an account whose registry
// checks do not run.
TEST_P(RicalcoloGestioneTest, AShareNoHolderCanTakeIsNamedWithItsEntryAndUnit)
{
    StradaMaestra();
    for (int u = 1; u <= 3; ++u)
        Exec("update Unita set Interno='A" + std::to_string(u) + "' where idUnita=" + std::to_string(u));
    const std::string preventivo = "errore\tIl Movimento n. 1 (preventivo) di 1.200,00 \xE2\x82\xAC sul Capitolo "
                                   "\"Pulizie\" (Tabella \"Generale\", Gruppo \"Tutti\") non \xC3\xA8 ripartito per "
                                   "intero: ";
    const std::string consuntivo = "errore\tIl Movimento n. 1 (consuntivo) di 1.000,00 \xE2\x82\xAC sul Capitolo "
                                   "\"Pulizie\" (Tabella \"Generale\", Gruppo \"Tutti\") non \xC3\xA8 ripartito per "
                                   "intero: ";
    const std::string senza = " non ha Subentri che indichino a chi addebitarlo dal ";
    const std::string fuori = " ha Millesimi o Letture nella Tabella per il Gruppo ma ";
    struct Caso {
        const char* nome;
        bool prima;  // the first account of a batch, whose checks of the registry run
        double inizio;  // the account's first day
        std::vector<std::string> prepara, ripristina;
        std::string causa;
    };
    const std::string letture4 = "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,4,";
    const Caso casi[] = {
        {"prima dell'esercizio", true, k1Gen2023 - 92,
         {"update Gestioni set InizioGes='2022-10-01' where idGestione=3"},
         {"update Gestioni set InizioGes=null where idGestione=3"},
         "l'Unit\xC3\xA0 Immobiliare \"A1:Uno\"" + senza + "01/10/2022 al 31/12/2022."},
        {"altro condominio", true, k1Gen2023,
         {"insert into Condomini(idCondominio,Nome) values(7,'Secondo')",
          "insert into Unita(idUnita,idCondominio,Sigla) values(4,7,'B1')",
          "insert into GruppiUnita(idGruppo,idUnita) values(10,4)", letture4 + "0,100)", letture4 + "1,100)"},
         {"delete from GruppiUnita where idUnita=4", "delete from Letture where idUnita=4",
          "delete from Unita where idUnita=4", "delete from Condomini where idCondominio=7"},
         "l'Unit\xC3\xA0 Immobiliare \"B1\"" + fuori + "\xC3\xA8 di un altro Condominio."},
        {"senza contatori", true, k1Gen2023,
         {"update Tabelle set RipartoSubentri=1 where idTabella=20",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,1,1,20,0,10)",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,1,1,20,1,10)",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,3,3,20,0,10)",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,3,3,20,1,10)"},
         {"delete from Contatori", "update Tabelle set RipartoSubentri=0 where idTabella=20"},
         "l'Unit\xC3\xA0 Immobiliare \"A2:Due\" non ha Letture dei Contatori nella Tabella."},
        {"contatore senza proprietario", true, k1Gen2023,
         {"insert into Persone(idPersona,idCondominio,Nominativo) values(120,1,'Inquilino')",
          "update Subentri set UniAl='2023-06-30' where idSubentro=2",
          "insert into Subentri(idSubentro,idUnita,idAffittuario,UniDal,UniAl) values(9,2,120,'2023-07-01',"
          "'2023-12-31')",
          "update Tabelle set RipartoSubentri=1 where idTabella=20",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) select 2,idSubentro,"
          "idUnita,20,0,10 from Subentri",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) select 2,idSubentro,"
          "idUnita,20,1,10 from Subentri"},
         {"delete from Contatori", "update Tabelle set RipartoSubentri=0 where idTabella=20",
          "delete from Subentri where idSubentro=9", "update Subentri set UniAl='2023-12-31' where idSubentro=2",
          "delete from Persone where idPersona=120"},
         "l'Unit\xC3\xA0 Immobiliare \"A2:/Inquilino\" ha Letture dei Contatori del Subentro dal 01/07/2023 al "
         "31/12/2023, che non indica a chi addebitarlo."},
        {"contatore di un altro subentro", true, k1Gen2023,
         {"update Tabelle set RipartoSubentri=1 where idTabella=20",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) select 2,idSubentro,"
          "idUnita,20,0,10 from Subentri",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) select 2,idSubentro,"
          "idUnita,20,1,10 from Subentri",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,99,2,20,0,5)",
          "insert into Contatori(idEsercizio,idSubentro,idUnita,idTabella,Tipo,Contatore) values(2,99,2,20,1,5)"},
         {"delete from Contatori", "update Tabelle set RipartoSubentri=0 where idTabella=20"},
         "l'Unit\xC3\xA0 Immobiliare \"A2:Due\" ha Letture dei Contatori di un Subentro che non \xC3\xA8 suo."},
        {"coobbligati senza quote", true, k1Gen2023,
         {"insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,103,102,0)"},
         {"delete from CoPersone"}, ""},
        {"coobbligati senza quote indicate", true, k1Gen2023,
         {"insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,103,102,null)"},
         {"delete from CoPersone"}, ""},
        {"un buco", false, k1Gen2023, {"update Subentri set UniAl='2023-06-30' where idSubentro=2"},
         {"update Subentri set UniAl='2023-12-31' where idSubentro=2"},
         "l'Unit\xC3\xA0 Immobiliare \"A2:Due\"" + senza + "01/07/2023 al 31/12/2023."},
        {"un giorno", false, k1Gen2023, {"update Subentri set UniDal='2023-01-02' where idSubentro=3"},
         {"update Subentri set UniDal='2023-01-01' where idSubentro=3"},
         "l'Unit\xC3\xA0 Immobiliare \"A3:Tre\"" + senza + "01/01/2023 al 01/01/2023."},
        {"senza proprietario", false, k1Gen2023,
         {"insert into Persone(idPersona,idCondominio,Nominativo) values(120,1,'Inquilino')",
          "update Subentri set UniAl='2023-06-30' where idSubentro=2",
          "insert into Subentri(idSubentro,idUnita,idAffittuario,UniDal,UniAl) values(9,2,120,'2023-07-01',"
          "'2023-12-31')"},
         {"delete from Subentri where idSubentro=9", "update Subentri set UniAl='2023-12-31' where idSubentro=2",
          "delete from Persone where idPersona=120"},
         "l'Unit\xC3\xA0 Immobiliare \"A2:Due\"" + senza + "01/07/2023 al 31/12/2023."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (const std::string& s : c.prepara)
            Exec(s);
        Gestione.InizioGes = c.inizio;
        clsOpzioniRicalcolo opzioni = Opzioni(1);
        opzioni.bPrima = c.prima;
        Gestione.RigheLog.Clear();
        EXPECT_EQ(RicalcolaGestione(Gestione, opzioni), 0);
        const std::string log = Utf8Log();
        // Without a cause of the entry, the person whose share is lost.
        for (const auto& [tipo, movimento] : {std::pair{"Preventivo", preventivo}, std::pair{"Consuntivo", consuntivo}})
            EXPECT_NE(log.find(c.causa.empty() ? "errore\tLa parte di \"Tre\" nel " + std::string(tipo) +
                                                     " non \xC3\xA8 ripartita: le quote dei suoi Coobbligati sommano "
                                                     "a zero.\n"
                                               : movimento + c.causa + "\n"),
                      std::string::npos)
                << log;
        EXPECT_EQ(log.find("Arrotondamento"), std::string::npos) << log;
        for (const std::string& s : c.ripristina)
            Exec(s);
    }
    Gestione.InizioGes = k1Gen2023;
    // A group entry's days beyond the account's, on either side, are the account's own.
    Exec("update Movimenti set MovDataDal='2022-12-01',MovDataAl='2024-01-31' where idMovimento=2");
    Gestione.RigheLog.Clear();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
}

// Seven units of a seventh of the thousandths each (142,857, the last 142,858), a chapter split 33,33 to the owner
// and 66,67 to the tenant, an owner exempt from half of it from July, a unit sold in May: three entries of the
// largest amount a card takes, over the year, over days of their own and over the second half, add up to the cent
// in the allocation, the units' totals and the balances, each unit gets its exact share to the cent, and the
// closing check finds nothing.
TEST_P(RicalcoloGestioneTest, AnEntryOfTheLargestAmountOverSevenOddSharesAddsUpToTheCent)
{
    StradaMaestra();
    const std::string movimento = "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,"
                                  "idCapitolo,Importo,Data,MovDataDal,MovDataAl) values(";
    Sql({"update Capitoli set ValPro=33.33,ValAff=66.67 where idCapitolo=30",
         "update Movimenti set Importo=999999999999.99 where idMovimento=2",
         movimento + "7,2,3,1,7,0,30,999999999999.99,'2023-03-10','2023-02-11','2023-09-17')",
         movimento + "8,2,3,1,8,0,30,999999999999.99,'2023-03-10','2023-07-01','2023-12-31')",
         "update Esercizi set ArrMassimo=0", "update Letture set Lettura=142.857",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(120,1,'Inquilino')",
         "update Subentri set idAffittuario=120 where idUnita=3",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(130,1,'Compratore')",
         "update Subentri set UniAl='2023-05-16' where idSubentro=2",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(19,2,130,'2023-05-17',"
         "'2023-12-31')",
         "insert into EsenzioniRiparto(idEsercizio,idPersona,idTabella,EszDal,EszQuota,Ordine) "
         "values(2,101,20,'2023-07-01',50,1)"});
    for (int u = 4; u <= 7; ++u) {
        const std::string U = std::to_string(u);
        const std::string P = std::to_string(100 + u);
        Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(" + P + ",1,'Persona " + U + "')",
             "insert into Unita(idUnita,idCondominio,Sigla) values(" + U + ",1,'A" + U + "')",
             "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(" + U + "," + U + "," + P +
                 ",'2023-01-01','2023-12-31')",
             "insert into GruppiUnita(idGruppo,idUnita) values(10," + U + ")",
             "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10," + U + ")"});
        for (int tipo = 0; tipo < 2; ++tipo)
            Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + U + "," +
                 std::to_string(tipo) + "," + (u == 7 ? "142.858" : "142.857") + ")");
    }
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Utf8Log().find("Arrotondamento eccessivo"), std::string::npos) << Utf8Log();
    // The three entries, as expenses, in cents.
    const long double centesimi = -3 * 99999999999999.0L;
    const std::string dove = " where Tipo=1 and idTabella=20 and idGestione=3";
    for (const auto& [somma, tavola] : {std::pair{"ImportoPro+ImportoAff+ImportoUsu", "Importi"},
                                        std::pair{"TotalePro+TotaleAff+TotaleUsu", "Totali"},
                                        std::pair{"X", "SaldiTabelle"}, std::pair{"Saldo", "SaldiTabelle"},
                                        std::pair{"SaldoPro+SaldoAff+SaldoUsu", "SubentriSaldi"}})
        EXPECT_EQ(Text(std::string("select cast(round(sum(") + somma + ")*100) as bigint) from " + tavola + dove),
                  "-299999999999997")
            << tavola << " " << somma;
    // Each unit's owner and tenant parts, each within a cent of its exact value.
    for (int u = 1; u <= 7; ++u)
        for (const auto& [parte, quota] : {std::pair{"TotalePro", 0.3333L}, std::pair{"TotaleAff", 0.6667L}}) {
            const long double esatta = centesimi * quota * (u == 7 ? 142.858L : 142.857L) / 1000.0L;
            const std::string totale = Text(std::string("select cast(round(sum(") + parte + ")*100) as bigint) from "
                                            "Totali" + dove + " and idPersona is null and idUnita=" +
                                            std::to_string(u));
            EXPECT_LT(std::fabs(std::stold(totale) - esatta), 1.0L) << "unit " << u << " " << parte << ": " << totale;
        }
}

TEST(RicalcoloLogTest, AnExceptionsTextIsConvertedOnceIntoTheLog)
{
    // The data layer's words are UTF-8, the program's own Windows-1252.
    EXPECT_EQ(clsGestione::TestoErrore("'9' non \xC3\xA8 un valore monetario valido").ToStdString(),
              "'9' non \xE8 un valore monetario valido");
    EXPECT_EQ(clsGestione::TestoErrore("errori nell'impostazione delle Unit\xE0").ToStdString(),
              "errori nell'impostazione delle Unit\xE0");
}

TEST_P(RicalcoloGestioneTest, AGroupErrorStopsTheStepsAndAnAllocationOffByACentIsReported)
{
    StradaMaestra();
    Exec("update Gruppi set bPrincipale=" + Engine->SqlFalse());
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    const std::string log = Utf8Log();
    EXPECT_NE(log.find("errore\tErrore durante il Ricalcolo della Gestione\nerrore\tCi sono errori "
                       "nell'impostazione delle Unit\xC3\xA0, dei Subentri o di altri dati anagrafici!"),
              std::string::npos)
        << log;
    EXPECT_EQ(Int("select count(*) from RateTotali"), 0);

    Exec("update Gruppi set bPrincipale=" + Engine->SqlTrue());
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    Exec("update SubentriSaldi set SaldoPro=SaldoPro-0.01 where Tipo=1 and idUnita=1");
    Gestione.RigheLog.Clear();
    EXPECT_EQ(VerificaTotali(Gestione), 0);
    // The line gives both sides of the check, so the user sees which one is off.
    EXPECT_NE(Utf8Log().find("errore\tArrotondamento eccessivo nel Consuntivo: 0,01 \xE2\x82\xAC (movimenti da "
                             "ripartire -1.000,00 \xE2\x82\xAC, ripartiti -1.000,01 \xE2\x82\xAC)"),
              std::string::npos)
        << Utf8Log();
    Exec("update Esercizi set ArrMassimo=0.01");
    EXPECT_EQ(VerificaTotali(Gestione), 1);
}

TEST_P(RicalcoloGestioneTest, TheYearEndStepsCountWhatTheyFind)
{
    StradaMaestra();
    Sql({"insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale) "
         "values(81,1,2,'Crediti verso condomini','R',1,0,0," + Engine->SqlTrue() + "," + Engine->SqlFalse() + ")",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,Saldo) values(1,null,1,20,5)"});
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    // The owners' debts of the actual, the register numbered, the balances of no account gone.
    EXPECT_EQ(Importo("select Finale from Voci where idVoce=81"), 10000000);
    EXPECT_EQ(Int("select count(*) from MovCC where Progressivo in(1,2) and idEsercizioReg=2"), 2);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idGestione is null"), 0);

    struct Caso {
        std::string guasto, riparo, atteso;
    };
    const Caso casi[] = {
        {"alter table Rettifiche rename column Importo to ImportoVecchio",
         "alter table Rettifiche rename column ImportoVecchio to Importo", "errore\tErrore nel ricalcolo Voci ("},
        {"insert into Unita(idUnita,idCondominio,Sigla) values(4,1,'A4')", "delete from Unita where idUnita=4",
         "errore\tMancano i subentri per queste Unit\xC3\xA0 Immobiliari:\nerrore\tA4"},
    };
    for (const Caso& c : casi) {
        Exec(c.guasto);
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0) << c.guasto;
        Exec(c.riparo);
        EXPECT_NE(Utf8Log().find(c.atteso), std::string::npos) << Utf8Log();
        EXPECT_TRUE(Gestione.bErroreRiparto) << c.guasto;
    }
    EXPECT_EQ(Int("select count(*) from Esercizi where idEsercizio=2 and bErroreSP=" + Engine->SqlTrue()), 1);
}

TEST_P(RicalcoloGestioneTest, OwnershipPeriodsAreChainedOverTheYear)
{
    Base();
    Sql({"update Subentri set UniAl='2023-06-30' where idUnita=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,101,'2023-08-01',"
         "'2023-12-31')",
         "update Subentri set UniDal='2023-03-01',UniAl='2023-11-30' where idUnita=2",
         "update Subentri set idProprietario=null,UniDal='2023-01-02' where idUnita=3",
         "update Unita set Interno='7' where idUnita=3"});
    Contesto();
    ASSERT_EQ(VerificaSubentri(Gestione), 1) << Utf8Log();
    // A first period starting a day late starts with the year.
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=3 and UniDal='2023-01-01'"), 1);
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=1 and UniAl='2023-07-31'"), 1);
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=2 and UniDal='2023-01-01' and "
                  "UniAl='2023-12-31'"), 1);
    EXPECT_NE(Utf8Log().find("errore\tL'interno 7 (#3) non ha il Proprietario!"), std::string::npos) << Utf8Log();
}

TEST_P(RicalcoloGestioneTest, AUnitTwiceInOneTreeOfGroupsIsReported)
{
    Base();
    Sql({"update Gruppi set bPrincipale=" + Engine->SqlTrue() + " where idGruppo=10",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(11,1,'0.1','Scala A',10)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(12,1,'1','Box',12)",
         "insert into GruppiUnita(idGruppo,idUnita) values(12,1)"});
    Contesto();
    EXPECT_EQ(VerificaGruppi(Gestione, 1), 1) << Utf8Log();
    Exec("insert into GruppiUnita(idGruppo,idUnita) values(11,2)");
    EXPECT_EQ(VerificaGruppi(Gestione, 1), 0);
    const std::string log = Utf8Log();
    EXPECT_TRUE(log.find("non pu\xC3\xB2 appartenere sia al gruppo 'Scala A' che al gruppo 'Tutti'") !=
                    std::string::npos ||
                log.find("non pu\xC3\xB2 appartenere sia al gruppo 'Tutti' che al gruppo 'Scala A'") !=
                    std::string::npos)
        << log;
}

// Registrations posted since the statistics were taken, beyond what the server's automatic analysis lets pass, are
// planned as they are: the run takes their statistics before it begins.
TEST_P(RicalcoloGestioneTest, ARunTakesTheStatisticsOfTheRegistrationsPostedSinceTheyWereLastTaken)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite plans by its indexes alone";
    StradaMaestra();
    Contesto();
    Exec("analyze MovCC");
    const std::string analisi = "select analyze_count from pg_stat_user_tables where relid='movcc'::regclass";
    const long long prima = Int(analisi);
    // Another condominium's: the account's run stays as it was.
    Exec("insert into MovCC(idCondominio,Importo,Data) select 99,1,date '2023-01-02' from generate_series(1,60)");
    // The session's counters reach the server's as it waits for the next statement.
    Exec("select pg_stat_force_next_flush()");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Int(analisi) - prima, 1);
}

// Another workstation holding what the run must write past the wait (the group it is saving, or on SQLite the
// archive's write lock): the run starts again a few times, then says others are posting, saves nothing and leaves
// the allocation-error flag as it was; once the other has finished it completes.
TEST_P(RicalcoloGestioneTest, ARunKeptOutByAnotherWorkstationSaysSoAndLeavesTheAccountAsItWas)
{
    StradaMaestra();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    const long long saldi = Importo("select sum(Saldo) from SaldiTabelle where Tipo=1");
    // The other's lock is waited for a second instead of the program's five, at each attempt and at the counters'
    // update after them: the server's lock time-out on PostgreSQL; on SQLite the engine's command time-out, which
    // the connection keeps from the engine's next statement on.
    if (IsPostgres())
        Exec("set lock_timeout=1000");
    else
        Engine->SetCommandTimeout(1);
    Exec("update Movimenti set Importo=1500 where idMovimento=2");
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    altra.BeginTrans();
    altra.Execute("update Gruppi set Nome='Tutti' where idGruppo=10");
    Gestione.RigheLog.Clear();
    EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 0);
    EXPECT_EQ(TentativiRicalcolo(), 3) << "every attempt kept out";
    const std::string log = Utf8Log();
    EXPECT_NE(log.find("errore\tIl ricalcolo della Gestione non \xC3\xA8 stato completato: altre postazioni stanno "
                       "registrando in questa Gestione e i dati cambiavano durante il calcolo.\nNessuna modifica "
                       "salvata: riprova quando hanno finito."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Arrotondamento"), std::string::npos) << log;
    // The lines written before the attempts stay: only the attempts' own are taken back.
    EXPECT_NE(log.find("Ricalcolo di: "), std::string::npos) << log;
    EXPECT_EQ(log.find("non \xC3\xA8 stato completato correttamente"), std::string::npos) << log;
    // The cause is the others: no fault of the account is named.
    EXPECT_EQ(log.find("Errore durante il Ricalcolo"), std::string::npos) << log;
    EXPECT_EQ(log.find("errori nell'impostazione"), std::string::npos) << log;
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 0);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), saldi) << "nothing saved";
    altra.RollbackTrans();

    Gestione.RigheLog.Clear();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), saldi * 3 / 2);
}

// Another workstation posts while the closing checks run, after the run's writes are kept: the post finds the
// condominium's lock free, the checks read what the run kept (complete, no difference named), the entry waits for
// the next run with the flag its post set, and that run allocates it as any run after the post.
TEST_P(RicalcoloGestioneTest, APostKeptWhileTheChecksRunWaitsForTheNextRunWithItsFlag)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the condominium's lock is PostgreSQL's";
    StradaMaestra();
    Exec("select setval(pg_get_serial_sequence('movimenti','idmovimento'),100)");
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    const long long saldi = Importo("select sum(Saldo) from SaldiTabelle where Tipo=1");
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    struct Posta : clsAscoltoRicalcolo {
        db::TADOConnection& altra;
        std::string libero;
        explicit Posta(db::TADOConnection& c) : altra(c) {}
        void IniziaAvanzamento(int) override {}
        void AvanzaPasso() override {}
        vornbase::clsString TestoLog() override { return {}; }
        // As the last check begins: the post of an actual entry of 500.00 and its flag, as a workstation keeps it.
        void AggiungiLog(const vornbase::clsString& testo) override
        {
            if (testo.ToStdString().rfind("passo 26/", 0) != 0)
                return;
            const db::ResultSet r =
                altra.Query("select case when pg_try_advisory_lock_shared(7102,1) then 'libero' end");
            libero = r.RowCount() == 1 ? r.Cells[0].ToString() : "";
            altra.BeginTrans();
            altra.Execute("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
                          "values(2,3,1,2,0,30,500,'2023-06-10')");
            altra.Execute("update Gestioni set bErroreRiparto=1 where idGestione=3");
            altra.CommitTrans();
            altra.Query("select pg_advisory_unlock_all()");
        }
    } posta(altra);
    Gestione.RigheLog.Clear();
    {
        const struct Ascolto {
            explicit Ascolto(clsAscoltoRicalcolo& a) { RegistraAscoltoRicalcolo(&a); }
            ~Ascolto() { RegistraAscoltoRicalcolo(nullptr); }
        } ascolto(posta);
        EXPECT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    }
    EXPECT_EQ(posta.libero, "libero");
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), saldi);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 1);

    Gestione.RigheLog.Clear();
    ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where Tipo=1"), saldi * 3 / 2);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 0);
}

// Late interest at 10% within a whole run, on each engine: one actual entry per unit on the interest chapter, numbered
// after the account's entries from its counter, dated at the end and allocated as the run's other entries; a second
// run rewrites the same entries.
TEST_P(RicalcoloGestioneTest, AWholeRunWritesTheLateInterestAfterTheAccountsEntries)
{
    StradaMaestra();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(40,2,'Interessi','I',20,10,100,0,0,-1)",
         "update Gestioni set idCapInteressi=40 where idGestione=3"});
    Gestione.CalcolaInteressi = true;
    Gestione.Interessi = db::Currency::FromScaled(100000);
    Gestione.FineInteressi = k31Dic2023;
    // Each unit's three instalments (of 200.00, 120.00, 80.00) due 319, 230 and 107 days before the end.
    const std::string attese = "1 2 40 1 101 3595;1 3 40 2 102 2157;1 4 40 3 103 1438;";
    const std::string interessi =
        "select row_number() over(order by Numero) n,Tipo||' '||Numero||' '||idCapitolo||' '||idUnita||' '||"
        "idPersona||' '||cast(round(Importo*100) as integer) r from Movimenti where idCapitolo=40 and Data=" +
        DbDateOrNull(db::TDateTime{k31Dic2023}, false);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        Gestione.RigheLog.Clear();
        ASSERT_EQ(RicalcolaGestione(Gestione, Opzioni(1)), 1) << Utf8Log();
        EXPECT_EQ(Righe(interessi), attese);
        EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=40"), 3);
    }
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 0);
    // The user's next actual entry follows them.
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Database, RicalcoloGestioneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
