// Print-module files: export and import through an engine archive, and the download from the host.
#include "EngineFixture.h"

#include "tests/fakes/FakeServers.h"
#include "tests/support/ModalTest.h"

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FileModulo.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace data::test {
namespace {

namespace fs = std::filesystem;
using condavero::fakes::HttpFake;
using condavero::fakes::TempFolder;
using vornbase::clsString;

const char* const kConfigurazione = "{Ricevuta\t{General\tSection=Ricevuta\r\nFont=Arial}}";

// Gives each test the tables of the modules and of their cells, and an application whose archive
// folder is a temporary one. Moduli and Celle stay open during the test and are what ImportaModulo
// writes through. A test that changes rows with DbExecute has to call Riapri before it imports, or
// the two sets would still hold the old rows.
class FileModuloTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // Set before the application is made, so that its settings are kept in the temporary
        // folder and not among the user's own.
        setenv("XDG_CONFIG_HOME", (Cartella.Path() + "/config").c_str(), 1);
        App = std::make_unique<condavero::clsVCLApplication>("Condavero", "CV", "");
        EXPECT_TRUE(App->WriteSetting(clsString("Archivi"), clsString::FromStdString(Cartella.Path())));
        // The engine takes the archive folder from the setting just written, so the two lines
        // cannot change places.
        Engine->LoadSettings();
        // Made by hand, since these tests do not call CreateFolders; the download tests put files
        // into it.
        fs::create_directories(Cartella.Path() + "/Moduli");
        Ddl("create table Moduli (idModulo %ID%, idBanca integer, Nome %TEXT%, Note %TEXT%, Configurazione %TEXT%, "
            "Sistema %BOOL%, Sql %TEXT%, Rotture %TEXT%, Titolo %TEXT%)");
        Ddl("create table CelleModulo (idCellaModulo %ID%, idModulo integer, x integer, y integer, w integer, "
            "h integer, Stile %TEXT%, Testo %TEXT%, Ordine integer, Caratteri integer, Pagina integer, "
            "Copia integer)");
        Moduli = DbTable("Moduli", true);
        Celle = DbTable("CelleModulo", true);
    }
    void TearDown() override
    {
        // GoogleTest runs this after a skipped SetUp too, and then both pointers are still null.
        DbCloseTollerato(Celle, "TearDown");
        DbCloseTollerato(Moduli, "TearDown");
        App.reset();
        EngineTest::TearDown();
    }

    // Adds a module with the given number of cells and returns its id. The configuration bears the
    // name twice, as the outer block and as the Section, so a test that renames a module can check
    // both places.
    int NuovoModulo(const std::string& nome, const std::string& sql, int celle)
    {
        EXPECT_EQ(DbExecute("insert into Moduli (idBanca,Nome,Note,Configurazione,Sistema,Sql,Rotture,Titolo) "
                            "values (4," + DbString(Bytes(nome)) + ",'nota',"
                            + DbString(Bytes("{" + nome + "\t{General\tSection=" + nome + "\r\nFont=Arial}}"))
                            + ",1," + DbString(Bytes(sql)) + ",'idCondominio','Titolo è')"),
                  1);
        // Keys grow with each insert, so the highest belongs to the row just added.
        const int id = std::stoi(Scalar("select max(idModulo) from Moduli"));
        // The cells differ in x, order and text: the second has x 20 and the text Cella '2', whose
        // quotes have to survive the export.
        for (int i = 1; i <= celle; ++i)
            EXPECT_EQ(DbExecute("insert into CelleModulo (idModulo,x,y,w,h,Stile,Testo,Ordine,Caratteri,Pagina,Copia) "
                                "values (" + std::to_string(id) + "," + std::to_string(10 * i) + ",20,30,40,'B',"
                                "'Cella ''" + std::to_string(i) + "''',"  + std::to_string(i) + ",12,1,0)"),
                      1);
        return id;
    }
    // Joins the module's texts into one string, so that a single comparison covers them. In SQL a
    // null would make the whole of it null, which is why NuovoModulo fills every column named
    // here.
    std::string Modulo(int id)
    {
        return Scalar("select Nome||'|'||Note||'|'||Configurazione||'|'||Sistema||'|'||Sql||'|'||Rotture||'|'||"
                      "Titolo from Moduli where idModulo=" + std::to_string(id));
    }
    std::string CelleDi(int id)
    {
        // Neither the cell's key nor the module's is included, so the cells of two modules can be
        // compared. The first cell reads "10,20,30,40,B,Cella '1',1,12,1,0".
        const std::string riga = "x||','||y||','||w||','||h||','||Stile||','||Testo||','||Ordine||','||Caratteri||"
                                 "','||Pagina||','||Copia";
        // The two databases join rows with different functions. PostgreSQL is told the order
        // within the function; for SQLite it comes from the sorted inner query.
        const std::string lista = IsPostgres() ? "string_agg(" + riga + ",';' order by Ordine)"
                                               : "group_concat(" + riga + ",';')";
        return Scalar("select " + lista + " from (select * from CelleModulo where idModulo=" + std::to_string(id) +
                      " order by Ordine) c");
    }
    // The data sets read the rows the test changed behind them.
    void Riapri()
    {
        DbCloseTollerato(Celle, "Riapri");
        DbCloseTollerato(Moduli, "Riapri");
        Moduli = DbTable("Moduli", true);
        Celle = DbTable("CelleModulo", true);
    }
    clsString File(const std::string& nome) const { return clsString::FromStdString(Cartella.Path() + "/" + nome); }
    // Answers the next message, keeping its text.
    void Messaggio()
    {
        // One call answers one message, so it comes before the import that shows it, and once for
        // each message expected.
        support::Answer([this](vcl::TModalCall& call) {
            Messaggi.push_back(call.Text.toStdString());
            return vcl::IDOK;
        });
    }

    TempFolder Cartella;
    std::unique_ptr<condavero::clsVCLApplication> App;
    db::TDataSet* Moduli = nullptr;
    db::TDataSet* Celle = nullptr;
    std::vector<std::string> Messaggi;
};

