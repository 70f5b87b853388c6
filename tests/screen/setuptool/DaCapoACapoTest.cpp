// The two real programs: Condavero completes its first settings itself and starts no set-up tool, and the tool's
// save starts the application beside it. Each real program is linked into a folder of its own beside a stand-in of the other.
#include "Prove.h"

#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/settings/IniSettings.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace setuptool::test {
namespace {

using vornbase::clsString;

// The real program as `nome` in the folder: a hard link, a copy where links cannot be made.
bool Collega(const std::string& programma, const std::string& cartella, const std::string& nome)
{
    std::error_code errore;
    const std::filesystem::path destinazione = std::filesystem::path(cartella) / nome;
    std::filesystem::remove(destinazione, errore);
    std::filesystem::create_hard_link(programma, destinazione, errore);
    if (errore)
        std::filesystem::copy_file(programma, destinazione, errore);
    return !errore;
}

class DaCapoACapo : public QuarnevoloTest {
protected:
    void SetUp() override
    {
        QuarnevoloTest::SetUp();
        // Beside the built programs, so that a hard link is possible.
        reale_ = std::string(CARTELLA_PROVE) + "/reali_" + std::to_string(getpid()) + "/";
        QDir(QString::fromStdString(reale_)).removeRecursively();
        QDir().mkpath(QString::fromStdString(reale_));
    }
    void TearDown() override
    {
        QuarnevoloTest::TearDown();
        QDir(QString::fromStdString(reale_)).removeRecursively();
    }
    std::string reale_;
};

TEST_F(DaCapoACapo, CondaveroWithoutSettingsCompletesThemItselfAndStartsNoTool)
{
    ASSERT_TRUE(Collega(CONDAVERO_PROGRAMMA, reale_, "Condavero"));
    // The stand-in tool records in the program folder of the fixture.
    const std::string strumento = reale_ + "Quarnevolo";
    std::ofstream(strumento) << "#!/bin/sh\necho \"Quarnevolo $*\" >> \"" << programma_ << "avvii.txt\"\n";
    std::filesystem::permissions(strumento, std::filesystem::perms::owner_all);
    QProcess condavero;
    condavero.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    condavero.start(QString::fromStdString(reale_ + "Condavero"), QStringList());
    ASSERT_TRUE(condavero.waitForStarted());
    // Stamped settings and the archive they name, made whole: the start has gone past both while it runs.
    const settings::IniSettings impostazioni(settings::IniSettings::DefaultPath("Condavero"));
    const std::string prefisso = "Provider=SQLite;Data Source=";
    std::string archivio;
    for (int attesa = 0; attesa < 1200 && condavero.state() == QProcess::Running; ++attesa) {
        const std::string stringa = impostazioni.Read(std::string(), "SQL-Server").value_or(std::string());
        if (impostazioni.Read(std::string(), "Setup").value_or(std::string()).size() == 14 &&
            stringa.rfind(prefisso, 0) == 0 && std::filesystem::exists(stringa.substr(prefisso.size()))) {
            archivio = stringa.substr(prefisso.size());
            break;
        }
        condavero.waitForFinished(100);
    }
    EXPECT_EQ(condavero.state(), QProcess::Running) << condavero.readAllStandardError().toStdString();
    condavero.kill();
    condavero.waitForFinished();
    EXPECT_EQ(archivio, data_ + "/Vorn/Condavero/Archivi/condavero.db");
    EXPECT_TRUE(Avvii(0).empty());
}

TEST_F(DaCapoACapo, StartSetupToolStartsTheToolWhoseSaveStartsTheApplication)
{
    ASSERT_TRUE(Collega(QUARNEVOLO_PROGRAMMA, reale_, "Quarnevolo"));
    const std::string applicazione = reale_ + "Condavero";
    std::ofstream(applicazione) << "#!/bin/sh\necho \"Condavero $*\" >> \"" << programma_ << "avvii.txt\"\n";
    std::filesystem::permissions(applicazione, std::filesystem::perms::owner_all);
    condavero::ImpostaCartellaProgramma(reale_);
    ASSERT_TRUE(condavero::clsVCLApplication::StartSetupTool(clsString("okclick")));
    std::vector<std::string> avvii;
    for (int attesa = 0; attesa < 60 && avvii.empty(); ++attesa)
        avvii = Avvii(1);
    EXPECT_EQ(avvii, std::vector<std::string>{"Condavero "});
    const settings::IniSettings impostazioni(settings::IniSettings::DefaultPath("Condavero"));
    EXPECT_EQ(impostazioni.Read(std::string(), "Setup").value_or(std::string()).size(), 14u);
}

}  // namespace
}  // namespace setuptool::test
