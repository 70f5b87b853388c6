// Scripts and bundles: the statement runner on both databases, a bundle made from a folder and run on a new archive.
#include "Prove.h"

#include "screen/setuptool/Twin.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Scratch.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace setuptool::test {
namespace {

using vornbase::clsString;

std::string Leggi(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

std::string Valore(db::TADOConnection& connessione, const std::string& sql)
{
    const db::ResultSet righe = connessione.Query(sql);
    return righe.RowCount() > 0 ? righe.Cells[0].ToString() : std::string("<nessuna riga>");
}

class Istruzioni : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        nome_ = "quarnevolo_twin_" + std::to_string(getpid());
        if (GetParam() == "PostgreSQL") {
            stringa_ = NuovoDatabasePostgres(nome_);
            if (stringa_.empty())
                GTEST_SKIP() << "CONDAVERO_PG non impostata";
        } else {
            stringa_ = NuovoSqlite(support::ScratchDir() + nome_ + ".db");
        }
        connessione_ = std::make_unique<db::TADOConnection>(stringa_);
        motore_ = NewEngineADO(stringa_);
        motore_->SetConnection(connessione_.get());
        connessione_->Open();
    }
    void TearDown() override
    {
        if (connessione_)
            connessione_->Close();
        if (GetParam() == "PostgreSQL")
            EliminaDatabasePostgres(nome_);
    }

    std::string nome_;
    std::string stringa_;
    std::unique_ptr<db::TADOConnection> connessione_;
    std::unique_ptr<clsEngineADO> motore_;
};

TEST_P(Istruzioni, ThreeLinesWithTheSecondFailing)
{
    const std::string funzioneChar = GetParam() == "PostgreSQL" ? "CHR(" : "CHAR(";
    vornbase::clsCStrings errori;
    std::vector<std::string> stati;
    const int somma = EseguiIstruzioni(
        *motore_,
        clsString("create table t (x varchar(10));\rinsert into manca values (1)\rinsert into t values (chr(65));;"),
        funzioneChar, errori, [&](const std::string& testo) { stati.push_back(testo); });
    EXPECT_EQ(somma, 1);
    ASSERT_GE(stati.size(), 3u);
    EXPECT_EQ(stati.front(), "#3 commands");
    EXPECT_EQ(stati.back(), "ok");
    EXPECT_EQ(stati[stati.size() - 2].substr(0, 4), "33% ");
    ASSERT_EQ(errori.Count(), 1);
    EXPECT_EQ(errori.GetValue(0), clsString("-1:\tinsert into manca values (1)"));
    EXPECT_EQ(Valore(*connessione_, "select x from t"), "A");
}

TEST_P(Istruzioni, EveryLineEndCountsAndEmptyLinesAreSkipped)
{
    vornbase::clsCStrings errori;
    std::vector<std::string> stati;
    const int somma = EseguiIstruzioni(*motore_,
                                       clsString("create table u (x int)\r\ninsert into u values (1)\ninsert into u "
                                                 "values (2)\r\rinsert into u values (3);\r\n"),
                                       "CHAR(", errori, [&](const std::string& testo) { stati.push_back(testo); });
    EXPECT_EQ(somma, 4);
    EXPECT_EQ(errori.Count(), 0);
    EXPECT_EQ(stati.front(), "#6 commands");
    EXPECT_EQ(Valore(*connessione_, "select count(*) from u"), "3");
}

INSTANTIATE_TEST_SUITE_P(Database, Istruzioni, ::testing::Values("SQLite", "PostgreSQL"));

TEST_F(QuarnevoloTest, TheBundlesKeyIsTwoWholeNumbersOrTheBuiltInOne)
{
    Apri({"app:Condavero"});
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->WriteSetting(clsString("ChiaveTwin"), clsString()));
    const vornbase::ScrambleKey propria = ChiaveTwin();
    const struct {
        const char* testo;
        bool letta;
        std::int32_t valore;
        std::int32_t abilita;
    } chiavi[] = {
        {"12,34", true, 12, 34},
        {" -5 , 4294967295 ", true, -5, -1},
        {"-2147483648,0", true, std::numeric_limits<std::int32_t>::min(), 0},
        {"12x,34", false, 0, 0},
        {"12,34x", false, 0, 0},
        {"12,0x22", false, 0, 0},
        {"12", false, 0, 0},
        {"4294967296,1", false, 0, 0},
        {"-2147483649,1", false, 0, 0},
    };
    for (const auto& chiave : chiavi) {
        ASSERT_TRUE(app->WriteSetting(clsString("ChiaveTwin"), clsString(chiave.testo))) << chiave.testo;
        const vornbase::ScrambleKey letta = ChiaveTwin();
        EXPECT_EQ(letta.value, chiave.letta ? chiave.valore : propria.value) << chiave.testo;
        EXPECT_EQ(letta.enable, chiave.letta ? chiave.abilita : propria.enable) << chiave.testo;
    }
    ASSERT_TRUE(app->WriteSetting(clsString("ChiaveTwin"), clsString()));
}

