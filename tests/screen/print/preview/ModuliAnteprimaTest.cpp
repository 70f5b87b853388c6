/*
 * Checks how a module's configuration travels between its database row, its .mvq file, a download
 * host and the device of the preview. Most tests give the row and the file different page widths,
 * open the preview or press a command, and tell from the width which source won. The versione
 * parameter decides whether opening the preview also imports the file from the module folder. The
 * download tests add a scripted HTTP host on top of the same fixture.
 */
#include "StampaFixture.h"

#include "engine/state/Gestione.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/FileModulo.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsXML.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace stampa::test {
namespace {

using contesto::test::Utf8;
using vornbase::clsString;

// A configuration of the test module: its page width and, when given, the version parameter.
std::string Configurazione(int larghezza, const char* versione)
{
    // The width is the mark by which a test recognises a configuration; the height stays at 2970.
    // Passing nullptr leaves versione out altogether, which is what lets the import on opening
    // happen.
    std::string testo = "<Module Name=\"Elenco di prova\"><Page><Width>" + std::to_string(larghezza) +
                        "</Width><Height>2970</Height></Page><Parameters>";
    if (versione != nullptr)
        testo += std::string("<versione>") + versione + "</versione>";
    return testo + "</Parameters></Module>";
}

class ModuliAnteprimaTest : public StampaTest {
protected:
    // The text goes straight into an SQL literal, so it must not contain a single quote. The XML
    // built above uses double quotes only.
    void Modulo(const std::string& configurazione)
    {
        Exec("insert into Moduli(idModulo,Nome,Sistema,Configurazione) values(5,'Elenco di prova',1,'" +
             configurazione + "')");
    }
    std::string Salvata() { return Text("select Configurazione from Moduli where idModulo=5"); }
    // The module as it is now, written to its file in the archive's module folder.
    std::string FileLocale()
    {
        // The export takes the row as it stands at the moment of the call. To get a file that
        // differs from the row, call this first and update the row afterwards. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        const std::string file = sqlEngine->ModuleFolder().ToStdString() + "/Elenco di prova.mvq";
        EXPECT_TRUE(EsportaModulo(clsString("Elenco di prova"), clsString::FromStdString(file)));
        return file;
    }
};

TEST_P(ModuliAnteprimaTest, ExportProposesTheNameInTheModuleFolder)
{
    // Characters that would break a file name are replaced: the backslash becomes a hyphen and the
    // colon an underscore.
    EXPECT_EQ(TfrmAnteprima::FileModulo(QStringLiteral("/archivi/Moduli"), clsString("F24\\Quadro:A")),
              QStringLiteral("/archivi/Moduli/F24-Quadro_A.mvq"));
    Modulo(Configurazione(2100, "1"));
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    const QString cartella = condavero::ToQt(sqlEngine->ModuleFolder());
    // Only the proposed name matters for this first export, which is cancelled, so no row of that
    // name is needed.
    anteprima->Modulo = clsString("F24\\Quadro:A");
    support::Answer([cartella](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("SaveDialog"));
        // Both sides are made absolute, so the way the folder is spelled plays no part in the
        // comparison.
        EXPECT_EQ(QFileInfo(call.Value).absoluteFilePath(),
                  QFileInfo(cartella + QStringLiteral("/F24-Quadro_A.mvq")).absoluteFilePath());
        return static_cast<int>(vcl::IDCANCEL);
    });
    anteprima->cmdEsportaClick();
    // Back to a module that has a row, because this time the export is confirmed and must write
    // something.
    anteprima->Modulo = clsString("Elenco di prova");
    const QString file = Cartella.path() + QStringLiteral("/esportato.mvq");
    support::Answer([file](vcl::TModalCall& call) {
        call.Value = file;
        return static_cast<int>(vcl::IDOK);
    });
    anteprima->cmdEsportaClick();
    // The size is 0 for a missing file too, so this covers both a file that was not written and an
    // empty one.
    EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_P(ModuliAnteprimaTest, SavingEditsTheRowOfThatNameInAnyCaseAndAppendsOnlyANewName)
{
    Exec("insert into Moduli(idModulo,Nome,Sistema) values(5,'ELENCO DI PROVA',0)");
    Exec("insert into Moduli(idModulo,Nome,Sistema) values(6,'Altro',0)");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    vornbase::clsXML radice;
    radice.Parse(clsString(Configurazione(2500, "1").c_str()));
    ASSERT_TRUE(anteprima->mySaveConfiguration(&radice, clsString("Elenco di prova")));
    EXPECT_NE(Salvata().find("<Width>2500</Width>"), std::string::npos);

    // The current row is another module: the row of the name is still the one written.
    ASSERT_TRUE(LocateId(anteprima->tblModuli.get(), "idModulo", 6));
    radice.Parse(clsString(Configurazione(2600, "1").c_str()));
    ASSERT_TRUE(anteprima->mySaveConfiguration(&radice, clsString("Elenco di prova")));
    EXPECT_NE(Salvata().find("<Width>2600</Width>"), std::string::npos);
    EXPECT_EQ(Int("select count(*) from Moduli where lower(Nome)='elenco di prova'"), 1);
    // Text gives "<null>" for a field without a value, so module 6 was never written.
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=6"), "<null>");

    // The tree still names "Elenco di prova" inside, yet the name passed as argument decides the
    // row. None matches here, so one is appended and marked as a system module.
    ASSERT_TRUE(anteprima->mySaveConfiguration(&radice, clsString("Nuovo modulo")));
    const std::string sistema = Text("select Sistema from Moduli where Nome='Nuovo modulo'");
    // The two databases give the flag back in different spellings, so both are accepted.
    EXPECT_TRUE(sistema == "1" || sistema == "True") << sistema;
}

TEST_P(ModuliAnteprimaTest, ACompactModuleTextIsConvertedBeforeItIsRead)
{
    // The compact form nests blocks in braces and separates the entries with tabs. The sizes
    // differ from the defaults 2100 and 2970, so finding them proves that the text was converted
    // and read.
    Modulo("{Elenco di prova\t{Page\tWidth=2700\tHeight=3100\t}\t{Variables\tversione=1\t}\t}");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Dispositivo->PageWidthDmm, 2700);
    EXPECT_EQ(anteprima->Dispositivo->PageHeightDmm, 3100);
}