TEST_P(FileModuloTest, AModuleComesBackWithItsTextsCellsAndId)
{
    // The doubled quote belongs to the stored SQL itself, so both characters have to come back
    // from the file.
    const int id = NuovoModulo("Ricevuta", "select * from Persone where Nome='O''Brien'", 3);
    // A second module, which must neither get into the file nor be touched by the import.
    NuovoModulo("Altro", "select 1", 1);
    const std::string testi = Modulo(id);
    const std::string celle = CelleDi(id);
    ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), File("ricevuta.mvq")));

    ASSERT_EQ(DbExecute("update Moduli set Sql='x', Note='cambiata' where idModulo=" + std::to_string(id)), 1);
    // Ricevuta alone has a second cell, so the other module loses nothing here.
    ASSERT_EQ(DbExecute("delete from CelleModulo where Ordine=2"), 1);
    Riapri();
    // An empty name keeps the one in the file. A module of that name exists, so it is overwritten
    // and keeps its id, and the count stays at 2.
    EXPECT_EQ(ImportaModulo(Moduli, Celle, File("ricevuta.mvq"), clsString(), nullptr, false), id);
    EXPECT_EQ(Modulo(id), testi);
    EXPECT_EQ(CelleDi(id), celle);
    EXPECT_EQ(Scalar("select count(*) from Moduli"), "2");
}

TEST_P(FileModuloTest, UnderANewNameTheOldModuleIsUntouched)
{
    const int id = NuovoModulo("Ricevuta", "select 1", 2);
    const std::string testi = Modulo(id);
    ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), File("ricevuta.mvq")));
    // The name does not exist yet, so a module is added instead of the old one being replaced.
    const int nuovo = ImportaModulo(Moduli, Celle, File("ricevuta.mvq"), clsString("Copia"), nullptr, false);
    ASSERT_GT(nuovo, id);
    EXPECT_EQ(Modulo(id), testi);
    EXPECT_EQ(CelleDi(nuovo), CelleDi(id));
    // The new name has taken the place of the old one both as the block and as the Section.
    EXPECT_EQ(Scalar("select Configurazione from Moduli where idModulo=" + std::to_string(nuovo)),
              "{Copia\t{General\tSection=Copia\r\nFont=Arial}}");
}

TEST_P(FileModuloTest, TheCertificateModuleTakesTheCampaignName)
{
    NuovoModulo("certificazioneritenute", "select 1", 0);
    ASSERT_TRUE(EsportaModulo(clsString("certificazioneritenute"), File("cu.mvq")));
    // With the table emptied, the name found later can only come from the import.
    ASSERT_EQ(DbExecute("delete from Moduli"), 1);
    Riapri();
    // The name passed in is not used for this module: the fixed one wins, in the row and in both
    // places of the configuration.
    const int id = ImportaModulo(Moduli, Celle, File("cu.mvq"), clsString("Ignorato"), nullptr, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Scalar("select Nome from Moduli where idModulo=" + std::to_string(id)), "CertificazioneRitenute2025");
    EXPECT_EQ(Scalar("select Configurazione from Moduli where idModulo=" + std::to_string(id)),
              "{CertificazioneRitenute2025\t{General\tSection=CertificazioneRitenute2025\r\nFont=Arial}}");
}

