/*
 * Checks that a report class can be created from its name through the catalogue, and that a
 * preview can be built twice from the same data. The first test opens one report through the
 * fixture and then creates the catalogue entries directly; the second keeps one preview and
 * rereads it with a changed option. Both run on SQLite and on PostgreSQL.
 */
#include "RendicontiFixture.h"

#include "screen/app/shell/FabbricaStampe.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

using vornbase::clsString;

class CatalogoTest : public RendicontiTest {};

TEST_P(CatalogoTest, AClassIsCreatedByNameWithTheModuleAndVariantOfTheCatalogue)
{
    // The name in capitals still finds its entry, so the lookup ignores case.
    TfrmAnteprima* anteprima = Stampa("CLSSTAMPAGRIDRIPARTIZIONETABELLECONSUNTIVO", {});
    ASSERT_NE(anteprima, nullptr);
    ASSERT_NE(anteprima->Stampa(), nullptr);
    EXPECT_EQ(anteprima->Stampa()->Modulo.ToStdString(), "Riparti");
    EXPECT_EQ(anteprima->Stampa()->Tag, 1);

    int costruite = 0;
    for (const VoceCatalogo& voce : CatalogoStampe()) {
        const auto stampa = CreaStampaRendiconto(clsString(voce.Classe), nullptr, 0);
        EXPECT_TRUE(StampaConosciuta(clsString(voce.Classe)) || std::string(voce.Modulo).empty()) << voce.Classe;
        // An entry that creates nothing is left out of the count of 51 below, so a new entry that
        // can be created changes that number.
        if (stampa == nullptr)
            continue;
        ++costruite;
        EXPECT_EQ(stampa->NomeModulo().ToStdString(), voce.Modulo) << voce.Classe;
        EXPECT_EQ(stampa->Variante(), voce.Variante) << voce.Classe;
        EXPECT_TRUE(StampaRegistrata(clsString(voce.Classe))) << voce.Classe;
    }
    EXPECT_EQ(costruite, 51);
    // The family base of the spreadsheet has no module: nothing creates it.
    EXPECT_EQ(CreaStampaRendiconto(clsString("clsStampaGridTabellone"), nullptr, 0), nullptr);
    EXPECT_FALSE(StampaRegistrata(clsString("clsStampaGridTabellone")));
    EXPECT_FALSE(StampaConosciuta(clsString("clsStampaGridTabellone")));
    ASSERT_NE(CercaCatalogo(clsString("CLSSTAMPAGRIDLIQUIDITA")), nullptr);
    // The accented letter is expected as the single byte E0, not as the two bytes of UTF-8.
    EXPECT_EQ(std::string(CercaCatalogo(clsString("clsStampaGridLiquidita"))->Modulo), "Liquidit\xE0");
}

TEST_P(CatalogoTest, TwoBuildsGiveTheSameCellsAndAWidthChangedBetweenIsUsed)
{
    Condominio();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine) values(21,2,'Ascensore','L','mc',2)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelle", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    // The rows are kept aside first, since the reread works on this same preview: the first column
    // goes from 700 to 900 while the texts stay.
    const std::vector<std::string> prima = Righe(anteprima);
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(0), 700);
    Rileggi(anteprima, {{"colonnatabelle", "900"}}, kSenzaScelta);
    EXPECT_EQ(Righe(anteprima), prima);
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(0), 900);
}

INSTANTIATE_TEST_SUITE_P(Databases, CatalogoTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
