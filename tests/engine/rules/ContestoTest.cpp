/*
 * Runs the context switch, the entry counters, the lookup cache and the operator login against a
 * real archive, once for each database backend. Most tests seed rows first, then call Start, then
 * move the global Gestione to an account and compare its fields, the data modules' rows and the
 * stored values with what the seed implies. State passes between the steps through globals such as
 * Gestione, CacheCondavero, damEsercizio and bArchiviChiusi, so the order of the steps inside a
 * test matters. Dialogs are answered by handlers set before the call that opens them. Where
 * another workstation is needed, a second connection to the same archive writes beside the
 * program's own.
 */
#include "ArchivioFixture.h"

#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/state/Operatori.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsCStrings.h"

#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

// The two contexts share no id: years 2 and 5, accounts 3 and 6, chapters 10 and 11. A row or a
// total that leaks from one into the other therefore shows up as a wrong number instead of
// matching by chance.
class ContestoTest : public ArchivioTest {
protected:
    // Two condominiums: (1, year 2, account 3) and (4, year 5, account 6), with rows of every context set in each.
    void DueContesti()
    {
        // Parents are inserted before the rows that name them: condominium, year, account, then
        // the rest. Entries and persons get no id here, so tests that need one select it. Each
        // account holds one entry of Tipo 1 and one of Tipo 0, both numbered 1, and only year 2
        // has a chapter of Tipo 'R'. The tests' expected numbers rest on these rows.
        PreparaArchivio([](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome,Indirizzo) values(1,'Primo','Via Roma 1')",
                     "insert into Condomini(idCondominio,Nome) values(4,'Secondo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,ArrRate) "
                     "values(2,1,'Esercizio A','2024-01-01','2024-12-31',0)",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,ArrRate) "
                     "values(5,4,'Esercizio B','2024-01-01','2024-12-31',0.5)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(3,1,2,'Ordinaria A',1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(6,4,5,'Ordinaria B',1)",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(10,2,'Pulizie','U')",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(11,5,'Luce','U')",
                     "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(12,2,'Rate','R')",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,5,'Generale','M')",
                     "insert into Letture(idEsercizio,idTabella,Tipo) values(2,20,0)",
                     "insert into Letture(idEsercizio,idTabella,Tipo) values(5,21,0)",
                     "insert into Persone(idCondominio,Nominativo) values(1,'Rossi')",
                     "insert into Persone(idCondominio,Nominativo) values(4,'Bianchi')",
                     "insert into Conti(idConto,idCondominio,Nome,Tipo) values(30,1,'Conto A',0)",
                     "insert into Conti(idConto,idCondominio,Nome,Tipo) values(31,4,'Conto B',0)",
                     "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,Importo) values(1,30,2,2,1)",
                     "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,Importo) values(4,31,5,5,1)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(2,3,1,1,0,1)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(2,3,0,1,0,1)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(5,6,1,1,0,1)",
                     "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(5,6,0,1,0,1)",
                 })
                c.Execute(sql);
        });
    }

    // Every row of the data set has the value in the column.
    static void SoloContesto(db::TDataSet* dataSet, const char* colonna, int valore)
    {
        // The filter goes off so that a row of the other context is met by the loop and not merely
        // hidden. It stays off afterwards.
        dataSet->SetFiltered(false);
        dataSet->Open();
        // Without this an empty data set would pass, since the loop below would check nothing. The
        // assertion ends only this helper; the calling test goes on.
        ASSERT_GT(dataSet->RecordCount(), 0) << dataSet->Name;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            EXPECT_EQ(GetFieldAsInt(dataSet, colonna), valore) << dataSet->Name;
    }
};

TEST_P(ContestoTest, TheSwitchShowsOnlyTheContextInTheEightSets)
{
    DueContesti();
    Start();
    // Only the account is named. The condominium 1 and the year 2 checked below have to come from
    // the account's own row.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    EXPECT_EQ(Gestione.idCondominio, 1);
    EXPECT_EQ(Gestione.idEsercizio, 2);
    EXPECT_EQ(Gestione.idGestione, 3);
    EXPECT_EQ(Utf8(Gestione.TestoIdGestione), "3");
    // Val counts ten-thousandths: the 0.5 stored for year 5 reads as 5000 further down. The 0
    // stored for year 2 reads as 100, that is 0.01, so a zero is not passed on as it is.
    EXPECT_EQ(Gestione.ArrRate.Val, 100);
    EXPECT_EQ(Utf8(Gestione.DescrizioneGestione), "Ordinaria A");
    // The account was inserted with no start date, and its start comes out equal to the year's.
    EXPECT_DOUBLE_EQ(Gestione.InizioGes, Gestione.Inizio);
    int ids[3];
    // The third id filled in is the account's; it has to follow the move just made.
    UltimiIdContesto(ids[0], ids[1], ids[2]);
    EXPECT_EQ(ids[2], 3);
    // The forms open the entries' master queries and the accounts with the cursors.
    damEsercizio->sqlFiltroMovCons->Open();
    damEsercizio->sqlFiltroMovPrev->Open();
    damCondominio->tblConti->Open();
    // Each set is checked on the column that ties it to the context: entries on the account,
    // readings, chapters and tables on the year, persons and MovCC on the condominium. The
    // register goes by idEsercizioReg, not by idEsercizio.
    SoloContesto(damEsercizio->tblMovimentiConsuntivo, "idGestione", 3);
    SoloContesto(damEsercizio->tblMovimentiPreventivo, "idGestione", 3);
    SoloContesto(damEsercizio->tblLetture, "idEsercizio", 2);
    SoloContesto(damEsercizio->tblCapitoli, "idEsercizio", 2);
    SoloContesto(damEsercizio->tblTabelle, "idEsercizio", 2);
    SoloContesto(damCondominio->tblPersone, "idCondominio", 1);
    SoloContesto(damCondominio->tblMovCC, "idCondominio", 1);
    SoloContesto(damEsercizio->tblRegistro, "idEsercizioReg", 2);
    // The command is still the bare name of the view after the move: the limit to year 2 is not
    // written into this text.
    EXPECT_EQ(damEsercizio->tblCapitoli->CommandText(), "ViewCapitoliEsercizio");
    EXPECT_EQ(Gestione.TipiCapitolo.at(10), 'U');
    // Chapter 12 is the one chapter of year 2 with Tipo 'R'.
    EXPECT_EQ(Gestione.idCapitoloRate, 12);

    // The second move starts from a live context with its data sets open, so it also shows that
    // what the first one loaded is replaced.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(6));
    EXPECT_EQ(Gestione.ArrRate.Val, 5000);
    SoloContesto(damEsercizio->tblCapitoli, "idEsercizio", 5);
    SoloContesto(damCondominio->tblPersone, "idCondominio", 4);
    // The map of chapter types has to be rebuilt, not added to: chapter 10 belongs to year 2 and
    // must be gone in year 5.
    EXPECT_EQ(Gestione.TipiCapitolo.count(10), 0u);
}