TEST_P(FileModuloTest, AModuleWithoutCellsGivesOneRowAndAnEmptyCellTable)
{
    NuovoModulo("Vuoto", "select 1", 0);
    ASSERT_TRUE(EsportaModulo(clsString("Vuoto"), File("vuoto.mvq")));
    // The file is opened directly as an archive, without the import, to see which tables the
    // export wrote.
    ferrolo::clsArchivio archivio;
    ferrolo::clsArchivio::clsLoadArchive opzioni;
    opzioni.key = ferrolo::keys::DefaultArchiveKey();
    ASSERT_EQ(archivio.LoadArchive(File("vuoto.mvq"), opzioni), 1);
    for (const auto& [tabella, righe] : {std::pair{"Moduli", 1}, std::pair{"CelleModulo", 0}}) {
        const int query = archivio.SqlQuery(clsString("select * from ") + tabella, false, clsString());
        EXPECT_EQ(archivio.SqlGetRowCount(query), righe) << tabella;
        // Each query is closed before the next one is made.
        archivio.SqlClose(query);
    }
    EXPECT_EQ(Std(archivio.QueryStr(clsString("select Nome from Moduli"), clsString(), false)), "Vuoto");
}

TEST_P(FileModuloTest, AModuleTheDatabaseLacksWritesNoFile)
{
    EXPECT_FALSE(EsportaModulo(clsString("Manca"), File("manca.mvq")));
    // A failed export leaves no empty file behind either.
    EXPECT_FALSE(fs::exists(Cartella.Path() + "/manca.mvq"));
}

TEST_P(FileModuloTest, AFileThatIsNoModuleIsRefusedAndChangesNothing)
{
    NuovoModulo("Ricevuta", "select 1", 1);
    ferrolo::clsArchivio altro;
    // A real archive with a table Moduli, but with two columns, no rows and no table of cells:
    // being readable as an archive is not enough to be a module.
    altro.CreateTable(ferrolo::clsTableInfo(nullptr, clsString("Moduli"), clsString("idModulo,Nome"),
                                            clsString("LT"), clsString(), clsString(), clsString(), false, nullptr,
                                            3, -1, 0, false, clsString(), false, clsString(), clsString(),
                                            clsString(), clsString()));
    ASSERT_NE(altro.Save(File("altro.mvq"), 1, 0, false, false, false, clsString()), 0);
    std::ofstream(Cartella.Path() + "/testo.mvq") << "non un archivio";
    // The archive of the wrong shape and the plain text get the same message, and the rows present
    // before both attempts stay.
    for (const char* file : {"altro.mvq", "testo.mvq"}) {
        Messaggio();
        EXPECT_EQ(ImportaModulo(Moduli, Celle, File(file), clsString(), nullptr, false), 0) << file;
    }
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Modulo non disponibile.", "Modulo non disponibile."}));
    EXPECT_EQ(Scalar("select count(*) from Moduli"), "1");
    EXPECT_EQ(Scalar("select count(*) from CelleModulo"), "1");
}

TEST_P(FileModuloTest, AModuleWithoutANameRefusesTheFileUnlessANewNameIsGiven)
{
    NuovoModulo("Ricevuta", "select 1", 1);
    // The name is two blanks, which counts as no name.
    const int id = NuovoModulo("  ", "select 2", 2);
    ASSERT_TRUE(EsportaModulo(clsString("  "), File("senzanome.mvq")));
    // Both the module and its cells are removed, so the counts below would show anything the
    // refused import had added.
    ASSERT_EQ(DbExecute("delete from CelleModulo where idModulo=" + std::to_string(id)), 1);
    ASSERT_EQ(DbExecute("delete from Moduli where idModulo=" + std::to_string(id)), 1);
    Riapri();
    Messaggio();
    EXPECT_EQ(ImportaModulo(Moduli, Celle, File("senzanome.mvq"), clsString(), nullptr, false), 0);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Il file contiene un modulo senza nome: non ho importato nulla."}));
    EXPECT_EQ(Scalar("select count(*) from Moduli"), "1");
    EXPECT_EQ(Scalar("select count(*) from CelleModulo"), "1");
    // Named on the way in, the same file is a module like any other.
    EXPECT_GT(ImportaModulo(Moduli, Celle, File("senzanome.mvq"), clsString("Nominato"), nullptr, false), 0);
    EXPECT_EQ(Scalar("select count(*) from Moduli where Nome='Nominato'"), "1");
}

