#pragma once
// The set-up tool's test home: empty settings and data folders, a program folder of stand-in programs that record
// their start, and the main form opened on them.
#include "screen/setuptool/FormQuarnevolo.h"

#include "screen/platform/vcl/Application.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setuptool::test {

// Records the files and folders the tool opens through the desktop.
class Aperture : public QObject {
    Q_OBJECT
public:
    QStringList Aperti;
public slots:
    void Apri(const QUrl& url) { Aperti.push_back(url.toLocalFile()); }
};

class QuarnevoloTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stand-in program: a script that appends "<name> <arguments>" to avvii.txt of the program folder.
    void Programma(const std::string& nome) const;
    // The lines of avvii.txt, waiting up to two seconds for at least `attese` of them.
    std::vector<std::string> Avvii(std::size_t attese) const;
    // Builds the form with the command line and shows it (the application choice and the completion run).
    TfrmMainQuarnevolo& Apri(const std::vector<std::string>& argomenti = {});
    std::string Impostazione(const char* nome) const;
    bool FileImpostazioni(const std::string& applicazione) const;
    // Queues an answer for the next box that records its text and answers `risposta`.
    void Rispondi(int risposta);

    std::string config_;
    std::string data_;
    std::string programma_;
    std::unique_ptr<TfrmMainQuarnevolo> form_;
    QStringList testi_;
    Aperture aperture_;
};

// "Provider=SQLite;Data Source=<file>" of a new empty database file.
std::string NuovoSqlite(const std::string& file);
// The test cluster's string, empty when there is none.
std::string StringaPostgres();
// The test cluster's string on a new database of that name (made here), or empty when there is no cluster.
std::string NuovoDatabasePostgres(const std::string& nome);
void EliminaDatabasePostgres(const std::string& nome);

}  // namespace setuptool::test
