#include "AnagraficheFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class SubentriTest : public AnagraficheTest {
protected:
    // The body cells as "page:text" in document order: the address block, then the letter's text.
    static std::vector<std::string> Lettere(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> celle;
        for (const auto& c : anteprima->word->Cells)
            if (c != nullptr && (c->Options & 0x40) != 0)
                celle.push_back(std::to_string(c->Page) + ":" + c->Text.ToUtf8().ToStdString());
        return celle;
    }
};

TEST_P(SubentriTest, OneLetterForEachNewAndEachFormerHolder)
{
    Persona(101, "Rossi Mario", 1);
    Persona(102, "Verdi Anna", 2);
    Persona(103, "Bianchi Luca", 3);
    Unita(1, "12", 1);
    // Owner A and tenant B, then owner C with the same tenant.
    Subentro(1, 1, "2020-01-01", "2024-12-31", 101, 102);
    Subentro(2, 1, "2025-01-01", "null", 103, 102);
    Exec("update Persone set Indirizzo2='Scala B' where idPersona=102");
    TfrmAnteprima* anteprima = Apri("clsStampaGridSubentri", 1);
    ASSERT_NE(anteprima, nullptr);
    Rileggi(anteprima, {{"testo", "riga1\r\nriga2\rriga3"}});
    const std::string testo = "riga1\nriga2\nriga3";
    const std::vector<std::string> attese = {
        "0:Bianchi Luca\nVia 103\n10100, Torino (TO)", "0:" + testo,
        "1:Verdi Anna\nVia 102\nScala B\n10100, Torino (TO)", "1:" + testo,
        "2:Rossi Mario\nVia 101\n10100, Torino (TO)", "2:" + testo,
    };
    EXPECT_EQ(Lettere(anteprima), attese);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Lettere Subentri");
    Pdf(anteprima, QStringLiteral("subentri.pdf"));

    // A single period: its holders alone.
    Exec("delete from Subentri where idSubentro=2");
    Rileggi(anteprima, {});
    EXPECT_EQ(Lettere(anteprima).size(), 4u);
    // A unit without periods: no letter.
    Exec("delete from Subentri");
    Rileggi(anteprima, {});
    EXPECT_TRUE(Lettere(anteprima).empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, SubentriTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