// An entry's withholding shows what its rows add up to in each year the context moves to, back and forth, with no
// change of the data between.
TEST_P(ContestoTest, AnEntrysWithholdingIsItsRowsTotalInEachYearMovedTo)
{
    DueContesti();
    Start();
    // The rows are made by a select on the entries because the entries' ids are given by the
    // database. The entry of account 3 gets a withholding of 3, that of account 6 one of 7.
    for (const auto& [gestione, ritenuta] : {std::pair{3, "3"}, std::pair{6, "7"}})
        Exec(std::string("insert into MovCU(idEsercizio,idMovimento,Imponibile,IVA,CU09) select idEsercizio,"
                         "idMovimento,10,0,") +
             ritenuta + " from Movimenti where Tipo=1 and idGestione=" + std::to_string(gestione));
    // The third step goes back to account 3. A total kept from year 5 would show there as 7, and
    // one kept from the first visit would go unnoticed without the step between.
    for (const auto& [gestione, ritenuta] : {std::pair{3, "3"}, std::pair{6, "7"}, std::pair{3, "3"}}) {
        SCOPED_TRACE(gestione);
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(gestione));
        // The card opens the entries' master query.
        if (!damEsercizio->sqlFiltroMovCons->Active())
            damEsercizio->sqlFiltroMovCons->Open();
        // The entries may or may not be open after a move, so both the master query and this set
        // are opened only when needed.
        db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
        if (!movimenti->Active())
            movimenti->Open();
        ASSERT_FALSE(movimenti->Eof());
        // The value is read from a calculated field. The entry's own row was inserted without a
        // withholding, so 3 or 7 can only come from the MovCU rows.
        EXPECT_EQ(DbFieldCurrency(movimenti->FieldByName("calRitenuta")).ToString(), ritenuta);
    }
    // A derived entry, shown with the others, holds its share of its base entry's, as stored.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,Ritenuta) values(2,3,1,1,1,1,2)");
    db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
    // The derived entry is looked for with the filter off, and the refresh is needed because it
    // was inserted by a statement after the set was opened. It has no MovCU rows, so the 2 below
    // is the value stored in its own row.
    movimenti->SetFiltered(false);
    movimenti->Refresh();
    ASSERT_TRUE(LocateId(movimenti, "idMovimento", SelectInt("select idMovimento from Movimenti where Derivato=1")));
    EXPECT_EQ(DbFieldCurrency(movimenti->FieldByName("calRitenuta")).ToString(), "2");
    // Puts the filter back on, as the set was before this step.
    movimenti->SetFiltered(true);
}

// The year module shows its amounts with two decimals and thousands marks, its readings with four, its shares
// plain; typing starts from the plain number. The financial year's amounts likewise.
TEST_P(ContestoTest, AmountsShowTwoDecimalsWithThousandsAndReadingsFour)
{
    DueContesti();
    Start();
    Exec("update Movimenti set Importo=1525 where idGestione=3 and Tipo=1");
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(2,3,1,2,0,169.7)");
    Exec("update Letture set Lettura=1.5 where idEsercizio=2");
    Exec("update Esercizi set ArrRate=1250.5 where idEsercizio=2");
    Exec("insert into Rate(idRata,idGestione,Data,Valore,ValoreSaldiPositivi) values(40,3,'2024-02-01',1200,33.3333)");
    // The year's row was changed by a statement, so the data set is read again before the move and
    // before ArrRate is read from it below.
    RefreshDataSet(damCondominio->tblEsercizi);
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    damEsercizio->sqlFiltroMovCons->Open();
    db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
    movimenti->Open();
    // Each pair holds the text shown and the text that editing starts from. For 1525 they are
    // "1.525,00" and "1525"; for 169.7 they are "169,70" and "169,7", with no padding zero. The
    // comparison also fixes the order of the rows, number 1 before number 2.
    std::vector<std::pair<std::string, std::string>> importi;
    for (movimenti->First(); !movimenti->Eof(); movimenti->Next())
        importi.emplace_back(movimenti->FieldByName("Importo")->DisplayText(),
                             movimenti->FieldByName("Importo")->EditText());
    EXPECT_EQ(importi, (std::vector<std::pair<std::string, std::string>>{{"1.525,00", "1525"}, {"169,70", "169,7"}}));
    damEsercizio->tblLetture->SetFiltered(false);
    damEsercizio->tblLetture->Open();
    // The stored 1.5 is padded to four decimals, unlike the amounts above.
    EXPECT_EQ(damEsercizio->tblLetture->FieldByName("Lettura")->DisplayText(), "1,5000");
    // A share held as a real number keeps its plain form.
    db::TDataSet* rate = damEsercizio->FindComponent<db::TADOTable>("tblRate");
    // Two columns of the same row are shown differently: Valore 1200 as an amount, "1.200,00", and
    // ValoreSaldiPositivi 33.3333 with all its decimals. Two-decimal formatting spread over every
    // numeric column would turn the second into "33,33".
    rate->Open();
    ASSERT_TRUE(LocateId(rate, "idRata", 40));
    EXPECT_EQ(rate->FieldByName("Valore")->DisplayText(), "1.200,00");
    EXPECT_EQ(rate->FieldByName("ValoreSaldiPositivi")->DisplayText(), "33,3333");
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", 2));
    EXPECT_EQ(damCondominio->tblEsercizi->FieldByName("ArrRate")->DisplayText(), "1.250,50");
    // An account's balance, as the condominium card lists it.
    Exec("update Conti set Saldo=2000 where idCondominio=1");
    for (db::TADOTable* conti :
         {damCondominio->tblConti, damCondominio->FindComponent<db::TADOTable>("tblContiView")}) {
        // The balances were changed by a statement, so each set is read again first. Both sets are
        // checked because each has fields of its own, and a format given to one does not reach the
        // other.
        RefreshDataSet(conti);
        conti->Open();
        ASSERT_FALSE(conti->Eof());
        EXPECT_EQ(conti->FieldByName("Saldo")->DisplayText(), "2.000,00");
    }
}

