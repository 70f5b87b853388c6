// The preview's "pubblica": the print stored as the PDF content of a portal section for every person.
#include "FascicoliFixture.h"
#include "PrintTestDevice.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/RegistraWeb.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <string>

namespace {

using vornbase::clsString;

// Twelve rows under the report's title.
class StampaPerPortale : public clsStampaBaseCondavero {
public:
    StampaPerPortale(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    clsString NomeModulo() override { return clsString("Avviso ai condomini"); }
    void CreaRighe() override
    {
        Griglia->DestroyRows();
        const int larghezze[] = {300, 1100};
        // The two widths match the two fields each row below is split into.
        Griglia->SetColumnsWidthDmm(2, larghezze);
        StampaTestataTitolo(clsString("Avviso ai condomini"));
        // The semicolon separates the cells, so i = 3 gives "3;Riga 3": "3" in the first column
        // and "Riga 3" in the second.
        for (int i = 1; i <= 12; ++i)
            Griglia->AddRow(clsString::FromStdString(std::to_string(i) + ";Riga " + std::to_string(i)), ';');
        ImpostaTitoloAnteprima(clsString("Avviso ai condomini"));
    }
};

// SetUp registers the small report above under the name ApriStampa is asked for and opens it, so
// each test starts with a preview already showing a print.
class PubblicaStampaTest : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        FascicoliTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // set-up would go on without its archive.
        if (IsSkipped())
            return;
        // Section 102 hangs under 101 through idBase, which gives the chooser a nested entry to
        // offer.
        Archivio({"insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                  "values(101,0,1,'Assemblee',1,'001')",
                  "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
                  "values(102,101,1,'Verbali',1,'001.001')"});
        AzzeraRegistroStampe();
        // The preview, the publishing function and the report must all be in place before
        // ApriStampa runs.
        InstallaAnteprima(NuovaAnteprima);
        InstallaPubblicazione(PubblicaStampaWeb);
        RegistraStampa(clsString("clsStampaGridCapitoli"),
                       [](TfrmAnteprima* a, int id) { return std::make_unique<StampaPerPortale>(a, id); });
        ASSERT_TRUE(ApriStampa(clsString("clsStampaGridCapitoli"), 0));
        Anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
        ASSERT_NE(Anteprima, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, so it must work when nothing was
        // installed.
        InstallaPubblicazione(nullptr);
        InstallaAnteprima(nullptr);
        AzzeraRegistroStampe();
        FascicoliTest::TearDown();
    }

    // Borrowed from AnteprimaCorrente and not deleted here.
    TfrmAnteprima* Anteprima = nullptr;
};

TEST_P(PubblicaStampaTest, ThePrintGoesToTheChosenSectionForAllAndACancelStoresNothing)
{
    EXPECT_TRUE(Anteprima->actPubblica->Enabled());
    // The choice of -1 is the cancel, and it must leave Contenuti empty so that the count of 1
    // further down belongs to the second attempt alone.
    Scegli(-1);
    Anteprima->actPubblicaExecute();
    EXPECT_EQ(Int("select count(*) from Contenuti"), 0);

    Scegli(1);  // "Assemblee -> Verbali"
    // Both answers are prepared before the action is executed.
    RispondiMessaggio();  // the print's end
    Anteprima->actPubblicaExecute();
    // The queries that follow have no condition on the row, so they are meaningful only with
    // exactly one content.
    ASSERT_EQ(Int("select count(*) from Contenuti"), 1);
    EXPECT_EQ(Int("select idSezione from Contenuti"), 102);
    EXPECT_EQ(Int("select count(*) from Contenuti where idPersona is null or idPersona=0"), 1) << "for all";
    EXPECT_EQ(Int("select count(*) from Contenuti where Modificato=1"), 1) << "still to publish";
    const std::string file = Text("select NomeFile from Contenuti");
    EXPECT_EQ(file.substr(file.size() - 4), ".pdf") << file;
    db::TDataSet* contenuto = DbQuery("select Documento from Contenuti", false);
    ASSERT_NE(contenuto, nullptr);
    // The column must hold the PDF itself, which begins with these four characters, and not a path
    // to it.
    EXPECT_EQ(ContenutoCampoFile(contenuto, clsString("Documento")).Left(4).ToStdString(), "%PDF");
    EXPECT_EQ(DbClose(contenuto), 1);
    EXPECT_TRUE(Anteprima->isVisible()) << "the preview stays";
}

INSTANTIATE_TEST_SUITE_P(Archivi, PubblicaStampaTest,
                         ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