TEST_P(ModuliAnteprimaTest, WithoutConfigurationOrFileTheDefaultsAndTheVersionAreTaken)
{
    // No row was inserted beforehand, so the page can only come from the built-in values.
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Dispositivo->PageWidthDmm, 2100);
    EXPECT_EQ(anteprima->Dispositivo->PageHeightDmm, 2970);
    EXPECT_EQ(anteprima->Dispositivo->PageLeftMargin, 50);
    EXPECT_EQ(Utf8(anteprima->Dispositivo->GetVarStr(clsString("versione"))), "1");
}

TEST_P(ModuliAnteprimaTest, AModuleWithoutVersionIsImportedFromItsFileOnceShown)
{
    Modulo(Configurazione(2500, nullptr));
    FileLocale();
    // From here on the file says 2500 and the row 2600, both without a version. The device loads
    // 2600 first, then the file is imported into the row, so the new width would show only at the
    // next opening.
    Exec("update Moduli set Configurazione='" + Configurazione(2600, nullptr) + "' where idModulo=5");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Dispositivo->PageWidthDmm, 2600) << "the device keeps what it loaded";
    EXPECT_NE(Text("select Configurazione from Moduli where Nome='Elenco di prova'").find("<Width>2500</Width>"),
              std::string::npos)
        << "the file replaced the row";
    EXPECT_EQ(Utf8(anteprima->Dispositivo->GetVarStr(clsString("versione"))), "1");

    // Version 1: the file is not read again.
    Exec("update Moduli set Configurazione='" + Configurazione(2800, "1") + "' where Nome='Elenco di prova'");
    TfrmAnteprima* riaperta = Apri();
    ASSERT_NE(riaperta, nullptr);
    EXPECT_EQ(riaperta->Dispositivo->PageWidthDmm, 2800);
    EXPECT_NE(Text("select Configurazione from Moduli where Nome='Elenco di prova'").find("<Width>2800</Width>"),
              std::string::npos);
}

