/*
 * Checks the commands that delete an account or a whole year together with the rows that hang from
 * it, by counting rows before and after. The full dialog is a yes/no question, a phrase to type
 * exactly, a second yes/no question and one closing message. The answers are queued in that order
 * before the command is called, because the dialogs run inside it. Across the tests the outcome is
 * all or nothing: either no row of the target is left or its count is unchanged, and where a
 * neighbouring account or year is counted it stays whole.
 */
#include "GestioniFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/EliminaGestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace gestioni::test {
namespace {

using contesto::test::BackendName;

class EliminaGestioneTest : public GestioniTest {};

TEST_P(EliminaGestioneTest, AnythingButTheExactPhraseDeletesNothingReopensTheListAndSaysOk)
{
    const long long righe = RigheDellaGestione(3);
    // Three near misses: the right words in lower case, a phrase short of one word, and nothing
    // typed. The box is confirmed with OK each time, so it is the text that stops the deletion. No
    // reply is queued for a second yes/no question, since a wrong phrase ends the dialog before
    // it.
    for (const char* frase : {"elimina la gestione", "ELIMINA GESTIONE", ""}) {
        Messaggi.clear();
        Rispondi(vcl::IDYES);
        Rispondi(vcl::IDOK, QString::fromUtf8(frase));
        Messaggio();
        EliminaGestione();
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_EQ(Messaggi[0], "Ok");
        EXPECT_EQ(RigheDellaGestione(3), righe) << frase;
        // The list must be open again and still on account 3, so that a refused deletion leaves
        // the user where they were.
        EXPECT_TRUE(damCondominio->tblGestioni->Active());
        EXPECT_EQ(GetFieldAsInt(damCondominio->tblGestioni, "idGestione"), 3);
    }
}

TEST_P(EliminaGestioneTest, NoToTheFirstQuestionAsksNothingMore)
{
    const long long righe = RigheDellaGestione(3);
    Rispondi(vcl::IDNO);
    Messaggio();
    EliminaGestione();
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_NE(Domande[0].find("CANCELLA COMPLETAMENTE Ordinaria."), std::string::npos) << Domande[0];
    // The closing "Ok" appears even when the user backs out, so it can't be read as proof that
    // something was deleted.
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    EXPECT_EQ(RigheDellaGestione(3), righe);
}

TEST_P(EliminaGestioneTest, TheExactPhraseLeavesNoRowOfTheAccountAndTheOtherWhole)
{
    const long long altra = RigheDellaGestione(4);
    // Without enough rows at the start, the zero expected after the deletion would prove nothing.
    ASSERT_GT(RigheDellaGestione(3), 10);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA LA GESTIONE"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaGestione();
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    // On failure the first entry of Rimaste is printed as a hint to what was left; the emptiness
    // test keeps the index valid.
    EXPECT_EQ(RigheDellaGestione(3), 0) << (Rimaste.empty() ? std::string() : Rimaste[0]);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3"), 0);
    EXPECT_EQ(RigheDellaGestione(4), altra);
    // The list stands on its first row, which is the current account now.
    EXPECT_EQ(GetFieldAsInt(damCondominio->tblGestioni, "idGestione"), 4);
    EXPECT_EQ(Gestione.idGestione, 4);
}

TEST_P(EliminaGestioneTest, WithoutAnAccountTheQuestionsComeWithAnEmptyNameAndNothingGoes)
{
    Exec("delete from Gestioni where idEsercizio=2");
    // The account rows were deleted behind the open list, which has to be read again before it
    // turns out empty.
    RefreshDataSet(damCondominio->tblGestioni);
    ASSERT_TRUE(damCondominio->tblGestioni->IsEmpty());
    // Counted after the accounts were removed by hand, so it covers just what that left behind.
    // The command must not touch those rows although all its questions are answered in favour.
    const long long righe = RigheDellaGestione(3) + RigheDellaGestione(4);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA LA GESTIONE"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaGestione();
    ASSERT_EQ(Domande.size(), 3u);
    // With no current account the name is empty and the full stop follows the blank directly.
    EXPECT_NE(Domande[0].find("CANCELLA COMPLETAMENTE ."), std::string::npos) << Domande[0];
    EXPECT_NE(Domande[2].find("DEFINITIVAMENTE: ?"), std::string::npos) << Domande[2];
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    EXPECT_EQ(RigheDellaGestione(3) + RigheDellaGestione(4), righe);
}

TEST_P(EliminaGestioneTest, AFailureInTheCascadeOrOnTheRowLeavesEveryRowAndSaysWhy)
{
    // The two tables fail at different points: "Rate" among the dependent rows, "Gestioni" on the
    // account's own row. In both cases the count must equal the one taken before, so deletions
    // already made have to be undone.
    for (const char* tabella : {"Rate", "Gestioni"}) {
        SCOPED_TRACE(tabella);
        const long long righe = RigheDellaGestione(3);
        RifiutaCancellazioni(tabella);
        Messaggi.clear();
        Rispondi(vcl::IDYES);
        Rispondi(vcl::IDOK, QStringLiteral("ELIMINA LA GESTIONE"));
        Rispondi(vcl::IDYES);
        Messaggio();
        EliminaGestione();
        // Exactly one message, and it carries both the account's name and the database's own
        // reason, so the closing "Ok" must not follow a failure.
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_NE(Messaggi[0].find("Non riesco a eliminare la gestione Ordinaria"), std::string::npos) << Messaggi[0];
        EXPECT_NE(Messaggi[0].find("rifiutato"), std::string::npos) << Messaggi[0];
        EXPECT_EQ(RigheDellaGestione(3), righe);
        // Lifted before the next round, so that each round fails because of its own table alone.
        PermettiCancellazioni(tabella);
    }
}

// Adds nothing to the fixture; the separate type gives the year tests a suite name of their own,
// with its own instantiation at the end.
class EliminaEsercizioTest : public GestioniTest {};

TEST_P(EliminaEsercizioTest, TheLowerCasePhraseDeletesNothingAndSaysOk)
{
    const long long righe = RigheDellEsercizio(2);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("elimina l'esercizio"));
    Messaggio();
    EliminaEsercizio();
    // Two questions, the first yes/no and the phrase; the final confirmation isn't reached.
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_NE(Domande[0].find("CANCELLA COMPLETAMENTE Esercizio."), std::string::npos) << Domande[0];
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    EXPECT_EQ(RigheDellEsercizio(2), righe);
    EXPECT_TRUE(damCondominio->tblEsercizi->Active());
}