// A received invoice's money columns and its lines' totals show as amounts.
TEST_P(ContestoTest, AReceivedInvoiceShowsItsMoneyAsAmounts)
{
    DueContesti();
    Start();
    Exec("insert into FattureElettroniche(idFatturaElettronica,idCondominio,Tipo,Numero,Importo) "
         "values(70,1,'TD01','123',1006.1)");
    Exec("insert into RigheFattureElettroniche(idFatturaElettronica,Descrizione,Totale,Ordine) "
         "values(70,'Pulizia scale',2000,1)");
    db::TDataSet* fatture = damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche");
    // The invoice was inserted by a statement after Start, so the set is refreshed before it is
    // opened and counted. The same goes for the lines below.
    RefreshDataSet(fatture);
    fatture->Open();
    ASSERT_EQ(fatture->RecordCount(), 1);
    // 1006.1 is shown as "1.006,10", while editing starts from "1006,1": no thousands mark and no
    // padding.
    EXPECT_EQ(fatture->FieldByName("Importo")->DisplayText(), "1.006,10");
    EXPECT_EQ(fatture->FieldByName("Importo")->EditText(), "1006,1");
    db::TDataSet* righe = damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche");
    RefreshDataSet(righe);
    righe->Open();
    ASSERT_EQ(righe->RecordCount(), 1);
    // The line's total follows the same rule, and a whole number loses its decimals when edited:
    // "2.000,00" becomes "2000".
    EXPECT_EQ(righe->FieldByName("Totale")->DisplayText(), "2.000,00");
    EXPECT_EQ(righe->FieldByName("Totale")->EditText(), "2000");
}

// Covers a switch asked for while the year module does not exist: it has to return false and must
// not record the ids of a move it did not make.
TEST_P(ContestoTest, BeforeTheYearModuleTheSwitchStopsAndLeavesTheLastIds)
{
    DueContesti();
    Start();
    db::TADOTable* condomini = damCondavero->tblCondomini;
    delete damEsercizio;
    // The reset comes after Start and just before the switch, so that the three values of -1 below
    // cannot be hidden by ids recorded earlier.
    AzzeraUltimiIdContesto();
    EXPECT_FALSE(ImpostaContesto(Gestione, condomini, damCondominio->tblEsercizi, damCondominio->tblGestioni));
    int ids[3];
    UltimiIdContesto(ids[0], ids[1], ids[2]);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], -1);
    EXPECT_EQ(ids[2], -1);
}

// Covers what saving an account does to two links: one pointing at the account itself, and an
// instalments chapter of the wrong type. Both are emptied in silence; the post itself goes
// through.
TEST_P(ContestoTest, AnAccountLosesALinkToItselfAndAnExpenseChapterForInstalments)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    db::TDataSet* gestioni = damCondominio->tblGestioni;
    gestioni->Edit();
    // Account 3 is the row being edited, and chapter 10 has Tipo 'U'. Neither link may be kept,
    // and both columns are read back from the database as null.
    SetFieldAsInt(gestioni, "idToGes", 3);
    SetFieldAsInt(gestioni, "idCapRate", 10);
    gestioni->Post();
    EXPECT_EQ(Text("select idToGes from Gestioni where idGestione=3"), "<null>");
    EXPECT_EQ(Text("select idCapRate from Gestioni where idGestione=3"), "<null>");
    gestioni->Edit();
    // Another account and the chapter of Tipo 'R' are kept as given. This half shows that the rule
    // clears only the wrong values and not every value.
    SetFieldAsInt(gestioni, "idToGes", 6);
    SetFieldAsInt(gestioni, "idCapRate", 12);
    gestioni->Post();
    EXPECT_EQ(Int("select idToGes from Gestioni where idGestione=3"), 6);
    EXPECT_EQ(Int("select idCapRate from Gestioni where idGestione=3"), 12);
}