TEST_F(QuarnevoloTest, BundleMadeFromAFolderAndRunOnANewArchive)
{
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    const std::string cartella = data_ + "/script";
    QDir(QString::fromStdString(cartella)).removeRecursively();
    QDir().mkpath(QString::fromStdString(cartella));
    std::ofstream(cartella + "/c.twd") << "insert into a values (3);\r\ninsert into manca values (4)\r\n";
    std::ofstream(cartella + "/b.tws") << "insert into a values (1); insert into a values (2)";
    std::ofstream(cartella + "/a.tws") << "create table a (x int)";
    std::ofstream(cartella + "/z.tws") << "create table rotta (";
    std::ofstream(cartella + "/vuoto.twd");
    std::ofstream(cartella + "/note.txt") << "non entra";
    support::Answer([&](vcl::TModalCall& chiamata) {
        EXPECT_EQ(chiamata.Kind, QStringLiteral("SelectDirectory"));
        chiamata.Value = QString::fromStdString(cartella);
        return vcl::IDOK;
    });
    Rispondi(vcl::IDOK);
    form.cmdRiservato->Click();
    EXPECT_EQ(testi_.back(), QStringLiteral("Finito"));
    vornbase::clsStrings voci;
    ASSERT_EQ(LeggiFileTwin(clsString::FromStdString(Leggi(cartella + "/a.twin")), voci, ChiaveTwin()), 4);
    const char* ordine[] = {"a.tws", "b.tws", "z.tws", "c.twd"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(voci.GetKeyAt(i, clsString()), clsString(ordine[i])) << i;

    // Run on a SQLite archive that does not exist yet: it is made whole first.
    const std::string archivio = data_ + "/nuovo.db";
    QFile::remove(QString::fromStdString(archivio));
    form.memStringaConnessione->SetText(QString::fromStdString("Provider=SQLite;Data Source=" + archivio));
    support::Answer([&](vcl::TModalCall& chiamata) {
        EXPECT_EQ(chiamata.Kind, QStringLiteral("OpenDialog"));
        chiamata.Value = QString::fromStdString(cartella + "/a.twin");
        return vcl::IDOK;
    });
    Rispondi(vcl::IDOK);
    form.cmdCreaArchivio->Click();
    EXPECT_EQ(testi_.back(), QStringLiteral("Finito"));
    EXPECT_EQ(form.txtStato->Text(), QStringLiteral("ok"));
    ASSERT_TRUE(form.dbADO->Connected());
    EXPECT_EQ(Valore(*form.dbADO, "select group_concat(x) from (select x from a order by x)"), "1,2,3");
    EXPECT_EQ(Valore(*form.dbADO, "select count(*) from Versioni"), "1") << "archivio completo";
    const std::string errori = Leggi(Impostazione("Logs") + "/TwinErrors.txt");
    EXPECT_NE(errori.find("-1:\tcreate table rotta (\r\n"), std::string::npos) << errori;
    EXPECT_NE(errori.find("-1:\tinsert into manca values (4)\r\n"), std::string::npos) << errori;

    // Nothing runs, and no "Finito", for a file without the magic.
    std::ofstream(cartella + "/falso.twin") << "zzzz";
    support::Answer([&](vcl::TModalCall& chiamata) {
        chiamata.Value = QString::fromStdString(cartella + "/falso.twin");
        return vcl::IDOK;
    });
    Rispondi(vcl::IDOK);
    form.cmdCreaArchivio->Click();
    EXPECT_TRUE(testi_.back().startsWith(QStringLiteral("Il file scelto non \u00e8 un pacchetto di script")))
        << testi_.back().toStdString();
    QDir(QString::fromStdString(cartella)).removeRecursively();
    form.dbADO->Close();
    QFile::remove(QString::fromStdString(archivio));
}

TEST_F(QuarnevoloTest, BundleCreatesTheMissingPostgresDatabase)
{
    const std::string postgres = StringaPostgres();
    if (postgres.empty())
        GTEST_SKIP() << "CONDAVERO_PG non impostata";
    const std::string nome = "quarnevolo_nuovo_" + std::to_string(getpid());
    EliminaDatabasePostgres(nome);
    TfrmMainQuarnevolo& form = Apri({"app:Condavero"});
    vornbase::clsStrings voci;
    voci.AddEntry(clsString("a.twd"), clsString("create table c (n citext);\rinsert into c values (CHR(65))"));
    const clsString bundle = FileTwin(voci, ChiaveTwin());
    const std::string file = data_ + "/pg.twin";
    std::ofstream(file, std::ios::binary).write(bundle.Text(), bundle.Length());
    std::string stringa = postgres;
    stringa.replace(stringa.find("condavero_test"), 14, nome);
    form.memStringaConnessione->SetText(QString::fromStdString(stringa));
    support::Answer([&](vcl::TModalCall& chiamata) {
        chiamata.Value = QString::fromStdString(file);
        return vcl::IDOK;
    });
    Rispondi(vcl::IDOK);
    form.cmdCreaArchivio->Click();
    EXPECT_EQ(testi_.back(), QStringLiteral("Finito"));
    ASSERT_TRUE(form.dbADO->Connected());
    EXPECT_EQ(Valore(*form.dbADO, "select n from c where n = 'a'"), "A");
    form.dbADO->Close();
    EliminaDatabasePostgres(nome);
}

}  // namespace
}  // namespace setuptool::test
