/*
 * Checks the module library form, which cleans up, exports, restores and converts the stored print
 * modules and tries out queries. Most tests insert their rows first, since the form opens its
 * table as it is created, then queue the answers to its questions, call a handler and read the
 * tables back with SQL. The last test goes the other way in: it starts from the preview and lets
 * the form registry open the library.
 */
#include "StampaFixture.h"
#include "screen/app/shell/Fabbrica.h"

#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/ModuliStampa.h"
#include "tests/support/GuiTest.h"

#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

namespace stampa::test {
namespace {

using vornbase::clsString;

class ModuliStampaTest : public StampaTest {
protected:
    // The library, open on its modules.
    std::unique_ptr<TfrmModuliStampa> Libreria()
    {
        // The factory returns the form under a more general type, hence the cast.
        // AfterConstruction is called by hand because the form is not opened through the registry
        // here, and the modules must be open when it returns. The caller owns the form.
        auto libreria = std::unique_ptr<TfrmModuliStampa>(static_cast<TfrmModuliStampa*>(NuovoModuliStampa()));
        libreria->AfterConstruction();
        EXPECT_TRUE(libreria->tblModuli->Active());
        return libreria;
    }
    static void Rispondi(int risposta)
    {
        support::Answer([risposta](vcl::TModalCall&) { return risposta; });
    }
    // Adds one more cell on the given module; calling it twice gives the module two, which the
    // duplicate test uses.
    void Cella(int modulo)
    {
        Exec("insert into CelleModulo(idModulo,x,y,w,h,Testo,Pagina,Copia,Ordine,Caratteri,Stile) values(" +
             std::to_string(modulo) + ",0,0,100,70,'t',0,0,0,0,'testo')");
    }
};

TEST_P(ModuliStampaTest, OnlyARowEqualToTheOneBeforeItIsADuplicateAndGoesWithItsCells)
{
    // The three "avvisi" differ in case from their neighbour: 104 and 107 differ, 107 and 109
    // differ, and 104 equals 109 but does not stand next to it. Of the two X rows, 105 follows its
    // equal 103 and is the only one to go.
    for (const auto& [id, nome] : std::initializer_list<std::pair<int, const char*>>{
             {104, "Avvisi di prova"}, {107, "avvisi di prova"}, {109, "Avvisi di prova"}, {103, "X"}, {105, "X"}})
        Exec("insert into Moduli(idModulo,Nome,Sistema) values(" + std::to_string(id) + ",'" + nome + "',0)");
    // One cell for 103 and two for 105, so the deletion must take several cells and still leave
    // those of the surviving module alone.
    for (const int id : {103, 105, 105})
        Cella(id);
    const long long prima = Int("select count(*) from Moduli");
    auto libreria = Libreria();
    Rispondi(vcl::IDNO);
    // A No has to leave the table as it was, before the same command is confirmed.
    libreria->cmdCancellaDuplicatiClick();
    EXPECT_EQ(Int("select count(*) from Moduli"), prima);

    Rispondi(vcl::IDYES);
    libreria->cmdCancellaDuplicatiClick();
    EXPECT_EQ(Int("select count(*) from Moduli where idModulo in (104,107,109)"), 3)
        << "read 4, 7, 9: no row equals the one before it";
    EXPECT_EQ(Int("select count(*) from Moduli where idModulo=105"), 0);
    EXPECT_EQ(Int("select count(*) from Moduli where idModulo=103"), 1);
    EXPECT_EQ(Int("select count(*) from CelleModulo where idModulo=105"), 0) << "the cells went with their module";
    EXPECT_EQ(Int("select count(*) from CelleModulo where idModulo=103"), 1);
}

TEST_P(ModuliStampaTest, ExportProposesEveryModuleUnderItsFileName)
{
    Exec("insert into Moduli(idModulo,Nome,Sistema) values(101,'F24\\Quadro:A',0)");
    Exec("insert into Moduli(idModulo,Nome,Sistema) values(102,'Ricevuta',0)");
    EXPECT_EQ(TfrmModuliStampa::FileProposto(QStringLiteral("/m"), clsString("F24\\Quadro:A"), true),
              QStringLiteral("/m/F24-Quadro_A.mvq.dat"));
    auto libreria = Libreria();
    std::vector<QString> proposte;
    // Counted in the table and not taken as 2, because there may be modules other than those
    // inserted here. One answer is queued for each, since the export asks for a file name module
    // by module.
    const int moduli = static_cast<int>(Int("select count(*) from Moduli"));
    for (int i = 0; i < moduli; ++i)
        support::Answer([&proposte](vcl::TModalCall& call) {
            proposte.push_back(call.Value);
            return static_cast<int>(vcl::IDCANCEL);
        });
    // With true the export goes through the whole table and proposes names ending in .mvq.dat;
    // with false, further down, it takes the current row alone and proposes a plain .mvq.
    libreria->cmdEsportaClick(true);
    ASSERT_EQ(static_cast<int>(proposte.size()), moduli);
    for (const QString& proposta : proposte)
        EXPECT_TRUE(proposta.endsWith(QStringLiteral(".mvq.dat"))) << proposta.toStdString();
    const QString cartella = condavero::ToQt(sqlEngine->ModuleFolder());
    EXPECT_NE(std::find(proposte.begin(), proposte.end(),
                        TfrmModuliStampa::FileProposto(cartella, clsString("F24\\Quadro:A"), true)),
              proposte.end());

    // The current module alone, written when confirmed.
    ASSERT_TRUE(LocateId(libreria->tblModuli.get(), "idModulo", 102));
    const QString file = Cartella.path() + QStringLiteral("/ricevuta.mvq");
    support::Answer([&](vcl::TModalCall& call) {
        EXPECT_EQ(call.Value, TfrmModuliStampa::FileProposto(cartella, clsString("Ricevuta"), false));
        // The proposed name is checked and then replaced, so the file lands in the test's own
        // folder and not in the module folder.
        call.Value = file;
        return static_cast<int>(vcl::IDOK);
    });
    libreria->cmdEsportaClick(false);
    EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_P(ModuliStampaTest, TheOldConfigurationComesBackOnlyAfterTwoYeses)
{
    Exec("insert into Moduli(idModulo,Nome,Sistema,Configurazione,ConfigurazioneOld) values(101,'Ricevuta',0,"
         "'<Module Name=\"Ricevuta\"></Module>','{Ricevuta\t{Page\tWidth=2500\t}\t}')");
    auto libreria = Libreria();
    ASSERT_TRUE(LocateId(libreria->tblModuli.get(), "idModulo", 101));
    const std::string attuale = Text("select Configurazione from Moduli where idModulo=101");
    // Answers the first question with Yes; the one queued next meets "Sei sicuro?" and says No,
    // which must be enough to stop the restore.
    Rispondi(vcl::IDYES);
    support::Answer([](vcl::TModalCall& call) {
        EXPECT_EQ(call.Text, QStringLiteral("Sei sicuro?"));
        return static_cast<int>(vcl::IDNO);
    });
    libreria->cmdRipristinaClick();
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=101"), attuale);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDYES);
    libreria->cmdRipristinaClick();
    // The old text is stored in compact form and comes back converted: Width=2500 inside the Page
    // block becomes a Width element inside Page.
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=101"),
              "<Module Name=\"Ricevuta\"><Page><Width>2500</Width></Page></Module>");

    // Double clicks unlock and lock the memo.
    EXPECT_TRUE(libreria->memConfigurazione->isReadOnly());
    libreria->memConfigurazioneDblClick(libreria->memConfigurazione);
    EXPECT_FALSE(libreria->memConfigurazione->isReadOnly());
    libreria->memConfigurazioneDblClick(libreria->memConfigurazione);
    EXPECT_TRUE(libreria->memConfigurazione->isReadOnly());
}

TEST_P(ModuliStampaTest, ConvertingKeepsTheFirstFormAndASecondRunChangesNothing)
{
    Exec("insert into Moduli(idModulo,Nome,Sistema,Configurazione) values(101,'Ricevuta',0,"
         "'{Ricevuta\t{Page\tWidth=2500\t}\t}')");
    auto libreria = Libreria();
    // The first run converts the text and keeps the compact original in ConfigurazioneOld. On the
    // second the text is already XML; were it copied again, the original would be lost.
    for (int volta = 0; volta < 2; ++volta) {
        libreria->cmdConvertiClick();
        EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=101"),
                  "<Module Name=\"Ricevuta\"><Page><Width>2500</Width></Page></Module>");
        EXPECT_EQ(Text("select ConfigurazioneOld from Moduli where idModulo=101"),
                  "{Ricevuta\t{Page\tWidth=2500\t}\t}");
    }

