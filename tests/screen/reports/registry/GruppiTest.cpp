/*
 * Checks the two printed lists of groups: the bare tree, and the tree with units and owners'
 * addresses below each group. Gruppi() builds a small tree with a nested group and an empty one,
 * and Corpo() turns the page into "left:text" strings, so that indentation and order are compared
 * together.
 */
#include "AnagraficheFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class GruppiTest : public AnagraficheTest {
protected:
    // Scala A (top level) with unit 12 of Rossi, Piano 1 below it with units 12 and 13 (no owner), Scala B without
    // units.
    void Gruppi()
    {
        Persona(101, "Rossi Mario", 1);
        Unita(1, "12", 1);
        Unita(2, "13", 2);
        // Group 2 lies below group 1 through idBase and its longer Path. Unit 1 is linked to both
        // groups, so the detailed list has to show it twice, while unit 2 belongs only to the
        // inner one.
        Sql({"update Unita set idProprietarioUni=101 where idUnita=1",
             "update Persone set Indirizzo='Via Roma 1',CAP='00100',Comune='Roma',Provincia='RM' where idPersona=101",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,idBase,Path) values(1,1,'Scala A',1,0,'.001')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,idBase,Path) values(2,1,'Piano 1',1,1,'.001.001')",
             "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,idBase,Path) values(3,1,'Scala B',2,0,'.002')",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(1,1,1)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(2,1,2)",
             "insert into GruppiUnita(idGruppoUnita,idUnita,idGruppo) values(3,2,2)"});
    }

    // The body cells as "left:text", in document order (header, footer, frame and start cell left out).
    static std::vector<std::string> Corpo(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> celle;
        for (const auto& c : anteprima->word->Cells)
            if (c != nullptr && (c->Options & 0x40) != 0 && !c->Text.IsEmpty())
                celle.push_back(std::to_string(c->Rect.Left) + ":" + c->Text.ToUtf8().ToStdString());
        return celle;
    }
};

TEST_P(GruppiTest, TheTreeIndentedByDepth)
{
    Gruppi();
    TfrmAnteprima* anteprima = Apri("clsStampaGridGruppi");
    ASSERT_NE(anteprima, nullptr);
    // A top-level group starts at 160 and each level adds 80, which puts Piano 1 at 240.
    EXPECT_EQ(Corpo(anteprima), (std::vector<std::string>{"160:Scala A", "240:Piano 1", "160:Scala B"}));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Lista Gruppi");
}

TEST_P(GruppiTest, TheDetailedListUnderEveryGroupOfTheUnit)
{
    Gruppi();
    TfrmAnteprima* anteprima = Apri("clsStampaGridGruppiDettaglio");
    ASSERT_NE(anteprima, nullptr);
    // Units stand one step right of their group and the address one step further: 160, 240, 320
    // under Scala A, and 240, 320, 400 under Piano 1. U2 has no owner and so no address, and Scala
    // B is listed although it is empty.
    const std::vector<std::string> attese = {
        "160:Scala A", "240:U1", "320:Via Roma 1\n00100 Roma (RM)", "240:Piano 1", "320:U1",
        "400:Via Roma 1\n00100 Roma (RM)", "320:U2", "160:Scala B",
    };
    EXPECT_EQ(Corpo(anteprima), attese);
    // The address stands right of the unit's code, on its line.
    const auto& celle = anteprima->word->Cells;
    // These point into cells the document owns, so they must be used before the preview is read
    // again.
    const condavero::clsCell* sigla = nullptr;
    const condavero::clsCell* indirizzo = nullptr;
    // Takes the first "U1", then the first cell with text after it, which is the address under
    // Scala A.
    for (const auto& c : celle)
        if (c != nullptr && c->Text.ToUtf8().ToStdString() == "U1" && sigla == nullptr)
            sigla = c.get();
        else if (c != nullptr && sigla != nullptr && indirizzo == nullptr && !c->Text.IsEmpty())
            indirizzo = c.get();
    ASSERT_NE(sigla, nullptr);
    ASSERT_NE(indirizzo, nullptr);
    EXPECT_EQ(indirizzo->PixelRect.Left, sigla->PixelRect.Right);
    EXPECT_EQ(indirizzo->PixelRect.Top, sigla->PixelRect.Top);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Lista Gruppi Dettagliata");
    Pdf(anteprima, QStringLiteral("gruppi.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Databases, GruppiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
