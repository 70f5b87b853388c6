/*
 * Checks the extraction of 7z archives against real ones, packed on the spot by the 7z command,
 * which must be on the path. The fixture gives each test its own temporary folder; archives are
 * packed there and extracted into its subfolder "fuori". The tests look at the number returned,
 * the paths listed and what is left on disk.
 */
#include "engine/common/Archivio7z.h"

#include "engine/VornBase/clsCStrings.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vornbase::clsString;
namespace fs = std::filesystem;

class Archivio7zTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Cartella.isValid()); }
    std::string Percorso(const std::string& nome) const { return Cartella.path().toStdString() + "/" + nome; }
    // An archive of the one file "dati.bak" made by the system's 7-Zip (with a password when one is given).
    std::string Archivio(const std::string& password)
    {
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // 7z reads it.
        std::ofstream(Percorso("dati.bak")) << "contenuto";
        QStringList argomenti{QStringLiteral("a")};
        if (!password.empty())
            argomenti << QString::fromStdString("-p" + password);
        argomenti << QString::fromStdString(Percorso("archivio.7z")) << QString::fromStdString(Percorso("dati.bak"));
        QProcess processo;
        // With the null device as input, a question from 7z meets the end of the file instead of
        // waiting for an answer.
        processo.setStandardInputFile(QProcess::nullDevice());
        processo.start(QStringLiteral("7z"), argomenti);
        EXPECT_TRUE(processo.waitForFinished(60000) && processo.exitCode() == 0);
        // The source is removed, so its content can afterwards come only from the archive.
        fs::remove(Percorso("dati.bak"));
        return Percorso("archivio.7z");
    }
    static vornbase::clsCStrings Elenco(std::initializer_list<const char*> testi)
    {
        vornbase::clsCStrings elenco;
        for (const char* testo : testi)
            elenco.Add(new clsString(testo));
        return elenco;
    }

    QTemporaryDir Cartella;
};

TEST_F(Archivio7zTest, APlainFileIsItsOwnResultAndNothingRuns)
{
    std::ofstream(Percorso("copia.bak")) << "non un archivio";
    vornbase::clsCStrings risultato;
    // A file that is no archive counts as one result under its own path, and the output folder is
    // not even created.
    EXPECT_EQ(condavero::EstraiArchivio7z(clsString::FromStdString(Percorso("copia.bak")), risultato, {},
                                          clsString::FromStdString(Percorso("fuori"))),
              1);
    EXPECT_EQ(risultato.GetValue(0).ToStdString(), Percorso("copia.bak"));
    EXPECT_FALSE(fs::exists(Percorso("fuori")));
}

TEST_F(Archivio7zTest, TheRightPasswordAfterAWrongOneYieldsTheFiles)
{
    const std::string archivio = Archivio("giusta");
    vornbase::clsCStrings risultato;
    // The passwords are tried in order, and the failure of the first must not spoil the second
    // attempt.
    EXPECT_EQ(condavero::EstraiArchivio7z(clsString::FromStdString(archivio), risultato,
                                          Elenco({"sbagliata", "giusta"}), clsString::FromStdString(Percorso("fuori"))),
              1);
    EXPECT_EQ(risultato.GetValue(0).ToStdString(), Percorso("fuori") + "/dati.bak");
    std::ifstream in(Percorso("fuori") + "/dati.bak");
    std::string contenuto;
    std::getline(in, contenuto);
    EXPECT_EQ(contenuto, "contenuto");
}

TEST_F(Archivio7zTest, AProtectedArchiveWithoutItsPasswordYieldsNothing)
{
    const std::string archivio = Archivio("giusta");
    // Covers having no password and having two wrong ones, both with the same output folder.
    for (const auto& parole : {Elenco({}), Elenco({"a", "b"})}) {
        vornbase::clsCStrings risultato;
        EXPECT_EQ(condavero::EstraiArchivio7z(clsString::FromStdString(archivio), risultato, parole,
                                              clsString::FromStdString(Percorso("fuori"))),
                  0);
        // is_empty throws when the path does not exist, so this also requires the folder itself to
        // be there.
        EXPECT_TRUE(fs::is_empty(Percorso("fuori"))) << "no file of a failed attempt stays";
    }
}

}  // namespace
