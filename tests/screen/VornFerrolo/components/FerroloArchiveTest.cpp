#include "screen/VornFerrolo/components/FerroloArchive.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/LimiteFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;

class Registro : public TcpLogTarget {
public:
    bool LogConnected() const override { return true; }
    void SendMessageA(const std::string& text) override { Righe.push_back(text); }
    std::vector<std::string> Righe;
};

class Ricevente : public TNotifyComponent {
public:
    using TNotifyComponent::TNotifyComponent;
    std::vector<std::pair<std::uint32_t, TNotifyComponent*>> Ricevuti;

protected:
    void NotifyMe(const clsNotifyMessage& message) override
    {
        Ricevuti.emplace_back(message.Kind, message.Sender);
        TNotifyComponent::NotifyMe(message);
    }
};

class FerroloArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("componente_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        principale = (cartella / "main.qfa").string();
    }
    void TearDown() override
    {
        TFerroloArchive::SetBadArchiveNotice(nullptr);
        fs::remove_all(cartella);
    }
    std::vector<std::string> File() const
    {
        std::vector<std::string> nomi;
        for (const auto& voce : fs::directory_iterator(cartella))
            nomi.push_back(voce.path().filename().string());
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }
    static std::string Byte(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A saved archive, then rows enough that the next save is far larger than the file on disk.
    void ArchivioCresciuto(TFerroloArchive& archivio)
    {
        ASSERT_TRUE(archivio.New(principale, ""));
        ASSERT_TRUE(archivio.Save(false));
        std::vector<std::string> righe(2000, "una riga di prova abbastanza lunga");
        auto tabella = sqltest::AddTable(archivio.Engine(), "Grande", "Testo", "T", {});
        for (const std::string& riga : righe)
            tabella->SetTextFieldByColumn(0, tabella->NewDataRow(false), vornbase::clsString(riga.c_str()), 0);
        archivio.SetModified(true);
    }

    fs::path cartella;
    std::string principale;
};

TEST_F(FerroloArchiveTest, AFailedAttemptPutsACopyAsideAndTheNextOneSaves)
{
    TFerroloArchive archivio("archivio");
    ArchivioCresciuto(archivio);
    std::optional<support::FileSizeLimit> discoPieno;
    discoPieno.emplace(fs::file_size(principale) + 256);
    ASSERT_TRUE(discoPieno->Set());
    std::vector<clsAvvisoArchivio> avvisi;
    TFerroloArchive::SetBadArchiveNotice([&](const clsAvvisoArchivio& avviso) {
        avvisi.push_back(avviso);
        discoPieno.reset();
        return 1;
    });
    archivio.SetOption(foNotifyBadArchive, true);
    archivio.NotifyMail = "ufficio@example.org";
    archivio.NotifyBody = "Archivio guasto: #ARCHIVE#";
    EXPECT_TRUE(archivio.SaveAs(principale, false, false));
    EXPECT_EQ(File(), (std::vector<std::string>{"main.qfa", "main.qfa.0.bad"}));
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0].To, "ufficio@example.org");
    EXPECT_EQ(avvisi[0].Body, "Archivio guasto: " + principale + ".0.bad");
    EXPECT_EQ(archivio.GetArchive(), principale);
}

TEST_F(FerroloArchiveTest, ThreeFailuresLeaveTheGoodFileAndThreeCopiesAside)
{
    TFerroloArchive archivio("archivio");
    ArchivioCresciuto(archivio);
    const std::string prima = Byte(principale);
    std::vector<std::string> corpi;
    TFerroloArchive::SetBadArchiveNotice([&](const clsAvvisoArchivio& avviso) {
        corpi.push_back(avviso.Body);
        return 1;
    });
    archivio.SetOption(foNotifyBadArchive, true);
    archivio.NotifyMail = "ufficio@example.org";
    archivio.NotifyBody = "#ARCHIVE#";
    {
        const support::FileSizeLimit discoPieno(fs::file_size(principale) + 256);
        ASSERT_TRUE(discoPieno.Set());
        EXPECT_FALSE(archivio.SaveAs(principale, false, false));
        // Without a recipient no notice goes.
        archivio.NotifyMail.clear();
        EXPECT_FALSE(archivio.Save(false));
    }
    EXPECT_EQ(corpi, (std::vector<std::string>{principale + ".0.bad", principale + ".1.bad", principale + ".2.bad"}));
    EXPECT_EQ(File(), (std::vector<std::string>{"main.qfa", "main.qfa.0.bad", "main.qfa.1.bad", "main.qfa.2.bad"}));
    EXPECT_EQ(Byte(principale), prima);
    EXPECT_EQ(archivio.GetArchive(), principale);
    TFerroloArchive riletto("riletto");
    riletto.SetArchive(principale);
    riletto.SetConnected(true);
    EXPECT_TRUE(riletto.GetConnected());
}

