/*
 * Opens the registered-mail lists in the preview window and compares the grid's rows as text, with
 * '|' between cells and '§' between the lines of one cell. Persone() lays down the persons, units,
 * ownership periods and groups, and Sollecito() adds reminders on top. Choices and dialog answers
 * are set before the call that needs them, since the pickers and messages come up while a form is
 * opened or reread. Rows are compared in order, so a change of sorting or numbering fails a test
 * just as a wrong cell does.
 */
#include "AnagraficheFixture.h"

#include "engine/state/Fabbrica.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class RaccomandateTest : public AnagraficheTest {
protected:
    // Rossi (Via Roma 1, Roma) owns unit 12 in group Scala A and owned unit 13 in Scala B; Verdi has a second
    // address line; Bianchi and Gialli own nothing.
    void Persone()
    {
        Persona(101, "Rossi Mario", 1);
        Persona(102, "Verdi Anna", 2);
        Persona(103, "Bianchi Luca", 3);
        Persona(104, "Gialli Ugo", 4);
        Unita(1, "12", 1);
        Unita(2, "13", 2);
        // Arguments are the period's id, the unit's id, first day, last day and owner; "null"
        // leaves the period open.
        Subentro(1, 1, "2020-01-01", "null", 101);
        Subentro(2, 2, "2020-01-01", "2022-12-31", 101);
        Subentro(3, 2, "2023-01-01", "null", 102);
        Sql({"update Persone set Indirizzo='Via Roma 1',CAP='00100',Comune='Roma',Provincia='RM' where "
             "idPersona in(101,102)",
             "update Persone set Indirizzo2='Scala B' where idPersona=102",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(1,1,'Scala A',1,'.001')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,Path) values(2,1,'Scala B',2,'.002')",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(1,1,1)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(2,2,2)"});
    }

    // The amount is text spliced unquoted into the SQL, so "49.99" reaches the database exactly as
    // written. The reminder belongs to management account 3.
    void Sollecito(int id, int idPersona, const std::string& data, const std::string& importo)
    {
        Exec("insert into Solleciti(idSollecito,idGestione,idPersona,Data,Importo) values(" + std::to_string(id) +
             ",3," + std::to_string(idPersona) + ",'" + data + "'," + importo + ")");
    }
};