// Covers where a counter begins when its row is missing: at the highest number already used by the
// account's entries, so that the next number is one more.
TEST_P(ContestoTest, CountersAreMadeAtTheHighestNumberTheAccountHolds)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    // The account has entries numbered 1 and no counter row: the next entry is 2, never a second 1.
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 2);
    // The counter of the entries of Tipo 1 is named 'M1'. Its row holds the last number given, 2,
    // not the next one to give.
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 2);
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione=3 and Contatore='M1'"), 1);
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 3);
    // After the reset the counter is made again from the entries. They still stop at 1, so the
    // answer is 2 and not the 4 that a surviving row would give.
    Gestione.AzzeraContatoriMovimenti();
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 2);
    // Tipo 0 counts apart from Tipo 1: its own highest entry is 1, so it also gives 2.
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(0, 0, 0, 0), 2);
    // Another account named alone: its new row holds that account's condominium and year, not the current ones.
    EXPECT_EQ(Gestione.ProssimoContatore(clsString("R"), 0, 0, 6), 1);
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione=6 and Contatore='R' and idCondominio=4 and "
                  "idEsercizio=5"),
              1);
    Exec("update Movimenti set Ricevuta=7 where idGestione=3");
    // The receipts' counter looks at Ricevuta and not at Numero: the highest receipt is 7, so the
    // next one is 8.
    EXPECT_EQ(Gestione.ProssimoContatore(clsString("R"), 0, 0, 3), 8);
    // A counter of another name starts from nothing.
    EXPECT_EQ(Gestione.ProssimoContatore(clsString("X"), 0, 0, 3), 1);
}

// A counter made for an account takes the highest number of its own kind of entry, and its row names the account's
// condominium and year (so that it goes with them); a counter held on two rows gives the larger, and both advance.
TEST_P(ContestoTest, EachCounterIsMadeFromItsOwnKindOfEntryOnTheAccountsRow)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    const std::string contatori = " from ContatoriGestione where idGestione=3";
    // The two kinds swap their highest numbers between the rounds. With 2 and 7 the answers must
    // be 3 and 8, then 8 and 3. A counter made from the highest number of both kinds would give 8
    // twice and fail in either round.
    for (const auto& [preventivo, consuntivo] : {std::pair{2, 7}, std::pair{7, 2}}) {
        SCOPED_TRACE(std::to_string(preventivo) + "/" + std::to_string(consuntivo));
        // The rows go first; a counter that exists would go on from its own value instead of being
        // made from the entries.
        Exec("delete" + contatori);
        Exec("update Movimenti set Numero=" + std::to_string(preventivo) + " where idGestione=3 and Tipo=0");
        Exec("update Movimenti set Numero=" + std::to_string(consuntivo) + " where idGestione=3 and Tipo=1");
        EXPECT_EQ(Gestione.ProssimoNumeroMovimento(0, 0, 0, 0), preventivo + 1);
        EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), consuntivo + 1);
        // One row for each kind, both with the account's condominium and year.
        EXPECT_EQ(Int("select count(*)" + contatori + " and idCondominio=1 and idEsercizio=2"), 2);
    }
    Exec("delete" + contatori);
    Exec("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,'M1',9)");
    Exec("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,'M1',3)");
    // With rows at 9 and 3 the number given is 9 + 1 = 10. The smaller row moves too, from 3 to 4,
    // which is what the next line reads.
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 10);
    EXPECT_EQ(Int("select min(Valore)" + contatori + " and Contatore='M1'"), 4);
}

// A post under way holds a mark below 0 in its receipt: the receipts' counter made meanwhile never starts from it.
TEST_P(ContestoTest, AReceiptCounterMadeBesideAPostUnderWayStartsFromOne)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    // Makes sure that the counter has no row, so that the call below has to make one.
    Exec("delete from ContatoriGestione where idGestione=6");
    // This is the only receipt value the account holds, so the plain maximum would be -1000000001
    // and the next number -1000000000. Counting from 0 instead gives 1.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Ricevuta,Derivato) values(5,6,1,1,-1000000001,0)");
    EXPECT_EQ(Gestione.ProssimoContatore(clsString("R"), 4, 5, 6), 1);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=6 and Contatore='R'"), 1);
}

// Covers two workstations drawing numbers from one counter at the same time: 100 draws each must
// give 200 different numbers.
TEST_P(ContestoTest, TwoConnectionsNeverShareANumber)
{
    // The other backend is skipped, because the case is about two stations on one shared server.
    if (!IsPostgres())
        GTEST_SKIP() << "due postazioni: sul server condiviso";
    DueContesti();
    Start();
    std::vector<int> numeri[2];
    // Each thread opens a connection of its own and runs the statements directly. Nothing of the
    // global Gestione is touched from the threads.
    auto prendi = [this](std::vector<int>& presi) {
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        for (int i = 0; i < 100; ++i) {
            // The row is made only when there is none. Two connections can still both find none
            // and insert one each, which is why the code below is ready for more than one row.
            connessione.Execute("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) "
                                "select 1,2,3,'M1',0 where not exists(select 1 from ContatoriGestione where "
                                "idGestione=3 and Contatore='M1')");
            // The increment and the reading are one statement. A separate select would let the
            // other connection advance the row in between, and both could then read the same
            // number.
            const db::ResultSet r = connessione.Query(
                "update ContatoriGestione set Valore=coalesce(Valore,0)+1 where idGestione=3 and Contatore='M1' "
                "returning Valore");
            std::int64_t massimo = 0;
            // Cells is one flat array, row after row, so the first column of row k stands at k
            // times the number of columns. The largest value is taken, as every row of the counter
            // has advanced.
            for (std::size_t k = 0; k < r.RowCount(); ++k)
                massimo = std::max(massimo, r.Cells[k * r.Columns.size()].ToInt64());
            presi.push_back(static_cast<int>(massimo));
        }
    };
    std::thread a(prendi, std::ref(numeri[0]));
    std::thread b(prendi, std::ref(numeri[1]));
    // Both threads have to end before their vectors are read.
    a.join();
    b.join();
    // A set keeps one copy of equal numbers, so any number given twice leaves fewer than 200 in
    // it.
    std::set<int> tutti(numeri[0].begin(), numeri[0].end());
    tutti.insert(numeri[1].begin(), numeri[1].end());
    EXPECT_EQ(tutti.size(), 200u);
}

