/*
 * Tests the maintenance routines behind the forms: sending the archives to the support, rebuilding
 * indexes, converting modules, updating the program and writing the index script. Each database
 * case works on an archive of its own and on a temporary folder for backup copies, and queues the
 * answers to the dialogs before it calls the routine. What happened is then judged by the copies
 * on disk, the requests received by a local fake server, the messages shown and the rows stored.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/RichiestaAssistenza.h"
#include "engine/routines/Manutenzione.h"
#include "engine/state/Shell.h"
#include "screen/common/FormMessaggio.h"
#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngineADO.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TextFold.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/schema/LaterFrame.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsString.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;
namespace fs = std::filesystem;

// Adds to the archive a temporary folder, Radice, under which the settings place the private
// folder and the archives. The folder goes away with the fixture, so no copy passes from one case
// to the next.
class ManutenzioneTest : public ArchivioTest {
protected:
    void SetUp() override
    {
        ArchivioTest::SetUp();
        ASSERT_TRUE(Cartella.isValid());
        Radice = Cartella.path().toStdString();
    }
    void Archivio(const std::vector<std::string>& righe = {})
    {
        PreparaArchivio([&](db::TADOConnection& c) {
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
        // Settings are written once the program has started, and the engine reads them again at
        // the end; without that last step it would go on with the folders it had before.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString::FromStdString(Radice + "/Priv")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString::FromStdString(Radice + "/Archivi")));
        // Only Archivi is made. Priv is left to the program, which lets a case put something else
        // in its place.
        fs::create_directories(Radice + "/Archivi");
        Engine->LoadSettings();
    }
    bool CopieFatte() const
    {
        // The iterator throws on a folder that does not exist, and a missing folder simply means
        // that no copy was made.
        if (!fs::exists(Radice + "/Priv/Copie"))
            return false;
        // Copies may lie at any depth, so a single file ending in .dat anywhere below is enough.
        for (const auto& voce : fs::recursive_directory_iterator(Radice + "/Priv/Copie"))
            if (voce.path().extension() == ".dat")
                return true;
        return false;
    }
    // The consent pages: each confirmed, or the first refused and the notice that follows read.
    void Consenso(bool si)
    {
        // A refusal uses two answers, cancel on the first page and then the notice; the remaining
        // pages are not asked.
        if (!si) {
            RispondiMessaggio(Messaggi, vcl::mrCancel);
            RispondiMessaggio(Messaggi);
            return;
        }
        // The button itself is clicked on each of the three pages, so the form's own handling runs
        // too. Any other window gets a cancel, which refuses the consent.
        for (int pagina = 0; pagina < 3; ++pagina)
            support::Answer(
                [](vcl::TModalCall& call) {
                    auto* form = dynamic_cast<condavero::TfrmMessaggio*>(call.Window);
                    if (form == nullptr)
                        return static_cast<int>(vcl::mrCancel);
                    support::Click(form->cmdOk);
                    return static_cast<int>(vcl::mrOk);
                },
                "consenso");
    }

    QTemporaryDir Cartella;
    std::string Radice;
};

TEST_P(ManutenzioneTest, RefusedConsentMakesNoBackup)
{
    Archivio();
    // An address is set, so its absence cannot be the reason why no copy is found.
    Gestione.SiteAddress = clsString("http://127.0.0.1:9");
    Consenso(false);
    InviaArchivi();
    support::CheckModalAnswers();
    EXPECT_FALSE(CopieFatte());
}

TEST_P(ManutenzioneTest, WithoutTheSupportAddressTheCopyStaysAndTheUserIsToldWhere)
{
    Archivio();
    Gestione.SiteAddress = clsString();
    // The order of the answers is the order of the dialogs: three pages of consent, then the
    // message that tells where the copy is.
    Consenso(true);
    RispondiMessaggio(Messaggi);
    InviaArchivi();
    support::CheckModalAnswers();
    ASSERT_TRUE(CopieFatte());
    ASSERT_FALSE(Messaggi.empty());
    // A search from position 0 that returns 0 means that the message begins with this text. The
    // rest, the name of the copy, changes and is not compared.
    EXPECT_EQ(Messaggi.back().rfind("Indirizzo dell'assistenza non impostato: la copia \u00e8 in " + Radice + "/Priv/Copie/",
                                    0),
              0u)
        << Messaggi.back();
}

TEST_P(ManutenzioneTest, TheRecalculationFormSendsTheArchivesToTheSupport)
{
    Archivio();
    condavero::fakes::HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    Gestione.SiteAddress = clsString(web.Url("/sito").c_str());
    // Five dialogs follow one another: three pages of consent, the request with its text, and the
    // closing message.
    Consenso(true);
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmRichiestaAssistenza*>(call.Window);
            EXPECT_NE(form, nullptr);
            if (form != nullptr) {
                form->mem->SetText(QStringLiteral("Il saldo non torna"));
                form->cmdChiediOk->Click();
            }
            return 0;
        },
        "richiesta");
    RispondiMessaggio(Messaggi);
    TfrmRicalcolo form;
    ASSERT_TRUE(form.cmdInviaArchivi->isEnabled());
    form.cmdInviaArchivi->Click();
    support::CheckModalAnswers();
    EXPECT_TRUE(CopieFatte());
    const auto richieste = web.Requests();
    ASSERT_FALSE(richieste.empty());
    // The path begins with the "/sito" of the configured address, so the routine adds to that
    // address and does not replace its path.
    EXPECT_EQ(richieste.front().path.rfind("/sito/assistenza/archivi/", 0), 0u) << richieste.front().path;
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Ho finito.");
}

TEST_P(ManutenzioneTest, IndexesAreRebuiltOnlyAfterYes)
{
    Archivio();
    support::AnswerWith(vcl::IDNO, "indici");
    EXPECT_FALSE(RicreaIndici());
    support::AnswerWith(vcl::IDYES, "indici");
    EXPECT_TRUE(RicreaIndici());
    support::CheckModalAnswers();
}

// One module in the old form with braces and spaces around it, one already in XML and one with no
// configuration at all; only the first is to be converted.
const std::vector<std::string> kModuli = {
    "insert into Moduli(idModulo,Nome,Configurazione) values(500,'Graffe',"
    "'  {Report\tWidth=2100\t{Variables\t*Title\tValue=x\t}\t}  ')",
    "insert into Moduli(idModulo,Nome,Configurazione) values(501,'Xml','<Report Width=\"1\"/>')",
    "insert into Moduli(idModulo,Nome) values(502,'Vuoto')",
};

TEST_P(ManutenzioneTest, ModulesConvertOnceAndKeepTheirFirstForm)
{
    Archivio(kModuli);
    ASSERT_TRUE(ConvertiModuli());
    const std::string xml = Text("select Configurazione from Moduli where idModulo=500");
    // The outer block "Report" becomes a Module with that name, and "Width=2100" an element inside
    // it.
    EXPECT_EQ(xml.rfind("<Module Name=\"Report\"><Width>2100</Width>", 0), 0u) << xml;
    EXPECT_EQ(xml.find_first_of("\r\n"), std::string::npos) << xml;
    // The old text is kept to the letter, with its tabs and the spaces at both ends.
    EXPECT_EQ(Text("select ConfigurazioneOld from Moduli where idModulo=500"),
              "  {Report\tWidth=2100\t{Variables\t*Title\tValue=x\t}\t}  ");
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=501"), "<Report Width=\"1\"/>");
    // A null stays null; coalesce only makes it readable as "-".
    EXPECT_EQ(Text("select coalesce(Configurazione,'-') from Moduli where idModulo=502"), "-");

    // Both columns are joined into one value to be compared after a second run. Converting again
    // would put XML into ConfigurazioneOld and lose the first form.
    const std::string prima = Text("select Configurazione || '|' || ConfigurazioneOld from Moduli where idModulo=500");
    ASSERT_TRUE(ConvertiModuli());
    EXPECT_EQ(Text("select Configurazione || '|' || ConfigurazioneOld from Moduli where idModulo=500"), prima);
}

TEST_P(ManutenzioneTest, TheUpgradeStepConvertsThroughTheProgramsRoutine)
{
    Archivio(kModuli);
    // The upgrade reaches the routine through schema::Servizi, so the stored text is read as well,
    // to prove that the conversion really ran.
    EXPECT_EQ(schema::Servizi().ConvertiModuli(), 1);
    EXPECT_EQ(Text("select Configurazione from Moduli where idModulo=500").rfind("<Module", 0), 0u);
}

TEST(MostraAvanzamentoTabelleTest, PositionCountAndName)
{
    QWidget finestra;
    auto* stato0 = new QLabel(&finestra);
    auto* stato1 = new QLabel(&finestra);
    auto* barra = new QProgressBar(&finestra);
    std::int64_t adesso = 100000;
    // Each reading moves the clock on by 2000, so no two readings are equal and the test need not
    // wait.
    condavero::ImpostaOrologioStato([&adesso] { return adesso += 2000; });
    condavero::ImpostaDestinazioneStato(&finestra, stato0, stato1, barra);
    EXPECT_TRUE(MostraAvanzamentoTabelle("tblPersone", 3, 51));
    EXPECT_EQ(stato0->text().toStdString(), "3/51 tblPersone");
    // The labels, the bar and the clock's variable are locals of this test, so both hooks are
    // reset before they go out of scope.
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
    condavero::ImpostaOrologioStato({});
    EXPECT_TRUE(MostraAvanzamentoTabelle("tblUnita", 4, 51)) << "nothing to show on still goes on";
}

TEST(LogoProgrammaTest, IsSixtyFourPixelsSquare)
{
    const QPixmap* logo = LogoProgramma();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(64, 64));
}

// Adds nothing to its base; it gives these cases a suite name of their own, which needs its own
// instantiation below.
class AggiornaProgrammaTest : public ManutenzioneTest {};

TEST_P(AggiornaProgrammaTest, NoMakesNoBackupAndLeavesTheProgramOpen)
{
    Archivio();
    support::AnswerWith(vcl::IDNO, "aggiorna");
    EXPECT_FALSE(AggiornaProgramma());
    support::CheckModalAnswers();
    EXPECT_FALSE(bChiusuraInCorso);
    EXPECT_FALSE(CopieFatte());
}

TEST_P(AggiornaProgrammaTest, AFailedBackupStopsTheUpdate)
{
    Archivio();
    condavero::fakes::HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    Gestione.SiteAddress = clsString(web.Url("/sito").c_str());
    // The private folder cannot be made: no copy, no update.
    std::ofstream(Radice + "/Priv") << "un file";
    // A plain file now stands where the private folder should be, and the settings are read again
    // with it in place.
    Engine->LoadSettings();
    support::AnswerWith(vcl::IDYES, "aggiorna");
    RispondiMessaggio(Messaggi);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(AggiornaProgramma());
    support::CheckModalAnswers();
    EXPECT_FALSE(bChiusuraInCorso);
    // The server has seen nothing: the backup comes before any contact with it, and its failure
    // ends the update there.
    EXPECT_TRUE(web.Requests().empty());
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Non posso eseguire il backup!");
}

TEST_P(AggiornaProgrammaTest, AFailedUpdateLeavesTheProgramOpenAfterItsCopy)
{
    Archivio();
    condavero::fakes::HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    // The server answers the first request with a 404, so the update fails after the backup has
    // succeeded.
    web.Script({{404, "non trovato"}});
    Gestione.SiteAddress = clsString(web.Url("/sito").c_str());
    support::AnswerWith(vcl::IDYES, "aggiorna");
    RispondiMessaggio(Messaggi);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(AggiornaProgramma());
    support::CheckModalAnswers();
    EXPECT_FALSE(bChiusuraInCorso);
    // The copy is not taken back when the update fails.
    EXPECT_TRUE(CopieFatte());
    EXPECT_FALSE(web.Requests().empty());
}


// Works on a small table made for the purpose, so that the indexes of the real tables do not enter
// the comparison.
class TestoIndiciTest : public ManutenzioneTest {
protected:
    // Table T with an index "Data" on Data, and Nome indexed twice, once unique.
    void Tabella()
    {
        Archivio();
        Exec("create table T (idT integer primary key, Data date, Nome varchar(20))");
        // The names given here come back in the script with the table before them: "Data" on T is
        // dropped as t__data.
        ASSERT_EQ(SchemaCreateIndex(*Engine, "Data", "T", {"Data"}, false), 1);
        ASSERT_EQ(SchemaCreateIndex(*Engine, "Nome1", "T", {"Nome"}, true), 1);
        ASSERT_EQ(SchemaCreateIndex(*Engine, "Nome2", "T", {"Nome"}, false), 1);
    }
    // Each index of T as its columns and whether it is unique.
    std::vector<std::string> Indici()
    {
        std::vector<std::string> indici;
        for (const SchemaIndex& indice : SchemaIndexes(*Engine, "T")) {
            std::string colonne;
            for (const std::string& c : indice.Columns)
                colonne += c + ";";
            // The unique index on Nome reads "nome; unico" and the plain one "nome;". Names are
            // folded because the databases keep them in different case.
            indici.push_back(db::FoldText(colonne) + (indice.Unique ? " unico" : ""));
        }
        // Sorted, so that the comparison does not depend on the order in which the database lists
        // them.
        std::sort(indici.begin(), indici.end());
        return indici;
    }
};

TEST_P(TestoIndiciTest, AnIndexNamedAsItsColumnIsRenamedAndTwinIndexesAreCreatedOnce)
{
    Tabella();
    // PostgreSQL holds the names in small letters; both databases read them in any case.
    EXPECT_EQ(db::FoldText(TestoIndici(true, true, {"t"})), "drop index t__data;\r\n"
                                                            "create index t__idxdata on t (data);\r\n"
                                                            "drop index t__nome1;\r\n"
                                                            "create unique index t__nome1 on t (nome);\r\n"
                                                            "drop index t__nome2;");
    // With the first argument false the drops are left out and the creates stay. Nome2 gets no
    // create in either text: it covers the same column as Nome1, and of the two the unique one is
    // kept.
    EXPECT_EQ(db::FoldText(TestoIndici(false, true, {"T"})), "create index t__idxdata on t (data);\r\n"
                                                             "create unique index t__nome1 on t (nome);");
    // A name that matches no table gives an empty script.
    EXPECT_EQ(TestoIndici(true, true, {"Nessuna"}), "");
    // An empty list does not mean no tables: T is found in the script without being named.
    EXPECT_NE(db::FoldText(TestoIndici(true, false, {})).find("drop index t__nome2;"), std::string::npos);
}

TEST_P(TestoIndiciTest, TheScriptRunOnTheDatabaseLeavesTheSameIndexes)
{
    Tabella();
    const std::string testo = TestoIndici(true, true, {"T"});
    std::size_t da = 0;
    while (da < testo.size()) {
        // The last statement has no CRLF after it: find then returns npos, and the minimum cuts it
        // to the end of the text. The next start falls beyond the end and the loop stops.
        const std::size_t fine = std::min(testo.find("\r\n", da), testo.size());
        Exec(testo.substr(da, fine - da));
        da = fine + 2;
    }
    // Three indexes have become two: the one on Data under its new name and the unique one on
    // Nome.
    EXPECT_EQ(Indici(), (std::vector<std::string>{"data;", "nome; unico"}));
}

// Tests belong to the suite that declares them, so the two derived classes do not run those of
// ManutenzioneTest again, and each of the three needs its own line here.
INSTANTIATE_TEST_SUITE_P(Databases, TestoIndiciTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
INSTANTIATE_TEST_SUITE_P(Databases, ManutenzioneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
INSTANTIATE_TEST_SUITE_P(Databases, AggiornaProgrammaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
