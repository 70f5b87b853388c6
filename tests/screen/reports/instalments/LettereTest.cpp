/*
 * Tests the letters that tell owners what they owe and the reminders sent to debtors, both made as
 * a page document and not as a grid. Situazione prepares one debtor, one person who has paid and
 * one who owes nothing; a test then queues the account and the persons, opens the report and picks
 * cells out of the document by the name of their style. Most tests read the letters again with
 * variables such as "oggi", so that the amounts due refer to a fixed day and not to the day of the
 * run.
 */
#include "RateFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"
#include "screen/reports/instalments/clsStampaWordSituazioneCondomini.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

using condavero::clsCell;

// Needs no database, so it is a plain test outside the fixture. The title comes from the two
// digits of the day of birth, the tenth and eleventh characters of the code, where a woman's day
// is written with 40 added. The result 1 leads to "Gentile signora", 2 to "Egregio signor" and 0
// to the neutral "Spett.le".
TEST(Lettere, SalutationFromTheFiscalCode)
{
    // In RSSMRA80A45L219X the day is 45, that is the 5th for a woman, hence 1. The limits are
    // tried as well: 71 is still 1, 72 is 0, 40 is 2 and 00 is 0. A letter among the digits or a
    // code that is too short also gives 0 and no error.
    const std::pair<const char*, int> casi[] = {{"RSSMRA80A45L219X", 1}, {"RSSMRA80A10L219X", 2},
                                                {"RSSMRA80A00L219X", 0}, {"RSSMRA80A72L219X", 0},
                                                {"RSSMRA80A71L219X", 1}, {"RSSMRA80AX1L219X", 0},
                                                {"RSSMRA", 0},           {"RSSMRA80A40L219X", 2}};
    for (const auto& [cf, titolo] : casi)
        EXPECT_EQ(TitoloDaCodiceFiscale(cf), titolo) << cf;
}

class LettereTest : public RateTest {
protected:
    // Rossi Mario owes 100,00 on 01/02/2026; Verdi Anna owed as much and paid it; Bianchi Luca owes nothing.
    void Situazione()
    {
        // Has to come first: the updates below change the persons it inserts.
        Condominio();
        // The days 45, 10 and 00 in the three codes give the three salutations. Condominio does
        // not set bEscludiSituazione, so it is set to 0 here to let everyone have a letter. The
        // payment of 100 cancels Verdi's instalment; the budget entry of 70 must not count, or
        // Rossi would owe 30 instead of 100.
        Sql({"update Persone set CF='RSSMRA80A45L219X' where idPersona=101",
             "update Persone set CF='VRDNNA80A10L219X' where idPersona=102",
             "update Persone set CF='BNCLCU80A00L219X' where idPersona=103",
             "update Persone set bEscludiSituazione=0",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(40,2,'Versamenti rate','R')",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,idCapitolo,Importo,Data,"
             "DataPagamento,idPersona,idUnita,bNonRipartire,bIgnora) values(1,2,3,1,1,40,100,'2026-02-10',"
             "'2026-02-10',102,2,0,0)",
             // A budget entry on the same chapter is no payment.
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,idCapitolo,Importo,Data,"
             "DataPagamento,idPersona,idUnita,bNonRipartire,bIgnora) values(2,2,3,0,1,40,70,'2026-02-10',"
             "'2026-02-10',101,1,0,0)"});
        Rata(101, 1, 51, "100");
        Rata(102, 2, 51, "100");
        // One reminder row per person, in which the unit's id is the person's id less 100, so 101
        // goes with unit 1. Only Rossi's amount is above zero, and it comes back in the note of
        // the print history.
        for (const int persona : {101, 102, 103})
            Exec("insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,Importo) values(3," +
                 std::to_string(persona - 100) + "," + std::to_string(persona) + ",0,'2026-02-01'," +
                 (persona == 101 ? "100" : "0") + ")");
    }
    // Queues the account and then the persons, in the order the report asks for them, before
    // opening it. Reading the report again needs both answers once more.
    TfrmAnteprima* Lettere(const std::string& classe, std::vector<int> persone)
    {
        Scegli({3});
        Scegli(std::move(persone));
        return Apri(classe);
    }
    // Finds the style's index by its name and returns the cells that use it, in document order,
    // which is what lets the tests match the n-th cell with the n-th letter. The pointers are
    // owned by the document, so fetch them again after each Rileggi.
    static std::vector<clsCell*> CelleStile(TfrmAnteprima* anteprima, const char* stile)
    {
        std::vector<clsCell*> celle;
        const int indice = anteprima->word->NeedStyle(vornbase::clsString(stile), 1364);
        for (const auto& cella : anteprima->word->Cells)
            if (cella->Style == indice)
                celle.push_back(cella.get());
        return celle;
    }
    static std::vector<std::string> Testi(const std::vector<clsCell*>& celle)
    {
        std::vector<std::string> testi;
        for (const clsCell* cella : celle)
            testi.push_back(cella->Text.ToUtf8().ToStdString());
        return testi;
    }
};