TEST_P(ContestoTest, PlaceholdersParametersAndAccounts)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    // Postcode, town and province are absent: nothing is left of them.
    EXPECT_EQ(Utf8(Gestione.TabellaMacro.GetValue(clsString("#cond_indirizzo#"))), "Via Roma 1");
    EXPECT_EQ(Utf8(Gestione.TabellaMacro.GetValue(clsString("#ammi_nome#"))), "");
    // The same table of placeholders also serves to replace them inside a longer text.
    EXPECT_EQ(Utf8(clsString("#CONDOMINIO#").ReplaceMap(Gestione.TabellaMacro)), "Primo");
    // With no row stored the parameter answers with a built-in text. Once the row is inserted its
    // value is returned, with no new move of the context needed.
    EXPECT_EQ(Utf8(Gestione.LeggiParametro(clsString("NotaIncasso"))), "#capitolo#");
    Exec("insert into Parametri(Codice,Valore) values('NotaIncasso','Incasso')");
    EXPECT_EQ(Utf8(Gestione.LeggiParametro(clsString("NotaIncasso"))), "Incasso");
    for (int id : {12, 15, 18})
        Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + std::to_string(id) +
             ",4,5,'G')");
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(6));
    // The current account is removed after the move, leaving 12, 15 and 18 as the accounts of
    // condominium 4. The answer must list just these, so it cannot come from the context alone.
    Exec("delete from Gestioni where idGestione=6");
    vornbase::clsCInts ids;
    EXPECT_EQ(Utf8(Gestione.ScegliGestioni(&ids, false)), "12,15,18");
    // With no list to fill, the answer is an empty text.
    EXPECT_EQ(Utf8(Gestione.ScegliGestioni(nullptr, false)), "");
}

TEST_P(ContestoTest, LogClosedAccountAndLinkedIds)
{
    DueContesti();
    Start();
    // The first line of the log is written for id 0 and starts with "inizio". The good result for
    // account 3 adds nothing, so one row remains.
    Gestione.LogRicalcolo(0, clsString("Ok"));
    Gestione.LogRicalcolo(3, clsString("OK"));
    ASSERT_EQ(Gestione.RigheLog.Count(), 1);
    EXPECT_EQ(Utf8(Gestione.RigheLog.GetValue(0)), "inizio\tOk");
    Gestione.LogRicalcolo(2, clsString("Errore\tdue"));
    // The same error given twice in a row is kept once, so the count goes from 1 to 2 and not to
    // 3.
    Gestione.LogRicalcolo(2, clsString("Errore\tdue"));
    EXPECT_EQ(Gestione.RigheLog.Count(), 2);

    // State 4 goes through. State 5 counts as closed, and goes through unasked only while
    // bIntestazione is on; with it off, the user is asked.
    Gestione.Stato = 4;
    EXPECT_TRUE(Gestione.ControllaGestioneChiusa(true));
    Gestione.Stato = 5;
    Gestione.Opzioni.bIntestazione = true;
    EXPECT_TRUE(Gestione.ControllaGestioneChiusa(true));
    Gestione.Opzioni.bIntestazione = false;
    RispondiMessaggio(Messaggi, vcl::IDNO);
    // Refused, it raises: there is no result to read.
    EXPECT_THROW((void)Gestione.ControllaGestioneChiusa(true), std::runtime_error);
    ASSERT_EQ(Messaggi.size(), 1u);
    // The search is tied to position 0, so the message has to start with these words.
    EXPECT_EQ(Messaggi[0].rfind("Attenzione: la Gestione è chiusa", 0), 0u);
    RispondiMessaggio(Messaggi, vcl::IDYES);
    EXPECT_TRUE(Gestione.ControllaGestioneChiusa(false));

    CacheCondavero.Aggiorna(true);
    // A chapter that does not exist gives 0, and the 0 itself is remembered under the key
    // "table:key column:wanted column", as the next line shows. The insert that follows must
    // therefore drop it, or 999 would stay without its link.
    EXPECT_EQ(CacheCondavero.IdCollegato("Capitoli", "idCapitolo", 999, "idTabella"), 0);
    EXPECT_EQ(CacheCondavero.IdCollegati["Capitoli:idCapitolo:idTabella"].count(999), 1u);
    // A row written since is read again.
    Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella) values(999,2,'Nuovo','U',20)");
    EXPECT_EQ(CacheCondavero.IdCollegato("Capitoli", "idCapitolo", 999, "idTabella"), 20);
    // The first argument picks the kind of text; 4 is a chapter's name.
    EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(4, 10)), "Pulizie");
    Exec("update Capitoli set Nome='Pulizia scale' where idCapitolo=10");
    EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(4, 10)), "Pulizia scale");
    // An entry's texts: its number renumbered by a statement.
    const int movimento = SelectInt("select min(idMovimento) from Movimenti where idGestione=3 and Tipo=1");
    EXPECT_EQ(Utf8(CacheCondavero.DatiMovimento(movimento).GetValue(clsString("calMovimento"))), "1");
    Exec("update Movimenti set Numero=7 where idMovimento=" + std::to_string(movimento));
    EXPECT_EQ(Utf8(CacheCondavero.DatiMovimento(movimento).GetValue(clsString("calMovimento"))), "7");
    // Its person's, year's, account's and supplier's texts, each renamed by a statement.
    Exec("insert into Fornitori(idFornitore,Ditta) values(40,'Idraulica')");
    const int persona = SelectInt("select min(idPersona) from Persone where idCondominio=1");
    Exec("update Movimenti set idFornitore=40,idPersona=" + std::to_string(persona) +
         " where idMovimento=" + std::to_string(movimento));
    // Each case names a calculated field of the entry, a statement that renames the row the field
    // is taken from, and the text expected afterwards.
    const struct {
        const char* campo;
        std::string rinomina;
        const char* nome;
    } rinominati[] = {
        {"calPersona", "update Persone set Nominativo='Rossi Mario' where idPersona=" + std::to_string(persona),
         "Rossi Mario"},
        {"calEsercizio", "update Esercizi set Descrizione='Esercizio 2024' where idEsercizio=2", "Esercizio 2024"},
        {"calGestione", "update Gestioni set Descrizione='Ordinaria 2024' where idGestione=3", "Ordinaria 2024"},
        {"calFornitore", "update Fornitori set Ditta='Idraulica Neri' where idFornitore=40", "Idraulica Neri"},
    };
    for (const auto& caso : rinominati) {
        SCOPED_TRACE(caso.campo);
        // This reading matters beyond its check: it puts the old text into the cache. Without it
        // the reading after the rename would find nothing remembered and would pass even if the
        // write had emptied nothing.
        EXPECT_NE(Utf8(CacheCondavero.DatiMovimento(movimento).GetValue(clsString(caso.campo))), caso.nome);
        Exec(caso.rinomina);
        EXPECT_EQ(Utf8(CacheCondavero.DatiMovimento(movimento).GetValue(clsString(caso.campo))), caso.nome);
    }
    clsFlagsCapitolo flags;
    // Id 0 loads nothing and says so with false; chapter 12, of Tipo 'R', loads with bRata set.
    EXPECT_FALSE(flags.Carica(0));
    ASSERT_TRUE(flags.Carica(12));
    EXPECT_TRUE(flags.bRata);
    EXPECT_FALSE(flags.bConFornitore);
}

