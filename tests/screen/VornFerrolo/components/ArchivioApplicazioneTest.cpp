#include "screen/VornFerrolo/components/ArchivioApplicazione.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/common/InvioMail.h"
#include "engine/common/clsVCLApplication.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

class ArchivioApplicazioneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("applicazione_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella / "config");
        setenv("XDG_CONFIG_HOME", (cartella / "config").c_str(), 1);
        App = std::make_unique<condavero::clsVCLApplication>("Condavero", "CV", "");
        file = (cartella / "righe.qfa").string();
    }
    void TearDown() override
    {
        App.reset();
        TFerroloArchive::SetBadArchiveNotice(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(cartella);
    }

    fs::path cartella;
    std::string file;
    std::unique_ptr<condavero::clsVCLApplication> App;
};

int Righe(TFerroloArchive& archivio, const char* select)
{
    const int q = archivio.SqlQuery(clsString(select), clsString());
    const int righe = archivio.SqlGetRowCount(q);
    archivio.SqlClose(q);
    return righe;
}

// Rows 3 and 4 have no head; closing saves their removal to the file.
TEST_F(ArchivioApplicazioneTest, TheApplicationOpensCleansAndClosesAnEngineArchive)
{
    {
        TFerroloArchive preparazione("preparazione");
        ASSERT_TRUE(preparazione.New(file, ""));
        sqltest::AddTable(preparazione.Engine(), "Testate", "idTestata,Nome", "LT", {"1|Prima", "2|Seconda"});
        sqltest::AddTable(preparazione.Engine(), "Righe", "idRiga,idTestata,Testo", "LLT",
                          {"1|1|a", "2|2|b", "3|7|orfana", "4|8|orfana"});
        preparazione.SetModified(true);
        ASSERT_TRUE(preparazione.Save(false));
    }
    TFerroloArchive componente("archivio");
    TArchivioApplicazione archivio(componente);
    App->SetArchive(&archivio);
    App->OpenArchive(clsString(file.c_str()));
    ASSERT_TRUE(componente.GetConnected());
    EXPECT_EQ(Righe(componente, "select * from Righe"), 4);

    App->DeleteOrphanRows("Righe", "idRiga", "Testate", "idTestata", "");
    EXPECT_EQ(Righe(componente, "select * from Righe"), 2);
    App->CloseArchive();
    EXPECT_FALSE(componente.GetConnected());

    TFerroloArchive rilettura("rilettura");
    rilettura.SetArchive(file);
    rilettura.SetConnected(true);
    ASSERT_TRUE(rilettura.GetConnected());
    EXPECT_EQ(Righe(rilettura, "select * from Righe"), 2);
    EXPECT_EQ(Righe(rilettura, "select * from Righe where idTestata=7"), 0);
}

TEST_F(ArchivioApplicazioneTest, NoNoticeWithoutAnOutgoingServer)
{
    EXPECT_FALSE(condavero::InviaMailConProgramma(clsString("ufficio@example.org"), clsString(), clsString(),
                                                  clsString("Archivio"), clsString("non salvato")));
}

}  // namespace
}  // namespace ferrolo