TEST_P(LettereTest, LettersSalutationsAndAmountsDue)
{
    Situazione();
    TfrmAnteprima* anteprima = Lettere("clsStampaWordSituazioneCondomini", {101, 102, 103});
    ASSERT_NE(anteprima, nullptr);
    // The letters are made a second time because the variables can be given to Rileggi but not to
    // Apri.
    Scegli({3});
    Scegli({101, 102, 103});
    Rileggi(anteprima, {{"StampaTitolo", "Sì"}, {"oggi", "31/12/2026"}});
    EXPECT_EQ(Testi(CelleStile(anteprima, "titolo")),
              (std::vector<std::string>{"\n\n\n\nGentile signora", "\n\n\n\nEgregio signor", "\n\n\n\nSpett.le"}));
    // At the end of the year Rossi owes 100 - 0 = 100, Verdi 100 - 100 = 0 and Bianchi has no
    // instalment. Those who owe nothing still get a letter here, unlike with the reminders.
    const std::vector<clsCell*> dovuti = CelleStile(anteprima, "dapagare");
    EXPECT_EQ(Testi(dovuti), (std::vector<std::string>{"Da Pagare al 31/12/2026\n100,00 €",
                                                        "Nulla da Pagare al 31/12/2026",
                                                        "Nulla da Pagare al 31/12/2026"}));
    // Each letter starts on the page after the one that holds the previous letter's amount due.
    const std::vector<clsCell*> indirizzi = CelleStile(anteprima, "nominativi");
    ASSERT_EQ(indirizzi.size(), 3u);
    EXPECT_EQ(indirizzi[0]->Text.ToUtf8().ToStdString(), "Rossi Mario\nVia Po 3\n10100 Torino (TO)");
    EXPECT_EQ(indirizzi[0]->CurrentPage, 0);
    EXPECT_EQ(indirizzi[1]->CurrentPage, dovuti[0]->CurrentPage + 1);
    EXPECT_EQ(indirizzi[2]->CurrentPage, dovuti[1]->CurrentPage + 1);
    // The history gets one entry per letter; the note of the first repeats the amount of Rossi's
    // row in Solleciti.
    const auto& storico = anteprima->Stampa()->Storico;
    ASSERT_EQ(storico.size(), 3u);
    EXPECT_EQ(storico[0]->Note.ToUtf8().ToStdString(), "Importo sollecito: 100,00");
    const QString pdf = Pdf(anteprima, QStringLiteral("lettere.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Gentile signora"))) << pdf.toStdString();
    // Three pages for three letters: none of them spills over onto a second page.
    EXPECT_EQ(Pagine(PercorsoPdf(QStringLiteral("lettere.pdf"))).size(), 3u);
}

