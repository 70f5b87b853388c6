#include "Prove.h"

#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace setuptool::test {

namespace {

std::string Ambiente(const char* nome)
{
    const char* valore = std::getenv(nome);
    return valore != nullptr ? valore : "";
}

void Rimuovi(const std::string& cartella)
{
    if (cartella.size() > 1 && cartella[0] == '/')
        QDir(QString::fromStdString(cartella)).removeRecursively();
}

std::string ConCatalogo(const std::string& stringa, const std::string& catalogo)
{
    std::string testo;
    for (const auto& [nome, valore] : db::SplitConnectionString(stringa))
        testo += (testo.empty() ? "" : ";") + nome + "=" + (nome == "Initial Catalog" ? catalogo : valore);
    return testo;
}

}  // namespace

void QuarnevoloTest::SetUp()
{
    config_ = Ambiente("XDG_CONFIG_HOME");
    data_ = Ambiente("XDG_DATA_HOME");
    ASSERT_EQ(config_.rfind('/', 0), 0u) << "XDG_CONFIG_HOME";
    ASSERT_EQ(data_.rfind('/', 0), 0u) << "XDG_DATA_HOME";
    QFile(QString::fromStdString(config_ + "/Vorn")).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ExeOwner);
    Rimuovi(config_ + "/Vorn");
    Rimuovi(data_ + "/Vorn");
    QDir().mkpath(QString::fromStdString(config_));
    programma_ = ::testing::TempDir() + "quarnevolo_" + std::to_string(getpid()) + "/";
    Rimuovi(programma_);
    QDir().mkpath(QString::fromStdString(programma_));
    condavero::ImpostaCartellaProgramma(programma_);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &aperture_, "Apri");
}

void QuarnevoloTest::TearDown()
{
    form_.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    condavero::ImpostaCartellaProgramma(std::string());
    QFile(QString::fromStdString(config_ + "/Vorn")).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ExeOwner);
    Rimuovi(programma_);
}

void QuarnevoloTest::Programma(const std::string& nome) const
{
    const std::string file = programma_ + nome;
    std::ofstream(file) << "#!/bin/sh\necho \"" << nome << " $*\" >> \"" << programma_ << "avvii.txt\"\n";
    QFile(QString::fromStdString(file))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::vector<std::string> QuarnevoloTest::Avvii(std::size_t attese) const
{
    std::vector<std::string> righe;
    for (int prova = 0; prova < 40; ++prova) {
        righe.clear();
        std::ifstream file(programma_ + "avvii.txt");
        for (std::string riga; std::getline(file, riga);)
            righe.push_back(riga);
        if (righe.size() >= attese && attese > 0)
            break;
        QThread::msleep(50);
    }
    return righe;
}

TfrmMainQuarnevolo& QuarnevoloTest::Apri(const std::vector<std::string>& argomenti)
{
    form_ = std::make_unique<TfrmMainQuarnevolo>(argomenti);
    form_->AfterConstruction();
    form_->Show();
    support::ProcessEvents();
    return *form_;
}

std::string QuarnevoloTest::Impostazione(const char* nome) const
{
    condavero::clsVCLApplication* app = form_ ? form_->Applicazione() : nullptr;
    return app != nullptr ? app->ReadSetting(vornbase::clsString(nome), vornbase::clsString()).ToStdString()
                          : std::string();
}

bool QuarnevoloTest::FileImpostazioni(const std::string& applicazione) const
{
    return QFile::exists(QString::fromStdString(config_ + "/Vorn/" + applicazione + ".ini"));
}

void QuarnevoloTest::Rispondi(int risposta)
{
    support::Answer([this, risposta](vcl::TModalCall& chiamata) {
        testi_.push_back(chiamata.Text);
        return risposta;
    });
}

std::string NuovoSqlite(const std::string& file)
{
    QFile::remove(QString::fromStdString(file));
    std::ofstream{file};
    return "Provider=SQLite;Data Source=" + file;
}

std::string StringaPostgres()
{
    return Ambiente("CONDAVERO_PG");
}

std::string NuovoDatabasePostgres(const std::string& nome)
{
    const std::string stringa = StringaPostgres();
    if (stringa.empty())
        return {};
    EliminaDatabasePostgres(nome);
    db::TADOConnection server(ConCatalogo(stringa, "postgres"));
    server.Open();
    server.Execute("create database " + nome);
    const std::string nuova = ConCatalogo(stringa, nome);
    db::TADOConnection database(nuova);
    database.Open();
    database.Execute("create extension if not exists citext");
    return nuova;
}

void EliminaDatabasePostgres(const std::string& nome)
{
    const std::string stringa = StringaPostgres();
    if (stringa.empty())
        return;
    db::TADOConnection server(ConCatalogo(stringa, "postgres"));
    server.Open();
    server.Execute("drop database if exists " + nome + " with (force)");
}

}  // namespace setuptool::test
