/*
 * Checks the copying of chapters from one table to another under a suffixed name. Every test
 * queues its replies in dialog order: source table, target table, a Yes, the suffix, the chapters
 * and the closing message, stopping where the routine is expected to stop. The outcome is then
 * read from Capitoli, mostly by counting rows that meet all the expected values at once.
 */
#include "GestioniFixture.h"

#include "engine/routines/RegoleCapitoli.h"
#include "engine/data/clsEngine.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace gestioni::test {
namespace {

using contesto::test::BackendName;

class DuplicaCapitoliTest : public GestioniTest {
protected:
    // The picks up to the suffix box: from "Generale" to "Personale", then Yes.
    void FinoAlSuffisso()
    {
        // Must come before the other replies of a test, as these are the first three dialogs.
        Scegli({"Generale"});
        Scegli({"Personale"});
        Rispondi(vcl::IDYES);
    }
};

TEST_P(DuplicaCapitoliTest, TheSameTableTwiceDoesNothingAndSaysNothing)
{
    const long long capitoli = Int("select count(*) from Capitoli");
    Scegli({"Generale"});
    Scegli({"Generale"});
    EXPECT_FALSE(DuplicaCapitoli());
    // The routine stops right after the second pick, before asking for confirmation or a suffix.
    EXPECT_EQ(Domande.size(), 2u);
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli);
}

TEST_P(DuplicaCapitoliTest, ACancelledSuffixBoxMarksTheCopiesWithTheProposedSuffix)
{
    FinoAlSuffisso();
    // Cancel keeps the proposed "[nuovo]", which is joined to the name with a space: "Pulizie"
    // becomes "Pulizie [nuovo]".
    Rispondi(vcl::IDCANCEL);
    Scegli({"Pulizie", "Giroconto"});
    Messaggio();
    EXPECT_TRUE(DuplicaCapitoli());
    EXPECT_EQ(Messaggi, std::vector<std::string>({"Fatto!"}));
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=21 and Nome='Pulizie [nuovo]' and Tipo='U' and "
                  "Segno=-1 and Competenza='I' and idEsercizio=2"),
              1);
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=21 and Nome='Giroconto [nuovo]' and Segno=0"), 1);
    // The source table 20 keeps its three chapters; the copies go to table 21.
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=20"), 3);
}

TEST_P(DuplicaCapitoliTest, AClearedSuffixCopiesNothing)
{
    const long long capitoli = Int("select count(*) from Capitoli");
    FinoAlSuffisso();
    // An emptied box confirmed with OK ends the copy, while Cancel would have used the proposed
    // suffix. No chapter pick is queued because the list is not reached.
    Rispondi(vcl::IDOK, QStringLiteral(""));
    EXPECT_FALSE(DuplicaCapitoli());
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli);
}

TEST_P(DuplicaCapitoliTest, ASubChaptersCopyHasNoMasterNoDerivedLinksAndIsMarkedChanged)
{
    // Chapter 12, "Diviso", gets a master, a cleared change flag and a derived link, so that each
    // difference in the copy comes from the routine.
    Exec("update Capitoli set idSottoContoDi=10,bModificato=0 where idCapitolo=12");
    Exec("insert into CapitoliDerivati(idCapitolo,Ordine,idDerivato,Valore) values(12,1,14,1)");
    FinoAlSuffisso();
    Rispondi(vcl::IDOK, QStringLiteral("bis"));
    Scegli({"Diviso"});
    Messaggio();
    EXPECT_TRUE(DuplicaCapitoli());
    const std::string copia = std::to_string(Int("select idCapitolo from Capitoli where Nome='Diviso bis'"));
    EXPECT_EQ(Int("select count(*) from Capitoli where idCapitolo=" + copia + " and idSottoContoDi is null"), 1);
    EXPECT_EQ(Int("select count(*) from Capitoli where idCapitolo=" + copia + " and bModificato=" + sqlEngine->SqlTrue()),
              1);
    // Looks at both ends of the link: the copy neither derives from a chapter nor serves as one
    // for another.
    EXPECT_EQ(Int("select count(*) from CapitoliDerivati where idCapitolo=" + copia + " or idDerivato=" + copia), 0);
}

TEST_P(DuplicaCapitoliTest, ARefusedInsertIsReportedAndCopiesNothing)
{
    const long long capitoli = Int("select count(*) from Capitoli");
    Rifiuta("insert", "Capitoli");
    FinoAlSuffisso();
    Rispondi(vcl::IDCANCEL);
    Scegli({"Pulizie", "Giroconto"});
    Messaggio();
    EXPECT_FALSE(DuplicaCapitoli());
    // Two chapters were picked, but the refusal gives a single message.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Non ho copiato i Capitoli"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("rifiutato"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Capitoli"), capitoli);
}

INSTANTIATE_TEST_SUITE_P(Database, DuplicaCapitoliTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace gestioni::test