TEST_P(EliminaEsercizioTest, TheExactPhraseLeavesNoRowOfTheYearAndTheOtherYearWhole)
{
    const long long altro = RigheDellEsercizio(5);
    ASSERT_GT(RigheDellEsercizio(2), 10);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA L'ESERCIZIO"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaEsercizio();
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Ok"}));
    EXPECT_EQ(RigheDellEsercizio(2), 0) << (Rimaste.empty() ? std::string() : Rimaste[0]);
    // Accounts 3, 4 and 8 are counted one by one as well, because a row may hang from an account
    // without being counted under the year.
    for (const int gestione : {3, 4, 8})
        EXPECT_EQ(RigheDellaGestione(gestione), 0) << gestione << " " << (Rimaste.empty() ? "" : Rimaste[0]);
    EXPECT_EQ(Int("select count(*) from Esercizi where idEsercizio=2"), 0);
    EXPECT_EQ(RigheDellEsercizio(5), altro);
    EXPECT_EQ(Int("select count(*) from Esercizi where idEsercizio=5"), 1);
    // The remaining year is the current one, and is remembered as the last choice.
    EXPECT_EQ(Gestione.idEsercizio, 5);
    EXPECT_EQ(Gestione.idGestione, 6);
    // Rows of Tipo 'CE' hold a year in idSlave, while 'EG' rows hold a year in idMaster and an
    // account in idSlave. Both columns are checked, so no remembered choice points to a deleted
    // year or account.
    EXPECT_EQ(Int("select count(*) from Ultimi where (Tipo='CE' and idSlave=2) or (Tipo='EG' and (idMaster=2 or "
                  "idSlave in(3,4,8)))"),
              0);
    EXPECT_EQ(Int("select count(*) from Ultimi where Tipo='CE' and idMaster=1 and idSlave=5"), 1);
}

TEST_P(EliminaEsercizioTest, AFailureInTheCascadeLeavesTheYearWholeAndSaysWhy)
{
    const long long righe = RigheDellEsercizio(2);
    RifiutaCancellazioni("Capitoli");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA L'ESERCIZIO"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaEsercizio();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Non riesco a eliminare l'Esercizio"), std::string::npos) << Messaggi[0];
    // The year's own description is "Esercizio", so a message that simply put the name after the
    // word would say it twice.
    EXPECT_EQ(Messaggi[0].find("Esercizio Esercizio"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("rifiutato"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(RigheDellEsercizio(2), righe);
    EXPECT_EQ(Int("select count(*) from Esercizi where idEsercizio=2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Database, EliminaGestioneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
INSTANTIATE_TEST_SUITE_P(Database, EliminaEsercizioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace gestioni::test