TEST_P(FileModuloTest, AFailingCellPostLeavesTheModuleAsItWas)
{
    const int id = NuovoModulo("Ricevuta", "select 1", 3);
    const std::string testi = Modulo(id);
    const std::string celle = CelleDi(id);
    ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), File("ricevuta.mvq")));
    // Makes the module differ from the file, so that leaving it as it was can be told apart from
    // importing it. The last check of the test confirms that the two do differ.
    ASSERT_EQ(DbExecute("update Moduli set Note='prima' where idModulo=" + std::to_string(id)), 1);
    Riapri();
    const std::string prima = Modulo(id);
    int post = 0;
    // The hook lets one cell through and fails on the second of three, so the import breaks with
    // part of its work already done.
    Celle->BeforePost = [&post](db::TDataSet*) {
        if (++post == 2)
            throw std::runtime_error("disco pieno");
    };
    // The exception reaches the caller, and by then the module's texts and its three old cells are
    // all back.
    EXPECT_THROW(ImportaModulo(Moduli, Celle, File("ricevuta.mvq"), clsString(), nullptr, false),
                 std::runtime_error);
    EXPECT_EQ(Modulo(id), prima);
    EXPECT_EQ(CelleDi(id), celle);
    EXPECT_NE(prima, testi);
}

TEST_P(FileModuloTest, TheDialogChoosesTheFileAndACancelImportsNothing)
{
    NuovoModulo("Ricevuta", "select 1", 1);
    ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), File("ricevuta.mvq")));
    vcl::TOpenDialog dialogo;
    // Dismisses the dialog with its own cancel answer; the import returns 0 and shows no message.
    support::Answer([](vcl::TModalCall& call) { return call.Cancel; });
    EXPECT_EQ(ImportaModulo(Moduli, Celle, File("ricevuta.mvq"), clsString("Copia"), &dialogo, false), 0);
    EXPECT_EQ(Scalar("select count(*) from Moduli"), "1");

    support::Answer([this](vcl::TModalCall& call) {
        // The dialog opens on the path passed to the import; what counts is the value it holds
        // when it is confirmed.
        EXPECT_EQ(call.Value.toStdString(), Cartella.Path() + "/ricevuta.mvq");
        call.Value = QString::fromStdString(Cartella.Path() + "/ricevuta.mvq");
        return vcl::IDOK;
    });
    // Queued after the answer for the dialog, because the message comes once the file has been
    // chosen and imported. The imports without a dialog that succeed above expect no such message.
    Messaggio();
    EXPECT_GT(ImportaModulo(Moduli, Celle, File("ricevuta.mvq"), clsString("Copia"), &dialogo, false), 0);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Modulo importato"});
    EXPECT_EQ(Scalar("select count(*) from Moduli where Nome='Copia'"), "1");
}

TEST(FileModuloAddress, TheNameIsEncodedAfterTheHost)
{
    // The host's address is read from the application, so without one there is no address to
    // build.
    EXPECT_TRUE(IndirizzoScaricaModulo(clsString("a b.mvq")).IsEmpty()) << "no application object";
    TempFolder cartella;
    setenv("XDG_CONFIG_HOME", (cartella.Path() + "/config").c_str(), 1);
    condavero::clsVCLApplication app("Condavero", "CV", "");
    app.SiteAddress = "https://host.example";
    // The blank becomes %20 and not a plus sign.
    EXPECT_EQ(Std(IndirizzoScaricaModulo(clsString("a b.mvq"))),
              "https://host.example/download-dat.php?type=mvq&dat=a%20b.mvq");
}

