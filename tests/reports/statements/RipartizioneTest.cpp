#include "RendicontiFixture.h"

#include "PrintTestDevice.h"

#include "platform/vcl/Application.h"
#include "print/VornGrid.h"
#include "print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

std::string Unite(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\n";
    return testo;
}

class RipartizioneTest : public RendicontiTest {};

TEST_P(RipartizioneTest, TheMainRoadPrintsTheRecalculatedSharesAndTheirTotal)
{
    Condominio();
    Ricalcola();
    TfrmAnteprima* anteprima = Stampa("CLSSTAMPAGRIDRIPARTIZIONETABELLECONSUNTIVO");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Ripartizione Tabelle Consuntivo"));
    ASSERT_GE(righe.size(), 9u) << testo;
    EXPECT_EQ(righe[0], "Proprietà|Tipologia|Persona|Totale|Proprietario|Affittuario|Usufruttuario|mill.") << testo;
    // An expense allocated is a debt of each unit: the recalculation stores it negative, as printed.
    EXPECT_EQ(righe[1], "Scala A||||-1.200,00 €|0,00 €|0,00 €|0,00") << testo;
    EXPECT_EQ(righe[2], "A|Appartamento||-300,00 €|-300,00 €|0,00 €|0,00 €|250,00") << testo;
    EXPECT_EQ(righe[3], "B|Appartamento||-420,00 €|-420,00 €|0,00 €|0,00 €|350,00") << testo;
    EXPECT_EQ(righe[4], "C|Appartamento||-480,00 €|-480,00 €|0,00 €|0,00 €|400,00") << testo;
    EXPECT_EQ(righe[5].rfind("||Arrotondamenti €||0,00 €|0,00 €|0,00 €|", 0), 0u) << testo;
    EXPECT_EQ(righe[6], "Proprietà||Totali|-1.200,00 €|-1.200,00 €|0,00 €|0,00 €") << testo;
    EXPECT_EQ(righe[7], "") << testo;
    EXPECT_EQ(righe[8], "Totali Gestione|||-1.200,00 €|-1.200,00 €|0,00 €|0,00 €") << testo;
    EXPECT_EQ(StileCella(anteprima, 2, 3), "importi");
    EXPECT_EQ(StileCella(anteprima, 6, 3), "totali");

    QDir().mkpath(support::ScreensDir());
    const QString pdf = support::ScreensDir() + QStringLiteral("/ripartizione-tabelle.pdf");
    QFile::remove(pdf);
    support::Answer([pdf](vcl::TModalCall& call) {
        call.Value = pdf;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actPDFExecute();
    const QString letto = PdfText(pdf);
    EXPECT_TRUE(letto.contains(QStringLiteral("Ripartizione Tabelle Consuntivo"))) << letto.toStdString();
    EXPECT_TRUE(letto.contains(QStringLiteral("1.200,00"))) << letto.toStdString();
    EXPECT_TRUE(letto.contains(QStringLiteral("-420,00"))) << letto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, RipartizioneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