// The letters' date "oggi" is read as every date is: day first whatever its marks, years as written; a text that is no
// date stops the letters saying what was written and why.
TEST_P(LettereTest, TheLettersDateIsReadAsEveryDateOrRefused)
{
    Situazione();
    TfrmAnteprima* anteprima = Lettere("clsStampaWordSituazioneCondomini", {101});
    ASSERT_NE(anteprima, nullptr);
    // Different marks, a two-digit year, the year placed first, no marks at all and a time after
    // the date: all must come out as 31/12/2026. The choices are queued inside the loop because
    // each reading uses them up.
    for (const char* oggi : {"31-12-2026", "31.12.26", "31/12/26", "2026-12-31", "20261231", "31/12/2026 10:30"}) {
        Scegli({3});
        Scegli({101});
        Rileggi(anteprima, {{"oggi", oggi}});
        EXPECT_EQ(Testi(CelleStile(anteprima, "dapagare")),
                  (std::vector<std::string>{"Da Pagare al 31/12/2026\n100,00 \xE2\x82\xAC"}))
            << oggi;
    }
    // One case per reason for refusal: a year out of range, text after the date that is no time,
    // and a month that does not exist. In "31.13.26" the day is read first, so it is the 13 that
    // is refused as a month.
    const struct {
        const char* oggi;
        const char* detto;
    } rifiutate[] = {
        {"31/12/202", "'31/12/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
        {"31-12-2026 abc",
         "'31-12-2026 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
        {"31.13.26", "'31.13.26' non \xC3\xA8 una data valida: il mese 13 non esiste"},
    };
    for (const auto& rifiutata : rifiutate) {
        std::vector<std::string> messaggi;
        contesto::test::RispondiMessaggio(messaggi);
        // The date is read before any choice is asked.
        Rileggi(anteprima, {{"oggi", rifiutata.oggi}});
        ASSERT_EQ(messaggi.size(), 1u) << rifiutata.oggi;
        EXPECT_EQ(messaggi[0], std::string("Errore durante la creazione delle lettere:\n\nLa variabile oggi: ") +
                                   rifiutata.detto);
        // The preview held letters from the valid dates above, so an empty result also shows that
        // a refused date leaves no old letter on screen.
        EXPECT_TRUE(CelleStile(anteprima, "dapagare").empty()) << rifiutata.oggi;
    }
}

TEST_P(LettereTest, OneLetterPerUnitAndRemindersOnlyForDebtors)
{
    Situazione();
    Sql({"insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(4,1,'D','15',4,101)",
         "insert into Solleciti(idGestione,idUnita,idPersona,Tipo,Data,Importo) values(3,4,101,0,'2026-02-01',40)"});
    // Due on 01/06/2026 and so already owed on the date given below. With one letter per unit the
    // 40 must stay apart from the 100 of unit 12; a single letter would have asked for 140.
    Rata(101, 4, 52, "40");
    TfrmAnteprima* anteprima = Lettere("clsStampaWordSituazioneCondomini", {101});
    ASSERT_NE(anteprima, nullptr);
    Scegli({3});
    Scegli({101});
    Rileggi(anteprima, {{"perunita", "1"}, {"oggi", "31/12/2026"}});
    EXPECT_EQ(Testi(CelleStile(anteprima, "interni")), (std::vector<std::string>{"Interno: 12", "Interno: 15"}));
    EXPECT_EQ(Testi(CelleStile(anteprima, "dapagare")),
              (std::vector<std::string>{"Da Pagare al 31/12/2026\n100,00 €", "Da Pagare al 31/12/2026\n40,00 €"}));
    EXPECT_EQ(anteprima->Stampa()->Storico.size(), 2u);

    // Reminders: the threshold is missing, and a person who owes nothing gets no letter all the same.
    std::vector<std::string> messaggi;
    // The missing threshold is reported in a message but does not stop the report: the letters are
    // made after it, and the only address left is that of person 101, whose id the cell keeps in
    // Record.
    contesto::test::RispondiMessaggio(messaggi);
    Scegli({3});
    Scegli({101, 102, 103});
    anteprima = Apri("clsStampaWordSolleciti");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Manca l'importo dei solleciti nell'Esercizio corrente!");
    const std::vector<clsCell*> indirizzi = CelleStile(anteprima, "nominativi");
    ASSERT_EQ(indirizzi.size(), 1u);
    EXPECT_EQ(indirizzi[0]->Record, 101);
}

TEST_P(LettereTest, AFailingQueryIsSaid)
{
    Situazione();
    // Without this column the report's query fails on both databases. It is dropped after
    // Situazione, which still writes to it.
    Sql({"alter table Solleciti drop column Importo"});
    std::vector<std::string> messaggi;
    Scegli({3});
    Scegli({101});
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaWordSituazioneCondomini");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    // Looks for the fixed part of the message and leaves the rest of its text uncompared. The
    // preview opens even so, with the status showing the error and no amount due in the document.
    EXPECT_NE(messaggi[0].find("Non riesco a leggere i dati della stampa"), std::string::npos);
    EXPECT_EQ(Stato(), "Errore");
    EXPECT_TRUE(CelleStile(anteprima, "dapagare").empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, LettereTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test