    // A conversion the database refuses says so.
    Exec("update Moduli set Configurazione='{Ricevuta\t{Page\tWidth=2400\t}\t}' where idModulo=101");
    // With the column gone the original cannot be kept, so the database refuses the update. The
    // conversion must then leave Configurazione compact too.
    Exec("alter table Moduli rename column ConfigurazioneOld to ConfigurazioneAltrove");
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    libreria->cmdConvertiClick();
    // The column gets its name back before the checks, because a failing ASSERT leaves the test at
    // once.
    Exec("alter table Moduli rename column ConfigurazioneAltrove to ConfigurazioneOld");
    ASSERT_EQ(messaggi.size(), 1u);
    // The two escaped bytes are an accented e in UTF-8; the space after them ends the escape.
    EXPECT_EQ(messaggi[0], "Non ho convertito i Moduli: la loro configurazione \xC3\xA8 rimasta com'era.");
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=101"), "{Ricevuta\t{Page\tWidth=2400\t}\t}");
}

TEST_P(ModuliStampaTest, TheTestQueryReadsAndAFailingOneShowsItsError)
{
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(50,1,'Rossi Mario',1)");
    auto libreria = Libreria();
    libreria->txtSql->setPlainText(QStringLiteral("select Nominativo from Persone"));
    libreria->cmdVerificaClick();
    ASSERT_TRUE(libreria->sqlProva->Active());
    EXPECT_EQ(libreria->sqlProva->RecordCount(), 1);

    // One query fails on an unknown column, the other is not a reading query. Both must end in a
    // single message, and the count after the loop shows that the delete removed nothing.
    for (const char* sql : {"select manca from Persone", "delete from Persone"}) {
        std::vector<std::string> messaggi;
        contesto::test::RispondiMessaggio(messaggi);
        libreria->txtSql->setPlainText(QString::fromLatin1(sql));
        libreria->cmdVerificaClick();
        ASSERT_EQ(messaggi.size(), 1u) << sql;
        EXPECT_FALSE(messaggi[0].empty()) << sql;
    }
    EXPECT_EQ(Int("select count(*) from Persone"), 1);
}

TEST_P(ModuliStampaTest, ThePreviewsModuleCommandOpensTheLibraryOnItsModuleAndClosesThePreview)
{
    Exec("insert into Moduli(idModulo,Nome,Sistema) values(7,'Zeta',1)");
    // The registry lasts longer than one test, and the form may have been registered already by
    // the run on the other database.
    if (!FormRegistrata(clsString("frmModuliStampa"))) {
        ASSERT_TRUE(RegistraForm(clsString("frmModuliStampa"), NuovoModuliStampa));
    }
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    ASSERT_TRUE(anteprima->tblModuli->Active());
    const int modulo = GetFieldAsInt(anteprima->tblModuli.get(), "idModulo");
    // Rules out 0, so that the comparison with the library's module below cannot succeed merely
    // because neither has a current row.
    ASSERT_NE(modulo, 0);
    anteprima->findChild<vcl::TButton*>(QStringLiteral("tbsModulo"))->click();
    // Lets pending events run, so that the library is open and the preview closed before both are
    // looked at.
    support::ProcessEvents();
    auto* libreria = dynamic_cast<TfrmModuliStampa*>(IstanzaForm(clsString("frmModuliStampa")));
    ASSERT_NE(libreria, nullptr);
    EXPECT_EQ(GetFieldAsInt(libreria->tblModuli.get(), "idModulo"), modulo);
    EXPECT_FALSE(anteprima->isVisible()) << "the preview is closed";
    // This library was opened through the registry and no unique_ptr holds it, so it is closed
    // here and does not stay open for the next test.
    ChiudiTutteLeForm();
}

INSTANTIATE_TEST_SUITE_P(Databases, ModuliStampaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test
