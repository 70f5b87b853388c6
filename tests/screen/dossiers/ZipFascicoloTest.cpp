/*
 * Checks how dossier archives are named, filled and cleaned up, on a folder tree built afresh for
 * each test. The fixture points the archive setting at a temporary root, so the paths that
 * CreaZipFascicolo returns lie below it. Each test gets a name from CreaZipFascicolo or
 * ZippaFileFascicolo, and Voci opens the written zip again to compare its entries. A ZipWriter has
 * to be closed before that, because the archive is complete only then.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/zip/ZipReader.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/clsCStrings.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using contesto::test::Utf8;
using vornbase::clsString;

// The archive folder in the build tree, the engine's folders made under it; no database is needed.
class ZipFascicoloTest : public contesto::test::ArchivioTest {
protected:
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder; remove_all clears what an earlier process with the same id may have left.
        Root = ::testing::TempDir() + "zipfascicolo_" + std::to_string(getpid());
        fs::remove_all(Root);
        fs::create_directories(Root);
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString((Root + "/Archivi").c_str())));
        Engine->LoadSettings();
        Cartella = Utf8(Engine->DossiersFolder());
        // Stops the set-up if the engine did not take the new setting: the tests write into
        // Cartella and change its permissions, so it must lie under Root.
        ASSERT_EQ(Cartella, Root + "/Archivi/Fascicoli");
        fs::create_directories(Cartella);
    }
    void TearDown() override
    {
        // The first test takes the owner's write permission from Cartella, and without it the
        // entries inside could not be removed.
        std::error_code errore;
        fs::permissions(Cartella, fs::perms::owner_all, fs::perm_options::add, errore);
        fs::remove_all(Root);
        ArchivioTest::TearDown();
    }

    std::string File(const std::string& nome, const std::string& testo)
    {
        const std::string path = Root + "/" + nome;
        std::ofstream(path) << testo;
        return path;
    }

    static vornbase::clsCStrings Lista(const std::vector<std::string>& paths)
    {
        vornbase::clsCStrings lista;
        for (const std::string& path : paths)
            lista.Add(new clsString(clsString(path.c_str()).FromUtf8()));
        return lista;
    }

    static std::vector<std::string> Voci(const std::string& zip)
    {
        std::vector<std::string> voci;
        const zipfile::ZipReader reader(zip);
        for (int i = 0; i < reader.Count(); ++i)
            voci.push_back(reader.Name(i));
        return voci;
    }

    std::string Root;
    std::string Cartella;
};

TEST_P(ZipFascicoloTest, NamesTheArchiveInTheDossiersFolderAndKeepsArchivesOfOneSecondApart)
{
    zipfile::ZipWriter primo;
    zipfile::ZipWriter secondo;
    // Both calls take the same arguments and may fall within one second, so the 14 digits alone
    // cannot tell the names apart.
    const std::string uno = Utf8(CreaZipFascicolo(primo, clsString("C"), 7, 0, clsString()));
    const std::string due = Utf8(CreaZipFascicolo(secondo, clsString("C"), 7, 0, clsString()));
    const std::regex forma(Cartella + "/CNDV7_[0-9]{14}_C\\.zip");
    EXPECT_TRUE(std::regex_match(uno, forma)) << uno;
    EXPECT_TRUE(std::regex_match(due, forma)) << due;
    EXPECT_NE(uno, due);
    EXPECT_TRUE(primo.IsActive());
    EXPECT_EQ(primo.FileName(), uno);
    EXPECT_EQ(AggiungiFileZip(primo, Lista({File("a.txt", "A")})), 1);
    EXPECT_EQ(AggiungiFileZip(secondo, Lista({File("b.txt", "B")})), 1);
    ASSERT_TRUE(primo.Close());
    ASSERT_TRUE(secondo.Close());
    EXPECT_EQ(Voci(uno), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(Voci(due), std::vector<std::string>{"b.txt"});

    fs::permissions(Cartella, fs::perms::owner_write, fs::perm_options::remove);
    zipfile::ZipWriter negato;
    // A user such as root can write in spite of the permission bits, so the refusal is checked
    // only where the folder really cannot be written.
    if (::access(Cartella.c_str(), W_OK) != 0) {
        EXPECT_EQ(Utf8(CreaZipFascicolo(negato, clsString("C"), 7, 0, clsString())), "");
    }
}

TEST_P(ZipFascicoloTest, AddsFilesUpToTheFirstMissingOne)
{
    const std::string a = File("a.pdf", "1");
    const std::string b = File("b.pdf", "2");
    const std::string c = File("c.pdf", "3");
    const std::string manca = Root + "/manca.pdf";
    struct Caso {
        std::vector<std::string> files;
        int atteso;
        std::vector<std::string> voci;
    };
    // The result counts the files added, and turns negative when a missing file ends the run after
    // some were added: {a, b, manca, c} gives -2 and c is not tried. A missing first file gives 0,
    // as an empty list does.
    const Caso casi[] = {
        {{a, b, c}, 3, {"a.pdf", "b.pdf", "c.pdf"}},
        {{manca, a}, 0, {}},
        {{a, b, manca, c}, -2, {"a.pdf", "b.pdf"}},
        {{}, 0, {}},
    };
    for (const Caso& caso : casi) {
        zipfile::ZipWriter zip;
        const std::string nome = Utf8(CreaZipFascicolo(zip, clsString("P"), 3, 0, clsString()));
        ASSERT_FALSE(nome.empty());
        EXPECT_EQ(AggiungiFileZip(zip, Lista(caso.files)), caso.atteso);
        ASSERT_TRUE(zip.Close());
        EXPECT_EQ(Voci(nome), caso.voci);
        fs::remove(nome);
    }
}

TEST_P(ZipFascicoloTest, ZipsFilesBelowTheBaseFolderOrLeavesNoArchive)
{
    fs::create_directories(Root + "/web/sub");
    const std::string a = File("web/sub/a.htm", "1");
    // With Root/web as the base, web/sub/a.htm is entered as sub/a.htm.
    const std::string nome = Utf8(ZippaFileFascicolo(Lista({a}), clsString("W"), 4, 1, clsString((Root + "/web").c_str())));
    ASSERT_FALSE(nome.empty());
    EXPECT_EQ(Voci(nome), std::vector<std::string>{"sub/a.htm"});

    EXPECT_EQ(Utf8(ZippaFileFascicolo(Lista({Root + "/manca"}), clsString("W"), 5, 0, clsString())), "");
    for (const auto& voce : fs::directory_iterator(Cartella))
        EXPECT_EQ(voce.path().filename().string().rfind("CNDV5_", 0), std::string::npos) << "left: " << voce.path();
}

INSTANTIATE_TEST_SUITE_P(SoloFile, ZipFascicoloTest, ::testing::Values(std::string("SQLite")),
                         contesto::test::BackendName);

}  // namespace