// A display text read once is answered from memory until something is written here or a data set is read again on
// request: a rename by a plain statement shows at once, one by another workstation after a refresh. The
// condominiums' names are read every time.
TEST_P(ContestoTest, TheLookupCacheAnswersFromMemoryUntilAWriteOrARefresh)
{
    DueContesti();
    Start();
    // Another workstation: its writes are nothing this process hears of.
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    // A list the user reads again.
    const std::unique_ptr<db::TDataSet> elenco(DbQuery("select * from Capitoli", false));
    ASSERT_NE(elenco, nullptr);
    // One text to look up, with the parts needed to rename it. dallaMemoria says whether the old
    // text is still expected after a rename this process does not hear of.
    struct Caso {
        int tipo;
        int id;
        const char* tabella;
        const char* campo;
        const char* chiave;
        const char* prima;
        const char* dopo;
        bool dallaMemoria;
    };
    const Caso casi[] = {
        {4, 10, "Capitoli", "Nome", "idCapitolo", "Pulizie", "Pulizia scale", true},
        {7, 2, "Esercizi", "Descrizione", "idEsercizio", "Esercizio A", "Anno 2024", true},
        {8, 3, "Gestioni", "Descrizione", "idGestione", "Ordinaria A", "Ordinaria", true},
        {0, 1, "Condomini", "Nome", "idCondominio", "Primo", "Via Roma", false},
    };
    const auto rinomina = [](const Caso& caso, const char* nome) {
        return std::string("update ") + caso.tabella + " set " + caso.campo + "='" + nome + "' where " + caso.chiave +
               "=" + std::to_string(caso.id);
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.prima);
        // Each case starts from an empty cache, and the reading after this fills it with the old
        // text.
        CacheCondavero.Aggiorna(true);
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(caso.tipo, caso.id)), caso.prima);
        // The rename goes straight through the other connection's driver, past the program's own
        // statement handling. For chapter 10 the next reading must still say "Pulizie", although
        // the database already holds "Pulizia scale".
        altra.GetDriver().Execute(rinomina(caso, caso.dopo), {});
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(caso.tipo, caso.id)), caso.dallaMemoria ? caso.prima : caso.dopo);
        // The list is read from the chapters, yet it is refreshed for the year and the account
        // too: a refresh on request empties the texts of every table, not only its own.
        elenco->Refresh();
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(caso.tipo, caso.id)), caso.dopo);

        // Puts the first name back and also checks the other path: a statement run by this process
        // shows at once, with no refresh.
        Exec(rinomina(caso, caso.prima));
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(caso.tipo, caso.id)), caso.prima);
    }
}