TEST_P(ModuliAnteprimaTest, ImportReadsTheChosenFileAndClosesThePreview)
{
    // Version 1 keeps the import on opening out of the way, so a changed row can only come from
    // the command.
    Modulo(Configurazione(2500, "1"));
    const QString file = Cartella.path() + QStringLiteral("/scelto.mvq");
    ASSERT_TRUE(EsportaModulo(clsString("Elenco di prova"), condavero::FromQtString(file)));
    // The file keeps 2500 while the row moves on to 2900; finding 2500 at the end proves that the
    // chosen file was read.
    Exec("update Moduli set Configurazione='" + Configurazione(2900, "1") + "' where idModulo=5");
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    support::Answer([file](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("OpenDialog"));
        call.Value = file;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->cmdImportaClick();
    EXPECT_EQ(messaggi, std::vector<std::string>{"Modulo importato"});
    EXPECT_FALSE(anteprima->isVisible());
    EXPECT_NE(Text("select Configurazione from Moduli where Nome='Elenco di prova'").find("<Width>2500</Width>"),
              std::string::npos);
}

// The download host, a fake on this machine.
class ScaricaAnteprimaTest : public ModuliAnteprimaTest {
protected:
    void SetUp() override
    {
        ModuliAnteprimaTest::SetUp();
        if (IsSkipped())
            return;
        // Without the fake host the download tests would have nothing to talk to, so the set-up
        // stops here.
        ASSERT_TRUE(Web.Running()) << Web.Error();
        Libreria = Gestione.HelperLibraryName;
        Gestione.HelperLibraryName = CONDAVERO_HELPER_LIBRARY;
    }
    void TearDown() override
    {
        // Gestione outlives the test, so the address of this fake host is cleared before the base
        // fixture is torn down.
        Gestione.SiteAddress = clsString();
        Gestione.HelperLibraryName = Libreria;
        ModuliAnteprimaTest::TearDown();
    }

    condavero::fakes::HttpFake Web;
    clsString Libreria;
};

TEST_P(ScaricaAnteprimaTest, TheDownloadedModuleIsImportedAndAMissingOneSaysSo)
{
    Modulo(Configurazione(2500, "1"));
    const QString file = Cartella.path() + QStringLiteral("/sito.mvq");
    ASSERT_TRUE(EsportaModulo(clsString("Elenco di prova"), condavero::FromQtString(file)));
    QFile lettura(file);
    ASSERT_TRUE(lettura.open(QIODevice::ReadOnly));
    const QByteArray contenuto = lettura.readAll();
    Exec("update Moduli set Configurazione='" + Configurazione(2900, "1") + "' where idModulo=5");
    Gestione.SiteAddress = clsString::FromStdString(Web.Url("/sito"));

    // The replies are used up in order: the first pass of the loop gets the module, the second the
    // 404.
    Web.Script({{200, contenuto.toStdString()}, {404, "non trovato"}});
    for (const char* atteso : {"Ho importato il modulo di stampa.", "Modulo non disponibile."}) {
        TfrmAnteprima* anteprima = Apri();
        ASSERT_NE(anteprima, nullptr);
        std::vector<std::string> messaggi;
        // The first answer says Yes to the question whether to download, the next ones close
        // messages. A missing module shows one message more than a successful download, so it
        // needs a third answer.
        contesto::test::RispondiMessaggio(messaggi, vcl::IDYES);
        contesto::test::RispondiMessaggio(messaggi);
        if (std::string(atteso) == "Modulo non disponibile.")
            contesto::test::RispondiMessaggio(messaggi);
        anteprima->cmdScaricaClick();
        ASSERT_FALSE(messaggi.empty());
        EXPECT_EQ(messaggi.back(), atteso);
        EXPECT_FALSE(anteprima->isVisible()) << atteso;
    }
    // The row was set to 2900 before the downloads. It holds 2500 from the first one, and the
    // failed second one has not touched it.
    EXPECT_NE(Salvata().find("<Width>2500</Width>"), std::string::npos);
    ASSERT_EQ(Web.Requests().size(), 2u);
    EXPECT_EQ(Web.Requests()[0].Field("dat")->value, "Elenco di prova.mvq");

    // No to the question: nothing is fetched and the preview stays.
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi, vcl::IDNO);
    anteprima->cmdScaricaClick();
    EXPECT_TRUE(anteprima->isVisible());
    // Still the two requests of the loop, so the No came before anything was sent.
    EXPECT_EQ(Web.Requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Databases, ModuliAnteprimaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);
// Tests of a base fixture are not inherited, so the derived suite needs an instantiation of its
// own to run.
INSTANTIATE_TEST_SUITE_P(Databases, ScaricaAnteprimaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test