TEST_F(FerroloArchiveTest, ConnectionsAreBroadcastAndAFileThatIsNoArchiveStaysDisconnected)
{
    TFerroloArchive archivio("archivio");
    Ricevente griglia("griglia");
    archivio.Notifier().AddClient(&griglia);
    std::ofstream((cartella / "testo.qfa").string()) << "questo non e' un archivio";
    archivio.SetArchive((cartella / "testo.qfa").string());
    archivio.SetConnected(true);
    EXPECT_FALSE(archivio.GetConnected());
    ASSERT_EQ(griglia.Ricevuti.size(), 1u);
    EXPECT_EQ(griglia.Ricevuti[0].first, nmDisconnected);

    // A new archive connects; with AutoSave its changes go to the old file when another name is set.
    griglia.Ricevuti.clear();
    ASSERT_TRUE(archivio.New(principale, ""));
    EXPECT_EQ(griglia.Ricevuti.back().first, nmConnected);
    archivio.AutoSave = true;
    sqltest::AddTable(archivio.Engine(), "Nuova", "A", "T", {"x"});
    archivio.SetModified(true);
    const auto prima = fs::file_size(principale);
    archivio.SetArchive((cartella / "altro.qfa").string());
    EXPECT_GT(fs::file_size(principale), prima);
    EXPECT_FALSE(archivio.GetConnected());
    EXPECT_EQ(griglia.Ricevuti.back().first, nmDisconnected);
    EXPECT_FALSE(fs::exists(cartella / "altro.qfa"));

    // A source's nmConnected connects the archive and goes no further: the listener hears the archive's own.
    TNotifyComponent fonte("fonte");
    fonte.Notifier().AddClient(&archivio);
    archivio.Notifier().AddSource("Sync", &fonte);
    archivio.SetArchive(principale);
    griglia.Ricevuti.clear();
    fonte.Notifier().NotifyKind(nmConnected);
    EXPECT_TRUE(archivio.GetConnected());
    ASSERT_EQ(griglia.Ricevuti.size(), 1u);
    EXPECT_EQ(griglia.Ricevuti[0].second, &archivio);
    // Any other kind only passes on, with its first sender.
    fonte.Notifier().NotifyKind(nmRowAdded);
    EXPECT_EQ(griglia.Ricevuti.back(), (std::pair<std::uint32_t, TNotifyComponent*>{nmRowAdded, &fonte}));
}

TEST_F(FerroloArchiveTest, ANewArchiveThatCannotBeMadeLeavesTheBadName)
{
    TFerroloArchive archivio("archivio");
    EXPECT_FALSE(archivio.New((cartella / "manca" / "x.qfa").string(), ""));
    EXPECT_EQ(archivio.GetArchive(), "BadArchive.qfa");
    EXPECT_FALSE(archivio.GetConnected());
}

TEST_F(FerroloArchiveTest, UsersAreRecordedByTheirFirstLoginAndLoggedLines)
{
    TFerroloArchive archivio("archivio");
    Registro registro;
    archivio.TcpLog = &registro;
    ASSERT_TRUE(archivio.New(principale, ""));
    const int prima = archivio.Login("anna", "", "");
    const int seconda = archivio.Login("anna", "", "");
    ASSERT_GE(prima, 0);
    EXPECT_NE(prima, seconda);
    EXPECT_EQ(archivio.GetPeerUserID("anna"), prima);
    EXPECT_TRUE(archivio.IsLogged("anna", prima));
    EXPECT_FALSE(archivio.IsLogged("anna", seconda));
    EXPECT_FALSE(archivio.RemovePeerUser("nessuno"));
    EXPECT_TRUE(archivio.RemovePeerUser("*"));
    EXPECT_EQ(archivio.Engine().GetCurrentUser(), nullptr);
    EXPECT_NE(archivio.Engine().GetSystemUser(), nullptr);
    archivio.SetModified(true);
    archivio.SetModified(false);
    EXPECT_TRUE(archivio.GetModified());
    EXPECT_TRUE(archivio.Save(false));
    EXPECT_EQ(registro.Righe, (std::vector<std::string>{"login anna", "login anna", "save", "save as " + principale}));
}

TEST_F(FerroloArchiveTest, NotConnectedTheOperationsGiveTheirDefaults)
{
    TFerroloArchive archivio("archivio");
    EXPECT_EQ(archivio.GetUserRelease(), -1);
    EXPECT_EQ(archivio.GetFerroloRelease(), -1);
    EXPECT_EQ(archivio.GetIncrementalRelease(), 0);
    EXPECT_FALSE(archivio.GetModified());
    EXPECT_EQ(archivio.DiscardChanges(), -1);
    EXPECT_TRUE(archivio.IsCorrupted());
    EXPECT_FALSE(archivio.RemoveUser(2));
    EXPECT_THROW(archivio.MergeArchive(principale, "", true), std::runtime_error);
}

TEST_F(FerroloArchiveTest, ADestroyedArchiveWithAutoSaveKeepsItsChanges)
{
    {
        TFerroloArchive archivio("archivio");
        ASSERT_TRUE(archivio.New(principale, ""));
        archivio.AutoSave = true;
        sqltest::AddTable(archivio.Engine(), "Tenuta", "A", "T", {"x"});
        archivio.SetModified(true);
    }
    TFerroloArchive riletto("riletto");
    riletto.SetArchive(principale);
    riletto.SetConnected(true);
    ASSERT_TRUE(riletto.GetConnected());
    EXPECT_NE(riletto.Engine().FindRowSet(vornbase::clsString("Tenuta")), nullptr);
}

}  // namespace
}  // namespace ferrolo