// A display text stays in memory through writes to other tables (statements, posts, savepoints, commits) and is read
// again after a write to its own table, whatever row and however the table is named, or after a rollback.
TEST_P(ContestoTest, TheLookupCacheIsEmptiedOnlyForTheTablesAWriteTouches)
{
    DueContesti();
    Start();
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    // The connection the program itself writes through. Writes made here are heard by the cache;
    // those made through the other one are not.
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    // Changes one column of the first row found, through a data set and not a statement. The
    // assertion on the pointer leaves only the lambda, not the test.
    const auto posta = [](const char* sql, const char* campo, int valore) {
        const std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        ASSERT_NE(righe, nullptr);
        righe->Edit();
        SetFieldAsInt(righe.get(), campo, valore);
        righe->Post();
    };
    // A chapter added, then taken away, through a data set.
    const auto aggiungi = [] {
        // The existing row serves only to open a set with the right columns. The new chapter is
        // given no id, so the case below finds it by its name.
        const std::unique_ptr<db::TDataSet> righe(DbQuery("select * from Capitoli where idCapitolo=12", false));
        ASSERT_NE(righe, nullptr);
        righe->Append();
        SetFieldAsInt(righe.get(), "idEsercizio", 2);
        SetFieldAsString(righe.get(), "Nome", "Nuovo");
        SetFieldAsString(righe.get(), "Tipo", "U");
        righe->Post();
    };
    // Needs the row added by the lambda above, so in the list of cases the removal has to follow
    // the addition.
    const auto togli = [] {
        const std::unique_ptr<db::TDataSet> righe(DbQuery("select * from Capitoli where Nome='Nuovo'", false));
        ASSERT_NE(righe, nullptr);
        ASSERT_FALSE(righe->Eof());
        righe->Delete();
    };
    // dallaMemoria is true when the write must leave the remembered chapter name alone, and false
    // when it must cause a new reading.
    struct Caso {
        const char* scrittura;
        std::function<void()> scrivi;
        bool dallaMemoria;
    };
    const Caso casi[] = {
        {"a statement on the entries", [this] { Exec("update Movimenti set Importo=2 where idGestione=3"); }, true},
        {"a post on the entries", [&] { posta("select * from Movimenti where idGestione=3 and Tipo=1", "Numero", 4); },
         true},
        {"a savepoint released and a commit",
         [connessione] {
             // The inner transaction opens inside the outer one, so its commit releases a
             // savepoint and only the outer commit ends the work. Neither step may empty the
             // chapters' texts, as only persons were written.
             clsTransaction fuori(connessione);
             {
                 clsTransaction dentro(connessione);
                 connessione->Execute("update Persone set Nominativo='Verdi' where idCondominio=1");
                 ASSERT_TRUE(dentro.Commit());
             }
             ASSERT_TRUE(fuori.Commit());
         },
         true},
        {"a statement on another chapter", [this] { Exec("update Capitoli set Tipo='E' where idCapitolo=11"); }, false},
        {"a statement naming the table otherwise",
         [this] { Exec("UPDATE \"capitoli\" SET Tipo='U' WHERE idCapitolo=11"); }, false},
        {"a post on another chapter", [&] { posta("select * from Capitoli where idCapitolo=12", "Segno", 1); }, false},
        {"a chapter added through a data set", aggiungi, false},
        {"a chapter taken away through a data set", togli, false},
        {"a rollback",
         [connessione] {
             // Only an entry is written, yet the chapter's text has to be read again: a rollback
             // empties the cache whatever tables were touched.
             clsTransaction annullata(connessione);
             connessione->Execute("update Movimenti set Importo=3 where idGestione=3");
             annullata.Rollback();
         },
         false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.scrittura);
        CacheCondavero.Aggiorna(true);
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(4, 10)), "Pulizie");
        // This rename goes unheard and works as a probe: after the case's write, "Pulizie" means
        // the text came from memory and "Pulizia scale" that it was read again.
        altra.GetDriver().Execute("update Capitoli set Nome='Pulizia scale' where idCapitolo=10", {});
        caso.scrivi();
        EXPECT_EQ(Utf8(CacheCondavero.TestoLookup(4, 10)), caso.dallaMemoria ? "Pulizie" : "Pulizia scale");
        // Restores the name, so that the next case finds "Pulizie" again.
        Exec("update Capitoli set Nome='Pulizie' where idCapitolo=10");
    }
    // A linked id follows the same rule.
    CacheCondavero.Aggiorna(true);
    EXPECT_EQ(CacheCondavero.IdCollegato("Capitoli", "idCapitolo", 10, "idTabella"), 0);
    altra.GetDriver().Execute("update Capitoli set idTabella=20 where idCapitolo=10", {});
    // The linked id points into Tabelle but is read from Capitoli. A write to Tabelle must not
    // drop it, so the answer is still 0 although the database already holds 20.
    Exec("update Tabelle set Tipo='M' where idTabella=20");
    EXPECT_EQ(CacheCondavero.IdCollegato("Capitoli", "idCapitolo", 10, "idTabella"), 0);
    // A write to another row of Capitoli is enough: the whole table's links are dropped, and 20 is
    // read.
    Exec("update Capitoli set Tipo='U' where idCapitolo=11");
    EXPECT_EQ(CacheCondavero.IdCollegato("Capitoli", "idCapitolo", 10, "idTabella"), 20);
}

// A lookup finds its fields again when the data set binds new ones: opened again on other columns, its rows show the
// texts of their own keys.
TEST_P(ContestoTest, ALookupFollowsTheFieldsOfADataSetOpenedAgain)
{
    DueContesti();
    Start();
    db::TADOQuery capitoli;
    capitoli.SetConnection(sqlEngine->GetConnection());
    // The calculated field is declared once, before the first opening, and has to survive the
    // later changes of the SQL.
    capitoli.AddCalcField("calCapitolo", db::TFieldType::ftString);
    capitoli.OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idCapitolo", "calCapitolo", "Capitoli", "Nome", "idCapitolo");
    };
    // The key column changes place: alone, then between two others, then last. A lookup that held
    // on to the field it found first would show the wrong text or read a field no longer bound.
    const struct {
        const char* sql;
        const char* testo;
    } aperture[] = {
        {"select idCapitolo from Capitoli where idCapitolo=10", "Pulizie"},
        {"select Tipo,idCapitolo,idEsercizio from Capitoli where idCapitolo=11", "Luce"},
        {"select idEsercizio,idCapitolo from Capitoli where idCapitolo=12", "Rate"},
    };
    for (const auto& apertura : aperture) {
        SCOPED_TRACE(apertura.sql);
        // The set is closed before its SQL is changed; opening it again binds new fields, which is
        // the case under test.
        capitoli.Close();
        capitoli.SetSQL(apertura.sql);
        capitoli.Open();
        ASSERT_EQ(capitoli.RecordCount(), 1);
        EXPECT_EQ(Utf8(GetFieldAsString(&capitoli, "calCapitolo")), apertura.testo);
    }
}

