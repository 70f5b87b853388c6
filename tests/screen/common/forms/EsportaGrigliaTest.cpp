/*
 * Checks the tab-separated text that a grid copies to the clipboard and the column widths worked
 * out from field types. Both tests show the inherited Persone data set through Source, which SetUp
 * connects after the base class has prepared it.
 */
#include "tests/engine/data/PersoneEsportate.h"

#include "screen/common/forms/EsportaGriglia.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBGrids.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>

namespace db::test {
namespace {

class EsportaGrigliaTest : public PersoneEsportateTest {
protected:
    void SetUp() override
    {
        PersoneEsportateTest::SetUp();
        Source.SetDataSet(&Persone);
    }
    TDataSource Source;
};

TEST_P(EsportaGrigliaTest, TheGridCopyOfAnEmptySetIsItsHeaderWithoutAFinalLineEnd)
{
    vcl::TForm form;
    vcl::TDBGrid griglia(&form);
    griglia.AddColumn(QStringLiteral("Nome"));
    griglia.AddColumn(QStringLiteral("Anni"));
    griglia.SetDataSource(&Source);
    // The result counts the header as a line: header plus one person gives 2, an empty set 1, and
    // a grid with no data source 0. Lines are parted by CR LF, with none after the last.
    EXPECT_EQ(EsportaGrigliaTesto(&griglia, std::string(), true), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Nome\tAnni\r\nRossi\t40");
    Persone.Close();
    Persone.SetSQL("select * from Persone where idPersona=0");
    Persone.Open();
    EXPECT_EQ(EsportaGrigliaTesto(&griglia, std::string(), true), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Nome\tAnni");
    EXPECT_FALSE(Persone.ControlsDisabled());
    vcl::TDBGrid senzaDati(&form);
    EXPECT_EQ(EsportaGrigliaTesto(&senzaDati, std::string(), true), 0);
}

TEST_P(EsportaGrigliaTest, ColumnWidthsFollowTheFieldTypesInUnitsOfTheLetterH)
{
    vcl::TForm form;
    vcl::TDBGrid griglia(&form);
    for (const char* campo : {"Nome", "Anni", "bAttivo", "Nascita"})
        griglia.AddColumn(QString::fromLatin1(campo));
    griglia.SetDataSource(&Source);
    QFont carattere(QStringLiteral("DejaVu Sans"));
    // Looks for the pixel size whose H is 7 wide; the assertion below stops the test if no size
    // fits.
    for (int pixel = 6; pixel < 20; ++pixel) {
        carattere.setPixelSize(pixel);
        if (QFontMetrics(carattere).horizontalAdvance(QLatin1Char('H')) == 7)
            break;
    }
    griglia.setFont(carattere);
    ASSERT_EQ(QFontMetrics(griglia.font()).horizontalAdvance(QLatin1Char('H')), 7);
    // In H units of 7 pixels these are 20, 5, 3 and 11 letters.
    EXPECT_EQ(Std(LarghezzeAutomaticheGriglia(&griglia)), "140\t35\t21\t77");
    EXPECT_EQ(griglia.Columns(0).Width, 140);
}

INSTANTIATE_TEST_SUITE_P(Database, EsportaGrigliaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