TEST_P(RaccomandateTest, ChosenPersonsNumberedWithUnitsAndAddress)
{
    Persone();
    Scegli({101, 102, 104});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRaccomandateScelta");
    ASSERT_NE(anteprima, nullptr);
    // The number counts rows, not persons' ids: 104 is the third chosen and gets 3. Rossi shows 13
    // too, although that period ended in 2022, so past holdings count. Gialli holds nothing and
    // keeps an empty cell.
    const std::vector<std::string> attese = {
        "N.|Nominativo|Interno |Indirizzo",
        "1|Rossi Mario|12,13|Via Roma 1§00100, Roma (RM)",
        "2|Verdi Anna|13|Via Roma 1§Scala B§00100, Roma (RM)",
        "3|Gialli Ugo||Via 104§10100, Torino (TO)",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Elenco Raccomandate a scelta");
    Pdf(anteprima, QStringLiteral("raccomandate.pdf"));

    // By group: Rossi once, at his first group; persons without units are not in any group.
    Scegli({101, 102});
    Rileggi(anteprima, {{"OrdinaPerGruppo", "1"}});
    // Unit 13 lies in Scala B, yet it stands on Rossi's one row under Scala A.
    const std::vector<std::string> perGruppo = {
        "N.|Nominativo|Scala: Interno |Indirizzo",
        "1|Rossi Mario|Scala A: 12,13|Via Roma 1§00100, Roma (RM)",
        "2|Verdi Anna|Scala B: 13|Via Roma 1§Scala B§00100, Roma (RM)",
        "",
    };
    EXPECT_EQ(Righe(anteprima), perGruppo) << Unite(Righe(anteprima));
}

TEST_P(RaccomandateTest, RemindersReachingTheMinimumUpToToday)
{
    Persone();
    Exec("update Esercizi set ImportoSolleciti=50 where idEsercizio=2");
    // Against the minimum of 50: Rossi has 30+20=50 and just reaches it, Verdi stays a cent short,
    // Bianchi has 40 because the 20 of 2099 is still to come, and Gialli passes with 70.
    Sollecito(1, 101, "2026-01-10", "30");
    Sollecito(2, 101, "2026-02-10", "20");
    Sollecito(3, 102, "2026-01-10", "49.99");
    Sollecito(4, 103, "2026-01-10", "40");
    Sollecito(5, 103, "2099-01-10", "20");
    Sollecito(6, 104, "2026-01-10", "70");
    // Two holdings of Verdi's unit do not double her balance.
    Subentro(4, 2, "2019-01-01", "2019-12-31", 102);
    std::vector<std::string> offerti;
    // Cancels the picker and notes its title; the count below proves it was asked exactly once.
    support::Answer(
        [&offerti](vcl::TModalCall& call) {
            offerti.push_back(call.Window->windowTitle().toStdString());
            return static_cast<int>(vcl::mrCancel);
        },
        "picker");
    TfrmAnteprima* anteprima = Apri("clsStampaGridRaccomandateSolleciti");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(offerti.size(), 1u);
    // Cancelled: the headings alone.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"N.|Nominativo|Interno |Indirizzo", ""}));

    // All four are chosen, but Verdi and Bianchi must still be missing from the rows.
    Scegli({101, 102, 103, 104});
    Rileggi(anteprima, {});
    std::vector<std::string> nomi;
    // The search for '|' starts at position 2 to step over the one after a one-digit number:
    // "1|Rossi Mario|12,13|..." is cut to "1|Rossi Mario", and the headings to "N.".
    for (const std::string& riga : Righe(anteprima))
        if (!riga.empty())
            nomi.push_back(riga.substr(0, riga.find('|', 2)));
    EXPECT_EQ(nomi, (std::vector<std::string>{"N.", "1|Rossi Mario", "2|Gialli Ugo"}));
    // Only Rossi owns a unit of a group: the picker takes the one person by itself.
    Rileggi(anteprima, {{"OrdinaPerGruppo", "1"}});
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"N.|Nominativo|Scala: Interno |Indirizzo",
                                                          "1|Rossi Mario|Scala A: 12,13|Via Roma 1§00100, Roma (RM)",
                                                          ""}));

    // Nobody reaches the minimum: nothing is asked.
    Exec("update Esercizi set ImportoSolleciti=500 where idEsercizio=2");
    Rileggi(anteprima, {{"OrdinaPerGruppo", "0"}});
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"N.|Nominativo|Interno |Indirizzo", ""}));
}

TEST_P(RaccomandateTest, TheMeetingsListOpensTheMeetingsFormBeforeAskingForTheMeeting)
{
    Persone();
    // Starts at -1 to tell a picker that was not asked from one asked with no form open, which
    // would give 0.
    int aperteAlPicker = -1;
    StoricoForm.Clear();
    support::Answer(
        [&aperteAlPicker](vcl::TModalCall&) {
            aperteAlPicker = StoricoForm.Count();
            return static_cast<int>(vcl::mrCancel);
        },
        "assemblea");
    TfrmAnteprima* anteprima = Apri("clsStampaGridRaccomandateAssemblee");
    ASSERT_NE(anteprima, nullptr);
    support::CheckModalAnswers();
    ASSERT_EQ(aperteAlPicker, 1) << "the meeting picker was not asked, or asked before the form opened";
    EXPECT_EQ(StoricoForm.GetValue(0).ToStdString(), "frmAssemblee");
    // No meeting chosen: the list ends at once, without even its headings.
    EXPECT_TRUE(Righe(anteprima).empty()) << Unite(Righe(anteprima));
}

TEST_P(RaccomandateTest, AMissingMinimumIsSaid)
{
    Persone();
    Sollecito(1, 101, "2026-01-10", "0.5");
    std::vector<std::string> messaggi;
    // Has to be in place before Apri, which raises the message.
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridRaccomandateSolleciti");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Manca l'importo dei solleciti nell'Esercizio corrente!");
    // The missing minimum does not stop the list: a reminder of 0.5 is enough. "1|Rossi Mario" is
    // 13 characters long.
    EXPECT_EQ(Righe(anteprima)[1].substr(0, 13), "1|Rossi Mario");
}

INSTANTIATE_TEST_SUITE_P(Databases, RaccomandateTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