// Checks that the suspension ends with the move, and what the switch answers at its edges: the
// current account chosen again is accepted, while 0 and 77, which name no account, are refused.
TEST_P(ContestoTest, TheSuspendSwitchHoldsOnlyDuringTheMoves)
{
    DueContesti();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    EXPECT_FALSE(UltimaSceltaSospesa());
    EXPECT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    EXPECT_FALSE(Gestione.ImpostaGestioneCorrente(0));
    EXPECT_FALSE(Gestione.ImpostaGestioneCorrente(77));
}

// The login dialog answered with the name and password given.
void RispondiLogin(const QString& nome, const QString& password)
{
    // The handler must be in place before Start, which is what opens the dialog. It fills the two
    // fields and returns the result of the OK button, and it also checks that the dialog opened is
    // the login.
    support::Answer(
        [nome, password](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind, "frmChiediOperatore");
            call.Fields["Operatore"] = nome;
            call.Fields["Password"] = password;
            return static_cast<int>(vcl::IDOK);
        },
        "login");
}

// With no operators stored no answer is prepared for a login, and the start has to go through with
// no operator's administrator and no rights.
TEST_P(ContestoTest, AnEmptyOperatorsTableAsksNothing)
{
    DueContesti();
    Start();
    EXPECT_FALSE(bArchiviChiusi);
    EXPECT_EQ(Gestione.idAmministratoreOperatore, 0);
    EXPECT_EQ(Gestione.Rights.Count(), 0);
}

TEST_P(ContestoTest, AnEmptyDigestTakesOnlyTheEmptyPassword)
{
    PreparaArchivio([](db::TADOConnection& c) { c.Execute("insert into Operatori(Nome,MD5) values('Anna','')"); });
    // The name is typed in lower case while the table holds "Anna". The match ignores case, and
    // the operator's name is kept as typed.
    RispondiLogin("anna", "");
    Start();
    EXPECT_FALSE(bArchiviChiusi);
    EXPECT_EQ(Utf8(Gestione.NomeOperatore), "anna");
    Stop();

    // The flag is global and outlives Stop, so it is cleared before the second start; otherwise
    // the check below could read an old value.
    bArchiviChiusi = false;
    RispondiLogin("Anna", "segreta");
    // The refusal shows a message, so its answer has to be ready before Start.
    RispondiMessaggio(Messaggi);
    Start();
    EXPECT_TRUE(bArchiviChiusi);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Operatore non valido.\n\nVerifica il nome e la password o chiedi al tuo amministratore.");
}

TEST_P(ContestoTest, AnOldDigestIsAcceptedOnceAndRewritten)
{
    // The digest is made with the old encoding, so the row looks like one stored before the new
    // format.
    const std::string vecchio = Utf8(CodificaPasswordLegacy(clsString("Bruno"), clsString("pw1")));
    PreparaArchivio([&vecchio](db::TADOConnection& c) {
        c.Execute("insert into Operatori(Nome,MD5,idAmministratoreOp) values('Bruno','" + vecchio + "',7)");
    });
    RispondiLogin("Bruno", "pw1");
    Start();
    EXPECT_FALSE(bArchiviChiusi);
    EXPECT_EQ(Gestione.idAmministratoreOperatore, 7);
    // The login itself has rewritten the row, as the new prefix shows; no other step here touches
    // the password.
    const std::string nuovo = Text("select MD5 from Operatori where Nome='Bruno'");
    EXPECT_EQ(nuovo.rfind("$pbkdf2-sha256$", 0), 0u);
    // Starts as true so that the false read below can only have been set by the check: a digest in
    // the new format asks for no further rewriting.
    bool riscrivere = true;
    EXPECT_TRUE(VerificaPasswordOperatore(clsString(nuovo.c_str()), clsString("Bruno"), clsString("pw1"), riscrivere));
    EXPECT_FALSE(riscrivere);
    EXPECT_FALSE(VerificaPasswordOperatore(clsString(nuovo.c_str()), clsString("Bruno"), clsString("pw2"), riscrivere));
    // The password is right but the name is not. The name is part of what is digested, so a digest
    // copied to another operator does not open with the same password.
    EXPECT_FALSE(VerificaPasswordOperatore(clsString(nuovo.c_str()), clsString("Carla"), clsString("pw1"), riscrivere));
}

TEST_P(ContestoTest, ADatabaseErrorInTheLoginRefusesTheStart)
{
    PreparaArchivio([](db::TADOConnection& c) { c.Execute("drop table Operatori"); });
    RispondiMessaggio(Messaggi);
    damCondavero = nullptr;
    // The operators' table is missing: the start of the global tables already stops; the login alone is checked.
    Start();
    // Past a start that went on, the checks below would read what the start freed.
    ASSERT_TRUE(bArchiviChiusi);
    Stop();
    // Cleared after the refused start, so that the login below is tried from a clean flag.
    bArchiviChiusi = false;
    db::TADOConnection connessione(ConnectionString);
    connessione.Open();
    // The refused start leaves the login to be tried alone, so the engine is lent a connection
    // opened here.
    Engine->SetConnection(&connessione);
    // The missing table must surface as an exception; a return would let the caller go on as if
    // someone had logged in.
    EXPECT_THROW(Gestione.AccessoOperatore(), std::exception);
    // The connection is a local of this test and is destroyed at its end, so the engine must let
    // go of it first.
    Engine->SetConnection(nullptr);
}

// Each test above runs once for each of the two names, and the name reaches the fixture as the
// test's parameter. TwoConnectionsNeverShareANumber does its work only in the PostgreSQL run.
INSTANTIATE_TEST_SUITE_P(Databases, ContestoTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