// The download host over HTTPS, its certificate trusted through the setting.
class ScaricaModuloTest : public FileModuloTest {
protected:
    void SetUp() override
    {
        FileModuloTest::SetUp();
        if (IsSkipped())
            return;
        // Without the fake server each download would fail for a reason of its own, so the test
        // stops here and shows the server's error.
        ASSERT_TRUE(Web.Running()) << Web.Error();
        App->HelperLibraryName = CONDAVERO_HELPER_LIBRARY;
        // The address has a folder in it, so the tests also see that the page's name is added
        // after it.
        App->SiteAddress = clsString::FromStdString(Web.Url("/sito"));
        EXPECT_TRUE(App->WriteSetting(clsString("CertificatiFidati"), clsString::FromStdString(Web.CertificateFile())));
    }
    // Reads the file byte by byte, line ends included. A file that cannot be opened gives an empty
    // string.
    std::string Contenuto(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string CartellaModuli() const { return Cartella.Path() + "/Moduli/"; }

    HttpFake Web{true};
};

TEST_P(ScaricaModuloTest, ADownloadedModuleIsRenamedIntoPlaceAndImported)
{
    NuovoModulo("Ricevuta", "select 1", 2);
    ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), File("ricevuta.mvq")));
    ASSERT_EQ(DbExecute("delete from CelleModulo"), 1);
    // The tables are emptied, so the cells counted below can only come from the downloaded file.
    ASSERT_EQ(DbExecute("delete from Moduli"), 1);
    Riapri();
    // The server hands out the very file just exported.
    Web.Script({{200, Contenuto(Cartella.Path() + "/ricevuta.mvq")}});
    EXPECT_GT(ImportaModulo(Moduli, Celle, clsString("Ricevuta 1.mvq"), clsString(), nullptr, true), 0);
    EXPECT_EQ(Scalar("select count(*) from CelleModulo"), "2");
    EXPECT_TRUE(fs::exists(CartellaModuli() + "Ricevuta 1.mvq"));
    // The download is written under the name with ".dat" added, and this name must be gone after
    // the renaming.
    EXPECT_FALSE(fs::exists(CartellaModuli() + "Ricevuta 1.mvq.dat"));
    const auto richieste = Web.Requests();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].path, "/sito/download-dat.php");
    // Checked before the pointer is used on the next line.
    ASSERT_NE(richieste[0].Field("dat"), nullptr);
    EXPECT_EQ(richieste[0].Field("dat")->value, "Ricevuta 1.mvq");
    EXPECT_EQ(richieste[0].Field("type")->value, "mvq");
}

TEST_P(ScaricaModuloTest, ACutDownloadLeavesNoFileAndSaysSo)
{
    // An older copy under the same name is in place before the download starts. What arrives goes
    // to the ".dat" file, so this one must keep its content.
    std::ofstream(CartellaModuli() + "vecchio.mvq") << "versione precedente";
    Web.Script({{-200, "parte del modulo"}});
    Messaggio();
    // The last argument asks for the download, and when that fails the import does not fall back
    // on the older copy, though it is there.
    EXPECT_EQ(ImportaModulo(Moduli, Celle, clsString("vecchio.mvq"), clsString(), nullptr, true), 0);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non riesco a scaricare questo modulo dal sito."});
    EXPECT_FALSE(fs::exists(CartellaModuli() + "vecchio.mvq.dat"));
    EXPECT_EQ(Contenuto(CartellaModuli() + "vecchio.mvq"), "versione precedente");
    EXPECT_EQ(Scalar("select count(*) from Moduli"), "0");
}

TEST_P(ScaricaModuloTest, WithoutAFileAnywhereTheModuleIsNotAvailable)
{
    Web.Script({{404, "non trovato"}});
    Messaggio();
    // The last argument is false and no such file is at hand, so the host is asked once. The
    // message is the general one and not the one about the download.
    EXPECT_EQ(ImportaModulo(Moduli, Celle, clsString("nessuno.mvq"), clsString(), nullptr, false), 0);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Modulo non disponibile."});
    EXPECT_EQ(Web.Requests().size(), 1u) << "the download was tried";
    // The name is turned down before any request is sent, so the count of requests stays at 1.
    EXPECT_TRUE(ScaricaModuloSito(clsString("../fuori.mvq")).IsEmpty());
    EXPECT_EQ(Web.Requests().size(), 1u) << "a name with folders is not fetched";
}

INSTANTIATE_TEST_SUITE_P(Archivi, FileModuloTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);
// The derived fixture needs a list of its own. It runs just the tests written for it and does not
// repeat those of FileModuloTest.
INSTANTIATE_TEST_SUITE_P(Archivi, ScaricaModuloTest, ::testing::Values("SQLite", "PostgreSQL"),
                         db::test::BackendName);

}  // namespace
}  // namespace data::test
